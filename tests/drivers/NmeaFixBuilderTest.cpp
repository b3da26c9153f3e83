/*
 * Tests the path from a text line to a fix: ParseSentence checks and splits a line, and FixBuilder
 * takes sentences one at a time and merges them into a single GpsFix with a result code. Most
 * tests are tables whose cases each start with an empty builder, because what a sentence does
 * depends on those fed before it. Sentences made with Sentence() carry a correct checksum, so a
 * refusal of one comes from its content.
 */
#include "drivers/nmea/NmeaFixBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/drivers/NmeaTestSupport.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Fixes hold angles in radians while the tables are in degrees, as the sentences are.
double Degrees(double radians) { return radians / kDegree; }

// Ignores what Feed returns, so a refused sentence shows only in that the fix stays as it was.
nmea::FixBuilder FeedAll(const std::vector<std::string>& lines) {
    nmea::FixBuilder builder;
    for (const std::string& line : lines) {
        builder.Feed(line);
    }
    return builder;
}

// The textbook sentences with the checksums receivers send.
const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
// Has the time and position of kGga, so either sentence alone must give the same fix.
const std::string kRmc =
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

TEST(NmeaSentence, AcceptsOnlyWellFormedLinesWithMatchingChecksums) {
    struct Case {
        const char* name;
        std::string line;
        bool accepted;
    };
    // The XOR runs over the characters between the dollar and the star: for "GPGGA,1" it is 4B,
    // which the lower-case "4b" must match. The last three cases have correct checksums and fail
    // for their address, a control character and their length.
    const Case cases[] = {
        {"textbook GGA", kGga, true},
        {"without line end", kGga.substr(0, kGga.size() - 2), true},
        {"lower-case checksum", "$GPGGA,1*4b", true},
        {"checksum off by one", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*46",
         false},
        {"no checksum", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", false},
        {"one checksum digit", "$GPGGA,123519*4", false},
        {"not hex", "$GPGGA,123519*G7", false},
        {"no dollar", kGga.substr(1), false},
        {"truncated mid-sentence", kGga.substr(0, 30), false},
        {"empty", "", false},
        {"address too short", Sentence("GPGG,1"), false},
        {"control character", Sentence("GPGGA,12\x01" "3519"), false},
        {"too long", Sentence("GPGGA," + std::string(nmea::kMaxSentenceLength, '1')), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nmea::ParseSentence(c.line).has_value(), c.accepted) << c.name;
    }
}

TEST(NmeaSentence, SplitsTalkerTypeAndEmptyFields) {
    const std::string line = Sentence("GNGSA,A,3,,,");
    const std::optional<nmea::Sentence> s = nmea::ParseSentence(line);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->talker, "GN");
    EXPECT_EQ(s->type, "GSA");
    // The address is not counted as a field: "A", "3" and three empty ones make five.
    ASSERT_EQ(s->fields.size(), 5u);
    EXPECT_EQ(s->Field(1), "3");
    EXPECT_EQ(s->Field(4), "");
    // An index past the last field reads as empty, so a caller can ask for an optional field
    // without checking the count.
    EXPECT_EQ(s->Field(99), "");
}

