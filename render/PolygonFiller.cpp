#include "render/PolygonFiller.h"

#include <algorithm>
#include <array>
#include <compare>
#include <limits>
#include <new>
#include <optional>
#include <tuple>

#include "common/OutCode.h"
#include "common/SegmentClip.h"

namespace {

constexpr int32_t kFractionBits = 15;
constexpr int32_t kOne = 1 << kFractionBits;

// Positions of 15-bit fixed point in 32 bits need x within about +-65535 and
// a change per line below 2^16 pixels; no canvas is larger than this, so the
// clip is kept within it.
constexpr int32_t kCoordinateLimit = fw::Canvas::kMaxSide;

constexpr size_t kSpanBatch = 512;

// The side that stands for an outline part at or beyond it.
int32_t SideFor(const fw::Rect& clip, int32_t x) {
    return x <= clip.left ? clip.left : clip.right;
}

void Append(std::span<PolygonEdge> table, uint32_t& count, const PolygonEdge& edge) {
    if (count < table.size()) {
        table[count++] = edge;
    }
}

void AppendVertical(std::span<PolygonEdge> table, uint32_t& count, int32_t x, int32_t yTop,
                    int32_t yBottom) {
    if (yTop != yBottom) {
        Append(table, count, {x, yTop, x, yBottom});
    }
}

int64_t Slope(const PolygonEdge& e) {
    const int64_t dy = int64_t{e.yBottom} - e.yTop;
    return dy == 0 ? 0 : (int64_t{e.xBottom} - e.xTop) * 4096 / dy;
}

auto ScanKey(const PolygonEdge& e) {
    return std::tuple{e.yTop, e.xTop, Slope(e), -int64_t{e.yBottom}};
}

fw::Rect WithinCoordinateLimit(const fw::Rect& r) {
    const auto limit = [](int32_t v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); };
    return {limit(r.left), limit(r.top), limit(r.right), limit(r.bottom)};
}

// The points the rings take, or nothing when that is more than there are.
std::optional<uint64_t> PointsOfRings(std::span<const fw::Point> points,
                                      std::span<const uint32_t> ringCounts) {
    uint64_t total = 0;
    for (uint32_t count : ringCounts) {
        total += count;
    }
    if (total > points.size()) {
        return std::nullopt;
    }
    return total;
}

void AddRingEdges(std::span<const fw::Point> ring, const fw::Rect& clip,
                  std::span<PolygonEdge> table, uint32_t& count, int32_t& yMax) {
    if (ring.empty()) {
        return;
    }
    for (const fw::Point& p : ring) {
        yMax = std::max(yMax, p.y);
    }
    if (ring.back() != ring.front()) {
        AddClippedEdge(&clip, table, ring.front(), ring.back(), count);
    }
    for (size_t k = 1; k < ring.size(); ++k) {
        AddClippedEdge(&clip, table, ring[k], ring[k - 1], count);
    }
}

// Two's complement wrap-around, as the final step past an edge's end may
// leave the range; that position is never used.
int32_t Advanced(int32_t x, int32_t dx) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(dx));
}

// Spans go to the canvas a batch at a time.
class SpanBatch {
public:
    SpanBatch(fw::Canvas& canvas, const fw::Brush& brush) : m_canvas(canvas), m_brush(brush) {}

    void Add(const fw::Rect& span) {
        if (m_count == m_spans.size()) {
            Flush();
        }
        m_spans[m_count++] = span;
    }

    void Flush() {
        if (m_count > 0) {
            m_canvas.FillRects(std::span(m_spans).first(m_count), m_brush);
            m_count = 0;
        }
    }

private:
    fw::Canvas& m_canvas;
    const fw::Brush& m_brush;
    std::array<fw::Rect, kSpanBatch> m_spans;
    size_t m_count = 0;
};

// The edges crossing the current scan line, ordered by x where they entered.
class ActiveList {
public:
    void RemoveEndingAt(int64_t y) {
        const auto end = std::remove_if(m_entries.begin(), m_entries.begin() + m_count,
                                        [y](const ActiveEdge& e) { return e.yEnd == y; });
        m_count = static_cast<size_t>(end - m_entries.begin());
    }

    // False when the list is then full.
    bool Insert(const PolygonEdge& edge) {
        const ActiveEdge entry = {edge.xTop * kOne,
                                  static_cast<int32_t>((int64_t{edge.xBottom} - edge.xTop) * kOne /
                                                       (int64_t{edge.yBottom} - edge.yTop)),
                                  edge.yBottom};
        const auto first = m_entries.begin();
        const auto place = std::find_if(first, first + m_count, [&](const ActiveEdge& e) {
            return e.x > entry.x || (e.x == entry.x && e.dx > entry.dx);
        });
        std::move_backward(place, first + m_count, first + m_count + 1);
        *place = entry;
        return ++m_count < m_entries.size();
    }

    bool empty() const { return m_count == 0; }

    // Pairs the entries in order, the last of an odd count with the right
    // limit, and steps every entry on to the next line.
    void EmitSpans(int32_t y, int32_t rightLimit, SpanBatch& spans) {
        for (size_t i = 0; i < m_count; i += 2) {
            ActiveEdge& from = m_entries[i];
            const int32_t left = (from.x >> kFractionBits) + 1;
            int32_t right = rightLimit;
            if (i + 1 < m_count) {
                ActiveEdge& to = m_entries[i + 1];
                right = std::min(to.x >> kFractionBits, rightLimit);
                to.x = Advanced(to.x, to.dx);
            }
            from.x = Advanced(from.x, from.dx);
            if (left < right) {
                spans.Add({left, y, right + 1, y + 1});
            }
        }
    }

private:
    std::array<ActiveEdge, PolygonFiller::kActiveCapacity> m_entries;
    size_t m_count = 0;
};

