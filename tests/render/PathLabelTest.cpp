/*
 * Draws one street name along a path with CMapViewEngine::DrawPathLabel and checks the result by
 * the polylines that reach a recording canvas. FillStreetMap supplies names, dictionary words and
 * a dash font in which an 'A' gives one stroke and a blank none, so counting strokes counts
 * visible letters. The fixture builds this scene before a test; Draw then loads the path into the
 * engine's point array and calls the label code. Results are read back from the canvas through
 * Strokes, or from the point array through StoredPoints. The canvas keeps strokes from earlier
 * draws, so a test that counts them after several draws clears it in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapdata/InterfaceLanguage.h"
#include "platform/Cp1251.h"
#include "render/PathLabel.h"
#include "tests/render/LabelMapFixture.h"

namespace render_test {
namespace {

using fw::CanvasCall;
using Path = std::vector<PathPoint>;

// FillStreetMap puts no word in the dictionary under this number, so names added with it bring no
// kind word of their own.
constexpr uint8_t kNoKind = 255;
constexpr uint8_t kLayerId = 30;
constexpr uint8_t kSixOrTwoWord = 3;  // form 0 "AAAAAA", form 1 "AA"
constexpr uint8_t kLongWord = 4;      // 200 letters in both forms
constexpr uint8_t kLongKind = 5;

struct Names {
    uint32_t sixOrTwo;  // long text "AAAAAA ", short text "AA "
    uint32_t nine;      // "AAAAAAAAA ": ten letters
    uint32_t cyrillic;  // three Cyrillic capital A
    uint32_t overlong;  // decodes far beyond any text buffer, kind word of 200
};

void FillStreetMap(CMapData& map, Names& names, const DashFont& font) {
    const std::string longWord(200, 'A');
    CDictionaryBuffer& dictionary = map.m_Dictionary;
    dictionary.SetText("AAAAAA", kSixOrTwoWord, 0);
    dictionary.SetText("AA", kSixOrTwoWord, 1);
    dictionary.SetText(longWord.c_str(), kLongWord, 0);
    dictionary.SetText(longWord.c_str(), kLongWord, 1);
    // Only form 1 of the kind word is filled; its 200 letters are the ones counted after the cut
    // name in the overlong test.
    dictionary.SetText(longWord.c_str(), kLongKind, 1);
    dictionary.RebuildIndex();
    std::string escapes;
    // 127 pairs make 254 bytes of stored name but decode to 127 x 200 = 25400 letters.
    for (int i = 0; i < 127; ++i) {
        escapes += '\x01';
        escapes += static_cast<char>(kLongWord);
    }
    // Byte 1 followed by a word number stands for that dictionary word, so these two bytes become
    // "AAAAAA" or "AA" depending on the form the label code picks.
    names.sixOrTwo = static_cast<uint32_t>(map.m_Names.AddName("\x01\x03", kNoKind));
    names.nine = static_cast<uint32_t>(map.m_Names.AddName("AAAAAAAAA", kNoKind));
    names.cyrillic = static_cast<uint32_t>(map.m_Names.AddName("ААА"_cp1251, kNoKind));
    names.overlong = static_cast<uint32_t>(map.m_Names.AddName(escapes.c_str(), kLongKind));
    test_maps::AppendLayer(map, kLayerId);
    test_maps::AppendObject(map, {{{1000, 1000}, {3000, 1000}}, names.nine, false, false});
    LoadDashFont(map.m_Font, font);
}

// A street map and a recording canvas; each path is drawn as the only one
// of its render.
class PathLabelTest : public ::testing::Test {
protected:
    void SetUp() override { Build({}); }

    void Build(const DashFont& font) {
        // Frees the old scene before the new one is constructed; the assignment alone would have
        // both alive for a moment. The new map also overwrites names, so a name number read before
        // a rebuild belongs to the old map.
        scene.reset();
        scene = std::make_unique<LabelScene>([&](CMapData& m) { FillStreetMap(m, names, font); },
                                             "streets.pkv");
        ASSERT_TRUE(scene->attached);
    }

    // Emptying the array first makes the path start at index 0, where the zeroed record and
    // StoredPoints expect it. Name size 10 is what the pixel figures in the tests below are worked
    // out for.
    void Draw(const Path& path, uint32_t name) {
        CMapViewEngine& engine = scene->engine;
        ASSERT_NE(engine.pathPoints.SetCount(0), 0);
        ASSERT_GE(engine.pathPoints.AddN(path.data(), static_cast<int32_t>(path.size())), 0);
        PathLabelRec record{};
        record.count = static_cast<uint16_t>(path.size());
        record.name = name;
        LayerStyleRec style = MakeDefaultLayerStyle(kLayerId, 0.0f);
        style.nameSize = 10;
        engine.DrawPathLabel(canvas, &record, &style);
    }

    // DrawPathLabel turns a path round in the engine's own array, so a copy taken after the draw
    // shows the direction it chose.
    Path StoredPoints() const {
        const CMapViewEngine& engine = scene->engine;
        const auto* first = engine.pathPoints.At<PathPoint>(0);
        return Path(first, first + engine.pathPoints.GetCount());
    }

    std::vector<CanvasCall> Strokes() const { return canvas.CallsOf(CanvasCall::Kind::Polyline); }

    // Strokes that run along x (letters on a horizontal segment) and along
    // y (a vertical one).
    std::vector<CanvasCall> StrokesAlong(bool horizontal) const {
        std::vector<CanvasCall> along;
        for (const CanvasCall& call : Strokes()) {
            // Compares the two ends exactly: a stroke with the slightest tilt counts as not
            // horizontal.
            const bool flat = call.points.front().y == call.points.back().y;
            if (flat == horizontal) {
                along.push_back(call);
            }
        }
        return along;
    }

    Names names{};
    std::unique_ptr<LabelScene> scene;
    fw::RecordingCanvas canvas;
};

// The direction is judged from how far the path moves sideways against its height. Going down 200,
// a shift of 4 to the right still counts as steep and is turned to read upward, while a shift of 5
// is kept; the same shift of 4 going up already reads upward and stays.
TEST_F(PathLabelTest, ReadsLeftToRightAndSteepPathsUpward) {
    struct Case {
        const char* what;
        Path path;
        bool reversed;
    } const cases[] = {
        {"last point left of the first", {{300, 100}, {200, 120}, {100, 100}}, true},
        {"straight down", {{100, 100}, {100, 200}, {100, 300}}, true},
        {"4 right over 200 down", {{100, 100}, {102, 200}, {104, 300}}, true},
        {"5 right over 200 down", {{100, 100}, {102, 200}, {105, 300}}, false},
        {"straight up", {{100, 300}, {100, 200}, {100, 100}}, false},
        {"4 right over 200 up", {{100, 300}, {102, 200}, {104, 100}}, false},
        {"rightward", {{100, 100}, {200, 80}, {300, 100}}, false},
    };
    for (const Case& c : cases) {
        Draw(c.path, names.sixOrTwo);
        const Path expected = c.reversed ? Path(c.path.rbegin(), c.path.rend()) : c.path;
        EXPECT_EQ(StoredPoints(), expected) << c.what;
    }
}

TEST_F(PathLabelTest, ReversedPathIsLetteredFromItsNewStart) {
    Draw({{300, 100}, {100, 100}}, names.sixOrTwo);
    const auto strokes = Strokes();
    // At 200 pixels the path has room for the long text, hence six letters. The assertion also
    // guards the front() and back() calls below against an empty list.
    ASSERT_EQ(strokes.size(), 6u);
    for (const CanvasCall& stroke : strokes) {
        EXPECT_LT(stroke.points.front().x, stroke.points.back().x);
    }
    EXPECT_LT(strokes.front().points.front().x, strokes.back().points.front().x);
}

TEST_F(PathLabelTest, PathsOfMoreThanThirtyPointsGetNoLabel) {
    // Points 20 pixels apart give paths of 580 and 600 pixels, both ample for the long text, so
    // the point count alone decides.
    for (const auto& [points, strokes] : {std::pair{30, 6u}, std::pair{31, 0u}}) {
        Path path;
        for (int16_t i = 0; i < points; ++i) {
            path.push_back({static_cast<int16_t>(20 * i), 100});
        }
        canvas.ClearCalls();
        Draw(path, names.sixOrTwo);
        EXPECT_EQ(Strokes().size(), strokes) << points << " points";
    }
}

// At 10-pixel letters an 'A' measures 13310/1024 pixels and the blank
// nothing: the long text needs 7 x 2048 + 6 x 13310 under 10L/8 (a path of
// 74 pixels), the short one 3 x 2048 + 2 x 13310 under 10L/6 (20 pixels).
TEST_F(PathLabelTest, ChoosesTheLongTextTheShortOneOrNone) {
    struct Case {
        int16_t length;
        size_t letters;
    } const cases[] = {{19, 0}, {20, 2}, {73, 2}, {74, 6}};
    // In 1024ths of a pixel the long text needs 14336 + 79860 = 94196. A path of 74 pixels is
    // 75776 and allows 94720, while 73 allows only 93440 and falls back to the short text.
    for (const Case& c : cases) {
        canvas.ClearCalls();
        Draw({{10, 100}, {static_cast<int16_t>(10 + c.length), 100}}, names.sixOrTwo);
        EXPECT_EQ(Strokes().size(), c.letters) << c.length << " pixels";
    }
}

// Ten letters ("AAAAAAAAA "), each segment carrying those whose share of
// the path ends on it, from its own first point.
TEST_F(PathLabelTest, SpreadsLettersOverSegmentsByLength) {
    struct Case {
        int16_t across;
        int16_t up;
        size_t onFirst;
        // The trailing blank takes a place but leaves no stroke. Equal halves carry five letters
        // each, seen as 5 and 4; with three quarters of the length on the first segment, eight
        // letters go there and two to the second, seen as 8 and 1.
        size_t onSecond;
    } const cases[] = {{100, 100, 5, 4}, {150, 50, 8, 1}};
    for (const Case& c : cases) {
        canvas.ClearCalls();
        Draw({{0, 200}, {c.across, 200}, {c.across, static_cast<int16_t>(200 - c.up)}}, names.nine);
        const auto first = StrokesAlong(true);
        const auto second = StrokesAlong(false);
        ASSERT_EQ(first.size(), c.onFirst) << c.across;
        ASSERT_EQ(second.size(), c.onSecond) << c.across;
        EXPECT_GE(first.front().points.front().x, 0);
        EXPECT_LT(first.front().points.front().x, 20);
        for (const CanvasCall& stroke : second) {
            EXPECT_LE(std::abs(stroke.points.front().x - c.across), 5);
            EXPECT_GT(stroke.points.front().y, stroke.points.back().y);  // letters run upward
        }
        // The second segment starts again at the corner, so its first letter lies within 20 pixels
        // of y 200.
        EXPECT_GT(second.front().points.front().y, 200 - 20);
    }
}

TEST_F(PathLabelTest, EnglishInterfaceLettersTheTransliteratedName) {
    const Path path{{0, 100}, {300, 100}};
    Draw(path, names.cyrillic);
    // Three Latin letters have strokes in the font; the Cyrillic ones drawn after the switch below
    // have none, so the count tells which text was lettered.
    EXPECT_EQ(Strokes().size(), 3u);

    const uint16_t russian = 0;
    interface_language::BindFlag(&russian);
    canvas.ClearCalls();
    Draw(path, names.cyrillic);
    // Puts back the unbound state the first half drew with and leaves no pointer to the local
    // variable behind.
    interface_language::BindFlag(nullptr);
    EXPECT_TRUE(Strokes().empty());
}

// 127 dictionary words of 200 letters: the name is cut to 255 letters and
// the kind word of 200 still follows it.
TEST_F(PathLabelTest, OverlongNameIsCutAndKeepsItsKindWord) {
    // 455 letters at about 15 pixels each, gap included, take some 6800 pixels, so 30000 leaves
    // length out of the question and still fits the 16-bit coordinate.
    Draw({{0, 100}, {30000, 100}}, names.overlong);
    EXPECT_EQ(Strokes().size(), 255u + 200u);
}

TEST_F(PathLabelTest, FontWithoutHeightOrStrokesDrawsNothing) {
    struct Case {
        const char* what;
        DashFont font;
    } const cases[] = {
        {"empty font section", {0, 0, false}},
        {"cap on the baseline", {5, 5, true}},
        {"no stroke data", {10, 0, false}},
    };
    // Nine letters fit easily on 300 pixels, so an empty canvas can only come from the font given
    // to Build.
    for (const Case& c : cases) {
        Build(c.font);
        canvas.ClearCalls();
        Draw({{0, 100}, {300, 100}}, names.nine);
        EXPECT_TRUE(Strokes().empty()) << c.what;
    }
}

}  // namespace
}  // namespace render_test
