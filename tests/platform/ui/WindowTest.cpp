/*
 * Drives a real Qt window through the fw::Window interface and checks what its virtual handlers
 * receive. ProbeWindow records the calls in order, and the tests read the records after sending
 * events with QTest or running the event loop. Painting goes through a surface kept by the window:
 * OnDraw fills it, and paint events copy it to the screen until Invalidate asks for a new drawing.
 * Key state, mouse capture and registered cursors are shared by all windows, so the tests reset
 * them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <vector>

#include "platform/Canvas.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/SurfaceCanvas.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"

namespace {

constexpr uint32_t kRed = 0x000000FF;  // 0x00BBGGRR

// A window that records what reached it and paints one red square.
class ProbeWindow : public fw::Window {
public:
    struct Mouse {
        char kind;  // 'D' down, 'U' up, 'M' move, 'R' right down
        uint32_t flags;
        fw::Point point;
    };

    // Zero lets Create succeed and -1 makes it report failure.
    int createResult = 0;
    int draws = 0;
    std::vector<uint32_t> timers;
    std::vector<Mouse> mouse;
    std::vector<uint32_t> keysDown;
    // Grows together with keysDown, so the same index tells whether Shift was down at that key.
    std::vector<bool> shiftAtKey;
    std::vector<fw::Size> sizes;
    int focusIns = 0;

protected:
    int OnCreate() override { return createResult; }
    void OnSize(int width, int height) override { sizes.push_back({width, height}); }
    void OnDraw(fw::Canvas& canvas) override {
        ++draws;
        // The right and bottom edges are left out: pixel 19 is painted and pixel 20 is not.
        canvas.FillRect({10, 10, 20, 20}, fw::Brush::Solid(kRed));
    }
    void OnTimer(uint32_t id) override { timers.push_back(id); }
    void OnLButtonDown(uint32_t flags, fw::Point point) override { mouse.push_back({'D', flags, point}); }
    void OnLButtonUp(uint32_t flags, fw::Point point) override { mouse.push_back({'U', flags, point}); }
    void OnRButtonDown(uint32_t flags, fw::Point point) override { mouse.push_back({'R', flags, point}); }
    void OnMouseMove(uint32_t flags, fw::Point point) override { mouse.push_back({'M', flags, point}); }
    void OnKeyDown(uint32_t key, uint32_t, uint32_t) override {
        keysDown.push_back(key);
        shiftAtKey.push_back(fw::IsKeyDown(fw::VK_SHIFT));
    }
    void OnSetFocus() override { ++focusIns; }
};

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        // Key state outlives the window, so a key left down by an earlier test would show up here.
        fw::ReleaseAllKeys();
        window.resize(64, 48);
        window.show();
        // Tests that paint or send input need the window on screen first. A failure here skips the
        // test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { fw::ReleaseAllKeys(); }

    ProbeWindow window;
};

// The colour of kRed as QImage::pixel() returns it: red moves from the low byte to the high colour
// byte, with full alpha.
QRgb Red() { return qRgb(255, 0, 0); }

TEST_F(WindowTest, CreateReportsTheRefusalOfOnCreate) {
    EXPECT_TRUE(window.Create());
    window.createResult = -1;
    EXPECT_FALSE(window.Create());
}

TEST_F(WindowTest, PaintNowComposesTheSurfaceAndShowsIt) {
    window.PaintNow();
    const QImage& surface = window.Surface();
    ASSERT_EQ(surface.size(), QSize(64, 48));
    EXPECT_EQ(surface.pixel(10, 10), Red());
    EXPECT_EQ(surface.pixel(19, 19), Red());
    // Just outside the square, where the surface keeps its white background.
    EXPECT_EQ(surface.pixel(20, 20), qRgb(255, 255, 255));
    // What the window shows is the surface.
    QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(15, 15), Red());
}

TEST_F(WindowTest, PaintEventCopiesTheSurfaceWithoutRedrawingUnlessInvalidated) {
    window.PaintNow();
    // Taken as a baseline because showing the window may already have drawn it.
    int draws = window.draws;
    // repaint() handles the paint event before it returns, so the count can be compared at once.
    window.repaint();
    EXPECT_EQ(window.draws, draws);
    window.Invalidate();
    window.repaint();
    EXPECT_EQ(window.draws, draws + 1);
}

TEST_F(WindowTest, SurfaceCanvasDrawingShowsAtOnceAndSurvivesPaintEvents) {
    window.PaintNow();
    {
        fw::SurfaceCanvas surface(window);
        // 0x00FF0000 has blue in its high byte, hence the qRgb(0, 0, 255) expected below. OnDraw
        // does not paint this square, so a redraw during the repaint would lose it.
        surface.canvas().FillRect({30, 30, 40, 40}, fw::Brush::Solid(0x00FF0000));
    }
    window.repaint();
    QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(35, 35), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(15, 15), Red());
}

TEST_F(WindowTest, ResizeGivesAFreshSurfaceOfTheNewSizeAndReportsIt) {
    window.resize(100, 30);
    QApplication::processEvents();
    ASSERT_FALSE(window.sizes.empty());
    // Only the last size is compared, since showing the window may have reported earlier ones.
    EXPECT_EQ(window.sizes.back(), (fw::Size{100, 30}));
    EXPECT_EQ(window.Surface().size(), QSize(100, 30));
    EXPECT_EQ(window.ClientRect(), (fw::Rect{0, 0, 100, 30}));
}

// Runs the event loop until the window saw `count` timer ticks or a second went.
void WaitForTicks(ProbeWindow& window, size_t count) {
    QElapsedTimer clock;
    clock.start();
    // Running out of time is not reported, so callers check the number of ticks themselves.
    while (window.timers.size() < count && clock.elapsed() < 1000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

TEST_F(WindowTest, TimersTickWithTheirIdsUntilKilled) {
    window.SetTimer(103, 5);
    window.SetTimer(7, 5);
    // Both timers have the same period, so six ticks leave room for each id to appear.
    WaitForTicks(window, 6);
    ASSERT_GE(window.timers.size(), 6u);
    EXPECT_NE(std::count(window.timers.begin(), window.timers.end(), 103u), 0);
    EXPECT_NE(std::count(window.timers.begin(), window.timers.end(), 7u), 0);

    window.KillTimer(7);
    EXPECT_FALSE(window.HasTimer(7));
    // Drops the ticks recorded before the kill, so a 7 found afterwards can only be a late one.
    window.timers.clear();
    WaitForTicks(window, 3);
    EXPECT_EQ(std::count(window.timers.begin(), window.timers.end(), 7u), 0);
    EXPECT_GE(window.timers.size(), 3u);
}

TEST_F(WindowTest, SettingARunningTimerAgainKeepsOneTimer) {
    window.SetTimer(103, 5);
    window.SetTimer(103, 1000);  // restarts at the new period instead of adding one
    // Eight of the old 5 ms periods but far less than the new 1000 ms, so a surviving first timer
    // would have ticked.
    QTest::qWait(40);
    EXPECT_TRUE(window.timers.empty());
    EXPECT_TRUE(window.HasTimer(103));
}

TEST_F(WindowTest, MouseButtonsArriveWithFlagsAndClientPoints) {
    QTest::mousePress(&window, Qt::LeftButton, Qt::ShiftModifier, {5, 6});
    QTest::mouseMove(&window, {8, 9});
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::ControlModifier, {8, 9});
    QTest::mousePress(&window, Qt::RightButton, Qt::NoModifier, {1, 2});

    // Moves are filtered out so that the presses and releases can be checked by position, however
    // many moves arrive.
    std::vector<ProbeWindow::Mouse> clicks;
    for (const auto& event : window.mouse) {
        if (event.kind != 'M') {
            clicks.push_back(event);
        }
    }
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0].kind, 'D');
    // The flags join the buttons held after the event with the modifiers sent with it.
    EXPECT_EQ(clicks[0].flags, fw::kMkLButton | fw::kMkShift);
    EXPECT_EQ(clicks[0].point, (fw::Point{5, 6}));
    EXPECT_EQ(clicks[1].kind, 'U');
    EXPECT_EQ(clicks[1].flags, uint32_t{fw::kMkControl});  // the button is up at its release
    EXPECT_EQ(clicks[2].kind, 'R');
    EXPECT_EQ(clicks[2].flags, uint32_t{fw::kMkRButton});
    EXPECT_TRUE(std::any_of(window.mouse.begin(), window.mouse.end(), [](const auto& event) {
        return event.kind == 'M' && event.point == fw::Point{8, 9};
    }));
    // Leaves no button held for the tests that follow.
    QTest::mouseRelease(&window, Qt::RightButton, Qt::NoModifier, {1, 2});
}

TEST_F(WindowTest, CaptureHoldsTheMouseUntilReleasedTakenOrTheWindowGoes) {
    window.SetCapture();
    EXPECT_EQ(fw::Window::GetCapture(), &window);
    EXPECT_EQ(QWidget::mouseGrabber(), &window);

    {
        ProbeWindow other;
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        // Capture belongs to one window at a time, so this takes it from the first window without
        // a release.
        other.SetCapture();
        EXPECT_EQ(fw::Window::GetCapture(), &other);
        EXPECT_EQ(QWidget::mouseGrabber(), &other);
    }
    // Destroying the holder clears the capture and does not hand it back to the window that had it
    // before. Qt's own mouse grab has to follow, or input would stay tied to a dead widget.
    EXPECT_EQ(fw::Window::GetCapture(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    window.SetCapture();
    fw::Window::ReleaseCapture();
    EXPECT_EQ(fw::Window::GetCapture(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(WindowTest, CursorsByIdFallBackToTheArrow) {
    fw::RegisterCursor(107, QCursor(Qt::PointingHandCursor));
    struct Case {
        uint32_t id;
        Qt::CursorShape shape;
    } cases[] = {
        {107, Qt::PointingHandCursor},       {fw::kCursorWait, Qt::WaitCursor},
        {fw::kCursorSizeAll, Qt::SizeAllCursor}, {fw::kCursorCross, Qt::CrossCursor},
        {109, Qt::ArrowCursor},              {fw::kCursorArrow, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        window.SetCursorId(c.id);
        // The id asked for is kept even when the shape falls back to the arrow.
        EXPECT_EQ(window.CursorId(), c.id);
        EXPECT_EQ(window.cursor().shape(), c.shape) << c.id;
    }
    // The registration is not tied to this window and would otherwise last into other tests.
    fw::UnregisterCursors();
}

TEST_F(WindowTest, FocusReachesTheWindow) {
    window.activateWindow();
    window.setFocus();
    QApplication::processEvents();
    // At least one, because showing the window may already have given it the focus.
    EXPECT_GE(window.focusIns, 1);
}

TEST_F(WindowTest, KeysArriveAsVirtualKeysAndTheirStateIsTracked) {
    QTest::keyPress(&window, Qt::Key_Insert);
    EXPECT_TRUE(fw::IsKeyDown(fw::VK_INSERT));
    // The click presses Shift, then Page Up, then lets Shift go.
    QTest::keyClick(&window, Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_FALSE(fw::IsKeyDown(fw::VK_SHIFT));
    EXPECT_TRUE(fw::IsKeyDown(fw::VK_INSERT));
    QTest::keyRelease(&window, Qt::Key_Insert);
    EXPECT_FALSE(fw::IsKeyDown(fw::VK_INSERT));
    // The keypad modifier turns the minus key into VK_SUBTRACT in place of VK_OEM_MINUS.
    QTest::keyClick(&window, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(window.keysDown,
              (std::vector<uint32_t>{fw::VK_INSERT, fw::VK_SHIFT, fw::VK_PRIOR, fw::VK_SUBTRACT}));
    // The second value is true for the Shift key itself, so the key state is updated before
    // OnKeyDown is called. Insert comes before Shift goes down and keypad minus after it is up.
    EXPECT_EQ(window.shiftAtKey, (std::vector<bool>{false, true, true, false}));
}

TEST(KeyState, TestsSetItDirectlyAndOutOfRangeKeysStayUp) {
    fw::SetKeyDown(fw::VK_INSERT, true);
    EXPECT_TRUE(fw::IsKeyDown(fw::VK_INSERT));
    // An index beyond the tracked keys is ignored when set and reads as up.
    fw::SetKeyDown(1000, true);
    EXPECT_FALSE(fw::IsKeyDown(1000));
    fw::ReleaseAllKeys();
    EXPECT_FALSE(fw::IsKeyDown(fw::VK_INSERT));
}

TEST(VirtualKeyOf, QtKeysMapToTheClassicCodes) {
    struct Case {
        int qtKey;
        bool keypad;
        uint32_t expected;
    } cases[] = {
        {Qt::Key_PageUp, false, fw::VK_PRIOR},   {Qt::Key_PageDown, false, fw::VK_NEXT},
        {Qt::Key_PageUp, true, fw::VK_PRIOR},    {Qt::Key_Left, false, fw::VK_LEFT},
        {Qt::Key_Up, false, fw::VK_UP},          {Qt::Key_Right, false, fw::VK_RIGHT},
        {Qt::Key_Down, false, fw::VK_DOWN},      {Qt::Key_Home, false, fw::VK_HOME},
        {Qt::Key_End, false, fw::VK_END},        {Qt::Key_Insert, false, fw::VK_INSERT},
        {Qt::Key_Delete, false, fw::VK_DELETE},  {Qt::Key_Escape, false, fw::VK_ESCAPE},
        {Qt::Key_Return, false, fw::VK_RETURN},  {Qt::Key_Enter, true, fw::VK_RETURN},
        {Qt::Key_Backspace, false, fw::VK_BACK}, {Qt::Key_Shift, false, fw::VK_SHIFT},
        {Qt::Key_Control, false, fw::VK_CONTROL}, {Qt::Key_A, false, 'A'},
        {Qt::Key_Z, false, 'Z'},                 {Qt::Key_0, false, '0'},
        {Qt::Key_9, false, '9'},                 {Qt::Key_0, true, fw::VK_NUMPAD0},
        {Qt::Key_7, true, fw::VK_NUMPAD0 + 7},   {Qt::Key_Plus, true, fw::VK_ADD},
        {Qt::Key_Minus, true, fw::VK_SUBTRACT},  {Qt::Key_Plus, false, fw::VK_OEM_PLUS},
        {Qt::Key_Minus, false, fw::VK_OEM_MINUS}, {Qt::Key_Asterisk, true, fw::VK_MULTIPLY},
        {Qt::Key_F1, false, fw::VK_F1},          {Qt::Key_F6, false, fw::VK_F1 + 5},
        {Qt::Key_Space, false, fw::VK_SPACE},    {Qt::Key_Tab, false, fw::VK_TAB},
        {Qt::Key_Dead_Grave, false, 0},          {Qt::Key_Asterisk, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fw::VirtualKeyOf(c.qtKey, c.keypad), c.expected) << std::hex << c.qtKey << " " << c.keypad;
    }
}

}  // namespace
