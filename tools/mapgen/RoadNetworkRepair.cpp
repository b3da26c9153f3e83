/*
 * Edits a road network in place so that it can be driven as a whole. Detached pieces are found
 * with a union-find over the nodes, and one-way traps by comparing strongly connected parts.
 * KeepLargestPart has to come before OpenTrappingOneWays, which can only join parts that some
 * segment connects. OrderByRoadClass belongs last, because opening a street changes its class.
 * Nodes are never removed, so the node indices in the remaining segments stay valid.
 */
#include "tools/mapgen/RoadNetworkRepair.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace mapgen {
namespace {

std::size_t Node(const RoadSegment& segment, int end) {
    return static_cast<std::size_t>(segment.node[end]);
}

int32_t FindRoot(std::vector<int32_t>& parent, int32_t node) {
    // Each step also points the node at its grandparent, which shortens the chain for later
    // lookups.
    while (parent[static_cast<std::size_t>(node)] != node) {
        int32_t& up = parent[static_cast<std::size_t>(node)];
        up = parent[static_cast<std::size_t>(up)];
        node = up;
    }
    return node;
}

// The strongly connected part of each node, by Kosaraju's two passes over
// the directed junction graph (a two-way segment runs both ways).
std::vector<int32_t> StrongParts(const RoadNetwork& network) {
    std::size_t n = network.nodes.size();
    std::vector<std::vector<int32_t>> forward(n);
    std::vector<std::vector<int32_t>> backward(n);
    for (const RoadSegment& s : network.segments) {
        auto a = static_cast<int32_t>(Node(s, 0));
        auto b = static_cast<int32_t>(Node(s, 1));
        forward[static_cast<std::size_t>(a)].push_back(b);
        backward[static_cast<std::size_t>(b)].push_back(a);
        if (!s.oneWay) {
            forward[static_cast<std::size_t>(b)].push_back(a);
            backward[static_cast<std::size_t>(a)].push_back(b);
        }
    }
    std::vector<int32_t> finished;
    std::vector<uint8_t> seen(n, 0);
    for (std::size_t start = 0; start < n; ++start) {
        if (seen[start] != 0) {
            continue;
        }
        // An explicit stack of node and next edge to try replaces recursion, so a long chain of
        // junctions cannot exhaust the call stack.
        std::vector<std::pair<int32_t, std::size_t>> stack = {{static_cast<int32_t>(start), 0}};
        seen[start] = 1;
        while (!stack.empty()) {
            // These are references into the stack, and push_back below may invalidate them. The
            // edge index is therefore advanced before the push, and neither is used after it.
            auto& [node, next] = stack.back();
            const std::vector<int32_t>& out = forward[static_cast<std::size_t>(node)];
            if (next < out.size()) {
                int32_t to = out[next++];
                if (seen[static_cast<std::size_t>(to)] == 0) {
                    seen[static_cast<std::size_t>(to)] = 1;
                    stack.push_back({to, 0});
                }
            } else {
                // A node is recorded only once all its outgoing edges are done; the second pass
                // depends on this finishing order.
                finished.push_back(node);
                stack.pop_back();
            }
        }
    }
    std::vector<int32_t> part(n, -1);
    int32_t parts = 0;
    // Taking the last finished node first and following edges backwards keeps each search within
    // one strong part, since nodes of the parts it could spill into are already numbered.
    for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
        if (part[static_cast<std::size_t>(*it)] >= 0) {
            continue;
        }
        std::vector<int32_t> stack = {*it};
        part[static_cast<std::size_t>(*it)] = parts;
        while (!stack.empty()) {
            int32_t node = stack.back();
            stack.pop_back();
            for (int32_t from : backward[static_cast<std::size_t>(node)]) {
                if (part[static_cast<std::size_t>(from)] < 0) {
                    part[static_cast<std::size_t>(from)] = parts;
                    stack.push_back(from);
                }
            }
        }
        ++parts;
    }
    return part;
}

}  // namespace

void KeepLargestPart(RoadNetwork& network) {
    std::vector<int32_t> parent(network.nodes.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (const RoadSegment& s : network.segments) {
        // Joins the trees of both ends; direction is ignored, so a one-way segment connects as
        // well as a two-way one.
        parent[static_cast<std::size_t>(FindRoot(parent, s.node[0]))] = FindRoot(parent, s.node[1]);
    }
    std::vector<int32_t> segments(network.nodes.size(), 0);
    // Counting waits until all joins are done, as roots may change before then. Both ends share a
    // root by now, so end 0 is enough.
    for (const RoadSegment& s : network.segments) {
        ++segments[static_cast<std::size_t>(FindRoot(parent, s.node[0]))];
    }
    // On a tie the lowest root index wins. An empty network yields 0 and nothing is erased.
    auto largest =
        static_cast<int32_t>(std::max_element(segments.begin(), segments.end()) - segments.begin());
    std::erase_if(network.segments,
                  [&](const RoadSegment& s) { return FindRoot(parent, s.node[0]) != largest; });
}

void OpenTrappingOneWays(RoadNetwork& network) {
    // Opening a street can merge parts, so they are worked out afresh each round. Every further
    // round turns at least one one-way segment two-way, so the loop ends.
    for (;;) {
        std::vector<int32_t> part = StrongParts(network);
        std::vector<int32_t> size(network.nodes.size(), 0);
        for (const RoadSegment& s : network.segments) {
            ++size[static_cast<std::size_t>(part[Node(s, 0)])];
        }
        auto main = static_cast<int32_t>(std::max_element(size.begin(), size.end()) - size.begin());
        std::set<int32_t> opened;
        for (const RoadSegment& s : network.segments) {
            // A one-way street from A to a dead end B leaves B in a part of its own, so the street
            // is picked. Two-way segments always have both ends in one part and need no test.
            if (s.oneWay && (part[Node(s, 0)] != main || part[Node(s, 1)] != main)) {
                opened.insert(s.street);
            }
        }
        if (opened.empty()) {
            return;
        }
        for (RoadSegment& s : network.segments) {
            // All segments with the same street number change together, so a street does not
            // become two-way for only part of its length.
            if (opened.count(s.street) != 0) {
                s.oneWay = false;
                s.roadClass = RoadClass::Street;
            }
        }
    }
}

// Segment positions serve as link numbers, so this must run before the link table is built.
void OrderByRoadClass(RoadNetwork& network) {
    std::stable_sort(
        network.segments.begin(), network.segments.end(),
        [](const RoadSegment& a, const RoadSegment& b) { return a.roadClass < b.roadClass; });
}

}  // namespace mapgen
