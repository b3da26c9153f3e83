/*
 * Checks the status text of the GPS dialog in English and Russian, and the changes made to a fix
 * before it is shown. Most cases start from one good fix, alter a few fields, prepare the fix for
 * display and compare the composed lines. The preparation must come first, because it is what
 * replaces values that have no usable position or accuracy. The edge cases cover the error limit
 * and numbers that are infinite or not numbers at all.
 */
#include "dialogs/GpsStatusText.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <vector>

#include "platform/Cp1251.h"

namespace {

// The fractions make the rounding visible: errors go to the nearest integer with halves up, so
// 4.4, 5.5 and 10.5 show as 004, 006 and 011, while the altitude 123.4 loses its fraction.
GpsFix GoodFix() {
    GpsFix fix{};
    fix.size = GpsFix::kRecordSize;
    fix.latitude = 0.9738;
    fix.longitude = 0.6;
    fix.altitude = 123.4F;
    fix.longitudeError = 4.4F;
    fix.latitudeError = 5.5F;
    fix.altitudeError = 10.5F;
    fix.time = 123456;
    fix.satellitesVisible = 9;
    fix.satellitesLocked = 7;
    return fix;
}

// The fix is taken by value, so the preparation changes a copy and the caller's fix stays as it
// was. Both steps must get the same result code.
std::string Shown(GpsFix fix, int32_t result, bool english = true) {
    PrepareFixForDisplay(fix, result);
    return ComposeGpsStatusText(fix, result, english);
}

// The blank line stays in the list as an empty string, which puts latitude, longitude and altitude
// at 4, 5 and 6.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(GpsStatusText, EnglishFix) {
    EXPECT_EQ(Shown(GoodFix(), 0),
              "NMEA status:\tOK\nVisible:\t\t09\nLocked:\t\t07\n\n"
              "Latitude:  \t055°47’ N ±006(m)\nLongitude:\t034°22’ E ±004(m)\n"
              "Altitude:  \t123 ±011(m)\nTime (UTC):\t12:34:56"_cp1251);
}

TEST(GpsStatusText, RussianFix) {
    EXPECT_EQ(Shown(GoodFix(), 0, false),
              "NMEA status:\tOK\nНад горизонтом:\t09\nЗахвачено:\t\t07\n\n"
              "Широта:\t055°47’ N ±006(м)\nДолгота:\t034°22’ E ±004(м)\n"
              "Высота:\t123 ±011(м)\nВремя (UTC):\t12:34:56"_cp1251);
}

TEST(GpsStatusText, StatusWords) {
    struct Case {
        int32_t result;
        const char* word;
    };
    // A code outside 0 to -3 falls back to SYS ERROR, a positive one included.
    const Case cases[] = {{0, "OK"},         {-1, "NOT FIXED"}, {-2, "NOT FOUND"}, {-3, "PORT ERROR"},
                          {-4, "SYS ERROR"}, {-99, "SYS ERROR"}, {7, "SYS ERROR"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(GpsStatusWord(c.result), c.word) << c.result;
        EXPECT_EQ(Lines(Shown(GoodFix(), c.result))[0], std::string("NMEA status:\t") + c.word);
    }
}

// The latitude, longitude and altitude lines after the display's changes.
TEST(GpsStatusText, ValuesAndTheirErrorEstimates) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(GpsFix&)> change;
        int32_t result;
        const char* latitude;
        const char* longitude;
        const char* altitude;
    };
    const Case cases[] = {
        {"no fix: every error 999, every value 0", [](GpsFix&) {}, -1,
         "Latitude:  \t000°00’ N ±999(m)"_cp1251, "Longitude:\t000°00’ E ±999(m)"_cp1251,
         "Altitude:  \t0 ±999(m)"_cp1251},
        {"below the ground, rounded toward zero", [](GpsFix& f) { f.altitude = -10.7F; }, 0,
         "Latitude:  \t055°47’ N ±006(m)"_cp1251, "Longitude:\t034°22’ E ±004(m)"_cp1251,
         "Altitude:  \t-10 ±011(m)"_cp1251},
        {"south", [](GpsFix& f) { f.latitude = -0.5; }, 0, "Latitude:  \t028°38’ S ±006(m)"_cp1251,
         "Longitude:\t034°22’ E ±004(m)"_cp1251, "Altitude:  \t123 ±011(m)"_cp1251},
        {"900 keeps its value, 900.1 zeroes it",
         [](GpsFix& f) {
             // The limit is exclusive and is tested before rounding. Both 900.0 and 900.1 show as
             // 900, so only the zeroed value tells them apart.
             f.latitudeError = 900.0F;
             f.longitudeError = 900.1F;
             f.altitudeError = 900.1F;
         },
         0, "Latitude:  \t055°47’ N ±900(m)"_cp1251, "Longitude:\t000°00’ E ±900(m)"_cp1251,
         "Altitude:  \t0 ±900(m)"_cp1251},
        // Driver data: a NaN estimate keeps its value and shows as 0; an
        // infinite one zeroes its value and shows as the int32 end; a NaN
        // value shows as 0.
        {"NaN and infinite estimates",
         [](GpsFix& f) {
             // A comparison with NaN is false, so NaN does not count as above the limit, whereas
             // infinity does.
             f.latitudeError = kNaN;
             f.longitudeError = kInf;
             f.altitude = kNaN;
         },
         0, "Latitude:  \t055°47’ N ±000(m)"_cp1251, "Longitude:\t000°00’ E ±2147483647(m)"_cp1251,
         "Altitude:  \t0 ±011(m)"_cp1251},
        {"NaN and infinite values",
         [](GpsFix& f) {
             // The two are treated differently: NaN becomes 0, while minus infinity stops at the
             // lowest int32.
             f.latitude = std::numeric_limits<double>::quiet_NaN();
             f.altitude = -kInf;
         },
         0, "Latitude:  \t000°00’ N ±006(m)"_cp1251, "Longitude:\t034°22’ E ±004(m)"_cp1251,
         "Altitude:  \t-2147483648 ±011(m)"_cp1251},
    };
    for (const Case& c : cases) {
        // A fresh fix for each case keeps one case's changes out of the next.
        GpsFix fix = GoodFix();
        c.change(fix);
        const std::vector<std::string> lines = Lines(Shown(fix, c.result));
        // Fatal on purpose: the indexes below would run past the end of a shorter list.
        ASSERT_EQ(lines.size(), 8u) << c.name;
        EXPECT_EQ(lines[4], c.latitude) << c.name;
        EXPECT_EQ(lines[5], c.longitude) << c.name;
        EXPECT_EQ(lines[6], c.altitude) << c.name;
    }
}

TEST(GpsStatusText, TheDisplayChangesTheFixItShows) {
    GpsFix fix = GoodFix();
    PrepareFixForDisplay(fix, -1);
    EXPECT_EQ(+fix.longitudeError, 999.0F);
    EXPECT_EQ(+fix.latitudeError, 999.0F);
    EXPECT_EQ(+fix.altitudeError, 999.0F);
    EXPECT_EQ(+fix.latitude, 0.0);
    EXPECT_EQ(+fix.longitude, 0.0);
    EXPECT_EQ(+fix.altitude, 0.0F);
    // The stamp is kept because the time line is still composed for a fix without a position.
    EXPECT_EQ(+fix.time, 123456) << "the stamp stays";
}

}  // namespace
