/*
 * Plays one long session on a generated city map, with mouse and key events sent to the view and
 * commands sent to the frame. The steps depend on each other: the pan starts from the fitted view,
 * the zoom rectangle is measured against the fitted scale, and Back relies on the views rendered
 * before it. Timer work does not wait for a real timer; Render() calls the timer handler by hand.
 * The clock moves only where Drag() and Click() move it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "mapdata/SharedMap.h"
#include "res/CommandIds.h"
#include "tests/app/MapViewFixture.h"
#include "tools/mapgen/CityLayers.h"
#include "tools/mapgen/CityMapGenerator.h"
#include "tools/mapgen/CityOptions.h"

namespace {

// A user's session on the demo map through the window's own events, the
// clock fixed: open, pan, zoom into a rectangle, page the zoom, go back,
// click a building and read its name.
class MapViewSessionTest : public app_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        fw::ReleaseAllKeys();
        // The application reads the clock through this pointer, which is why Drag() and Click()
        // can let time pass by changing the member.
        fw::FixSystemReadings(&readings);
        fw::ReplaceSleep(&NoSleep);
        Start();
        ASSERT_TRUE(started);
        std::string path = app_test::FreshFolder("maps") + "demo.pkv";
        mapgen::WriteCityMap(mapgen::CityOptions::Demo(), 1, path);
        document = static_cast<CKV99Doc*>(app->OpenDocumentFile(path));
        ASSERT_NE(document, nullptr);
        view = document->GetFirstView();
        view->resize(640, 440);
        app_test::DrainEvents();
        test_env::Messages().Reset();
    }
    void TearDown() override {
        fw::ReplaceSleep(nullptr);
        fw::FixSystemReadings(nullptr);
        ShellTest::TearDown();
    }
    static void NoSleep(uint32_t) {}

    // The event carries the point in both view and screen coordinates. `held` is the state after
    // the event, so a release passes no button.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    // 400 ms pass between press and move, against 100 ms in Click(). Rendering at the end brings
    // the new view into place, and into the history, before the test looks at it.
    void Drag(QPoint from, QPoint to) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        readings.tickCountMs += 400;
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
        Render();
    }
    void Click(QPoint at) {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        readings.tickCountMs += 100;
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    void Key(int qtKey) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        Render();
    }
    // What the timer would do at its next even tick.
    void Render() {
        // The handler does its work on even ticks, so the counter is set to an even number first,
        // whatever it was.
        view->m_nTimerTicks = 2;
        view->OnTimer(CMapViewCE97::kTimerId);
    }
    fw::Point Centre() const {
        fw::Point centre;
        view->GetCenterPoint(&centre);
        return centre;
    }

    fw::SystemReadings readings{1700000000, 5000000, 1u << 30};
    CKV99Doc* document = nullptr;
    CKV99View* view = nullptr;
};

TEST_F(MapViewSessionTest, PanZoomPageBackAndPickABuilding) {
    ASSERT_EQ(view->AttachedMap(), document->Map());
    Render();
    const int32_t fitted = view->scale;

    ASSERT_TRUE(Frame().ExecuteCommand(res::ID_MOVER));
    fw::Point before = Centre();
    // The map point under the start of the drag must be under the mouse again at its end, 100
    // pixels to the right.
    fw::Point under = view->ToMap({320, 220});
    Drag({320, 220}, {420, 260});
    EXPECT_EQ(view->ToMap({420, 260}).x, under.x) << "the map follows the mouse";
    EXPECT_NE(Centre(), before);

    ASSERT_TRUE(Frame().ExecuteCommand(res::ID_ZOOMER));
    // The rectangle is 64 by 44 pixels, a tenth of the 640 by 440 window both ways, so the scale
    // falls to about a tenth.
    Drag({300, 200}, {364, 244});
    const int32_t zoomed = view->scale;
    EXPECT_NEAR(zoomed, fitted * 64 / 640.0, 2.0) << "64 of 640 pixels across";

    Key(Qt::Key_PageUp);
    // Halving rounds a half upwards, so 301 would give 151.
    EXPECT_EQ(view->scale, (zoomed + 1) / 2);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(view->scale, zoomed);
    // The last three rendered views are the zoomed one, the halved one and the zoomed one again,
    // so one step back is the halved one.
    ASSERT_TRUE(view->RunHandler(res::ID_VIEW_BACK));
    Render();
    EXPECT_EQ(view->scale, (zoomed + 1) / 2) << "the view before the current one";

    const CSharedMap& map = *document->Map();
    const uint8_t buildings = mapgen::LayerId(mapgen::CityLayer::Buildings);
    int32_t picked = -1;
    // Where the buildings lie is up to the generator, so the test tries a grid of points 20 pixels
    // apart, at most 31 by 21 clicks, and stops at the first building.
    for (int y = 20; y < 440 && picked < 0; y += 20) {
        for (int x = 20; x < 640 && picked < 0; x += 20) {
            Click({x, y});
            int32_t hit = view->selection;
            // A hit must be a map object before its layer can be looked up; -1 and numbers from
            // 100000000 up are left out.
            if (hit >= 0 && hit < 100000000 &&
                map.GetLayer(map.FindLayerOfObject(hit))->layerId == buildings) {
                picked = hit;
            }
        }
    }
    ASSERT_GE(picked, 0) << "a building under some click";
    char name[64] = {};
    map.GetObjectName(name, picked, sizeof name);
    EXPECT_NE(name[0], '\0') << "buildings carry their house numbers";
    // The search stopped right after the click that found the building, so the name box on show
    // belongs to it.
    EXPECT_NE(view->overlayFlags & OV_NAMEBOX, 0);
}

}  // namespace
