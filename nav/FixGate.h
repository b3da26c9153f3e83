#pragma once

#include <cmath>
#include <numbers>

#include "nav/GpsFix.h"

// Which fixes are shown: live ones with the driver's result 0, and the
// records of track files, pass the same error gate.
namespace fix_gate {

inline constexpr float kMinUsableError = 1.0f;    // metres, inclusive
inline constexpr float kMaxUsableError = 900.0f;  // metres, inclusive

// The longitude error estimate lies within the gate (not-a-number does not).
inline bool HasUsableError(const GpsFix& fix) {
    const float error = fix.longitudeError;
    return error >= kMinUsableError && error <= kMaxUsableError;
}

// A finite longitude and latitude within +-pi radians: what a track file
// holds is input, and anything else is no position at all.
inline bool HasPlausiblePosition(const GpsFix& fix) {
    auto plausible = [](double radians) {
        return std::isfinite(radians) && std::fabs(radians) <= std::numbers::pi;
    };
    return plausible(fix.longitude) && plausible(fix.latitude);
}

}  // namespace fix_gate
