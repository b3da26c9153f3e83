/*
 * Turns a fix and the driver's result code into the dialog's status text. PrepareFixForDisplay has
 * to run first, on a copy of the fix, because it overwrites values whose estimates are too poor to
 * show. ComposeGpsStatusText then formats what it is given without looking at the size of the
 * estimates, taking the angle and time strings from the GpsFormat functions.
 */
#include "dialogs/GpsStatusText.h"

#include <cstdio>

#include "common/NumericCast.h"
#include "dialogs/GpsFormat.h"
#include "platform/Cp1251.h"

namespace {

// Lies above kUsableError, so setting it also makes PrepareFixForDisplay zero the matching value.
constexpr float kUnknownError = 999.0F;
constexpr float kUsableError = 900.0F;

// Both formats take the same arguments in the same order; a change to one needs the same change in
// the other and in the snprintf call.
const char* const kEnglishFormat =
    "NMEA status:\t%s\nVisible:\t\t%02i\nLocked:\t\t%02i\n\n"
    "Latitude:  \t%s ±%03i(m)\nLongitude:\t%s ±%03i(m)\nAltitude:  \t%i ±%03i(m)\n"
    "Time (UTC):\t%s"_cp1251;
const char* const kRussianFormat =
    "NMEA status:\t%s\nНад горизонтом:\t%02i\nЗахвачено:\t\t%02i\n\n"
    "Широта:\t%s ±%03i(м)\nДолгота:\t%s ±%03i(м)\nВысота:\t%i ±%03i(м)\n"
    "Время (UTC):\t%s"_cp1251;

// Rounded half up, then truncated toward zero (so -10.7 shows -10). Driver
// data: a NaN shows as 0 and an infinity as the end of the int32 range.
int32_t Shown(float value) {
    return TruncateToInt32(static_cast<double>(value) + 0.5);
}

}  // namespace

const char* GpsStatusWord(int32_t result) {
    switch (result) {
        case gps_result::kFix:
            return "OK";
        case gps_result::kNotFixed:
            return "NOT FIXED";
        case gps_result::kNotFound:
            return "NOT FOUND";
        case gps_result::kPortError:
            return "PORT ERROR";
        default:
            return "SYS ERROR";
    }
}

// A NaN estimate compares false and keeps its value.
void PrepareFixForDisplay(GpsFix& fix, int32_t result) {
    if (result != gps_result::kFix) {
        fix.longitudeError = kUnknownError;
        fix.latitudeError = kUnknownError;
        fix.altitudeError = kUnknownError;
    }
    // Each value is judged alone: with a fix, an altitude estimate of 950 zeroes the altitude and
    // leaves the position.
    if (fix.longitudeError > kUsableError) {
        fix.longitude = 0;
    }
    if (fix.latitudeError > kUsableError) {
        fix.latitude = 0;
    }
    if (fix.altitudeError > kUsableError) {
        fix.altitude = 0;
    }
}

std::string ComposeGpsStatusText(const GpsFix& fix, int32_t result, bool english) {
    char text[512];
    std::snprintf(text, sizeof text, english ? kEnglishFormat : kRussianFormat,
                  GpsStatusWord(result), int{fix.satellitesVisible}, int{fix.satellitesLocked},
                  FormatLatitude(fix.latitude).c_str(), Shown(fix.latitudeError),
                  FormatLongitude(fix.longitude).c_str(), Shown(fix.longitudeError),
                  Shown(fix.altitude), Shown(fix.altitudeError), FormatUtcTime(fix.time).c_str());
    return text;
}
