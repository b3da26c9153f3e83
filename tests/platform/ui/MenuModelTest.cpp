/*
 * Checks the menu model, the Qt menus built from it and the replaceable pop-up runner. A model is
 * made from a tree of entries, while check and grey state is set and read by item id. FillQMenu
 * turns the entries and that state into actions that carry the id as their data, and
 * RefreshActions later carries changed state over to the same actions. Pop-ups go through
 * PopupMenus(), whose runner is shared by the whole program, so a test that installs its own must
 * take it out again.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "platform/Cp1251.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/MenuModel.h"
#include "platform/ui/QtMenus.h"

namespace {

// The ids come in the order 57600, 57601, 57665, 59392 when the tree is walked depth first, with
// 57665 one level deeper than its neighbours. The tests rely on both the order and the nesting.
std::vector<fw::MenuEntry> FileMenu() {
    return {fw::MenuPopup("&File", {fw::MenuItem("&New\tCtrl+N", 57600), fw::MenuItem("&Open...", 57601),
                                    fw::MenuSeparator(),
                                    fw::MenuPopup("&More", {fw::MenuItem("E&xit", 57665)})}),
            fw::MenuPopup("&View", {fw::MenuItem("&Toolbar", 59392)})};
}

TEST(MenuModel, EachInstanceKeepsItsOwnCheckAndGreyState) {
    fw::MenuModel first(FileMenu());
    // Built from equal entries, so a state change leaking from the first model to the second could
    // only come from shared state.
    fw::MenuModel second(FileMenu());
    first.Check(59392, true);
    first.Enable(57601, false);
    EXPECT_TRUE(first.IsChecked(59392));
    EXPECT_FALSE(first.IsEnabled(57601));
    EXPECT_FALSE(second.IsChecked(59392));
    EXPECT_TRUE(second.IsEnabled(57601));
}

TEST(MenuModel, ItemIdsWalkSubMenusInOrder) {
    fw::MenuModel model(FileMenu());
    // The nested 57665 comes before 59392 because a sub-menu is walked where it stands. The
    // separator and the pop-ups add no id of their own.
    EXPECT_EQ(model.ItemIds(), (std::vector<uint32_t>{57600, 57601, 57665, 59392}));
    EXPECT_TRUE(model.Contains(57665));
    EXPECT_FALSE(model.Contains(0));
}

// A list of items by an id range: grown, shrunk and found in a sub-menu.
TEST(MenuModel, ReplaceItemsSwapsTheRunOfARangeOfIds) {
    fw::MenuModel menu({fw::MenuPopup("&File", {fw::MenuItem("&Open...", 57601), fw::MenuItem("Recent File", 57616),
                                                fw::MenuSeparator(),
                                                fw::MenuPopup("&More", {fw::MenuItem("List", 100)})})});
    // The first two arguments are the start and length of an id range, here 57616 to 57620. Only
    // 57616 is present, so one item grows into two at its old place.
    ASSERT_TRUE(menu.ReplaceItems(57616, 5, {fw::MenuItem("&1 a", 57616), fw::MenuItem("&2 b", 57617)}));
    EXPECT_EQ(menu.ItemIds(), (std::vector<uint32_t>{57601, 57616, 57617, 100}));

    // Both 57616 and 57617 fall in the range now, so the two shrink back to one. The separator and
    // the sub-menu after them must stay.
    ASSERT_TRUE(menu.ReplaceItems(57616, 5, {fw::MenuItem("Recent File", 57616)}));
    EXPECT_EQ(menu.ItemIds(), (std::vector<uint32_t>{57601, 57616, 100}));
    EXPECT_EQ(menu.popups()[0].items[1].text, "Recent File");

    // The run is found inside the nested pop-up. The new id 101 lies outside the range of one id,
    // which limits what is removed and not what is put in.
    ASSERT_TRUE(menu.ReplaceItems(100, 1, {fw::MenuItem("One", 100), fw::MenuItem("Two", 101)}));
    EXPECT_EQ(menu.ItemIds(), (std::vector<uint32_t>{57601, 57616, 100, 101}));
    // No item has an id from 200 to 204, so there is no place for a replacement and the call
    // reports false.
    EXPECT_FALSE(menu.ReplaceItems(200, 5, {}));
}

TEST(MenuModel, CommandStatesGreyUnhandledItemsAndSetChecks) {
    fw::CommandTarget target;
    // A handler without an updater is enough to keep an item enabled. 57601 and 57665 get no
    // handler and so turn grey.
    target.OnCommand(57600, [] {});
    target.OnCommand(59392, [] {});
    target.OnUpdateCommand(59392, [](fw::CommandUi& ui) { ui.checked = true; });
    fw::MenuModel model(FileMenu());
    model.Check(57600, true);  // no updater: the check stays as it was
    model.ApplyCommandStates(fw::CommandRoute({&target}));
    EXPECT_TRUE(model.IsEnabled(57600));
    EXPECT_TRUE(model.IsChecked(57600));
    EXPECT_FALSE(model.IsEnabled(57601));
    EXPECT_FALSE(model.IsEnabled(57665));
    EXPECT_TRUE(model.IsChecked(59392));
}

TEST(QtMenus, TheQMenuShowsTextsSeparatorsSubMenusAndState) {
    fw::MenuModel model({fw::MenuPopup("P", {fw::MenuItem("&Карта\tCtrl+K"_cp1251, 1), fw::MenuSeparator(),
                                             fw::MenuItem("Two", 2),
                                             fw::MenuPopup("Sub", {fw::MenuItem("Three", 3)})})});
    model.Enable(2, false);
    model.Check(1, true);
    QWidget owner;
    // The menu is a child of the owner, which deletes it and is also the only widget handed to
    // RefreshActions below.
    auto* menu = new QMenu(&owner);
    fw::FillQMenu(*menu, model.popups()[0].items, model);
    // These pointers are used again after the refresh, so the refresh has to change the actions in
    // place and not rebuild the menu.
    QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QString::fromUtf8("&Карта\tCtrl+K"));
    EXPECT_EQ(actions[0]->data().toUInt(), 1u);
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_FALSE(actions[2]->isCheckable()) << "an unchecked item shows no empty box";
    ASSERT_NE(actions[3]->menu(), nullptr);
    EXPECT_EQ(actions[3]->menu()->actions().at(0)->data().toUInt(), 3u);

    model.Enable(2, true);
    model.Check(1, false);
    // Unchecking takes away checkability as well, so the action goes back to showing no box.
    fw::RefreshActions(owner, model);
    EXPECT_TRUE(actions[2]->isEnabled());
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_FALSE(actions[0]->isCheckable());
}

// A runner that answers from a script and records what it was shown.
class ScriptedPopups final : public fw::PopupMenuRunner {
public:
    uint32_t answer = 0;
    // One entry per item id in walking order, true for a grey item. Runs append to it without
    // clearing.
    std::vector<bool> greyed;
    uint32_t Run(const fw::MenuModel& model, size_t popupIndex, QPoint, QWidget*) override {
        for (uint32_t id : model.ItemIds()) {
            greyed.push_back(!model.IsEnabled(id));
        }
        // An index past the last pop-up answers 0, as the Qt runner does, whatever the script
        // says.
        return popupIndex < model.popups().size() ? answer : 0;
    }
};

TEST(PopupMenus, ATestRunnerReplacesTheQtOneUntilRemoved) {
    ScriptedPopups scripted;
    scripted.answer = 2;
    fw::MenuModel model({fw::MenuPopup("P", {fw::MenuItem("One", 1), fw::MenuItem("Two", 2)})});
    model.Enable(1, false);
    fw::SetPopupMenuRunner(&scripted);
    EXPECT_EQ(fw::PopupMenus().Run(model, 0, {}, nullptr), 2u);
    EXPECT_EQ(scripted.greyed, (std::vector<bool>{true, false}));
    // The runner was set by address and lives on this test's stack, so it has to be removed before
    // the test returns.
    fw::SetPopupMenuRunner(nullptr);
    EXPECT_NE(&fw::PopupMenus(), &scripted);
    // The Qt runner refuses a pop-up the model does not have without showing anything.
    EXPECT_EQ(fw::PopupMenus().Run(model, 5, {}, nullptr), 0u);
}

}  // namespace
