/*
 * Checks what CStrokeFont::DrawText puts on a canvas and the advance it returns. Helpers assemble
 * stroke bytes and a header, load them as a memory image, and draw on a recording canvas whose
 * polylines are compared point by point. One font has three small glyphs and covers direction,
 * spacing, fitting and rounding. A second setup maps a font unit to one pixel, so that long
 * strokes and damaged stroke data can be checked without scaling arithmetic. Lengths and
 * directions are in 1024ths, so a direction of 1024 is a whole unit along that axis.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "mapdata/PathSegment.h"
#include "mapdata/StrokeFont.h"
#include "platform/File.h"
#include "platform/RecordingCanvas.h"
#include "tests/common/ContainerTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Polyline = std::vector<fw::Point>;

// Keeps the low seven bits in two's complement, which leaves bit 7 for the flag and limits
// coordinates to -64..63. For example, -3 becomes 0x7D and -64 becomes 0x40.
uint8_t Coordinate(int32_t value) {
    return static_cast<uint8_t>(value & 0x7F);
}

// The four pen commands: flag A in bit 7 of the x byte, flag B in bit 7 of
// the y byte.
void MoveTo(Bytes& strokes, int32_t x, int32_t y) {
    strokes.insert(strokes.end(), {uint8_t(0x80 | Coordinate(x)), Coordinate(y)});
}
void DrawTo(Bytes& strokes, int32_t x, int32_t y) {
    strokes.insert(strokes.end(), {uint8_t(0x80 | Coordinate(x)), uint8_t(0x80 | Coordinate(y))});
}
void Skip(Bytes& strokes, int32_t x, int32_t y) {
    strokes.insert(strokes.end(), {Coordinate(x), uint8_t(0x80 | Coordinate(y))});
}
void End(Bytes& strokes) {
    // Neither flag is set, which is what makes this pair the end command.
    strokes.insert(strokes.end(), {0x00, 0x00});
}

// Returns void because ASSERT_EQ needs it. A failed assertion leaves this helper only, and the
// calling test goes on.
void Load(CStrokeFont& font, const StrokeFontHeader& header, const Bytes& strokes) {
    Bytes image(sizeof header);
    std::memcpy(image.data(), &header, sizeof header);
    image.insert(image.end(), strokes.begin(), strokes.end());
    uint32_t consumed = 0;
    ASSERT_EQ(font.LoadFromMemory(image.data(), &consumed, static_cast<uint32_t>(image.size())), 1);
}

// 'A': two strokes; 'B': nothing but the end command; 'C': one stroke framed
// by no-operation commands, reaching below the origin. 'a' draws like 'A'
// but takes no room. Cap 21 over baseline 0: at height 14 the scales are
// s = 682 and h = 886, and the anchor line lies 7 units above the origin.
constexpr uint8_t kA = 'A';
constexpr uint8_t kB = 'B';
constexpr uint8_t kC = 'C';
constexpr uint8_t kL = 'L';
// 'A' takes five commands and an end, 6 x 2 = 12 bytes. 'B' is a lone end of 2 bytes, so 'C'
// starts at 14. Both offsets must follow changes in ThreeGlyphStrokes.
constexpr uint16_t kOffsetB = 12;
constexpr uint16_t kOffsetC = 14;

Bytes ThreeGlyphStrokes() {
    Bytes strokes;
    MoveTo(strokes, 0, 0);
    DrawTo(strokes, 4, 8);
    DrawTo(strokes, 8, 0);
    MoveTo(strokes, 2, 4);
    DrawTo(strokes, 6, 4);
    End(strokes);
    End(strokes);
    Skip(strokes, 5, 5);
    MoveTo(strokes, 1, -3);
    // Sits between the move and the draw of one stroke, with coordinates at both ends of the
    // range. If it moved the pen or split the run, the expected two-point line of 'C' would change
    // visibly.
    Skip(strokes, -64, 63);
    DrawTo(strokes, 1, 9);
    End(strokes);
    return strokes;
}

StrokeFontHeader ThreeGlyphHeader(const Bytes& strokes) {
    // Zeroed entries matter here: 'A' and 'a' both have offset 0 and so share strokes, while 'a'
    // keeps advance 0.
    StrokeFontHeader header{};
    header.strokeBytes = static_cast<uint32_t>(strokes.size());
    header.glyphOffset[kB] = kOffsetB;
    header.glyphOffset[kC] = kOffsetC;
    header.advance[kA] = 10;
    header.advance[kB] = 6;
    header.advance[kC] = 4;
    header.cap = 21;
    header.baseline = 0;
    header.descender = -7;
    return header;
}

PathSegment Placement(int16_t x0, int16_t y0, int32_t length, int16_t dirX, int16_t dirY) {
    PathSegment segment{};
    segment.x0 = x0;
    segment.y0 = y0;
    segment.length = length;
    segment.dirX = dirX;
    segment.dirY = dirY;
    return segment;
}

// Keeps the order of drawing, so comparisons also check which stroke goes out first.
std::vector<Polyline> DrawnPolylines(const fw::RecordingCanvas& canvas) {
    std::vector<Polyline> lines;
    for (const fw::CanvasCall& call : canvas.CallsOf(fw::CanvasCall::Kind::Polyline)) {
        lines.push_back(call.points);
    }
    return lines;
}

const uint8_t* Text(const char* bytes) {
    return reinterpret_cast<const uint8_t*>(bytes);
}

class StrokeFontDrawTest : public testing::Test {
protected:
    void SetUp() override { Load(m_font, ThreeGlyphHeader(m_strokes), m_strokes); }

    void Reload(const StrokeFontHeader& header) { Load(m_font, header, m_strokes); }

    const Bytes m_strokes = ThreeGlyphStrokes();
    CStrokeFont m_font;
    fw::RecordingCanvas m_canvas;
};

struct DrawCase {
    const char* name;
    const char* text;
    int16_t count;
    int16_t height;
    int32_t length;
    int16_t dirX;
    int16_t dirY;
    int32_t spacing;
    int32_t advance;
    std::vector<Polyline> lines;
};

// Lets a failing case print its name instead of the raw bytes of the structure.
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

class StrokeFontDrawCaseTest : public StrokeFontDrawTest,
                               public testing::WithParamInterface<DrawCase> {};

TEST_P(StrokeFontDrawCaseTest, DrawsTheGlyphStrokesAlongTheDirection) {
    const DrawCase& c = GetParam();
    const fw::Pen pen = fw::Pen::Solid(3, 0x0000FF);
    m_canvas.SelectPen(pen);
    // The same anchor serves each case, so differences in the expected points come from direction,
    // spacing and scale.
    const PathSegment placement = Placement(100, 200, c.length, c.dirX, c.dirY);
    // A spacing of -1 asks for fitting to the placement's length; other values in the table are a
    // fixed spacing in 1024ths of a pixel. The returned advance is in font units, gaps included:
    // 20 + 3 x 13 = 59 for the 40-pixel fit.
    EXPECT_EQ(m_font.DrawText(m_canvas, Text(c.text), c.count, c.height, placement, c.spacing),
              c.advance);
    EXPECT_EQ(DrawnPolylines(m_canvas), c.lines);
    for (const fw::CanvasCall& call : m_canvas.calls()) {
        // Drawing must use the pen the caller selected and leave it selected, whatever the
        // recorded call is.
        EXPECT_EQ(call.state.pen, pen);
    }
}

// From (100, 200) at height 14. 'A' starts at the anchor, 'B' adds only its
// advance, 'C' follows 16 units + two gaps further on. Fitting 40 pixels
// (40960): gap = (40960 / 682 - 20) / 3 = 13, h = 40960 / 59 = 694, and the
// text starts half a gap (6 units) in. Fitting 10 pixels leaves gap 0 and
// h = 10240 / 20 = 512, raised to 682 x 9 / 10 = 613.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Directions, StrokeFontDrawCaseTest,
    testing::Values(
        DrawCase{"LeftToRight", "ABC", 3, 14, 0, 1024, 0, 0, 20,
                 {{{100, 204}, {103, 199}, {106, 204}}, {{101, 201}, {105, 201}},
                  {{114, 206}, {114, 198}}}},
        DrawCase{"Downward", "ABC", 3, 14, 0, 0, 1024, 0, 20,
                 {{{95, 200}, {100, 203}, {95, 206}}, {{98, 201}, {98, 205}},
                  {{93, 214}, {101, 214}}}},
        // Negative products shift toward minus infinity.
        DrawCase{"RisingSteeply", "ABC", 3, 14, 0, 400, -943, 0, 20,
                 {{{104, 201}, {100, 196}, {107, 195}}, {{102, 199}, {103, 196}},
                  {{111, 189}, {104, 185}}}},
        // gap = 2000 / 886 = 2 after each letter; no shift of the start.
        DrawCase{"FixedSpacing", "ABC", 3, 14, 0, 1024, 0, 2000, 26,
                 {{{100, 204}, {103, 199}, {106, 204}}, {{101, 201}, {105, 201}},
                  {{118, 206}, {118, 198}}}},
        DrawCase{"CountBeforeTerminator", "ABC", 2, 14, 0, 1024, 0, 0, 16,
                 {{{100, 204}, {103, 199}, {106, 204}}, {{101, 201}, {105, 201}}}},
        DrawCase{"TerminatorBeforeCount", "A\0C", 3, 14, 0, 1024, 0, 0, 10,
                 {{{100, 204}, {103, 199}, {106, 204}}, {{101, 201}, {105, 201}}}},
        DrawCase{"FitSpreadsTheGap", "ABC", 3, 14, 40960, 1024, 0, -1, 59,
                 {{{104, 204}, {106, 199}, {109, 204}}, {{105, 201}, {108, 201}},
                  {{133, 206}, {133, 198}}}},
        DrawCase{"FitDownward", "ABC", 3, 14, 40960, 0, 1024, -1, 59,
                 {{{95, 204}, {100, 206}, {95, 209}}, {{98, 205}, {98, 208}},
                  {{93, 233}, {101, 233}}}},
        DrawCase{"FitDiagonal", "ABC", 3, 14, 40960, 724, 724, -1, 59,
                 {{{99, 206}, {105, 204}, {103, 210}}, {{102, 205}, {104, 207}},
                  {{118, 228}, {124, 222}}}},
        DrawCase{"FitNeverBelowNineTenths", "ABC", 3, 14, 10240, 1024, 0, -1, 20,
                 {{{100, 204}, {102, 199}, {104, 204}}, {{101, 201}, {103, 201}},
                  {{110, 206}, {110, 198}}}},
        // Nothing to spread: no gap, natural width.
        DrawCase{"FitWithoutAdvances", "aa", 2, 14, 40960, 1024, 0, -1, 0,
                 {{{100, 204}, {103, 199}, {106, 204}}, {{101, 201}, {105, 201}},
                  {{100, 204}, {103, 199}, {106, 204}}, {{101, 201}, {105, 201}}}},
        DrawCase{"FitNoCharacters", "ABC", 0, 14, 40960, 1024, 0, -1, 0, {}},
        // Height 0 has no scale: every point falls on the anchor, no gap.
        DrawCase{"FixedSpacingAtHeightZero", "AC", 2, 0, 0, 1024, 0, 5000, 14,
                 {{{100, 200}, {100, 200}, {100, 200}}, {{100, 200}, {100, 200}},
                  {{100, 200}, {100, 200}}}},
        DrawCase{"FitAtHeightZero", "AC", 2, 0, 40960, 1024, 0, -1, 14,
                 {{{100, 200}, {100, 200}, {100, 200}}, {{100, 200}, {100, 200}},
                  {{100, 200}, {100, 200}}}}),
    [](const testing::TestParamInfo<DrawCase>& param) { return param.param.name; });
// clang-format on

TEST_F(StrokeFontDrawTest, CapOnTheBaselineDrawsNothing) {
    StrokeFontHeader header = ThreeGlyphHeader(m_strokes);
    // With cap equal to baseline the letter height is 0, which leaves nothing to divide by when
    // scaling. Both spacing modes must return 0, not the 20 units of the letters, and make no
    // canvas call at all.
    header.baseline = header.cap;
    Reload(header);
    const PathSegment placement = Placement(100, 200, 40960, 1024, 0);
    EXPECT_EQ(m_font.DrawText(m_canvas, Text("ABC"), 3, 14, placement, 0), 0);
    EXPECT_EQ(m_font.DrawText(m_canvas, Text("ABC"), 3, 14, placement, -1), 0);
    EXPECT_TRUE(m_canvas.calls().empty());
}

TEST_F(StrokeFontDrawTest, AnchorLineIsAThirdOfTheCapAboveTheOrigin) {
    // Cap 24 over baseline 3 keeps s = 682 but moves the anchor line to 8.
    StrokeFontHeader header = ThreeGlyphHeader(m_strokes);
    // The scale uses the difference, 24 - 3 = 21, but the anchor uses the whole cap, 24 / 3 = 8.
    // The point (1, -3) thus lies (8 + 3) x 682 = 7502 below the anchor, and 7502 >> 10 = 7 gives
    // y = 207.
    header.cap = 24;
    header.baseline = 3;
    Reload(header);
    EXPECT_EQ(m_font.DrawText(m_canvas, Text("C"), 1, 14, Placement(100, 200, 0, 1024, 0), 0), 4);
    EXPECT_EQ(DrawnPolylines(m_canvas), (std::vector<Polyline>{{{100, 207}, {100, 199}}}));
}

// Cap 30 over baseline 0 at height 30, one character of advance 10 fitted to
// 10 pixels: one pixel per font unit both ways, anchor line 10 units up, so a
// glyph point (x, y) lands on (x0 + x, y0 + 10 - y).
constexpr int16_t kUnitHeight = 30;
constexpr int32_t kUnitLength = 10 * 1024;

StrokeFontHeader UnitScaleHeader(const Bytes& strokes) {
    StrokeFontHeader header{};
    header.strokeBytes = static_cast<uint32_t>(strokes.size());
    header.advance[kL] = 10;
    header.cap = 30;
    return header;
}

fw::Point UnitScalePoint(int32_t x, int32_t y) {
    // The placement of DrawUnitScale starts at (0, 0), so only the flip around the anchor line
    // remains: (3, 4) becomes (3, 6).
    return {x, 10 - y};
}

int32_t DrawUnitScale(const CStrokeFont& font, fw::Canvas& canvas) {
    // Fitting advance 10 into 10 pixels leaves no gap to spread, so the start isn't shifted and
    // the result is 10.
    return font.DrawText(canvas, Text("L"), 1, kUnitHeight, Placement(0, 0, kUnitLength, 1024, 0),
                         -1);
}

struct SplitCase {
    int32_t draws;
    std::vector<size_t> pieces;
};

TEST(StrokeFontLongStrokeTest, RunsOverSixtyFourPointsGoOutInJoinedPieces) {
    // A run of n draws has n + 1 points, and a following piece repeats the last point of the one
    // before. So 64 draws give 65 points as 64 + 2, and 127 draws give 128 points as 64 + 64 + 2.
    const SplitCase cases[] = {
        {63, {64}}, {64, {64, 2}}, {70, {64, 8}}, {126, {64, 64}}, {127, {64, 64, 2}},
    };
    for (const SplitCase& c : cases) {
        Bytes strokes;
        Polyline expected;
        for (int32_t k = 0; k <= c.draws; ++k) {
            // Points stay inside the seven-bit range and differ from each other: x runs from -32
            // to 31 and y goes up by one after 64 points. A lost or doubled point therefore can't
            // pass unnoticed.
            const int32_t x = k % 64 - 32;
            const int32_t y = k / 64;
            (k == 0 ? MoveTo : DrawTo)(strokes, x, y);
            expected.push_back(UnitScalePoint(x, y));
        }
        // A short stroke after the long one shows that splitting leaves nothing behind: it must
        // come out as its own two-point polyline.
        MoveTo(strokes, 5, 5);
        DrawTo(strokes, 6, 6);
        End(strokes);
        CStrokeFont font;
        Load(font, UnitScaleHeader(strokes), strokes);
        fw::RecordingCanvas canvas;
        EXPECT_EQ(DrawUnitScale(font, canvas), 10);

        std::vector<Polyline> lines = DrawnPolylines(canvas);
        // Fatal, because the code below takes the last line and indexes the pieces by position.
        ASSERT_EQ(lines.size(), c.pieces.size() + 1) << c.draws << " draws";
        EXPECT_EQ(lines.back(), (Polyline{UnitScalePoint(5, 5), UnitScalePoint(6, 6)}));
        lines.pop_back();
        Polyline joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].size(), c.pieces[i]) << c.draws << " draws, piece " << i;
            // Drops the repeated first point of later pieces, so the joined run can be compared
            // with the points as they were written.
            joined.insert(joined.end(), lines[i].begin() + (i == 0 ? 0 : 1), lines[i].end());
            if (i > 0) {
                EXPECT_EQ(lines[i].front(), lines[i - 1].back()) << c.draws << " draws";
            }
        }
        EXPECT_EQ(joined, expected) << c.draws << " draws";
    }
}

struct StrokeEndCase {
    const char* name;
    Bytes strokes;
    uint16_t offset;
    std::vector<Polyline> lines;
};

void PrintTo(const StrokeEndCase& c, std::ostream* os) {
    *os << c.name;
}

class StrokeFontStrokeEndTest : public testing::TestWithParam<StrokeEndCase> {};

TEST_P(StrokeFontStrokeEndTest, GlyphWalkStopsAtTheEndOfTheStrokes) {
    const StrokeEndCase& c = GetParam();
    StrokeFontHeader header = UnitScaleHeader(c.strokes);
    header.glyphOffset[kL] = c.offset;
    CStrokeFont font;
    Load(font, header, c.strokes);
    fw::RecordingCanvas canvas;
    // The advance comes from the header, so it is 10 even when no stroke can be read.
    EXPECT_EQ(DrawUnitScale(font, canvas), 10);
    EXPECT_EQ(DrawnPolylines(canvas), c.lines);
}

// Move (1, 2), draw (3, 4), then no end command.
const Bytes kUnended = {0x81, 0x02, 0x83, 0x84};

// A stroke under way when the bytes run out is still drawn. An offset on the last byte leaves half
// a command, which must not be read as a pair, and 0xFFFF lies far past the four bytes present.
INSTANTIATE_TEST_SUITE_P(
    Strokes, StrokeFontStrokeEndTest,
    testing::Values(StrokeEndCase{"GlyphWithoutEnd",
                                  kUnended,
                                  0,
                                  {{UnitScalePoint(1, 2), UnitScalePoint(3, 4)}}},
                    StrokeEndCase{"GlyphOnTheLastByte", {0x00, 0x00, 0x81}, 2, {}},
                    StrokeEndCase{"GlyphPastTheStrokes", kUnended, 0xFFFF, {}},
                    StrokeEndCase{"FontWithoutStrokes", {}, 0, {}}),
    [](const testing::TestParamInfo<StrokeEndCase>& param) { return param.param.name; });

TEST(StrokeFontUnallocatedTest, FontWhoseStrokesCouldNotBeAllocatedDrawsNothing) {
    const Bytes strokes = {0x80, 0x00, 0x81, 0x81, 0x00, 0x00};
    StrokeFontHeader header = UnitScaleHeader(strokes);
    // The header claims far more than the file holds. It stays in the font after the failed load,
    // so drawing has to notice the absent strokes and can't go by strokeBytes.
    header.strokeBytes = 0xFFFFFFFF;
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/font.bin").toStdString();
    {
        fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
        file.Write(&header, sizeof header);
        file.Write(strokes.data(), strokes.size());
        file.Close();
    }
    CStrokeFont font;
    {
        // The inner block limits the failure to the load, so the canvas below works normally.
        ScopedAllocationFailure failing;
        fw::File file(path, fw::File::kModeRead);
        ASSERT_EQ(font.Load(&file), CStrokeFont::LoadResult::NoMemory);
    }
    fw::RecordingCanvas canvas;
    // The advance survives with the header, while the strokes, which would have drawn a line, are
    // not there.
    EXPECT_EQ(DrawUnitScale(font, canvas), 10);
    EXPECT_TRUE(canvas.calls().empty());
}

}  // namespace
