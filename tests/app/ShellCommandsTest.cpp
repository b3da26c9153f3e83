/*
 * Drives a started application from the inside: tests send key presses and command ids to the main
 * frame, then read back its menu, tool bar, status bar, windows and the log of messages shown. The
 * fixture starts the program and empties that log first, so a test sees only what its own commands
 * caused. Where a command opens a modal dialog, a runner object takes the place of the user; it is
 * installed just before the command and removed right after it. The last test needs no application
 * and builds the in-place tool bar inside a plain Qt window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QToolBar>
#include <filesystem>

#include "app/InPlaceFrame.h"
#include "app/KV99Doc.h"
#include "app/KV99View.h"
#include "dialogs/GpsStatusDlg.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ShellTestSupport.h"

namespace {

using app_test::ShellTest;

// Starting without arguments leaves one untitled document with an active window, which the key and
// command tests rely on. The base class destroys the application again after the test.
class ShellCommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Start();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
        // Frame() without checking that the start worked.
        ASSERT_TRUE(started);
        // The base class emptied the log before the start; this second reset drops whatever the
        // start itself logged, so counts below begin at zero.
        test_env::Messages().Reset();
    }

    CKV99View& ActiveView() { return static_cast<CKV99View&>(*Frame().ActiveView()); }
    // True means the frame took the key, not that a command ran: Ctrl+Alt+M gives true below
    // although its command has no handler.
    bool Key(uint32_t key, uint32_t modifiers) {
        return Frame().TranslateAccelerator(key, modifiers, Frame().ActiveView());
    }
};

// Ctrl+S stops at the window; the document's save is Ctrl+Alt+S, which on
// the untitled document asks for a name first.
TEST_F(ShellCommandsTest, CtrlSStopsAtTheViewAndCtrlAltSReachesTheDocumentsSave) {
    EXPECT_TRUE(Key('S', fw::kModCtrl));
    // The key was taken, yet neither a file dialog nor a message followed, which shows that it
    // ended without reaching a save.
    EXPECT_TRUE(test_env::Messages().fileDialogs().empty());
    EXPECT_TRUE(test_env::Messages().shown().empty());

    EXPECT_TRUE(Key('S', fw::kModCtrl | fw::kModAlt));
    ASSERT_EQ(test_env::Messages().fileDialogs().size(), 1u);
    EXPECT_EQ(test_env::Messages().fileDialogs()[0].kind, fw::FileDialogRequest::Kind::Save);
}

TEST_F(ShellCommandsTest, TheBlockedCommandOnlyShowsItsMessage) {
    EXPECT_TRUE(Key('G', fw::kModCtrl | fw::kModAlt));

    ASSERT_EQ(test_env::Messages().shown().size(), 1u);
    // The text is compared letter for letter, so it has to match the program's string exactly as
    // it is spelled there.
    EXPECT_EQ(test_env::Messages().shown()[0].text, "This operstion is temporary blocked");
    EXPECT_EQ(test_env::Messages().shown()[0].caption, "Korvalis error");
}

// Commands of later parts and ids nobody handles are greyed in the menu,
// disabled on the tool bar, and their keys do nothing.
TEST_F(ShellCommandsTest, UnhandledCommandsAreDisabledEverywhere) {
    // Brings the menu and tool bar states up to date by hand, because no event loop runs between
    // here and the checks.
    Frame().UpdateCommandStates();
    fw::MenuModel& menu = Frame().CurrentMenu();
    for (uint32_t id :
         {res::ID_ROUTE_START, res::ID_EDIT_LAYERS}) {
        EXPECT_FALSE(menu.IsEnabled(id)) << id;
    }
    // These ids are asked of the command route itself, so the answer does not depend on their
    // having a menu item or a button.
    for (uint32_t id :
         {res::ID_AUTOMATION_SELF_TEST, res::ID_JAM_FILTER_DIALOG, res::ID_CLASSIFIER}) {
        EXPECT_FALSE(Frame().ActiveRoute().Query(id).enabled) << id;
    }
    for (uint32_t id : {res::ID_CMD_32773, res::ID_EDIT_FIND}) {
        // Tells a disabled button from an absent one, and guards the dereference on the next line.
        ASSERT_NE(Frame().ToolBarAction(id), nullptr) << id;
        EXPECT_FALSE(Frame().ToolBarAction(id)->isEnabled()) << id;
    }
    // Two commands that must stay enabled; without them the test would also pass if everything
    // were greyed.
    EXPECT_TRUE(menu.IsEnabled(res::ID_SAVE_DOCUMENT));
    EXPECT_TRUE(Frame().ToolBarAction(res::ID_FILE_OPEN)->isEnabled());

    EXPECT_TRUE(Key('M', fw::kModCtrl | fw::kModAlt)) << "the key is in the table";
    // Running the same command directly reports false, so the true above came from the key table
    // alone.
    EXPECT_FALSE(Frame().ExecuteCommand(res::ID_CTRL_ALT_M));
    EXPECT_TRUE(test_env::Messages().shown().empty());
}

TEST_F(ShellCommandsTest, TheMenuFollowsTheActiveWindow) {
    // Contains asks whether the item is in the menu, not whether it can be used: the route command
    // is present here although it is disabled.
    EXPECT_TRUE(Frame().CurrentMenu().Contains(res::ID_ROUTE_START))
        << "menu 129 with a map window";
    // Hidden, so no paint runs: Qt's image threads synchronise out of the
    // thread checker's sight.
    Frame().hide();
    Frame().ExecuteCommand(res::ID_FILE_CLOSE);
    // A closed window is removed by a deferred delete, so the view and document checks hold only
    // after the queue has run.
    app_test::DrainEvents();

    EXPECT_EQ(Frame().ActiveView(), nullptr);
    EXPECT_FALSE(Frame().CurrentMenu().Contains(res::ID_ROUTE_START)) << "menu 128 without one";
    EXPECT_TRUE(Frame().CurrentMenu().Contains(res::ID_FILE_NEW));
    EXPECT_TRUE(app->docTemplate()->documents().empty());
}

// Pressing the first button gives the second one something to release: the pair goes from pressed
// and released to released and pressed.
TEST_F(ShellCommandsTest, MoverAndZoomerButtonsActAsAPair) {
    Frame().PressMoverButton();
    EXPECT_TRUE(Frame().IsButtonPressed(res::ID_MOVER));
    EXPECT_FALSE(Frame().IsButtonPressed(res::ID_ZOOMER));

    Frame().PressZoomerButton();
    EXPECT_FALSE(Frame().IsButtonPressed(res::ID_MOVER));
    EXPECT_TRUE(Frame().IsButtonPressed(res::ID_ZOOMER));
}

TEST_F(ShellCommandsTest, StatusBarPanes) {
    // Pane 1 is identified by its width constant and is still empty after a start; panes 2 to 4
    // carry fixed captions.
    EXPECT_EQ(Frame().PaneWidth(1), CMainFrame::kCursorPaneWidth);
    EXPECT_EQ(Frame().PaneText(1), "");
    EXPECT_EQ(Frame().PaneText(2), "CAP");
    EXPECT_EQ(Frame().PaneText(3), "NUM");
    EXPECT_EQ(Frame().PaneText(4), "SCRL");
}

TEST_F(ShellCommandsTest, TheBarCommandsHideAndShowTheirBars) {
    Frame().show();
    ASSERT_TRUE(Frame().ExecuteCommand(res::ID_VIEW_TOOLBAR));
    // isHidden reads the bar's own state rather than whether it can be seen on screen, so this
    // reflects the command and not the window around it.
    EXPECT_TRUE(Frame().toolBar()->isHidden());
    // The check mark is read without a call to UpdateCommandStates in the test, so it has to be
    // current as soon as the command returns.
    EXPECT_FALSE(Frame().CurrentMenu().IsChecked(res::ID_VIEW_TOOLBAR));

    ASSERT_TRUE(Frame().ExecuteCommand(res::ID_VIEW_TOOLBAR));
    EXPECT_FALSE(Frame().toolBar()->isHidden());
    EXPECT_TRUE(Frame().CurrentMenu().IsChecked(res::ID_VIEW_TOOLBAR));
}

TEST_F(ShellCommandsTest, NewUntitledDocumentsCountOnAndASecondWindowTitlesBoth) {
    ASSERT_TRUE(Frame().ExecuteCommand(res::ID_FILE_NEW));
    fw::Document* second = Frame().ActiveView()->GetDocument();
    // The start already used KV99-1 for its untitled document, so the next one is numbered 2.
    EXPECT_EQ(second->title(), "KV99-2");

    ASSERT_TRUE(Frame().ExecuteCommand(res::ID_WINDOW_NEW));
    ASSERT_EQ(second->views().size(), 2u);
    // The first window's title changes too: the bare KV99-2 gains the suffix :1 once the document
    // has a second window.
    EXPECT_EQ(second->views()[0]->frame()->windowTitle(), "KV99-2:1");
    EXPECT_EQ(second->views()[1]->frame()->windowTitle(), "KV99-2:2");
}

// Records the modal dialogs run and ends each with OK.
class RecordingModal final : public fw::ModalRunner {
public:
    std::vector<std::string> captions;
    std::vector<std::string> texts;
    // Takes the place of the dialog's own event loop, so the command returns at once. Captions and
    // label texts are copied before the click that ends the dialog.
    int Run(fw::Dialog& dialog) override {
        captions.push_back(dialog.windowTitle().toStdString());
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            texts.push_back(label->text().toStdString());
        }
        dialog.SendNotify(1, fw::Notify::Clicked);
        // If the click did not end the dialog, the caller still gets an answer, namely cancel.
        return dialog.ended() ? dialog.endResult() : fw::kIdCancel;
    }
};

TEST_F(ShellCommandsTest, AboutShowsTheAboutBoxWithTheVersion) {
    RecordingModal runner;
    fw::SetModalRunner(&runner);
    bool ran = Frame().ExecuteCommand(res::ID_APP_ABOUT);
    // The runner lives on this stack frame, so it is removed before the assertions, one of which
    // can leave the test early.
    fw::SetModalRunner(nullptr);

    EXPECT_TRUE(ran);
    EXPECT_EQ(runner.captions, std::vector<std::string>{"About Korvalis"});
    ASSERT_FALSE(runner.texts.empty());
    // Only the first label found is searched, so the version has to stand in that label and not
    // just somewhere in the box.
    EXPECT_NE(runner.texts[0].find("4.91"), std::string::npos);
}

// Notes the GPS status dialog while it is up, then closes it.
class StatusDialogRun final : public fw::ModalRunner {
public:
    // Must be set before the dialog runs, because Run reads the use count through it.
    CKV99App* app = nullptr;
    std::vector<std::string> captions;
    std::vector<QWidget*> parents;
    std::vector<uint16_t> holders;
    bool polling = false;
    int Run(fw::Dialog& dialog) override {
        captions.push_back(dialog.windowTitle().toStdString());
        parents.push_back(dialog.parentWidget());
        holders.push_back(app->m_nUseCount);
        // The timer and the use count are sampled while the dialog is still up; after close() they
        // would no longer describe the running state.
        polling = dialog.HasTimer(CGpsStatusDlg::kPollTimer);
        dialog.close();
        // Here -1 marks a dialog that was closed without having ended.
        return dialog.ended() ? dialog.endResult() : -1;
    }
};

TEST_F(ShellCommandsTest, GpsInfoRunsTheStatusDialogHoldingTheDriver) {
    Frame().UpdateCommandStates();
    EXPECT_TRUE(Frame().CurrentMenu().IsEnabled(res::ID_GPS_INFO));
    EXPECT_EQ(res::ResString(res::ID_GPS_INFO), "GPS device status dialog") << "its prompt";

    StatusDialogRun runner;
    runner.app = app.get();
    fw::SetModalRunner(&runner);
    bool ran = Frame().ExecuteCommand(res::ID_GPS_INFO);
    fw::SetModalRunner(nullptr);

    EXPECT_TRUE(ran);
    EXPECT_EQ(runner.captions, std::vector<std::string>{"Nav"});
    EXPECT_EQ(runner.parents, std::vector<QWidget*>{&Frame()}) << "owned by the main window";
    EXPECT_EQ(runner.holders, std::vector<uint16_t>{1});
    EXPECT_TRUE(runner.polling);
    // The use count goes from 1 while the dialog is up, as the runner saw, back to 0 when the
    // command returns, and the module handle is null again.
    EXPECT_EQ(app->m_nUseCount, 0);
    EXPECT_EQ(app->m_hModule, nullptr);
}

TEST(InPlaceFrameTest, BuildsTheInPlaceToolBarIntoTheContainersFrame) {
    // Declared before the frame and therefore destroyed after it; the tool bar is a child of this
    // window, not of the frame.
    QMainWindow container;
    CInPlaceFrame frame;
    ASSERT_TRUE(frame.OnCreateControlBars(container));

    ASSERT_NE(frame.toolBar(), nullptr);
    EXPECT_EQ(frame.toolBar()->parentWidget(), &container);
    // The comparison covers the order as well as the ids, zero entries between the groups
    // included, so moving a button fails here too.
    const std::vector<uint32_t> expected = {res::ID_FILE_OPEN,
                                            0,
                                            res::ID_EDIT_CUT,
                                            res::ID_EDIT_COPY,
                                            res::ID_EDIT_PASTE,
                                            0,
                                            res::ID_MOVER,
                                            res::ID_ZOOMER,
                                            0,
                                            res::ID_ZOOM_IN,
                                            res::ID_ZOOM_OUT,
                                            res::ID_CHANGE_SCALE,
                                            0,
                                            res::ID_EDIT_FIND,
                                            0,
                                            res::ID_APP_ABOUT,
                                            res::ID_CONTEXT_HELP};
    EXPECT_EQ(frame.ToolBarIds(), expected);
}

}  // namespace
