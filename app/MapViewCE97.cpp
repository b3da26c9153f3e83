/*
 * Runs a map window's life cycle, timer, keys and selection state. OnUpdate attaches the engine to
 * the document's map and fits the view. After that, code that changes the picture mostly just sets
 * state bits, and OnTimer turns them into painting on the window's own thread. The map's worker
 * sets the same bits through WorkerLink, so the destructor takes that link off the document's list
 * before it frees the engine's buffers.
 */
#include "app/MapViewCE97.h"

#include "app/AppBase.h"
#include "app/KV99Doc.h"
#include "mapdata/SharedMap.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/SurfaceCanvas.h"
#include "platform/ui/VirtualKeys.h"
#include "res/CommandIds.h"

namespace {

// Commands whose handlers other windows' work brings: listed here so that
// they stay greyed in this window until then.
constexpr uint32_t kLaterCommands[][2] = {
    {res::ID_EDIT_FIND, res::ID_EDIT_FIND},
    {res::ID_ROUTE_START, res::ID_ROUTE_CLEAR},
    {res::ID_LOAD_TRACK, res::ID_NAV_CORRECTION},
    {res::ID_SEGMENT_MODE, res::ID_SEGMENT_RESTORE},
    {res::ID_SEGMENT_FACTOR_FIRST, res::ID_SEGMENT_FACTOR_LAST},
    {res::ID_POINT_OBJECT_MODE, res::ID_JAM_MARK_MODE},
    {res::ID_END_ALL_JAMS, res::ID_END_ALL_JAMS},
};

uint32_t CursorOfMode(int32_t mode) {
    switch (mode) {
        case CMapViewCE97::kModeRouteStart:
            return res::IDC_PROGRAM_CURSOR_START;
        case CMapViewCE97::kModeRouteFinish:
            return res::IDC_PROGRAM_CURSOR_FINISH;
        case CMapViewCE97::kModeSegments:
            return res::IDC_PROGRAM_CURSOR_SEGMENTS;
        case CMapViewCE97::kModeJams:
            return res::IDC_PROGRAM_CURSOR_JAMS;
        // Select and point object modes have no cursor of their own and get the arrow.
        default:
            return fw::kCursorArrow;
    }
}

}  // namespace

CMapViewCE97::CMapViewCE97() { RegisterCommands(); }

// The map's worker lets go of the window before any of it is destroyed,
// and the engine of its buffers before the document (and so the map) can go.
CMapViewCE97::~CMapViewCE97() {
    // No repaint is asked for, as the window is going away; the call is needed to close the
    // selection list.
    ClearSelection(false);
    if (CKV99Doc* document = GetDocument()) {
        document->DetachMapView(m_workerLink);
    }
    // Gives back each hold still outstanding. The loop relies on ReleaseDriverHold lowering the
    // count.
    while (m_nDriverHolds > 0) {
        ReleaseDriverHold();
    }
    // Not through AttachMap: its reset would reach the frames being torn down.
    FreeMapBuffers();
    mapRef = nullptr;
}

CKV99Doc* CMapViewCE97::GetDocument() const {
    return dynamic_cast<CKV99Doc*>(fw::View::GetDocument());
}

