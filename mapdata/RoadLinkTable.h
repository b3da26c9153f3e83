#pragma once

#include <cstdint>

#include "common/RecordArray.h"
#include "mapdata/RoadLink.h"

class CMapData;

// The map's road graph: RoadLink records sorted in CompareLinks order, as
// the map file stores them.
class CRoadLinkTable : public CRecordArray {
public:
    CRoadLinkTable();
    ~CRoadLinkTable() override;

    // Releases the block, keeps the element size and forgets the segments.
    int32_t Clear() override;

    // The link with exactly these four values (ends 0 or 1), or null.
    RoadLink* FindLink(uint16_t fromSegment, int32_t fromEnd, uint16_t toSegment,
                       int32_t toEnd) const;

    // Sets the segment count from the map's road layers: 1, or 0 (count
    // unchanged) when the map has no road-layer range inside its layers.
    int16_t CountRoadSegments(const CMapData& map);

    // Road segments of the map; 0 when it has no usable road network.
    uint32_t m_nSegmentCount = 0;
};
