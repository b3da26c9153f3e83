#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "common/RecordArray.h"

class CSharedMap;

#pragma pack(push, 1)

// One traffic jam: a road segment closed in one or both directions, with
// the link costs it replaced.
struct JamItem {
    static constexpr uint32_t kForward = 1u << 30;   // closes end 1 -> end 0
    static constexpr uint32_t kBackward = 1u << 31;  // closes end 0 -> end 1
    static constexpr uint16_t kNothingSaved = 0xFFFF;

    uint32_t word;
    uint16_t savedForwardCost;
    uint16_t savedBackwardCost;
    int32_t timeSet;

    uint32_t Level() const { return word & 0x0F; }
    uint32_t Reason() const { return (word >> 4) & 0x0F; }
    uint32_t Segment() const { return (word >> 8) & 0x3FFFFF; }
    bool Forward() const { return (word & kForward) != 0; }
    bool Backward() const { return (word & kBackward) != 0; }
};

#pragma pack(pop)

static_assert(sizeof(JamItem) == 12);

// The current traffic jams of a map, in ascending segment order. It also
// carries the map's worker thread: the run flag that asks it to stop, and
// the alive flag the worker keeps while its loop runs.
class CJamList : public CRecordArray {
public:
    CJamList();
    ~CJamList() override;

    // Puts every jam's saved link costs back into the map's road links and
    // empties the list; the journal is not touched and nothing is logged.
    void RemoveAll(CSharedMap& map);

    // Starts the map's worker once; false when it already runs.
    bool StartWorker(CSharedMap& map);
    // Asks the worker to stop and waits until it has left.
    void StopWorker();
    bool HasWorker() const { return m_nWorkerRun.load() != 0; }
    // The worker's pause between cycles; false when it was asked to stop.
    bool WaitForNextCycle(std::chrono::milliseconds pause);

    std::atomic<uint32_t> m_nWorkerRun{0};
    std::atomic<uint8_t> m_bWorkerAlive{0};
    int32_t m_nJournalTime = 0;

private:
    std::thread m_Worker;
    std::mutex m_WakeMutex;
    std::condition_variable m_Wake;
};

// The body of a map's worker thread: cycles of 100 ms (300 ms while the
// map's jam statistics are open) until the run flag is cleared.
void JamWorkerThread(CSharedMap* map);
