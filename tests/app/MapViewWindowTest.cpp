/*
 * Feeds an open map view mouse events, timer ticks and resizes, then reads back its scale, centre,
 * flags and cursor. Events are handled before the helper returns and a test clock is advanced
 * between them, so chosen pixels and milliseconds decide what a gesture counts as. The table tests
 * reuse one view for their rows, so the loops set the state a row depends on before acting. The
 * expected scales follow from 128 being one map unit per pixel: units divided by pixels, times
 * 128, rounded down.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "tests/app/ShellTestSupport.h"

#include "platform/ui/Cursors.h"
#include "tests/app/MapViewFixture.h"

namespace {

using app_test::DrainEvents;
using app_test::MapViewTest;

class MapViewWindowTest : public MapViewTest {
protected:
    // `held` is the button state after the event, as Qt defines it: a press carries LeftButton, a
    // release NoButton. sendEvent runs the handlers before it returns, so the event can live on
    // the stack and the caller can check the view at once.
    void Mouse(QEvent::Type type, fw::Point at, Qt::MouseButtons held) {
        QPointF local(at.x, at.y);
        QMouseEvent event(type, local, view->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    // Press, wait, move once, wait again and release at `to`.
    void Drag(fw::Point from, fw::Point to, uint32_t beforeMoveMs, uint32_t afterMoveMs = 0) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        AdvanceClock(beforeMoveMs);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        AdvanceClock(afterMoveMs);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    fw::Point Centre() const {
        fw::Point centre;
        view->GetCenterPoint(&centre);
        return centre;
    }
};

TEST_F(MapViewWindowTest, OpeningAttachesTheMapAndStartsTheTimer) {
    EXPECT_EQ(view->AttachedMap(), document->Map());
    EXPECT_TRUE(view->HasTimer(CMapViewCE97::kTimerId));
    EXPECT_EQ(view->dragTool, 1) << "the Zoomer is the tool after a reset";
    EXPECT_NE(view->overlayFlags & OV_SCALE, 0);
}

TEST_F(MapViewWindowTest, AResetSwitchesReplayAndFollowingOff) {
    fw::MenuModel& menu = Frame().CurrentMenu();
    // The items are checked first, so the loop after the reset sees them being cleared and not
    // merely their initial state.
    for (uint32_t command : {32803u, 32802u, 32798u}) {
        menu.Check(command, true);
    }
    view->autoSeek = 1;
    view->playMode = 1;
    view->OnMover();
    view->ResetViewState();
    for (uint32_t command : {32803u, 32802u, 32798u}) {
        EXPECT_FALSE(menu.IsChecked(command)) << command;
    }
    EXPECT_EQ(view->autoSeek, 0);
    EXPECT_EQ(view->playMode, 0);
    EXPECT_EQ(view->dragTool, 1);
    EXPECT_EQ(view->m_ptPress.x, -1);
    EXPECT_EQ(view->m_nTimerTicks, 1u);
}

// The map's extent is (1000,1000)-(7000,5000): 6000 by 4000 units in a
// window of 400 by 300 pixels.
TEST_F(MapViewWindowTest, MapExtentFitsByFillAndOrientation) {
    // Fill 0 takes the larger ratio, so the whole map is visible; fill 1 takes the smaller, so the
    // map covers the window. Upright, the ratios are 6000 / 400 * 128 = 1920 and 4000 / 300 * 128
    // = 1706. Orientations 1 and 3 swap the map's sides: 4000 / 400 * 128 = 1280 and 6000 / 300 *
    // 128 = 2560.
    struct Case {
        int fill;
        int32_t orientation;
        int32_t scale;
    } const cases[] = {
        {0, 0, 1920}, {1, 0, 1706}, {0, 1, 2560}, {1, 1, 1280},
        {0, 2, 1920}, {1, 3, 1280},
    };
    for (const Case& c : cases) {
        view->orientation = c.orientation;
        // No row expects 100, so a call that left the scale alone would fail.
        view->scale = 100;
        view->ZoomToMapExtent(c.fill);
        EXPECT_EQ(view->scale, c.scale) << "fill " << c.fill << " orientation " << c.orientation;
        EXPECT_EQ(Centre(), (fw::Point{4000, 3000}));
    }
}

// The frame may size the window after its first update: the first fit
// follows the size until the window was painted on screen.
TEST_F(MapViewWindowTest, TheFirstFitFollowsTheSizeUntilShown) {
    view->m_bFitUntilShown = true;
    // At this size the width asks for 6000 / 200 * 128 = 3840 and the height for 1706. The first
    // fit takes the smaller, like fill 1.
    view->resize(200, 300);
    DrainEvents();
    EXPECT_EQ(view->scale, 1706);
    view->PaintNow();
    EXPECT_FALSE(view->m_bFitUntilShown);
    view->resize(kWidth, kHeight);
    DrainEvents();
    EXPECT_EQ(view->scale, 1706);
}

TEST_F(MapViewWindowTest, AWindowWithoutAreaFitsNothing) {
    view->clientRect = {0, 0, 0, 0};
    // The sides are divisors of the fit, so a zero or negative one must leave the scale as it was.
    // 777 is an arbitrary marker for that.
    view->scale = 777;
    view->ZoomToMapExtent(1);
    view->OnMapExtent();
    EXPECT_EQ(view->scale, 777);
    view->clientRect = {0, 0, 400, -5};
    view->OnUpdate(nullptr, 0);
    EXPECT_EQ(view->scale, 777);
}

TEST_F(MapViewWindowTest, TimerWithoutAMapDoesNothing) {
    CMapViewCE97 bare;
    bare.selection = 3;
    // The tick count stays at 1 through all ten calls, so without a map it never reaches a blink
    // tick.
    for (int i = 0; i < 10; ++i) {
        bare.OnTimer(CMapViewCE97::kTimerId);
    }
    EXPECT_EQ(bare.m_nTimerTicks, 1u);
    EXPECT_EQ(bare.overlayFlags & OV_BLINK, 0);
}

// Blink on multiples of 4 (off on multiples of 8), and only with
// something to blink and the button up. A phase change repaints on its
// even tick at once, which renders the asked-for picture (its pause tells).
TEST_F(MapViewWindowTest, TimerBlinksOnMultiplesOfFour) {
    // The tick is tested before it is incremented: a row with tick 8 acts as 8 and leaves 9. Only
    // a change of phase repaints, so tick 4 draws when the blink was off and does nothing when it
    // was already on.
    struct Case {
        uint32_t tick;
        bool selected;
        uint8_t button;
        bool blinkBefore;
        bool blinkAfter;
        bool repainted;
    } const cases[] = {
        {4, true, 0, false, true, true},   {4, true, 0, true, true, false},
        {8, true, 0, true, false, true},   {8, true, 0, false, false, false},
        {5, true, 0, false, false, false}, {4, false, 0, false, false, false},
        {4, true, 1, false, false, false}, {12, true, 0, false, true, true},
    };
    for (const Case& c : cases) {
        ShowAround({1500, 1500});
        view->selection = c.selected ? app_test::kChemist : -1;
        view->buttonDown = c.button;
        view->overlayFlags = c.blinkBefore ? OV_BLINK : 0;
        view->m_nTimerTicks = c.tick;
        // With no deferred repaint pending, only the phase change can cause a paint. Sleeps is
        // emptied last so that pauses from the setup above don't count.
        view->ClearStateFlags(ES_REDRAW);
        view->SetStateFlags(ES_RERENDER);
        Sleeps().clear();

        view->OnTimer(CMapViewCE97::kTimerId);

        EXPECT_EQ((view->overlayFlags & OV_BLINK) != 0, c.blinkAfter) << "tick " << c.tick;
        EXPECT_EQ(!Sleeps().empty(), c.repainted) << "tick " << c.tick;
        EXPECT_EQ(view->m_nTimerTicks, c.tick + 1);
    }
}

TEST_F(MapViewWindowTest, EvenTicksServeTheDeferredRepaint) {
    // No selection, and ticks that are not multiples of 4, keep the blink from causing the
    // repaint.
    view->selection = -1;
    struct Case {
        uint32_t tick;
        uint8_t button;
        bool served;
    } const cases[] = {{2, 0, true}, {3, 0, false}, {6, 1, false}};
    for (const Case& c : cases) {
        view->m_nTimerTicks = c.tick;
        view->buttonDown = c.button;
        view->SetStateFlags(ES_REDRAW | ES_RERENDER);
        view->OnTimer(CMapViewCE97::kTimerId);
        // A served repaint clears both flags. On an odd tick, or while the button is down, both
        // stay set and the request remains pending.
        EXPECT_EQ(view->HasStateFlag(ES_REDRAW), !c.served) << "tick " << c.tick;
        EXPECT_EQ(view->HasStateFlag(ES_RERENDER), !c.served) << "the paint renders again";
    }
}

TEST_F(MapViewWindowTest, MouseModesChooseTheirCursors) {
    // Modes 4 and 9 have no cursor of their own and fall back to the arrow, but the mode is still
    // stored as given.
    const std::pair<int32_t, uint32_t> cases[] = {
        {0, fw::kCursorArrow}, {1, 107}, {2, 106}, {3, 108}, {4, fw::kCursorArrow}, {5, 109}, {9, fw::kCursorArrow},
    };
    for (auto [mode, cursor] : cases) {
        view->SetMouseMode(mode);
        EXPECT_EQ(view->mouseMode, mode);
        EXPECT_EQ(view->CursorId(), cursor) << "mode " << mode;
    }
}

// Press and release with the clock standing still between moves: what
// happens depends on the distance and the time only.
TEST_F(MapViewWindowTest, PressAndReleaseTellClicksFromDrags) {
    // The rows sit on the limits. A click needs less than 4 pixels and less than 1000 ms; a drag
    // needs more than 4 pixels and more than 300 ms. What lies between, such as 4 pixels at 500 ms
    // or 60 pixels at 300 ms, is neither: no beep, no pause and no change of scale.
    struct Case {
        const char* name;
        fw::Point to;
        uint32_t beforeMove;
        uint32_t afterMove;
        bool click;
        bool feedback;
        bool viewChanged;
    } const cases[] = {
        {"short click", {202, 151}, 100, 0, true, false, false},
        {"3 pixels at 999 ms", {203, 150}, 999, 0, true, false, false},
        {"late click", {201, 150}, 1000, 0, false, false, false},
        {"exactly 4 pixels", {204, 150}, 500, 0, false, false, false},
        {"5 pixels after 301 ms", {205, 150}, 301, 0, false, true, true},
        {"a quick drag", {260, 190}, 300, 0, false, false, false},
        {"a slow drag", {260, 190}, 400, 400, false, true, true},
    };
    for (const Case& c : cases) {
        // A drag in an earlier row changes the scale, so each row starts from a fresh view with
        // empty records.
        ShowAround({3000, 1000});
        view->ClearStateFlags(0xFF);
        test_env::Messages().Reset();
        Sleeps().clear();
        int32_t scale = view->scale;

        Drag({200, 150}, c.to, c.beforeMove, c.afterMove);

        // The click lands on nothing: the asterisk tells it was a click.
        EXPECT_EQ(test_env::Messages().beeps().size(), c.click ? 1u : 0u) << c.name;
        EXPECT_EQ(Sleeps(), c.feedback ? std::vector<uint32_t>{50} : std::vector<uint32_t>{}) << c.name;
        EXPECT_EQ(view->scale != scale, c.viewChanged) << c.name;
        EXPECT_EQ(view->m_ptPress.x, -1) << c.name;
        EXPECT_EQ(view->buttonDown, 0) << c.name;
        EXPECT_EQ(view->CursorId(), fw::kCursorArrow) << "the mode's cursor is back: " << c.name;
    }
}

TEST_F(MapViewWindowTest, TheMoverDragsTheMapWithTheMouse) {
    view->OnMover();
    for (int32_t orientation : {0, 1, 2, 3}) {
        ShowAround({3000, 3000}, orientation);
        // Pulling the map by (50, 20) brings the point that was at (150, 130) to the window's
        // centre (200, 150). It must be converted before the drag, while the old view is in force.
        fw::Point expected = view->ToMap({200 - 50, 150 - 20});
        Mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
        AdvanceClock(400);
        Mouse(QEvent::MouseMove, {150, 120}, Qt::LeftButton);
        EXPECT_EQ(view->CursorId(), fw::kCursorSizeAll);
        Mouse(QEvent::MouseButtonRelease, {150, 120}, Qt::NoButton);

        fw::Point centre = Centre();
        EXPECT_LE(std::abs(centre.x - expected.x) + std::abs(centre.y - expected.y), 2)
            << "orientation " << orientation;
        EXPECT_EQ(view->CursorId(), fw::kCursorArrow);
    }
}

// A rectangle of 100 by 50 pixels at one unit per pixel is a quarter of the
// window's width: scale 32, whichever corner the drag starts from and
// however the picture is turned.
TEST_F(MapViewWindowTest, TheZoomerZoomsIntoTheRectangle) {
    // The side needing the larger scale wins, so the whole rectangle stays visible: 100 / 400 *
    // 128 = 32 beats 50 / 300 * 128 = 21. In the last row the height decides: 200 / 300 * 128 =
    // 85.
    struct Case {
        int32_t orientation;
        fw::Point from;
        fw::Point to;
        int32_t scale;
    } const cases[] = {
        {0, {100, 100}, {200, 150}, 32}, {0, {200, 150}, {100, 100}, 32},
        {1, {100, 100}, {200, 150}, 32}, {2, {200, 150}, {100, 100}, 32},
        {3, {100, 150}, {200, 100}, 32}, {1, {100, 50}, {120, 250}, 85},
    };
    for (const Case& c : cases) {
        ShowAround({3000, 3000}, c.orientation);
        fw::Point middle = view->ToMap({(c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2});
        Mouse(QEvent::MouseButtonPress, c.from, Qt::LeftButton);
        AdvanceClock(400);
        Mouse(QEvent::MouseMove, c.to, Qt::LeftButton);
        // Checked before the release, which ends the drag and its cursor.
        EXPECT_EQ(view->CursorId(), fw::kCursorCross);
        Mouse(QEvent::MouseButtonRelease, c.to, Qt::NoButton);

        EXPECT_EQ(view->scale, c.scale) << "orientation " << c.orientation;
        fw::Point centre = Centre();
        EXPECT_LE(std::abs(centre.x - middle.x) + std::abs(centre.y - middle.y), 1);
    }
}

TEST_F(MapViewWindowTest, TheZoomerInAWindowWithoutAreaChangesNothing) {
    ShowAround({3000, 3000});
    // Only the width is zero. The drag is long and slow enough to count, so the zoom is really
    // attempted and must leave the 128 from ShowAround.
    view->clientRect = {0, 0, 0, 300};
    Drag({100, 100}, {200, 150}, 400);
    EXPECT_EQ(view->scale, 128);
}

TEST_F(MapViewWindowTest, TheMousePositionShowsInTheStatusBar) {
    ShowAround({3000, 3000});
    // The pointer is 10 pixels right of and 10 above the centre (200, 150), at one unit per pixel:
    // x is 3000 + 10 and y is 3000 - 10, since map y grows downwards here.
    Mouse(QEvent::MouseMove, {210, 140}, Qt::NoButton);
    EXPECT_EQ(Frame().PaneText(1), "(03010; 02990)      l:000000[m]");
}

}  // namespace
