#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "common/RecordArray.h"

class CRoadLinkTable;
class CSharedMap;

namespace fw {
class File;
}

#pragma pack(push, 1)

// One traffic jam: a road segment closed in one or both directions, with
// the link costs it replaced.
struct JamItem {
    static constexpr uint32_t kForward = 1u << 30;   // closes end 1 -> end 0
    static constexpr uint32_t kBackward = 1u << 31;  // closes end 0 -> end 1
    static constexpr uint32_t kSegmentMask = 0x3FFFFF;
    static constexpr uint16_t kNothingSaved = 0xFFFF;

    uint32_t word;
    uint16_t savedForwardCost;
    uint16_t savedBackwardCost;
    int32_t timeSet;

    // A jam with nothing saved yet; direction 1 forward, 2 backward, 3 both.
    static JamItem Make(uint32_t segment, uint32_t direction, uint32_t level, uint32_t reason);

    uint32_t Level() const { return word & 0x0F; }
    uint32_t Reason() const { return (word >> 4) & 0x0F; }
    uint32_t Segment() const { return (word >> 8) & kSegmentMask; }
    bool Forward() const { return (word & kForward) != 0; }
    bool Backward() const { return (word & kBackward) != 0; }
    uint32_t Direction() const { return word >> 30; }
    void SetDirection(uint32_t direction) { word = (word & 0x3FFFFFFFu) | ((direction & 3u) << 30); }
};

// A jam as the journal stores it: the word of JamItem with the road
// object's own code in place of the segment number, so copies that load
// different files of the same map content agree.
struct JamJournalEntry {
    static constexpr uint32_t kKeptBits = 0xC00000FFu;  // level, reason, directions

    uint32_t word;

    static JamJournalEntry FromItem(const JamItem& item, uint32_t objectCode) {
        return {(item.word & kKeptBits) | ((objectCode & JamItem::kSegmentMask) << 8)};
    }
    uint32_t ObjectCode() const { return (word >> 8) & JamItem::kSegmentMask; }
    JamItem ToItem(uint32_t segment) const {
        return {(word & kKeptBits) | ((segment & JamItem::kSegmentMask) << 8), JamItem::kNothingSaved,
                JamItem::kNothingSaved, 0};
    }
};

#pragma pack(pop)

static_assert(sizeof(JamItem) == 12);
static_assert(sizeof(JamJournalEntry) == 4);

// The current traffic jams of a map, in ascending segment order, one item
// per segment. It also carries the map's worker thread (the run flag that
// asks it to stop, the alive flag the worker keeps while its loop runs) and
// the journal shared with other running copies.
//
// Groups: JamList.cpp the list, JamJournal.cpp the journal, JamWorker.cpp
// the worker.
class CJamList : public CRecordArray {
public:
    // Answers of the journal reader besides a file error's cause.
    static constexpr uint16_t kJournalLoaded = 0;
    static constexpr uint16_t kNothingTried = 0xFFFF;
    static constexpr uint16_t kOtherMapContent = 0xFFFE;
    static constexpr uint16_t kNotNewer = 0xFFFD;
    static constexpr uint16_t kTooOld = 0xFFFB;
    // A journal older than this many seconds is deleted by its reader.
    static constexpr int64_t kJournalMaxAge = 3 * 60 * 60;

    CJamList();
    ~CJamList() override;

    const JamItem& Item(int32_t index) const { return *At<JamItem>(index); }

    // Stores a copy at `index` stamped with the current time and closes its
    // links in `links` (null: none), saving their costs in the stored copy.
    // -1 for an item without a direction or an index outside the list.
    int32_t InsertJam(const JamItem* item, int32_t index, CRoadLinkTable* links);
    // Puts the item's saved costs back, logs it when the map's jam editing
    // is on, and removes it.
    void RemoveJam(CSharedMap& map, int32_t index, CRoadLinkTable* links);
    // Puts every item's saved costs back, logs each one when `log` is set
    // and the map's jam editing is on, and empties the list. The journal and
    // its time are not touched.
    void RemoveAll(CSharedMap* map, bool log);

    // Writes the journal from the list under the map's lock; 1 written, 0
    // not. A write that met a reader is marked pending for the worker.
    int16_t SaveJournal(CSharedMap& map);
    // Reads a newer journal into the list: kJournalLoaded, one of the
    // answers above or a file error's cause.
    uint16_t LoadJournal(CSharedMap& map, const char* name);
    uint16_t PollJournal(CSharedMap& map);

    // Starts the map's worker once; false when it already runs.
    bool StartWorker(CSharedMap& map);
    // Asks the worker to stop and waits until it has left.
    void StopWorker();
    bool HasWorker() const { return m_nWorkerRun.load() != 0; }
    // The worker's pause between cycles; ends early when it is asked to stop.
    void WaitForNextCycle(std::chrono::milliseconds pause);

    std::atomic<uint32_t> m_nWorkerRun{0};
    std::atomic<uint8_t> m_bWorkerAlive{0};
    // Time stamp of the journal this copy last wrote or loaded, and a
    // digest of its bytes: a journal of the same second with other bytes is
    // still news.
    int32_t m_nJournalTime = 0;
    std::optional<uint64_t> m_JournalDigest;
    // A journal write met a reader; the worker writes it again.
    bool m_bJournalPending = false;

private:
    // The reader's steps once the file is open: header, age, entries.
    uint16_t ReadOpenJournal(CSharedMap& map, fw::File& file);
    // A read that failed with `cause` (not a sharing violation).
    uint16_t AfterFailedRead(CSharedMap& map, int cause);

    std::thread m_Worker;
    std::mutex m_WakeMutex;
    std::condition_variable m_Wake;
};

// The body of a map's worker thread: cycles of 100 ms (300 ms while the
// map's jam statistics are open) until the run flag is cleared.
void JamWorkerThread(CSharedMap* map);
