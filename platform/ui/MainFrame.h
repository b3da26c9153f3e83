#pragma once

#include <QImage>
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/AcceleratorTable.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/MenuModel.h"

class QLabel;
class QMdiArea;
class QToolBar;

namespace fw {

class ChildFrame;
class View;

// The window commands every MDI main frame answers.
enum WindowCommand : uint32_t {
    kIdWindowNew = 57648,
    kIdWindowArrange = 57649,
    kIdWindowCascade = 57650,
    kIdWindowTile = 57651,
};

// One tool-bar button: its command and 16 x 16 picture; id 0 is a gap.
struct ToolBarButton {
    uint32_t id;
    QImage icon;
};

// One status-bar pane after the message pane: its indicator id, the text it
// shows and its width in pixels (0: the text's width).
struct StatusPane {
    uint32_t id;
    std::string text;
    int width = 0;
};

// The MDI main window: the child frames in an MDI area, the menu bar (the
// frame's own menu without a child, the template's menu with one), the
// accelerators, one tool bar, the status bar with the message pane 0 and
// further panes, window commands and file drop. Menu items and buttons take
// their state from the active command route.
class MainFrame : public QMainWindow, public CommandTarget {
public:
    explicit MainFrame(MenuModel menu);
    ~MainFrame() override;

    QMdiArea& mdiArea() const { return *m_mdiArea; }
    ChildFrame* ActiveChild() const;
    View* ActiveView() const;
    void AddChild(ChildFrame& child);

    // The route of the active view, or of the frame alone without one.
    CommandRoute ActiveRoute();
    CommandRoute RouteFrom(View* view);
    // Runs a command from a menu, button or key; false when it is disabled.
    bool ExecuteCommand(uint32_t id);

    void SetAccelerators(AcceleratorTable table) { m_accelerators = std::move(table); }
    // Runs the command of a key in the table; true when the key is in the
    // table, even when its command is disabled (the key then does nothing).
    bool TranslateAccelerator(uint32_t virtualKey, uint32_t modifiers, View* from);

    // The menu shown now, and its refresh from the active route.
    MenuModel& CurrentMenu();
    // The frame's own menu, shown without a child.
    MenuModel& FrameMenu() { return m_menu; }
    // Builds the menu bar again after a menu's items changed.
    void RebuildMenuBar();
    void UpdateCommandStates();

    // Texts for status prompts and tips by command id: "prompt\ntip".
    void SetPromptSource(std::function<std::string(uint32_t id)> source);
    bool CreateToolBar(const std::vector<ToolBarButton>& buttons);
    QToolBar* toolBar() const { return m_toolBar; }
    QAction* ToolBarAction(uint32_t id) const;
    void PressButton(uint32_t id, bool pressed);
    bool IsButtonPressed(uint32_t id) const;

    bool CreateStatusBar(const std::vector<StatusPane>& panes);
    // Pane 0 is the message pane.
    void SetPaneText(size_t index, const std::string& text);
    std::string PaneText(size_t index) const;
    void SetPaneWidth(size_t index, int width);
    int PaneWidth(size_t index) const;
    void SetMessageText(const std::string& text);

    // Files dropped onto the frame; by default each is opened through the
    // application.
    virtual void OnDropFiles(const std::vector<std::string>& paths);

protected:
    // Keys no view took (no child open, or the focus elsewhere in the frame).
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowCurrentMenu();
    void ApplyMenuPrompts();
    void ArrangeIcons();
    void NewWindow();
    std::string PromptOf(uint32_t id) const;
    QString StatusPromptOf(uint32_t id) const;

    QMdiArea* m_mdiArea;
    MenuModel m_menu;
    MenuModel* m_shownMenu = nullptr;
    AcceleratorTable m_accelerators;
    std::function<std::string(uint32_t)> m_prompts;
    QToolBar* m_toolBar = nullptr;
    std::map<uint32_t, QAction*> m_buttons;
    std::vector<QLabel*> m_panes;  // panes 1 and up
};

}  // namespace fw
