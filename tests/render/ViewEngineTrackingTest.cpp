#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/RecordingCanvas.h"
#include "render/MarkerShapes.h"
#include "tests/render/ViewEngineFixture.h"

namespace render_test {
namespace {

using fw::CanvasCall;

constexpr fw::Color kTrailPen = fw::Rgb(200, 0, 0);
constexpr fw::Color kTrailBrush = fw::Rgb(0, 200, 0);
const fw::Point kPosition{3500, 1000};
constexpr double kDegree = std::numbers::pi / 180;

fw::Rect Box(fw::Point p, int32_t r) { return {p.x - r, p.y - r, p.x + r, p.y + r}; }

class TrackingTest : public ViewEngineTest {
protected:
    void SetUp() override {
        ViewEngineTest::SetUp();
        Attach();
        ShowAround(kPosition);
        dc.SelectPen(fw::Pen::Solid(1, kTrailPen));
        dc.SelectBrush(fw::Brush::Solid(kTrailBrush));
    }

    // Kept positions, newest first.
    void Trail(const std::vector<fw::Point>& positions) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            engine.trailX[i] = positions[i].x;
            engine.trailY[i] = positions[i].y;
        }
        engine.trailCount = static_cast<uint8_t>(positions.size());
    }

    // The course `degrees` clockwise from decreasing map y.
    void Course(double degrees) {
        engine.courseDx = static_cast<float>(std::sin(degrees * kDegree));
        engine.courseDy = static_cast<float>(-std::cos(degrees * kDegree));
    }

    void ClearViewRequests() { engine.ClearStateFlags(ES_RERENDER | ES_REDRAW); }

    fw::Point Centre() const {
        fw::Point centre;
        engine.GetCenterPoint(&centre);
        return centre;
    }

    fw::Point Offsets() const { return {engine.offsetX, engine.offsetY}; }

    std::vector<CanvasCall> Polylines() const { return dc.CallsOf(CanvasCall::Kind::Polyline); }

    fw::RecordingCanvas dc{fw::Size{400, 300}};
};

// The arrow's four points around the position p for a course straight up
// the screen, turned a quarter clockwise `quarters` times.
std::vector<fw::Point> ArrowAround(fw::Point p, int quarters) {
    std::vector<fw::Point> up = {{-4, 6}, {0, -8}, {4, 6}, {-4, 6}};
    for (fw::Point& q : up) {
        for (int i = 0; i < quarters; ++i) {
            q = {-q.y, q.x};
        }
        q = {p.x + q.x, p.y + q.y};
    }
    return up;
}

// Every kept position gets a small circle in the canvas's own pen and
// brush, and one line joins them, newest first.
TEST_F(TrackingTest, TheTrailIsCirclesJoinedByALine) {
    Trail({kPosition, {3450, 1010}, {3400, 1030}});
    Course(0);
    engine.DrawPositionMarker(dc);
    const std::vector<fw::Point> screen = ScreenPoints({kPosition, {3450, 1010}, {3400, 1030}});
    const std::vector<CanvasCall> circles = dc.CallsOf(CanvasCall::Kind::Ellipse);
    ASSERT_EQ(circles.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(circles[i].rect, Box(screen[i], 2)) << i;
        EXPECT_EQ(circles[i].state.pen.color, kTrailPen);
        EXPECT_EQ(circles[i].state.brush.color(), kTrailBrush);
    }
    const std::vector<CanvasCall> lines = Polylines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, screen);
    EXPECT_EQ(lines[0].state.pen.color, kTrailPen);
}

TEST_F(TrackingTest, OneKeptPositionIsASingleCircle) {
    Trail({kPosition});
    Course(0);
    engine.DrawPositionMarker(dc);
    EXPECT_EQ(dc.CallsOf(CanvasCall::Kind::Ellipse).size(), 1u);
    ASSERT_EQ(Polylines().size(), 1u);
    EXPECT_EQ(Polylines()[0].points.size(), 4u);  // the arrow only
}

// The course arrow turns with the view: a course along increasing map x
// points right, down, left and up on the screen in the four orientations.
TEST_F(TrackingTest, TheArrowPointsAlongTheCourseOnTheScreen) {
    for (int32_t orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(orientation);
        ShowAround(kPosition, orientation);
        Trail({kPosition});
        engine.courseDx = 1;
        engine.courseDy = 0;
        dc.ClearCalls();
        engine.DrawPositionMarker(dc);
        ASSERT_EQ(Polylines().size(), 1u);
        const int quarters[] = {1, 2, 3, 0};
        EXPECT_EQ(Polylines()[0].points, ArrowAround(engine.ToScreen(kPosition), quarters[orientation]));
    }
}

