/*
 * Keeps the list of jams and the costs in the road link table in step. Inserting a jam saves the
 * cost of each blocked direction in the stored record and then closes that link; removing it
 * writes the saved cost back. The records hold those saved costs, so links must be restored before
 * a record leaves the list. Removal takes the map's lock itself, whereas insertion takes none and
 * leaves that to its caller.
 */
#include "mapdata/JamList.h"

#include <cstdio>

#include "mapdata/JamLog.h"
#include "mapdata/RoadLinkTable.h"
#include "mapdata/SharedMap.h"
#include "platform/SystemInfo.h"

namespace {

// The along-segment link leaving the segment at `fromEnd`; the link table
// addresses segments in 16 bits, so a larger segment has none.
RoadLink* AlongSegmentLink(CRoadLinkTable& links, uint32_t segment, int32_t fromEnd) {
    if (segment > 0xFFFF) {
        return nullptr;
    }
    auto s = static_cast<uint16_t>(segment);
    // The link joins the two ends of the same segment: leaving at end 1 means arriving at end 0,
    // and the reverse.
    return links.FindLink(s, fromEnd, s, 1 - fromEnd);
}

void CloseLink(CRoadLinkTable& links, uint32_t segment, int32_t fromEnd, uint16_t& saved) {
    if (RoadLink* link = AlongSegmentLink(links, segment, fromEnd)) {
        // The old cost must be read before it is overwritten, or the link could not be reopened.
        saved = link->Cost();
        link->SetCost(RoadLink::kClosedCost);
    }
}

void RestoreLink(CRoadLinkTable& links, uint32_t segment, int32_t fromEnd, uint16_t saved) {
    // This mark means that no link was closed for the direction, so there is no cost to write
    // back.
    if (saved == JamItem::kNothingSaved) {
        return;
    }
    if (RoadLink* link = AlongSegmentLink(links, segment, fromEnd)) {
        link->SetCost(saved);
    }
}

void RestoreLinks(CRoadLinkTable* links, const JamItem& item) {
    if (links == nullptr || links->GetCount() == 0) {
        return;
    }
    RestoreLink(*links, item.Segment(), 1, item.savedForwardCost);
    RestoreLink(*links, item.Segment(), 0, item.savedBackwardCost);
}

}  // namespace

JamItem JamItem::Make(uint32_t segment, uint32_t direction, uint32_t level, uint32_t reason) {
    // Level fills the low four bits and reason the next four, so level 3 with reason 2 gives a low
    // byte of 0x23; higher bits of either are dropped.
    JamItem item{(level & 0x0F) | ((reason & 0x0F) << 4) | ((segment & kSegmentMask) << 8),
                 kNothingSaved, kNothingSaved, 0};
    item.SetDirection(direction);
    return item;
}

CJamList::CJamList() { m_nElemSize = sizeof(JamItem); }

CJamList::~CJamList() {
    StopWorker();
    CRecordBuffer::Clear();
}

int32_t CJamList::InsertJam(const JamItem* item, int32_t index, CRoadLinkTable* links) {
    if (item->Direction() == 0 || index < 0 || index > GetCount()) {
        return -1;
    }
    JamItem copy = *item;
    copy.timeSet = static_cast<int32_t>(fw::CurrentTime());
    if (InsertAt(&copy, index) < 0) {
        return -1;
    }
    if (links != nullptr && links->GetCount() > 0) {
        // Works on the record in the list, not on the local copy, so that the saved costs are
        // there when the jam is removed.
        JamItem& stored = *At<JamItem>(index);
        if (stored.Forward()) {
            CloseLink(*links, stored.Segment(), 1, stored.savedForwardCost);
        }
        if (stored.Backward()) {
            CloseLink(*links, stored.Segment(), 0, stored.savedBackwardCost);
        }
    }
    return index;
}

void CJamList::RemoveJam(CSharedMap& map, int32_t index, CRoadLinkTable* links) {
    if (index < 0 || index >= GetCount()) {
        return;
    }
    fw::LockGuard guard(map.m_Lock);
    const JamItem item = Item(index);
    RestoreLinks(links, item);
    if (map.m_bJamEditingOff == 0) {
        std::FILE* log = OpenJamLog(map);
        WriteJamLogLine(log, &item);
        CloseJamLog(log);
    }
    RemoveAt(index, 1);
}

void CJamList::RemoveAll(CSharedMap* map, bool log) {
    if (map == nullptr) {
        return;
    }
    // The journal load calls this with the same lock already held, so the lock has to allow nested
    // entry by one thread.
    fw::LockGuard guard(map->m_Lock);
    std::FILE* file = log && map->m_bJamEditingOff == 0 ? OpenJamLog(*map) : nullptr;
    for (int32_t i = 0; i < GetCount(); ++i) {
        RestoreLinks(&map->m_RoadLinks, Item(i));
        WriteJamLogLine(file, &Item(i));
    }
    // The list is emptied only after the loop has used each record to restore its links.
    m_nSize = 0;
    CloseJamLog(file);
}
