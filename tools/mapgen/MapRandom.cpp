/*
 * Turns one 64-bit state into reals, integers, yes/no draws and child generators, all taken from a
 * single stream, so the order of calls decides every result.
 */
#include "tools/mapgen/MapRandom.h"

namespace mapgen {

uint64_t MapRandom::Next() {
    m_state += 0x9E3779B97F4A7C15ull;
    uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double MapRandom::Unit() {
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

double MapRandom::Range(double low, double high) {
    return low + (high - low) * Unit();
}

int32_t MapRandom::Int(int32_t low, int32_t high) {
    // Widened to 64 bits because the full int32_t range spans 2^32 values; `high` must not be
    // below `low`, as a span of 0 would divide by zero.
    auto span = static_cast<uint64_t>(int64_t{high} - low + 1);
    return static_cast<int32_t>(low + static_cast<int64_t>(Next() % span));
}

bool MapRandom::Chance(double probability) {
    return Unit() < probability;
}

// Takes one draw from the parent, so adding or reordering forks changes the later ones.
MapRandom MapRandom::Fork(uint64_t salt) {
    return MapRandom(Next() ^ (salt * 0xD1B54A32D192ED03ull));
}

}  // namespace mapgen