// Tip 8 pixels ahead and tail 6 behind, each rounded half up: a course of
// (0.6, -0.8) from (200, 150) has its tip at (204.8, 143.6) and its tail at
// (196.4, 154.8).
TEST_F(TrackingTest, TipAndTailAreRoundedHalfUp) {
    Trail({kPosition});
    engine.courseDx = 0.6f;
    engine.courseDy = -0.8f;
    engine.DrawPositionMarker(dc);
    ASSERT_EQ(engine.ToScreen(kPosition), (fw::Point{200, 150}));
    const auto head = CalcArrowHead({196, 155}, {205, 144}, 14, 4);
    ASSERT_TRUE(head);
    ASSERT_EQ(Polylines().size(), 1u);
    EXPECT_EQ(Polylines()[0].points,
              (std::vector<fw::Point>{(*head)[0], (*head)[1], (*head)[2], (*head)[0]}));
}

// The arrow blinks black and white with the phase, in a 2-pixel pen over a
// hollow brush; the canvas gets its own pen and brush back.
TEST_F(TrackingTest, TheArrowPenFollowsTheBlinkPhase) {
    struct Case {
        uint8_t phase;
        fw::Color color;
    } const cases[] = {{0, fw::kWhite}, {1, fw::kBlack}, {4, fw::kBlack}};
    const fw::CanvasState before = dc.state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        Trail({kPosition});
        Course(30);
        engine.markerPhase = c.phase;
        dc.ClearCalls();
        engine.DrawPositionMarker(dc);
        ASSERT_EQ(Polylines().size(), 1u);
        const fw::CanvasState arrow = Polylines()[0].state;
        EXPECT_EQ(arrow.pen, fw::Pen::Solid(2, c.color));
        EXPECT_EQ(arrow.brush, fw::Brush::Hollow());
        EXPECT_EQ(dc.state(), before);
    }
}

// Without a course the tip falls on the tail and no head is drawn; the trail
// still is.
TEST_F(TrackingTest, AZeroCourseDrawsNoArrow) {
    Trail({kPosition});
    engine.courseDx = 0;
    engine.courseDy = 0;
    engine.DrawPositionMarker(dc);
    EXPECT_EQ(dc.CallsOf(CanvasCall::Kind::Ellipse).size(), 1u);
    EXPECT_TRUE(Polylines().empty());
}

TEST_F(TrackingTest, NothingIsDrawnWithoutPositionsOrMap) {
    Course(0);
    engine.autoSeek = 1;
    engine.DrawPositionMarker(dc);
    EXPECT_TRUE(dc.calls().empty());

    TestEngine bare;
    bare.trailCount = 1;
    bare.autoSeek = 1;
    bare.DrawPositionMarker(dc);
    EXPECT_EQ(bare.KeepPositionInView(&kPosition), 0);
    EXPECT_TRUE(dc.calls().empty());
}

// A count beyond the trail's slots is read as a full trail.
TEST_F(TrackingTest, ATrailCountBeyondTheSlotsDrawsTheSlotsOnly) {
    engine.trailCount = 200;
    Course(0);
    engine.DrawPositionMarker(dc);
    EXPECT_EQ(dc.CallsOf(CanvasCall::Kind::Ellipse).size(),
              std::size_t{CMapViewEngine::kTrailSize});
}

// The look-ahead point lies a third of the window height ahead: with a
// height of 300 and the course down the screen, a position 100 pixels above
// the bottom edge keeps it in the window (edges count), one pixel lower
// moves the view.
TEST_F(TrackingTest, TheLookAheadPointIsAThirdOfTheHeightAhead) {
    struct Case {
        int32_t top;          // of the window; its height is 300
        int32_t aboveBottom;  // of the position on the screen
        bool moves;
    } const cases[] = {
        {0, 100, false},
        {0, 99, true},
        {40, 100, false},
        {40, 99, true},
    };
    engine.autoSeek = 1;
    engine.courseDx = 0;
    engine.courseDy = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.aboveBottom);
        engine.clientRect = {0, c.top, 400, c.top + 300};
        ShowAround({kPosition.x, kPosition.y - 150 + c.aboveBottom});
        Trail({kPosition});
        ASSERT_EQ(engine.ToScreen(kPosition).y, c.top + 300 - c.aboveBottom);
        const fw::Point before = Offsets();
        engine.DrawPositionMarker(dc);
        EXPECT_EQ(Offsets() != before, c.moves);
    }
}

