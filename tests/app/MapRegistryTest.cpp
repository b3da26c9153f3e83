/*
 * Checks how the application object opens, shares and closes maps. OpenMap looks for a registered
 * map with the same file name part before it reads a file or archive, and CloseMap drops one
 * reference and frees the slot with the last one. A view-type map adds a second layer, as it holds
 * a reference to its prototype, which sits in the same table. Maps left open by a test are deleted
 * along with its application object. The last test follows repaint requests from open maps to the
 * views of their documents.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppBase.h"
#include "mapdata/MapOwnerDocument.h"
#include "mapdata/SharedMap.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using app_test::FreshFolder;

// Counts the used entries over the whole table, because a closed map leaves a null slot that may
// lie between used ones.
int RegisteredMaps(const CAppBase& app) {
    int count = 0;
    for (const CSharedMap* map : app.m_pMaps) {
        count += map != nullptr ? 1 : 0;
    }
    return count;
}

int RefCount(const CSharedMap* map) {
    return map->m_nRefCount;
}

// A view file whose prototype is the map file at `prototypePath`.
void WriteViewFile(const std::string& path, const std::string& prototypePath) {
    CSharedMap source;
    test_maps::FillSampleMap(source);
    // The sample's own file name becomes the prototype path of the saved view, so it has to be set
    // before SaveAsView.
    std::strcpy(source.m_szFileName, prototypePath.c_str());
    fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
    // Declared after the file, the archive is destroyed first, while the file it writes to is
    // still open.
    fw::Archive archive(file, fw::Archive::kStore);
    ASSERT_EQ(source.SaveAsView(archive), 1);
}

class MapRegistryTest : public testing::Test {
protected:
    void SetUp() override { test_env::Messages().Reset(); }

    CAppBase m_app;
};

TEST_F(MapRegistryTest, SharesAMapByItsFilePartWhateverTheFolder) {
    std::string first = FreshFolder("first");
    std::string other = FreshFolder("other");
    test_maps::WriteSampleMap(first + "city.pkv");

    CSharedMap* map = m_app.OpenMap(nullptr, (first + "city.pkv").c_str());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(RefCount(map), 1);
    fs::remove(first + "city.pkv");  // a second read would fail now

    // The folder "other" holds no such file, so this succeeds only if the map is found by its name
    // part. The next two calls do the same with a backslash path and a bare name.
    EXPECT_EQ(m_app.OpenMap(nullptr, (other + "city.pkv").c_str()), map);
    EXPECT_EQ(m_app.OpenMap(nullptr, "C:\\maps\\city.pkv"), map);
    EXPECT_EQ(m_app.OpenMap(nullptr, "city.pkv"), map);
    // One reference comes from the first open and three from the shared ones, all on a single
    // table entry.
    EXPECT_EQ(RefCount(map), 4);
    EXPECT_EQ(RegisteredMaps(m_app), 1);

    // Three closes bring the count from 4 to 1 and the map stays registered. The fourth close
    // below empties the slot, after which the pointer must not be used.
    for (int dropped = 0; dropped < 3; ++dropped) {
        EXPECT_EQ(m_app.CloseMap(map), 1);
    }
    EXPECT_EQ(RefCount(map), 1);
    EXPECT_EQ(m_app.CloseMap(map), 1);
    EXPECT_EQ(RegisteredMaps(m_app), 0);
    EXPECT_TRUE(test_env::Messages().shown().empty());
}

TEST_F(MapRegistryTest, TheSameNameInOtherLetterCaseIsAnotherMap) {
    std::string folder = FreshFolder("maps");
    test_maps::WriteSampleMap(folder + "city.pkv");
    test_maps::WriteSampleMap(folder + "City.pkv");

    CSharedMap* lower = m_app.OpenMap(nullptr, (folder + "city.pkv").c_str());
    CSharedMap* upper = m_app.OpenMap(nullptr, (folder + "City.pkv").c_str());
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(RefCount(lower), 1);
    EXPECT_EQ(RefCount(upper), 1);
}

TEST_F(MapRegistryTest, CloseMapOfNullOrOfAnUnregisteredMap) {
    CSharedMap loose;
    EXPECT_EQ(m_app.CloseMap(nullptr), 1);
    EXPECT_EQ(m_app.CloseMap(&loose), 0);
    // A new map starts with a count of 1, and the refused close leaves it there. The map is a
    // local object, so the registry must not delete it.
    EXPECT_EQ(RefCount(&loose), 1);
}

TEST_F(MapRegistryTest, The33rdDistinctMapIsRefusedWithoutAMessage) {
    std::string folder = FreshFolder("maps");
    test_maps::MapShape small;
    // The test writes one file more than the table has slots, so each map is kept small.
    small.objectsPerLayer = 1;
    std::vector<uint8_t> bytes = test_maps::WriteSampleMap(folder + "map0.pkv", small);
    std::vector<std::string> names = {folder + "map0.pkv"};
    // The bound is inclusive: together with map0 this gives kMaxMaps + 1 names, the last of which
    // finds no free slot.
    for (int i = 1; i <= CAppBase::kMaxMaps; ++i) {
        names.push_back(folder + "map" + std::to_string(i) + ".pkv");
        test_maps::WriteFileBytes(names.back(), bytes);
    }

    std::vector<CSharedMap*> maps;
    for (int i = 0; i < CAppBase::kMaxMaps; ++i) {
        maps.push_back(m_app.OpenMap(nullptr, names[i].c_str()));
        ASSERT_NE(maps.back(), nullptr) << names[i];
    }
    EXPECT_EQ(m_app.OpenMap(nullptr, names.back().c_str()), nullptr);
    EXPECT_TRUE(test_env::Messages().shown().empty());
    EXPECT_EQ(m_app.OpenMap(nullptr, names[3].c_str()), maps[3]) << "sharing needs no slot";

    // Closing one map frees its slot, and the name refused before now loads, so the refusal left
    // nothing behind that blocks it.
    m_app.CloseMap(maps[0]);
    EXPECT_NE(m_app.OpenMap(nullptr, names.back().c_str()), nullptr);
}

// The program's folder is tried, with the name as given, only when the file
// cannot be opened; a path that would not fit is never cut short.
TEST_F(MapRegistryTest, TriesTheProgramFolderOnlyWhenTheFileCannotBeOpened) {
    std::string program = FreshFolder("program");
    std::string elsewhere = FreshFolder("elsewhere");
    // Keeps the folder short enough to leave room for a file name in the fixed-size path buffer.
    ASSERT_LT(program.size(), 120u);
    std::strcpy(m_app.m_szProgramDir, program.c_str());
    // Folder plus name come to exactly kPathSize characters, one too many once the terminating
    // zero is counted. It is the shortest name that does not fit.
    const std::string tooLong(CAppBase::kPathSize - program.size(), 'n');

    struct Case {
        const char* label;
        std::string name;
        bool damagedAtName;
        bool mapInProgramFolder;
        bool loaded;
    };
    // The fourth row separates the two kinds of failure: a good map waits in the program folder,
    // but since the damaged file could be opened, the search must end there. In the third row even
    // a full path is appended to the program folder unchanged.
    const Case cases[] = {
        {"bare name beside the program", "bare-name.pkv", false, true, true},
        {"full path missing everywhere", elsewhere + "missing.pkv", false, false, false},
        {"full path below the program folder", elsewhere + "below.pkv", false, true, true},
        {"file opens but fails to load", elsewhere + "damaged.pkv", true, true, false},
        {"program folder plus name does not fit", tooLong, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test_env::Messages().Reset();
        std::string retryPath = program + c.name;
        if (c.damagedAtName) {
            test_maps::WriteFileBytes(c.name, {1, 2, 3, 4, 5, 6, 7, 8});
        }
        if (c.mapInProgramFolder) {
            // A full path keeps its own folders when it is appended, so the same chain has to
            // exist below the program folder.
            fs::create_directories(fs::path(retryPath).parent_path());
            test_maps::WriteSampleMap(retryPath);
        }
        // Puts a loadable map at the path cut to kPathSize - 1 characters, so that shortening the
        // name would load it and fail the row.
        if (c.name == tooLong) {
            // What a cut path would open.
            test_maps::WriteSampleMap(retryPath.substr(0, CAppBase::kPathSize - 1));
        }

        CSharedMap* map = m_app.OpenMap(nullptr, c.name.c_str());
        EXPECT_EQ(map != nullptr, c.loaded);
        if (map != nullptr) {
            // The map remembers the path it was really read from, not the name it was asked for.
            EXPECT_STREQ(map->m_szFileName, retryPath.c_str());
            // Each row expects an empty registry at its end, so a loaded map is closed before the
            // count.
            m_app.CloseMap(map);
        }
        EXPECT_EQ(RegisteredMaps(m_app), 0);
        // A missing file is refused silently; only the damaged one produces a message.
        EXPECT_EQ(test_env::Messages().shown().size(), c.damagedAtName ? 1u : 0u)
            << "only the reader reports the damaged file";
    }
}

TEST_F(MapRegistryTest, AnEmptyNameLoadsFromTheArchive) {
    std::string folder = FreshFolder("maps");
    test_maps::WriteSampleMap(folder + "embedded.pkv");
    std::vector<CSharedMap*> maps;
    for (int i = 0; i < 2; ++i) {
        // Each round opens the file again, because the first load has already consumed the
        // archive's data.
        fw::File file(folder + "embedded.pkv", fw::File::kModeRead | fw::File::kShareDenyNone);
        fw::Archive archive(file, fw::Archive::kLoad);
        maps.push_back(m_app.OpenMap(&archive, ""));
        ASSERT_NE(maps.back(), nullptr);
    }
    EXPECT_NE(maps[0], maps[1]) << "storages without a name are never shared";
    EXPECT_EQ(RegisteredMaps(m_app), 2);
}

TEST_F(MapRegistryTest, AFailedArchiveLoadIsReported) {
    std::string folder = FreshFolder("maps");
    test_maps::WriteFileBytes(folder + "garbage.bin", {9, 9, 9, 9});
    fw::File file(folder + "garbage.bin", fw::File::kModeRead | fw::File::kShareDenyNone);
    fw::Archive archive(file, fw::Archive::kLoad);

    // The second round passes no archive at all: with an empty name there is then nothing to load
    // from, and the same message is expected.
    for (fw::Archive* source : {&archive, static_cast<fw::Archive*>(nullptr)}) {
        test_env::Messages().Reset();
        EXPECT_EQ(m_app.OpenMap(source, ""), nullptr);
        ASSERT_FALSE(test_env::Messages().shown().empty());
        // Only the last message is compared, so the reader may report its own trouble before
        // OpenMap adds this one.
        const fw::ScriptedMessageService::Shown& last = test_env::Messages().shown().back();
        EXPECT_EQ(last.text, "CAppBase::OpenMap\nLoad call failure");
        EXPECT_EQ(last.caption, "kv99");
        EXPECT_EQ(last.style, fw::kMbOk);
        EXPECT_EQ(RegisteredMaps(m_app), 0);
    }
}

// Closing a view-type map drops the reference its prototype search took;
// the prototype stays while a document of its own holds it.
TEST_F(MapRegistryTest, ClosingAViewReleasesItsPrototype) {
    std::string folder = FreshFolder("maps");
    std::string prototypePath = folder + "base.pkv";
    std::string viewPath = folder + "base-view.pkv";
    test_maps::WriteSampleMap(prototypePath);
    WriteViewFile(viewPath, prototypePath);

    // The first round must leave the registry empty, since the second opens the same files and
    // counts entries again.
    for (bool prototypeHasItsOwnDocument : {false, true}) {
        SCOPED_TRACE(prototypeHasItsOwnDocument ? "prototype held elsewhere" : "view only");
        CSharedMap* view = m_app.OpenMap(nullptr, viewPath.c_str());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->IsViewType());
        // Taken while the view is open, because the view must not be read after it is closed.
        CSharedMap* prototype = view->m_pPrototype;
        EXPECT_STREQ(prototype->m_szFileName, prototypePath.c_str());
        // One open registers two maps: the view and the prototype it looked up.
        EXPECT_EQ(RegisteredMaps(m_app), 2);
        if (prototypeHasItsOwnDocument) {
            EXPECT_EQ(m_app.OpenMap(nullptr, prototypePath.c_str()), prototype);
            // One reference belongs to the view and one to the open just above. Closing the view
            // takes away the first, so the prototype survives with a count of 1.
            EXPECT_EQ(RefCount(prototype), 2);
        }

        EXPECT_EQ(m_app.CloseMap(view), 1);
        EXPECT_EQ(RegisteredMaps(m_app), prototypeHasItsOwnDocument ? 1 : 0);
        if (prototypeHasItsOwnDocument) {
            EXPECT_EQ(RefCount(prototype), 1);
            EXPECT_EQ(m_app.CloseMap(prototype), 1);
            EXPECT_EQ(RegisteredMaps(m_app), 0);
        }
    }
}

// The service object's end deletes a view and its prototype each once
// (the sanitizer build catches a second delete or a leak).
TEST_F(MapRegistryTest, MapsStillOpenAtTheEndAreDeletedOnce) {
    std::string folder = FreshFolder("maps");
    test_maps::WriteSampleMap(folder + "base.pkv");
    WriteViewFile(folder + "view.pkv", folder + "base.pkv");
    CSharedMap* view = m_app.OpenMap(nullptr, (folder + "view.pkv").c_str());
    ASSERT_NE(view, nullptr);
    // The prototype now has two references, the view's and this one, and neither map is closed.
    // Cleaning up is left to the fixture's application object, which must not delete the prototype
    // once through the view and again through its own slot.
    EXPECT_EQ(m_app.OpenMap(nullptr, (folder + "base.pkv").c_str()), view->m_pPrototype);
}

// Keeps the rerender argument of each request in order, so one comparison checks both how many
// repaints were asked for and of which kind.
class RecordingView : public MapView {
public:
    void RequestRepaint(bool rerender) override { requests.push_back(rerender); }
    bool HasRouteEnds() const override { return false; }
    void RetraceRoute() override {}

    std::vector<bool> requests;
};

// A document with exactly one view, which makes each request recorded there traceable to the map
// that owns the document.
class OneViewDocument : public MapOwnerDocument {
public:
    void ForEachMapView(const std::function<void(MapView&)>& visit) override { visit(view); }

    RecordingView view;
};

// A service object whose documents show the given maps.
class DocumentMaps : public CAppBase {
public:
    std::vector<CSharedMap*> maps;

protected:
    std::vector<CSharedMap*> OpenDocumentMaps() const override { return maps; }
};

TEST(MapRegistryDocumentsTest, UpdateAllMapViewsRepaintsTheDrawnMapsOfTheDocuments) {
    DocumentMaps app;
    std::string folder = FreshFolder("maps");
    test_maps::WriteSampleMap(folder + "base.pkv");
    test_maps::WriteSampleMap(folder + "other.pkv");
    WriteViewFile(folder + "view.pkv", folder + "base.pkv");
    // The base is opened before the view, so the view's prototype search shares this object
    // instead of loading its own. The assertion on m_pPrototype below confirms it.
    CSharedMap* base = app.OpenMap(nullptr, (folder + "base.pkv").c_str());
    CSharedMap* other = app.OpenMap(nullptr, (folder + "other.pkv").c_str());
    CSharedMap* view = app.OpenMap(nullptr, (folder + "view.pkv").c_str());
    ASSERT_NE(base, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->m_pPrototype, base);
    OneViewDocument baseDocument;
    OneViewDocument otherDocument;
    OneViewDocument viewDocument;
    base->SetOwnerDocument(&baseDocument);
    other->SetOwnerDocument(&otherDocument);
    view->SetOwnerDocument(&viewDocument);
    // The base is left out of the list on purpose: its document can then be reached only through
    // the view's prototype.
    app.maps = {view, other};

    app.UpdateAllMapViews();

    // A vector with a single false means exactly one repaint, asked for without rendering the map
    // again.
    EXPECT_EQ(baseDocument.view.requests, std::vector<bool>{false})
        << "through the view's prototype";
    EXPECT_EQ(otherDocument.view.requests, std::vector<bool>{false});
    EXPECT_TRUE(viewDocument.view.requests.empty()) << "a view-type map draws its prototype";
    // The documents are declared after the application object and so are destroyed before it; each
    // map is detached first to keep it from pointing at a dead document. Closing the view drops
    // its reference to the base, and the base's own close then drops the last one.
    for (CSharedMap* map : {view, other, base}) {
        map->SetOwnerDocument(nullptr);
        app.CloseMap(map);
    }
}

}  // namespace
