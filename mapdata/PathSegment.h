#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One straight piece of a street-label path, in screen pixels (y downward).
// The stroke font letters a text along it from (x0, y0) in the direction
// (dirX, dirY), a unit vector scaled by 1024.
struct PathSegment {
    int16_t x0;
    int16_t y0;
    int16_t x1;
    int16_t y1;
    int32_t length;  // 1/1024 pixel
    int16_t dirX;
    int16_t dirY;
};

#pragma pack(pop)

static_assert(sizeof(PathSegment) == 16);
static_assert(offsetof(PathSegment, x0) == 0);
static_assert(offsetof(PathSegment, y0) == 2);
static_assert(offsetof(PathSegment, length) == 8);
static_assert(offsetof(PathSegment, dirX) == 12);
static_assert(offsetof(PathSegment, dirY) == 14);