// Re-centred, the view shows (5 M + 2 P0 + P1) / 8 in the middle, M being
// the look-ahead point on the map: here 100 map units down from the
// position, which shows 60 pixels below the middle.
TEST_F(TrackingTest, AutoSeekCentresFiveEighthsTowardTheLookAheadPoint) {
    engine.autoSeek = 1;
    ShowAround({kPosition.x, kPosition.y - 60});
    Trail({kPosition, {3500, 920}});
    engine.courseDx = 0;
    engine.courseDy = 1;
    engine.DrawPositionMarker(dc);
    // (5 * 1100 + 2 * 1000 + 920) / 8 = 1052.5
    EXPECT_EQ(Centre(), (fw::Point{3500, 1052}));
}

// Rounding half up truncates toward zero: with the course up, a position
// 99 pixels below the top puts the look-ahead point at -0.5 + 0.5, taken as
// 0 and so in the window; at 98 pixels it is -1.5 + 0.5, taken as -1.
TEST_F(TrackingTest, ALookAheadJustAboveTheWindowRoundsIntoIt) {
    engine.autoSeek = 1;
    engine.courseDx = 0;
    engine.courseDy = -1;
    for (const int32_t belowTop : {99, 98}) {
        SCOPED_TRACE(belowTop);
        ShowAround({kPosition.x, kPosition.y + 150 - belowTop});
        Trail({kPosition});
        const fw::Point before = Offsets();
        engine.DrawPositionMarker(dc);
        EXPECT_EQ(Offsets() != before, belowTop == 98);
    }
}

// How KeepPositionInView turns and re-centres. The position is the newest of
// two kept ones; the look-ahead point given is the window's middle, and the
// position lies in the window or 1000 map units beside it.
TEST_F(TrackingTest, KeepPositionInViewTurnsAndRecentresAsTheCourseAndPlaceAsk) {
    struct Case {
        const char* name;
        int32_t orientation;
        float dx, dy;
        uint8_t autoSeek, autoRotation;
        bool inView;
        int16_t result;
        int32_t orientationAfter;
    } const cases[] = {
        {"+x, dy exactly 0", 0, 1, 0, 0, 1, true, 1, 3},
        {"-x, dy exactly 0", 0, -1, 0, 0, 1, true, 1, 1},
        {"+y", 0, 0, 1, 0, 1, true, 1, 2},
        {"-y from a half turn", 2, 0, -1, 0, 1, true, 1, 0},
        {"-y and up already", 0, 0, -1, 1, 1, true, 0, 0},
        {"after the turn to 3 the course points up", 3, 1, 0, 1, 1, true, 0, 3},
        {"45 degrees leans to y", 0, 1, 1, 0, 1, true, 1, 2},
        {"just past 45 degrees leans to x", 0, 1.01f, 1, 0, 1, true, 1, 3},
        {"80 degrees off up, in view", 0, 0.98480775f, -0.17364818f, 1, 1, true, 0, 0},
        {"80 degrees off up, out of view", 0, 0.98480775f, -0.17364818f, 1, 1, false, 1, 3},
        {"82 degrees off up, in view", 0, 0.99026807f, -0.13917310f, 0, 1, true, 0, 0},
        {"84 degrees off up turns in view", 0, 0.9945219f, -0.10452846f, 0, 1, true, 1, 3},
        {"80 degrees off up in a turned view", 1, -0.17364818f, -0.98480775f, 0, 1, true, 0, 1},
        {"zero course, in view", 0, 0, 0, 1, 1, true, 0, 0},
        {"zero course re-centres without a turn", 1, 0, 0, 1, 1, false, 1, 1},
        {"AutoSeek alone does not turn", 0, 1, 0, 1, 0, false, 1, 0},
        {"Autorotation alone re-centres too", 0, 0, -1, 0, 1, false, 1, 0},
        {"both off never moves", 0, 1, 0, 0, 0, false, 0, 0},
    };
    const fw::Point before{3500, 1080};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowAround(c.inView ? kPosition : fw::Point{kPosition.x + 1000, kPosition.y},
                   c.orientation);
        Trail({kPosition, before});
        engine.courseDx = c.dx;
        engine.courseDy = c.dy;
        engine.autoSeek = c.autoSeek;
        engine.autoRotation = c.autoRotation;
        ClearViewRequests();
        const fw::Point lookAhead{200, 150};
        const fw::Point m = engine.ToMap(lookAhead);
        const fw::Point offsets = Offsets();
        EXPECT_EQ(engine.KeepPositionInView(&lookAhead), c.result);
        EXPECT_EQ(engine.orientation, c.orientationAfter);
        if (c.result == 0) {
            EXPECT_EQ(Offsets(), offsets);
            EXPECT_FALSE(engine.HasStateFlag(ES_RERENDER));
            continue;
        }
        EXPECT_EQ(Centre(), (fw::Point{(5 * m.x + 2 * kPosition.x + before.x) / 8,
                                       (5 * m.y + 2 * kPosition.y + before.y) / 8}));
        EXPECT_TRUE(engine.HasStateFlag(ES_RERENDER));
        EXPECT_TRUE(engine.HasStateFlag(ES_REDRAW));
    }
}

