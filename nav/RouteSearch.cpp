/*
 * Finds the cheapest way between two segment ends of a map's road network and writes it out as
 * points. A caller attaches a map, runs FindRoute and then EmitRoute; the state array and the
 * start state carry the result from one to the other. FindRoute repeatedly takes the nearest
 * queued state and relaxes its links, leaving distances and predecessors behind, and EmitRoute
 * follows the predecessors back from the finish. A failed search clears the object and forgets the
 * map, which has to be attached again before the next try.
 */
#include "nav/RouteSearch.h"

#include <charconv>

#include "mapdata/InterfaceLanguage.h"
#include "mapdata/MapData.h"
#include "mapdata/MapMessages.h"
#include "mapdata/MapValidation.h"
#include "nav/RouteQueue.h"
#include "nav/RouteResult.h"
#include "platform/Cp1251.h"
#include "platform/WaitCursor.h"

namespace {

constexpr uint16_t kStateSize = sizeof(RouteNodeState);
constexpr int32_t kStateGrowStep = 10;
constexpr uint32_t kNone = RouteNodeState::kNoState;

// Segment 3, end 1, phase 1 gives (3 * 2 + 1) * 2 + 1 = 15, and the functions below take 15 apart
// into 3, 1 and 1. Phase 1 means the segment is still to be driven from that end, phase 0 that it
// is not.
uint32_t StateIndex(uint32_t segment, uint32_t end, uint32_t phase) {
    return (segment * 2 + end) * 2 + phase;
}
uint32_t SegmentOf(uint32_t state) { return state / 4; }
uint32_t EndOf(uint32_t state) { return (state / 2) % 2; }
uint32_t PhaseOf(uint32_t state) { return state % 2; }

bool IsSegmentEnd(int32_t segment, int32_t end, uint32_t segmentCount) {
    return segment >= 0 && static_cast<uint32_t>(segment) < segmentCount && (end == 0 || end == 1);
}

bool HasSearchableNetwork(const CMapData& map) {
    const CRoadLinkTable& links = map.m_RoadLinks;
    return links.m_nSegmentCount > 0 && links.m_nSegmentCount <= CRouteSearch::kMostSegments &&
           static_cast<int16_t>(map.m_Header.firstRoadLayer) >= 0 &&
           static_cast<uint32_t>(links.GetCount()) <= CRouteSearch::kMostLinks &&
           HasUsableRoadLinks(map);
}

}  // namespace

CRouteSearch::CRouteSearch() { m_nElemSize = kStateSize; }

CRouteSearch::~CRouteSearch() { CRouteSearch::Clear(); }

int32_t CRouteSearch::Clear() {
    CRecordBuffer::Clear();
    // The base Clear forgets the element size, so it is restored for the next search. The start
    // state keeps its old value; EmitRoute fails on the missing map instead.
    m_nElemSize = kStateSize;
    m_nQueueRoot = kNone;
    m_pMap = nullptr;
    return 1;
}

int16_t CRouteSearch::AttachMap(const CMapData* map) {
    m_pMap = map != nullptr && HasSearchableNetwork(*map) ? map : nullptr;
    return m_pMap != nullptr ? 1 : 0;
}

std::span<RouteNodeState> CRouteSearch::States() const {
    return {State(0), static_cast<std::size_t>(GetCount())};
}

bool CRouteSearch::PrepareStates(uint32_t segmentCount) {
    auto count = static_cast<int32_t>(segmentCount * 4 + 1);
    if (Allocate(count, kStateGrowStep) == 0) {
        Clear();
        m_bMemoryMessageDue = true;
        return false;
    }
    if (SetCount(count) == 0) {
        Clear();
        return false;
    }
    std::span<RouteNodeState> states = States();
    for (RouteNodeState& state : states) {
        state = RouteNodeState::Fresh();
    }
    // Links leaving one segment end are adjacent: each end's run starts at
    // its first link. An index the field cannot hold is left out.
    const CRoadLinkTable& links = m_pMap->m_RoadLinks;
    int32_t linkCount = links.GetCount();
    for (int32_t i = 0; i < linkCount && static_cast<uint32_t>(i) < RouteNodeState::kNoLink; ++i) {
        const auto* link = links.At<RoadLink>(i);
        uint32_t s = StateIndex(link->fromSegment, static_cast<uint32_t>(link->FromEnd()), 0);
        // Only the first link of a run is kept, for both phases: if links 10 to 12 leave segment 3
        // at end 1, states 14 and 15 both get 10. Relax walks on from there until the origin
        // changes.
        if (s + 1 < states.size() && states[s].FirstLink() == RouteNodeState::kNoLink) {
            states[s].SetFirstLink(static_cast<uint32_t>(i));
            states[s + 1].SetFirstLink(static_cast<uint32_t>(i));
        }
    }
    return true;
}

