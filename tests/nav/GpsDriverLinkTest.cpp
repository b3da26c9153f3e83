/*
 * Runs CGpsDriverLink against a fake library loader and three fake driver entries, so that loads,
 * releases and entry calls can be counted without a driver. The fixture resets the shared entry
 * log and installs its own loader before each test; the link then loads through that loader, binds
 * ordinals 2, 3 and 4 and forwards its calls to the fakes. The tests compare the fakes' counts
 * with the link's results and public fields. They cover where the library is looked for, how long
 * holders keep it loaded, what a call made from inside another one does, and how the status dialog
 * takes and gives back its hold.
 */
#include "nav/GpsDriverLink.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DriveRoot.h"
#include "platform/LibraryLoader.h"

namespace {

// A library stand-in: the names it was asked to load, what it releases, and
// entries that count their calls.
class FakeLoader : public fw::LibraryLoader {
public:
    // Loads succeed only for this name (empty: none do).
    std::string loadable;
    // The ordinals Bind has an entry for; a test shortens the list to make the library incomplete.
    std::vector<int> ordinals = {2, 3, 4};
    std::vector<std::string> loadsTried;
    int loads = 0;
    int releases = 0;

    // Notes the name before deciding, so failed attempts appear in loadsTried too, while loads
    // counts successes only. The handle is the address of m_library, which Bind and Release
    // compare to see that the link passes back what it was given.
    fw::LibraryHandle Load(const std::string& name) override {
        loadsTried.push_back(name);
        if (name != loadable) {
            return nullptr;
        }
        ++loads;
        return &m_library;
    }
    fw::LibraryEntry Bind(fw::LibraryHandle library, int ordinal) override {
        EXPECT_EQ(library, &m_library);
        for (int o : ordinals) {
            if (o == ordinal) {
                return Entry(ordinal);
            }
        }
        return nullptr;
    }
    void Release(fw::LibraryHandle library) override {
        EXPECT_EQ(library, &m_library);
        ++releases;
    }

    // Defined below the fake entries because it takes their addresses.
    static fw::LibraryEntry Entry(int ordinal);

private:
    // Only its address is used. Assigning a new FakeLoader over this one keeps that address.
    int m_library = 0;
};

// What the fake entries saw. It is global because the entries are plain functions, with no object
// through which they could reach the fixture.
struct EntryLog {
    int readCalls = 0;
    int terminalCalls = 0;
    int optionsCalls = 0;
    void* lastOwner = nullptr;
    // Run inside the read entry, to call the link again while it is busy.
    void (*insideRead)() = nullptr;
};
EntryLog g_entries;

// A negative result of the driver itself, which must reach the caller unchanged and stay distinct
// from kDriverMissing.
constexpr int32_t kDriverResult = -2;
constexpr int32_t kFixTime = 123456;

// Writes the time before running the hook, so a nested read that got this far would change its own
// record and raise readCalls.
int32_t FakeReadFix(void* argument) {
    ++g_entries.readCalls;
    static_cast<GpsFix*>(argument)->time = kFixTime;
    if (g_entries.insideRead != nullptr) {
        g_entries.insideRead();
    }
    return kDriverResult;
}

// The results 7 here and 8 in FakeOptions differ, so a test can tell which entry a call ended in.
int32_t FakeTerminal(void* owner) {
    ++g_entries.terminalCalls;
    g_entries.lastOwner = owner;
    return 7;
}

int32_t FakeOptions(void* owner) {
    ++g_entries.optionsCalls;
    g_entries.lastOwner = owner;
    return 8;
}

fw::LibraryEntry FakeLoader::Entry(int ordinal) {
    switch (ordinal) {
        case 2:
            return &FakeReadFix;
        case 3:
            return &FakeTerminal;
        case 4:
            return &FakeOptions;
        default:
            return nullptr;
    }
}

std::string RootLibrary() { return fw::DriveRoot() + "/" + CGpsDriverLink::kLibraryName; }

class GpsDriverLinkTest : public testing::Test {
protected:
    void SetUp() override {
        // The log outlives each test, so the counts and the insideRead hook of the one before must
        // be dropped.
        g_entries = EntryLog{};
        m_loader.loadable = CGpsDriverLink::kLibraryName;
        fw::SetLibraryLoader(&m_loader);
    }
    // The loader is a member of the fixture, so the global pointer to it has to go before the
    // fixture does.
    void TearDown() override { fw::SetLibraryLoader(nullptr); }

