#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "platform/Geometry.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/TimerTable.h"

namespace fw {

class Canvas;

// Mouse-message flags: the buttons and modifier keys down at the event.
enum MouseFlag : uint32_t {
    kMkLButton = 0x01,
    kMkRButton = 0x02,
    kMkShift = 0x04,
    kMkControl = 0x08,
};

// Accelerator modifier bits, as the classic accelerator tables give them.
enum KeyModifier : uint32_t {
    kModShift = 0x04,
    kModCtrl = 0x08,
    kModAlt = 0x10,
};

// The base of every program window: creation, size, painting from a
// persistent surface image, timers by id, mouse with capture, keys as
// virtual-key codes and cursors by id. The surface lets code paint outside the
// paint event ("paint at once"): it draws into the surface and the window
// shows it; the paint event only copies the surface. Painting stays on the UI
// thread.
class Window : public QWidget, public CommandTarget {
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // Runs OnCreate; false when it refused (returned -1).
    bool Create();

    Rect ClientRect() const;
    const QImage& Surface() const { return m_surface; }
    // Redraws the surface through OnDraw at the next paint event.
    void Invalidate();
    // Redraws the surface through OnDraw now and shows it.
    void PaintNow();
    // Shows what code drew into the surface itself (see SurfaceCanvas).
    void ShowSurface();

    // A timer by id; setting an id that runs restarts it with the new period.
    void SetTimer(uint32_t id, int periodMs);
    void KillTimer(uint32_t id);
    bool HasTimer(uint32_t id) const { return m_timers.Has(id); }

    void SetCapture();
    static void ReleaseCapture();
    static Window* GetCapture();

    void SetCursorId(uint32_t cursorId);
    uint32_t CursorId() const { return m_cursorId; }

    static uint32_t ModifiersOf(Qt::KeyboardModifiers modifiers);

protected:
    virtual int OnCreate() { return 0; }
    virtual void OnSize(int /*width*/, int /*height*/) {}
    virtual void OnDraw(Canvas& /*canvas*/) {}
    virtual void OnTimer(uint32_t /*id*/) {}
    virtual void OnLButtonDown(uint32_t /*flags*/, Point /*point*/) {}
    virtual void OnLButtonUp(uint32_t /*flags*/, Point /*point*/) {}
    virtual void OnRButtonDown(uint32_t /*flags*/, Point /*point*/) {}
    virtual void OnRButtonUp(uint32_t /*flags*/, Point /*point*/) {}
    virtual void OnMouseMove(uint32_t /*flags*/, Point /*point*/) {}
    virtual void OnKeyDown(uint32_t /*virtualKey*/, uint32_t /*repeat*/, uint32_t /*flags*/) {}
    virtual void OnKeyUp(uint32_t /*virtualKey*/, uint32_t /*repeat*/, uint32_t /*flags*/) {}
    // Offered every key before OnKeyDown (the accelerators); true eats it.
    virtual bool PreTranslateKey(uint32_t /*virtualKey*/, uint32_t /*modifiers*/) { return false; }
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class SurfaceCanvas;

    using ButtonHandler = void (Window::*)(uint32_t, Point);

    void ComposeSurface();
    void DispatchButton(const QMouseEvent& event, ButtonHandler left, ButtonHandler right);
    static uint32_t MouseFlagsOf(const QMouseEvent& event);

    QImage m_surface;
    bool m_surfaceStale = true;
    TimerTable m_timers;
    uint32_t m_cursorId = 0;
};

}  // namespace fw