int16_t CRouteSearch::FindRoute(int32_t startSegment, int16_t startEnd, int32_t finishSegment,
                                int16_t finishEnd) {
    uint32_t segmentCount = m_pMap != nullptr ? m_pMap->m_RoadLinks.m_nSegmentCount : 0;
    if (segmentCount > kMostSegments || !IsSegmentEnd(startSegment, startEnd, segmentCount) ||
        !IsSegmentEnd(finishSegment, finishEnd, segmentCount)) {
        Clear();
        return 0;
    }
    fw::WaitCursorScope wait;
    if (!PrepareStates(segmentCount)) {
        return 0;
    }
    std::span<RouteNodeState> states = States();
    uint32_t start = StateIndex(static_cast<uint32_t>(startSegment), static_cast<uint32_t>(startEnd), 0);
    uint32_t finish =
        StateIndex(static_cast<uint32_t>(finishSegment), static_cast<uint32_t>(finishEnd), 0);
    states[start].SetDistance(0);
    m_nStartState = static_cast<int32_t>(start);
    m_nQueueRoot = kNone;
    // The start never enters the queue, so a finish equal to it is never
    // reached.
    for (uint32_t current = start;;) {
        Relax(current);
        if (m_nQueueRoot == kNone) {
            Clear();
            return 0;
        }
        current = QueueLeftmost(states, m_nQueueRoot);
        QueueRemove(states, current, &m_nQueueRoot);
        // The finish is tested when it leaves the queue, not when it is first reached, because
        // until then a cheaper way to it may still turn up.
        if (current == finish) {
            return 1;
        }
    }
}

// A state that still has to drive its segment goes only along it; one done
// with its segment takes every other link at its end.
void CRouteSearch::Relax(uint32_t state) {
    std::span<RouteNodeState> states = States();
    const RouteNodeState& from = states[state];
    const uint32_t segment = SegmentOf(state);
    const uint32_t end = EndOf(state);
    const bool mustDrive = PhaseOf(state) == 1;
    const uint32_t targetPhase = mustDrive ? 0 : 1;
    const uint32_t distance = from.Distance();
    const CRoadLinkTable& links = m_pMap->m_RoadLinks;
    const int32_t linkCount = links.GetCount();
    uint32_t first = from.FirstLink();
    if (first == RouteNodeState::kNoLink || first >= static_cast<uint32_t>(linkCount)) {
        return;
    }
    const RoadLink* link = links.At<RoadLink>(static_cast<int32_t>(first));
    const RoadLink* const tableEnd = links.At<RoadLink>(0) + linkCount;
    for (; link < tableEnd; ++link) {
        if (link->fromSegment != segment || static_cast<uint32_t>(link->FromEnd()) != end) {
            break;
        }
        const auto toEnd = static_cast<uint32_t>(link->ToEnd());
        // True for the link that drives this segment to its other end. State 15 (segment 3, end 1,
        // still to drive) takes only that one, to end 0 in phase 0, which is state 12; state 14
        // takes the other links and lands in phase 1.
        const bool along = link->toSegment == segment && toEnd != end;
        if (link->IsClosed() || along != mustDrive) {
            continue;
        }
        const uint32_t target = StateIndex(link->toSegment, toEnd, targetPhase);
        const uint32_t reached = distance + link->Cost();
        if (target >= states.size() || reached >= states[target].Distance()) {
            continue;
        }
        // A queued state is found by its distance, so it has to leave the queue before the
        // distance changes and be inserted anew afterwards.
        if (states[target].Distance() != RouteNodeState::kUnreached) {
            QueueRemove(states, target, &m_nQueueRoot);
        }
        states[target].SetDistance(reached);
        states[target].SetPredecessor(state);
        QueueInsert(states, target, &m_nQueueRoot);
    }
}

