#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/Canvas.h"

// One edge of a filled polygon, its upper end (the smaller y) first.
struct PolygonEdge {
    int32_t xTop;
    int32_t yTop;
    int32_t xBottom;
    int32_t yBottom;

    friend bool operator==(const PolygonEdge&, const PolygonEdge&) = default;
};
static_assert(sizeof(PolygonEdge) == 16);

// An edge crossing the current scan line; x and dx are fixed point with 15
// fraction bits.
struct ActiveEdge {
    int32_t x;
    int32_t dx;  // change of x per scan line
    int32_t yEnd;
};
static_assert(sizeof(ActiveEdge) == 12);

// Appends the edges of the segment a-b, clipped to the rectangle (all four
// edges inside), at table[count] and raises count. A horizontal segment adds
// nothing; parts above and below the rectangle are dropped, and parts beyond
// its left and right sides become vertical edges on those sides so that every
// scan line still crosses the outline an even number of times. At most three
// edges; without a rectangle the segment goes in as it is. Edges that would
// not fit the table are dropped.
void AddClippedEdge(const fw::Rect* clip, std::span<PolygonEdge> table, fw::Point a, fw::Point b,
                    uint32_t& count);

// The scan order of the edge table: ascending yTop, then xTop, then slope,
// then descending yBottom. Negative, 0 or positive.
int CompareEdges(const PolygonEdge& a, const PolygonEdge& b);

// The even-odd scanline filler of map areas. It keeps its edge table from
// fill to fill, so that a fill allocates nothing once the table is large
// enough.
class PolygonFiller {
public:
    static constexpr size_t kMaxRings = 1024;
    static constexpr size_t kActiveCapacity =
        100;  // the fill stops when this many edges cross a line

    // Fills the rings (one after another in points, ring r holding
    // ringCounts[r] points; a ring whose last point differs from its first is
    // closed) with the brush inside the clip rectangle, all four of whose edges
    // count as inside. On each scan line the pixels from one past an edge's x
    // to the next edge's x are filled, so a span narrower than two pixels is
    // not drawn. Draws nothing for no rings, more than kMaxRings, counts beyond
    // the points, an inverted clip, or while a fill runs already.
    void FillPolygon(fw::Canvas& canvas, const fw::Brush& brush, const fw::Rect& clip,
                     std::span<const fw::Point> points, std::span<const uint32_t> ringCounts);

    uint32_t edgeCapacity() const { return fillEdgeCapacity; }

private:
    bool ReserveEdges(uint64_t needed);
    void FillSpans(fw::Canvas& canvas, const fw::Brush& brush, uint32_t edgeCount,
                   int32_t rightLimit, int32_t yMax);

    std::unique_ptr<PolygonEdge[]> fillEdges;
    uint32_t fillEdgeCapacity = 0;
    bool fillBusy = false;
};
