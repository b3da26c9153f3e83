/*
 * Runs the MDI main window: its menu, commands, keys and dropped files. Menu items, buttons and
 * accelerators end in a CommandRoute, built afresh for each use from the view concerned, its
 * document and frame, this window and the application. The menu shown belongs to the active
 * document's template, or to the frame when there is none. Command states are refreshed after a
 * command, on a change of child, when a pop-up opens and by a timer.
 */
#include "platform/ui/MainFrame.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "platform/ui/Application.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/QtMenus.h"
#include "platform/ui/View.h"
#include "platform/ui/VirtualKeys.h"

namespace fw {
namespace {

// How often the tool bar's buttons follow their commands' state while idle.
constexpr int kIdleUpdateMs = 250;

}  // namespace

MainFrame::MainFrame(MenuModel menu) : m_mdiArea(new QMdiArea(this)), m_menu(std::move(menu)) {
    setCentralWidget(m_mdiArea);
    setAcceptDrops(true);
    // The signal also comes when the last child goes, which brings back the frame's own menu.
    QObject::connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { ShowCurrentMenu(); });
    // The command id travels in the action's data.
    QObject::connect(menuBar(), &QMenuBar::triggered, this,
                     [this](QAction* action) { ExecuteCommand(action->data().toUInt()); });
    auto* idle = new QTimer(this);
    QObject::connect(idle, &QTimer::timeout, this, [this] { UpdateCommandStates(); });
    idle->start(kIdleUpdateMs);

    OnCommand(kIdWindowNew, [this] { NewWindow(); });
    OnCommand(kIdWindowCascade, [this] { m_mdiArea->cascadeSubWindows(); });
    OnCommand(kIdWindowTile, [this] { m_mdiArea->tileSubWindows(); });
    OnCommand(kIdWindowArrange, [this] { ArrangeIcons(); });
    ShowCurrentMenu();
}

// The children go while the frame is still whole: their views leave their
// documents through the template.
MainFrame::~MainFrame() {
    // The base class would delete the area only after this class's members are gone, while a
    // closing child can still trigger ShowCurrentMenu, which needs them. subWindowList returns a
    // copy, so deleting during the walk is fine.
    for (QMdiSubWindow* child : m_mdiArea->subWindowList()) {
        delete child;
    }
}

ChildFrame* MainFrame::ActiveChild() const {
    // currentSubWindow keeps naming the child while the application is inactive, unlike
    // activeSubWindow. With no child the cast of null gives null.
    return dynamic_cast<ChildFrame*>(m_mdiArea->currentSubWindow());
}

View* MainFrame::ActiveView() const {
    ChildFrame* child = ActiveChild();
    return child != nullptr ? child->view() : nullptr;
}

void MainFrame::AddChild(ChildFrame& child) {
    m_mdiArea->addSubWindow(&child);
    child.show();
    m_mdiArea->setActiveSubWindow(&child);
    // Activation may already have switched the menu through the signal; this call then just
    // refreshes the states.
    ShowCurrentMenu();
}

CommandRoute MainFrame::ActiveRoute() { return RouteFrom(ActiveView()); }

CommandRoute MainFrame::RouteFrom(View* view) {
    if (view == nullptr) {
        return CommandRoute({this, Application::Instance()});
    }
    return CommandRoute({view, view->GetDocument(), view->frame(), this, Application::Instance()});
}

bool MainFrame::ExecuteCommand(uint32_t id) {
    bool ran = ActiveRoute().Execute(id);
    // The command may have opened, closed or switched windows, so the states are taken from a new
    // route instead of the one just used.
    UpdateCommandStates();
    return ran;
}

bool MainFrame::TranslateAccelerator(uint32_t virtualKey, uint32_t modifiers, View* from) {
    std::optional<uint32_t> id = m_accelerators.Find(virtualKey, modifiers);
    if (!id) {
        return false;
    }
    // The route starts at the view passed in, which need not be the active one. The result of
    // Execute is dropped on purpose of the contract: a key found in the table counts as used even
    // if its command did not run.
    RouteFrom(from).Execute(*id);
    UpdateCommandStates();
    return true;
}

