/*
 * Checks the conversion between map and screen coordinates in four orientations, the thinning of
 * projected points, centring, scale limits and the view history. A scale of 128 shows one map unit
 * per pixel, and larger scales show more map. Forward, a coordinate is shifted by its offset,
 * mirrored where the orientation asks for it, then multiplied by 128 / scale; the inverse undoes
 * this in reverse order. The history tests set a view and push it, as a render does, then step
 * back and forward through the stored views.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render/MapProjection.h"

namespace {

using Points = std::vector<fw::Point>;

// The four fields that make up a view; a history step restores them together.
struct View {
    int32_t orientation;
    int32_t offsetX;
    int32_t offsetY;
    int32_t scale;
};

// Leaves mirror constants, dot size and history untouched, so a test can change the view while its
// history stays.
void Apply(CMapProjection& p, const View& v) {
    p.orientation = v.orientation;
    p.offsetX = v.offsetX;
    p.offsetY = v.offsetY;
    p.scale = v.scale;
}

// Offsets (100, -50), mirror constants (1000, 2000).
CMapProjection& Shifted(CMapProjection& p, int32_t orientation, int32_t scale) {
    p.mirrorW = 1000;
    p.mirrorH = 2000;
    Apply(p, {orientation, 100, -50, scale});
    return p;
}

TEST(MapProjectionTest, ForwardRoundsTowardZeroInEveryOrientation) {
    // Map point (-203, 10) at scale 300: the sums are -103 (ox + x), -40
    // (oy + y), 1940 (H + oy - y) and 1303 (W + ox - x).
    struct Case {
        int32_t orientation;
        fw::Point expected;
    } const cases[] = {
        {0, {-43, -17}},
        {1, {827, -43}},
        {2, {555, 827}},
        {3, {-17, 555}},
    };
    // Each sum is multiplied by 128 / 300 and cut toward zero: -103 gives -43.9 and so -43, 1940
    // gives 827.7 and so 827. Orientations 1 and 3 put the map y sum on screen x.
    for (const Case& c : cases) {
        CMapProjection p;
        Shifted(p, c.orientation, 300);
        EXPECT_EQ(p.ToScreen({-203, 10}), c.expected) << "orientation " << c.orientation;
    }
}

// At scale 100, screen -1 is -0.78 map units and becomes -1, and 5 is 3.9 and becomes 3.
// Orientation 0 then takes off the offsets: -1 - 100 = -101 and 3 + 50 = 53. Read as signed 16
// bits, 65535 is -1 and 65541 is 5.
TEST(MapProjectionTest, InverseRoundsTowardMinusInfinityInEveryOrientation) {
    // Scale 100: screen -1 gives -1 (not 0), screen 5 gives 3.
    struct Case {
        int32_t orientation;
        fw::Point screen;
        fw::Point expected;
    } const cases[] = {
        {0, {-1, 5}, {-101, 53}},
        {1, {-1, 5}, {-97, 1951}},
        {2, {-1, 5}, {1101, 1947}},
        {3, {-1, 5}, {1097, 49}},
        // Screen coordinates are taken as signed 16-bit values.
        {0, {65535, 65541}, {-101, 53}},
    };
    for (const Case& c : cases) {
        CMapProjection p;
        Shifted(p, c.orientation, 100);
        EXPECT_EQ(p.ToMap(c.screen), c.expected) << "orientation " << c.orientation;
    }
}

// Offset plus coordinate exceeds 32 bits in the first case, and the result is held at the largest
// value. In the second the result fits, but the product 32767 * 128000 does not, so it needs a
// wider intermediate.
TEST(MapProjectionTest, FarCoordinatesStayDefined) {
    CMapProjection p;
    Apply(p, {0, std::numeric_limits<int32_t>::max(), 0, 2});
    EXPECT_EQ(p.ToScreen({std::numeric_limits<int32_t>::max(), 0}).x,
              std::numeric_limits<int32_t>::max());
    Apply(p, {0, 0, 0, 128000});
    EXPECT_EQ(p.ToMap({32767, -32768}), (fw::Point{32767000, -32768000}));
}

// A point is kept when its x and y distances from the last kept point add up to at least 2. The
// first and last points stay in any case, so two equal points remain two.
TEST(MapProjectionTest, MapToScreenThinsByTwoPixels) {
    struct Case {
        const char* name;
        Points in;
        Points expected;
    } const cases[] = {
        {"one point", {{3, 4}}, {{3, 4}}},
        {"two points on one pixel", {{3, 4}, {3, 4}}, {{3, 4}, {3, 4}}},
        {"a run within one pixel keeps first and last",
         {{0, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}},
         {{0, 0}, {1, 0}}},
        {"x and y distances add up", {{0, 0}, {1, 1}, {3, 1}, {3, 2}}, {{0, 0}, {1, 1}, {3, 1}, {3, 2}}},
        {"distance counts from the last point kept",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
         {{0, 0}, {2, 0}, {3, 0}}},
    };
    for (const Case& c : cases) {
        CMapProjection p;
        Apply(p, {0, 0, 0, 128});
        Points pts = c.in;
        // The points are converted and packed in place, and the return value is the new length.
        int32_t kept = p.MapToScreen(pts.data(), static_cast<int32_t>(pts.size()));
        pts.resize(static_cast<std::size_t>(kept));
        EXPECT_EQ(pts, c.expected) << c.name;
    }
    CMapProjection p;
    fw::Point unused{};
    EXPECT_EQ(p.MapToScreen(&unused, 0), 0);
    EXPECT_EQ(p.MapToScreen(&unused, -1), 0);
}

TEST(MapProjectionTest, MapToScreenThinsAtTheScale) {
    CMapProjection p;
    Apply(p, {0, 0, 0, 256});  // two map units per pixel
    // At half size these land on x = 0, 1, 2 and 4. The 1 is too near to 0 and is dropped; 2 and 4
    // are each two pixels on.
    Points pts = {{0, 0}, {3, 0}, {4, 0}, {9, 0}};
    ASSERT_EQ(p.MapToScreen(pts.data(), 4), 3);
    EXPECT_EQ(pts[0], (fw::Point{0, 0}));
    EXPECT_EQ(pts[1], (fw::Point{2, 0}));
    EXPECT_EQ(pts[2], (fw::Point{4, 0}));
}

// Every part keeps its own first and last point, so the two equal points of the last part survive.
// The counts are rewritten, an empty part stays empty, and the kept points close up: the last part
// now starts at index 2, not 3.
TEST(MapProjectionTest, MapToScreenPartsThinsEachPartAlone) {
    CMapProjection p;
    Apply(p, {0, 0, 0, 128});
    Points pts = {{0, 0}, {0, 0}, {5, 5}, {9, 9}, {9, 9}};
    uint32_t counts[] = {3, 0, 2};
    ASSERT_EQ(p.MapToScreenParts(pts.data(), counts, 3), 4);
    EXPECT_EQ(counts[0], 2u);
    EXPECT_EQ(counts[1], 0u);
    EXPECT_EQ(counts[2], 2u);
    pts.resize(4);
    EXPECT_EQ(pts, (Points{{0, 0}, {5, 5}, {9, 9}, {9, 9}}));
}

// The margin of 5 moves the screen edges inward first, to x 15 to 105 and y 25 to 215. Mirroring
// turns x into 985 and 895, so top and bottom have to be swapped to keep the rectangle in order.
TEST(MapProjectionTest, ScreenRectToMapNormalises) {
    CMapProjection p;
    p.mirrorH = 1000;
    Apply(p, {1, 0, 0, 128});
    fw::Rect screen{10, 20, 110, 220};
    fw::Rect map;
    p.ScreenRectToMap(&screen, &map, 5);
    // Screen y gives map x and screen x gives mirrored map y.
    EXPECT_EQ(map, (fw::Rect{25, 895, 215, 985}));
}

// The margin is applied before the cut to 16 bits: 32767 + 1 wraps to -32768, and 40000 - 1
// becomes -25537.
TEST(MapProjectionTest, ScreenRectToMapEdgesWrapAtSixteenBits) {
    CMapProjection p;
    Apply(p, {0, 0, 0, 128});
    fw::Rect screen{32767, 0, 40000, 10};
    fw::Rect map;
    p.ScreenRectToMap(&screen, &map, 1);
    EXPECT_EQ(map, (fw::Rect{-32768, 1, -25537, 9}));
}

// Both axes are mirrored: x 100 and 300 become 900 and 700, which are then sorted.
TEST(MapProjectionTest, MapRectToScreenNormalises) {
    CMapProjection p;
    p.mirrorW = 1000;
    p.mirrorH = 2000;
    Apply(p, {2, 0, 0, 128});
    fw::Rect map{100, 200, 300, 400};
    fw::Rect screen;
    p.MapRectToScreen(&map, &screen);
    EXPECT_EQ(screen, (fw::Rect{700, 1600, 900, 1800}));
}

// The screen centre (100, 50) is (200, 100) in map units at scale 256. Orientation 0 gives offsets
// 200 - 30 = 170 and 100 - 40 = 60. Orientation 1 puts map y on screen x, so offsetY is 200 - 2000
// + 40 = -1760.
TEST(MapProjectionTest, SetCenterInEveryOrientation) {
    struct Case {
        int32_t orientation;
        int32_t offsetX;
        int32_t offsetY;
    } const cases[] = {
        {0, 170, 60},
        {1, 70, -1760},
        {2, -770, -1860},
        {3, -870, 160},
    };
    const fw::Rect screen{0, 0, 200, 100};
    const fw::Point target{30, 40};
    for (const Case& c : cases) {
        CMapProjection p;
        p.mirrorW = 1000;
        p.mirrorH = 2000;
        Apply(p, {c.orientation, 5, 5, 256});
        p.SetCenter(&target, &screen);
        EXPECT_EQ(p.offsetX, c.offsetX) << "orientation " << c.orientation;
        EXPECT_EQ(p.offsetY, c.offsetY) << "orientation " << c.orientation;
        EXPECT_EQ(p.ToScreen(target), (fw::Point{100, 50})) << "orientation " << c.orientation;
    }
}

// The marker works on each map axis alone, also in orientations 1 and 3, where map y runs along
// screen x.
TEST(MapProjectionTest, SetCenterKeepsWhatTheLargestCoordinateMarks) {
    constexpr int32_t keep = CMapProjection::kKeepCoordinate;
    const fw::Rect screen{0, 0, 200, 100};
    for (int32_t orientation = 0; orientation < 4; ++orientation) {
        CMapProjection p;
        Apply(p, {orientation, 5, 6, 256});
        fw::Point both{keep, keep};
        p.SetCenter(&both, &screen);
        EXPECT_EQ(p.offsetX, 5);
        EXPECT_EQ(p.offsetY, 6);
        fw::Point onlyY{keep, 40};
        p.SetCenter(&onlyY, &screen);
        EXPECT_EQ(p.offsetX, 5) << "orientation " << orientation;
        EXPECT_NE(p.offsetY, 6) << "orientation " << orientation;
        EXPECT_EQ(p.scale, 256);
        EXPECT_EQ(p.orientation, orientation);
    }
}

// The smallest scale is 14 divided by the dot size in whole numbers, but at least 2: dot size 2
// gives 7, and 20 would give 0 and is held at 2. Fractions are cut, so 127999.9 gives 127999.
// Infinities and NaN must be caught before the conversion to an integer, which is undefined for
// them.
TEST(MapProjectionTest, ScaleLimitsApplyInOrder) {
    struct Case {
        double requested;
        int16_t dotSize;
        int32_t expected;
    } const cases[] = {
        {0, 1, 14},       {1, 1, 14},       {13, 1, 14},     {14, 1, 14},
        {15, 1, 15},      {-5, 1, 14},      {200000, 1, 128000}, {128000, 1, 128000},
        {1, 2, 7},        {1, 6, 2},        {1, 7, 2},       {1, 20, 2},
        {13.9, 1, 14},    {127999.9, 1, 127999},
        {std::numeric_limits<double>::infinity(), 1, 128000},
        {-std::numeric_limits<double>::infinity(), 1, 14},
        {std::nan(""), 1, 14},
        {1, 0, 14},  // a dot size never set counts as 1
    };
    for (const Case& c : cases) {
        CMapProjection p;
        p.dotSize = c.dotSize;
        EXPECT_EQ(p.LimitScale(c.requested), c.expected)
            << c.requested << " with dot size " << c.dotSize;
    }
}

TEST(MapProjectionTest, ResetRestoresTheFirstView) {
    CMapProjection p;
    Apply(p, {3, 1, 2, 3});
    p.dotSize = 4;
    p.mirrorW = 9;
    p.appliedScale = 7;
    // Gives the reset a stored view to forget.
    p.PushHistory();
    p.ResetViewState();
    EXPECT_EQ(p.dotSize, 1);
    EXPECT_EQ(p.mirrorW, 0);
    EXPECT_EQ(p.orientation, 0);
    EXPECT_EQ(p.scale, 10000);
    EXPECT_EQ(p.appliedScale, 0);
    EXPECT_EQ(p.historyCount, 0);
    EXPECT_EQ(p.historyIndex, 0);
    EXPECT_EQ(p.history[0].scale, 10000);
}

// Views with different numbers differ in both offsets and the scale, so a wrong history step
// cannot pass unnoticed.
View Numbered(int32_t i) { return {0, i, -i, 100 + i}; }

void Render(CMapProjection& p, const View& v) {
    Apply(p, v);
    p.PushHistory();
}

bool Shows(const CMapProjection& p, const View& v) {
    return p.orientation == v.orientation && p.offsetX == v.offsetX && p.offsetY == v.offsetY &&
           p.scale == v.scale;
}

// With an empty history, back and forward change nothing. The first push replaces the initial view
// instead of adding to it, so the count is 1 and back stops at the oldest rendered view.
TEST(ViewHistoryTest, ResetViewIsNeverReachable) {
    CMapProjection p;
    p.HistoryBack();
    p.HistoryForward();
    EXPECT_TRUE(Shows(p, {0, 0, 0, 10000}));
    Render(p, Numbered(1));
    EXPECT_EQ(p.historyCount, 1);
    p.HistoryBack();
    EXPECT_TRUE(Shows(p, Numbered(1)));
    Render(p, Numbered(2));
    EXPECT_EQ(p.historyCount, 2);
    p.HistoryBack();
    EXPECT_TRUE(Shows(p, Numbered(1)));
    EXPECT_EQ(p.historyIndex, 1);
}

TEST(ViewHistoryTest, AnEqualViewIsNotPushed) {
    CMapProjection p;
    Render(p, Numbered(1));
    Render(p, Numbered(1));
    EXPECT_EQ(p.historyCount, 1);
    // The orientation alone makes another view.
    Render(p, {1, 1, -1, 101});
    EXPECT_EQ(p.historyCount, 2);
}

// Of 14 views the newest 11 remain, 4 to 14. historyIndex counts the steps back from the newest,
// so it ends at 10 on view 4, and one more step back stays there.
TEST(ViewHistoryTest, ElevenViewsAreReachableAndBackReachesTen) {
    CMapProjection p;
    for (int32_t i = 1; i <= 14; ++i) {
        Render(p, Numbered(i));
    }
    EXPECT_EQ(p.historyCount, 11);
    for (int step = 1; step <= 10; ++step) {
        p.HistoryBack();
        EXPECT_TRUE(Shows(p, Numbered(14 - step))) << "step " << step;
    }
    p.HistoryBack();
    EXPECT_TRUE(Shows(p, Numbered(4)));
    EXPECT_EQ(p.historyIndex, 10);
    for (int step = 1; step <= 10; ++step) {
        p.HistoryForward();
    }
    EXPECT_TRUE(Shows(p, Numbered(14)));
    p.HistoryForward();
    EXPECT_EQ(p.historyIndex, 0);
}

TEST(ViewHistoryTest, RenderAfterBackKeepsNewerViewsAndANewViewDropsThem) {
    CMapProjection p;
    for (int32_t i = 1; i <= 4; ++i) {
        Render(p, Numbered(i));
    }
    p.HistoryBack();
    p.HistoryBack();
    ASSERT_TRUE(Shows(p, Numbered(2)));
    // The restored view equals the stored one at the current index, so the push changes neither
    // count nor index and views 3 and 4 stay reachable.
    p.PushHistory();  // the render of the restored view
    EXPECT_EQ(p.historyCount, 4);
    EXPECT_EQ(p.historyIndex, 2);
    p.HistoryForward();
    EXPECT_TRUE(Shows(p, Numbered(3)));
    p.HistoryBack();
    // Pushing view 5 while standing on view 2 drops 3 and 4, leaving 5, 2 and 1 with the index
    // back at the newest.
    Render(p, Numbered(5));
    EXPECT_EQ(p.historyCount, 3);
    EXPECT_EQ(p.historyIndex, 0);
    p.HistoryForward();
    EXPECT_TRUE(Shows(p, Numbered(5)));
    p.HistoryBack();
    EXPECT_TRUE(Shows(p, Numbered(2)));
    p.HistoryBack();
    EXPECT_TRUE(Shows(p, Numbered(1)));
    p.HistoryBack();
    EXPECT_TRUE(Shows(p, Numbered(1)));
}

}  // namespace
