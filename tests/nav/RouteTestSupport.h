#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mapdata/MapData.h"
#include "nav/RouteSearch.h"

namespace route_test {

struct Link {
    uint16_t from;
    int32_t fromEnd;
    uint16_t to;
    int32_t toEnd;
    uint16_t cost;
};

inline RoadLink ToRoadLink(const Link& l) {
    return MakeRoadLink(l.from, l.fromEnd, l.to, l.toEnd, l.cost);
}

// A map that holds nothing but a road network: one road layer, `segments`
// segments and the links in table order.
inline void SetNetwork(CMapData& map, uint32_t segments, const std::vector<Link>& links) {
    std::vector<RoadLink> table;
    for (const Link& l : links) {
        table.push_back(ToRoadLink(l));
    }
    std::sort(table.begin(), table.end(),
              [](const RoadLink& a, const RoadLink& b) { return CompareLinks(&a, &b) < 0; });
    map.m_RoadLinks.Clear();
    map.m_RoadLinks.AddN(table.data(), static_cast<int32_t>(table.size()));
    map.m_RoadLinks.m_nSegmentCount = segments;
    map.m_Header.firstRoadLayer = 0;
    map.m_Header.roadLayerCount = 1;
}

inline uint32_t StateOf(uint32_t segment, uint32_t end, uint32_t phase) {
    return (segment * 2 + end) * 2 + phase;
}

// The segments a found route drives, from the start to the finish, read
// from the predecessors the search left.
inline std::vector<uint32_t> DrivenSegments(const CRouteSearch& search, uint32_t finish) {
    std::vector<uint32_t> driven;
    for (uint32_t s = finish; s != static_cast<uint32_t>(search.m_nStartState);) {
        uint32_t p = search.State(s)->Predecessor();
        if (p == RouteNodeState::kNoPredecessor) {
            break;
        }
        if (p / 4 == s / 4 && (p / 2) % 2 != (s / 2) % 2) {
            driven.push_back(s / 4);
        }
        s = p;
    }
    std::reverse(driven.begin(), driven.end());
    return driven;
}

}  // namespace route_test