TEST(NmeaFixBuilder, PositionTimeAndResultFromSentenceSequences) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int32_t result;
        int32_t time;
        double latitude;   // degrees
        double longitude;  // degrees
    };
    // NMEA packs degrees and minutes into one number: 4807.038 is 48 degrees and 7.038 minutes, or
    // 48.1173 degrees.
    const double lat = 48.0 + 7.038 / 60.0;
    const double lon = 11.0 + 31.0 / 60.0;
    // Times are the digits hhmmss read as a number, so 010203 becomes 10203, and fractions are cut
    // off, not rounded: 235959.75 gives 235959. A void RMC moves the time on but keeps the last
    // position. A dropped sentence changes nothing, so after kGga the time stays 123519 and does
    // not become 130000.
    const Case cases[] = {
        {"nothing yet", {}, gps_result::kNoData, 0, 0.0, 0.0},
        {"GGA", {kGga}, gps_result::kFix, 123519, lat, lon},
        {"RMC", {kRmc}, gps_result::kFix, 123519, lat, lon},
        {"fractional seconds", {Sentence("GPGGA,235959.75,4807.038,N,01131.000,E,1,08,0.9,1,M,,M,,")},
         gps_result::kFix, 235959, lat, lon},
        {"southern and western",
         {Sentence("GPRMC,010203,A,3352.128,S,15112.558,W,0.0,,010100,,")},
         gps_result::kFix, 10203, -(33.0 + 52.128 / 60.0), -(151.0 + 12.558 / 60.0)},
        {"GGA quality 0", {Sentence("GPGGA,101010,,,,,0,00,99.9,,M,,M,,")}, gps_result::kNotFixed,
         101010, 0.0, 0.0},
        {"RMC void after a fix", {kGga, Sentence("GPRMC,123520,V,,,,,,,230394,,")},
         gps_result::kNotFixed, 123520, lat, lon},
        {"fix after no fix", {Sentence("GPRMC,123518,V,,,,,,,230394,,"), kGga}, gps_result::kFix,
         123519, lat, lon},
        {"bad checksum dropped", {kGga, "$GPGGA,130000,0100.000,N,00100.000,E,1,08,0.9,1,M,,M,,*00"},
         gps_result::kFix, 123519, lat, lon},
        {"empty position in a fix dropped", {kGga, Sentence("GPGGA,130000,,,,,1,08,0.9,1,M,,M,,")},
         gps_result::kFix, 123519, lat, lon},
        {"minutes beyond 60 dropped", {Sentence("GPGGA,130000,4861.000,N,01131.000,E,1,08,0.9,1,M,,M,,")},
         gps_result::kNoData, 0, 0.0, 0.0},
        {"latitude beyond 90 dropped", {Sentence("GPGGA,130000,9100.000,N,01131.000,E,1,08,0.9,1,M,,M,,")},
         gps_result::kNoData, 0, 0.0, 0.0},
        {"bad hemisphere dropped", {Sentence("GPGGA,130000,4807.038,X,01131.000,E,1,08,0.9,1,M,,M,,")},
         gps_result::kNoData, 0, 0.0, 0.0},
        {"bad time dropped", {Sentence("GPGGA,126019,4807.038,N,01131.000,E,1,08,0.9,1,M,,M,,")},
         gps_result::kNoData, 0, 0.0, 0.0},
        {"truncated dropped", {kGga.substr(0, 40)}, gps_result::kNoData, 0, 0.0, 0.0},
        {"unknown type ignored", {Sentence("GPVTG,084.4,T,,M,022.4,N,041.5,K,A")}, gps_result::kNoData,
         0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        // The builder needs a name of its own, because the fix below is held by reference while it
        // is checked.
        const nmea::FixBuilder builder = FeedAll(c.lines);
        const GpsFix& fix = builder.Fix();
        EXPECT_EQ(builder.Result(), c.result) << c.name;
        EXPECT_EQ(+fix.size, GpsFix::kRecordSize) << c.name;
        EXPECT_EQ(+fix.time, c.time) << c.name;
        // 1e-9 degrees is about a tenth of a millimetre on the ground.
        EXPECT_NEAR(Degrees(fix.latitude), c.latitude, 1e-9) << c.name;
        EXPECT_NEAR(Degrees(fix.longitude), c.longitude, 1e-9) << c.name;
    }
}

TEST(NmeaFixBuilder, FeedTellsWhetherTheSentenceWasTaken) {
    nmea::FixBuilder builder;
    EXPECT_TRUE(builder.Feed(kGga));
    // This sentence is well formed with a correct checksum, but its type adds nothing to a fix, so
    // Feed answers false just as it does for garbage.
    EXPECT_FALSE(builder.Feed(Sentence("GPVTG,084.4,T,,M,022.4,N,041.5,K,A")));
    EXPECT_FALSE(builder.Feed("garbage"));
}

TEST(NmeaFixBuilder, CourseInRadiansClockwiseFromNorthKeptWhenEmpty) {
    struct Case {
        const char* course;
        double expected;  // degrees
    };
    // 360.0 is accepted and comes out as 0, while 361.0 at the end of the test makes the whole
    // sentence refused.
    const Case cases[] = {{"0.0", 0.0}, {"90.0", 90.0}, {"084.4", 84.4}, {"270.5", 270.5},
                          {"360.0", 0.0}};
    for (const Case& c : cases) {
        nmea::FixBuilder builder;
        builder.Feed(Sentence(std::string("GPRMC,120000,A,4807.038,N,01131.000,E,10.0,") + c.course +
                              ",010100,,"));
        EXPECT_NEAR(Degrees(builder.Fix().course), c.expected, 1e-4) << c.course;
        // A second RMC with an empty course field must leave the course of the first one standing
        // and not reset it to north.
        builder.Feed(Sentence("GPRMC,120001,A,4807.038,N,01131.000,E,0.0,,010100,,"));
        EXPECT_NEAR(Degrees(builder.Fix().course), c.expected, 1e-4) << c.course << " kept";
    }
    nmea::FixBuilder builder;
    EXPECT_FALSE(builder.Feed(Sentence("GPRMC,120000,A,4807.038,N,01131.000,E,10.0,361.0,010100,,")));
}

