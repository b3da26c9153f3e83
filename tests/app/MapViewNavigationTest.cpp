/*
 * Checks how the map window zooms, scrolls, turns, walks its view history and fits an object, by
 * running commands and keys and then reading scale, orientation and centre back. Commands mostly
 * go through RunHandler(), which must return true, while Key() sends Qt key events to the view. A
 * scale of 128 is one map unit per pixel, and the centre checks allow for a pixel or two of
 * rounding on that basis. Cases set scale and centre anew where the result of the one before would
 * disturb them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/ui/QtMenus.h"
#include "res/CommandIds.h"
#include "tests/app/MapViewFixture.h"

namespace {

using app_test::MapViewTest;

class MapViewNavigationTest : public MapViewTest {
protected:
    fw::Point Centre() const {
        fw::Point centre;
        view->GetCenterPoint(&centre);
        return centre;
    }
    // sendEvent() delivers at once and straight to the view, so neither keyboard focus nor an
    // event loop is needed and the result can be checked on return.
    void Key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
        QCoreApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
        QCoreApplication::sendEvent(view, &release);
    }
};

// Both factor lists of the scale menu, smallest factor first.
TEST_F(MapViewNavigationTest, ScaleMenuItemsMapToTheirFactors) {
    const std::pair<uint32_t, float> zoomOut[] = {
        {32855, 1.41f}, {32776, 2}, {32775, 4}, {32774, 8}, {32772, 16}, {32856, 32}};
    const std::pair<uint32_t, float> zoomIn[] = {
        {32857, 1.41f}, {32777, 2}, {32779, 4}, {32782, 8}, {32845, 16}, {32858, 32}};
    for (auto [id, factor] : zoomOut) {
        EXPECT_EQ(CMapViewCE97::ZoomOutFactorOf(id), factor) << id;
        // A command of one list must give 0 in the other, so a caller can tell the direction of a
        // zoom by asking both functions.
        EXPECT_EQ(CMapViewCE97::ZoomInFactorOf(id), 0.0f) << id;
    }
    for (auto [id, factor] : zoomIn) {
        EXPECT_EQ(CMapViewCE97::ZoomInFactorOf(id), factor) << id;
        EXPECT_EQ(CMapViewCE97::ZoomOutFactorOf(id), 0.0f) << id;
    }
    fw::MenuModel menu = view->ScaleMenu();
    ASSERT_EQ(menu.popups().size(), 1u);
    const std::vector<fw::MenuEntry>& items = menu.popups()[0].items;
    std::vector<uint32_t> outIds;
    // The submenu is found by its position, so an entry added above it in the menu shifts the
    // index 7. Its ids must come in the same order as the zoomOut table, smallest factor first.
    for (const fw::MenuEntry& item : items[7].items) {
        outIds.push_back(item.id);
    }
    EXPECT_EQ(items[7].text, "Zoom out");
    EXPECT_EQ(outIds, (std::vector<uint32_t>{32855, 32776, 32775, 32774, 32772, 32856}));
}

TEST_F(MapViewNavigationTest, ZoomFactorsRoundAndClamp) {
    // 10000 / 1.41 is 7092.2 and becomes 7092, and 1000 / 16 is 62.5 and becomes 63, so results
    // round to the nearest. 10000 * 32 would be 320000 and stops at 128000; 14 / 2 would be 7 and
    // stays at 14, the lower end.
    struct Case {
        uint32_t command;
        int32_t before;
        int32_t after;
    } const cases[] = {
        {res::ID_ZOOM_OUT_1_4, 10000, 14100}, {res::ID_ZOOM_IN_1_4, 10000, 7092},
        {res::ID_ZOOM_OUT_32, 10000, 128000}, {res::ID_ZOOM_OUT_2, 128000, 128000},
        {res::ID_ZOOM_IN_2, 14, 14},          {res::ID_ZOOM_IN_16, 1000, 63},
        {res::ID_ZOOM_IN, 1000, 500},         {res::ID_ZOOM_OUT, 1000, 2000},
    };
    for (const Case& c : cases) {
        view->scale = c.before;
        fw::Point centre{3000, 3000};
        view->CenterOn(&centre, false);
        ASSERT_TRUE(view->RunHandler(c.command));
        EXPECT_EQ(view->scale, c.after) << c.command << " from " << c.before;
        fw::Point now = Centre();
        // One pixel is scale / 128 map units, so the allowance is two pixels of the new scale plus
        // 2 units. At 128000 that is 2002 units.
        EXPECT_LE(std::abs(now.x - 3000) + std::abs(now.y - 3000), c.after / 64 + 2);
    }
}

// A third of the window (100 of 300 pixels up and down, 133 of 400 across)
// at two map units per pixel, along the axis each orientation shows there.
TEST_F(MapViewNavigationTest, ScrollsMoveByAThirdAlongTheTurnedAxes) {
    // The shift is that of the window's centre in map units. Turned by one step, up on the screen
    // is towards smaller x on the map, so moving up by 100 pixels at two units each gives (-200,
    // 0).
    struct Case {
        int32_t orientation;
        uint32_t command;
        fw::Point shift;
    } const cases[] = {
        {0, res::ID_MOVE_UP, {0, -200}},   {0, res::ID_MOVE_DOWN, {0, 200}},
        {0, res::ID_MOVE_RIGHT, {266, 0}}, {0, res::ID_MOVE_LEFT, {-266, 0}},
        {1, res::ID_MOVE_UP, {-200, 0}},   {1, res::ID_MOVE_DOWN, {200, 0}},
        {1, res::ID_MOVE_RIGHT, {0, -266}}, {1, res::ID_MOVE_LEFT, {0, 266}},
        {2, res::ID_MOVE_UP, {0, 200}},    {2, res::ID_MOVE_RIGHT, {-266, 0}},
        {3, res::ID_MOVE_UP, {200, 0}},    {3, res::ID_MOVE_LEFT, {0, -266}},
    };
    for (const Case& c : cases) {
        view->orientation = c.orientation;
        view->scale = 256;
        fw::Point start{3000, 3000};
        view->CenterOn(&start, false);
        // The centre is read back and not taken as (3000, 3000), so rounding in the centring does
        // not count against the scroll.
        fw::Point before = Centre();
        ASSERT_TRUE(view->RunHandler(c.command));
        fw::Point after = Centre();
        EXPECT_LE(std::abs(after.x - before.x - c.shift.x) + std::abs(after.y - before.y - c.shift.y), 2)
            << "orientation " << c.orientation << " command " << c.command;
    }
}

TEST_F(MapViewNavigationTest, RotationsTurnAboutTheWindowCentre) {
    view->scale = 256;
    fw::Point start{3000, 3000};
    view->CenterOn(&start, true);
    // The steps build on each other: 0, 1, 2, 1, 0 and then 3, so turning back from 0 wraps round.
    // The centre is compared with the starting point each time, so small errors must not add up
    // over the five turns.
    const std::pair<uint32_t, int32_t> steps[] = {
        {res::ID_ROTATE_CW, 1}, {res::ID_ROTATE_CW, 2}, {res::ID_ROTATE_CCW, 1},
        {res::ID_ROTATE_CCW, 0}, {res::ID_ROTATE_CCW, 3}};
    for (auto [command, orientation] : steps) {
        ASSERT_TRUE(view->RunHandler(command));
        EXPECT_EQ(view->orientation, orientation);
        fw::Point now = Centre();
        EXPECT_LE(std::abs(now.x - 3000) + std::abs(now.y - 3000), 4);
    }
}

TEST_F(MapViewNavigationTest, NavigationKeysWorkInTheirModesOnly) {
    // Page Up halves the scale and Page Down doubles it in modes 0 and 5. Modes 1 and 4 leave 1000
    // as it is, and so does Home in mode 0.
    struct Case {
        int32_t mode;
        int key;
        int32_t scale;
    } const cases[] = {
        {0, Qt::Key_PageUp, 500},  {0, Qt::Key_PageDown, 2000}, {5, Qt::Key_PageUp, 500},
        {1, Qt::Key_PageUp, 1000}, {4, Qt::Key_PageDown, 1000}, {0, Qt::Key_Home, 1000},
    };
    for (const Case& c : cases) {
        view->SetMouseMode(c.mode);
        view->scale = 1000;
        Key(c.key);
        EXPECT_EQ(view->scale, c.scale) << "mode " << c.mode << " key " << c.key;
    }
    view->SetMouseMode(1);
    view->scale = 1000;
    // Mode 1 ignored the plain key in the table above, so the change to 500 here comes from the
    // Ctrl combination.
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(view->scale, 500) << "the Ctrl keys are accelerators, in every mode";
}

// Views that were rendered go into the history; Back and Forward walk it and
// stop at its ends, and the scale menu greys them there.
TEST_F(MapViewNavigationTest, BackAndForwardWalkTheRenderedViews) {
    for (int32_t scale : {1000, 2000, 4000}) {
        view->scale = scale;
        // Setting the scale alone leaves no trace in the history; the view has to be applied and
        // then painted to become an entry.
        view->ApplyViewChange(nullptr);
        view->PaintNow();
    }
    // Index 0 is the newest entry. Back raises the index towards historyCount - 1 and Forward
    // lowers it.
    ASSERT_EQ(view->historyIndex, 0);
    fw::MenuModel menu = view->ScaleMenu();
    EXPECT_TRUE(menu.IsEnabled(res::ID_VIEW_BACK));
    EXPECT_FALSE(menu.IsEnabled(res::ID_VIEW_FORWARD));
    EXPECT_FALSE(menu.IsEnabled(res::ID_OBJ_EXTENT));
    EXPECT_FALSE(menu.IsEnabled(res::ID_ROUTE_EXTENT));

    view->OnViewForward();
    EXPECT_EQ(view->scale, 4000) << "no later view";
    view->OnViewBack();
    EXPECT_EQ(view->scale, 2000);
    view->OnViewBack();
    EXPECT_EQ(view->scale, 1000);
    // Views painted before this test may also be in the history, so the oldest entry is reached by
    // walking and not assumed to be the one at scale 1000.
    while (view->historyIndex < view->historyCount - 1) {
        view->OnViewBack();
    }
    int32_t oldest = view->scale;
    view->OnViewBack();
    EXPECT_EQ(view->scale, oldest);
    // The model holds the state from when it was built, so it is fetched again after the walk.
    menu = view->ScaleMenu();
    EXPECT_FALSE(menu.IsEnabled(res::ID_VIEW_BACK));
    EXPECT_TRUE(menu.IsEnabled(res::ID_VIEW_FORWARD));
    view->OnViewForward();
    EXPECT_NE(view->scale, oldest);
}

TEST_F(MapViewNavigationTest, ObjectExtentFitsTheSelection) {
    // An odd value that no fit is likely to give, so an unwanted change would show.
    view->scale = 777;
    view->OnObjExtent();
    EXPECT_EQ(view->scale, 777) << "nothing without a selection";

    view->selection = app_test::kLibrary;
    EXPECT_TRUE(view->ScaleMenu().IsEnabled(res::ID_OBJ_EXTENT));
    ASSERT_TRUE(view->RunHandler(res::ID_OBJ_EXTENT));
    fw::Rect box;
    ASSERT_NE(view->GetSelectedObjectExtent(&box), 0);
    int32_t w = box.right - box.left;
    int32_t h = box.bottom - box.top;
    // The larger scale wins so that the whole box fits both ways. For a box of 600 by 600 units
    // the width asks for 1 + 128 * 600 / 400 = 193 and the height for 1 + 128 * 600 / 300 = 257,
    // so 257 is used.
    int32_t expected = std::max(1 + 128 * w / kWidth, 1 + 128 * h / kHeight);
    EXPECT_EQ(view->scale, std::max(expected, 14));
    EXPECT_EQ(Centre(), (fw::Point{(box.left + box.right) / 2, (box.top + box.bottom) / 2}));
}

// The chosen item of the pop-up arrives as a command of the window.
TEST_F(MapViewNavigationTest, ChangeScaleShowsTheScaleMenu) {
    // Takes the place of the pop-up on screen: it notes what it was given and returns a command as
    // if the user had picked it. backEnabled starts as true, so false can only come from the
    // model.
    struct Chooser : fw::PopupMenuRunner {
        uint32_t Run(const fw::MenuModel& model, size_t popupIndex, QPoint, QWidget*) override {
            shown = model.popups()[popupIndex].text;
            backEnabled = model.IsEnabled(res::ID_VIEW_BACK);
            return res::ID_ZOOM_OUT_4;
        }
        std::string shown;
        bool backEnabled = true;
    } chooser;
    fw::SetPopupMenuRunner(&chooser);
    view->scale = 1000;
    // With a single entry there is no earlier view, so Back must be grey in the menu.
    view->historyCount = 1;
    bool ran = view->RunHandler(res::ID_CHANGE_SCALE);
    // The chooser is a local object, so it is unhooked before the assertion, which would leave the
    // test at once on failure.
    fw::SetPopupMenuRunner(nullptr);
    ASSERT_TRUE(ran);
    EXPECT_EQ(chooser.shown, "Scale");
    EXPECT_FALSE(chooser.backEnabled);
    EXPECT_EQ(view->scale, 4000);
}

}  // namespace