    // Everything but the size is zero, so a time still at 0 shows that no entry wrote to the
    // record.
    static GpsFix NewFix() {
        GpsFix fix{};
        fix.size = GpsFix::kRecordSize;
        return fix;
    }

    FakeLoader m_loader;
};

TEST_F(GpsDriverLinkTest, NoLibraryGivesMinus101FromEveryCall) {
    m_loader.loadable.clear();
    CGpsDriverLink link;
    GpsFix fix = NewFix();
    EXPECT_EQ(link.ReadFix(&fix), gps_result::kDriverMissing);
    EXPECT_EQ(link.ShowDriverTerminal(nullptr), gps_result::kDriverMissing);
    EXPECT_EQ(link.ShowDriverOptions(nullptr), gps_result::kDriverMissing);
    // The unary plus yields a plain value, so the macro does not bind a reference to the record's
    // field.
    EXPECT_EQ(+fix.time, 0);
    EXPECT_EQ(link.m_nUseCount, 0);
    // The drive root folder first, then the system's search.
    const std::vector<std::string> expected = {RootLibrary(), CGpsDriverLink::kLibraryName};
    EXPECT_EQ(std::vector<std::string>(m_loader.loadsTried.begin(), m_loader.loadsTried.begin() + 2),
              expected);
    // Three calls try two names each. A failed load is not remembered, so the next call searches
    // again.
    EXPECT_EQ(m_loader.loadsTried.size(), 6u);
}

// The single entry in loadsTried shows that the second name is not tried once the first has
// loaded.
TEST_F(GpsDriverLinkTest, LibraryInTheDriveRootIsTakenFirst) {
    m_loader.loadable = RootLibrary();
    CGpsDriverLink link;
    EXPECT_EQ(link.LoadDriver(), 1);
    EXPECT_EQ(m_loader.loadsTried, std::vector<std::string>{RootLibrary()});
    EXPECT_EQ(link.m_pfnReadFix, &FakeReadFix);
    EXPECT_EQ(link.m_pfnShowTerminal, &FakeTerminal);
    EXPECT_EQ(link.m_pfnShowOptions, &FakeOptions);
}

TEST_F(GpsDriverLinkTest, LibraryMissingAnOrdinalIsReleasedAndEveryCallFails) {
    // Each of the first three lists lacks one ordinal and the last lacks all of them. One missing
    // entry is enough to refuse the library, even for calls whose own entry is there.
    for (const std::vector<int>& ordinals : {std::vector<int>{2, 3}, {3, 4}, {2, 4}, {}}) {
        m_loader = FakeLoader{};
        m_loader.loadable = CGpsDriverLink::kLibraryName;
        m_loader.ordinals = ordinals;
        CGpsDriverLink link;
        // With a holder a complete library would stay loaded between calls, so the three releases
        // below can come only from the failed binding.
        link.LockDriver();
        GpsFix fix = NewFix();
        EXPECT_EQ(link.ReadFix(&fix), gps_result::kDriverMissing);
        EXPECT_EQ(link.ShowDriverTerminal(nullptr), gps_result::kDriverMissing);
        EXPECT_EQ(link.ShowDriverOptions(nullptr), gps_result::kDriverMissing);
        EXPECT_EQ(m_loader.loads, 3);
        EXPECT_EQ(m_loader.releases, 3) << "released at once after each load";
        EXPECT_EQ(link.m_hModule, nullptr);
        EXPECT_EQ(link.m_pfnReadFix, nullptr);
        EXPECT_EQ(link.m_pfnShowTerminal, nullptr);
        EXPECT_EQ(link.m_pfnShowOptions, nullptr);
        EXPECT_EQ(link.m_nUseCount, 1) << "a failed load leaves the holders alone";
        EXPECT_EQ(g_entries.readCalls + g_entries.terminalCalls + g_entries.optionsCalls, 0);
    }
}

// With the use count at 0 the library lives for one call: two reads, the terminal and the options
// make four loads and four releases.
TEST_F(GpsDriverLinkTest, WithoutAHolderEachCallLoadsAndReleases) {
    CGpsDriverLink link;
    GpsFix fix = NewFix();
    EXPECT_EQ(link.ReadFix(&fix), kDriverResult);
    EXPECT_EQ(+fix.time, kFixTime);
    EXPECT_EQ(link.ReadFix(&fix), kDriverResult);
    int owner = 0;
    EXPECT_EQ(link.ShowDriverTerminal(&owner), 7);
    EXPECT_EQ(link.ShowDriverOptions(&owner), 8);
    EXPECT_EQ(g_entries.lastOwner, &owner);
    EXPECT_EQ(m_loader.loads, 4);
    EXPECT_EQ(m_loader.releases, 4);
    EXPECT_EQ(link.m_hModule, nullptr);
    EXPECT_EQ(link.m_nUseCount, 0);
}

// The first read loads the library, and the other two reads and the terminal call share it. The
// first unlock takes the count from 2 to 1 and releases nothing; the second takes it to 0 and
// releases.
TEST_F(GpsDriverLinkTest, AHolderKeepsOneLoadUntilTheLastUnlock) {
    CGpsDriverLink link;
    link.LockDriver();
    link.LockDriver();
    EXPECT_EQ(m_loader.loads, 0) << "holding does not load";
    GpsFix fix = NewFix();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(link.ReadFix(&fix), kDriverResult);
    }
    EXPECT_EQ(link.ShowDriverTerminal(nullptr), 7);
    EXPECT_EQ(m_loader.loads, 1);
    EXPECT_EQ(m_loader.releases, 0);
    EXPECT_EQ(link.m_nUseCount, 2);
    link.UnlockDriver();
    EXPECT_EQ(m_loader.releases, 0);
    link.UnlockDriver();
    EXPECT_EQ(m_loader.releases, 1);
    EXPECT_EQ(link.m_hModule, nullptr);
}

