/*
 * Checks what AttachMap sets up and tears down in a view engine: view state, overlays, styles, the
 * route beside the map and the working buffers. The engine holds the address of the caller's map
 * pointer, so the tests cover a null address, an address holding null, the same map again and
 * another map. AttachMap returns 1 when a map was newly attached with its buffers, and 0
 * otherwise, which covers both "nothing to do" and "out of memory". Failed allocations are forced
 * through a hook in block_memory, after which the engine must behave as if it had no map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/BlockMemory.h"
#include "mapdata/InterfaceLanguage.h"
#include "nav/RouteFile.h"
#include "platform/Cp1251.h"
#include "tests/render/ViewEngineFixture.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace render_test {
namespace {

// The engine is looked at as constructed: the fixture has loaded a map but Attach has not been
// called.
TEST_F(ViewEngineTest, ConstructionResetsTheView) {
    EXPECT_EQ(engine.mapRef, nullptr);
    EXPECT_EQ(engine.dragTool, 1);
    EXPECT_EQ(engine.selection, -1);
    EXPECT_EQ(engine.routeFinishEnd, 1);
    EXPECT_TRUE(engine.HasStateFlag(ES_RERENDER));
    // Record sizes are set by the constructor, before there is any storage, and the capacities
    // checked after an attach are multiples of them.
    EXPECT_EQ(engine.pathLabels.m_nElemSize, 10);
    EXPECT_EQ(engine.pathPoints.m_nElemSize, 4);
    EXPECT_EQ(engine.labelBoxes.m_nElemSize, 6);
}

TEST_F(ViewEngineTest, AttachSetsOverlaysMirrorsAndBuffers) {
    Attach();
    EXPECT_EQ(engine.mapRef, &mapPtr);
    EXPECT_EQ(engine.overlayFlags, OV_JAMS | OV_POINTS | OV_VEHICLES);
    EXPECT_TRUE(engine.HasStateFlag(ES_RERENDER));
    EXPECT_EQ(engine.dragTool, 1);
    EXPECT_EQ(engine.mirrorW, 20000);
    EXPECT_EQ(engine.mirrorH, 20000);
    // The square's record has 11 words (three escaped steps); the header
    // said 4 points.
    EXPECT_EQ(map->m_Header.maxObjectPoints, 11u);
    // The 11 words of the largest object plus 5 spare entries.
    EXPECT_EQ(engine.pointBufferCapacity, 16);
    ASSERT_NE(engine.pointBuffer, nullptr);
    ASSERT_NE(engine.pathBuffer, nullptr);
    EXPECT_EQ(engine.labelBoxes.m_nCapacity, 100 * 6);
    EXPECT_EQ(engine.pathLabels.m_nCapacity, 512 * 10);
    EXPECT_EQ(engine.pathPoints.m_nCapacity, 1536 * 4);
    // The menu follows the new state: Zoomer pressed, no mode checked.
    EXPECT_EQ(window.pressed, std::vector<std::string>{"Zoomer"});
    EXPECT_FALSE(window.checks.at(32812));
}

// A window's own reset runs too: the most derived one.
TEST_F(ViewEngineTest, AttachRunsTheWindowsReset) {
    class WindowEngine : public TestEngine {
    public:
        // The base reset runs first and the window's changes go on top. OV_SCALE is set nowhere
        // but here, so finding it after the attach shows that the virtual call reached this class
        // and that nothing later overwrote the flags.
        void ResetViewState() override {
            TestEngine::ResetViewState();
            overlayFlags |= OV_SCALE;
            autoSeek = 0;
        }
    } windowEngine;
    windowEngine.autoSeek = 1;
    ASSERT_EQ(windowEngine.AttachMap(&mapPtr), 1);
    EXPECT_EQ(windowEngine.overlayFlags, OV_JAMS | OV_POINTS | OV_VEHICLES | OV_SCALE);
    EXPECT_EQ(windowEngine.autoSeek, 0);
}

TEST_F(ViewEngineTest, AttachReadsTheRouteFileBesideTheMap) {
    std::optional<std::string> routePath = route_file::PathForMap(map->m_szFileName);
    ASSERT_TRUE(routePath.has_value());
    // The file is built by hand: 31 bytes of header text, four version bytes, a little-endian
    // count of 2, then the records.
    std::vector<uint8_t> bytes(route_file::kHeaderText, route_file::kHeaderText + 31);
    const uint8_t versionAndCount[] = {0x00, 0x00, 0x01, 0x00, 2, 0, 0, 0};
    bytes.insert(bytes.end(), std::begin(versionAndCount), std::end(versionAndCount));
    for (int point = 0; point < 2; ++point) {
        std::vector<uint8_t> record(20, 0);
        // The first byte holds the record's own size. Longitude and latitude follow as four
        // little-endian bytes each, so index 1 + 3 is the longitude's high byte. The two points
        // differ in longitude, which is what gives the route a length above 0.
        record[0] = 20;
        record[1 + 3] = static_cast<uint8_t>(0x10 + point);  // longitude, high byte
        record[5 + 3] = 0x20;                                 // latitude, high byte
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    // Written before Attach, because the route is read while the map is being attached.
    test_maps::WriteFileBytes(*routePath, bytes);
    Attach();
    ASSERT_EQ(engine.routeResult.GetCount(), 2);
    EXPECT_GT(engine.routeResult.m_nRouteLength, 0u);
    EXPECT_EQ(engine.routeShown, 0);  // the window shows it
}

TEST_F(ViewEngineTest, AttachingTheSameMapChangesNothing) {
    Attach();
    engine.selection = 3;
    fw::Point* buffer = engine.pointBuffer;
    // Here 0 means that nothing had to be done. The selection and the buffer address show that
    // neither a reset nor a new allocation took place.
    EXPECT_EQ(engine.AttachMap(&mapPtr), 0);
    EXPECT_EQ(engine.selection, 3);
    EXPECT_EQ(engine.pointBuffer, buffer);
}

TEST_F(ViewEngineTest, AttachingNothingResetsTheView) {
    Attach();
    engine.selection = 3;
    engine.scale = 500;
    // Detaching also returns 0, but unlike a repeated attach it resets the view: the selection and
    // scale set above are lost and the buffers are freed.
    EXPECT_EQ(engine.AttachMap(nullptr), 0);
    EXPECT_EQ(engine.mapRef, nullptr);
    EXPECT_EQ(engine.selection, -1);
    EXPECT_EQ(engine.scale, 10000);
    EXPECT_EQ(engine.overlayFlags, 0);
    EXPECT_EQ(engine.pointBuffer, nullptr);
    fw::Point inside{1500, 1500};
    EXPECT_EQ(engine.FindObjectAt(0, &inside, nullptr), -1);
}

TEST_F(ViewEngineTest, AttachingAnEmptyDocumentKeepsItsPointer) {
    CSharedMap* none = nullptr;
    EXPECT_EQ(engine.AttachMap(&none), 0);
    // The address is kept though it leads to no map, so code using mapRef has to check the pointer
    // behind it as well.
    EXPECT_EQ(engine.mapRef, &none);
    EXPECT_EQ(engine.pointBuffer, nullptr);
    EXPECT_EQ(engine.ShowObject(-1, 0), 0);
}

TEST_F(ViewEngineTest, AnotherMapDropsTheWindowsOwnStyles) {
    Attach();
    LayerStyleRec style = MakeDefaultLayerStyle(kLineLayerId, 0.0f);
    engine.ownStyles.Add(&style);
    auto other = LoadFixtureMap("other.pkv");
    CSharedMap* otherPtr = other.get();
    ASSERT_EQ(engine.AttachMap(&otherPtr), 1);
    // Own styles belong to the map they were made for. Once they are gone, ActiveStyles falls back
    // to the new map's list, and the element size stays so that styles can be added again.
    EXPECT_EQ(engine.ownStyles.GetCount(), 0);
    EXPECT_EQ(engine.ownStyles.m_nElemSize, 44);
    EXPECT_EQ(engine.ActiveStyles(), &other->m_Styles);
    // The engine is a fixture member and outlives the local map, so it lets go of it here.
    engine.AttachMap(nullptr);
}

TEST_F(ViewEngineTest, BuffersFollowTheLargestOfTheThreeSizes) {
    struct Case {
        const char* name;
        uint32_t headerPoints;
        uint32_t attachedWords;
        uint32_t drawnWords;
        // The largest of the three figures plus 5 spare entries: 40 + 5, 30 + 5, 60 + 5. The
        // damaged figure is first cut to the map's 54 words, giving 59.
        int32_t expectedCapacity;
    } const cases[] = {
        {"header value", 40, 5, 5, 45},
        {"attached map's largest object", 1, 30, 5, 35},
        {"prototype has grown", 1, 5, 60, 65},
        // No object has more points than the map has words (54).
        {"damaged header value", 0xFFFFFFF0u, 5, 5, 59},
    };
    for (const Case& c : cases) {
        CSharedMap view;
        // Makes this map a view of the fixture's map: objects are drawn from the prototype, while
        // header and styles are its own.
        view.m_pPrototype = map.get();
        view.m_Header = map->m_Header;
        view.m_Header.maxObjectPoints = c.headerPoints;
        view.m_nMaxObjectWords = c.attachedWords;
        // Set on the prototype, not on the view, to stand for objects added to it after the view
        // took its own figure.
        map->m_nMaxObjectWords = c.drawnWords;
        CSharedMap* viewPtr = &view;
        TestEngine viewEngine;
        ASSERT_EQ(viewEngine.AttachMap(&viewPtr), 1) << c.name;
        EXPECT_EQ(viewEngine.pointBufferCapacity, c.expectedCapacity) << c.name;
        // The figure settled on, without the spare entries, is written back into the view's
        // header, so a damaged value is replaced too.
        EXPECT_EQ(view.m_Header.maxObjectPoints, static_cast<uint32_t>(c.expectedCapacity - 5))
            << c.name;
        EXPECT_EQ(viewEngine.DrawnMap(), map.get());
        EXPECT_EQ(viewEngine.ActiveStyles(), &view.m_Styles);  // a view keeps its own styles
        viewEngine.AttachMap(nullptr);
        // The prototype is owned by the fixture's unique_ptr, so the link is cut before the view
        // is destroyed.
        view.m_pPrototype = nullptr;
    }
}

// Fails the n-th block request of this thread from the moment it is armed;
// the map's worker thread allocates as it likes.
thread_local int t_requestsLeft = -1;
// Armed with 2, the counter lets two requests pass (2 to 1, 1 to 0), fails the third on finding 0
// and ends at -1, so later requests succeed again. At -1 the first test stops the countdown.
bool FailNthRequest(std::size_t) { return t_requestsLeft >= 0 && t_requestsLeft-- == 0; }

// Arms the hook for one scope. Counter and hook are shared state, so two of these must not be
// nested on a thread: the inner one's end would disarm the outer.
class FailedAllocation {
public:
    explicit FailedAllocation(int n) {
        t_requestsLeft = n;
        block_memory::SetFailureHook(&FailNthRequest);
    }
    ~FailedAllocation() {
        block_memory::SetFailureHook(nullptr);
        t_requestsLeft = -1;
    }
};

TEST_F(ViewEngineTest, FailedAllocationReportsAndAsksToQuit) {
    // The requests in order: point buffer, label boxes, street labels,
    // their points, path buffer.
    for (int failing = 0; failing < 5; ++failing) {
        for (uint16_t english : {uint16_t{1}, uint16_t{0}}) {
            interface_language::BindFlag(&english);
            // Messages and quit codes pile up over the ten runs, and the checks below expect
            // exactly one of each.
            test_env::Messages().Reset();
            host.quitCodes.clear();
            // A fresh engine for each run, since attaching a map the engine already holds does
            // nothing.
            TestEngine failed;
            failed.clientRect = {0, 0, 400, 300};
            int16_t result;
            {
                // The inner block limits the failure to AttachMap, so that the checks after it
                // allocate normally.
                FailedAllocation failure(failing);
                result = failed.AttachMap(&mapPtr);
            }
            // The flag is bound by address and lives for one pass of the loop, so it is unbound
            // before it goes away.
            interface_language::BindFlag(nullptr);
            EXPECT_EQ(result, 0) << "request " << failing;
            // The map reference stays set after a failure, so it can't be used alone to tell
            // whether the view is usable.
            EXPECT_EQ(failed.mapRef, &mapPtr);
            ASSERT_EQ(test_env::Messages().shown().size(), 1u) << "request " << failing;
            EXPECT_EQ(test_env::Messages().shown()[0].text,
                      english != 0 ? "Not enough memory to open map view.\n\nApplication will be closed"
                                   : "Слишком мало памяти для открытия вида карты.\n\n Приложение будет завершено"_cp1251);
            EXPECT_EQ(host.quitCodes, std::vector<int>{1});
            // Until the program ends the window works as one without a map.
            fw::Point inside{1500, 1500};
            EXPECT_EQ(failed.FindObjectAt(0, &inside, nullptr), -1);
            EXPECT_EQ(failed.ShowObject(-1, kSquare), 0);
            failed.SetSelection(kSquare);
            EXPECT_EQ(failed.selection, -1);
            failed.scale = 300;
            failed.ApplyViewChange(nullptr);
            // The new scale is never taken as applied, because the view change stops for want of
            // buffers.
            EXPECT_EQ(failed.appliedScale, 0);
        }
    }
}

TEST_F(ViewEngineTest, FailureWithoutAnApplicationOnlyReports) {
    // The quit request goes through the host, so without one the message is all that remains.
    SetEngineHost(nullptr);
    test_env::Messages().Reset();
    {
        FailedAllocation failure(0);
        EXPECT_EQ(engine.AttachMap(&mapPtr), 0);
    }
    EXPECT_EQ(test_env::Messages().shown().size(), 1u);
}

TEST_F(ViewEngineTest, ResetTakesColourFromTheApplication) {
    host.colorDisplay = true;
    engine.ResetViewState();
    EXPECT_TRUE(engine.HasStateFlag(ES_COLOR));
    host.colorDisplay = false;
    // The first reset left ES_COLOR on, and these three come on top. The second reset must clear
    // them all and leave ES_RERENDER as the single flag.
    engine.SetStateFlags(ES_REDRAW | ES_RENDERING | ES_DRAWMAP);
    engine.ResetViewState();
    EXPECT_FALSE(engine.HasStateFlag(ES_COLOR));
    EXPECT_EQ(engine.stateFlags.load(), ES_RERENDER);
}

TEST_F(ViewEngineTest, FreeMapBuffersEmptiesEverything) {
    Attach();
    LayerStyleRec style = MakeDefaultLayerStyle(kLineLayerId, 0.0f);
    engine.ownStyles.Add(&style);
    engine.FreeMapBuffers();
    EXPECT_EQ(engine.pointBuffer, nullptr);
    EXPECT_EQ(engine.pathBuffer, nullptr);
    EXPECT_EQ(engine.ownStyles.GetCount(), 0);
    // The storage is gone but the record sizes checked below remain, so the arrays can be filled
    // again by a later attach.
    EXPECT_EQ(engine.labelBoxes.m_nCapacity, 0);
    EXPECT_EQ(engine.pathLabels.m_nElemSize, 10);
    EXPECT_EQ(engine.pathPoints.m_nElemSize, 4);
    EXPECT_EQ(engine.labelBoxes.m_nElemSize, 6);
}

}  // namespace
}  // namespace render_test
