/*
 * Builds the main window: the constructor loads menu, accelerators, prompts, title and icon, and
 * OnCreate then adds the tool bar and status bar. The remaining methods let a map window drive the
 * tool buttons and menu checks here.
 */
#include "app/MainFrm.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>

#include "platform/TextCodec.h"
#include "res/CommandIds.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "res/ui/Accelerators.h"
#include "res/ui/Menus.h"
#include "res/ui/ToolBarIcons.h"
#include "res/ui/ToolBars.h"

CMainFrame::CMainFrame() : fw::MainFrame(res::LoadMenu(res::IDR_MAINFRAME)) {
    SetAccelerators(res::LoadAccelerators(res::IDR_MAINFRAME));
    SetPromptSource([](uint32_t id) { return std::string(res::ResString(id)); });
    setWindowTitle(fw::ToUnicode(res::ResString(res::IDS_MAIN_TITLE)));
    resize(kInitialWidth, kInitialHeight);
    // The document windows show it too.
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(res::ProgramIcon(kIconSide))));
}

int CMainFrame::OnCreate() {
    if (!CreateToolBar(res::LoadToolBar(res::IDR_MAINFRAME))) {
        return -1;
    }
    const std::vector<fw::StatusPane> panes = {
        {0, "", kCursorPaneWidth},
        {res::ID_INDICATOR_CAPS, std::string(res::ResString(res::ID_INDICATOR_CAPS))},
        {res::ID_INDICATOR_NUM, std::string(res::ResString(res::ID_INDICATOR_NUM))},
        {res::ID_INDICATOR_SCRL, std::string(res::ResString(res::ID_INDICATOR_SCRL))},
    };
    if (!CreateStatusBar(panes)) {
        return -1;
    }
    SetPaneWidth(1, kCursorPaneWidth);
    // Both toggles dereference their bars, so they can be registered only after the two creation
    // calls have succeeded.
    AddBarToggle(res::ID_VIEW_TOOLBAR, *toolBar());
    AddBarToggle(res::ID_VIEW_STATUS_BAR, *statusBar());
    return 0;
}

void CMainFrame::AddBarToggle(uint32_t id, QWidget& bar) {
    // The handlers keep a reference to the bar, which must therefore outlive them. The check mark
    // uses isHidden, which stays false for a bar that is out of sight only because its parent
    // window is not shown.
    OnCommand(id, [&bar] { bar.setVisible(!bar.isVisible()); });
    OnUpdateCommand(id, [&bar](fw::CommandUi& ui) { ui.checked = !bar.isHidden(); });
}

void CMainFrame::PressMoverButton() {
    // Mover and Zoomer exclude each other, so each method sets both buttons and leaves exactly one
    // pressed.
    PressButton(res::ID_ZOOMER, false);
    PressButton(res::ID_MOVER, true);
}

void CMainFrame::PressZoomerButton() {
    PressButton(res::ID_ZOOMER, true);
    PressButton(res::ID_MOVER, false);
}

void CMainFrame::SetMenuCheck(uint32_t command, bool checked) {
    // The mark goes to the menu in use at this moment; it is not stored here for a menu installed
    // later.
    CurrentMenu().Check(command, checked);
}
