/*
 * Formats one drive sample and its time as a set of NMEA sentences. EpochSentences prepares the
 * time and position fields once for the sentences that share them, gathers the bodies, and passes
 * them through WithChecksum, which adds the leading "$", checksum and line end. Time, date,
 * position, speed and course vary; the satellites, altitude and accuracy figures are constants.
 */
#include "tools/gpsdrive/NmeaWriter.h"

#include <cmath>
#include <cstdio>

#include "common/NumericCast.h"

namespace gpsdrive {
namespace {

constexpr double kKnotsPerMetrePerSecond = 3600.0 / 1852.0;

// A constellation that stays put over the drive: number, elevation, azimuth,
// signal-to-noise ratio.
struct Satellite {
    int id, elevation, azimuth, snr;
};
// The GSA body in EpochSentences repeats these ids as literal text, padded with empty fields to
// twelve places, so a change here needs one there.
constexpr Satellite kSky[] = {{2, 45, 120, 41}, {5, 30, 60, 38},  {7, 75, 300, 44},
                              {13, 12, 200, 30}, {15, 20, 250, 33}, {20, 55, 10, 40},
                              {29, 8, 330, 25}};
constexpr int kSkySize = static_cast<int>(std::size(kSky));

// Text beyond 127 characters is cut off, so longer bodies are built up from several calls.
std::string Format(const char* format, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string TimeField(int secondsOfDay) {
    return Format("%02d%02d%02d.00", secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
}

// "ddmm.mmmm,N" / "dddmm.mmmm,E".
std::string AngleField(double degrees, int width, char positive, char negative) {
    // The sign is carried by the hemisphere letter, so the digits are taken from the magnitude.
    const double magnitude = std::fabs(degrees);
    int whole = TruncateToInt32(magnitude);
    double minutes = (magnitude - whole) * 60.0;
    if (std::round(minutes * 10000.0) >= 600000.0) {  // 59.99999 rounds up to a whole degree
        ++whole;
        minutes = 0.0;
    }
    // Latitude 55.7558 gives 55 whole degrees and 45.348 minutes, "5545.3480,N". The width of 7
    // keeps a leading zero on minutes below 10.
    return Format("%0*d%07.4f,%c", width, whole, minutes, degrees < 0.0 ? negative : positive);
}

std::vector<std::string> GsvBodies() {
    std::vector<std::string> bodies;
    // Rounds up at four satellites a message: 7 make 2 messages, of four and three.
    const int messages = (kSkySize + 3) / 4;
    for (int m = 0; m < messages; ++m) {
        std::string body = Format("GPGSV,%d,%d,%02d", messages, m + 1, kSkySize);
        for (int i = m * 4; i < std::min(kSkySize, m * 4 + 4); ++i) {
            body += Format(",%02d,%02d,%03d,%02d", kSky[i].id, kSky[i].elevation, kSky[i].azimuth, kSky[i].snr);
        }
        bodies.push_back(body);
    }
    return bodies;
}

}  // namespace

std::string WithChecksum(const std::string& body) {
    // The XOR covers the body alone, without "$" and "*".
    unsigned sum = 0;
    for (char c : body) {
        sum ^= static_cast<unsigned char>(c);
    }
    return "$" + body + Format("*%02X\r\n", sum);
}

std::vector<std::string> EpochSentences(const DriveSample& sample, const EpochTime& time) {
    const std::string utc = TimeField(time.secondsOfDay);
    const std::string position = AngleField(sample.position.latitude, 2, 'N', 'S') + "," +
                                 AngleField(sample.position.longitude, 3, 'E', 'W');
    // RMC takes the speed in knots, so 10 m/s is printed as 19.4, and the date as ddmmyy.
    std::vector<std::string> bodies = {
        "GPGGA," + utc + "," + position + Format(",1,%02d,1.1,150.0,M,14.0,M,,", kSkySize),
        "GPRMC," + utc + ",A," + position +
            Format(",%.1f,%.1f,%02d%02d%02d,,,A", sample.speed * kKnotsPerMetrePerSecond, sample.course,
                   time.day, time.month, time.year % 100),
        "GPGSA,A,3,02,05,07,13,15,20,29,,,,,,1.9,1.1,1.6",
    };
    for (std::string& gsv : GsvBodies()) {
        bodies.push_back(std::move(gsv));
    }
    bodies.push_back("GPGST," + utc + ",2.1,3.2,2.4,30.0,2.6,2.2,4.8");
    std::vector<std::string> sentences;
    for (const std::string& body : bodies) {
        sentences.push_back(WithChecksum(body));
    }
    return sentences;
}

}  // namespace gpsdrive