// Returns the template's own model, not a copy. Windows of one template therefore share one menu
// and its states.
MenuModel& MainFrame::CurrentMenu() {
    View* view = ActiveView();
    Document* document = view != nullptr ? view->GetDocument() : nullptr;
    DocTemplate* owner = document != nullptr ? document->docTemplate() : nullptr;
    return owner != nullptr ? owner->menu() : m_menu;
}

// States go from the route into the menu model and from there to the menu bar. Buttons ask the
// route directly, so they work for commands the menu lacks; their pressed look is left to
// PressButton.
void MainFrame::UpdateCommandStates() {
    CommandRoute route = ActiveRoute();
    MenuModel& menu = CurrentMenu();
    menu.ApplyCommandStates(route);
    RefreshActions(*menuBar(), menu);
    for (auto& [id, action] : m_buttons) {
        action->setEnabled(route.Query(id).enabled);
    }
}

// Swaps the menu bar when the active child's menu differs from the shown one.
void MainFrame::ShowCurrentMenu() {
    MenuModel& menu = CurrentMenu();
    // Models are compared by address, so moving between two windows of one template rebuilds
    // nothing. Edited items in the same model go unnoticed too, which is why RebuildMenuBar
    // exists.
    if (&menu != m_shownMenu) {
        m_shownMenu = &menu;
        FillQMenuBar(*menuBar(), menu);
        ApplyMenuPrompts();
        for (QMenu* popup : menuBar()->findChildren<QMenu*>()) {
            // Opening a pop-up refreshes the states at once; otherwise they could be up to one
            // timer interval old.
            QObject::connect(popup, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
        }
    }
    UpdateCommandStates();
}

void MainFrame::RebuildMenuBar() {
    // No model has a null address, so ShowCurrentMenu is bound to fill the bar again.
    m_shownMenu = nullptr;
    ShowCurrentMenu();
}

void MainFrame::ApplyMenuPrompts() {
    for (QAction* action : menuBar()->findChildren<QAction*>()) {
        // An action without an id yields 0, for which PromptOf returns an empty text.
        action->setStatusTip(StatusPromptOf(action->data().toUInt()));
    }
}

void MainFrame::NewWindow() {
    View* view = ActiveView();
    Document* document = view != nullptr ? view->GetDocument() : nullptr;
    if (document != nullptr && document->docTemplate() != nullptr) {
        // The new frame shows the same document, so Document numbers the titles of its windows.
        document->docTemplate()->CreateFrame(*document, *this);
    }
}

// Minimised children in a row along the bottom of the area.
void MainFrame::ArrangeIcons() {
    int x = 0;
    for (QMdiSubWindow* child : m_mdiArea->subWindowList()) {
        if (child->isMinimized()) {
            // In an area 600 high, children of 160 x 30 land at (0, 570), then (160, 570). The row
            // does not wrap.
            child->move(x, m_mdiArea->viewport()->height() - child->height());
            x += child->width();
        }
    }
}

void MainFrame::keyPressEvent(QKeyEvent* event) {
    uint32_t key = VirtualKeyOf(*event);
    // Key 0 means no virtual key. A key outside the accelerator table goes on to Qt's own
    // handling.
    if (key == 0 || !TranslateAccelerator(key, Window::ModifiersOf(event->modifiers()), ActiveView())) {
        QMainWindow::keyPressEvent(event);
    }
}

void MainFrame::OnDropFiles(const std::vector<std::string>& paths) {
    if (Application* application = Application::Instance()) {
        for (const std::string& path : paths) {
            application->OpenDocumentFile(path);
        }
    }
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL is accepted at this stage; dropEvent sorts out those that are not local files.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void MainFrame::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            // Paths are in the encoding of the file system, not in code page 1251 like the texts
            // of the interface.
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
        }
    }
    event->acceptProposedAction();
    activateWindow();
    OnDropFiles(paths);
}

// Closing the frame closes every document window first.
void MainFrame::closeEvent(QCloseEvent* event) {
    m_mdiArea->closeAllSubWindows();
    event->accept();
}

}  // namespace fw