// The route has to come in empty, since points are appended and the conversion then covers all it
// holds. The walk runs from finish to start, which is why each segment is appended backwards and
// the whole route turned round at the end.
uint16_t CRouteSearch::EmitRoute(int32_t finishSegment, uint16_t finishEnd, CRouteResult* route,
                                 std::span<fw::Point> pointBuffer) {
    if (m_pMap == nullptr || route == nullptr ||
        !IsSegmentEnd(finishSegment, finishEnd, m_pMap->m_RoadLinks.m_nSegmentCount) ||
        m_nStartState < 0) {
        return kEmitFailed;
    }
    std::span<RouteNodeState> states = States();
    uint32_t current =
        StateIndex(static_cast<uint32_t>(finishSegment), static_cast<uint32_t>(finishEnd), 0);
    // Each step goes back to a state that left the queue earlier, so the
    // walk ends within the state count; the bound guards a damaged array.
    for (std::size_t steps = 0; current < states.size() && steps < states.size(); ++steps) {
        if (states[current].Distance() == RouteNodeState::kUnreached) {
            return kEmitFailed;
        }
        uint32_t previous = states[current].Predecessor();
        bool hasPrevious = previous != RouteNodeState::kNoPredecessor;
        // Only a step between the two ends of one segment drives it and has points; a step onto
        // another segment adds none.
        if (hasPrevious && SegmentOf(previous) == SegmentOf(current) &&
            EndOf(previous) != EndOf(current) &&
            !AppendDrivenSegment(SegmentOf(current), static_cast<int32_t>(EndOf(previous)), *route,
                                 pointBuffer)) {
            route->SetCount(0);
            return kEmitFailed;
        }
        if (current == static_cast<uint32_t>(m_nStartState) || !hasPrevious) {
            route->MapToSemicircles(m_pMap);
            route->Reverse();
            // A count of 65535 would read as the failure value, so 65534 points are the most that
            // can be reported.
            if (route->GetCount() >= kEmitFailed) {
                route->SetCount(0);
                return kEmitFailed;
            }
            return static_cast<uint16_t>(route->GetCount());
        }
        current = previous;
    }
    return kEmitFailed;
}

bool CRouteSearch::AppendDrivenSegment(uint32_t segment, int32_t fromEnd, CRouteResult& route,
                                       std::span<fw::Point> pointBuffer) const {
    const CMapData& map = *m_pMap;
    auto firstLayer = static_cast<int16_t>(map.m_Header.firstRoadLayer);
    auto layerCount = static_cast<int16_t>(map.m_Header.roadLayerCount);
    if (firstLayer < 0 || layerCount <= 0 || firstLayer + layerCount > map.LayerCount()) {
        return false;
    }
    auto lastLayer = static_cast<int16_t>(firstLayer + layerCount - 1);
    const LayerRec* layer = map.GetLayer(firstLayer);
    // Segments are numbered in object order from the first road layer on: with a first object of
    // 100, segment 3 is object 103.
    const uint64_t object = uint64_t{layer->firstObject} + segment;
    if (object >= map.GetLayerObjectEnd(lastLayer)) {
        return false;
    }
    // The object's first word is found by adding up the word counts of the objects before it, 100
    // to 102 in that example, so higher segment numbers take longer. The 64-bit sum cannot wrap
    // before it is checked against the layer's end.
    uint64_t word = layer->firstCoord;
    for (uint32_t o = layer->firstObject; o < object; ++o) {
        word += map.GetObject(static_cast<int32_t>(o))->WordCount();
    }
    const uint32_t words = map.GetObject(static_cast<int32_t>(object))->WordCount();
    if (word + words > map.GetLayerCoordEnd(lastLayer) || words > pointBuffer.size()) {
        return false;
    }
    int32_t count = map.DecodePoints(static_cast<uint32_t>(word), static_cast<int32_t>(words),
                                     pointBuffer.data(), nullptr, 1, nullptr);
    for (int32_t k = 0; k < count; ++k) {
        // Points A, B, C driven from end 0 go in as C, B, A and come out as A, B, C once EmitRoute
        // reverses the route. Driven from end 1 they go in as stored.
        const fw::Point& p = pointBuffer[static_cast<std::size_t>(fromEnd == 0 ? count - 1 - k : k)];
        RoutePoint point{};
        point.recordSize = RoutePoint::kRecordSize;
        point.longitude = p.x;
        point.latitude = p.y;
        // to_chars writes no terminating zero; the last byte is kept out of its range and stays
        // zero from the initialised point.
        std::to_chars(point.number, point.number + RoutePoint::kNumberSize - 1, route.GetCount() + 1);
        if (route.Add(&point) < 0) {
            return false;
        }
    }
    return true;
}

void CRouteSearch::ShowDeferredMessage() {
    if (!m_bMemoryMessageDue) {
        return;
    }
    // Cleared before the message is shown, so a call arriving meanwhile finds nothing due.
    m_bMemoryMessageDue = false;
    map_messages::ShowText(interface_language::IsEnglish() ? "Not enough memory for recalc route"
                                                           : "Мало памяти для расчета маршрута"_cp1251);
}
