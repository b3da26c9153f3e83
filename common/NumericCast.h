#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Truncation toward zero with a defined result for every double: NaN gives 0
// and values beyond the int32 range give its nearest end.
inline int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// A 64-bit result brought back into the int32 range, out-of-range values to
// its nearest end.
inline int32_t SaturateToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
