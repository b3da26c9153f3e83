/*
 * Checks how FindObjectAt picks the object under a map point. It searches from a given object
 * index and returns the first hit or -1, so a caller steps through overlapping objects by starting
 * again at the hit plus one. What counts as a hit depends on the kind of object, the scale and the
 * styles in force. Records too long for the point buffer are passed over, and ShowObject refuses
 * them too.
 */
#include <gtest/gtest.h>

#include "tests/render/ViewEngineFixture.h"

namespace render_test {
namespace {

// At scale 128 the pick tolerance is 128 / 20 = 6 map units.
TEST_F(ViewEngineTest, FindObjectAtHitsWhatIsUnderThePoint) {
    Attach();
    engine.scale = 128;
    struct Case {
        const char* name;
        fw::Point at;
        // The limits differ by kind. An area has no tolerance, though its corner counts: x 2000
        // hits, 2001 doesn't. A line includes the tolerance itself: 6 off hits, 7 misses. A point
        // must be closer than twice the tolerance on both axes: 11 hits, 12 misses.
        int32_t expected;
    } const cases[] = {
        {"inside an area", {1500, 1500}, kSquare},
        {"on an area's corner", {2000, 2000}, kSquare},
        {"outside an area", {2001, 1500}, -1},
        {"near an open line", {3500, 1006}, kUnnamedLine},
        {"too far from an open line", {3500, 1007}, -1},
        {"past the open end of a line", {2990, 1000}, -1},
        {"near the closing segment of a closed line", {5500, 1503}, kClosedLine},
        // Twice the tolerance on each axis: a square, not a circle.
        {"point, both axes 11 off", {8011, 7989}, kPointC},
        {"point, 12 off on x", {8012, 8000}, -1},
        {"point in a hidden layer", {9000, 9000}, -1},
        {"point in an inactive layer", {10000, 10000}, -1},
        {"point in a layer not shown at this zoom", {20000, 20000}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine.FindObjectAt(0, &c.at, nullptr), c.expected) << c.name;
    }
}

TEST_F(ViewEngineTest, FindObjectAtStepsThroughEverythingUnderThePoint) {
    Attach();
    engine.scale = 128;
    const fw::Point at{8000, 8000};
    EXPECT_EQ(engine.FindObjectAt(0, &at, nullptr), kPointC);
    // Two points share this place, and starting one past the first hit finds the second.
    EXPECT_EQ(engine.FindObjectAt(kPointC + 1, &at, nullptr), kPointBare);
    EXPECT_EQ(engine.FindObjectAt(kPointBare + 1, &at, nullptr), -1);
    // A start index equal to the object count, or the largest unsigned value, is past the end and
    // finds nothing.
    EXPECT_EQ(engine.FindObjectAt(kFixtureObjects, &at, nullptr), -1);
    EXPECT_EQ(engine.FindObjectAt(0xFFFFFFFFu, &at, nullptr), -1);
}

TEST_F(ViewEngineTest, FindObjectAtToleranceGrowsWithScaleButNotBelowTwo) {
    Attach();
    // 30 units off the line: beyond the tolerance of 6 at scale 128, but within the 32 at scale
    // 640.
    const fw::Point near{3500, 1030};
    engine.scale = 128;
    EXPECT_EQ(engine.FindObjectAt(0, &near, nullptr), -1);
    engine.scale = 640;  // tolerance 32
    EXPECT_EQ(engine.FindObjectAt(0, &near, nullptr), kUnnamedLine);
    engine.scale = 14;  // 14 / 20 is 0: two units still count
    const fw::Point twoOff{3500, 1002};
    EXPECT_EQ(engine.FindObjectAt(0, &twoOff, nullptr), kUnnamedLine);
}

TEST_F(ViewEngineTest, FindObjectAtUsesTheWindowsOwnStylesWhenItHasAny) {
    Attach();
    engine.scale = 128;
    LayerStyleRec lines = MakeDefaultLayerStyle(kLineLayerId, 0.0f);
    // One own style replaces the map's whole list instead of adding to it, so the area, whose
    // layer has no style here, can no longer be found.
    engine.ownStyles.Add(&lines);
    const fw::Point inArea{1500, 1500};
    const fw::Point onLine{3500, 1000};
    EXPECT_EQ(engine.FindObjectAt(0, &inArea, nullptr), -1);
    EXPECT_EQ(engine.FindObjectAt(0, &onLine, nullptr), kUnnamedLine);
}

TEST_F(ViewEngineTest, FindObjectAtDecodesIntoTheGivenBuffer) {
    Attach();
    engine.scale = 128;
    // A caller's buffer needs room for pointBufferCapacity points, the limit records are checked
    // against. Filling it with -1 makes decoded points stand out.
    std::vector<fw::Point> buffer(static_cast<std::size_t>(engine.pointBufferCapacity),
                                  fw::Point{-1, -1});
    const fw::Point at{5500, 1503};
    EXPECT_EQ(engine.FindObjectAt(0, &at, buffer.data()), kClosedLine);
    EXPECT_EQ(buffer[0], (fw::Point{5000, 1000}));
    EXPECT_EQ(buffer[3], (fw::Point{5000, 1000}));  // the closing point
}

// A record longer than the buffer (its header figure and the maximum
// understated, as a damaged file may) is never decoded into it.
TEST_F(ViewEngineTest, RecordsLongerThanTheBufferAreSkipped) {
    Attach();
    engine.scale = 128;
    // Just the stated capacity is lowered. The buffer keeps its real size, and the 11 words of the
    // square no longer fit the limit by one.
    engine.pointBufferCapacity = 10;  // the square has 11 words
    const fw::Point inArea{1500, 1500};
    const fw::Point onLine{3500, 1000};
    EXPECT_EQ(engine.FindObjectAt(0, &inArea, nullptr), -1);
    // The line's shorter record still fits, so one long record doesn't stop the search for others.
    EXPECT_EQ(engine.FindObjectAt(0, &onLine, nullptr), kUnnamedLine);
    EXPECT_EQ(engine.ShowObject(-1, kSquare), 0);
}

TEST_F(ViewEngineTest, AMapWithoutObjectsFindsNothing) {
    Attach();
    // A largest object of 0 words marks a map without objects. It is set after attaching, so the
    // buffers exist and this figure alone makes the search and ShowObject give up.
    map->m_nMaxObjectWords = 0;
    const fw::Point inArea{1500, 1500};
    EXPECT_EQ(engine.FindObjectAt(0, &inArea, nullptr), -1);
    EXPECT_EQ(engine.ShowObject(-1, kSquare), 0);
}

}  // namespace
}  // namespace render_test
