/*
 * Packs a point list into 16-bit words appended to the caller's vector, pairing one byte of x with
 * one byte of y per word. Input is checked as it is packed, so a throw after the first point
 * leaves the words already written in place.
 */
#include "tools/mapgen/PolylinePacker.h"

#include <stdexcept>

namespace mapgen {
namespace {

// The byte of x goes low and that of y high: x = 0x1234, y = 0x0056 gives 0x5634 at shift 0 and
// 0x0012 at shift 8.
uint16_t Planes(uint32_t x, uint32_t y, int shift) {
    return static_cast<uint16_t>(((x >> shift) & 0xFF) | (((y >> shift) & 0xFF) << 8));
}

bool OnGrid(const fw::Point& p) {
    return p.x >= 0 && p.x <= 0xFFFF && p.y >= 0 && p.y <= 0xFFFF;
}

bool FitsByte(int32_t step) {
    return step >= -128 && step <= 127;
}

}  // namespace

void PackPolyline(std::span<const fw::Point> points, std::vector<uint16_t>& words) {
    if (points.empty() || !OnGrid(points[0])) {
        throw std::out_of_range("a record needs a first point on the map grid");
    }
    auto x0 = static_cast<uint32_t>(points[0].x);
    auto y0 = static_cast<uint32_t>(points[0].y);
    words.push_back(Planes(x0, y0, 0));
    words.push_back(Planes(x0, y0, 8));
    for (std::size_t i = 1; i < points.size(); ++i) {
        // A repeated point would be a zero step, which packs to 0, the word reserved as the
        // escape.
        if (!OnGrid(points[i]) || points[i] == points[i - 1]) {
            throw std::out_of_range("a record point off the map grid or repeated");
        }
        int32_t dx = points[i].x - points[i - 1].x;
        int32_t dy = points[i].y - points[i - 1].y;
        // Unsigned conversion keeps the two's complement bytes, so a step of -1 packs as 0xFF.
        auto ux = static_cast<uint32_t>(dx);
        auto uy = static_cast<uint32_t>(dy);
        if (FitsByte(dx) && FitsByte(dy)) {
            words.push_back(Planes(ux, uy, 0));
        } else {
            words.push_back(0);
            words.push_back(Planes(ux, uy, 0));
            words.push_back(Planes(ux, uy, 8));
        }
    }
}

}  // namespace mapgen
