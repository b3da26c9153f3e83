// CMapProjection: clipping a map polyline into screen parts.
#include <cstdint>
#include <utility>

#include "common/PointGeometry.h"
#include "render/ManhattanDistance.h"
#include "render/MapProjection.h"

namespace {

// Interior points closer than this (x plus y) to the last point written are
// dropped.
constexpr int64_t kThinningPixels = 3;

fw::Point Transposed(fw::Point p) { return {p.y, p.x}; }

// Clips the segment a-b to the map rectangle, edges included; false when
// nothing of it is left.
bool ClipToRect(fw::Point& a, fw::Point& b, const fw::Rect& clip) {
    if (!ClipSegmentAtX(&a, &b, clip.left, 1) || !ClipSegmentAtX(&a, &b, clip.right, 0)) {
        return false;
    }
    a = Transposed(a);
    b = Transposed(b);
    const bool kept = ClipSegmentAtX(&a, &b, clip.top, 1) && ClipSegmentAtX(&a, &b, clip.bottom, 0);
    a = Transposed(a);
    b = Transposed(b);
    return kept;
}

// The output of the clipping: points part after part, and the count of each
// part. Writing stops for good at the first point or part that does not fit.
class PartWriter {
public:
    static constexpr size_t kLongestPart = INT16_MAX;

    PartWriter(std::span<fw::Point> out, std::span<int16_t> counts) : m_out(out), m_counts(counts) {}

    bool full() const { return m_full; }
    bool PartEmpty() const { return m_total == m_partStart; }
    fw::Point Last() const { return m_out[m_total - 1]; }

    void Write(fw::Point p) {
        if (m_full) {
            return;
        }
        if (m_total == m_out.size() || m_total - m_partStart == kLongestPart) {
            Stop();
            return;
        }
        m_out[m_total++] = p;
    }

    // A part needs two points; a single point is dropped.
    void ClosePart() {
        if (m_total - m_partStart > 1) {
            if (m_parts == m_counts.size()) {
                m_full = true;
                return;
            }
            m_counts[m_parts++] = static_cast<int16_t>(m_total - m_partStart);
            m_partStart = m_total;
        } else {
            m_total = m_partStart;
        }
    }

    int16_t parts() const { return static_cast<int16_t>(m_parts); }

private:
    // The open part is kept with what it holds when it still makes a part.
    void Stop() {
        ClosePart();
        m_full = true;
    }

    std::span<fw::Point> m_out;
    std::span<int16_t> m_counts;
    size_t m_total = 0;
    size_t m_partStart = 0;
    size_t m_parts = 0;
    bool m_full = false;
};

}  // namespace

int16_t CMapProjection::ClipToScreenParts(const fw::Point* pts, int32_t n, const fw::Rect* mapClip,
                                          std::span<fw::Point> out,
                                          std::span<int16_t> counts) const {
    if (counts.size() > static_cast<size_t>(INT16_MAX)) {
        counts = counts.first(INT16_MAX);
    }
    PartWriter writer(out, counts);
    for (int32_t i = 1; i < n && !writer.full(); ++i) {
        fw::Point a = pts[i - 1];
        fw::Point b = pts[i];
        if (!ClipToRect(a, b, *mapClip)) {
            continue;
        }
        const bool aMoved = a != pts[i - 1];
        const bool bMoved = b != pts[i];
        const fw::Point screenA = ToScreen(a);
        const fw::Point screenB = ToScreen(b);
        if (!aMoved) {
            if (writer.PartEmpty()) {
                writer.Write(screenA);
            }
            if (writer.full()) {
                break;
            }
            const bool interior = !bMoved && i < n - 1;
            const bool tooClose =
                screenB == writer.Last() ||
                (interior && ManhattanDistance(screenB, writer.Last()) < kThinningPixels);
            if (!tooClose) {
                writer.Write(screenB);
            }
            if (bMoved && !writer.full()) {
                writer.ClosePart();
            }
        } else if (screenA != screenB) {
            writer.Write(screenA);
            writer.Write(screenB);
            if (bMoved && !writer.full()) {
                writer.ClosePart();
            }
        }
    }
    if (!writer.full()) {
        writer.ClosePart();
    }
    return writer.parts();
}