void CMapViewCE97::RegisterCommands() {
    OnCommand(res::ID_MOVER, [this] { OnMover(); });
    OnCommand(res::ID_ZOOMER, [this] { OnZoomer(); });
    OnCommand(res::ID_CLEAR_SELECTION, [this] {
        // Enter and Escape run this command too, so the test spares a redraw when nothing is
        // selected.
        if (selection != kNoObject) {
            ClearSelection(true);
        }
    });
    RegisterNavigationCommands();
    RegisterTrackingCommands();
    OnCommand(res::ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(res::ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    for (const auto& range : kLaterCommands) {
        OnUpdateCommandRange(range[0], range[1], [](fw::CommandUi& ui) { ui.enabled = false; });
    }
}

int CMapViewCE97::OnCreate() {
    SetTimer(kTimerId, kTimerPeriodMs);
    return 0;
}

void CMapViewCE97::ResetViewState() {
    CMapViewEngine::ResetViewState();
    overlayFlags |= OV_SCALE;
    m_bSelectDlgUp = 0;
    // As an unsigned number this is 4294867296. Subtracting it from a tick count of 5 wraps round
    // to 100005, so the reset value looks like a press long past.
    m_dwPressTime = kResetPressTime;
    m_ptPress.x = -1;
    m_nTimerTicks = 1;
    PlayOff();
    AutoSeekOff();
    AutoRotationOff();
    OnZoomer();
}

void CMapViewCE97::WorkerLink::RequestRepaint(bool rerender) {
    m_window.SetStateFlags(rerender ? ES_REDRAW | ES_RERENDER : ES_REDRAW);
}

void CMapViewCE97::OnInitialUpdate() {
    if (CKV99Doc* document = GetDocument()) {
        document->AttachMapView(m_workerLink);
    }
    fw::View::OnInitialUpdate();
}

void CMapViewCE97::OnUpdate(fw::View* sender, intptr_t hint) {
    CKV99Doc* document = GetDocument();
    if (document == nullptr || document->m_MapRef.m_pMap == nullptr) {
        return;
    }
    CSharedMap** ref = &document->m_MapRef.m_pMap;
    // The engine receives the address of the document's map pointer, not the map itself, so that
    // field must stay in place while the window is attached. A result of 1 leads to the first fit;
    // otherwise the present view is kept and only rendered anew.
    if (AttachMap(ref) == 1) {
        if (routeResult.GetCount() > 0) {
            routeShown |= 1;
        }
        ZoomToMapExtent(1);
        m_bFitUntilShown = true;
    } else {
        SetStateFlags(ES_RERENDER);
    }
    if (DrawnMap() == nullptr) {
        return;
    }
    SetRedrawFlag();
    fw::View::OnUpdate(sender, hint);
}

void CMapViewCE97::OnSize(int width, int height) {
    clientRect = {0, 0, width, height};
    // Layout may resize the window several times before it is first seen, and each size needs its
    // own fit. After that a resize keeps the user's view.
    if (m_bFitUntilShown) {
        ZoomToMapExtent(1);
    }
}

bool CMapViewCE97::HasClientArea() const {
    return clientRect.right - clientRect.left > 0 && clientRect.bottom - clientRect.top > 0;
}

// Every map window shares one cursor, so the one coming forward sets its
// mode's cursor again.
void CMapViewCE97::OnSetFocus() {
    UpdateMenuChecks();
    SetMouseMode(mouseMode);
}

void CMapViewCE97::SetMouseMode(int32_t mode) {
    mouseMode = mode;
    SetCursorId(CursorOfMode(mode));
}

void CMapViewCE97::OnTimer(uint32_t /*id*/) {
    if (mapRef == nullptr) {
        return;
    }
    CAppBase* app = GetAppBase();
    bool anyBlinks = app != nullptr && app->m_bAnyVehicleBlinks != 0;
    // Blinking is looked at every fourth tick, 400 ms apart, and pauses while a mouse button is
    // down.
    if ((anyBlinks || selection != kNoObject) && m_nTimerTicks % 4 == 0 && buttonDown == 0) {
        bool blinkOff = m_nTimerTicks % 8 == 0;
        bool blinkShown = (overlayFlags & OV_BLINK) != 0;
        // Equality means the flag is about to change. At tick 4 blinkOff is false and the flag is
        // clear, so a redraw is requested and the flag set; at tick 8 both are true and it is
        // cleared. If the flag already has the wanted value, no redraw is requested.
        if (blinkOff == blinkShown) {
            SetRedrawFlag();
        }
        overlayFlags = blinkOff ? static_cast<uint8_t>(overlayFlags & ~OV_BLINK)
                                : static_cast<uint8_t>(overlayFlags | OV_BLINK);
    }
    if (m_nTimerTicks % 2 == 0 && buttonDown == 0) {
        // Replay and GPS come before the redraw test, so a redraw they request is painted in this
        // same tick. A held button delays all three, and the request bit waits until the release.
        PlaybackStep();
        PollGps();
        // The worker sets bits of the same byte: the clear is one atomic step.
        if ((stateFlags.fetch_and(static_cast<uint8_t>(~ES_REDRAW)) & ES_REDRAW) != 0) {
            PaintNow();
        }
    }
    // Counting goes on while a button is down. An overflow to 0 does not disturb the rhythm,
    // because 2^32 is a multiple of 8.
    ++m_nTimerTicks;
}

void CMapViewCE97::OnDraw(fw::Canvas& canvas) {
    // A draw while the window is not visible does not end the automatic fit.
    if (isVisible()) {
        m_bFitUntilShown = false;
    }
    PaintBackBuffer(canvas);
}

void CMapViewCE97::OnKeyDown(uint32_t virtualKey, uint32_t repeat, uint32_t flags) {
    if (virtualKey == fw::VK_RETURN || virtualKey == fw::VK_ESCAPE) {
        RunHandler(res::ID_CLEAR_SELECTION);
    }
    // Enter and Escape also get here after clearing the selection. In the other modes navigation
    // keys are ignored.
    if (mouseMode == kModeSelect || mouseMode == kModeJams) {
        HandleNavigationKey(virtualKey, repeat, flags);
    }
}

void CMapViewCE97::SetScaleClamped(int32_t value) { scale = LimitScale(value); }

bool CMapViewCE97::ClearSelection(bool repaint) {
    overlayFlags &= static_cast<uint8_t>(~(OV_BLINK | OV_CROSS | OV_NAMEBOX));
    selection = kNoObject;
    CloseSelectObjectDialog();
    if (repaint) {
        SetRedrawFlag();
    }
    return repaint;
}

// The dialog may be inside one of its own handlers: its window goes once
// the event loop is back.
void CMapViewCE97::CloseSelectObjectDialog() {
    if (m_SelectDlg != nullptr) {
        m_SelectDlg->hide();
        // The pointer is given up at once, so a new list can be opened while the old window still
        // waits for its deletion.
        m_SelectDlg.release()->deleteLater();
    }
    m_bSelectDlgUp = 0;
}

void CMapViewCE97::DrawSelectionHighlight() {
    if (MapWithObjects() == nullptr) {
        return;
    }
    // The flag records that a name box is on screen; HitTestAt reads it to decide whether clearing
    // needs a repaint.
    overlayFlags |= OV_NAMEBOX;
    fw::SurfaceCanvas surface(*this);
    DrawSelectionNameBox(surface.canvas());
}
