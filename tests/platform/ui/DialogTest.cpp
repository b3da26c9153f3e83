/*
 * Exercises dialogs built from a template: moving fields to controls and back, ending with OK or
 * Cancel, notifications, timers and layout. SettingsDialog supplies the fields and the exchange
 * that ties them to control ids. Modal tests store a script in the fixture's runner and call
 * DoModal, which reaches the script through the installed runner; the script plays the user, and
 * the test checks the result and the fields afterwards. Modeless tests create the dialog directly
 * and never enter the runner.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <functional>

#include "platform/MessageService.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "tests/support/TestEnvironment.h"

namespace {

constexpr uint32_t kName = 1001;
constexpr uint32_t kCount = 1002;
constexpr uint32_t kShow = 1003;
constexpr uint32_t kNorth = 1004;
constexpr uint32_t kSouth = 1005;
constexpr uint32_t kFast = 1006;
constexpr uint32_t kSlow = 1007;
constexpr uint32_t kList = 1008;
constexpr uint32_t kCombo = 1009;
constexpr uint32_t kApply = 1010;
constexpr uint32_t kLabel = 1011;

fw::DialogTemplate Template() {
    using K = fw::ControlKind;
    // The trailing true on North and Fast starts a new radio group, so North/South and Fast/Slow
    // are chosen independently. DoDataExchange names a group by this first button.
    return {"Settings",
            {200, 160},
            {{K::Static, fw::kIdStatic, "Name:", {4, 4, 40, 14}},
             {K::Edit, kName, "", {44, 4, 190, 16}},
             {K::Edit, kCount, "", {44, 20, 190, 32}},
             {K::Static, kLabel, "label", {4, 20, 40, 30}},
             {K::CheckBox, kShow, "Show", {4, 36, 90, 46}},
             {K::Radio, kNorth, "North", {4, 50, 60, 60}, true},
             {K::Radio, kSouth, "South", {64, 50, 120, 60}},
             {K::Radio, kFast, "Fast", {4, 64, 60, 74}, true},
             {K::Radio, kSlow, "Slow", {64, 64, 120, 74}},
             {K::ListBox, kList, "", {4, 78, 96, 120}},
             {K::ComboBox, kCombo, "", {100, 78, 190, 90}},
             {K::DefaultButton, fw::kIdOk, "OK", {40, 140, 90, 154}},
             {K::Button, fw::kIdCancel, "Cancel", {100, 140, 150, 154}},
             {K::Button, kApply, "Apply", {150, 140, 196, 154}}}};
}

// A dialog whose fields travel to and from its controls.
class SettingsDialog : public fw::Dialog {
public:
    std::string name = "Lenin Av.";
    int32_t count = 12;
    bool show = true;
    // Radio fields hold the position within the group: heading 1 is South, and speed -1 means that
    // neither Fast nor Slow is checked.
    int heading = 1;
    int speed = -1;
    int row = 1;
    int choice = 2;
    int applied = 0;
    std::vector<uint32_t> timers;

    SettingsDialog() : fw::Dialog(Template()) {
        OnNotify(kApply, fw::Notify::Clicked, [this] { ++applied; });
    }

protected:
    // The strings are added before the base call, because the fields reach the controls during
    // initialisation and rows 1 and 2 must exist by then to be selected.
    bool OnInitDialog() override {
        for (const char* text : {"one", "two", "three"}) {
            AddString(kList, text);
            AddString(kCombo, text);
        }
        return fw::Dialog::OnInitDialog();
    }
    // One routine serves both directions; the exchange object knows which way the data goes. Order
    // matters on the way back: a count that does not read stops the transfer, so show and the
    // fields after it keep their values.
    void DoDataExchange(fw::DataExchange& exchange) override {
        exchange.Text(kName, name);
        exchange.Number(kCount, count);
        exchange.Check(kShow, show);
        exchange.Radio(kNorth, heading);
        exchange.Radio(kFast, speed);
        exchange.Selection(kList, row);
        exchange.Selection(kCombo, choice);
    }
    void OnTimer(uint32_t id) override { timers.push_back(id); }
};

// Runs a script on the dialog instead of a real modal loop.
class ScriptedModal final : public fw::ModalRunner {
public:
    std::function<void(fw::Dialog&)> script;
    int runs = 0;
    // Returns the dialog's own result if the script ended it. A script that merely looks and
    // returns counts as Cancel, so that DoModal still has an answer.
    int Run(fw::Dialog& dialog) override {
        ++runs;
        EXPECT_TRUE(dialog.isHidden()) << "a scripted run shows nothing";
        script(dialog);
        return dialog.ended() ? dialog.endResult() : fw::kIdCancel;
    }
};

class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        // The runner is installed globally by pointer and belongs to the fixture, so TearDown has
        // to take it out before the fixture is destroyed.
        fw::SetModalRunner(&runner);
        test_env::Messages().Reset();
    }
    void TearDown() override { fw::SetModalRunner(nullptr); }

    ScriptedModal runner;
};

TEST_F(DialogTest, InitialisationMovesTheFieldsIntoTheControls) {
    SettingsDialog dialog;
    runner.script = [](fw::Dialog& shown) {
        EXPECT_EQ(shown.ItemText(kName), "Lenin Av.");
        EXPECT_EQ(shown.ItemText(kCount), "12");
        EXPECT_TRUE(shown.IsChecked(kShow));
        EXPECT_FALSE(shown.IsChecked(kNorth));
        EXPECT_TRUE(shown.IsChecked(kSouth));
        EXPECT_FALSE(shown.IsChecked(kFast));
        EXPECT_FALSE(shown.IsChecked(kSlow));
        EXPECT_EQ(shown.CurrentSelection(kList), 1);
        EXPECT_EQ(shown.CurrentSelection(kCombo), 2);
        EXPECT_EQ(shown.ItemText(kCombo), "three");
        EXPECT_EQ(shown.ItemCount(kList), 3);
        EXPECT_EQ(shown.ItemTextAt(kList, 2), "three");
        // The list has rows 0 to 2; asking for row 3 gives an empty text instead of failing.
        EXPECT_EQ(shown.ItemTextAt(kList, 3), "");
        EXPECT_EQ(shown.ItemText(kLabel), "label");
        // Labels with the shared static id cannot be looked up, while a static with an id of its
        // own, such as kLabel, can.
        EXPECT_EQ(shown.Control(fw::kIdStatic), nullptr);
    };
    EXPECT_EQ(dialog.DoModal(), fw::kIdCancel);
    EXPECT_EQ(runner.runs, 1);
}

TEST_F(DialogTest, OkTakesTheControlsBackIntoTheFields) {
    SettingsDialog dialog;
    runner.script = [](fw::Dialog& shown) {
        auto* edit = qobject_cast<QLineEdit*>(shown.Control(kName));
        // The name is typed with key events, while the other controls are set through the dialog's
        // own methods, so both ways of changing a control are read back.
        edit->clear();
        QTest::keyClicks(edit, "Arbat");
        // Blanks around the number are accepted: " -7 " reads as -7.
        shown.SetItemText(kCount, " -7 ");
        shown.SetChecked(kShow, false);
        shown.SetChecked(kNorth, true);
        shown.SetChecked(kSlow, true);
        shown.SetCurrentSelection(kList, 5);  // no such row: none
        shown.SetCurrentSelection(kCombo, 0);
        qobject_cast<QPushButton*>(shown.Control(fw::kIdOk))->click();
    };
    EXPECT_EQ(dialog.DoModal(), fw::kIdOk);
    EXPECT_EQ(dialog.name, "Arbat");
    EXPECT_EQ(dialog.count, -7);
    EXPECT_FALSE(dialog.show);
    EXPECT_EQ(dialog.heading, 0);
    EXPECT_EQ(dialog.speed, 1);
    EXPECT_EQ(dialog.row, -1);
    EXPECT_EQ(dialog.choice, 0);
}

TEST_F(DialogTest, ANumberThatDoesNotReadKeepsTheDialogOpenAndWarns) {
    // The cases are a trailing letter, no text, a value beyond the 32-bit limit of 2147483647, and
    // a sign without digits.
    for (const char* text : {"12a", "", "99999999999", "+"}) {
        SettingsDialog dialog;
        // Messages are cleared for each text, so the count of one below means one warning per
        // failed OK.
        test_env::Messages().Reset();
        runner.script = [text](fw::Dialog& shown) {
            shown.SetItemText(kCount, text);
            // This change would reach the field if the transfer went on past the bad number; show
            // staying true proves that it stopped.
            shown.SetChecked(kShow, false);
            shown.SendNotify(fw::kIdOk, fw::Notify::Clicked);
            EXPECT_FALSE(shown.ended()) << text;
        };
        EXPECT_EQ(dialog.DoModal(), fw::kIdCancel) << text;
        EXPECT_EQ(dialog.count, 12) << text;
        EXPECT_TRUE(dialog.show) << "fields after the bad one are left alone: " << text;
        ASSERT_EQ(test_env::Messages().shown().size(), 1u) << text;
        EXPECT_EQ(test_env::Messages().shown()[0].caption, "Settings");
    }
}

TEST_F(DialogTest, EscapeCloseAndCancelEndWithCancelAndOwnButtonsReachTheirHandlers) {
    struct Case {
        const char* what;
        std::function<void(fw::Dialog&)> act;
    } cases[] = {
        {"Esc", [](fw::Dialog& shown) { QTest::keyClick(&shown, Qt::Key_Escape); }},
        {"close", [](fw::Dialog& shown) { shown.close(); }},
        {"Cancel", [](fw::Dialog& shown) { qobject_cast<QPushButton*>(shown.Control(fw::kIdCancel))->click(); }},
    };
    for (const Case& c : cases) {
        SettingsDialog dialog;
        runner.script = [&c](fw::Dialog& shown) {
            // Apply is clicked first in each case: its handler must run once without ending the
            // dialog, and the action after it must do the ending.
            qobject_cast<QPushButton*>(shown.Control(kApply))->click();
            c.act(shown);
            EXPECT_TRUE(shown.ended()) << c.what;
        };
        EXPECT_EQ(dialog.DoModal(), fw::kIdCancel) << c.what;
        EXPECT_EQ(dialog.applied, 1) << c.what;
        EXPECT_EQ(dialog.name, "Lenin Av.") << "cancel keeps the fields";
    }
}

TEST_F(DialogTest, AModelessDialogShowsHidesOnOkAndRunsItsTimer) {
    SettingsDialog dialog;
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(runner.runs, 0);
    // Setting this environment variable saves a picture of the dialog for inspection; the test's
    // outcome does not depend on it.
    if (const char* path = std::getenv("KV99_UI_DIALOG_SHOT")) {
        dialog.grab().save(path);
    }
    dialog.SetTimer(104, 5);
    // Two ticks are awaited to show that the timer repeats. The wait runs the event loop and gives
    // up after a second.
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.timers.size() >= 2; }, 1000));
    EXPECT_EQ(dialog.timers[0], 104u);
    dialog.KillTimer(104);

    // OK on a modeless dialog hides it and keeps the result; the object itself lives on, so it can
    // still be asked.
    dialog.SendNotify(fw::kIdOk, fw::Notify::Clicked);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.endResult(), fw::kIdOk);
}

TEST_F(DialogTest, ListAndComboNotifySelectionChanges) {
    SettingsDialog dialog;
    std::vector<std::string> seen;
    dialog.OnNotify(kList, fw::Notify::SelectionChanged, [&] { seen.push_back("list"); });
    dialog.OnNotify(kCombo, fw::Notify::SelectionChanged, [&] { seen.push_back("combo"); });
    ASSERT_TRUE(dialog.CreateModeless());
    // Drops whatever filling the lists and setting the initial selection may have reported, so
    // that just the two changes below are counted.
    seen.clear();
    // The new rows differ from the initial ones (1 to 0 in the list, 2 to 1 in the combo box),
    // since Qt signals a current row only when it changes.
    qobject_cast<QListWidget*>(dialog.Control(kList))->setCurrentRow(0);
    qobject_cast<QComboBox*>(dialog.Control(kCombo))->setCurrentIndex(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"list", "combo"}));
    dialog.ResetContent(kList);
    EXPECT_EQ(dialog.ItemCount(kList), 0);
    dialog.EndDialog(fw::kIdCancel);
}

TEST_F(DialogTest, ControlsSitAtTheirTemplateBoxesInDialogUnits) {
    SettingsDialog dialog;
    // A horizontal dialog unit is a quarter of the average character width, a vertical one an
    // eighth of the font height. Multiplying before dividing matters in integers: with a width of
    // 7, left is 44 * 7 / 4 = 77, while 7 / 4 first would give 44.
    QFontMetrics metrics(dialog.font());
    int baseX = metrics.averageCharWidth();
    int baseY = metrics.height();
    QRect name = dialog.Control(kName)->geometry();
    EXPECT_EQ(name.left(), 44 * baseX / 4);
    EXPECT_EQ(name.top(), 4 * baseY / 8);
    // QRect::right() is the last column inside, one less than the edge in the template, hence the
    // + 1.
    EXPECT_EQ(name.right() + 1, 190 * baseX / 4);
    EXPECT_EQ(dialog.size(), QSize(200 * baseX / 4, 160 * baseY / 8));
}

}  // namespace
