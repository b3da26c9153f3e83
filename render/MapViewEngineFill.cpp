// CMapViewEngine: area fills through the engine's polygon filler.
#include <numeric>

#include "render/MapViewEngine.h"

// Adds up the ring sizes to learn how many points to read, then hands points and rings to the
// filler as spans. A null clip draws nothing; it does not mean unclipped.
void CMapViewEngine::FillPolygon(fw::Canvas& dc, const fw::Brush& brush, const fw::Rect* clip,
                                 const fw::Point* pts, const uint32_t* counts, uint16_t nRings) {
    if (clip == nullptr || pts == nullptr || counts == nullptr) {
        return;
    }
    const std::span<const uint32_t> ringCounts(counts, nRings);
    // The 64-bit start value keeps the sum from wrapping at 32 bits. Ring counts {4, 3} give a
    // span of 7 points, which pts must hold.
    const uint64_t pointCount = std::accumulate(ringCounts.begin(), ringCounts.end(), uint64_t{0});
    filler.FillPolygon(dc, brush, *clip, std::span(pts, pointCount), ringCounts);
}

void CMapViewEngine::FillArea(fw::Canvas& dc, const fw::Brush& brush, const fw::Rect* clip,
                              const fw::Point* pts, const uint32_t* counts, uint16_t nRings) {
    FillPolygon(dc, brush, clip, pts, counts, nRings);
}
