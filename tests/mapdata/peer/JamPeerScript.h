#pragma once

#include <cstdint>
#include <random>

// The jam changes a marking peer makes, drawn from a seed, so that the test
// that started it can work out what the jam log must hold.
namespace jam_peer {

// Segments the marker touches: every kSegmentStride-th of the first ones.
inline constexpr uint32_t kTouchedSegments = 24;
inline constexpr uint32_t kSegmentStride = 150;

struct Change {
    uint32_t segment;
    uint32_t level;
    uint32_t reason;
};

inline Change NextChange(std::mt19937& random) {
    Change change{};
    change.segment = static_cast<uint32_t>(random() % kTouchedSegments) * kSegmentStride;
    change.level = static_cast<uint32_t>(random() % 8);
    change.reason = static_cast<uint32_t>(random() % 8);
    return change;
}

}  // namespace jam_peer
