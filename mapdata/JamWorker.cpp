// CJamList: the worker group (start, stop and the pause between cycles) and
// the worker thread's body.
#include <chrono>

#include "mapdata/JamList.h"
#include "mapdata/JamWorkerSchedule.h"
#include "mapdata/SharedMap.h"

namespace {

constexpr auto kCycle = std::chrono::milliseconds(100);
constexpr auto kIdleCycle = std::chrono::milliseconds(300);

// One cycle's work, all of it under the map's lock.
void RunCycle(CSharedMap& map, JamWorkerSchedule& schedule) {
    fw::LockGuard guard(map.m_Lock);
    CJamList& jams = map.m_Jams;
    if (jams.m_bJournalPending) {
        jams.SaveJournal(map);
    }
    if (schedule.PollDue()) {
        schedule.PollAnswered(jams.PollJournal(map));
    }
    if (schedule.RefreshDue() && map.m_bRoutesDirty.load() != 0) {
        map.RefreshRoutes(0);
        map.m_bRoutesDirty = 0;
        schedule.RefreshDone();
    }
}

}  // namespace

bool CJamList::StartWorker(CSharedMap& map) {
    if (HasWorker()) {
        return false;
    }
    // The flag is up before the thread first tests it.
    m_nWorkerRun = 1;
    m_Worker = std::thread(JamWorkerThread, &map);
    return true;
}

void CJamList::StopWorker() {
    {
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        m_nWorkerRun = 0;
    }
    m_Wake.notify_all();
    if (m_Worker.joinable()) {
        m_Worker.join();
    }
}

void CJamList::WaitForNextCycle(std::chrono::milliseconds pause) {
    std::unique_lock<std::mutex> lock(m_WakeMutex);
    m_Wake.wait_for(lock, pause, [this] { return m_nWorkerRun.load() == 0; });
}

void JamWorkerThread(CSharedMap* map) {
    CJamList& jams = map->m_Jams;
    jams.m_bWorkerAlive = 1;
    JamWorkerSchedule schedule;
    while (jams.HasWorker()) {
        // While the jam statistics are open the worker only idles.
        if (map->m_bStatisticsOpen.load() != 0) {
            jams.WaitForNextCycle(kIdleCycle);
            continue;
        }
        schedule.BeginCycle();
        RunCycle(*map, schedule);
        jams.WaitForNextCycle(kCycle);
    }
    jams.m_bWorkerAlive = 0;
}
