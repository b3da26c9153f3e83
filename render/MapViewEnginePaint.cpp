// CMapViewEngine: the paint: the back buffer, when it is rendered again, and
// the overlays over its copy in their fixed order.
#include "common/NumericCast.h"
#include "platform/Canvas.h"
#include "platform/MessageService.h"
#include "render/CanvasSelection.h"
#include "render/MapViewEngine.h"
#include "render/MarkerShapes.h"

namespace {

constexpr int16_t kCrossRadius = 4;

// Ends the render's mark however the render ends.
class RenderingMark {
public:
    explicit RenderingMark(CMapViewEngine& engine) : m_engine(engine) {}
    ~RenderingMark() { m_engine.ClearStateFlags(ES_RENDERING); }
    RenderingMark(const RenderingMark&) = delete;
    RenderingMark& operator=(const RenderingMark&) = delete;

private:
    CMapViewEngine& m_engine;
};

}  // namespace

void CMapViewEngine::PaintBackBuffer(fw::Canvas& dc) {
    if (HasStateFlag(ES_RENDERING)) {
        fw::Messages().Beep(fw::BeepType::Exclamation);
        return;
    }
    MatchBackBufferToClient(dc);
    if (backDC == nullptr) {
        return;
    }
    if (BeginRequestedRender()) {
        RenderBackBuffer();
    }
    const fw::Size size{backWidth, backHeight};
    const bool offScreen = SomethingMoves();
    if (offScreen && composeDC == nullptr) {
        composeDC = dc.CreateCompatible(size);
    }
    fw::Canvas& target = offScreen ? *composeDC : dc;
    const fw::Point origin{clientRect.left, clientRect.top};
    {
        NamesFontSelection font(target);
        target.BlockCopy(origin, size, *backDC, origin);
        DrawOverlays(target);
    }
    if (offScreen) {
        dc.BlockCopy(origin, size, *composeDC, origin);
    }
}

// A new size makes a new, white back buffer and asks for its picture.
void CMapViewEngine::MatchBackBufferToClient(const fw::Canvas& dc) {
    const int32_t width = SaturateToInt32(int64_t{clientRect.right} - clientRect.left);
    const int32_t height = SaturateToInt32(int64_t{clientRect.bottom} - clientRect.top);
    if (width == backWidth && height == backHeight) {
        return;
    }
    backWidth = width;
    backHeight = height;
    backDC.reset();
    composeDC.reset();
    backDC = dc.CreateCompatible({width, height});
    SetStateFlags(ES_RERENDER);
}

// The re-render request is taken and the render marked begun in one step on
// the state byte: a request that the map's worker makes while the render
// runs stays set for the next paint.
bool CMapViewEngine::BeginRequestedRender() {
    uint8_t state = stateFlags.load();
    do {
        if ((state & ES_RERENDER) == 0) {
            return false;
        }
    } while (!stateFlags.compare_exchange_weak(
        state, static_cast<uint8_t>((state & ~ES_RERENDER) | ES_RENDERING)));
    return true;
}

// Jam marks and the correction track belong to the picture, but not while
// the left button drags it.
void CMapViewEngine::RenderBackBuffer() {
    RenderingMark mark(*this);
    backDC->FillRect(clientRect, fw::Brush::Solid(fw::kWhite));
    DrawMap(*backDC, &clientRect);
    if (buttonDown != 0) {
        return;
    }
    if ((overlayFlags & OV_JAMS) != 0) {
        DrawJamMarks(*backDC);
    }
    if ((overlayFlags & OV_TRACK) != 0) {
        DrawCorrectionTrack(*backDC);
    }
}

// Then the overlays are composed off screen, so that they do not flicker.
bool CMapViewEngine::SomethingMoves() const {
    return selection != kNoObject || buttonDown != 0 || playMode != 0 || fixValid != 0;
}

void CMapViewEngine::DrawOverlays(fw::Canvas& target) {
    DrawSelectedSegments(target);
    if ((overlayFlags & OV_POINTS) != 0) {
        DrawPointObjects(target);
    }
    if ((overlayFlags & OV_VEHICLES) != 0 && buttonDown == 0) {
        DrawVehicles(target, (overlayFlags & OV_BLINK) == 0 ? 1 : 0);
    }
    if ((overlayFlags & OV_BLINK) != 0) {
        DrawSelectedObject(target);
    }
    if ((overlayFlags & OV_NAMEBOX) != 0) {
        DrawSelectionNameBox(target);
    }
    if ((overlayFlags & OV_CROSS) != 0) {
        DrawEllipseCross(target, anchor, kCrossRadius, kCrossRadius);
    }
    if (playMode != 0 || fixValid != 0) {
        DrawPositionMarker(target);
    }
    if ((overlayFlags & OV_SCALE) != 0) {
        DrawScaleBar(target);
        DrawNorthArrow(target);
    }
}