// With one kept position the slot before it is not read: the target is
// (5 M + 3 P0) / 8.
TEST_F(TrackingTest, OneKeptPositionCountsTwiceInTheTarget) {
    engine.autoSeek = 1;
    ShowAround({kPosition.x + 1000, kPosition.y});
    Trail({kPosition});
    engine.trailX[1] = 60000;
    engine.trailY[1] = 60000;
    Course(0);
    const fw::Point lookAhead{200, 150};
    const fw::Point m = engine.ToMap(lookAhead);
    ASSERT_EQ(engine.KeepPositionInView(&lookAhead), 1);
    EXPECT_EQ(Centre(), (fw::Point{(5 * m.x + 3 * kPosition.x) / 8, (5 * m.y + 3 * kPosition.y) / 8}));
}

// A half turn about the point whose offsets stay the same is not seen by the
// view change's offset test; the turned picture is asked for all the same.
TEST_F(TrackingTest, AHalfTurnThatKeepsTheOffsetsIsRenderedAgain) {
    const fw::Point middle{engine.mirrorW / 2, engine.mirrorH / 2};
    ASSERT_EQ(engine.mirrorW % 2, 0);
    ASSERT_EQ(engine.mirrorH % 2, 0);
    ShowAround(middle);
    Trail({middle});
    engine.courseDx = 0;
    engine.courseDy = 1;
    engine.autoRotation = 1;
    ClearViewRequests();
    // The look-ahead point whose target centre is the middle again.
    const fw::Point lookAhead{200, 150};
    const fw::Point offsets = Offsets();
    ASSERT_EQ(engine.KeepPositionInView(&lookAhead), 1);
    EXPECT_EQ(engine.orientation, 2);
    EXPECT_EQ(Offsets(), offsets);
    EXPECT_TRUE(engine.HasStateFlag(ES_RERENDER));
    EXPECT_TRUE(engine.HasStateFlag(ES_REDRAW));
}

// Geographic coordinates of a map point of the fixture, which has no
// polynomial: one map unit is pi / 65536 radians.
double Radians(int32_t units) { return units * std::numbers::pi / 65536; }

CorrectionTrackPoint TrackPoint(fw::Point at, float longitudeError, float latitudeError) {
    return {Radians(at.x), Radians(at.y), longitudeError, latitudeError};
}

class CorrectionTrackTest : public TrackingTest {
protected:
    void Track(const std::vector<CorrectionTrackPoint>& points) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            map->m_Track[i] = points[i];
        }
        map->m_nTrackPoints = static_cast<int16_t>(points.size());
    }

    // The calls of one circle and cross at p with half lengths hx, hy.
    void ExpectMark(const CanvasCall* calls, fw::Point p, int32_t hx, int32_t hy) const {
        EXPECT_EQ(calls[0].kind, CanvasCall::Kind::Ellipse);
        EXPECT_EQ(calls[0].rect, Box(p, 3));
        EXPECT_EQ(calls[1].points, (std::vector<fw::Point>{{p.x, p.y - hy}, {p.x, p.y + hy}}));
        EXPECT_EQ(calls[2].points, (std::vector<fw::Point>{{p.x - hx, p.y}, {p.x + hx, p.y}}));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(calls[i].state.pen.color, kTrailPen);
            EXPECT_EQ(calls[i].state.brush.color(), kTrailBrush);
        }
    }
};

