#pragma once

#include <cstdint>

#pragma pack(push, 1)

// One point of a traced or loaded route; also the record of the route file.
// While a search emits a route the two coordinates hold map units (x, y);
// afterwards they are semicircles.
struct RoutePoint {
    static constexpr uint8_t kRecordSize = 20;
    static constexpr int kNumberSize = 11;

    uint8_t recordSize;
    int32_t longitude;
    int32_t latitude;
    char number[kNumberSize];  // the point's number as decimal text
};

#pragma pack(pop)

static_assert(sizeof(RoutePoint) == 20);
