/*
 * Checks how documents, their windows and the shared maps behind them live and die as files are
 * opened, saved and closed. The tests write sample maps into fresh folders, open them through the
 * application and follow reference counts, owners, file contents and the recent file list. Several
 * tests concern the repaint path, in which a map called from another thread sets flag bits on its
 * views while windows may be disappearing. The fixture starts the program without a document, so
 * document counts begin at zero. The last two tests exercise the recent file list and the server
 * item without an application.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QMdiArea>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <thread>

#include "app/KV99Doc.h"
#include "app/KV99SrvrItem.h"
#include "app/KV99View.h"
#include "mapdata/SharedMap.h"
#include "platform/RecordingCanvas.h"
#include "platform/RecursiveLock.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/RecentFileList.h"
#include "res/CommandIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ShellTestSupport.h"

namespace {

using app_test::FreshFolder;
using app_test::ShellTest;

class ShellDocumentTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Start({"/Automation"});  // no untitled document in the way
        ASSERT_TRUE(started);
    }

    CKV99Doc* OpenSampleMap() {
        std::string path = FreshFolder("maps") + "city.pkv";
        test_maps::WriteSampleMap(path);
        return Open(path);
    }
    // A null result passes through the cast unchanged, so callers check the pointer before using
    // it.
    CKV99Doc* Open(const std::string& path) {
        return static_cast<CKV99Doc*>(app->OpenDocumentFile(path));
    }
    // Closing leaves deletes in the event queue; draining them here lets callers check counts at
    // once. The pointer must not be used afterwards.
    void Close(CKV99Doc* document) {
        document->RunHandler(res::ID_FILE_CLOSE);
        app_test::DrainEvents();
    }
    size_t Documents() const { return app->docTemplate()->documents().size(); }
    // Slots in the map table can be null, so the used ones are counted instead of taking the
    // table's size.
    int RegisteredMaps() const {
        int count = 0;
        for (CSharedMap* map : app->m_pMaps) {
            count += map != nullptr ? 1 : 0;
        }
        return count;
    }
};

// The two files have the same name and content but lie in different folders. Different paths give
// two documents, while both documents end up on one map object.
TEST_F(ShellDocumentTest, TwoDocumentsOnOneMapShareItAndTheOwnerMovesOnClose) {
    std::string first = FreshFolder("first") + "city.pkv";
    std::string second = FreshFolder("second") + "city.pkv";
    test_maps::WriteSampleMap(first);
    test_maps::WriteSampleMap(second);
    CKV99Doc* earlier = Open(first);
    CKV99Doc* later = Open(second);
    ASSERT_NE(earlier, nullptr);
    ASSERT_NE(later, nullptr);
    ASSERT_NE(earlier, later);
    CSharedMap* map = earlier->Map();
    EXPECT_EQ(later->Map(), map);
    // One reference per document. Ownership went to the document opened last.
    EXPECT_EQ(map->m_nRefCount, 2);
    EXPECT_EQ(map->m_pOwnerDoc, later);

    Close(later);
    EXPECT_EQ(Documents(), 1u);
    // Closing the owner hands the map to the remaining document, and the count falls from 2 to 1.
    EXPECT_EQ(map->m_pOwnerDoc, earlier);
    EXPECT_EQ(map->m_nRefCount, 1);

    Close(earlier);
    EXPECT_EQ(Documents(), 0u);
    // The map pointer is not touched after the last close; only the table is asked whether a map
    // is still registered.
    EXPECT_EQ(RegisteredMaps(), 0);
}

TEST_F(ShellDocumentTest, OpeningAnOpenPathActivatesItsDocument) {
    std::string path = FreshFolder("maps") + "city.pkv";
    test_maps::WriteSampleMap(path);
    CKV99Doc* document = Open(path);
    ASSERT_NE(document, nullptr);
    // A second window on the same document, so that the next open has to find the document rather
    // than simply add a window.
    ASSERT_TRUE(Frame().ExecuteCommand(fw::kIdWindowNew));
    Frame().mdiArea().setActiveSubWindow(document->views()[0]->frame());

    EXPECT_EQ(Open(path), document);
    EXPECT_EQ(Documents(), 1u);
    // Still 1 after two opens and two windows: the count follows documents, not views or open
    // calls.
    EXPECT_EQ(document->Map()->m_nRefCount, 1);
}

// A document without a map has nothing to save: it says so and writes no
// file, so an old file stays as it was.
TEST_F(ShellDocumentTest, SavingWithoutAMapRefusesAndLeavesTheFileAlone) {
    std::string folder = FreshFolder("save");
    std::string old = folder + "old.pkv";
    test_maps::WriteFileBytes(old, {'O', 'L', 'D'});
    auto* document = static_cast<CKV99Doc*>(app->OnFileNew());
    ASSERT_NE(document, nullptr);
    test_env::Messages().Reset();

    // One refused save aims at an existing file and one at a new name, so both overwriting and
    // creating are ruled out. Each gives its own message, hence two below.
    EXPECT_FALSE(document->OnSaveDocument(old));
    EXPECT_FALSE(document->OnSaveDocument(folder + "new.pkv"));

    ASSERT_EQ(test_env::Messages().shown().size(), 2u);
    EXPECT_EQ(test_env::Messages().shown()[0].text, "Active data not found");
    EXPECT_EQ(test_maps::ReadFileBytes(old), (std::vector<uint8_t>{'O', 'L', 'D'}));
    EXPECT_FALSE(std::filesystem::exists(folder + "new.pkv"));
}

// Directory iteration has no defined order, so the names are sorted before they are compared with
// a literal list. A leftover temporary file would show up as an extra entry.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ShellDocumentTest, ASaveReplacesTheOldFileWhole) {
    std::string folder = FreshFolder("save");
    std::string source = folder + "city.pkv";
    std::string target = folder + "copy.pkv";
    std::vector<uint8_t> written = test_maps::WriteSampleMap(source);
    // The old file is twice as long as the map. If the map takes 3000 bytes, the target starts
    // with 6000, and a save that wrote over it without cutting it would leave the size at 6000.
    test_maps::WriteFileBytes(target, std::vector<uint8_t>(written.size() * 2, 0xEE));
    CKV99Doc* document = Open(source);
    ASSERT_NE(document, nullptr);

    ASSERT_TRUE(document->OnSaveDocument(target));

    EXPECT_EQ(std::filesystem::file_size(target), std::filesystem::file_size(source));
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"city.pkv", "copy.pkv"}));
    // A successful save moves the document to the new path; the failed save in the next test
    // leaves the path alone.
    EXPECT_EQ(document->pathName(), target);
}

// A write that fails half way (the file size limit) leaves the old file and
// no temporary one.
TEST_F(ShellDocumentTest, AFailedSaveLeavesTheOldFileIntact) {
    std::string folder = FreshFolder("save");
    std::string source = folder + "city.pkv";
    std::string target = folder + "old.pkv";
    std::vector<uint8_t> written = test_maps::WriteSampleMap(source);
    // The sample has to be well above the 1024-byte limit set below, so that the write breaks off
    // part way instead of fitting.
    ASSERT_GT(written.size(), 2048u);
    const std::vector<uint8_t> old = {'O', 'L', 'D'};
    test_maps::WriteFileBytes(target, old);
    CKV99Doc* document = Open(source);
    ASSERT_NE(document, nullptr);
    test_env::Messages().Reset();

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Crossing the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an ordinary error that the save can handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, so that the limit and the signal handler are back in
    // place before an assertion prints or leaves the test.
    bool savedOk = document->OnSaveDocument(target);
    // The limit is restored before the handler, so at no point is the small limit in force with
    // the default signal action.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(savedOk);
    EXPECT_EQ(test_maps::ReadFileBytes(target), old);
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"city.pkv", "old.pkv"}));
    EXPECT_FALSE(test_env::Messages().shown().empty()) << "the failure is reported";
    EXPECT_EQ(document->pathName(), source);
}

TEST_F(ShellDocumentTest, TheWorkerWalksTheViewsUnderTheMapsLock) {
    CKV99Doc* document = OpenSampleMap();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(Frame().ExecuteCommand(fw::kIdWindowNew));

    std::vector<int> locksHeld;
    // The lock count is sampled inside the callback because it matters while a view is being
    // visited; before or after the walk it would prove nothing. Two windows give two samples.
    document->ForEachMapView(
        [&locksHeld](MapView&) { locksHeld.push_back(fw::RecursiveLock::HeldByThisThread()); });

    ASSERT_EQ(locksHeld.size(), 2u);
    for (int held : locksHeld) {
        EXPECT_GT(held, 0);
    }
}

// The worker's repaint request sets the bits at once; the window's timer
// paints on the UI thread, and a window that went first is not reached.
TEST_F(ShellDocumentTest, ARepaintFromTheWorkerSetsTheBitsAndOutlivesNoWindow) {
    CKV99Doc* document = OpenSampleMap();
    ASSERT_NE(document, nullptr);
    CSharedMap* map = document->Map();
    CKV99View* view = document->GetFirstView();
    // Opening the map may already have set these bits, so they are cleared to make sure that the
    // thread's request is what sets them.
    view->ClearStateFlags(ES_REDRAW | ES_RERENDER);

    std::thread worker([map] { map->RedrawViews(1); });
    // Joining first makes the thread's writes visible here. No events are processed in between, so
    // the bits were set by the call itself and not by a later event.
    worker.join();

    EXPECT_TRUE(view->HasStateFlag(ES_REDRAW));
    EXPECT_TRUE(view->HasStateFlag(ES_RERENDER));
    std::thread again([map] { map->RedrawViews(0); });
    again.join();
    // No events have run since the second request, so the document's only window goes before that
    // request could lead to a paint. The document goes with it.
    delete view->frame();
    app_test::DrainEvents();
    EXPECT_EQ(Documents(), 0u);
}

// Windows come and go while the worker keeps asking them to repaint: it
// never reaches one that is being destroyed (the sanitizer builds watch).
TEST_F(ShellDocumentTest, WindowsComeAndGoWhileTheWorkerRepaints) {
    CKV99Doc* document = OpenSampleMap();
    ASSERT_NE(document, nullptr);
    CSharedMap* map = document->Map();
    // Atomic because this thread writes it while the other one reads it in a loop.
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop) {
            map->RedrawViews(1);
        }
    });
    // The window from opening the map stays throughout, so the document never loses its last view.
    // Each round adds a second window and destroys it while repaint requests keep coming.
    for (int i = 0; i < 50; ++i) {
        fw::ChildFrame* frame = app->docTemplate()->CreateFrame(*document, Frame());
        ASSERT_NE(frame, nullptr);
        delete frame;
    }
    stop = true;
    // The thread uses local variables by reference, so it has to finish before they go out of
    // scope.
    worker.join();
    app_test::DrainEvents();
    EXPECT_EQ(document->views().size(), 1u);
}

TEST_F(ShellDocumentTest, UpdateAllMapViewsReachesTheWindowsThroughTheDocuments) {
    CKV99Doc* document = OpenSampleMap();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(app->OnFileNew(), nullptr) << "a document without a map is passed over";
    CKV99View& engine = *document->GetFirstView();
    engine.ClearStateFlags(ES_REDRAW | ES_RERENDER);

    app->UpdateAllMapViews();

    EXPECT_TRUE(engine.HasStateFlag(ES_REDRAW));
    // This update asks for a redraw only, unlike RedrawViews(1) above, which sets both bits.
    EXPECT_FALSE(engine.HasStateFlag(ES_RERENDER));
}

TEST_F(ShellDocumentTest, ARecentFileThatFailsToOpenLeavesTheList) {
    std::string folder = FreshFolder("maps");
    test_maps::WriteSampleMap(folder + "city.pkv");
    test_maps::WriteSampleMap(folder + "gone.pkv");
    Close(Open(folder + "city.pkv"));
    Close(Open(folder + "gone.pkv"));
    std::filesystem::remove(folder + "gone.pkv");
    // Newest first: gone.pkv was opened last and so sits in the first slot, the one the command
    // below opens.
    ASSERT_EQ(app->recentFiles().entries(),
              (std::vector<std::string>{folder + "gone.pkv", folder + "city.pkv"}));
    test_env::Messages().Reset();

    // True even though the file is missing: the command was handled, and the failure shows in the
    // message and the shortened list.
    EXPECT_TRUE(app->RunHandler(res::ID_FILE_MRU_FILE1));

    EXPECT_EQ(app->recentFiles().entries(), std::vector<std::string>{folder + "city.pkv"});
    EXPECT_EQ(Documents(), 0u);
    ASSERT_FALSE(test_env::Messages().shown().empty());
    EXPECT_EQ(test_env::Messages().shown().back().text, "Failed to open document.");

    // With the failed entry removed, city.pkv has moved up into the first slot, so the same
    // command now opens it.
    EXPECT_TRUE(app->RunHandler(res::ID_FILE_MRU_FILE1));
    EXPECT_EQ(Documents(), 1u) << "the remaining entry opens";
}

TEST(RecentFileListTest, KeepsTheNewestFiveInTheSettings) {
    fw::RecentFileList list(5);
    // After f the list is f, e, d, c, b, since a sixth name pushes out a. Adding c again moves it
    // to the front instead of listing it twice, giving c, f, e, d, b.
    for (const char* name : {"a", "b", "c", "d", "e", "f", "c"}) {
        list.Add(std::string("/maps/") + name + ".pkv");
    }
    const std::vector<std::string> expected = {"/maps/c.pkv", "/maps/f.pkv", "/maps/e.pkv",
                                               "/maps/d.pkv", "/maps/b.pkv"};
    EXPECT_EQ(list.entries(), expected);
    list.WriteList();

    // A separate object reads the list back, so the names must have come from the settings and not
    // from memory. The settings outlast this test; ShellTest writes an empty list before its own
    // tests.
    fw::RecentFileList read(5);
    read.ReadList();
    EXPECT_EQ(read.entries(), expected);

    // The index counts from zero, so this removes f, the second entry.
    read.Remove(1);
    read.WriteList();
    fw::RecentFileList shorter(5);
    shorter.ReadList();
    EXPECT_EQ(shorter.entries(), (std::vector<std::string>{"/maps/c.pkv", "/maps/e.pkv",
                                                           "/maps/d.pkv", "/maps/b.pkv"}));
}

TEST(ServerItemTest, APlaceholderOfFixedExtentWithOneDiagonal) {
    CKV99Doc document;
    CKV99SrvrItem item(document);
    fw::Size extent;
    EXPECT_TRUE(item.OnGetExtent(CKV99SrvrItem::kContent, extent));
    EXPECT_EQ(extent, (fw::Size{3000, 3000}));
    EXPECT_FALSE(item.OnGetExtent(CKV99SrvrItem::kIcon, extent));

    fw::RecordingCanvas canvas({120, 80});
    EXPECT_TRUE(item.OnDraw(canvas));
    std::vector<fw::CanvasCall> lines = canvas.CallsOf(fw::CanvasCall::Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    // The line ends at the canvas corner {120, 80}, so it follows the size drawn on and not the
    // fixed extent of 3000.
    EXPECT_EQ(lines[0].points, (std::vector<fw::Point>{{0, 0}, {120, 80}}));
}

}  // namespace