TEST(NmeaFixBuilder, AltitudeFromGga) {
    const nmea::FixBuilder builder = FeedAll({kGga});
    // The sentence also holds 46.9, the geoid separation, which must not be added or taken
    // instead.
    EXPECT_FLOAT_EQ(builder.Fix().altitude, 545.4f);
}

TEST(NmeaFixBuilder, ErrorsFromGstOfTheSameTimeElseFromDilution) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        float latitude;
        float longitude;
        float altitude;
    };
    // The GGA says HDOP 1.2 and the GSA 1.3, so the expected errors tell which of the two was
    // used.
    const std::string gga = Sentence("GPGGA,120000,4807.038,N,01131.000,E,1,08,1.2,100,M,,M,,");
    const std::string gsa = Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
    const std::string gst = Sentence("GPGST,120000,1.5,3.0,2.0,45.0,2.4,1.8,4.2");
    // Without a GST the error is 5 m times the dilution: HDOP 1.2 gives 6.0, and the altitude
    // takes 1.5 times that, 9.0, until a GSA brings VDOP 2.1 for 10.5. A GST counts only if its
    // time is that of the fix, whichever comes first, and its last three fields are used directly,
    // but not below 1 m. An empty altitude there falls back to the dilution by itself. With no
    // dilution at all the errors are 20 m and 30 m.
    const Case cases[] = {
        {"GGA's HDOP, altitude from 1.5 HDOP", {gga}, 6.0f, 6.0f, 9.0f},
        {"GSA's HDOP and VDOP", {gga, gsa}, 6.5f, 6.5f, 10.5f},
        {"GST of the fix's time", {gga, gsa, gst}, 2.4f, 1.8f, 4.2f},
        {"GST before its GGA", {gst, gga}, 2.4f, 1.8f, 4.2f},
        {"GST of an older time", {gst, Sentence("GPGGA,120001,4807.038,N,01131.000,E,1,08,1.2,100,M,,M,,")},
         6.0f, 6.0f, 9.0f},
        {"GST without altitude", {gga, Sentence("GPGST,120000,1.5,3.0,2.0,45.0,2.4,1.8,")}, 2.4f, 1.8f,
         9.0f},
        {"sub-metre GST raised to 1 m", {gga, Sentence("GPGST,120000,0.1,0.2,0.1,0,0.02,0.03,0.05")},
         1.0f, 1.0f, 1.0f},
        {"no dilution known", {Sentence("GPRMC,120000,A,4807.038,N,01131.000,E,0.0,,010100,,")}, 20.0f,
         20.0f, 30.0f},
    };
    for (const Case& c : cases) {
        // Copied, because the builder FeedAll returns is gone at the end of this statement.
        const GpsFix fix = FeedAll(c.lines).Fix();
        EXPECT_FLOAT_EQ(fix.latitudeError, c.latitude) << c.name;
        EXPECT_FLOAT_EQ(fix.longitudeError, c.longitude) << c.name;
        EXPECT_FLOAT_EQ(fix.altitudeError, c.altitude) << c.name;
    }
}

