/*
 * Cuts streets, given as lists of points, into road segments that meet at shared nodes. Build
 * first has FindJunctions compare the streets with one another, which fills m_attachments with the
 * position and node of each crossing. Then CutStreet takes one street at a time: Stations merges
 * its vertices and crossings into one ordered list, and AddSegment turns stretches of that list
 * into segments. Segments refer to nodes by their index in m_nodes, so nodes are only ever
 * appended.
 */
#include "tools/mapgen/StreetNetworkBuilder.h"

#include <algorithm>
#include <cmath>

namespace mapgen {
namespace {

constexpr int32_t kBucketShift = 8;  // pieces are bucketed in cells of 256 map units
constexpr int32_t kBuckets = 65536 >> kBucketShift;

struct Piece {
    int32_t street;
    int32_t index;
    Vec2 a;
    Vec2 b;
};

// The floor comes before the shift so that negative values round down too. Positions off the
// 65536-unit map land in the border buckets instead of being lost: 300.7 gives bucket 1, and -5
// gives -1, clamped to 0.
int32_t BucketOf(double v) {
    return std::clamp(static_cast<int32_t>(std::floor(v)) >> kBucketShift, 0, kBuckets - 1);
}

fw::Point Round(Vec2 p) {
    return {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
}

Vec2 ToVec(const fw::Point& p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// A closed street of n points gives n pieces, the last one leading back to point 0 through the
// modulo; an open one gives n - 1. An open street must have at least one point, because the
// subtraction is unsigned.
std::vector<Piece> PiecesOf(const std::vector<Street>& streets) {
    std::vector<Piece> pieces;
    for (std::size_t s = 0; s < streets.size(); ++s) {
        const Path& points = streets[s].points;
        std::size_t count = streets[s].closed ? points.size() : points.size() - 1;
        for (std::size_t i = 0; i < count; ++i) {
            pieces.push_back({static_cast<int32_t>(s), static_cast<int32_t>(i), points[i],
                              points[(i + 1) % points.size()]});
        }
    }
    return pieces;
}

// Piece indices by bucket, in piece order, as offsets into one array.
struct Buckets {
    std::vector<int32_t> start;
    std::vector<int32_t> items;
};

// Works in two passes, counting first and placing second, so that all lists fit in one array. A
// piece enters each bucket its bounding box touches, so a long diagonal is also listed in buckets
// it merely passes near.
Buckets BucketPieces(const std::vector<Piece>& pieces) {
    Buckets buckets{std::vector<int32_t>(kBuckets * kBuckets + 1, 0), {}};
    auto visit = [&](const Piece& piece, auto&& action) {
        for (int32_t by = BucketOf(std::min(piece.a.y, piece.b.y));
             by <= BucketOf(std::max(piece.a.y, piece.b.y)); ++by) {
            for (int32_t bx = BucketOf(std::min(piece.a.x, piece.b.x));
                 bx <= BucketOf(std::max(piece.a.x, piece.b.x)); ++bx) {
                action(by * kBuckets + bx);
            }
        }
    };
    for (const Piece& piece : pieces) {
        // Counting one place further on leaves start[cell] as the beginning of the cell's list
        // once the counts are summed: counts 2, 0, 3 become offsets 0, 2, 2, 5.
        visit(piece, [&](int32_t cell) { ++buckets.start[static_cast<std::size_t>(cell) + 1]; });
    }
    for (std::size_t i = 1; i < buckets.start.size(); ++i) {
        buckets.start[i] += buckets.start[i - 1];
    }
    buckets.items.resize(static_cast<std::size_t>(buckets.start.back()));
    // The write positions are a copy, since start must keep the beginnings of the lists for the
    // reader.
    std::vector<int32_t> fill(buckets.start.begin(), buckets.start.end() - 1);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        visit(pieces[i], [&](int32_t cell) {
            buckets.items[static_cast<std::size_t>(fill[static_cast<std::size_t>(cell)]++)] =
                static_cast<int32_t>(i);
        });
    }
    return buckets;
}

}  // namespace

// Adds a node without looking for one nearby and without filing it in m_nodeCells, so SnapNode
// can't find it later. SnapNode files its own nodes itself.
int32_t StreetNetworkBuilder::NewNode(Vec2 p) {
    m_nodes.push_back(Round(p));
    return static_cast<int32_t>(m_nodes.size()) - 1;
}

// Cells are as wide as the snap radius, so a crossing within the radius of p was filed in p's cell
// or one of its eight neighbours. The radius must be above zero. A node stays where its first
// crossing put it; later ones join it without moving it.
int32_t StreetNetworkBuilder::SnapNode(Vec2 p) {
    auto cellX = static_cast<int64_t>(std::floor(p.x / m_snapRadius));
    auto cellY = static_cast<int64_t>(std::floor(p.y / m_snapRadius));
    int32_t best = -1;
    double bestDistance = m_snapRadius;
    for (int64_t dy = -1; dy <= 1; ++dy) {
        for (int64_t dx = -1; dx <= 1; ++dx) {
            // Row and column are folded into one key. Should two cells ever share a key, that only
            // adds candidates, which the distance test sorts out.
            auto found = m_nodeCells.find((cellY + dy) * 1000003 + cellX + dx);
            if (found == m_nodeCells.end()) {
                continue;
            }
            for (int32_t node : found->second) {
                double distance = Distance(ToVec(m_nodes[static_cast<std::size_t>(node)]), p);
                if (distance <= bestDistance) {
                    best = node;
                    bestDistance = distance;
                }
            }
        }
    }
    if (best < 0) {
        best = NewNode(p);
        m_nodeCells[cellY * 1000003 + cellX].push_back(best);
    }
    return best;
}

// Compares only pieces that share a bucket, and skips pairs from the same street, so a street
// crossing itself gets no junction there.
void StreetNetworkBuilder::FindJunctions() {
    std::vector<Piece> pieces = PiecesOf(m_streets);
    Buckets buckets = BucketPieces(pieces);
    m_attachments.assign(m_streets.size(), {});
    for (int32_t cell = 0; cell < kBuckets * kBuckets; ++cell) {
        auto first = buckets.items.begin() + buckets.start[static_cast<std::size_t>(cell)];
        auto last = buckets.items.begin() + buckets.start[static_cast<std::size_t>(cell) + 1];
        for (auto i = first; i != last; ++i) {
            for (auto j = i + 1; j != last; ++j) {
                const Piece& p = pieces[static_cast<std::size_t>(*i)];
                const Piece& q = pieces[static_cast<std::size_t>(*j)];
                double t = 0;
                double u = 0;
                if (p.street == q.street || !SegmentsCross(p.a, p.b, q.a, q.b, t, u)) {
                    continue;
                }
                Vec2 at = p.a + (p.b - p.a) * t;
                // A pair can share several buckets and is then tested in each. Buckets list pieces
                // in ascending order, so p and q keep their roles and the point comes out the same
                // each time. If both pieces span buckets 0 and 1 and cross at x = 300, only bucket
                // 1 records it.
                if (BucketOf(at.y) * kBuckets + BucketOf(at.x) != cell) {
                    continue;  // the bucket holding the crossing records it
                }
                int32_t node = SnapNode(at);
                // The whole part names the piece and the fraction the place on it: 3.25 is a
                // quarter of the way along piece 3. Sorting by this value gives the order along
                // the street.
                m_attachments[static_cast<std::size_t>(p.street)].push_back({p.index + t, node});
                m_attachments[static_cast<std::size_t>(q.street)].push_back({q.index + u, node});
            }
        }
    }
}

std::vector<StreetNetworkBuilder::Station> StreetNetworkBuilder::Stations(int32_t street) {
    const Street& s = m_streets[static_cast<std::size_t>(street)];
    std::vector<Attachment>& attached = m_attachments[static_cast<std::size_t>(street)];
    std::sort(attached.begin(), attached.end(), [](const Attachment& a, const Attachment& b) {
        return a.param != b.param ? a.param < b.param : a.node < b.node;
    });
    // Several crossings in a row may have snapped to one node; the first is kept. Only neighbours
    // are merged, so a street may still come back to a node further on.
    attached.erase(
        std::unique(attached.begin(), attached.end(),
                    [](const Attachment& a, const Attachment& b) { return a.node == b.node; }),
        attached.end());
    // On a closed street the last and first attachments are neighbours across the seam, which the
    // pass above can't see.
    if (s.closed && attached.size() > 1 && attached.front().node == attached.back().node) {
        attached.pop_back();
    }
    std::vector<Station> stations;
    std::size_t next = 0;
    auto nearNode = [&](Vec2 p) {
        // Only the junction just passed and the one coming up are tested. With next at 0, next - 1
        // wraps to a huge value that the size test rejects.
        for (std::size_t k : {next - 1, next}) {
            if (k < attached.size() &&
                Distance(ToVec(m_nodes[static_cast<std::size_t>(attached[k].node)]), p) <
                    m_snapRadius) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        // A vertex this close to a junction is left out, as it would only add a tiny kink beside
        // the node.
        if (!nearNode(s.points[i])) {
            stations.push_back({s.points[i], -1});
        }
        // Junctions on piece i follow vertex i: one at 2.4 comes after vertex 2 and before vertex
        // 3. They take the node's rounded position, so streets sharing a node meet in exactly one
        // point.
        while (next < attached.size() && attached[next].param < static_cast<double>(i + 1)) {
            int32_t node = attached[next].node;
            stations.push_back({ToVec(m_nodes[static_cast<std::size_t>(node)]), node});
            ++next;
        }
    }
    return stations;
}

// Both ends are inclusive, and indices past the last station wrap round, which lets a closed
// street run through its seam.
void StreetNetworkBuilder::AddSegment(const std::vector<Station>& stations, std::size_t from,
                                      std::size_t to, int32_t street, RoadNetwork& network) {
    const Street& s = m_streets[static_cast<std::size_t>(street)];
    RoadSegment segment;
    segment.roadClass = s.roadClass;
    segment.name = s.name;
    segment.oneWay = s.oneWay;
    segment.street = street;
    for (std::size_t k = from; k <= to; ++k) {
        fw::Point p = Round(stations[k % stations.size()].p);
        // Stations that round to the same map point are merged, so no segment has a piece of zero
        // length.
        if (segment.points.empty() || !(segment.points.back() == p)) {
            segment.points.push_back(p);
        }
    }
    segment.node[0] = stations[from % stations.size()].node;
    segment.node[1] = stations[to % stations.size()].node;
    // An end without a junction is the loose end of an open street and gets a node of its own.
    if (segment.node[0] < 0) {
        segment.node[0] = NewNode(ToVec(segment.points.front()));
    }
    if (segment.node[1] < 0) {
        segment.node[1] = NewNode(ToVec(segment.points.back()));
    }
    if (segment.points.size() < 2) {
        return;
    }
    if (segment.node[0] == segment.node[1]) {
        // A loop between one junction: cut it in two at its middle point.
        if (segment.points.size() < 3) {
            return;
        }
        // Both halves keep the middle point: with 5 points, middle is 2, the first half gets
        // points 0 to 2 and the second 2 to 4.
        std::size_t middle = segment.points.size() / 2;
        int32_t node = NewNode(ToVec(segment.points[middle]));
        RoadSegment second = segment;
        second.points.erase(second.points.begin(),
                            second.points.begin() + static_cast<std::ptrdiff_t>(middle));
        second.node[0] = node;
        segment.points.resize(middle + 1);
        segment.node[1] = node;
        network.segments.push_back(std::move(segment));
        network.segments.push_back(std::move(second));
        return;
    }
    network.segments.push_back(std::move(segment));
}

void StreetNetworkBuilder::CutStreet(int32_t street, RoadNetwork& network) {
    std::vector<Station> stations = Stations(street);
    std::vector<std::size_t> junctions;
    for (std::size_t k = 0; k < stations.size(); ++k) {
        if (stations[k].node >= 0) {
            junctions.push_back(k);
        }
    }
    if (junctions.empty()) {
        return;
    }
    if (m_streets[static_cast<std::size_t>(street)].closed) {
        for (std::size_t j = 0; j < junctions.size(); ++j) {
            // The last stretch runs across the seam. With 10 stations and junctions at 2 and 7 the
            // stretches are 2 to 7 and 7 to 12, where 12 wraps to 2. A single junction gives the
            // whole loop, which AddSegment halves.
            std::size_t to =
                j + 1 < junctions.size() ? junctions[j + 1] : junctions[0] + stations.size();
            AddSegment(stations, junctions[j], to, street, network);
        }
        return;
    }
    auto tailLength = [&](std::size_t from, std::size_t to) {
        double length = 0;
        for (std::size_t k = from; k < to; ++k) {
            length += Distance(stations[k].p, stations[k + 1].p);
        }
        return length;
    };
    // The tail tests apply to open streets alone. A street that starts on a junction has a tail of
    // length 0, which any positive minimum drops.
    if (tailLength(0, junctions.front()) >= m_shortestTail) {
        AddSegment(stations, 0, junctions.front(), street, network);
    }
    for (std::size_t j = 0; j + 1 < junctions.size(); ++j) {
        AddSegment(stations, junctions[j], junctions[j + 1], street, network);
    }
    if (tailLength(junctions.back(), stations.size() - 1) >= m_shortestTail) {
        AddSegment(stations, junctions.back(), stations.size() - 1, street, network);
    }
}

RoadNetwork StreetNetworkBuilder::Build() {
    FindJunctions();
    RoadNetwork network;
    for (std::size_t s = 0; s < m_streets.size(); ++s) {
        CutStreet(static_cast<int32_t>(s), network);
    }
    // Copied after the cutting, because AddSegment adds nodes for loose ends and loop middles.
    network.nodes = m_nodes;
    return network;
}

}  // namespace mapgen
