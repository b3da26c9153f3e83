/*
 * Converts angles between semicircles and radians; 2^30 units, for instance, are pi / 2.
 */
#include "nav/Semicircles.h"

#include <limits>
#include <numbers>

#include "common/NumericCast.h"

namespace semicircles {

double ToRadians(int32_t value) {
    if (value == std::numeric_limits<int32_t>::min()) {
        return std::numbers::pi;
    }
    return value / kPerRadian;
}

int32_t FromRadians(double radians) {
    double scaled = kPerRadian * radians;
    // The conversion cuts towards zero, so -2.6 is first moved to -3.1 and becomes -3.
    return TruncateToInt32(radians > 0 ? scaled + 0.5 : scaled - 0.5);
}

}  // namespace semicircles
