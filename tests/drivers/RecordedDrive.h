/*
 * Pairs the sentence text of a short drive with the values that text should decode to. Both come
 * from one table whose text and numeric columns are written separately, so a change to one must be
 * made in the other by hand. Each row becomes one epoch with its sentences in a fixed order.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/drivers/NmeaTestSupport.h"

// A short recorded drive: three one-second epochs of a receiver sending
// GGA, RMC, GSA, GSV (two messages) and GST, heading east then south-east.
struct RecordedEpoch {
    // Clock digits hhmmss packed into one number, so 08:30:01 is 83001 and not a count of seconds.
    int32_t time;
    double latitudeDegrees;
    double longitudeDegrees;
    double courseDegrees;
    std::vector<std::string> sentences;
};

inline std::vector<RecordedEpoch> RecordedDrive() {
    std::vector<RecordedEpoch> epochs;
    // Angles in the text are degrees followed by minutes: 5544.9950 is 55 degrees and 44.995
    // minutes, which the numeric column gives as 55.75 - 0.005 / 60.
    const struct {
        const char* time;
        const char* lat;
        const char* lon;
        const char* course;
        int32_t word;
        double latitude;
        double longitude;
        double courseDegrees;
    } rows[] = {
        {"083000.00", "5545.0000", "03737.0000", "90.0", 83000, 55.75, 37.0 + 37.0 / 60.0, 90.0},
        {"083001.00", "5545.0000", "03737.0100", "90.0", 83001, 55.75, 37.0 + 37.01 / 60.0, 90.0},
        {"083002.00", "5544.9950", "03737.0150", "135.0", 83002, 55.75 - 0.005 / 60.0,
         37.0 + 37.015 / 60.0, 135.0},
    };
    for (const auto& r : rows) {
        const std::string position = std::string(r.lat) + ",N," + r.lon + ",E";
        epochs.push_back(RecordedEpoch{
            r.word, r.latitude, r.longitude, r.courseDegrees,
            {Sentence(std::string("GPGGA,") + r.time + "," + position + ",1,07,1.1,152.0,M,14.0,M,,"),
             Sentence(std::string("GPRMC,") + r.time + ",A," + position + ",21.6," + r.course +
                      ",190326,,,A"),
             Sentence("GPGSA,A,3,02,05,07,13,15,20,29,,,,,,1.9,1.1,1.6"),
             Sentence("GPGSV,2,1,07,02,45,120,41,05,30,060,38,07,75,300,44,13,12,200,30"),
             Sentence("GPGSV,2,2,07,15,20,250,33,20,55,010,40,29,08,330,25"),
             Sentence(std::string("GPGST,") + r.time + ",2.1,3.2,2.4,30.0,2.6,2.2,4.8")}});
    }
    return epochs;
}
