// The tool bar and status bar of MainFrame.
#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include "platform/TextCodec.h"
#include "platform/ui/MainFrame.h"

namespace fw {
namespace {

constexpr int kToolBarIconSide = 16;

// "prompt\ntip": the status pane shows the prompt, the tool tip the tip (the
// prompt too when there is no tip).
QString PromptPart(const std::string& text) { return ToUnicode(text.substr(0, text.find('\n'))); }

// From "Open a file\nOpen" PromptPart takes "Open a file" and this takes "Open". Without a newline
// both return the whole text; a newline at the very end gives an empty tip.
QString TipPart(const std::string& text) {
    size_t newline = text.find('\n');
    return ToUnicode(newline == std::string::npos ? text : text.substr(newline + 1));
}

}  // namespace

// The prompts reach the menu actions already built. Tool-bar buttons read theirs once, in
// CreateToolBar, so the source has to be set before that call.
void MainFrame::SetPromptSource(std::function<std::string(uint32_t id)> source) {
    m_prompts = std::move(source);
    ApplyMenuPrompts();
}

// Calling an empty std::function would throw, hence the test. Id 0 marks entries without a command
// and is not passed to the source.
std::string MainFrame::PromptOf(uint32_t id) const { return m_prompts && id != 0 ? m_prompts(id) : std::string(); }

QString MainFrame::StatusPromptOf(uint32_t id) const { return PromptPart(PromptOf(id)); }

bool MainFrame::CreateToolBar(const std::vector<ToolBarButton>& buttons) {
    m_toolBar = addToolBar(QString());
    m_toolBar->setIconSize({kToolBarIconSide, kToolBarIconSide});
    m_toolBar->setMovable(true);
    for (const ToolBarButton& button : buttons) {
        // A gap gets no action and no entry in m_buttons.
        if (button.id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        std::string prompt = PromptOf(button.id);
        QAction* action = m_toolBar->addAction(QIcon(QPixmap::fromImage(button.icon)), TipPart(prompt));
        action->setData(button.id);
        action->setStatusTip(StatusPromptOf(button.id));
        // The id is captured by value, because `button` refers to the caller's vector, which may
        // be gone when the button is clicked.
        QObject::connect(action, &QAction::triggered, this, [this, id = button.id] { ExecuteCommand(id); });
        // UpdateCommandStates and PressButton find the button through this map. If an id occurs
        // twice, the later action replaces the earlier one here.
        m_buttons[button.id] = action;
    }
    UpdateCommandStates();
    return true;
}

QAction* MainFrame::ToolBarAction(uint32_t id) const {
    auto found = m_buttons.find(id);
    return found != m_buttons.end() ? found->second : nullptr;
}

void MainFrame::PressButton(uint32_t id, bool pressed) {
    if (QAction* action = ToolBarAction(id)) {
        // Qt ignores setChecked on an action that is not checkable, so this must come first.
        // Setting the check does not emit triggered, so the command is not run.
        action->setCheckable(true);
        action->setChecked(pressed);
    }
}

bool MainFrame::IsButtonPressed(uint32_t id) const {
    QAction* action = ToolBarAction(id);
    return action != nullptr && action->isChecked();
}

bool MainFrame::CreateStatusBar(const std::vector<StatusPane>& panes) {
    for (const StatusPane& pane : panes) {
        auto* label = new QLabel(ToUnicode(pane.text));
        label->setObjectName(QString::number(pane.id));
        m_panes.push_back(label);
        // The status bar takes ownership of the label; m_panes merely points to it.
        statusBar()->addPermanentWidget(label);
        // Width 0 leaves the label to size itself by its text.
        if (pane.width > 0) {
            label->setFixedWidth(pane.width);
        }
    }
    return true;
}

void MainFrame::SetPaneText(size_t index, const std::string& text) {
    // Pane 0 has no label, so the others are shifted by one: with two panes, 1 and 2 reach
    // m_panes[0] and m_panes[1], and 3 is ignored.
    if (index == 0) {
        SetMessageText(text);
    } else if (index <= m_panes.size()) {
        m_panes[index - 1]->setText(ToUnicode(text));
    }
}

std::string MainFrame::PaneText(size_t index) const {
    if (index == 0) {
        // This is the message shown at the moment, which may be the status prompt of a menu item
        // or button under the pointer.
        return ToCp1251(statusBar()->currentMessage());
    }
    return index <= m_panes.size() ? ToCp1251(m_panes[index - 1]->text()) : std::string();
}

void MainFrame::SetPaneWidth(size_t index, int width) {
    if (index >= 1 && index <= m_panes.size()) {
        m_panes[index - 1]->setFixedWidth(width);
    }
}

// The message pane reports 0, as does an index past the last pane.
int MainFrame::PaneWidth(size_t index) const {
    return index >= 1 && index <= m_panes.size() ? m_panes[index - 1]->width() : 0;
}

// No timeout is given, so the text stays until another message replaces or clears it.
void MainFrame::SetMessageText(const std::string& text) { statusBar()->showMessage(ToUnicode(text)); }

}  // namespace fw
