#pragma once

#include <cstdint>

// Angles as 32-bit semicircles: 2^31 units are pi radians.
namespace semicircles {

inline constexpr double kPerRadian = 683565275.5764316;  // 2^31 / pi

// The one pattern without a positive twin, 0x80000000, is read as +pi.
double ToRadians(int32_t value);

// Rounded half away from zero; values beyond the range give its ends.
int32_t FromRadians(double radians);

}  // namespace semicircles
