/*
 * Exercises CSharedMap, mostly through real files in a temporary folder: loading full maps and
 * views, searching for a view's prototype, saving, the jam worker's lifetime and the calls that
 * reach an owner's views. A small test registry acts as the current MapRegistry. Loading a view
 * calls back into its OpenMap, so the names it records show the search order and its counts show
 * whether a refused load gave its prototype back. Messages go to a shared recorder that the
 * fixture resets, since several tests compare the complete list of texts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <thread>

#include "mapdata/MapOwnerDocument.h"
#include "mapdata/MapPaths.h"
#include "mapdata/MapRegistry.h"
#include "platform/Archive.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "tests/mapdata/MapFileTestSupport.h"
#include "tests/support/MapBuilder.h"

namespace {

namespace fs = std::filesystem;

// A registry as small as the tests need: maps shared by file part with a
// count, every name asked for recorded.
class TestRegistry : public MapRegistry {
public:
    // Views find their prototypes through the current registry, so constructing a TestRegistry
    // puts it in force at once, in place of one set earlier.
    TestRegistry() { SetMapRegistry(this); }
    ~TestRegistry() override {
        while (!m_maps.empty()) {
            // One call drops one count, so a map opened twice takes two passes, and closing a view
            // can erase its prototype's entry as well. Fetching begin() afresh avoids holding an
            // iterator across such erasures.
            CloseMap(m_maps.begin()->second.get());
        }
        // Comes after the loop, so the maps are destroyed while a registry is still set.
        SetMapRegistry(nullptr);
    }

    // The name is recorded before anything can fail, so failed attempts and hits on open maps
    // count too. A hit is decided by the file part alone and doesn't touch the disk. Null means
    // that the file couldn't be opened or that its load returned 0.
    CSharedMap* OpenMap(fw::Archive*, const char* name) override {
        asked.emplace_back(name);
        std::string key(map_paths::FilePart(name));
        if (auto open = m_maps.find(key); open != m_maps.end()) {
            ++open->second->m_nRefCount;
            return open->second.get();
        }
        fw::File file;
        if (!file.Open(name, fw::File::kModeRead)) {
            return nullptr;
        }
        auto map = std::make_unique<CSharedMap>();
        if (map->LoadFromFile(file, name) == 0) {
            return nullptr;
        }
        // Insertion waits for a successful load, so a map that is still loading can't be found
        // under its own name. Loading a view enters OpenMap again for the prototype, which is
        // therefore inserted before the view.
        return m_maps.emplace(key, std::move(map)).first->second.get();
    }

    // Returns 1 for a registered map, whether or not this call destroyed it, and 0 for a pointer
    // the registry doesn't hold.
    uint16_t CloseMap(CSharedMap* map) override {
        for (auto it = m_maps.begin(); it != m_maps.end(); ++it) {
            if (it->second.get() == map) {
                if (--map->m_nRefCount == 0) {
                    // Ownership moves out before the erase, which would otherwise destroy the map
                    // while its m_pPrototype is still to be read. The recursive call may erase
                    // another entry, so the iterator must not be used after it.
                    std::unique_ptr<CSharedMap> closing = std::move(it->second);
                    m_maps.erase(it);
                    if (closing->m_pPrototype != nullptr) {
                        CloseMap(closing->m_pPrototype);
                    }
                }
                return 1;
            }
        }
        return 0;
    }

    std::size_t OpenCount() const { return m_maps.size(); }

    std::vector<std::string> asked;

private:
    std::map<std::string, std::unique_ptr<CSharedMap>> m_maps;
};

std::string MakeFolder(const std::string& relative) {
    std::string path = test_maps::TempPath(relative);
    fs::create_directories(path);
    return path;
}

// Writes a full map and a view of it that names the map by `storedName`.
std::string WriteView(const std::string& viewPath, const std::string& storedName) {
    CSharedMap full;
    test_maps::FillSampleMap(full);
    // The view takes its prototype's name from this field, so overwriting it lets a test point the
    // view at a moved file, at another view or at itself. No full map is written under that name
    // here.
    std::strcpy(full.m_szFileName, storedName.c_str());
    fw::File file(viewPath, fw::File::kModeCreate | fw::File::kModeWrite);
    fw::Archive archive(file, fw::Archive::kStore);
    EXPECT_EQ(full.SaveAsView(archive), 1);
    return viewPath;
}

class SharedMapTest : public testing::Test {
protected:
    void SetUp() override {
        test_env::Messages().Reset();
        fs::remove_all(test_maps::TempPath("tree"));
    }

    CSharedMap* Open(const std::string& path) { return m_registry.OpenMap(nullptr, path.c_str()); }

    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& shown : test_env::Messages().shown()) {
            texts.push_back(shown.text);
        }
        return texts;
    }

    TestRegistry m_registry;
};

TEST_F(SharedMapTest, FullMapAndViewWrittenOnceLoadBackLater) {
    std::string mapPath = MakeFolder("tree/maps") + "/city.pkv";
    test_maps::WriteSampleMap(mapPath);
    std::string viewPath = WriteView(MakeFolder("tree/views") + "/city-view.pkv", mapPath);

    CSharedMap* view = Open(viewPath);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsViewType());
    EXPECT_STREQ(view->m_pPrototype->m_szFileName, mapPath.c_str());
    EXPECT_EQ(view->m_Styles.GetCount(), view->m_pPrototype->m_Styles.GetCount());
    // The stored path exists, so the first name tried succeeds and no folder search follows.
    EXPECT_EQ(m_registry.asked, (std::vector<std::string>{viewPath, mapPath}));
}

TEST_F(SharedMapTest, OpenPrototypeIsSharedAndReleasedWithTheView) {
    std::string mapPath = MakeFolder("tree/maps") + "/city.pkv";
    test_maps::WriteSampleMap(mapPath);
    std::string viewPath = WriteView(MakeFolder("tree/views") + "/city-view.pkv", mapPath);
    CSharedMap* full = Open(mapPath);
    ASSERT_NE(full, nullptr);

    CSharedMap* view = Open(viewPath);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_pPrototype, full);
    // One count comes from the test's own Open and one from loading the view. Closing the view
    // takes its count from 1 to 0, which makes CloseMap release the prototype as well, from 2 to
    // 1.
    EXPECT_EQ(full->m_nRefCount, 2);
    m_registry.CloseMap(view);
    EXPECT_EQ(full->m_nRefCount, 1);
}

TEST_F(SharedMapTest, PrototypeSearchOrder) {
    struct Case {
        const char* name;
        const char* placedIn;  // below the temporary root, or null for the view's folder
        std::size_t asks;      // names asked for, the view itself included
    };
    // The view, the stored name and the view's own folder make 3 names. A hit in the first fixed
    // folder makes 4, and 13 = 3 + 10 makes the last fixed folder the tenth.
    const Case cases[] = {
        {"beside the view", nullptr, 3},
        {"first fixed folder", "Storage Card/korvalis", 4},
        {"last fixed folder", "My documents/korvalis", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A city.pkv left from an earlier round would be found too soon: one in the first fixed
        // folder would end the third round after 4 names instead of 13.
        fs::remove_all(test_maps::TempPath("tree"));
        fs::remove_all(test_maps::TempPath("Storage Card"));
        fs::remove_all(test_maps::TempPath("My documents"));
        std::string viewFolder = MakeFolder("tree/views");
        std::string folder = c.placedIn != nullptr ? MakeFolder(c.placedIn) : viewFolder;
        test_maps::WriteSampleMap(folder + "/city.pkv");
        std::string viewPath = WriteView(viewFolder + "/view.pkv", "/gone/away/city.pkv");

        // A fresh registry starts with no names and no open maps. With a shared one, the second
        // round would get the first round's city.pkv by its file part, without a search.
        TestRegistry registry;
        CSharedMap* view = registry.OpenMap(nullptr, viewPath.c_str());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(std::string(view->m_pPrototype->m_szFileName), folder + "/city.pkv");
        ASSERT_EQ(registry.asked.size(), c.asks);
        EXPECT_EQ(registry.asked[1], "/gone/away/city.pkv");
        EXPECT_EQ(registry.asked[2], viewFolder + "/city.pkv");
    }
}

TEST_F(SharedMapTest, ViewWithoutFileNameSkipsItsOwnFolder) {
    std::string viewPath = WriteView(MakeFolder("tree/views") + "/view.pkv", "/gone/city.pkv");
    test_maps::WriteSampleMap(MakeFolder("korvalis") + "/city.pkv");
    fw::File file(viewPath, fw::File::kModeRead);
    CSharedMap view;
    // An empty name leaves no view folder to search, and loading directly keeps the view itself
    // out of the list. The 7 names are the stored one and six fixed folders, korvalis being the
    // sixth.
    ASSERT_EQ(view.Load(file, ""), 1);
    EXPECT_EQ(m_registry.asked.front(), "/gone/city.pkv");
    EXPECT_EQ(m_registry.asked.back(), test_maps::TempPath("korvalis/city.pkv"));
    EXPECT_EQ(m_registry.asked.size(), 7u);
    // The view never entered the registry, so the test gives back the prototype's count itself.
    m_registry.CloseMap(view.m_pPrototype);
}

TEST_F(SharedMapTest, ViewNamingItselfOrAnotherViewIsRefused) {
    std::string folder = MakeFolder("tree/views");
    std::string self = WriteView(folder + "/self.pkv", folder + "/self.pkv");
    EXPECT_EQ(Open(self), nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string(res::ResString(res::IDS_PROTOTYPE_NOT_FOUND))});

    std::string mapPath = MakeFolder("tree/maps") + "/city.pkv";
    test_maps::WriteSampleMap(mapPath);
    std::string inner = WriteView(folder + "/inner.pkv", mapPath);
    // The inner view is valid by itself, so opening the outer one loads inner and city.pkv before
    // the refusal. Both have to be released again, which the final count of 0 checks.
    std::string outer = WriteView(folder + "/outer.pkv", inner);
    test_env::Messages().Reset();
    EXPECT_EQ(Open(outer), nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string(res::ResString(res::IDS_PROTOTYPE_NOT_FOUND))});
    EXPECT_EQ(m_registry.OpenCount(), 0u) << "the refused view and its prototype are released";
}

TEST_F(SharedMapTest, FailedViewLoadReleasesItsPrototype) {
    std::string mapPath = MakeFolder("tree/maps") + "/city.pkv";
    test_maps::WriteSampleMap(mapPath);
    std::string viewPath = WriteView(MakeFolder("tree/views") + "/view.pkv", mapPath);
    std::vector<uint8_t> bytes = test_maps::ReadFileBytes(viewPath);
    // The stored prototype name survives the cut, so the failure is a format error and not a
    // prototype that can't be found.
    bytes.resize(bytes.size() - 10);  // cut into its styles
    test_maps::WriteFileBytes(viewPath, bytes);

    EXPECT_EQ(Open(viewPath), nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string(res::ResString(res::IDS_FILE_FORMAT_ERROR))});
    EXPECT_EQ(m_registry.OpenCount(), 0u);

    test_env::Messages().Reset();
    CSharedMap embedded;
    // The same bytes fail from memory with a different text. The registry doesn't hold this local
    // map, so the load itself must clear m_pPrototype and give the count back.
    EXPECT_EQ(embedded.LoadFromMemory(viewPath.c_str(), bytes.data(),
                                      static_cast<uint32_t>(bytes.size())),
              0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Invalid file size"});
    EXPECT_EQ(embedded.m_pPrototype, nullptr);
    EXPECT_EQ(m_registry.OpenCount(), 0u) << "the image's prototype is released too";
}

TEST_F(SharedMapTest, SavingAFullMapPutsJamCostsBack) {
    std::string mapPath = MakeFolder("tree") + "/jams.pkv";
    std::vector<uint8_t> original = test_maps::WriteSampleMap(mapPath);
    CSharedMap* map = Open(mapPath);
    ASSERT_NE(map, nullptr);
    RoadLink* forward = map->m_RoadLinks.FindLink(1, 1, 1, 0);
    ASSERT_NE(forward, nullptr);
    // The jam takes the link's cost before the next line overwrites it with kClosedCost. That kept
    // value is what saving can put back; read afterwards, it would be the closed cost.
    JamItem jam{(1u << 8) | JamItem::kForward, forward->Cost(), JamItem::kNothingSaved, 1000};
    forward->SetCost(RoadLink::kClosedCost);
    map->m_Jams.Add(&jam);

    std::string savedPath = test_maps::TempPath("tree/saved.pkv");
    {
        fw::File file(savedPath, fw::File::kModeCreate | fw::File::kModeWrite);
        fw::Archive archive(file, fw::Archive::kStore);
        EXPECT_EQ(map->SaveToArchive(archive), 1);
    }
    // Equal bytes prove that the closed cost didn't reach the file. The checks below show that the
    // map in memory is changed too: its jam list is emptied and the link has an open cost again.
    EXPECT_EQ(test_maps::ReadFileBytes(savedPath), original);
    EXPECT_EQ(map->m_Jams.GetCount(), 0);
    EXPECT_NE(map->m_RoadLinks.FindLink(1, 1, 1, 0)->Cost(), RoadLink::kClosedCost);
}

TEST_F(SharedMapTest, SaveFailureIsShownOutsideTheLock) {
    std::string mapPath = MakeFolder("tree") + "/locked.pkv";
    test_maps::WriteSampleMap(mapPath);
    CSharedMap* map = Open(mapPath);
    ASSERT_NE(map, nullptr);
    fw::File file(mapPath, fw::File::kModeRead);
    // Storing into a file opened for reading makes the save fail without needing a full disk.
    fw::Archive archive(file, fw::Archive::kStore);
    EXPECT_EQ(map->SaveToArchive(archive), 0);
    ASSERT_EQ(test_env::Messages().shown().size(), 1u);
    EXPECT_EQ(test_env::Messages().shown()[0].text, res::ResString(res::IDS_UNABLE_TO_SAVE_FILE));
    EXPECT_EQ(test_env::Messages().shown()[0].locksHeld, 0);
}

TEST_F(SharedMapTest, WorkerRunsFromLoadUntilClose) {
    std::string mapPath = MakeFolder("tree") + "/worker.pkv";
    test_maps::WriteSampleMap(mapPath);
    CSharedMap* map = Open(mapPath);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->m_Jams.HasWorker());
    // The worker sets this flag from its own thread, so it can lag behind HasWorker. The loop
    // allows 100 waits of 10 ms, about one second.
    for (int i = 0; i < 100 && map->m_Jams.m_bWorkerAlive == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(map->m_Jams.m_bWorkerAlive, 1);
    map->Close();
    EXPECT_FALSE(map->m_Jams.HasWorker());
    EXPECT_EQ(map->m_Jams.m_bWorkerAlive, 0) << "Close returns only after the worker left";
}

// A window engine reduced to its state bits.
class FakeView : public MapView {
public:
    static constexpr uint8_t ES_REDRAW = 0x01;
    static constexpr uint8_t ES_RERENDER = 0x04;

    explicit FakeView(bool routeEnds) : m_routeEnds(routeEnds) {}
    void RequestRepaint(bool rerender) override {
        // Bits are added and not replaced: a plain repaint gives 0x01, a repeated rendering 0x01 |
        // 0x04 = 0x05.
        stateFlags |= static_cast<uint8_t>(ES_REDRAW | (rerender ? ES_RERENDER : 0));
    }
    bool HasRouteEnds() const override { return m_routeEnds; }
    void RetraceRoute() override { ++traces; }

    uint8_t stateFlags = 0;
    int traces = 0;

private:
    bool m_routeEnds;
};

class FakeDocument : public MapOwnerDocument {
public:
    void ForEachMapView(const std::function<void(MapView&)>& visit) override {
        for (FakeView& view : views) {
            visit(view);
        }
    }
    // The first view has route ends and the second has none, so one call shows how both kinds are
    // treated.
    std::vector<FakeView> views{FakeView(true), FakeView(false)};
};

TEST(SharedMapViewsTest, RedrawAndRouteRefreshReachTheOwnersViews) {
    struct Case {
        const char* name;
        void (*act)(CSharedMap&);
        uint8_t routedFlags, otherFlags;
        int traces;
    };
    // A routed view is retraced and gets no repaint request from RefreshRoutes, so its flags stay
    // 0x00 even when a redraw is asked for. The other view then gets 0x05, and nothing at all when
    // the argument is 0.
    const Case cases[] = {
        {"repaint", [](CSharedMap& m) { m.RedrawViews(0); }, 0x01, 0x01, 0},
        {"render again", [](CSharedMap& m) { m.RedrawViews(1); }, 0x05, 0x05, 0},
        {"routes only", [](CSharedMap& m) { m.RefreshRoutes(0); }, 0x00, 0x00, 1},
        {"routes and redraw", [](CSharedMap& m) { m.RefreshRoutes(1); }, 0x00, 0x05, 1},
    };
    for (const Case& c : cases) {
        FakeDocument document;
        CSharedMap map;
        map.m_pOwnerDoc = &document;
        c.act(map);
        EXPECT_EQ(document.views[0].stateFlags, c.routedFlags) << c.name;
        EXPECT_EQ(document.views[1].stateFlags, c.otherFlags) << c.name;
        EXPECT_EQ(document.views[0].traces, c.traces) << c.name;
        EXPECT_EQ(document.views[1].traces, 0) << c.name;
    }
    // Without an owner there is nothing to reach, and the lock is left.
    CSharedMap orphan;
    orphan.RedrawViews(1);
    EXPECT_EQ(fw::RecursiveLock::HeldByThisThread(), 0);
    orphan.RefreshRoutes(1);
    EXPECT_EQ(fw::RecursiveLock::HeldByThisThread(), 0);
    // The lock is recursive, so this thread could take it again even if a hold had been left
    // behind. Locking from a second thread shows that it is really free.
    auto otherThreadLocks = std::async(std::launch::async, [&orphan] {
        orphan.m_Lock.Lock();
        orphan.m_Lock.Unlock();
    });
    EXPECT_EQ(otherThreadLocks.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

}  // namespace