class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyGuard() { m_flag = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& m_flag;
};

}  // namespace

void AddClippedEdge(const fw::Rect* clip, std::span<PolygonEdge> table, fw::Point a, fw::Point b,
                    uint32_t& count) {
    if (a.y == b.y) {
        return;
    }
    const PolygonEdge edge =
        a.y < b.y ? PolygonEdge{a.x, a.y, b.x, b.y} : PolygonEdge{b.x, b.y, a.x, a.y};
    if (!clip) {
        Append(table, count, edge);
        return;
    }
    if (edge.yBottom < clip->top || edge.yTop >= clip->bottom) {
        return;
    }
    fw::Point top{edge.xTop, edge.yTop};
    fw::Point bottom{edge.xBottom, edge.yBottom};
    uint8_t topCode = OutCode(*clip, top);
    uint8_t bottomCode = OutCode(*clip, bottom);
    while (topCode | bottomCode) {
        if (topCode & bottomCode) {
            // Wholly beyond one side within the rectangle's lines (the top end
            // tells which, also after it was moved onto a side below them).
            AppendVertical(table, count, SideFor(*clip, top.x), std::max(edge.yTop, clip->top),
                           std::min(edge.yBottom, clip->bottom));
            return;
        }
        if (topCode) {
            top = OntoBoundary(*clip, topCode, top, bottom);
            topCode = OutCode(*clip, top);
        } else {
            bottom = OntoBoundary(*clip, bottomCode, top, bottom);
            bottomCode = OutCode(*clip, bottom);
        }
    }
    if (top.y != bottom.y) {
        Append(table, count, {top.x, top.y, bottom.x, bottom.y});
    }
    if (top.y > edge.yTop && top.y > clip->top) {
        AppendVertical(table, count, SideFor(*clip, top.x), std::max(edge.yTop, clip->top), top.y);
    }
    if (bottom.y < edge.yBottom && bottom.y < clip->bottom) {
        AppendVertical(table, count, SideFor(*clip, bottom.x), bottom.y,
                       std::min(edge.yBottom, clip->bottom));
    }
}

int CompareEdges(const PolygonEdge& a, const PolygonEdge& b) {
    const auto order = ScanKey(a) <=> ScanKey(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void PolygonFiller::FillPolygon(fw::Canvas& canvas, const fw::Brush& brush, const fw::Rect& clip,
                                std::span<const fw::Point> points,
                                std::span<const uint32_t> ringCounts) {
    if (ringCounts.empty() || ringCounts.size() > kMaxRings || fillBusy || clip.right < clip.left ||
        clip.bottom < clip.top) {
        return;
    }
    const std::optional<uint64_t> pointCount = PointsOfRings(points, ringCounts);
    if (!pointCount) {
        return;
    }
    const BusyGuard busy(fillBusy);
    // A ring of n points has at most n segments, each giving at most three edges.
    if (!ReserveEdges(*pointCount * 3)) {
        return;
    }
    const fw::Rect limits = WithinCoordinateLimit(clip);
    const std::span<PolygonEdge> table(fillEdges.get(), fillEdgeCapacity);
    uint32_t edgeCount = 0;
    int32_t yMax = -1;
    size_t start = 0;
    for (uint32_t ringCount : ringCounts) {
        AddRingEdges(points.subspan(start, ringCount), limits, table, edgeCount, yMax);
        start += ringCount;
    }
    if (edgeCount == 0) {
        return;
    }
    std::sort(table.begin(), table.begin() + edgeCount,
              [](const PolygonEdge& a, const PolygonEdge& b) { return CompareEdges(a, b) < 0; });
    FillSpans(canvas, brush, edgeCount, limits.right, yMax);
}

bool PolygonFiller::ReserveEdges(uint64_t needed) {
    if (needed <= fillEdgeCapacity) {
        return true;
    }
    fillEdges.reset();
    fillEdgeCapacity = 0;
    if (needed > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    fillEdges.reset(new (std::nothrow) PolygonEdge[needed]);
    if (!fillEdges) {
        return false;
    }
    fillEdgeCapacity = static_cast<uint32_t>(needed);
    return true;
}

void PolygonFiller::FillSpans(fw::Canvas& canvas, const fw::Brush& brush, uint32_t edgeCount,
                              int32_t rightLimit, int32_t yMax) {
    ActiveList active;
    SpanBatch spans(canvas, brush);
    uint32_t next = 0;
    for (int64_t y = fillEdges[0].yTop; y <= yMax; ++y) {
        if (y != yMax) {
            active.RemoveEndingAt(y);
        }
        for (; next < edgeCount && fillEdges[next].yTop <= y; ++next) {
            if (!active.Insert(fillEdges[next])) {
                spans.Flush();
                return;
            }
        }
        if (active.empty() && next == edgeCount) {
            break;  // the lines down to yMax would stay empty
        }
        // Edges lie inside the clip, so a line with edges fits 32 bits.
        active.EmitSpans(static_cast<int32_t>(y), rightLimit, spans);
    }
    spans.Flush();
}