TEST_F(GpsDriverLinkTest, DestructorReleasesWithHoldersLeft) {
    {
        // The inner scope ends the link's life while the loader is still there to count the
        // release.
        CGpsDriverLink link;
        link.LockDriver();
        GpsFix fix = NewFix();
        link.ReadFix(&fix);
        EXPECT_EQ(m_loader.releases, 0);
    }
    EXPECT_EQ(m_loader.releases, 1);
    {
        CGpsDriverLink unloaded;
    }
    EXPECT_EQ(m_loader.releases, 1) << "nothing loaded, nothing released";
}

// These are globals because insideRead is a plain function pointer, to which only a lambda without
// captures converts. The results start at -1, a value neither inner call is expected to give, so a
// hook that never ran would show.
CGpsDriverLink* g_reentered = nullptr;
GpsFix g_innerFix{};
int32_t g_innerResult = -1;
int32_t g_innerTerminal = -1;

// The outer read reaches the fake entry, which calls the same link again. The inner read gives 0
// without entering the driver, so readCalls stays 1 and the time stays 42. The inner terminal call
// does go through, and one load and one release serve the outer and inner calls together.
TEST_F(GpsDriverLinkTest, ReentryReturnsZeroAndLeavesTheRecordAlone) {
    CGpsDriverLink link;
    g_reentered = &link;
    g_innerFix = NewFix();
    g_innerFix.time = 42;
    g_entries.insideRead = [] {
        g_innerResult = g_reentered->ReadFix(&g_innerFix);
        g_innerTerminal = g_reentered->ShowDriverTerminal(nullptr);
    };
    GpsFix fix = NewFix();
    EXPECT_EQ(link.ReadFix(&fix), kDriverResult);
    EXPECT_EQ(g_innerResult, 0);
    EXPECT_EQ(+g_innerFix.time, 42);
    EXPECT_EQ(g_entries.readCalls, 1);
    EXPECT_EQ(g_innerTerminal, 7) << "each entry has its own busy flag";
    EXPECT_EQ(m_loader.loads, 1);
    EXPECT_EQ(m_loader.releases, 1);

    // The flag is cleared after the call.
    g_entries.insideRead = nullptr;
    EXPECT_EQ(link.ReadFix(&fix), kDriverResult);
    EXPECT_EQ(g_entries.readCalls, 2);
}

