#include "dialogs/GpsFormat.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "common/NumericCast.h"
#include "platform/Cp1251.h"

std::string FormatUtcTime(int32_t hhmmss) {
    const int32_t hours = hhmmss / 10000;
    const int32_t minutes = (hhmmss - hours * 10000) / 100;
    const int32_t seconds = hhmmss - hours * 10000 - minutes * 100;
    char text[40];
    std::snprintf(text, sizeof text, "%02i:%02i:%02i", hours, minutes, seconds);
    return text;
}

// A NaN angle shows as 0, one beyond the int32 range of arc-seconds as its
// end; the carry is counted in 64 bits so the top end cannot overflow.
std::string FormatDegMin(double radians) {
    const double arcSeconds = radians * 648000.0 / std::numbers::pi;
    int64_t whole = TruncateToInt32(arcSeconds);
    if (arcSeconds - static_cast<double>(whole) >= 0.95) {
        ++whole;
    }
    const auto degrees = static_cast<int32_t>(whole / 3600);
    const auto minutes = static_cast<int32_t>(whole % 3600 / 60);
    char text[40];
    std::snprintf(text, sizeof text, "%03i%s%02i%s", degrees, "°"_cp1251, minutes, "’"_cp1251);
    return text;
}

std::string FormatLatitude(double radians) {
    return FormatDegMin(std::fabs(radians)) + (radians < 0 ? " S" : " N");
}

std::string FormatLongitude(double radians) {
    return FormatDegMin(std::fabs(radians)) + (radians < 0 ? " W" : " E");
}
