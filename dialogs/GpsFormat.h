#pragma once

#include <cstdint>
#include <string>

// The GPS status texts of a time and of angles, in code page 1251 (the degree
// and minute signs are its bytes 0xB0 and 0x92).

// "hh:mm:ss" of a time word hhmmss.
std::string FormatUtcTime(int32_t hhmmss);
// "ddd°mm’" of an angle in radians; the seconds are dropped, except that
// 0.95 of a second or more counts as the next whole second.
std::string FormatDegMin(double radians);
// The absolute value's degrees and minutes, then " N" (0 and above) or " S".
std::string FormatLatitude(double radians);
// The same with " E" or " W".
std::string FormatLongitude(double radians);
