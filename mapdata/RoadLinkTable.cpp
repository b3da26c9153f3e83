/*
 * Looks up road links by binary search and works out how many segments the map's road layers hold.
 * The search relies on the records already being in CompareLinks order, since nothing here sorts
 * them.
 */
#include "mapdata/RoadLinkTable.h"

#include <algorithm>

#include "mapdata/MapData.h"

namespace {
constexpr uint16_t kLinkSize = sizeof(RoadLink);
}

CRoadLinkTable::CRoadLinkTable() { m_nElemSize = kLinkSize; }

CRoadLinkTable::~CRoadLinkTable() { CRoadLinkTable::Clear(); }

int32_t CRoadLinkTable::Clear() {
    CRecordBuffer::Clear();
    m_nElemSize = kLinkSize;
    m_nSegmentCount = 0;
    return 1;
}

RoadLink* CRoadLinkTable::FindLink(uint16_t fromSegment, int32_t fromEnd, uint16_t toSegment,
                                   int32_t toEnd) const {
    const RoadLink key = MakeRoadLink(fromSegment, fromEnd, toSegment, toEnd);
    RoadLink* first = At<RoadLink>(0);
    RoadLink* last = first + GetCount();
    // The key's cost of 0 plays no part in the order. The search stops at the first link not below
    // the key, which may be a different one, hence the equality test after it.
    RoadLink* found = std::lower_bound(first, last, key, [](const RoadLink& a, const RoadLink& b) {
        return CompareLinks(&a, &b) < 0;
    });
    return found != last && CompareLinks(found, &key) == 0 ? found : nullptr;
}

int16_t CRoadLinkTable::CountRoadSegments(const CMapData& map) {
    auto first = static_cast<int16_t>(map.m_Header.firstRoadLayer);
    auto count = static_cast<int16_t>(map.m_Header.roadLayerCount);
    // Layers 3 and 4 of 5 pass, since 3 + 2 is not above 5.
    if (count <= 0 || first < 0 || first + count > map.m_Header.layerCount) {
        return 0;
    }
    auto last = static_cast<int16_t>(first + count - 1);
    m_nSegmentCount = map.GetLayerObjectEnd(last) - map.GetLayer(first)->firstObject;
    return 1;
}
