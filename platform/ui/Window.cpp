/*
 * Turns Qt widget events into calls of the On... handlers and keeps the window's picture in an
 * off-screen surface. Invalidate marks the surface stale and asks for a paint; paintEvent has
 * OnDraw fill a stale surface, then copies it to the screen. Mouse and key events are translated
 * to flag words and virtual-key codes, and the table of held keys is updated before a handler
 * runs. Mouse capture is one pointer shared by all windows.
 */
#include "platform/ui/Window.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ImageCanvas.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/VirtualKeys.h"

namespace fw {
namespace {

// The window holding the mouse; cleared by whoever releases it.
Window* g_capture = nullptr;

// Keeps the tracked Shift, Ctrl and Alt state right even when the modifier
// was pressed while another program had the keyboard.
void TrackModifiers(Qt::KeyboardModifiers modifiers) {
    SetKeyDown(VK_SHIFT, modifiers.testFlag(Qt::ShiftModifier));
    SetKeyDown(VK_CONTROL, modifiers.testFlag(Qt::ControlModifier));
    SetKeyDown(VK_MENU, modifiers.testFlag(Qt::AltModifier));
}

Point PointOf(const QMouseEvent& event) {
    QPoint point = event.position().toPoint();
    return {point.x(), point.y()};
}

}  // namespace

Window::Window(QWidget* parent) : QWidget(parent) {
    // Qt need not erase the background first, because the surface covers the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt would send moves only while a button is held.
    setMouseTracking(true);
}

// A destroyed window must not stay behind in g_capture, where the next SetCapture or
// ReleaseCapture would use it.
Window::~Window() {
    if (g_capture == this) {
        ReleaseCapture();
    }
}

// OnCreate runs here and not in the constructor, where a virtual call would not reach a derived
// class. An answer of -1 means failure.
bool Window::Create() { return OnCreate() != -1; }

Rect Window::ClientRect() const { return {0, 0, width(), height()}; }

void Window::Invalidate() {
    m_surfaceStale = true;
    update();
}

// Composing clears the stale mark, so the repaint that follows only copies and OnDraw is not run
// twice.
void Window::PaintNow() {
    ComposeSurface();
    ShowSurface();
}

// Runs the paint event before returning, where update() would wait for the event loop. If the
// surface is stale, that paint runs OnDraw over whatever was drawn there directly.
void Window::ShowSurface() { repaint(); }

void Window::ComposeSurface() {
    // Cleared before OnDraw, so an Invalidate made while drawing still counts for the next paint.
    m_surfaceStale = false;
    if (m_surface.isNull()) {
        return;
    }
    ImageCanvas canvas(m_surface);
    OnDraw(canvas);
}

void Window::paintEvent(QPaintEvent*) {
    if (m_surfaceStale) {
        ComposeSurface();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface);
}

// A new size starts a white surface that the next paint fills.
void Window::resizeEvent(QResizeEvent*) {
    if (width() > 0 && height() > 0) {
        m_surface = QImage(width(), height(), QImage::Format_RGB32);
        m_surface.fill(Qt::white);
    } else {
        // A null image makes ComposeSurface return early, as there is nothing to draw on.
        m_surface = QImage();
    }
    m_surfaceStale = true;
    // Called last, so OnSize finds the new surface in place and may draw on it.
    OnSize(width(), height());
}

void Window::SetTimer(uint32_t id, int periodMs) { m_timers.Set(*this, id, periodMs); }

void Window::KillTimer(uint32_t id) { m_timers.Kill(*this, id); }

void Window::timerEvent(QTimerEvent* event) {
    // Qt timers that were not started through SetTimer are left to QWidget.
    if (std::optional<uint32_t> id = m_timers.IdOf(event->timerId())) {
        OnTimer(*id);
    } else {
        QWidget::timerEvent(event);
    }
}

void Window::SetCapture() {
    // The previous holder lets go first, so at most one window is recorded as holding the mouse.
    if (g_capture != nullptr && g_capture != this) {
        ReleaseCapture();
    }
    g_capture = this;
    grabMouse();
}

// Frees whichever window holds the mouse, not just the caller; does nothing when none does.
void Window::ReleaseCapture() {
    if (g_capture != nullptr) {
        g_capture->releaseMouse();
        g_capture = nullptr;
    }
}

Window* Window::GetCapture() { return g_capture; }

void Window::SetCursorId(uint32_t cursorId) {
    m_cursorId = cursorId;
    setCursor(CursorOf(cursorId));
}

uint32_t Window::ModifiersOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers.testFlag(Qt::ShiftModifier) ? kModShift : 0u) |
           (modifiers.testFlag(Qt::ControlModifier) ? kModCtrl : 0u) |
           (modifiers.testFlag(Qt::AltModifier) ? kModAlt : 0u);
}

uint32_t Window::MouseFlagsOf(const QMouseEvent& event) {
    // buttons() is the set still held after the event, so the flags of a left release no longer
    // include kMkLButton.
    return (event.buttons().testFlag(Qt::LeftButton) ? kMkLButton : 0u) |
           (event.buttons().testFlag(Qt::RightButton) ? kMkRButton : 0u) |
           (event.modifiers().testFlag(Qt::ShiftModifier) ? kMkShift : 0u) |
           (event.modifiers().testFlag(Qt::ControlModifier) ? kMkControl : 0u);
}

void Window::DispatchButton(const QMouseEvent& event, ButtonHandler left, ButtonHandler right) {
    TrackModifiers(event.modifiers());
    // button() is the one that changed. Buttons other than left and right only refresh the
    // modifier state.
    if (event.button() == Qt::LeftButton) {
        (this->*left)(MouseFlagsOf(event), PointOf(event));
    } else if (event.button() == Qt::RightButton) {
        (this->*right)(MouseFlagsOf(event), PointOf(event));
    }
}

void Window::mousePressEvent(QMouseEvent* event) {
    DispatchButton(*event, &Window::OnLButtonDown, &Window::OnRButtonDown);
}

void Window::mouseReleaseEvent(QMouseEvent* event) {
    DispatchButton(*event, &Window::OnLButtonUp, &Window::OnRButtonUp);
}

void Window::mouseMoveEvent(QMouseEvent* event) {
    TrackModifiers(event->modifiers());
    OnMouseMove(MouseFlagsOf(*event), PointOf(*event));
}

void Window::keyPressEvent(QKeyEvent* event) {
    uint32_t key = VirtualKeyOf(*event);
    // Keys without a code go to QWidget and are not tracked.
    if (key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    TrackModifiers(event->modifiers());
    // Written after the modifiers, so when the key is Shift, Ctrl or Alt itself, its own press
    // decides the state.
    SetKeyDown(key, true);
    // A key taken here skips OnKeyDown but is already tracked as down, and its release still
    // reaches OnKeyUp.
    if (!PreTranslateKey(key, ModifiersOf(event->modifiers()))) {
        // The last argument is 0x4000 for auto-repeats of a held key and 0 for the first press.
        OnKeyDown(key, 1, event->isAutoRepeat() ? 0x4000u : 0u);
    }
}

void Window::keyReleaseEvent(QKeyEvent* event) {
    uint32_t key = VirtualKeyOf(*event);
    if (key == 0) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    TrackModifiers(event->modifiers());
    SetKeyDown(key, false);
    OnKeyUp(key, 1, 0);
}

void Window::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    OnSetFocus();
}

void Window::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    OnKillFocus();
}

}  // namespace fw