// Stands in for the application's modal run of the status dialog: notes
// the holders while it is up and reads as the dialog's ticks do.
class StatusDialogLink final : public CGpsDriverLink {
public:
    std::vector<uint16_t> holdersDuringRun;
    bool failInside = false;

protected:
    // ShowGpsStatusDialog calls this with its hold already taken, which is why the count is noted
    // first. The record's size is set anew before every read.
    void RunGpsStatusDialog() override {
        holdersDuringRun.push_back(m_nUseCount);
        GpsFix fix{};
        for (int tick = 0; tick < 3; ++tick) {
            fix.size = GpsFix::kRecordSize;
            ReadFix(&fix);
        }
        // Thrown after the ticks, when the library is loaded, so the hold and the library must
        // both be given back while the exception passes through.
        if (failInside) {
            throw std::runtime_error("the dialog failed");
        }
    }
};

TEST_F(GpsDriverLinkTest, TheStatusDialogHoldsTheLibraryForItsWholeRun) {
    StatusDialogLink link;
    link.ShowGpsStatusDialog();
    EXPECT_EQ(link.holdersDuringRun, std::vector<uint16_t>{1});
    EXPECT_EQ(g_entries.readCalls, 3);
    EXPECT_EQ(m_loader.loads, 1) << "one load for all the ticks";
    EXPECT_EQ(m_loader.releases, 1) << "released when the dialog ends";
    EXPECT_EQ(link.m_nUseCount, 0);
    EXPECT_EQ(link.m_hModule, nullptr);
}

// The count goes from 1 to 2 for the dialog and back to 1. The library loaded by the first tick
// stays, because the earlier holder remains.
TEST_F(GpsDriverLinkTest, AfterTheStatusDialogAnotherHolderKeepsTheLibrary) {
    StatusDialogLink link;
    link.LockDriver();
    link.ShowGpsStatusDialog();
    EXPECT_EQ(link.holdersDuringRun, std::vector<uint16_t>{2});
    EXPECT_EQ(m_loader.releases, 0);
    EXPECT_EQ(link.m_nUseCount, 1);
    EXPECT_NE(link.m_hModule, nullptr);
}

TEST_F(GpsDriverLinkTest, AFailingStatusDialogStillGivesItsHoldBack) {
    StatusDialogLink link;
    link.failInside = true;
    EXPECT_THROW(link.ShowGpsStatusDialog(), std::runtime_error);
    EXPECT_EQ(link.m_nUseCount, 0);
    EXPECT_EQ(m_loader.releases, 1);
}

// The base class's own dialog step makes no driver call, so the hold is counted up and down
// without a load.
TEST_F(GpsDriverLinkTest, WithoutADialogToRunTheHoldIsGivenBack) {
    CGpsDriverLink link;
    link.ShowGpsStatusDialog();
    EXPECT_EQ(link.m_nUseCount, 0);
    EXPECT_EQ(m_loader.loads, 0);
}

}  // namespace
