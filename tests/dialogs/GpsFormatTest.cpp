/*
 * Checks how GPS times and angles become text: a packed number as a clock time, and radians as
 * degrees and minutes with an optional hemisphere letter. The angle cases sit on the edges where a
 * minute carries, where the value is not a number, and where it exceeds the integer range.
 */
#include "dialogs/GpsFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/Cp1251.h"

namespace {

// 180 degrees are 648000 arc-seconds, so this gives the angle in radians.
double ArcSeconds(double seconds) { return seconds * std::numbers::pi / 648000.0; }

TEST(GpsFormat, UtcTime) {
    struct Case {
        int32_t time;
        const char* text;
    };
    // The decimal digits are read in pairs, and leading zeros are restored: 70809 is 7, 08 and 09.
    const Case cases[] = {
        {123456, "12:34:56"},
        {0, "00:00:00"},
        {5, "00:00:05"},
        {70809, "07:08:09"},
        {235959, "23:59:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatUtcTime(c.time), c.text) << c.time;
    }
}

TEST(GpsFormat, DegreesAndMinutes) {
    struct Case {
        double radians;
        const char* text;
    };
    const Case cases[] = {
        {0.9738, "055°47’"_cp1251},
        {0.0, "000°00’"_cp1251},
        {std::numbers::pi, "180°00’"_cp1251},
        {ArcSeconds(3599.96), "001°00’"_cp1251},  // 0.95 s or more carries
        {ArcSeconds(3599.94), "000°59’"_cp1251},
        {ArcSeconds(59.96), "000°01’"_cp1251},
        {ArcSeconds(119.5), "000°01’"_cp1251},  // the seconds are dropped, not rounded
        {std::numeric_limits<double>::quiet_NaN(), "000°00’"_cp1251},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDegMin(c.radians), c.text) << c.radians;
    }
}

// The largest angle the int32 of arc-seconds holds, its carry included, is
// defined: no overflow on the way.
TEST(GpsFormat, AnglesBeyondTheRangeStopAtItsEnd) {
    // The int32 maximum, 2147483647 arc-seconds, is 596523 degrees with 847 seconds over, which is
    // 14 whole minutes.
    EXPECT_EQ(FormatDegMin(std::numeric_limits<double>::infinity()), "596523°14’"_cp1251);
    EXPECT_EQ(FormatDegMin(1e300), "596523°14’"_cp1251);
}

// The letter carries the sign and the digits show the magnitude; zero counts as north and east.
TEST(GpsFormat, HemispheresBySign) {
    EXPECT_EQ(FormatLatitude(-0.5), "028°38’ S"_cp1251);
    EXPECT_EQ(FormatLatitude(0.5), "028°38’ N"_cp1251);
    EXPECT_EQ(FormatLatitude(0.0), "000°00’ N"_cp1251);
    EXPECT_EQ(FormatLongitude(-0.1), "005°43’ W"_cp1251);
    EXPECT_EQ(FormatLongitude(0.1), "005°43’ E"_cp1251);
    EXPECT_EQ(FormatLongitude(0.0), "000°00’ E"_cp1251);
}

}  // namespace
