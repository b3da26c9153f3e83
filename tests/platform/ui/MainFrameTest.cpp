/*
 * Runs the whole window framework together: an application with one document template, a main
 * frame with menus, tool bar and status bar, and child windows holding views. The fixture builds
 * and shows a fresh set for each test. Commands enter through menu actions, accelerators, pop-ups
 * or ExecuteCommand and travel from the active view outwards; handlers write to a shared log, or
 * create documents, and the tests read the outcome from there. Static refuse flags make the
 * creation of a document or view fail on demand.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <cstdlib>

#include "platform/Canvas.h"
#include "platform/Cp1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/QtMenus.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/View.h"

namespace {

// Ids as a program would give them.
constexpr uint32_t kNew = 57600;
constexpr uint32_t kClose = 57602;
constexpr uint32_t kSaveAsView = 57603;
constexpr uint32_t kSave = 32807;
// Has an accelerator but no handler, to show what happens to a key whose command nobody takes.
constexpr uint32_t kUnhandled = 32792;
constexpr uint32_t kAbout = 57664;
constexpr uint32_t kColorMode = 32801;
constexpr uint32_t kMover = 32790;
constexpr uint32_t kFind = 32773;

// Shared by the handlers of documents, views and the application. SetUp clears it, and tests that
// loop over cases clear it again before each one.
std::vector<std::string> g_log;

class TestDocument : public fw::Document {
public:
    // Static because the template's factory creates the document, so a test has no object to
    // configure beforehand. SetUp resets the flag for each test.
    static inline bool refuse = false;
    TestDocument() {
        OnCommand(kSave, [] { g_log.push_back("document save"); });
        // The view handles this id too. With a view active its handler wins and this one must stay
        // silent.
        OnCommand(kSaveAsView, [] { g_log.push_back("document save as view"); });
    }
    bool OnNewDocument() override { return !refuse; }
};

class TestView : public fw::View {
public:
    static inline bool refuse = false;
    std::vector<uint32_t> keys;
    std::vector<intptr_t> updates;

    TestView() {
        OnCommand(kSaveAsView, [] { g_log.push_back("view save as view"); });
        // The handler does nothing but has to exist: it makes the command enabled, while the
        // updater below supplies the check mark.
        OnCommand(kColorMode, [] {});
        OnUpdateCommand(kColorMode, [](fw::CommandUi& ui) { ui.checked = true; });
    }
    void OnUpdate(fw::View*, intptr_t hint) override { updates.push_back(hint); }

protected:
    // A return of -1 makes the creation of the window fail; 0 lets it go on.
    int OnCreate() override { return refuse ? -1 : 0; }
    // Records the keys left over after accelerators have taken theirs.
    void OnKeyDown(uint32_t key, uint32_t, uint32_t) override { keys.push_back(key); }
    void OnDraw(fw::Canvas& canvas) override {
        // The low byte of the colour is red, so this paints a red square of 30 by 30 pixels in the
        // top left corner.
        canvas.FillRect({0, 0, 30, 30}, fw::Brush::Solid(0x000000FF));
    }
};

class TestApplication : public fw::Application {
public:
    std::vector<std::string> opened;
    // Records the path and opens nothing; the null result means that no document came of it.
    fw::Document* OpenDocumentFile(const std::string& path) override {
        opened.push_back(path);
        return nullptr;
    }
};

// Shown while no child window is open. Exit (57665) gets no handler in these tests, so it serves
// as a disabled item.
fw::MenuModel NoChildMenu() {
    return fw::MenuModel({fw::MenuPopup("&File", {fw::MenuItem("&New\tCtrl+N", kNew), fw::MenuSeparator(),
                                                  fw::MenuItem("E&xit", 57665)}),
                          fw::MenuPopup("&Help", {fw::MenuItem("&About KV99...", kAbout)})});
}

// Belongs to the document template and replaces the other menu while a child is open. Close has no
// handler here and stays disabled.
fw::MenuModel ChildMenu() {
    return fw::MenuModel(
        {fw::MenuPopup("&File", {fw::MenuItem("&Close", kClose), fw::MenuItem("&Save", kSave),
                                 fw::MenuItem("Save As &View\tCtrl+S", kSaveAsView)}),
         fw::MenuPopup("&View", {fw::MenuItem("Color mode", kColorMode)}),
         fw::MenuPopup("&Window", {fw::MenuItem("&New Window", fw::kIdWindowNew),
                                   fw::MenuItem("&Cascade", fw::kIdWindowCascade),
                                   fw::MenuItem("&Tile", fw::kIdWindowTile),
                                   fw::MenuItem("&Arrange Icons", fw::kIdWindowArrange)}),
         fw::MenuPopup("&Help", {fw::MenuItem("&About KV99...", kAbout)})});
}

QImage Icon(QRgb color) {
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(color);
    return icon;
}

class MainFrameTest : public testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        TestDocument::refuse = false;
        TestView::refuse = false;
        app = std::make_unique<TestApplication>();
        app->SetDocTemplate(std::make_unique<fw::DocTemplate>(
            "KV99-", ChildMenu(),
            fw::DocTemplateParts{[] { return std::make_unique<TestDocument>(); },
                                 [] { return new TestView; }, {}}));
        // The template and the main frame belong to the application, which is why frame() and
        // docTemplate() look them up there.
        app->SetMainFrame(std::make_unique<fw::MainFrame>(NoChildMenu()));
        app->OnCommand(kNew, [this] { docTemplate().OpenNewDocument(frame()); });
        app->OnCommand(kAbout, [] { g_log.push_back("about"); });
        // S appears twice and differs only in its modifiers, so Ctrl+Alt+S must not be taken for
        // Ctrl+S.
        frame().SetAccelerators(fw::AcceleratorTable({{'N', fw::kModCtrl, kNew},
                                                      {'S', fw::kModCtrl, kSaveAsView},
                                                      {'S', fw::kModCtrl | fw::kModAlt, kSave},
                                                      {'M', fw::kModCtrl | fw::kModAlt, kUnhandled}}));
        // A prompt may have two parts split by a newline: the text for the message pane, then the
        // tip. Texts are in code page 1251, and an empty one means that there is no prompt.
        frame().SetPromptSource([](uint32_t id) {
            switch (id) {
                case kMover:
                    return std::string("Move the map\nMover");
                case kAbout:
                    return std::string("Программа"_cp1251);
                default:
                    return std::string();
            }
        });
        // The entry with id 0 is a separator, not a button.
        frame().CreateToolBar({{kNew, Icon(qRgb(0, 128, 0))}, {0, {}}, {kMover, Icon(qRgb(0, 0, 200))},
                               {kFind, Icon(qRgb(200, 0, 0))}, {kAbout, Icon(qRgb(200, 200, 0))}});
        // These panes are numbered from 1, since pane 0 is the message area: the 300 pixel pane is
        // 1, CAP is 2 and NUM is 3.
        frame().CreateStatusBar({{0, "", 300}, {59137, "CAP"}, {59138, "NUM"}, {59139, "SCRL"}});
        frame().resize(640, 480);
        frame().show();
        // Waits until the window is really on screen, as key events and grabbed pictures depend on
        // it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    }
    void TearDown() override {
        app.reset();
        // The pressed-key state outlives the window, so it is cleared to keep a simulated Ctrl or
        // Alt out of the next test.
        fw::ReleaseAllKeys();
    }

    fw::MainFrame& frame() { return *app->mainFrame(); }
    fw::DocTemplate& docTemplate() { return *app->docTemplate(); }

    // Gives null when no view is active, so callers check it before use.
    TestView* ActiveView() { return dynamic_cast<TestView*>(frame().ActiveView()); }

    std::vector<QString> MenuTitles() {
        std::vector<QString> titles;
        for (QAction* action : frame().menuBar()->actions()) {
            titles.push_back(action->text());
        }
        return titles;
    }

    QAction* MenuAction(uint32_t id) {
        // Searches the submenus too, by the command id stored in the action's data. Actions that
        // merely open a submenu are passed over.
        for (QAction* action : frame().menuBar()->findChildren<QAction*>()) {
            if (action->data().toUInt() == id && action->menu() == nullptr) {
                return action;
            }
        }
        return nullptr;
    }

    std::vector<QString> ChildTitles() {
        std::vector<QString> titles;
        // Qt lists subwindows in creation order by default, so titles can be compared by position.
        for (QMdiSubWindow* child : frame().mdiArea().subWindowList()) {
            titles.push_back(child->windowTitle());
        }
        return titles;
    }

    std::unique_ptr<TestApplication> app;
};

TEST_F(MainFrameTest, UntitledDocumentsAreNumberedAndARefusedOneLeavesNothing) {
    ASSERT_NE(docTemplate().OpenNewDocument(frame()), nullptr);
    // First the document refuses, then the view. Neither attempt may leave a document or window
    // behind or use up a number, so the next success is KV99-2 and not KV99-4.
    TestDocument::refuse = true;
    EXPECT_EQ(docTemplate().OpenNewDocument(frame()), nullptr);
    TestDocument::refuse = false;
    TestView::refuse = true;
    EXPECT_EQ(docTemplate().OpenNewDocument(frame()), nullptr);
    TestView::refuse = false;
    ASSERT_NE(docTemplate().OpenNewDocument(frame()), nullptr);

    ASSERT_EQ(docTemplate().documents().size(), 2u);
    EXPECT_EQ(docTemplate().documents()[0]->title(), "KV99-1");
    EXPECT_EQ(docTemplate().documents()[1]->title(), "KV99-2");
    EXPECT_EQ(ChildTitles(), (std::vector<QString>{"KV99-1", "KV99-2"}));
}

TEST_F(MainFrameTest, ASecondWindowNumbersTheTitlesAndClosingTheLastEndsTheDocument) {
    fw::Document* document = docTemplate().OpenNewDocument(frame());
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(MenuAction(fw::kIdWindowNew) != nullptr);
    MenuAction(fw::kIdWindowNew)->trigger();
    ASSERT_EQ(document->views().size(), 2u);
    EXPECT_EQ(ChildTitles(), (std::vector<QString>{"KV99-1:1", "KV99-1:2"}));

    // Deleting the frame removes its view from the document. With one view left the title loses
    // its ":1" suffix.
    delete document->views()[1]->frame();
    EXPECT_EQ(ChildTitles(), (std::vector<QString>{"KV99-1"}));
    // The document ends with its last view, so the pointer must not be used after this; the check
    // asks the template instead.
    delete document->views()[0]->frame();
    EXPECT_TRUE(docTemplate().documents().empty());
}

TEST_F(MainFrameTest, TheMenuBarSwapsWithTheFirstAndLastChild) {
    const std::vector<QString> noChild{"&File", "&Help"};
    const std::vector<QString> withChild{"&File", "&View", "&Window", "&Help"};
    EXPECT_EQ(MenuTitles(), noChild);
    fw::Document* document = docTemplate().OpenNewDocument(frame());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(MenuTitles(), withChild);
    // Compares addresses: the frame must use the template's own menu, not a copy.
    EXPECT_EQ(&frame().CurrentMenu(), &docTemplate().menu());
    delete document->views()[0]->frame();
    // Lets pending events run, so that work queued by the deletion is done before the titles are
    // read.
    QApplication::processEvents();
    EXPECT_EQ(MenuTitles(), noChild);
}

TEST_F(MainFrameTest, AcceleratorsRouteFromTheViewBeforeItsOwnKeysAndUnhandledOnesDoNothing) {
    ASSERT_NE(docTemplate().OpenNewDocument(frame()), nullptr);
    TestView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> log;
        std::vector<uint32_t> keys;  // what reached the view's own key handling
    } cases[] = {
        {Qt::Key_S, Qt::ControlModifier, {"view save as view"}, {fw::VK_CONTROL}},
        {Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, {"document save"}, {fw::VK_CONTROL, fw::VK_MENU}},
        {Qt::Key_M, Qt::ControlModifier | Qt::AltModifier, {}, {fw::VK_CONTROL, fw::VK_MENU}},
        {Qt::Key_PageDown, Qt::NoModifier, {}, {fw::VK_NEXT}},
        {Qt::Key_S, Qt::NoModifier, {}, {'S'}},
    };
    for (const Case& c : cases) {
        g_log.clear();
        view->keys.clear();
        QTest::keyClick(view, c.key, c.modifiers);
        EXPECT_EQ(g_log, c.log) << c.key;
        EXPECT_EQ(view->keys, c.keys) << c.key;
    }
    // Ctrl+N runs the application's handler: a second document.
    QTest::keyClick(view, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(docTemplate().documents().size(), 2u);
}

// Answers a pop-up menu with a fixed id.
class AnsweringPopups final : public fw::PopupMenuRunner {
public:
    explicit AnsweringPopups(uint32_t id) : m_id(id) {}
    // Ignores the menu and its position, so no pop-up window opens and the test cannot block.
    uint32_t Run(const fw::MenuModel&, size_t, QPoint, QWidget*) override { return m_id; }

private:
    uint32_t m_id;
};

TEST_F(MainFrameTest, APopUpChoiceIsRoutedFromItsView) {
    ASSERT_NE(docTemplate().OpenNewDocument(frame()), nullptr);
    fw::MenuModel popup({fw::MenuPopup("", {fw::MenuItem("Save", kSave), fw::MenuItem("About", kAbout)})});
    struct Case {
        uint32_t answer;
        std::vector<std::string> log;
    } cases[] = {{kSave, {"document save"}}, {kAbout, {"about"}}, {0, {}}};
    // Save is handled by the document and About by the application, so the choice must travel
    // beyond the view. The answer 0 stands for a menu closed without a choice: it is returned and
    // nothing is routed.
    for (const Case& c : cases) {
        AnsweringPopups runner(c.answer);
        fw::SetPopupMenuRunner(&runner);
        g_log.clear();
        EXPECT_EQ(ActiveView()->TrackPopupMenu(popup, 0, {}), c.answer);
        EXPECT_EQ(g_log, c.log);
        // The runner is a local of this loop pass, so the global pointer is cleared before it goes
        // away.
        fw::SetPopupMenuRunner(nullptr);
    }
}

TEST_F(MainFrameTest, TheFrameTranslatesKeysWhenNoViewTakesThem) {
    QTest::keyClick(&frame(), Qt::Key_S, Qt::ControlModifier);  // nobody without a view
    // The application is still on the route without a view, so Ctrl+N makes a document. That
    // handler writes no log entry, hence the empty log below.
    QTest::keyClick(&frame(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(docTemplate().documents().size(), 1u);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(MainFrameTest, MenusAndButtonsFollowTheActiveRoute) {
    // Enabled and checked states are stored in the actions, so the test refreshes them explicitly
    // before reading, and again after the route has changed.
    frame().UpdateCommandStates();
    ASSERT_NE(MenuAction(kNew), nullptr);
    EXPECT_TRUE(MenuAction(kNew)->isEnabled());
    EXPECT_FALSE(MenuAction(57665)->isEnabled()) << "nobody handles Exit here";
    EXPECT_FALSE(frame().ToolBarAction(kMover)->isEnabled());
    EXPECT_TRUE(frame().ToolBarAction(kAbout)->isEnabled());

    ASSERT_NE(docTemplate().OpenNewDocument(frame()), nullptr);
    frame().UpdateCommandStates();
    struct Case {
        // Save is enabled by the document, Save As View by the view, Tile by the framework and
        // About by the application. Only Color mode has an updater that sets a check.
        uint32_t id;
        bool enabled;
        bool checked;
    } cases[] = {
        {kClose, false, false},    {kSave, true, false},           {kSaveAsView, true, false},
        {kColorMode, true, true},  {fw::kIdWindowTile, true, false}, {kAbout, true, false},
    };
    for (const Case& c : cases) {
        QAction* action = MenuAction(c.id);
        ASSERT_NE(action, nullptr) << c.id;
        EXPECT_EQ(action->isEnabled(), c.enabled) << c.id;
        EXPECT_EQ(action->isChecked(), c.checked) << c.id;
    }
    EXPECT_FALSE(frame().ToolBarAction(kFind)->isEnabled());
    MenuAction(kAbout)->trigger();
    EXPECT_EQ(g_log, std::vector<std::string>{"about"});
}

TEST_F(MainFrameTest, ToolBarButtonsCarryTipsPromptsAndAPressedState) {
    QAction* mover = frame().ToolBarAction(kMover);
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->toolTip(), "Mover");
    EXPECT_EQ(mover->statusTip(), "Move the map");
    // Without a tip part the prompt is the tip too.
    EXPECT_EQ(frame().ToolBarAction(kAbout)->toolTip(), QString::fromUtf8("Программа"));
    // Menu items show the same prompt in the message pane.
    ASSERT_NE(MenuAction(kAbout), nullptr);
    EXPECT_EQ(MenuAction(kAbout)->statusTip(), QString::fromUtf8("Программа"));
    // The prompt source has no text for New, so its status tip stays empty.
    EXPECT_EQ(MenuAction(kNew)->statusTip(), "");
    EXPECT_EQ(frame().toolBar()->iconSize(), QSize(16, 16));
    // Id 0 marks separators, so looking it up finds no button.
    EXPECT_EQ(frame().ToolBarAction(0), nullptr);
    frame().PressButton(kMover, true);
    EXPECT_TRUE(frame().IsButtonPressed(kMover));
    frame().PressButton(kMover, false);
    EXPECT_FALSE(frame().IsButtonPressed(kMover));
    // Find was never pressed, so the state of Mover must not carry over to it.
    EXPECT_FALSE(frame().IsButtonPressed(kFind));
}

TEST_F(MainFrameTest, StatusPanesHoldTextsAndWidths) {
    // Runs pending layout work before the widths are measured.
    QApplication::processEvents();
    EXPECT_EQ(frame().PaneWidth(1), 300);
    EXPECT_EQ(frame().PaneText(2), "CAP");
    frame().SetPaneText(1, "55.75 37.61");
    EXPECT_EQ(frame().PaneText(1), "55.75 37.61");
    // The message text goes to pane 0 and leaves the other panes alone.
    frame().SetMessageText("Route 12 km");
    EXPECT_EQ(frame().PaneText(0), "Route 12 km");
    frame().SetPaneWidth(3, 40);
    EXPECT_EQ(frame().PaneWidth(3), 40);
    frame().SetPaneText(9, "nowhere");  // beyond the panes: ignored
    EXPECT_EQ(frame().PaneText(9), "");
}

TEST_F(MainFrameTest, FilesDroppedOnTheFrameAreOpenedThroughTheApplication) {
    QMimeData data;
    // The middle address is not a local file. It must be skipped without stopping the file after
    // it from being opened, and the order must be kept.
    data.setUrls({QUrl::fromLocalFile("/maps/a.pkv"), QUrl("https://example.org/b.pkv"),
                  QUrl::fromLocalFile("/maps/c.pkv")});
    QDragEnterEvent enter({10, 10}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame(), &enter);
    // A drag has to be accepted on entering before a real drop would follow.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame(), &drop);
    EXPECT_EQ(app->opened, (std::vector<std::string>{"/maps/a.pkv", "/maps/c.pkv"}));
}

TEST_F(MainFrameTest, UpdateAllViewsPassesTheHintToEveryViewButTheSender) {
    fw::Document* document = docTemplate().OpenNewDocument(frame());
    ASSERT_NE(document, nullptr);
    frame().ExecuteCommand(fw::kIdWindowNew);
    ASSERT_EQ(document->views().size(), 2u);
    auto* first = dynamic_cast<TestView*>(document->views()[0]);
    auto* second = dynamic_cast<TestView*>(document->views()[1]);
    // Creating the views may already have sent updates, so the lists are emptied to leave just the
    // call under test.
    first->updates.clear();
    second->updates.clear();
    // The first view is named as the sender, so it is left out and the second one receives the
    // hint 7.
    document->UpdateAllViews(first, 7);
    EXPECT_TRUE(first->updates.empty());
    EXPECT_EQ(second->updates, std::vector<intptr_t>{7});
}

TEST_F(MainFrameTest, WindowCommandsArrangeTheChildren) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(docTemplate().OpenNewDocument(frame()), nullptr);
    }
    frame().ExecuteCommand(fw::kIdWindowTile);
    // The list is in creation order, so an index means the same child throughout the test.
    QList<QMdiSubWindow*> children = frame().mdiArea().subWindowList();
    ASSERT_EQ(children.size(), 3);
    // Tiled children do not overlap.
    EXPECT_FALSE(children[0]->geometry().intersects(children[1]->geometry()));
    // Cascaded windows are offset but overlap, the opposite of the tiled check above.
    frame().ExecuteCommand(fw::kIdWindowCascade);
    EXPECT_NE(children[0]->pos(), children[1]->pos());
    EXPECT_TRUE(children[0]->geometry().intersects(children[1]->geometry()));

    children[0]->showMinimized();
    children[1]->showMinimized();
    frame().ExecuteCommand(fw::kIdWindowArrange);
    int bottom = frame().mdiArea().viewport()->height();
    // QRect::bottom() and right() are the last pixels inside, hence the + 1: the icons stand on
    // the lower edge of the viewport and the second begins right where the first ends.
    EXPECT_EQ(children[0]->geometry().bottom() + 1, bottom);
    EXPECT_EQ(children[1]->geometry().bottom() + 1, bottom);
    EXPECT_EQ(children[1]->x(), children[0]->geometry().right() + 1);
}

TEST_F(MainFrameTest, TheFrameShowsTheViewsSurface) {
    ASSERT_NE(docTemplate().OpenNewDocument(frame()), nullptr);
    TestView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    // Sized so that both points probed below, at 15 and 45, lie well within the view.
    frame().ActiveChild()->resize(300, 200);
    QApplication::processEvents();
    // Draws the surface at once, so the grabbed picture does not depend on a later paint event.
    view->PaintNow();
    QImage shot = frame().grab().toImage();
    if (const char* path = std::getenv("KV99_UI_SHOT")) {
        shot.save(path);
    }
    // Positions are converted from view to frame coordinates because the picture is of the whole
    // frame. The point at 15 is within the 30 pixel square and must be red; the one at 45 is past
    // it and must show the white background.
    QPoint inside = view->mapTo(&frame(), QPoint(15, 15));
    QPoint outside = view->mapTo(&frame(), QPoint(45, 45));
    EXPECT_EQ(shot.pixel(inside), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(outside), qRgb(255, 255, 255));
}

}  // namespace
