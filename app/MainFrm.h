#pragma once

#include "platform/ui/MainFrame.h"
#include "render/EngineHost.h"

// The program's main window: menu 128 without a map window, accelerators
// 128, tool bar 128 and the status bar whose pane 1 shows the map window's
// cursor text.
class CMainFrame : public fw::MainFrame, public EngineMainWindow {
public:
    static constexpr int kCursorPaneWidth = 300;

    CMainFrame();

    // The bars; -1 when one cannot be made.
    int OnCreate();

    void PressMoverButton() override;
    void PressZoomerButton() override;
    void SetMenuCheck(uint32_t command, bool checked) override;

private:
    static constexpr int kInitialWidth = 960;
    static constexpr int kInitialHeight = 680;
    static constexpr int kIconSide = 32;

    void AddBarToggle(uint32_t id, QWidget& bar);
};