// The marks' half sizes are the error estimates times 32 / scale, truncated,
// plus one.
TEST_F(CorrectionTrackTest, MarksAreSizedByTheErrorEstimatesAndTheScale) {
    struct Case {
        int32_t scale;
        float longitudeError, latitudeError;
        int32_t hx, hy;
    } const cases[] = {
        {128, 0, 0, 1, 1},
        {128, 64, 128, 17, 33},
        {256, 64, 128, 9, 17},
        {128, 5, 3.9f, 2, 1},
        {32, 2.5f, 0.9f, 3, 1},
    };
    const fw::Point at{3600, 1100};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.longitudeError);
        engine.scale = c.scale;
        Track({TrackPoint(at, c.longitudeError, c.latitudeError)});
        dc.ClearCalls();
        engine.DrawCorrectionTrack(dc);
        ASSERT_EQ(dc.calls().size(), 3u);
        ExpectMark(dc.calls().data(), engine.ToScreen(at), c.hx, c.hy);
    }
}

TEST_F(CorrectionTrackTest, EveryPointOfTheTrackIsDrawnInOrder) {
    Track({TrackPoint({3600, 1100}, 0, 0), TrackPoint({3300, 900}, 0, 0),
           TrackPoint({3500, 1000}, 0, 0)});
    engine.DrawCorrectionTrack(dc);
    ASSERT_EQ(dc.calls().size(), 9u);
    const std::vector<fw::Point> screen = ScreenPoints({{3600, 1100}, {3300, 900}, {3500, 1000}});
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectMark(&dc.calls()[3 * i], screen[i], 1, 1);
    }
}

// Track points come from track files: a position or size that is not a
// number or lies beyond what the map units or the mark can hold is left
// out, and the points after it are still drawn.
TEST_F(CorrectionTrackTest, PointsWithoutAUsablePositionOrSizeAreLeftOut) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr float fnan = std::numeric_limits<float>::quiet_NaN();
    constexpr float finf = std::numeric_limits<float>::infinity();
    const fw::Point at{3600, 1100};
    struct Case {
        const char* name;
        CorrectionTrackPoint point;
    } const cases[] = {
        {"longitude NaN", {nan, Radians(at.y), 0, 0}},
        {"latitude infinite", {Radians(at.x), -inf, 0, 0}},
        {"longitude beyond the map units", {1e300, Radians(at.y), 0, 0}},
        {"latitude beyond the map units", {Radians(at.x), -1e6, 0, 0}},
        {"longitude error NaN", TrackPoint(at, fnan, 0)},
        {"latitude error infinite", TrackPoint(at, 0, finf)},
        {"longitude error too large for a mark", TrackPoint(at, 131072, 0)},
        {"latitude error too large for a mark", TrackPoint(at, 0, -131080)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track({c.point, TrackPoint(at, 0, 0)});
        dc.ClearCalls();
        engine.DrawCorrectionTrack(dc);
        ASSERT_EQ(dc.calls().size(), 3u);
        ExpectMark(dc.calls().data(), engine.ToScreen(at), 1, 1);
    }
    // The largest sizes that still fit.
    Track({TrackPoint(at, 131071.9f, -131071.9f)});
    dc.ClearCalls();
    engine.DrawCorrectionTrack(dc);
    EXPECT_EQ(dc.calls().size(), 3u);
}

// The count is read only as far as the track's slots reach.
TEST_F(CorrectionTrackTest, TheCountIsHeldToTheTrackSlots) {
    for (CorrectionTrackPoint& point : map->m_Track) {
        point = TrackPoint({3600, 1100}, 0, 0);
    }
    map->m_nTrackPoints = -5;
    engine.DrawCorrectionTrack(dc);
    EXPECT_TRUE(dc.calls().empty());
    map->m_nTrackPoints = std::numeric_limits<int16_t>::max();
    engine.DrawCorrectionTrack(dc);
    EXPECT_EQ(dc.CallsOf(CanvasCall::Kind::Ellipse).size(),
              std::size_t{CSharedMap::kMaxTrackPoints});
}

TEST_F(CorrectionTrackTest, NothingIsDrawnWithoutAMap) {
    Track({TrackPoint({3600, 1100}, 0, 0)});
    TestEngine bare;
    bare.DrawCorrectionTrack(dc);
    EXPECT_TRUE(dc.calls().empty());
}

}  // namespace
}  // namespace render_test
