/*
 * Gives the map window tests a running application with one small, fully known map open in a
 * window of 400 by 300 pixels. FillWindowMap() builds the map in memory, SetUp saves it to a fresh
 * folder and opens it through the application as a document, and the tests then work on the view
 * it yields. Time, key state and sleeping are replaced by values the fixture controls, and
 * TearDown puts them back. Derived fixtures must call this SetUp before they touch the view.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/KV99Doc.h"
#include "app/KV99View.h"
#include "mapdata/LayerStyle.h"
#include "mapdata/MapData.h"
#include "platform/Cp1251.h"
#include "platform/Sleep.h"
#include "platform/SystemInfo.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/support/MapBuilder.h"

namespace app_test {

// Objects of the window fixture's map, by index.
enum WindowMapObject : int32_t {
    kChemist = 0,      // area (1000,1000)-(2000,2000), "Аптека"
    kLibrary = 1,      // area (1200,1200)-(1800,1800) inside it, "Библиотека"
    kStreetWest = 2,   // line (3000,3000)-(4000,3000), "Береговая"
    kStreetEast = 3,   // line (4000,3000)-(5000,3000), "Береговая"
    kUnnamedRoad = 4,  // line (3000,5000)-(7000,5000)
};

// Objects are numbered in the order they are appended, across both layers, so the order here has
// to match WindowMapObject. The tests also rely on the coordinates.
inline void FillWindowMap(CMapData& map) {
    constexpr uint8_t kAreas = 1;
    constexpr uint8_t kLines = 2;
    constexpr uint8_t kNoKind = 255;
    // One map unit is one metre, which lets tests read distances straight off the coordinates.
    map.m_Header.unitsPer100m = 100;
    auto chemist = static_cast<uint32_t>(map.m_Names.AddName("Аптека"_cp1251, kNoKind));
    auto library = static_cast<uint32_t>(map.m_Names.AddName("Библиотека"_cp1251, kNoKind));
    auto street = static_cast<uint32_t>(map.m_Names.AddName("Береговая"_cp1251, kNoKind));
    test_maps::AppendLayer(map, kAreas);
    test_maps::AppendObject(map, {{{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}}, chemist, true, true});
    test_maps::AppendObject(map, {{{1200, 1200}, {1800, 1200}, {1800, 1800}, {1200, 1800}}, library, true, true});
    test_maps::AppendLayer(map, kLines);
    test_maps::AppendObject(map, {{{3000, 3000}, {4000, 3000}}, street, false, false});
    test_maps::AppendObject(map, {{{4000, 3000}, {5000, 3000}}, street, false, false});
    // The value 0x3FFFF stands where the others have a name index and leaves this road without a
    // name.
    test_maps::AppendObject(map, {{{3000, 5000}, {7000, 5000}}, 0x3FFFF, false, false});
    for (uint8_t id : {kAreas, kLines}) {
        LayerStyleRec style = MakeDefaultLayerStyle(id, 0.0f);
        style.Set(LayerFlag::kVisible, true);
        style.Set(LayerFlag::kActive, true);
        map.m_Styles.Add(&style);
    }
}

// The started application with the fixture map open in one window of a
// known client size, the clock fixed and every key up.
class MapViewTest : public ShellTest {
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    void SetUp() override {
        ShellTest::SetUp();
        // Keys and clock are settled before Start(), so the application never runs on the
        // machine's real ones.
        fw::ReleaseAllKeys();
        fw::FixSystemReadings(&readings);
        Start();
        ASSERT_TRUE(started);
        std::string path = FreshFolder("maps") + "window.pkv";
        CMapData map;
        FillWindowMap(map);
        test_maps::SaveMap(map, path);
        document = static_cast<CKV99Doc*>(app->OpenDocumentFile(path));
        ASSERT_NE(document, nullptr);
        view = document->GetFirstView();
        ASSERT_NE(view, nullptr);
        // The frame is made larger than the view so that the view has room for its exact size. The
        // events must be drained before clientRect is checked, since it follows the resize.
        view->frame()->resize(kWidth + 40, kHeight + 60);
        view->resize(kWidth, kHeight);
        DrainEvents();
        ASSERT_EQ(view->clientRect, (fw::Rect{0, 0, kWidth, kHeight}));
        test_env::Messages().Reset();
        fw::ReplaceSleep(&RecordSleep);
        // The list is static and outlives a test, so what an earlier test recorded is dropped
        // here.
        Sleeps().clear();
    }
    void TearDown() override {
        fw::ReplaceSleep(nullptr);
        fw::ReleaseAllKeys();
        // The hook holds the address of a member of this fixture and must be released before the
        // object is destroyed.
        fw::FixSystemReadings(nullptr);
        ShellTest::TearDown();
    }

    // One map unit per pixel with `centre` in the middle.
    void ShowAround(fw::Point centre, int32_t orientation = 0) {
        view->orientation = orientation;
        // At this scale the window covers centre.x - 200 to centre.x + 200 and centre.y - 150 to
        // centre.y + 150 when the orientation is 0.
        view->scale = 128;
        view->CenterOn(&centre, true);
    }
    void AdvanceClock(uint32_t ms) { readings.tickCountMs += ms; }

    // RecordSleep is passed as a plain function without an object, so the list it fills cannot be
    // an ordinary member.
    static std::vector<uint32_t>& Sleeps() {
        static std::vector<uint32_t> sleeps;
        return sleeps;
    }
    static void RecordSleep(uint32_t ms) { Sleeps().push_back(ms); }

    // The platform layer reads this through the pointer given in SetUp, so changing a field moves
    // the clock for the application at once.
    fw::SystemReadings readings{1700000000, 5000000, 1u << 30};
    CKV99Doc* document = nullptr;
    CKV99View* view = nullptr;
};

}  // namespace app_test
