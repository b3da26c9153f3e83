#pragma once

#include <cstdint>

namespace mapgen {

// SplitMix64: a small generator whose sequence depends on nothing but the
// seed, so a map is the same byte for byte wherever it is generated.
class MapRandom {
public:
    explicit MapRandom(uint64_t seed) : m_state(seed) {}

    uint64_t Next();
    // Uniform in [0, 1), from the top 53 bits.
    double Unit();
    double Range(double low, double high);
    // Uniform in [low, high], both included.
    int32_t Int(int32_t low, int32_t high);
    bool Chance(double probability);
    // A generator of its own for one part of the map, so adding draws to one
    // part leaves the others unchanged.
    MapRandom Fork(uint64_t salt);

private:
    uint64_t m_state;
};

}  // namespace mapgen
