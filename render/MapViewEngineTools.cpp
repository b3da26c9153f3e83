// CMapViewEngine: the main window's menu check marks and drag-tool buttons.
#include "render/EngineHost.h"
#include "render/MapViewEngine.h"

namespace {

// Commands of the main window's menu.
constexpr uint32_t kCmdZoomer = 32789;
constexpr uint32_t kCmdMover = 32790;
constexpr uint32_t kCmdAutoRotation = 32798;
constexpr uint32_t kCmdRecord = 32799;
constexpr uint32_t kCmdColorMode = 32801;
constexpr uint32_t kCmdAutoSeek = 32802;
constexpr uint32_t kCmdPlay = 32803;
constexpr uint32_t kCmdShowTrack = 32805;
constexpr uint32_t kCmdMarker = 32806;
constexpr uint32_t kCmdRouteStart = 32812;
constexpr uint32_t kCmdRouteFinish = 32813;
constexpr uint32_t kCmdMarkJams = 32842;

// Values of mouseMode. As it holds one at a time, at most one of the three matching menu items is
// checked.
constexpr int32_t kModeRouteStart = 1;
constexpr int32_t kModeRouteFinish = 2;
constexpr int32_t kModeMarkJams = 5;

// Null without a host or a window; callers then skip the display and keep the engine's own state.
EngineMainWindow* MainWindow() {
    EngineHost* host = GetEngineHost();
    return host != nullptr ? host->MainWindow() : nullptr;
}

void PressDragTool(EngineMainWindow& window, bool zoomer) {
    if (zoomer) {
        window.PressZoomerButton();
    } else {
        window.PressMoverButton();
    }
    // Both items are set on each change, so the tool left behind loses its mark.
    window.SetMenuCheck(kCmdMover, !zoomer);
    window.SetMenuCheck(kCmdZoomer, zoomer);
}

}  // namespace

// Brings the window in line with the engine's fields and changes none of them, so it can be
// repeated freely.
void CMapViewEngine::UpdateMenuChecks() {
    EngineMainWindow* window = MainWindow();
    if (window == nullptr) {
        return;
    }
    // Any value other than 1 counts as the mover. The two tools' menu marks are set in
    // PressDragTool, not here.
    if (dragTool == 1) {
        window->PressZoomerButton();
    } else {
        window->PressMoverButton();
    }
    const struct {
        uint32_t command;
        bool checked;
    } checks[] = {
        {kCmdRouteStart, mouseMode == kModeRouteStart},
        {kCmdRouteFinish, mouseMode == kModeRouteFinish},
        {kCmdMarkJams, mouseMode == kModeMarkJams},
        {kCmdShowTrack, (overlayFlags & OV_TRACK) != 0},
        {kCmdColorMode, HasStateFlag(ES_COLOR)},
        {kCmdMarker, markerOn != 0},
        {kCmdAutoSeek, autoSeek != 0},
        {kCmdAutoRotation, autoRotation != 0},
        {kCmdRecord, recording != 0},
        {kCmdPlay, playMode != 0},
    };
    // Unchecked states are sent too, which clears marks left from before.
    for (const auto& check : checks) {
        window->SetMenuCheck(check.command, check.checked);
    }
}

void CMapViewEngine::CheckMenuItem(uint32_t command, bool checked) {
    if (EngineMainWindow* window = MainWindow()) {
        window->SetMenuCheck(command, checked);
    }
}

void CMapViewEngine::SetMoverTool() {
    // Stored before the window is looked up, so the choice holds without one and UpdateMenuChecks
    // can show it later.
    dragTool = 0;
    if (EngineMainWindow* window = MainWindow()) {
        PressDragTool(*window, false);
    }
}

void CMapViewEngine::SetZoomerTool() {
    dragTool = 1;
    if (EngineMainWindow* window = MainWindow()) {
        PressDragTool(*window, true);
    }
}

// Changes just the flag; the scale bar and the north arrow, which share it, follow at the next
// paint.
void CMapViewEngine::ShowScaleBar(bool on) {
    if (on) {
        overlayFlags |= OV_SCALE;
    } else {
        overlayFlags &= static_cast<uint8_t>(~OV_SCALE);
    }
}
