/*
 * Turns a table of road links into a graph of search states and finds least costs over it in two
 * ways: a hand-written heap search and the Boost Graph Library. BuildStateGraph comes first;
 * TextbookCost then reads its rows directly, while BoostSearch copies them once and answers later
 * queries from the copy. Both report kUnreached where no path exists, so their results compare
 * directly. Each search keeps its distances in vectors of its own.
 */
#include "tests/support/RouteBaselines.h"

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <functional>
#include <queue>
#include <utility>

#include "mapdata/RoadLinkTable.h"

namespace route_baselines {

// Numbers the states without gaps or clashes as long as end and phase are 0 or 1. Segment 3, end
// 1, phase 0 gives (3 * 2 + 1) * 2 + 0 = 14.
uint32_t StateOf(uint32_t segment, uint32_t end, uint32_t phase) {
    return (segment * 2 + end) * 2 + phase;
}

StateGraph BuildStateGraph(const CRoadLinkTable& links) {
    struct Arc {
        uint32_t from, to, cost;
    };
    std::vector<Arc> arcs;
    for (int32_t i = 0; i < links.GetCount(); ++i) {
        const auto& link = *links.At<RoadLink>(i);
        if (link.IsClosed()) {
            continue;
        }
        auto fromEnd = static_cast<uint32_t>(link.FromEnd());
        auto toEnd = static_cast<uint32_t>(link.ToEnd());
        // A link back to the same end of its own segment is a turn, not a drive, so it also goes
        // from phase 0 to phase 1.
        bool along = link.fromSegment == link.toSegment && fromEnd != toEnd;
        arcs.push_back({StateOf(link.fromSegment, fromEnd, along ? 1 : 0),
                        StateOf(link.toSegment, toEnd, along ? 0 : 1), link.Cost()});
    }
    StateGraph graph;
    graph.vertexCount = links.m_nSegmentCount * 4 + 1;
    graph.rowStart.assign(graph.vertexCount + 1, 0);
    // Counts are kept one slot late so that the running sum turns them into row starts. Arcs from
    // states 0, 0 and 2 give 0, 2, 0, 1 here and 0, 2, 2, 3 after the sum, which leaves row 1
    // empty.
    for (const Arc& arc : arcs) {
        ++graph.rowStart[arc.from + 1];
    }
    for (uint32_t v = 0; v < graph.vertexCount; ++v) {
        graph.rowStart[v + 1] += graph.rowStart[v];
    }
    graph.target.resize(arcs.size());
    graph.cost.resize(arcs.size());
    // The next free slot of each row, kept apart because rowStart must survive the filling.
    std::vector<uint32_t> next(graph.rowStart.begin(), graph.rowStart.end() - 1);
    for (const Arc& arc : arcs) {
        uint32_t at = next[arc.from]++;
        graph.target[at] = arc.to;
        graph.cost[at] = arc.cost;
    }
    return graph;
}

uint32_t TextbookCost(const StateGraph& graph, uint32_t start, uint32_t finish) {
    using Entry = std::pair<uint32_t, uint32_t>;  // distance, state
    std::vector<uint32_t> distance(graph.vertexCount, kUnreached);
    std::vector<uint32_t> predecessor(graph.vertexCount, kUnreached);
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap;
    distance[start] = 0;
    heap.push({0, start});
    while (!heap.empty()) {
        auto [d, v] = heap.top();
        heap.pop();
        if (d != distance[v]) {
            continue;  // a stale entry
        }
        if (v == finish) {
            return d;
        }
        for (uint32_t a = graph.rowStart[v]; a < graph.rowStart[v + 1]; ++a) {
            uint32_t w = graph.target[a];
            uint32_t reached = d + graph.cost[a];
            if (reached < distance[w]) {
                distance[w] = reached;
                predecessor[w] = v;
                heap.push({reached, w});
            }
        }
    }
    return kUnreached;
}

namespace {
struct BoostEdge {
    uint32_t cost;
};
}  // namespace

struct BoostSearch::Graph {
    using Type = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, BoostEdge,
                                                    boost::no_property, uint32_t, uint32_t>;
    Type graph;
};

BoostSearch::BoostSearch(const StateGraph& graph) {
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    std::vector<BoostEdge> costs;
    for (uint32_t v = 0; v < graph.vertexCount; ++v) {
        for (uint32_t a = graph.rowStart[v]; a < graph.rowStart[v + 1]; ++a) {
            edges.emplace_back(v, graph.target[a]);
            costs.push_back({graph.cost[a]});
        }
    }
    // The edges_are_sorted constructor needs edges in order of their source, which the walk over
    // the rows gives; costs match edges by position.
    m_graph = std::make_unique<Graph>(Graph{Graph::Type(boost::edges_are_sorted, edges.begin(), edges.end(),
                                                        costs.begin(), graph.vertexCount)});
}

// Defined where Graph is complete, since unique_ptr needs the full type to delete it.
BoostSearch::~BoostSearch() = default;

namespace {

struct FinishSettled {};

// Ends the search once the finish is taken from the queue.
class StopAtFinish : public boost::default_dijkstra_visitor {
public:
    explicit StopAtFinish(uint32_t finish) : m_finish(finish) {}
    // The library examines a vertex as it leaves the queue, when its distance is final. Throwing
    // is the way out of the search from a visitor.
    template <typename Graph>
    void examine_vertex(uint32_t v, const Graph&) const {
        if (v == m_finish) {
            throw FinishSettled{};
        }
    }

private:
    uint32_t m_finish;
};

// Runs the library's search from the start into the distance vector.
template <typename Graph, typename Visitor>
void RunDijkstra(const Graph& g, uint32_t start, std::vector<uint32_t>& distance, Visitor visitor) {
    std::vector<uint32_t> predecessor(num_vertices(g));
    auto index = boost::get(boost::vertex_index, g);
    boost::dijkstra_shortest_paths(
        g, start,
        boost::weight_map(boost::get(&BoostEdge::cost, g))
            .distance_map(boost::make_iterator_property_map(distance.begin(), index))
            .predecessor_map(boost::make_iterator_property_map(predecessor.begin(), index))
            .visitor(visitor));
}

}  // namespace

std::vector<uint32_t> BoostSearch::Distances(uint32_t start) const {
    std::vector<uint32_t> distance(num_vertices(m_graph->graph), kUnreached);
    RunDijkstra(m_graph->graph, start, distance, boost::default_dijkstra_visitor());
    return distance;
}

uint32_t BoostSearch::Cost(uint32_t start, uint32_t finish) const {
    std::vector<uint32_t> distance(num_vertices(m_graph->graph), kUnreached);
    try {
        RunDijkstra(m_graph->graph, start, distance, StopAtFinish(finish));
    } catch (const FinishSettled&) {
    }
    // The vector belongs to this function, so the settled cost outlives the unwound search. A
    // finish out of reach never throws and keeps kUnreached.
    return distance[finish];
}

}  // namespace route_baselines
