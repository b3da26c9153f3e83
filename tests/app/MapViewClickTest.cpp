/*
 * Clicks the map window at chosen map points and checks what gets selected, when the list of names
 * opens and which beep sounds. A test names a map point, Click() turns it into a client point and
 * calls the view's click handler directly, without mouse events. The window shows 400 by 300 map
 * units, so a point such as (1100, 1900) can lie outside it and still be hit. Results are read
 * back from the view's own fields and from the message recorder, which is empty when a test
 * begins.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "app/AppBase.h"
#include "render/VehicleRec.h"
#include "tests/app/MapViewFixture.h"

namespace {

using app_test::kChemist;
using app_test::kStreetEast;
using app_test::MapViewTest;

class MapViewClickTest : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        ShowAround({1500, 2500});
    }
    // Client point of a map point.
    fw::Point At(fw::Point map) const { return view->ToScreen(map); }
    void Click(fw::Point map) {
        fw::Point p = At(map);
        view->OnMapClick(p.x, p.y);
    }
    std::vector<fw::BeepType> Beeps() const { return test_env::Messages().beeps(); }
};

TEST_F(MapViewClickTest, AClickOnOneNamedObjectSelectsIt) {
    // (1100, 1900) lies in the chemist's area but left of the library's, which starts at x = 1200,
    // so a single named object is hit.
    Click({1100, 1900});
    EXPECT_EQ(view->selection, kChemist);
    EXPECT_EQ(view->SelectDialog(), nullptr);
    EXPECT_NE(view->overlayFlags & OV_NAMEBOX, 0) << "the name box shows at once";
    EXPECT_TRUE(Beeps().empty());
}

TEST_F(MapViewClickTest, AClickOnNothingBeepsAndSelectsNothing) {
    Click({1100, 1900});
    // The first click leaves the chemist selected, so -1 after this one shows that a miss also
    // clears an older selection.
    Click({2600, 2600});
    EXPECT_EQ(view->selection, -1);
    EXPECT_EQ(Beeps(), std::vector{fw::BeepType::Asterisk});
}

TEST_F(MapViewClickTest, TwoPartsOfOneStreetSelectTheLaterWithoutAList) {
    ShowAround({4000, 3000});
    // Both street parts end at this point and carry the same name, so there is nothing to choose
    // between; index 3 wins over index 2.
    Click({4000, 3000});
    EXPECT_EQ(view->selection, kStreetEast);
    EXPECT_EQ(view->SelectDialog(), nullptr);
    EXPECT_EQ(view->m_bSelectDlgUp, 0u);
}

TEST_F(MapViewClickTest, TwoNamesOpenTheListWithBothAndSelectItsFirstLine) {
    Click({1500, 1500});
    ASSERT_NE(view->SelectDialog(), nullptr);
    EXPECT_EQ(view->m_bSelectDlgUp, 1u);
    EXPECT_EQ(view->SelectDialog()->Lines(),
              (std::vector<std::string>{"Apteka ", "Biblioteka "}));
    EXPECT_EQ(view->selection, kChemist) << "the first line in text order";
    EXPECT_TRUE(view->SelectDialog()->isVisible());

    // The next click clears the selection first, which closes the list.
    Click({1100, 1900});
    EXPECT_EQ(view->SelectDialog(), nullptr);
    EXPECT_EQ(view->m_bSelectDlgUp, 0u);
    EXPECT_EQ(view->selection, kChemist);
}

// The list sits in the corner of the window away from the click.
TEST_F(MapViewClickTest, TheListGoesToTheSideAwayFromTheClick) {
    struct Case {
        fw::Point centre;  // puts (1500, 1500) left-top or right-bottom
        bool right;
        bool bottom;
    } const cases[] = {{{1600, 1600}, true, true}, {{1400, 1400}, false, false}};
    for (const Case& c : cases) {
        // With (1600, 1600) in the middle of 400 by 300 pixels the click falls at (100, 50), so
        // the list goes right and down. With (1400, 1400) it falls at (300, 250), and the list
        // goes to the left edge, 25 pixels from the top.
        ShowAround(c.centre);
        Click({1500, 1500});
        CMapViewCE97& window = *view;
        ASSERT_NE(window.SelectDialog(), nullptr);
        QPoint corner = window.mapFromGlobal(window.SelectDialog()->pos());
        int w = window.SelectDialog()->width();
        int h = window.SelectDialog()->height();
        EXPECT_EQ(corner.x(), c.right ? kWidth - w - 10 : 0);
        EXPECT_EQ(corner.y(), c.bottom ? kHeight - h : 25);
    }
}

TEST_F(MapViewClickTest, CtrlOnlyCountsTheObjectsUnderTheClick) {
    // The key stays down for all the cases; the fixture's TearDown releases it.
    fw::SetKeyDown(fw::VK_CONTROL, true);
    struct Case {
        fw::Point map;
        std::vector<fw::BeepType> beeps;
    } const cases[] = {
        {{2600, 2600}, {fw::BeepType::Asterisk}},
        {{1500, 1500}, {fw::BeepType::Question}},
        {{1100, 1900}, {}},
    };
    for (const Case& c : cases) {
        // The recorder adds up beeps until it is reset, and each case must see its own alone.
        test_env::Messages().Reset();
        Click(c.map);
        EXPECT_EQ(Beeps(), c.beeps) << c.map.x;
        EXPECT_EQ(view->selection, -1);
        EXPECT_EQ(view->SelectDialog(), nullptr);
    }
}

TEST_F(MapViewClickTest, AClickDuringARenderIsDropped) {
    view->SetStateFlags(ES_RENDERING);
    // An ordinary click at this empty spot beeps, so silence shows that the click was dropped and
    // not merely without a hit.
    Click({2600, 2600});
    view->ClearStateFlags(ES_RENDERING);
    EXPECT_TRUE(Beeps().empty());
}

TEST_F(MapViewClickTest, PointObjectModeSelectsUnlessInsertIsHeld) {
    view->SetMouseMode(CMapViewCE97::kModePointObjects);
    Click({1100, 1900});
    EXPECT_EQ(view->selection, kChemist);

    // The next click is at the same point, so the old selection has to go first or it would hide
    // whether the Insert click selects.
    view->ClearSelection(false);
    fw::SetKeyDown(fw::VK_INSERT, true);
    fw::Point p = At({1100, 1900});
    view->OnMapClick(p.x, p.y);
    EXPECT_EQ(view->selection, -1) << "Insert asks for a new point object instead";
    EXPECT_EQ(view->m_ptPress, p);
}

TEST_F(MapViewClickTest, AVehicleHitKeepsTheSelection) {
    ASSERT_NE(GetAppBase(), nullptr);
    auto* vehicle = GetAppBase()->m_Vehicles.At<VehicleRec>(7);
    vehicle->x = 2600;
    vehicle->y = 2600;
    vehicle->symbolSize = 100;
    Click({1100, 1900});
    ASSERT_EQ(view->selection, kChemist);

    // Ten units off the vehicle on both axes is still a hit for a symbol of size 100. No map
    // object lies here, so a click that passed the vehicle by would beep and clear the selection.
    Click({2610, 2590});
    EXPECT_EQ(view->clickedVehicle, 7);
    EXPECT_EQ(view->selection, kChemist);

    Click({1100, 1900});
    EXPECT_EQ(view->clickedVehicle, -1) << "a click beside every vehicle";
    // The record belongs to the application object and not to the view, so the test takes the
    // vehicle off the map itself.
    vehicle->x = VehicleRec::kNoPosition;
    vehicle->y = VehicleRec::kNoPosition;
}

TEST_F(MapViewClickTest, EnterAndEscapeClearTheSelection) {
    for (uint32_t key : {fw::VK_RETURN, fw::VK_ESCAPE}) {
        Click({1500, 1500});
        ASSERT_NE(view->SelectDialog(), nullptr);
        // Opening the list may have asked for a repaint already; with the flag cleared, finding it
        // set below is the key's doing.
        view->ClearStateFlags(ES_REDRAW);
        QKeyEvent press(QEvent::KeyPress, key == fw::VK_RETURN ? Qt::Key_Return : Qt::Key_Escape,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        EXPECT_EQ(view->selection, -1);
        EXPECT_EQ(view->SelectDialog(), nullptr);
        EXPECT_TRUE(view->HasStateFlag(ES_REDRAW));
    }
}

}  // namespace
