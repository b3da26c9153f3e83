/*
 * Pins down how doubles and 64-bit integers are narrowed to int32_t. Doubles lose their fraction
 * toward zero, values beyond either limit stop at that limit, and NaN becomes 0. Integers in range
 * pass unchanged and the others are clamped.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "common/NumericCast.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct TruncateCase {
    double value;
    int32_t expected;
};

TEST(TruncateToInt32Test, TruncatesTowardZeroAndClampsTheRest) {
    const double inf = std::numeric_limits<double>::infinity();
    // A double holds both limits exactly, so the cases can sit right beside them: 2147483646.99
    // still truncates below kMax.
    const TruncateCase cases[] = {
        {0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {-0.5, 0},
        {2147483646.99, 2147483646},
        {2147483647.0, kMax},
        {2147483647.5, kMax},
        {3e9, kMax},
        {inf, kMax},
        {-2147483647.99, -2147483647},
        {-2147483648.0, kMin},
        {-2147483648.9, kMin},
        {-3e9, kMin},
        {-inf, kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const TruncateCase& c : cases) {
        EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
    }
}

TEST(SaturateToInt32Test, KeepsTheRangeAndClampsBeyondIt) {
    // The table is 64 bits wide because kMax + 1 would overflow in int32_t.
    const int64_t cases[][2] = {
        {0, 0},
        {-7, -7},
        {kMax, kMax},
        {int64_t{kMax} + 1, kMax},
        {kMin, kMin},
        {int64_t{kMin} - 1, kMin},
        {std::numeric_limits<int64_t>::max(), kMax},
        {std::numeric_limits<int64_t>::min(), kMin},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaturateToInt32(c[0]), c[1]) << c[0];
    }
}

}  // namespace
