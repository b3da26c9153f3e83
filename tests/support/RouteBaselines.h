#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CRoadLinkTable;

// Shortest paths over the route search's states written independently of
// it, as oracles for the tests and baselines for the benchmark. State s =
// (segment x 2 + end) x 2 + phase, 4n + 1 of them; phase 1 (the segment must
// be driven) goes only along its segment, phase 0 takes every other link at
// its end into phase 1; closed links (32767) are left out.
namespace route_baselines {

inline constexpr uint32_t kUnreached = UINT32_MAX;

// The states and arcs in compressed rows.
struct StateGraph {
    uint32_t vertexCount = 0;
    std::vector<uint32_t> rowStart;  // vertexCount + 1 entries
    std::vector<uint32_t> target;
    std::vector<uint32_t> cost;
};

StateGraph BuildStateGraph(const CRoadLinkTable& links);

uint32_t StateOf(uint32_t segment, uint32_t end, uint32_t phase);

// The textbook search: a binary heap (std::priority_queue) with lazy
// deletion, distances and predecessors in vectors made for each search,
// stopping when the finish leaves the heap. The finish's cost, or
// kUnreached; a finish equal to the start counts as reached at 0.
uint32_t TextbookCost(const StateGraph& graph, uint32_t start, uint32_t finish);

// The Boost Graph Library's dijkstra_shortest_paths over the same graph.
class BoostSearch {
public:
    explicit BoostSearch(const StateGraph& graph);
    ~BoostSearch();
    BoostSearch(const BoostSearch&) = delete;
    BoostSearch& operator=(const BoostSearch&) = delete;

    // Every state's distance from the start (kUnreached where none).
    std::vector<uint32_t> Distances(uint32_t start) const;
    // The finish's cost, the search stopped once the finish is settled.
    uint32_t Cost(uint32_t start, uint32_t finish) const;

private:
    struct Graph;
    std::unique_ptr<Graph> m_graph;
};

}  // namespace route_baselines
