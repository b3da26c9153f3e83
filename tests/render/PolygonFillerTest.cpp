/*
 * Checks a scan-line polygon filler on three levels: the pixels it paints, the rectangles it hands
 * to a canvas, and the edges it builds and sorts. Pixel tests paint a sentinel colour, fill in red
 * and compare the rows as text, then count the sentinel to show that nothing else changed. Tests
 * of batching and nested fills watch the FillRects calls instead. The tests at the end call
 * AddClippedEdge and CompareEdges directly, because their truncation and ordering are hard to see
 * in a picture. Fill is the common way in: it flattens a list of rings into the points and counts
 * FillPolygon takes.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ImageCanvas.h"
#include "platform/RecordingCanvas.h"
#include "render/PolygonFiller.h"
#include "tests/platform/CanvasTestSupport.h"

// For the messages of failed expectations.
std::ostream& operator<<(std::ostream& out, const PolygonEdge& e) {
    // The operator stays outside the unnamed namespace below, since gtest looks it up by the
    // argument's type and would not find it in there. An edge reads as {10,20 50,80}, top end
    // first.
    return out << "{" << e.xTop << "," << e.yTop << " " << e.xBottom << "," << e.yBottom << "}";
}

namespace {

using canvas_test::kRed;
using canvas_test::RowOf;
using fw::Brush;
using fw::CanvasCall;
using fw::ImageCanvas;
using fw::Point;
using fw::Rect;

using Rings = std::vector<std::vector<Point>>;
using Picture = std::vector<std::string>;

constexpr fw::Color kSentinel = fw::Rgb(90, 90, 90);
constexpr int kSide = 13;
// Smaller than the 13-pixel canvas on the right and at the bottom, so paint spilling over those
// sides lands on visible pixels.
constexpr Rect kClip{0, 0, 11, 11};

struct FlatRings {
    std::vector<Point> points;
    std::vector<uint32_t> counts;
};

// Two boxes become eight points with counts {4, 4}. A ring without points still adds a count of 0,
// so ring numbers are kept.
FlatRings Flatten(const Rings& rings) {
    FlatRings polygon;
    for (const auto& ring : rings) {
        polygon.points.insert(polygon.points.end(), ring.begin(), ring.end());
        polygon.counts.push_back(static_cast<uint32_t>(ring.size()));
    }
    return polygon;
}

// Four corners without repeating the first one: the filler has to close the ring itself.
std::vector<Point> Box(int left, int top, int right, int bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// Every pixel the fill does not reach keeps the sentinel colour.
void PaintSentinel(ImageCanvas& canvas) {
    canvas.FillRect({0, 0, canvas.image().width(), canvas.image().height()},
                    Brush::Solid(kSentinel));
}

// A dot means any colour but red, so a picture alone cannot reveal paint of a wrong colour;
// SentinelPixels covers that.
Picture PictureOf(const ImageCanvas& canvas) {
    Picture rows;
    for (int y = 0; y < canvas.image().height(); ++y) {
        rows.push_back(RowOf(canvas, y, 0, canvas.image().width(), kRed));
    }
    return rows;
}

int SentinelPixels(const ImageCanvas& canvas) {
    return canvas_test::CountPixels(canvas, {0, 0, canvas.image().width(), canvas.image().height()},
                                    kSentinel);
}

// The flattened copy is a local that lives until FillPolygon returns, which is as long as the
// spans over it are needed.
void Fill(PolygonFiller& filler, fw::Canvas& canvas, const Rings& rings, const Rect& clip = kClip,
          const Brush& brush = Brush::Solid(kRed)) {
    const FlatRings polygon = Flatten(rings);
    filler.FillPolygon(canvas, brush, clip, polygon.points, polygon.counts);
}

const Picture kNothing(kSide, std::string(kSide, '.'));

const Picture kSquare = {
    ".............", ".............", "...######....", "...######....", "...######....",
    "...######....", "...######....", "...######....", "...######....", ".............",
    ".............", ".............", ".............",
};

// Every line of the clip but its last, from one past its left side to its right side.
const Picture kWholeClip = {
    ".###########.", ".###########.", ".###########.", ".###########.", ".###########.",
    ".###########.", ".###########.", ".###########.", ".###########.", ".###########.",
    ".###########.", ".............", ".............",
};

// The clip stands last with a default, so that just the cases needing another one have to name it.
struct PixelCase {
    const char* name;
    Rings rings;
    Picture expected;
    Rect clip = kClip;
};

TEST(PolygonFillerTest, FillsThePixelsOfTheSpanRule) {
    const PixelCase cases[] = {
        {"square", {Box(2, 2, 8, 8)}, kSquare},
        {"repeated closing point", {{{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}}, kSquare},
        {"square with a hole",
         {Box(2, 2, 8, 8), Box(4, 4, 6, 6)},
         {
             ".............",
             ".............",
             "...######....",
             "...######....",
             "...##..##....",
             "...##..##....",
             "...######....",
             "...######....",
             "...######....",
             ".............",
             ".............",
             ".............",
             ".............",
         }},
        // Left open, the ring is closed by its first point.
        {"open triangle",
         {{{2, 2}, {8, 8}, {2, 8}}},
         {
             ".............",
             ".............",
             ".............",
             ".............",
             "...##........",
             "...###.......",
             "...####......",
             "...#####.....",
             "...######....",
             ".............",
             ".............",
             ".............",
             ".............",
         }},
        {"wholly left", {Box(-20, 2, -10, 8)}, kNothing},
        {"wholly right", {Box(20, 2, 30, 8)}, kNothing},
        {"wholly above", {Box(2, -20, 8, -10)}, kNothing},
        {"wholly below", {Box(2, 20, 8, 30)}, kNothing},
        {"covering the clip", {Box(-50, -50, 50, 50)}, kWholeClip},
        // The edge enters through the left side at y 2 and leaves through
        // the right side at y 5; the outline beyond the sides stands on them.
        {"diagonal crossing the clip",
         {{{-10, 0}, {22, 8}, {22, 20}, {-10, 20}}},
         {
             ".............",
             ".............",
             ".............",
             ".###.........",
             ".#######.....",
             ".###########.",
             ".###########.",
             ".###########.",
             ".###########.",
             ".###########.",
             ".###########.",
             ".............",
             ".............",
         }},
        {"all points on one line", {{{2, 5}, {8, 5}, {5, 5}}}, kNothing},
        // Products of 300000 x 300000 leave 32 bits.
        {"diamond far beyond the clip",
         {{{5, -299995}, {300005, 5}, {5, 300005}, {-299995, 5}}},
         kWholeClip},
        {"diamond at the ends of the 32-bit range",
         {{{5, INT32_MIN}, {INT32_MAX, 5}, {5, INT32_MAX}, {INT32_MIN, 5}}},
         kWholeClip},
        // The diagonal y = x from one end of the range to the other: its
        // products leave 64 bits.
        {"triangle across the whole 32-bit range",
         {{{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}}},
         {
             ".............",
             ".............",
             ".............",
             ".............",
             "...##........",
             "...###.......",
             "...####......",
             "...#####.....",
             "...######....",
             "...#######...",
             "...########..",
             ".............",
             ".............",
         },
         {2, 2, 11, 11}},
        // Beyond what 15-bit fixed point holds in 32 bits.
        {"square in a clip far larger than any canvas",
         {Box(2, 2, 8, 8)},
         kSquare,
         {-100000, -100000, 100000, 100000}},
        {"covering a clip far larger than any canvas",
         {Box(-200000, -200000, 200000, 200000)},
         Picture(kSide, std::string(kSide, '#')),
         {-100000, -100000, 100000, 100000}},
    };
    for (const PixelCase& c : cases) {
        // A new filler and canvas for each case keep an edge table or pixels of the previous shape
        // out of the result.
        PolygonFiller filler;
        ImageCanvas canvas({kSide, kSide});
        PaintSentinel(canvas);
        Fill(filler, canvas, c.rings, c.clip);
        EXPECT_EQ(PictureOf(canvas), c.expected) << c.name;
        // Whatever the fill left out keeps the sentinel: nothing else was painted.
        int filled = 0;
        // The square has 6 x 7 = 42 red pixels, so 169 - 42 = 127 must still show the sentinel.
        for (const std::string& row : c.expected) {
            filled += static_cast<int>(std::count(row.begin(), row.end(), '#'));
        }
        EXPECT_EQ(SentinelPixels(canvas), kSide * kSide - filled) << c.name;
    }
}

TEST(PolygonFillerTest, RefusesBadArgumentsAndTooManyRings) {
    const std::vector<Point> square = Box(2, 2, 8, 8);
    // With the square's own count placed after 1023 empty rings, it is painted only if the filler
    // steps over the empty ones and still matches the last count to the first point.
    const std::vector<uint32_t> emptyRings(1023, 0);
    struct Case {
        const char* name;
        std::vector<uint32_t> counts;
        bool draws;
    };
    std::vector<uint32_t> counts1024 = emptyRings;
    counts1024.push_back(4);
    std::vector<uint32_t> counts1025 = counts1024;
    counts1025.push_back(0);
    // The last case is about overflow: 4 + 0xFFFFFFFF + 0xFFFFFFFF wraps to 2 in 32 bits, which
    // would pass as fewer than the four points given.
    const Case cases[] = {
        {"no rings", {}, false},
        {"1024 rings", counts1024, true},
        {"1025 rings", counts1025, false},
        {"counts beyond the points", {4, 1}, false},
        {"counts far beyond the points", {4, 0xFFFFFFFFu, 0xFFFFFFFFu}, false},
    };
    for (const Case& c : cases) {
        PolygonFiller filler;
        ImageCanvas canvas({kSide, kSide});
        PaintSentinel(canvas);
        filler.FillPolygon(canvas, Brush::Solid(kRed), kClip, square, c.counts);
        EXPECT_EQ(SentinelPixels(canvas) < kSide * kSide, c.draws) << c.name;
    }
    PolygonFiller filler;
    ImageCanvas canvas({kSide, kSide});
    PaintSentinel(canvas);
    // One clip has left and right swapped, the other top and bottom. Both fills share a canvas
    // because neither may leave a mark on it.
    Fill(filler, canvas, {square}, Rect{11, 0, 0, 11});
    Fill(filler, canvas, {square}, Rect{0, 11, 11, 0});
    EXPECT_EQ(SentinelPixels(canvas), kSide * kSide) << "inverted clip";
}

// Rings of three-pixel-wide columns side by side, each giving two edges.
Rings Columns(int count, int top, int bottom) {
    Rings rings;
    // The step of 4 keeps neighbours apart: ring k paints columns 4k + 1 to 4k + 3 and leaves 4k
    // free. A line crossing 49 rings therefore shows 147 red pixels.
    for (int k = 0; k < count; ++k) {
        rings.push_back(Box(4 * k, top, 4 * k + 3, bottom));
    }
    return rings;
}

TEST(PolygonFillerTest, StopsWhenOneHundredEdgesCrossALine) {
    struct Case {
        const char* name;
        Rings rings;
        std::vector<int> filledPerRow;  // rows 0 to 9
    };
    Rings lateHundredth = Columns(49, 2, 8);
    lateHundredth.push_back(Box(4 * 49, 5, 4 * 49 + 3, 8));
    const Case cases[] = {
        {"98 edges", Columns(49, 2, 8), {0, 0, 147, 147, 147, 147, 147, 147, 147, 0}},
        {"100 edges from the first line", Columns(50, 2, 8), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // The lines drawn before stay.
        {"100 edges from line 5", lateHundredth, {0, 0, 147, 147, 147, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PolygonFiller filler;
        ImageCanvas canvas({210, 10});
        PaintSentinel(canvas);
        // The rightmost column ends at x 199, inside the clip, so no edge is moved or dropped and
        // the edge counts hold.
        Fill(filler, canvas, c.rings, {0, 0, 209, 9});
        std::vector<int> filled;
        for (int y = 0; y < 10; ++y) {
            const std::string row = RowOf(canvas, y, 0, 210, kRed);
            filled.push_back(static_cast<int>(std::count(row.begin(), row.end(), '#')));
        }
        EXPECT_EQ(filled, c.filledPerRow) << c.name;
    }
}

TEST(PolygonFillerTest, HandsTheSpansToTheCanvasInBatches) {
    PolygonFiller filler;
    fw::RecordingCanvas canvas;
    Fill(filler, canvas, {Box(2, 0, 8, 1500)}, {0, 0, 20, 1400});
    std::vector<Rect> spans;
    for (const CanvasCall& call : canvas.calls()) {
        ASSERT_EQ(call.kind, CanvasCall::Kind::FillRects);
        EXPECT_EQ(call.brush, Brush::Solid(kRed));
        // Joining the batches in call order lets the comparison below check the order of the spans
        // as well as their extent.
        spans.insert(spans.end(), call.rects.begin(), call.rects.end());
    }
    std::vector<Rect> expected;
    for (int y = 0; y < 1400; ++y) {
        expected.push_back({3, y, 9, y + 1});
    }
    EXPECT_EQ(spans, expected);
    // The division gives 5, so 1400 spans may take five calls at most, an average of 280 spans or
    // more in a call.
    EXPECT_LE(canvas.calls().size(), 1400u / 256);
}

// A ring with a hole, edges crossing each other and points beyond the clip,
// filled with a pattern.
Rings Tangle() {
    return {{{-40, 10}, {130, -20}, {90, 140}, {20, 60}, {150, 70}, {5, 110}},
            {{40, 30}, {70, 35}, {60, 80}, {35, 70}},
            {{100, 5}, {118, 9}, {104, 30}}};
}

TEST(PolygonFillerTest, BatchedSpansPaintWhatOneSpanAtATimePaints) {
    // Eight pattern lines of four bytes each. Because the lines differ, a pixel's colour depends
    // on its position, and a batch that shifted the pattern would paint another picture.
    std::vector<uint8_t> rows(8 * 4, 0);
    rows[7 * 4] = 0xA5;
    rows[3 * 4] = 0x18;
    const Brush pattern = *Brush::Pattern(8, 8, rows, kRed, canvas_test::kBlue);
    const Rect clip{3, 4, 110, 105};

    PolygonFiller filler;
    fw::RecordingCanvas recording;
    Fill(filler, recording, Tangle(), clip, pattern);
    ImageCanvas oneByOne({120, 120});
    PaintSentinel(oneByOne);
    size_t spanCount = 0;
    // Replays the recorded spans one FillRect at a time; the same fill then goes straight to a
    // second image, where the canvas receives whole batches.
    for (const CanvasCall& call : recording.calls()) {
        for (const Rect& span : call.rects) {
            oneByOne.FillRect(span, pattern);
            ++spanCount;
        }
    }
    ImageCanvas batched({120, 120});
    PaintSentinel(batched);
    Fill(filler, batched, Tangle(), clip, pattern);
    // Without this check, two images that both kept nothing but the sentinel would pass as equal.
    EXPECT_GT(spanCount, 100u);
    EXPECT_TRUE(batched.image() == oneByOne.image());
}

TEST(PolygonFillerTest, KeepsItsEdgeTableAndGrowsItOnlyForLargerPolygons) {
    PolygonFiller filler;
    fw::RecordingCanvas canvas;
    Fill(filler, canvas, {Box(2, 2, 8, 8)});
    // Three entries for each of the four points: a segment that comes in through one side and
    // leaves through the other gives an inner edge and one on each side.
    EXPECT_EQ(filler.edgeCapacity(), 12u);
    std::vector<Point> many;
    // A zigzag between x 2 and 9 that moves down a line after ten points; 100 points need 300
    // entries.
    for (int k = 0; k < 100; ++k) {
        many.push_back({k % 2 == 0 ? 2 : 9, k / 10});
    }
    Fill(filler, canvas, {many});
    EXPECT_EQ(filler.edgeCapacity(), 300u);
    Fill(filler, canvas, {Box(2, 2, 8, 8)});
    // The smaller polygon reuses the larger table; the capacity does not go back to 12.
    EXPECT_EQ(filler.edgeCapacity(), 300u);
    EXPECT_FALSE(canvas.calls().empty());
}

// A canvas whose rectangle fill starts another fill with the same filler.
class ReenteringCanvas final : public fw::Canvas {
public:
    // Holds plain references, so the filler and the inner canvas have to outlive this object.
    ReenteringCanvas(PolygonFiller& filler, fw::Canvas& inner) : m_filler(filler), m_inner(inner) {}

    // Rectangles received from the outer fill, counted even though the nested fill is refused.
    int spans = 0;

    void FillRects(std::span<const Rect> rects, const Brush&) override {
        spans += static_cast<int>(rects.size());
        // The nested fill draws to the other canvas, so anything it managed to paint would show up
        // there and not mix with the outer spans.
        Fill(m_filler, m_inner, {Box(2, 2, 8, 8)});
    }

    // The overrides from here on just complete the interface. A fill that used one of them would
    // leave spans unchanged and start no nested fill.
    void Polyline(std::span<const Point>) override {}
    void PolyPolyline(std::span<const Point>, std::span<const int32_t>) override {}
    void Polygon(std::span<const Point>) override {}
    void PolyPolygon(std::span<const Point>, std::span<const int32_t>) override {}
    void Ellipse(const Rect&) override {}
    void Rectangle(const Rect&) override {}
    void FillRect(const Rect&, const Brush&) override {}
    void TextOut(Point, std::string_view) override {}
    void DrawText(const Rect&, std::string_view, uint32_t) override {}
    fw::Size TextExtent(std::string_view) override { return {}; }
    int32_t GlyphBlackBoxWidth(uint8_t) override { return 0; }
    void BlockCopy(Point, fw::Size, const fw::Canvas&, Point) override {}
    void StretchCopy(const Rect&, const fw::Canvas&, const Rect&) override {}
    void DrawMonoBitmap(Point, int32_t, const fw::MonoBitmap&) override {}
    fw::Size PixelSize() const override { return {kSide, kSide}; }
    int32_t LogPixelsX() const override { return 96; }
    int32_t LogPixelsY() const override { return 96; }
    std::unique_ptr<fw::Canvas> CreateCompatible(fw::Size) const override { return nullptr; }

private:
    PolygonFiller& m_filler;
    fw::Canvas& m_inner;
};

TEST(PolygonFillerTest, RefusesAFillStartedWhileOneRuns) {
    PolygonFiller filler;
    fw::RecordingCanvas inner;
    ReenteringCanvas outer(filler, inner);
    Fill(filler, outer, {Box(2, 2, 8, 8)});
    EXPECT_EQ(outer.spans, 7);
    EXPECT_TRUE(inner.calls().empty());
    // Once the fill is over the filler takes the next one.
    Fill(filler, inner, {Box(2, 2, 8, 8)});
    // Seven spans fit in one batch, hence a single call; an empty list here would mean the filler
    // still took itself to be busy.
    EXPECT_EQ(inner.calls().size(), 1u);
}

// The edges are listed in the order the table receives them, which the comparison takes into
// account.
struct EdgeCase {
    const char* name;
    Point a;
    Point b;
    std::vector<PolygonEdge> edges;
};

// Parts beyond the left or right side are moved onto that side, not dropped, so a line keeps its
// bounding edge there; parts above or below the clip are cut away. From (-20, 10) to (20, 50) the
// side x 0 is met at y 30, which gives the inner edge first and then the side edge from y 10 to
// 30. A segment that merely touches the top or bottom line has no height inside and gives nothing.
TEST(AddClippedEdgeTest, ClipsASegmentIntoEdgesTopFirst) {
    const Rect clip{0, 0, 100, 100};
    const EdgeCase cases[] = {
        {"horizontal", {10, 10}, {50, 10}, {}},
        {"inside, given bottom first", {50, 80}, {10, 20}, {{10, 20, 50, 80}}},
        {"above", {10, -50}, {50, -1}, {}},
        {"ending on the top line", {10, -50}, {50, 0}, {}},
        {"starting on the bottom line", {10, 100}, {50, 150}, {}},
        {"beyond the left side", {-30, 20}, {-10, 60}, {{0, 20, 0, 60}}},
        {"beyond the left side, above and below", {-30, -20}, {-10, 160}, {{0, 0, 0, 100}}},
        {"beyond the right side", {130, 20}, {110, 60}, {{100, 20, 100, 60}}},
        {"entering through the left side", {-20, 10}, {20, 50}, {{0, 30, 20, 50}, {0, 10, 0, 30}}},
        {"leaving through the right side",
         {60, 10},
         {140, 90},
         {{60, 10, 100, 50}, {100, 50, 100, 90}}},
        {"entering through the top", {20, -20}, {60, 20}, {{40, 0, 60, 20}}},
        // -30 / 13 truncates to -2, not -3.
        {"truncating toward zero", {50, -3}, {40, 10}, {{48, 0, 40, 10}}},
        {"crossing from far above left to far below right",
         {-300000, -300000},
         {300000, 300000},
         {{0, 0, 100, 100}}},
        // Moved onto the right side below the clip, the top end names the side.
        {"below the clip after the right side", {300005, 5}, {5, 300005}, {{100, 5, 100, 100}}},
        {"below the clip after the left side", {-299995, 5}, {5, 300005}, {{0, 5, 0, 100}}},
    };
    for (const EdgeCase& c : cases) {
        // Three slots are the most one segment can use.
        std::vector<PolygonEdge> table(3);
        uint32_t count = 0;
        AddClippedEdge(&clip, table, c.a, c.b, count);
        // Cuts off the slots that were not written, so that just the edges counted are compared.
        table.resize(count);
        EXPECT_EQ(table, c.edges) << c.name;
    }
}

TEST(AddClippedEdgeTest, TakesTheSegmentAsItIsWithoutClipAndStopsAtTheTable) {
    std::vector<PolygonEdge> table(3);
    // Starting at 1 shows that the edge is appended at the current count: it lands in slot 1 and
    // slot 0 is left alone.
    uint32_t count = 1;
    // With no clip the far coordinates stay as they are, and the ends are merely swapped to put y
    // -400000 on top.
    AddClippedEdge(nullptr, table, {5, -300000}, {7, -400000}, count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(table[1], (PolygonEdge{7, -400000, 5, -300000}));

    // Room for one edge of the two this segment gives.
    const Rect clip{0, 0, 100, 100};
    std::vector<PolygonEdge> small(1);
    count = 0;
    AddClippedEdge(&clip, small, {-20, 10}, {20, 50}, count);
    // The inner edge comes first and takes the only slot; the side edge {0, 10, 0, 30} is dropped
    // and the count stays within the table.
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(small[0], (PolygonEdge{0, 30, 20, 50}));
}

TEST(CompareEdgesTest, OrdersByTopThenLeftThenSlopeThenLongerFirst) {
    struct Case {
        PolygonEdge a;
        PolygonEdge b;
        int order;
    };
    // Each key counts only when those before it are equal: in the second pair x 3 comes before x 4
    // although the other edge ends further left. In the last pair 4096 / 5000 and 8192 / 9000 both
    // truncate to 0, so the length decides; exact slopes would have put the first edge ahead.
    const Case cases[] = {
        {{0, 1, 0, 5}, {0, 2, 0, 3}, -1},
        {{3, 1, 3, 5}, {4, 1, 0, 5}, -1},
        {{3, 1, 2, 5}, {3, 1, 3, 5}, -1},
        {{3, 1, 3, 9}, {3, 1, 3, 5}, -1},
        {{3, 1, 3, 5}, {3, 1, 3, 9}, 1},
        {{3, 1, 3, 5}, {3, 1, 3, 5}, 0},
        // Slopes of 4096ths truncate: both are 0, so the longer one comes first.
        {{0, 0, 1, 5000}, {0, 0, 2, 9000}, 1},
    };
    for (const Case& c : cases) {
        // Compares with exactly -1, 0 or 1, so a result with merely the right sign would fail.
        EXPECT_EQ(CompareEdges(c.a, c.b), c.order) << c.a << " " << c.b;
    }
}

}  // namespace