TEST(NmeaFixBuilder, SatellitesInViewOverSeveralGsvMessages) {
    nmea::FixBuilder builder;
    // Three messages bring 4, 4 and 3 satellites, 11 in all. The last one pads its fourth place
    // with empty fields, which must not count as a satellite.
    builder.Feed(Sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"));
    builder.Feed(Sentence("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00"));
    EXPECT_EQ(+builder.Fix().satellitesVisible, 0) << "an unfinished cycle is not shown";
    builder.Feed(Sentence("GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00,,,,"));
    const GpsFix& fix = builder.Fix();
    // An ASSERT, since the entries read below mean nothing if the count is wrong.
    ASSERT_EQ(+fix.satellitesVisible, 11);
    EXPECT_EQ(+fix.satellites[0].id, 3);
    EXPECT_EQ(+fix.satellites[0].elevation, 3);
    EXPECT_EQ(+fix.satellites[0].azimuth, 111);
    // Index 5 is the second satellite of the second message, number 16 with an SNR of 39, which
    // shows that the messages are joined in order.
    EXPECT_EQ(+fix.satellites[5].snr, 39);
    EXPECT_EQ(+fix.satellites[10].id, 27);
    EXPECT_EQ(+fix.satellites[10].azimuth, 244);

    // A new cycle replaces the old one once it is complete.
    builder.Feed(Sentence("GPGSV,1,1,02,07,10,100,30,08,20,200,"));
    ASSERT_EQ(+builder.Fix().satellitesVisible, 2);
    EXPECT_EQ(+builder.Fix().satellites[1].id, 8);
    EXPECT_EQ(+builder.Fix().satellites[1].snr, 0) << "an empty SNR is a satellite not tracked";
}

TEST(NmeaFixBuilder, AtMostTwelveSatellitesOverConstellations) {
    nmea::FixBuilder builder;
    builder.Feed(Sentence("GPGSV,2,1,08,01,10,010,30,02,10,020,30,03,10,030,30,04,10,040,30"));
    builder.Feed(Sentence("GPGSV,2,2,08,05,10,050,30,06,10,060,30,07,10,070,30,08,10,080,30"));
    // A second constellation adds to the first and does not replace it. Eight and eight would make
    // 16, and the list stops at 12.
    builder.Feed(Sentence("GLGSV,2,1,08,65,10,010,30,66,10,020,30,67,10,030,30,68,10,040,30"));
    builder.Feed(Sentence("GLGSV,2,2,08,69,10,050,30,70,10,060,30,71,10,070,30,72,10,080,30"));
    EXPECT_EQ(+builder.Fix().satellitesVisible, 12);
}

TEST(NmeaFixBuilder, DamagedGsvMessagesAreDropped) {
    // All of these pass the checksum, so it is the message count or number that gets them refused.
    const char* bad[] = {
        "GPGSV,0,1,01,01,10,010,30",   // no messages
        "GPGSV,2,3,01,01,10,010,30",   // number beyond count
        "GPGSV,10,1,01,01,10,010,30",  // too many messages
        "GPGSV,,,01,01,10,010,30",
    };
    for (const char* body : bad) {
        nmea::FixBuilder builder;
        EXPECT_FALSE(builder.Feed(Sentence(body))) << body;
        EXPECT_EQ(+builder.Fix().satellitesVisible, 0) << body;
    }
    nmea::FixBuilder builder;
    // Elevation 95, azimuth 400 and SNR 120 are out of range, yet the sentence is taken and the
    // satellite stays in the list; only the bad values are lost.
    EXPECT_TRUE(builder.Feed(Sentence("GPGSV,1,1,01,01,95,400,120")));
    ASSERT_EQ(+builder.Fix().satellitesVisible, 1);
    EXPECT_EQ(+builder.Fix().satellites[0].elevation, 0) << "values out of range read as 0";
    EXPECT_EQ(+builder.Fix().satellites[0].azimuth, 0);
    EXPECT_EQ(+builder.Fix().satellites[0].snr, 0);
}

TEST(NmeaFixBuilder, SatellitesLockedFromGsaElseGga) {
    nmea::FixBuilder builder;
    builder.Feed(kGga);
    // No GSA has come yet, so the 8 satellites of the GGA stand.
    EXPECT_EQ(+builder.Fix().satellitesLocked, 8);
    builder.Feed(Sentence("GNGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"));
    builder.Feed(Sentence("GLGSA,A,3,65,66,,,,,,,,,,,2.5,1.3,2.1"));
    // The first GSA lists five satellites and the second two. They are added up by talker, and the
    // sum of 7 takes the place of the GGA's 8.
    EXPECT_EQ(+builder.Fix().satellitesLocked, 7);
    builder.Feed(Sentence("GLGSA,A,1,,,,,,,,,,,,,,,"));
    // The new GLGSA lists none and replaces only the earlier GLGSA, so the five from GN remain.
    EXPECT_EQ(+builder.Fix().satellitesLocked, 5);
}

}  // namespace
