/*
 * Checks how a list of jams travels from one CSharedMap to another through the journal file beside
 * the map. The fixture gives a writer and a reader the same map name, so what SaveJournal of the
 * one leaves on disk is what PollJournal of the other finds. Tests let the writer save or put
 * hand-made bytes in place, poll, and compare the answer, the list, the closed roads and the
 * journal time. Time stands still unless a test moves m_clock, which makes ages and same-second
 * cases exact.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "tests/mapdata/JamTestSupport.h"

namespace {

using jam_test::FixedClock;
using jam_test::SleepRecorder;
namespace fs = std::filesystem;

// A journal's bytes put together by hand: checksum, time, entries.
std::vector<uint8_t> JournalBytes(uint16_t checksum, int64_t time, const std::vector<uint32_t>& entries) {
    // The header takes 6 bytes and each entry 4, so two entries make 14 bytes and an empty journal
    // is just the header.
    std::vector<uint8_t> bytes(6 + 4 * entries.size());
    auto stamp = static_cast<int32_t>(time);
    std::memcpy(bytes.data(), &checksum, 2);
    std::memcpy(bytes.data() + 2, &stamp, 4);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::memcpy(bytes.data() + 6 + 4 * i, &entries[i], 4);
    }
    return bytes;
}

// The journal word of a jam on the object with `code`.
uint32_t Entry(uint32_t code, uint32_t direction, uint32_t level = 1, uint32_t reason = 2) {
    // Segment 0 is only a filler here: the journal names a road by its object code, and the reader
    // turns that back into a segment number.
    return JamJournalEntry::FromItem(JamItem::Make(0, direction, level, reason), code).word;
}

uint32_t ItemWord(uint32_t segment, uint32_t direction, uint32_t level = 1, uint32_t reason = 2) {
    return JamItem::Make(segment, direction, level, reason).word;
}

class JamJournalTest : public testing::Test {
protected:
    // Both maps get the same file name and therefore share one journal. Only the reader gets an
    // owning document, since PollJournal answers kNothingTried without one.
    void SetUp() override {
        m_folder = jam_test::Folder("journal");
        jam_test::FillJamMap(m_writer, MapName());
        jam_test::FillJamMap(m_reader, MapName());
        m_reader.m_pOwnerDoc = &m_document;
    }

    std::string MapName() const { return m_folder + "/city.pkv"; }
    std::string JournalName() const { return m_folder + "/city.kvl"; }
    void PutJournal(const std::vector<uint8_t>& bytes) { test_maps::WriteFileBytes(JournalName(), bytes); }
    uint16_t Poll() { return m_reader.m_Jams.PollJournal(m_reader); }
    std::vector<uint32_t> ReaderWords() const { return jam_test::Words(m_reader.m_Jams); }

    // The reader holding one jam from an earlier load.
    void GiveReaderAJam() {
        PutJournal(JournalBytes(jam_test::kChecksum, m_clock.Now() - 5, {Entry(jam_test::CodeOfSegment(1), 1)}));
        ASSERT_EQ(Poll(), 0);
    }

    // Declared ahead of the maps, so it is built before them and destroyed after them; a map's
    // destructor still ends its jams under the fixed time.
    FixedClock m_clock;
    SleepRecorder m_sleeps;
    std::string m_folder;
    jam_test::RecordingDocument m_document;
    CSharedMap m_writer;
    CSharedMap m_reader;
};

TEST_F(JamJournalTest, WriterStoresObjectCodesInListOrder) {
    JamItem a = JamItem::Make(1, 1, 3, 4);
    JamItem b = JamItem::Make(4, 3, 5, 6);
    // Toggled as 4 then 1 but expected as 1 then 4: the list sorts by segment, and the journal
    // follows the list.
    m_writer.ToggleJam(&b);
    m_writer.ToggleJam(&a);
    ASSERT_EQ(m_writer.m_Jams.SaveJournal(m_writer), 1);
    EXPECT_EQ(test_maps::ReadFileBytes(JournalName()),
              JournalBytes(jam_test::kChecksum, jam_test::kStartTime,
                           {Entry(jam_test::CodeOfSegment(1), 1, 3, 4), Entry(jam_test::CodeOfSegment(4), 3, 5, 6)}));
    EXPECT_EQ(m_writer.m_Jams.m_nJournalTime, jam_test::kStartTime);
    EXPECT_EQ(m_writer.m_Jams.PollJournal(m_writer), CJamList::kNothingTried) << "no owning document";
    m_writer.m_pOwnerDoc = &m_document;
    EXPECT_EQ(m_writer.m_Jams.PollJournal(m_writer), CJamList::kNotNewer) << "its own journal";
}

TEST_F(JamJournalTest, LoadedJournalClosesRoadsAndReachesTheWindows) {
    JamItem a = JamItem::Make(2, 2, 3, 4);
    JamItem b = JamItem::Make(4, 3, 0, 1);
    m_writer.ToggleJam(&a);
    m_writer.ToggleJam(&b);
    m_writer.m_Jams.SaveJournal(m_writer);
    // Moves load time away from save time: the items must carry start + 7 as timeSet, while
    // m_nJournalTime keeps the start time from the file.
    m_clock.Advance(7);

    ASSERT_EQ(Poll(), CJamList::kJournalLoaded);
    EXPECT_EQ(ReaderWords(), jam_test::Words(m_writer.m_Jams));
    EXPECT_EQ(m_reader.m_Jams.Item(0).timeSet, m_clock.Now()) << "set when loaded";
    EXPECT_EQ(m_reader.m_Jams.Item(0).savedBackwardCost, 102);
    EXPECT_TRUE(jam_test::IsClosed(m_reader, 2, 0));
    EXPECT_TRUE(jam_test::IsClosed(m_reader, 4, 1));
    EXPECT_EQ(m_reader.m_Jams.m_nJournalTime, jam_test::kStartTime);
    EXPECT_EQ(m_document.routed.traces, 1);
    EXPECT_EQ(m_document.plain.rerenders, 2) << "redrawn and, without a route, redrawn again";

    EXPECT_EQ(Poll(), CJamList::kNotNewer);
    EXPECT_EQ(m_document.routed.traces, 1);
}

TEST_F(JamJournalTest, ReaderAnswers) {
    const uint16_t checksum = jam_test::kChecksum;
    const int64_t now = jam_test::kStartTime;
    const uint32_t c1 = jam_test::CodeOfSegment(1), c3 = jam_test::CodeOfSegment(3), c4 = jam_test::CodeOfSegment(4);
    const std::vector<uint8_t> twoJams = JournalBytes(checksum, now - 10, {Entry(c1, 1), Entry(c4, 2)});
    // One to three bytes beyond the last full entry cannot form another 4-byte word and are
    // ignored, so the list stays at two jams.
    auto withTail = [&](std::size_t extra) {
        std::vector<uint8_t> bytes = twoJams;
        bytes.resize(bytes.size() + extra, 0x55);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> journal;
        uint16_t answer;
        std::vector<uint32_t> list;
        bool fileKept;
    };
    const std::vector<uint32_t> two = {ItemWord(1, 1), ItemWord(4, 2)};
    // The answers are 0 for a load, 0xFFFE when the checksum differs, 0xFFFB when the journal is
    // too old and 14 when the 6-byte header is incomplete. An age of 10800 seconds still loads,
    // 10801 does not, and that is the one case here that deletes the file. Entries must rise
    // through the list: segment 1 after segment 4 is skipped, and a second entry for segment 1
    // loses to the first, while the rest still loads.
    const Case cases[] = {
        {"two jams", twoJams, 0, two, true},
        {"other map content", JournalBytes(checksum ^ 1, now - 10, {Entry(c1, 1)}), 0xFFFE, {}, true},
        {"exactly three hours old", JournalBytes(checksum, now - 10800, {Entry(c3, 3)}), 0, {ItemWord(3, 3)}, true},
        {"older than three hours", JournalBytes(checksum, now - 10801, {Entry(c3, 3)}), 0xFFFB, {}, false},
        {"tail of 1", withTail(1), 0, two, true},
        {"tail of 2", withTail(2), 0, two, true},
        {"tail of 3", withTail(3), 0, two, true},
        {"unknown code dropped", JournalBytes(checksum, now, {Entry(c1, 1), Entry(77, 1), Entry(c4, 2)}), 0, two, true},
        {"backward entry dropped", JournalBytes(checksum, now, {Entry(c4, 2), Entry(c1, 1)}), 0, {ItemWord(4, 2)}, true},
        {"repeated entry dropped", JournalBytes(checksum, now, {Entry(c1, 1), Entry(c1, 3), Entry(c4, 2)}), 0, two,
         true},
        {"empty journal", JournalBytes(checksum, now, {}), 0, {}, true},
        {"header cut short", {0x17, 0x5A, 1}, 14, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a reader that has loaded nothing. With the time left over from a journal
        // 10 seconds old, the one from three hours ago would be answered as not newer instead of
        // being loaded.
        m_reader.m_Jams.RemoveAll(&m_reader, false);
        m_reader.m_Jams.m_nJournalTime = 0;
        m_reader.m_Jams.m_JournalDigest.reset();
        PutJournal(c.journal);
        EXPECT_EQ(Poll(), c.answer);
        EXPECT_EQ(ReaderWords(), c.list);
        EXPECT_EQ(fs::exists(JournalName()), c.fileKept);
        for (int32_t i = 0; i < m_reader.m_Jams.GetCount(); ++i) {
            const JamItem& item = m_reader.m_Jams.Item(i);
            EXPECT_EQ(jam_test::IsClosed(m_reader, item.Segment(), 1), item.Forward());
            EXPECT_EQ(jam_test::IsClosed(m_reader, item.Segment(), 0), item.Backward());
        }
    }
}

TEST_F(JamJournalTest, StaleJournalEmptiesTheListAndKeepsTheJournalTime) {
    GiveReaderAJam();
    const int32_t loadedTime = m_reader.m_Jams.m_nJournalTime;
    // Newer than the one loaded, and written three hours and a second ago.
    PutJournal(JournalBytes(jam_test::kChecksum, loadedTime + 100, {}));
    // The journal is now 10801 seconds old, one past the limit, yet newer than the loaded one, so
    // it is its age that decides the answer.
    m_clock.Set(loadedTime + 100 + 10801);
    EXPECT_EQ(Poll(), CJamList::kTooOld);
    EXPECT_EQ(m_reader.m_Jams.GetCount(), 0);
    EXPECT_FALSE(jam_test::IsClosed(m_reader, 1, 1));
    EXPECT_EQ(m_reader.m_Jams.m_nJournalTime, loadedTime);
    EXPECT_FALSE(fs::exists(JournalName()));
}

TEST_F(JamJournalTest, SameSecondLoadsOnlyWhenTheBytesDiffer) {
    JamItem a = JamItem::Make(1, 1, 0, 0);
    m_writer.ToggleJam(&a);
    m_writer.m_Jams.SaveJournal(m_writer);
    ASSERT_EQ(Poll(), 0);
    EXPECT_EQ(Poll(), CJamList::kNotNewer) << "the same journal again";

    JamItem b = JamItem::Make(3, 2, 0, 0);
    // Both saves carry the same stamp because the clock is fixed, so the time cannot tell them
    // apart and the bytes have to.
    m_writer.ToggleJam(&b);
    m_writer.m_Jams.SaveJournal(m_writer);  // within the same second
    EXPECT_EQ(Poll(), CJamList::kJournalLoaded);
    EXPECT_EQ(ReaderWords(), jam_test::Words(m_writer.m_Jams));

    PutJournal(JournalBytes(jam_test::kChecksum, m_clock.Now() - 1, {}));
    EXPECT_EQ(Poll(), CJamList::kNotNewer) << "an older one, whatever its bytes";
}

TEST_F(JamJournalTest, MissingJournalEmptiesTheList) {
    EXPECT_EQ(Poll(), 2);
    EXPECT_TRUE(SleepRecorder::Waits().empty()) << "nothing to empty, nothing to wait for";
    EXPECT_EQ(m_document.routed.traces, 0);

    // With a jam held, the poll of a missing file sleeps once, recorded as 200, empties the list,
    // reopens the road, sets the journal time back to 0 and retraces the route once.
    GiveReaderAJam();
    fs::remove(JournalName());
    const int tracesBefore = m_document.routed.traces;
    EXPECT_EQ(Poll(), 2);
    EXPECT_EQ(m_reader.m_Jams.GetCount(), 0);
    EXPECT_FALSE(jam_test::IsClosed(m_reader, 1, 1));
    EXPECT_EQ(m_reader.m_Jams.m_nJournalTime, 0);
    EXPECT_EQ(SleepRecorder::Waits(), std::vector<uint32_t>{200});
    EXPECT_EQ(m_document.routed.traces, tracesBefore + 1);
}

TEST_F(JamJournalTest, ReadMeetingAWriterKeepsTheList) {
    GiveReaderAJam();
    const std::vector<uint32_t> before = ReaderWords();
    const int32_t time = m_reader.m_Jams.m_nJournalTime;
    // Held open until the test ends, so the poll meets a sharing conflict. Unlike a missing file,
    // this must leave the list, the closed road and the journal time alone, and it must not sleep.
    fw::File writer(JournalName(), fw::File::kModeReadWrite | fw::File::kShareExclusive);
    EXPECT_EQ(Poll(), 11);
    EXPECT_EQ(ReaderWords(), before);
    EXPECT_TRUE(jam_test::IsClosed(m_reader, 1, 1));
    EXPECT_EQ(m_reader.m_Jams.m_nJournalTime, time);
    EXPECT_TRUE(SleepRecorder::Waits().empty());
}

TEST_F(JamJournalTest, WriteMeetingAReaderIsPendingAndLeavesTheFile) {
    ASSERT_EQ(m_writer.m_Jams.SaveJournal(m_writer), 1);
    const std::vector<uint8_t> first = test_maps::ReadFileBytes(JournalName());
    JamItem a = JamItem::Make(1, 1, 0, 0);
    m_writer.ToggleJam(&a);
    m_clock.Advance(1);
    {
        // The inner scope ends the lock. The save after it must succeed, and until then the
        // pending flag marks the change as still unwritten.
        fw::File reader(JournalName(), fw::File::kModeRead | fw::File::kShareExclusive);
        EXPECT_EQ(m_writer.m_Jams.SaveJournal(m_writer), 0);
        EXPECT_TRUE(m_writer.m_Jams.m_bJournalPending);
        EXPECT_EQ(m_writer.m_Jams.m_nJournalTime, jam_test::kStartTime);
    }
    EXPECT_EQ(test_maps::ReadFileBytes(JournalName()), first);
    EXPECT_EQ(m_writer.m_Jams.SaveJournal(m_writer), 1);
    EXPECT_FALSE(m_writer.m_Jams.m_bJournalPending);
    EXPECT_EQ(test_maps::ReadFileBytes(JournalName()).size(), 10u);
}

TEST_F(JamJournalTest, NothingTriedWithoutRoadsStatisticsOrOwner) {
    // Leaves a valid journal on disk, so kNothingTried below comes from the changed map and not
    // from a file that is missing.
    GiveReaderAJam();
    struct Case {
        const char* name;
        void (*change)(CSharedMap&);
    };
    const Case cases[] = {
        {"statistics open", [](CSharedMap& m) { m.m_bStatisticsOpen = 1; }},
        {"no owning document", [](CSharedMap& m) { m.m_pOwnerDoc = nullptr; }},
        {"no road layers", [](CSharedMap& m) { m.m_Header.roadLayerCount = 0; }},
        {"road layers past the last layer", [](CSharedMap& m) { m.m_Header.firstRoadLayer = 7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSharedMap map;
        jam_test::FillJamMap(map, MapName());
        map.m_pOwnerDoc = &m_document;
        c.change(map);
        EXPECT_EQ(map.m_Jams.PollJournal(map), CJamList::kNothingTried);
        EXPECT_EQ(map.m_Jams.m_nJournalTime, 0);
    }
    CSharedMap roadless;
    // A name of its own, because city.kvl already exists and would spoil the check that nothing
    // was written.
    jam_test::FillJamMap(roadless, m_folder + "/roadless.pkv");
    roadless.m_Header.roadLayerCount = 0;
    EXPECT_EQ(roadless.m_Jams.SaveJournal(roadless), 0);
    EXPECT_FALSE(fs::exists(m_folder + "/roadless.kvl"));
}

}  // namespace
