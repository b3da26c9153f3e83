// CMapViewCE97: the left button's press, drag feedback and release with the
// Mover and the Zoomer, and the mouse position in the status bar.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/MapViewCE97.h"
#include "platform/Canvas.h"
#include "platform/Sleep.h"
#include "platform/SystemInfo.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/SurfaceCanvas.h"

namespace {

// Sorts a left-button press and release into a map click, a pan or a zoom to a rectangle. The
// press stores its point and time, later moves draw feedback once they are far and late enough,
// and the release chooses by distance, time and m_bDragShown. An m_ptPress.x of -1 means that no
// press is pending. A dragTool of 0 pans and 1 zooms; both end in CenterOn.
constexpr int32_t kDragPixels = 4;
constexpr uint32_t kDragDelayMs = 300;
constexpr uint32_t kClickLimitMs = 1000;
constexpr uint32_t kFeedbackPauseMs = 50;

// Adds the two axis distances: 3 pixels right and 2 down count as 5, just over kDragPixels.
int32_t ManhattanDistance(fw::Point a, fw::Point b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

// Screen coordinates arrive as signed 16-bit values.
fw::Point Short(fw::Point p) { return {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)}; }

// The map distance that a run of screen pixels from `from` to `to` spans,
// whichever way the picture is turned.
double MapSpan(const CMapViewEngine& engine, fw::Point from, fw::Point to) {
    // A level or upright run changes one map axis, and the orientation decides which, so the sum
    // of both differences is its length.
    fw::Point a = engine.ToMap(from);
    fw::Point b = engine.ToMap(to);
    return std::abs(static_cast<double>(a.x) - b.x) + std::abs(static_cast<double>(a.y) - b.y);
}

}  // namespace

void CMapViewCE97::OnLButtonDown(uint32_t /*flags*/, fw::Point point) {
    // Set even without a map; OnLButtonUp clears it on both of its paths.
    buttonDown = 1;
    if (MapWithObjects() == nullptr) {
        return;
    }
    m_ptPress = point;
    m_dwPressTime = fw::TickCountMs();
    m_bDragShown = 0;
    SetCapture();
}

void CMapViewCE97::OnMouseMove(uint32_t /*flags*/, fw::Point point) {
    if (DrawnMap() == nullptr) {
        return;
    }
    ShowMousePosition(point);
    bool farEnough = ManhattanDistance(point, m_ptPress) > kDragPixels;
    bool longEnough = fw::TickCountMs() - m_dwPressTime > kDragDelayMs;
    // A press without a map stores no point, so buttonDown alone does not prove that a drag has a
    // start.
    if (buttonDown != 0 && m_ptPress.x != -1 && farEnough && longEnough) {
        DrawDragFeedback(point);
    }
}

void CMapViewCE97::ShowMousePosition(fw::Point point) {
    auto* mainFrame = dynamic_cast<fw::MainFrame*>(window());
    if (mainFrame == nullptr) {
        return;
    }
    fw::Point map = ToMap(Short(point));
    // The length appears only while bit 0 of routeShown is set; 123456 becomes 1234, the remainder
    // dropped.
    uint32_t metres = (routeShown & 1) != 0 ? routeResult.m_nRouteLength / 100 : 0;
    char text[80];
    std::snprintf(text, sizeof text, "(%05i; %05i)      l:%06i[m]", map.x, map.y,
                  static_cast<int>(metres));
    mainFrame->SetPaneText(1, text);
}

void CMapViewCE97::DrawDragFeedback(fw::Point point) {
    // Runs once per drag. The flag also tells OnLButtonUp that the drag took effect: without it a
    // distant release does nothing.
    if (m_bDragShown == 0) {
        SetCursorId(dragTool == 0 ? fw::kCursorSizeAll : fw::kCursorCross);
        m_bDragShown = 1;
    }
    if (dragTool == 0) {
        fw::SurfaceCanvas surface(*this);
        fw::Canvas& dc = surface.canvas();
        // The shifted picture leaves strips of the window uncovered; the fill blanks them.
        dc.FillRect(clientRect, fw::Brush::Solid(fw::kWhite));
        if (backDC != nullptr) {
            fw::Point shift{point.x - m_ptPress.x, point.y - m_ptPress.y};
            dc.BlockCopy(shift, backDC->PixelSize(), *backDC, {0, 0});
        }
    } else {
        // Repainting first removes the previous outline, which would otherwise stay under the new
        // one.
        PaintNow();
        fw::SurfaceCanvas surface(*this);
        fw::Canvas& dc = surface.canvas();
        dc.SelectPen(fw::Pen{fw::PenStyle::Dash, 1, fw::kBlack});
        const fw::Point outline[] = {m_ptPress,
                                     {point.x, m_ptPress.y},
                                     point,
                                     {m_ptPress.x, point.y},
                                     m_ptPress};
        dc.Polyline(outline);
    }
    fw::Sleep(kFeedbackPauseMs);
}

void CMapViewCE97::OnLButtonUp(uint32_t /*flags*/, fw::Point point) {
    if (MapWithObjects() == nullptr || m_ptPress.x == -1) {
        buttonDown = 0;
        ReleaseCapture();
        return;
    }
    buttonDown = 0;
    ReleaseCapture();
    int32_t distance = ManhattanDistance(m_ptPress, point);
    // A drag that returns to within 3 pixels of its start is no pan or zoom, and counts as a click
    // only within kClickLimitMs.
    if (distance >= kDragPixels) {
        if (m_bDragShown != 0) {
            FinishDrag(point);
        }
    } else if (fw::TickCountMs() - m_dwPressTime < kClickLimitMs) {
        OnMapClick(point.x, point.y);
        m_bDragShown = 0;
    }
    m_ptPress.x = -1;
    SetMouseMode(mouseMode);
}

void CMapViewCE97::FinishDrag(fw::Point point) {
    if (dragTool == 0) {
        PanByDrag(point);
    } else if (dragTool == 1) {
        ZoomIntoDrag(point);
    }
}

// The map follows the mouse: the centre moves by the press point minus the
// release point.
void CMapViewCE97::PanByDrag(fw::Point point) {
    fw::Point centre;
    GetCenterPoint(&centre);
    // Both points are converted before CenterOn changes the view. Pressed at map x 5000 and
    // released at 4800, the centre moves by +200.
    fw::Point pressed = ToMap(Short(m_ptPress));
    fw::Point released = ToMap(Short(point));
    centre.x += pressed.x - released.x;
    centre.y += pressed.y - released.y;
    CenterOn(&centre, true);
}

// The rectangle's longer side, measured against the window's, gives the new
// scale; its middle becomes the centre. Sides are lengths whichever corner
// the drag started from.
void CMapViewCE97::ZoomIntoDrag(fw::Point point) {
    if (!HasClientArea()) {
        return;
    }
    fw::Point press = Short(m_ptPress);
    fw::Point release = Short(point);
    double across = MapSpan(*this, press, {release.x, press.y}) / (clientRect.right - clientRect.left);
    float down = static_cast<float>(MapSpan(*this, press, {press.x, release.y}) /
                                    (clientRect.bottom - clientRect.top));
    double ratio = std::max(across, double{down});
    // Must precede the scale change, as the screen points belong to the view in which the
    // rectangle was drawn.
    fw::Point middle = ToMap({(press.x + release.x) / 2, (press.y + release.y) / 2});
    // A scale of 128 is one map unit per pixel. A rectangle 1600 units wide in an 800 pixel window
    // gives ratio 2 and scale 256.
    SetScaleClamped(LimitScale(std::trunc(0.5 + 128.0 * ratio)));
    CenterOn(&middle, true);
}
