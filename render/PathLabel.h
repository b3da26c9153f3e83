#pragma once

#include <cstdint>

#pragma pack(push, 1)

// One street-label path of a render: a run of consecutive points in the
// engine's pathPoints, made by one layer's objects of one name.
struct PathLabelRec {
    static constexpr uint32_t kPointIndexMask = 0x00FFFFFF;
    static constexpr int kLayerShift = 24;

    uint32_t first;  // bits 0-23 index of the first point, bits 24-31 layer index
    uint16_t count;  // points of the path
    uint32_t name;   // the objects' name offset

    uint32_t PointIndex() const { return first & kPointIndexMask; }
    uint8_t LayerIndex() const { return static_cast<uint8_t>(first >> kLayerShift); }
    void SetPointIndex(uint32_t index) {
        first = (first & ~kPointIndexMask) | (index & kPointIndexMask);
    }
    void SetLayerIndex(uint8_t layer) {
        first = (first & kPointIndexMask) | (uint32_t{layer} << kLayerShift);
    }
};

// A screen point of a street-label path, its coordinates taken as 16 bits.
struct PathPoint {
    int16_t x;
    int16_t y;

    friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

#pragma pack(pop)

static_assert(sizeof(PathLabelRec) == 10);
static_assert(sizeof(PathPoint) == 4);
