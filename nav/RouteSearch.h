#pragma once

#include <cstdint>
#include <span>

#include "common/RecordArray.h"
#include "nav/RouteNodeState.h"
#include "platform/Geometry.h"

class CMapData;
class CRouteResult;

// The cheapest way through a map's road network from one segment end to
// another: Dijkstra's search over four states per segment (segment, end,
// and whether the segment must still be driven), with the queue threaded
// through the state array. One block of states per search, released by
// Clear after each trace.
class CRouteSearch : public CRecordArray {
public:
    // What the state record's index fields can number.
    static constexpr uint32_t kMostSegments = 32767;
    static constexpr uint32_t kMostLinks = 524287;
    static constexpr uint16_t kEmitFailed = 0xFFFF;

    CRouteSearch();
    ~CRouteSearch() override;

    // Releases the states, keeps the element size and forgets the map.
    int32_t Clear() override;

    // 1 when the map's road network can be searched; 0 (map forgotten) for
    // a map without one, or whose link table is out of order, names a
    // segment outside the network or has more segments or links than the
    // states can number.
    int16_t AttachMap(const CMapData* map);

    // 1 when the finish is reachable from the start; the states stay for
    // EmitRoute. 0 for no route, a segment or end outside the network, or
    // no memory (then the message waits: ShowDeferredMessage). A failed
    // search clears itself.
    int16_t FindRoute(int32_t startSegment, int16_t startEnd, int32_t finishSegment,
                      int16_t finishEnd);

    // Writes the route found by the last FindRoute into the route result,
    // from the start to the finish, in semicircles. The point buffer must
    // hold a road object's points. The number of points, or kEmitFailed.
    uint16_t EmitRoute(int32_t finishSegment, uint16_t finishEnd, CRouteResult* route,
                       std::span<fw::Point> pointBuffer);

    // The out-of-memory message of a failed search, kept until the map's
    // lock is left: shows it when one is due and forgets it.
    void ShowDeferredMessage();
    bool HasDeferredMessage() const { return m_bMemoryMessageDue; }

    RouteNodeState* State(uint32_t index) const { return At<RouteNodeState>(static_cast<int32_t>(index)); }

    uint32_t m_nQueueRoot = RouteNodeState::kNoState;
    const CMapData* m_pMap = nullptr;
    int32_t m_nStartState = -1;

private:
    std::span<RouteNodeState> States() const;
    bool PrepareStates(uint32_t segmentCount);
    void Relax(uint32_t state);
    // Appends the points of a driven segment, last point first when it was
    // driven from its end 0; false when its words lie outside the road
    // layers or the route cannot grow.
    bool AppendDrivenSegment(uint32_t segment, int32_t fromEnd, CRouteResult& route,
                             std::span<fw::Point> pointBuffer) const;

    bool m_bMemoryMessageDue = false;
};
