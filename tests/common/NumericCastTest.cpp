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

}  // namespace
