/*
 * Tests how DrawLineObject turns a street's points into polylines on the canvas and into label
 * records, and tests the direction arrows and ReversePoints by themselves. Draw copies a line into
 * the engine's point buffer; the engine clips it into parts and strokes them. The parts of a named
 * line also go into pathPoints with a record in pathLabels, or are joined to an earlier record
 * that they touch. Records pile up over the Draw calls of a test, so the order of those calls is
 * part of a case. Once labelsFull is set, lines are drawn but no longer recorded.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/BlockMemory.h"
#include "platform/RecordingCanvas.h"
#include "render/MarkerShapes.h"
#include "render/PathLabel.h"
#include "tests/render/RenderTestSupport.h"

// Lets a failed comparison print readable coordinates. It stands outside the unnamed namespace
// because the test library finds it through the namespace of PathPoint.
std::ostream& operator<<(std::ostream& out, const PathPoint& p) {
    return out << "(" << p.x << "," << p.y << ")";
}

namespace {

using fw::CanvasCall;
using fw::Point;
using fw::Rect;
using Line = std::vector<Point>;
using Path = std::vector<PathPoint>;

constexpr int32_t kPoints = 300;
constexpr uint32_t kNameN = 0x120;
constexpr uint32_t kNameM = 0x340;
constexpr Rect kBigBox{0, 0, 300, 300};
const fw::Pen kPen1 = fw::Pen::Solid(5, fw::Rgb(200, 0, 0));
const fw::Pen kPen2 = fw::Pen::Solid(1, fw::Rgb(255, 255, 255));

// As the failure hook it refuses requests of any size, so an array that has to grow cannot.
bool FailEveryAllocation(std::size_t) { return true; }

// An engine with its working buffers and one map unit per pixel, without a
// map.
class StreetLinesTest : public ::testing::Test {
protected:
    // No map is loaded, so the buffers and arrays that drawing needs are supplied by hand. The
    // stored capacities must match the allocated sizes.
    void SetUp() override {
        engine.pointBuffer = Allocate(kPoints);
        engine.pointBufferCapacity = kPoints;
        engine.pathBuffer = Allocate(kPoints + CMapViewEngine::kPathBufferSpare);
        engine.pathBufferCapacity = kPoints + CMapViewEngine::kPathBufferSpare;
        ASSERT_NE(engine.pathLabels.Allocate(512, 256), 0);
        ASSERT_NE(engine.pathPoints.Allocate(1536, 512), 0);
        engine.scale = 128;
        // Two rectangles do the clipping: visibleWindow cuts the line parts and clientRect cuts
        // the segments that get arrows. They are equal here, and tests shrink them separately.
        engine.visibleWindow = {0, 0, 1000, 1000};
        engine.clientRect = {0, 0, 1000, 1000};
        engine.linePen1 = kPen1;
        engine.linePen2 = kPen2;
    }

    // The hook is global and would make later tests fail; clearing it here also covers a test that
    // stopped at a failed assertion.
    void TearDown() override { block_memory::SetFailureHook(nullptr); }

    static Point* Allocate(int32_t count) {
        return static_cast<Point*>(block_memory::Reallocate(nullptr, count * sizeof(Point)));
    }

    // The defaults give an open line in pen 1 without arrows, with a box large enough for a label.
    // The copy has no bounds check, so a line may have at most kPoints points. For a closed line
    // the first point is not repeated in the list; the engine adds the closing segment.
    void Draw(const Line& line, uint32_t name, int32_t layer = 1, uint16_t closed = 0,
              const Rect& lineBox = kBigBox, uint8_t penMask = 1, uint16_t arrows = 0) {
        std::copy(line.begin(), line.end(), engine.pointBuffer);
        engine.DrawLineObject(canvas, static_cast<int32_t>(line.size()), closed, penMask, arrows,
                              name,
                              std::span(engine.pathBuffer, static_cast<size_t>(engine.pathBufferCapacity)),
                              layer, &lineBox);
    }

    int32_t Records() const { return engine.pathLabels.GetCount(); }
    const PathLabelRec& Record(int32_t r) const { return *engine.pathLabels.At<PathLabelRec>(r); }

    // Returns a copy, because a later Draw may shift the points or move the array.
    Path PointsOf(int32_t r) const {
        const PathLabelRec& record = Record(r);
        const PathPoint* first = engine.pathPoints.At<PathPoint>(static_cast<int32_t>(record.PointIndex()));
        return Path(first, first + record.count);
    }

    std::vector<CanvasCall> Lines() const { return canvas.CallsOf(CanvasCall::Kind::Polyline); }

    render_test::TestEngine engine;
    fw::RecordingCanvas canvas;
};

// Record 0 (layer 1) runs east along y = 100, record 1 (layer 2) lies apart;
// both carry the name N.
const Line kStreetR = {{100, 100}, {200, 100}, {300, 100}};
const Line kStreetS = {{500, 500}, {600, 500}};

struct JoinCase {
    const char* name;
    Line part;
    Path joined;
};

class RegistryJoinTest : public StreetLinesTest, public ::testing::WithParamInterface<JoinCase> {};

// The first street holds points 0 to 2 and the second 3 and 4. The part has three points and
// shares one with the first street, so two are inserted: its count goes from 3 to 5, the second
// record's start from 3 to 5 and the total from 5 to 7.
TEST_P(RegistryJoinTest, JoinsAtTheMatchingEndAndShiftsTheLaterRecords) {
    Draw(kStreetR, kNameN, 1);
    Draw(kStreetS, kNameN, 2);
    ASSERT_EQ(Records(), 2);
    // Taken before the join, which changes this value in the record.
    const uint32_t firstOfS = Record(1).PointIndex();

    Draw(GetParam().part, kNameN, 3);

    ASSERT_EQ(Records(), 2);
    EXPECT_EQ(PointsOf(0), GetParam().joined);
    EXPECT_EQ(uint16_t{Record(0).count}, 5);
    // The joined record keeps its own layer, although the part was drawn with layer 3.
    EXPECT_EQ(Record(0).LayerIndex(), 1);
    EXPECT_EQ(Record(1).PointIndex(), firstOfS + 2);
    EXPECT_EQ(Record(1).LayerIndex(), 2);
    EXPECT_EQ(PointsOf(1), (Path{{500, 500}, {600, 500}}));
    EXPECT_EQ(engine.pathPoints.GetCount(), 7);
    EXPECT_EQ(engine.labelsFull, 0);
}

// The recorded street keeps its direction and the part is fitted to it. A part touching the
// street's first point goes in front and is reversed if it starts there; one touching the last
// point goes behind and is reversed if it ends there.
const Path kWestThenEast = {{100, 300}, {100, 200}, {100, 100}, {200, 100}, {300, 100}};
const Path kEastThenSouth = {{100, 100}, {200, 100}, {300, 100}, {300, 200}, {300, 300}};

INSTANTIATE_TEST_SUITE_P(
    FourEnds, RegistryJoinTest,
    ::testing::Values(JoinCase{"FirstMeetsFirst", {{100, 100}, {100, 200}, {100, 300}}, kWestThenEast},
                      JoinCase{"LastMeetsFirst", {{100, 300}, {100, 200}, {100, 100}}, kWestThenEast},
                      JoinCase{"FirstMeetsLast", {{300, 100}, {300, 200}, {300, 300}}, kEastThenSouth},
                      JoinCase{"LastMeetsLast", {{300, 300}, {300, 200}, {300, 100}}, kEastThenSouth}),
    [](const ::testing::TestParamInfo<JoinCase>& param) { return param.param.name; });

// The search runs from the newest record backwards. The third line starts at (300,100), where
// record 0 ends, but the record of the other name lies between them, so a new record is made.
TEST_F(StreetLinesTest, ARecordOfAnotherNameEndsTheSearchForAJoin) {
    Draw(kStreetR, kNameN);
    Draw(kStreetS, kNameM);
    Draw({{300, 100}, {300, 200}}, kNameN);
    ASSERT_EQ(Records(), 3);
    EXPECT_EQ(PointsOf(0), (Path{{100, 100}, {200, 100}, {300, 100}}));
    EXPECT_EQ(PointsOf(2), (Path{{300, 100}, {300, 200}}));
    // The two earlier streets take 3 + 2 points, so the new run starts at 5.
    EXPECT_EQ(Record(2).PointIndex(), 5u);
    EXPECT_EQ(uint32_t{Record(2).name}, kNameN);
}

TEST_F(StreetLinesTest, AJoinEndsTheOfferingOfTheObject) {
    Draw(kStreetR, kNameN);
    // The first part joins record 0; the second, after the line left the
    // window, would have made a record of its own.
    engine.visibleWindow = {0, 0, 400, 400};
    canvas.ClearCalls();
    Draw({{300, 100}, {300, 200}, {500, 200}, {500, 300}, {300, 300}, {300, 350}}, kNameN);
    ASSERT_EQ(Records(), 1);
    // The line leaves the window between (300,200) and (500,200) and is cut at x = 400, which
    // becomes the new end of the street.
    EXPECT_EQ(PointsOf(0).back(), (PathPoint{400, 200}));
    EXPECT_EQ(Lines().size(), 2u);  // both parts are drawn
}

// The line is cut at x = 400 on the way out and on the way back. The first part takes points 0 to
// 2, so the second starts at 3. The parts share a name but no end point, so they are not joined.
TEST_F(StreetLinesTest, MakesARecordPerPartWithTheLayerInTheHighBits) {
    engine.visibleWindow = {0, 0, 400, 400};
    Draw({{100, 100}, {300, 100}, {500, 100}, {500, 300}, {300, 300}}, kNameN, 200);
    ASSERT_EQ(Records(), 2);
    // The layer takes the top 8 bits and the point index the lower 24. The shift is unsigned
    // because 200 << 24 is above the largest signed 32-bit value.
    EXPECT_EQ(uint32_t{Record(0).first}, (200u << 24) | 0u);
    EXPECT_EQ(uint32_t{Record(1).first}, (200u << 24) | 3u);
    EXPECT_EQ(PointsOf(1), (Path{{400, 300}, {300, 300}}));
}

struct NotOfferedCase {
    const char* name;
    int32_t points;
    uint16_t closed;
    uint32_t lineName;
    Rect lineBox;
    uint8_t labelsFull;
    int32_t records;
};

class OfferingTest : public StreetLinesTest, public ::testing::WithParamInterface<NotOfferedCase> {};

// A line of `points` points zigzagging east, each step 10 pixels.
Line Zigzag(int32_t points) {
    Line line;
    for (int32_t i = 0; i < points; ++i) {
        // The 128th point lies at x = 10 + 127 * 5 = 645, inside the window of 1000, so a zigzag
        // is not cut into parts.
        line.push_back({10 + i * 5, 100 + (i % 2) * 10});
    }
    return line;
}

TEST_P(OfferingTest, OffersOnlyNamedLinesBelow128PointsWithALargeEnoughBox) {
    const NotOfferedCase& c = GetParam();
    engine.labelsFull = c.labelsFull;
    Draw(Zigzag(c.points), c.lineName, 1, c.closed, c.lineBox);
    EXPECT_EQ(Records(), c.records);
    // Refusing a label does not affect the drawing; the line is stroked in all these cases.
    EXPECT_FALSE(Lines().empty());
}

// The limit counts the closing point: 127 points pass when open, but closed they count as 128 and
// are refused. The box is measured as width plus height, so 11 + 10 = 21 passes and 10 + 10 = 20
// does not.
INSTANTIATE_TEST_SUITE_P(
    Lines, OfferingTest,
    ::testing::Values(NotOfferedCase{"Of127Points", 127, 0, kNameN, kBigBox, 0, 1},
                      NotOfferedCase{"Of128Points", 128, 0, kNameN, kBigBox, 0, 0},
                      NotOfferedCase{"Closed127PointsCount128", 127, 1, kNameN, kBigBox, 0, 0},
                      NotOfferedCase{"Closed126Points", 126, 1, kNameN, kBigBox, 0, 1},
                      NotOfferedCase{"Unnamed", 10, 0, CMapViewEngine::kNoLabelName, kBigBox, 0, 0},
                      NotOfferedCase{"BoxOf21", 10, 0, kNameN, {0, 0, 11, 10}, 0, 1},
                      NotOfferedCase{"BoxOf20", 10, 0, kNameN, {0, 0, 10, 10}, 0, 0},
                      NotOfferedCase{"AfterTheRegistryWasFull", 10, 0, kNameN, kBigBox, 1, 0}),
    [](const ::testing::TestParamInfo<NotOfferedCase>& param) { return param.param.name; });

TEST_F(StreetLinesTest, AJoinThatCannotStoreItsPointsLeavesTheRecordAsItWas) {
    // Room for exactly the three points of the first street, so the two that the join adds need
    // the array to grow.
    ASSERT_NE(engine.pathPoints.Allocate(3, 1), 0);
    Draw(kStreetR, kNameN);
    // Set after the first street, which has to be stored normally.
    block_memory::SetFailureHook(FailEveryAllocation);
    canvas.ClearCalls();
    Draw({{300, 100}, {300, 200}, {300, 300}}, kNameN);
    EXPECT_EQ(engine.labelsFull, 1);
    ASSERT_EQ(Records(), 1);
    EXPECT_EQ(uint16_t{Record(0).count}, 3);
    EXPECT_EQ(PointsOf(0), (Path{{100, 100}, {200, 100}, {300, 100}}));
    EXPECT_EQ(Lines().size(), 1u);  // lines are still drawn
}

// Which array is made full before a second street comes.
enum class FullArray { kRecords, kPointRuns };

class RefusedRecordTest : public StreetLinesTest, public ::testing::WithParamInterface<FullArray> {};

TEST_P(RefusedRecordTest, LeavesNoRecordAndOffersNothingMoreInTheRender) {
    CRecordArray& full = GetParam() == FullArray::kRecords ? engine.pathLabels : engine.pathPoints;
    // The chosen array gets room for just the first street: one record, or three points. The other
    // array keeps its ample size from SetUp.
    ASSERT_NE(full.Allocate(GetParam() == FullArray::kRecords ? 1 : 3, 1), 0);
    Draw(kStreetR, kNameN);
    block_memory::SetFailureHook(FailEveryAllocation);
    Draw(kStreetS, kNameM);
    EXPECT_EQ(engine.labelsFull, 1);
    EXPECT_EQ(Records(), 1);
    // Holds for both arrays: when the record is refused, its points do not stay behind, even
    // though the point array had room for them.
    EXPECT_EQ(engine.pathPoints.GetCount(), 3);
    // Memory can be had again, yet the next street is still refused, because labelsFull stays set.
    block_memory::SetFailureHook(nullptr);
    Draw({{700, 700}, {800, 700}}, kNameM);
    EXPECT_EQ(Records(), 1);
}

INSTANTIATE_TEST_SUITE_P(Arrays, RefusedRecordTest,
                         ::testing::Values(FullArray::kRecords, FullArray::kPointRuns),
                         [](const ::testing::TestParamInfo<FullArray>& param) {
                             return param.param == FullArray::kRecords ? "RecordsFull" : "PointsFull";
                         });

// Mask 3 strokes with both pens, and arrows go with pen 1 alone. The parts reach to x = 400, but
// arrows are cut to the client rectangle of 200, so the piece from x = 300 to 400 and the second
// part at y = 300 get none.
TEST_F(StreetLinesTest, StrokesPenOneWithArrowsThenPenTwo) {
    engine.visibleWindow = {0, 0, 400, 400};
    engine.clientRect = {0, 0, 200, 200};
    Draw({{100, 100}, {100, 50}, {300, 50}, {500, 50}, {500, 300}, {300, 300}}, kNameN, 1, 0,
         kBigBox, 3, 1);
    const auto lines = Lines();
    // Part 1 (to the window's right edge), its arrows, part 2, then both
    // parts again with pen 2.
    const auto head = [](Point a, Point b) {
        // The head has three points; repeating the first closes it, as the engine draws it. 9 and
        // 4 are the sizes the engine is expected to use.
        const auto points = *CalcArrowHead(a, b, 9, 4);
        return std::vector<Point>{points[0], points[1], points[2], points[0]};
    };
    const std::vector<std::vector<Point>> expected = {
        {{100, 100}, {100, 50}, {300, 50}, {400, 50}},
        head({100, 100}, {100, 50}),
        head({100, 50}, {200, 50}),  // ends at the client rectangle's edge
        {{400, 300}, {300, 300}},
        {{100, 100}, {100, 50}, {300, 50}, {400, 50}},
        {{400, 300}, {300, 300}},
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].points, expected[i]) << "line " << i;
        // The first four polylines belong to pen 1: two parts and two heads. The pen 2 pass
        // follows.
        EXPECT_EQ(lines[i].state.pen, i < 4 ? kPen1 : kPen2) << "line " << i;
    }
    EXPECT_EQ(engine.penCache, 2);
}

// The engine trusts penCache and does not look at the canvas. With the cache preset to the wanted
// pen nothing is selected and the held pen draws; when it says 2 and pen 1 is wanted, pen 1 is
// selected and the cache becomes 1. Code that changes the canvas pen must therefore keep penCache
// in step.
TEST_F(StreetLinesTest, SelectsAPenOnlyWhenTheCacheNamesAnother) {
    const fw::Pen held = canvas.state().pen;
    engine.penCache = 1;
    Draw(kStreetR, kNameN, 1, 0, kBigBox, 1);
    engine.penCache = 2;
    Draw(kStreetR, kNameN, 1, 0, kBigBox, 2);
    Draw(kStreetR, kNameN, 1, 0, kBigBox, 1);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].state.pen, held);
    EXPECT_EQ(lines[1].state.pen, held);
    EXPECT_EQ(lines[2].state.pen, kPen1);
    EXPECT_EQ(engine.penCache, 1);
}

TEST_F(StreetLinesTest, AClosedLineDrawsItsClosingSegmentClipped) {
    engine.visibleWindow = {0, 0, 400, 400};
    Draw({{100, 100}, {300, 100}, {600, 300}}, CMapViewEngine::kNoLabelName, 1, 1);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // From (300,100) to (600,300) the line rises 200 over 300, so at x = 400 y is 166.7, rounded
    // to 167.
    EXPECT_EQ(lines[0].points, (Line{{100, 100}, {300, 100}, {400, 167}}));
    // The closing segment comes back in from the right edge to the first point.
    EXPECT_EQ(lines[1].points, (Line{{400, 220}, {100, 100}}));
}

TEST_F(StreetLinesTest, DrawsTheFirst80PartsOfALineThatCrossesTheWindowMoreOften) {
    // 90 horizontal crossings joined outside the window, alternately on its
    // left and its right.
    Line line;
    for (int32_t i = 0; i < 90; ++i) {
        const int32_t y = 10 + i * 10;
        // Even crossings run from -10 to 1010 and odd ones back, so the links between them stay at
        // x = 1010 or -10, outside the window, and each crossing is a separate part.
        const int32_t from = i % 2 == 0 ? -10 : 1010;
        line.push_back({from, y});
        line.push_back({1000 - from, y});
    }
    Draw(line, CMapViewEngine::kNoLabelName);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 80u);
    // The 80th crossing has i = 79: y is 10 + 790 = 800, and being odd it runs from right to left.
    // The last ten are dropped.
    EXPECT_EQ(lines.back().points, (Line{{1000, 800}, {0, 800}}));
}

// The points lie inside the window, but the empty box alone stops the drawing, even with both pens
// and arrows asked for. A small box that is not empty merely loses its label.
TEST_F(StreetLinesTest, AnEmptyLineBoxDrawsAndOffersNothing) {
    Draw(kStreetR, kNameN, 1, 0, Rect{50, 50, 50, 50}, 3, 1);
    EXPECT_TRUE(canvas.calls().empty());
    EXPECT_EQ(Records(), 0);
}

struct ArrowCase {
    const char* name;
    Line line;
    std::vector<std::array<Point, 2>> arrows;  // the segment each arrow is made for
};

class DirectionArrowTest : public StreetLinesTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(DirectionArrowTest, PutsClosedHeadsOfFixedSizeAtTheVisibleEnds) {
    const Rect clip{0, 0, 1000, 1000};
    // The expected heads are the same for both values, so the size of an arrow must not follow
    // dotSize.
    for (int16_t dots : {1, 4}) {
        canvas.ClearCalls();
        engine.dotSize = dots;
        engine.DrawDirectionArrows(canvas, &clip, GetParam().line.data(),
                                   static_cast<int32_t>(GetParam().line.size()));
        std::vector<Line> expected;
        for (const auto& [a, b] : GetParam().arrows) {
            const auto head = *CalcArrowHead(a, b, 9, 4);
            expected.push_back({head[0], head[1], head[2], head[0]});
        }
        std::vector<Line> drawn;
        for (const CanvasCall& call : Lines()) {
            drawn.push_back(call.points);
        }
        EXPECT_EQ(drawn, expected) << "dotSize " << dots;
    }
}

// An arrow needs 25 pixels of width plus height in the visible piece: 12 + 12 = 24 gives none, 12
// + 13 = 25 gives one. From x = 970 to the edge at 1000 there are 30, from 980 just 20. In the
// far-off case the cut at y = 0 needs 4999500 * 500, which is above the 32-bit range; x comes to
// 999.9 and is truncated to 999.
INSTANTIATE_TEST_SUITE_P(
    Segments, DirectionArrowTest,
    ::testing::Values(
        ArrowCase{"NoneUnder25Pixels", {{100, 100}, {112, 112}}, {}},
        ArrowCase{"OneAt25Pixels", {{100, 100}, {112, 113}}, {{{{100, 100}, {112, 113}}}}},
        ArrowCase{"AtTheWindowEdgeOfAHalfVisibleSegment",
                  {{970, 500}, {1010, 500}},
                  {{{{970, 500}, {1000, 500}}}}},
        ArrowCase{"NoneWhenTheVisiblePieceIsShort", {{980, 500}, {1020, 500}}, {}},
        ArrowCase{"EnteringFromAbove", {{500, -30}, {500, 40}}, {{{{500, 0}, {500, 40}}}}},
        ArrowCase{"NoneForASegmentOutside", {{-100, -100}, {-100, 500}}, {}},
        ArrowCase{"FarOffEndsWithout32BitOverflow",
                  {{500, 500}, {5000000, -5000000}},
                  {{{{500, 500}, {999, 0}}}}},
        ArrowCase{"OnePerLongSegmentInOrder",
                  {{100, 100}, {200, 100}, {210, 100}, {210, 200}},
                  {{{{100, 100}, {200, 100}}}, {{{210, 100}, {210, 200}}}}},
        ArrowCase{"NoneForOnePoint", {{100, 100}}, {}}),
    [](const ::testing::TestParamInfo<ArrowCase>& param) { return param.param.name; });

TEST(ReversePointsTest, SwapsEachPointWithItsMirror) {
    // Covers no points, where nothing may be touched, and both even and odd counts; with an odd
    // count the middle point stays in place.
    for (int16_t n = 0; n <= 5; ++n) {
        Path points;
        for (int16_t i = 0; i < n; ++i) {
            points.push_back({i, static_cast<int16_t>(-i)});
        }
        // Built before the call, because ReversePoints works in place.
        Path expected(points.rbegin(), points.rend());
        CMapViewEngine::ReversePoints(points.data(), n);
        EXPECT_EQ(points, expected) << n << " points";
    }
}

}  // namespace
