#include "mapdata/JamList.h"

#include <chrono>

#include "mapdata/SharedMap.h"

namespace {

constexpr auto kCycle = std::chrono::milliseconds(100);
constexpr auto kIdleCycle = std::chrono::milliseconds(300);

void RestoreCost(CRoadLinkTable& links, uint32_t segment, int32_t fromEnd, uint16_t saved) {
    if (saved == JamItem::kNothingSaved) {
        return;
    }
    auto s = static_cast<uint16_t>(segment);
    if (RoadLink* link = links.FindLink(s, fromEnd, s, 1 - fromEnd)) {
        link->SetCost(saved);
    }
}

}  // namespace

CJamList::CJamList() { m_nElemSize = sizeof(JamItem); }

CJamList::~CJamList() {
    StopWorker();
    CRecordBuffer::Clear();
}

void CJamList::RemoveAll(CSharedMap& map) {
    fw::LockGuard guard(map.m_Lock);
    for (int32_t i = 0; i < GetCount(); ++i) {
        const JamItem item = *At<JamItem>(i);
        if (item.Forward()) {
            RestoreCost(map.m_RoadLinks, item.Segment(), 1, item.savedForwardCost);
        }
        if (item.Backward()) {
            RestoreCost(map.m_RoadLinks, item.Segment(), 0, item.savedBackwardCost);
        }
    }
    m_nSize = 0;
}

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

bool CJamList::WaitForNextCycle(std::chrono::milliseconds pause) {
    std::unique_lock<std::mutex> lock(m_WakeMutex);
    return !m_Wake.wait_for(lock, pause, [this] { return m_nWorkerRun.load() == 0; });
}

void JamWorkerThread(CSharedMap* map) {
    CJamList& jams = map->m_Jams;
    jams.m_bWorkerAlive = 1;
    // While the jam statistics are open the worker only idles.
    while (jams.WaitForNextCycle(map->m_bStatisticsOpen.load() != 0 ? kIdleCycle : kCycle)) {
    }
    jams.m_bWorkerAlive = 0;
}
