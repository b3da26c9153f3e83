/*
 * Builds a running GPS fix from NMEA sentences given line by line. Feed parses a line, hands it to
 * the handler for its type and, when that accepts it, recalculates the error estimates. Handlers
 * check their required fields before storing anything, so a refused sentence leaves the fix as it
 * was. GGA and RMC set time, position and state, GSA and GSV describe the satellites, and GST
 * brings measured errors. Satellite data is kept per talker and merged by UpdateSatellites.
 */
#include "drivers/nmea/NmeaFixBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

#include "common/NumericCast.h"

namespace nmea {
namespace {

// With no dilution of precision known (a receiver sending RMC alone) the fix
// is still used, with a rough estimate.
constexpr double kUnknownDop = 4.0;
// Used when the VDOP is unknown: an HDOP of 2.0 then stands for a VDOP of 3.0.
constexpr double kAltitudeDopPerHdop = 1.5;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr int kMaxGsvMessages = 9;

// The text must be a number to its last character, so "12x" and an empty field give nothing.
// from_chars also reads "inf" and "nan", which isfinite turns away.
std::optional<double> ParseDouble(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseIntInRange(std::string_view text, int low, int high) {
    const std::optional<int> value = ParseInt(text);
    return value && *value >= low && *value <= high ? value : std::nullopt;
}

// "hhmmss" or "hhmmss.sss" as the number hhmmss.
std::optional<int32_t> ParseTime(std::string_view text) {
    if (text.size() < 6) {
        return std::nullopt;
    }
    const std::optional<double> seconds = ParseDouble(text.substr(4));
    const std::optional<int> hours = ParseIntInRange(text.substr(0, 2), 0, 23);
    const std::optional<int> minutes = ParseIntInRange(text.substr(2, 2), 0, 59);
    // The limit of 61 lets a leap second through. The digit test refuses seconds of "-0", which
    // parse as negative zero and pass the comparison with 0.
    if (!seconds || !hours || !minutes || *seconds < 0.0 || *seconds >= 61.0 ||
        text[4] < '0' || text[4] > '9') {
        return std::nullopt;
    }
    // "123519.75" gives 120000 + 3500 + 19 = 123519; the fraction is dropped.
    return *hours * 10000 + *minutes * 100 + TruncateToInt32(*seconds);
}

// "dddmm.mmmm" with its hemisphere letter, in radians.
std::optional<double> ParseAngle(std::string_view value, std::string_view hemisphere,
                                 double maxDegrees, char positive, char negative) {
    const std::optional<double> number = ParseDouble(value);
    if (!number || *number < 0.0 || hemisphere.size() != 1 ||
        (hemisphere[0] != positive && hemisphere[0] != negative)) {
        return std::nullopt;
    }
    // The last two whole digits belong to the minutes: "4807.038" splits into 48 degrees and 7.038
    // minutes, which is 48.1173 degrees or about 0.8398 radians.
    const double degrees = std::floor(*number / 100.0);
    const double minutes = *number - degrees * 100.0;
    const double angle = degrees + minutes / 60.0;
    if (minutes >= 60.0 || angle > maxDegrees) {
        return std::nullopt;
    }
    return (hemisphere[0] == negative ? -angle : angle) * kRadiansPerDegree;
}

struct Position {
    double latitude;
    double longitude;
};

// first is the index of the latitude field; its letter, the longitude and that one's letter
// follow. One bad angle refuses the pair, so callers never get half a position.
std::optional<Position> ParsePosition(const Sentence& s, std::size_t first) {
    const std::optional<double> latitude =
        ParseAngle(s.Field(first), s.Field(first + 1), 90.0, 'N', 'S');
    const std::optional<double> longitude =
        ParseAngle(s.Field(first + 2), s.Field(first + 3), 180.0, 'E', 'W');
    if (!latitude || !longitude) {
        return std::nullopt;
    }
    return Position{*latitude, *longitude};
}

std::optional<double> ParseNonNegative(std::string_view text) {
    const std::optional<double> value = ParseDouble(text);
    return value && *value >= 0.0 ? value : std::nullopt;
}

}  // namespace

// The size word is set here because GpsReader::Copy overwrites the caller's whole record, size
// included.
FixBuilder::FixBuilder() {
    m_fix.size = GpsFix::kRecordSize;
    UpdateErrors();
}

// True only when a handler accepted the sentence; GpsReader counts these alone as signs of a
// receiver. The estimates are recalculated after the handler, since it may change the time or the
// dilution they depend on.
bool FixBuilder::Feed(std::string_view line) {
    const std::optional<Sentence> sentence = ParseSentence(line);
    if (!sentence) {
        return false;
    }
    bool taken = false;
    if (sentence->type == "GGA") {
        taken = OnGga(*sentence);
    } else if (sentence->type == "RMC") {
        taken = OnRmc(*sentence);
    } else if (sentence->type == "GSA") {
        taken = OnGsa(*sentence);
    } else if (sentence->type == "GSV") {
        taken = OnGsv(*sentence);
    } else if (sentence->type == "GST") {
        taken = OnGst(*sentence);
    }
    if (taken) {
        UpdateErrors();
    }
    return taken;
}

int32_t FixBuilder::Result() const {
    switch (m_state) {
        case State::Fixed:
            return gps_result::kFix;
        case State::NotFixed:
            return gps_result::kNotFixed;
        case State::NoData:
            break;
    }
    return gps_result::kNoData;
}

// Fields: time, latitude, N/S, longitude, E/W, quality, satellites, HDOP,
// altitude, M, ...
bool FixBuilder::OnGga(const Sentence& s) {
    const std::optional<int32_t> time = ParseTime(s.Field(0));
    const std::optional<int> quality = ParseIntInRange(s.Field(5), 0, 9);
    if (!time) {
        return false;
    }
    // Without a fix only the time moves on, and the last known position stays. A missing or
    // unreadable quality counts as no fix.
    if (!quality || *quality == 0) {
        m_fix.time = *time;
        SetPositionFix(false);
        return true;
    }
    const std::optional<Position> position = ParsePosition(s, 1);
    if (!position) {
        return false;
    }
    m_fix.time = *time;
    m_fix.latitude = position->latitude;
    m_fix.longitude = position->longitude;
    if (const std::optional<double> altitude = ParseDouble(s.Field(8))) {
        m_fix.altitude = static_cast<float>(*altitude);
    }
    if (const std::optional<double> hdop = ParseNonNegative(s.Field(7))) {
        m_hdop = *hdop;
    }
    // Only a fallback: UpdateSatellites uses it when no talker's GSA reports satellites in use.
    m_ggaUsed = ParseIntInRange(s.Field(6), 0, 255).value_or(0);
    UpdateSatellites();
    SetPositionFix(true);
    return true;
}

// Fields: time, status A/V, latitude, N/S, longitude, E/W, speed in knots,
// course in degrees true, date, ...
bool FixBuilder::OnRmc(const Sentence& s) {
    const std::optional<int32_t> time = ParseTime(s.Field(0));
    if (!time) {
        return false;
    }
    if (s.Field(1) != "A") {
        m_fix.time = *time;
        SetPositionFix(false);
        return true;
    }
    const std::optional<Position> position = ParsePosition(s, 2);
    const std::optional<double> course = ParseNonNegative(s.Field(7));
    if (!position || (course && *course > 360.0)) {
        return false;
    }
    m_fix.time = *time;
    m_fix.latitude = position->latitude;
    m_fix.longitude = position->longitude;
    // Standing still, receivers leave the course empty: keep the last one.
    if (course) {
        // fmod turns 360 into 0, so north has a single value.
        m_fix.course = static_cast<float>(std::fmod(*course, 360.0) * kRadiansPerDegree);
    }
    SetPositionFix(true);
    return true;
}

// Fields: mode A/M, fix type 1-3, twelve satellite numbers, PDOP, HDOP, VDOP.
bool FixBuilder::OnGsa(const Sentence& s) {
    const std::optional<int> fixType = ParseIntInRange(s.Field(1), 1, 3);
    if (!fixType) {
        return false;
    }
    int used = 0;
    for (std::size_t i = 2; i < 14; ++i) {
        used += s.Field(i).empty() ? 0 : 1;
    }
    // A talker's count replaces only its own earlier one; without a fix it is 0 even if satellite
    // fields are filled.
    m_constellations[std::string(s.talker)].used = *fixType > 1 ? used : 0;
    if (*fixType > 1) {
        m_hdop = ParseNonNegative(s.Field(15)).value_or(m_hdop);
        m_vdop = ParseNonNegative(s.Field(16)).value_or(m_vdop);
    }
    UpdateSatellites();
    return true;
}

// Fields: message count, message number, satellites in view, then up to four
// groups of number, elevation, azimuth, signal-to-noise ratio.
bool FixBuilder::OnGsv(const Sentence& s) {
    const std::optional<int> count = ParseIntInRange(s.Field(0), 1, kMaxGsvMessages);
    const std::optional<int> number = ParseIntInRange(s.Field(1), 1, kMaxGsvMessages);
    if (!count || !number || *number > *count) {
        return false;
    }
    Constellation& constellation = m_constellations[std::string(s.talker)];
    // Message 1 starts a new set and drops what an unfinished one left in pending.
    if (*number == 1) {
        constellation.pending.clear();
    }
    // Groups start at fields 3, 7, 11 and 15; a shorter sentence ends the loop sooner.
    for (std::size_t group = 3; group < s.fields.size() && group < 19; group += 4) {
        const std::optional<int> id = ParseIntInRange(s.Field(group), 1, 255);
        if (!id) {
            continue;
        }
        GpsSatellite satellite{};
        satellite.id = static_cast<uint8_t>(*id);
        // An empty elevation, azimuth or signal field becomes 0. With a signal of 0 the sky plot
        // draws the cross without a circle.
        satellite.elevation =
            static_cast<uint8_t>(ParseIntInRange(s.Field(group + 1), 0, 90).value_or(0));
        satellite.azimuth =
            static_cast<int16_t>(ParseIntInRange(s.Field(group + 2), 0, 359).value_or(0));
        satellite.snr = static_cast<int16_t>(ParseIntInRange(s.Field(group + 3), 0, 99).value_or(0));
        if (constellation.pending.size() < GpsFix::kMaxSatellites) {
            constellation.pending.push_back(satellite);
        }
    }
    // inView changes only with the last message, so a set still arriving is not shown. Eleven
    // satellites come as 4, 4 and 3, and the first two messages touch pending alone.
    if (*number == *count) {
        constellation.inView = std::move(constellation.pending);
        constellation.pending.clear();
        UpdateSatellites();
    }
    return true;
}

// Fields: time, RMS, ellipse semi-major, semi-minor, orientation, latitude
// sigma, longitude sigma, altitude sigma (metres).
bool FixBuilder::OnGst(const Sentence& s) {
    const std::optional<int32_t> time = ParseTime(s.Field(0));
    const std::optional<double> latitude = ParseNonNegative(s.Field(5));
    const std::optional<double> longitude = ParseNonNegative(s.Field(6));
    if (!time || !latitude || !longitude) {
        return false;
    }
    m_gstTime = *time;
    m_gstErrors[0] = *latitude;
    m_gstErrors[1] = *longitude;
    // -1 marks a missing altitude sigma; UpdateErrors then keeps the estimate made from the VDOP.
    m_gstErrors[2] = ParseNonNegative(s.Field(7)).value_or(-1.0);
    return true;
}

void FixBuilder::SetPositionFix(bool fixed) { m_state = fixed ? State::Fixed : State::NotFixed; }

void FixBuilder::UpdateErrors() {
    // With neither dilution known, hdop is 4.0 and vdop 4.0 * 1.5 = 6.0; each is then multiplied
    // by the range error.
    const double hdop = m_hdop > 0.0 ? m_hdop : kUnknownDop;
    const double vdop = m_vdop > 0.0 ? m_vdop : hdop * kAltitudeDopPerHdop;
    double latitude = hdop * kRangeErrorMetres;
    double longitude = latitude;
    double altitude = vdop * kRangeErrorMetres;
    // GST figures count only for a fix of the same second. When a GGA or RMC brings a new time,
    // the estimates fall back to the dilution until that second's GST arrives.
    if (m_gstTime == m_fix.time) {
        latitude = m_gstErrors[0];
        longitude = m_gstErrors[1];
        altitude = m_gstErrors[2] >= 0.0 ? m_gstErrors[2] : altitude;
    }
    m_fix.latitudeError = static_cast<float>(std::max(latitude, kMinErrorMetres));
    m_fix.longitudeError = static_cast<float>(std::max(longitude, kMinErrorMetres));
    m_fix.altitudeError = static_cast<float>(std::max(altitude, kMinErrorMetres));
}

void FixBuilder::UpdateSatellites() {
    int visible = 0;
    int used = 0;
    bool anyGsa = false;
    for (const auto& [talker, constellation] : m_constellations) {
        for (const GpsSatellite& satellite : constellation.inView) {
            // The talkers share one array, and once it is full further satellites are left out.
            // Slots from satellitesVisible on may hold old entries, so a reader must stop at that
            // count.
            if (visible < GpsFix::kMaxSatellites) {
                m_fix.satellites[visible++] = satellite;
            }
        }
        used += constellation.used;
        anyGsa = anyGsa || constellation.used > 0;
    }
    m_fix.satellitesVisible = static_cast<uint8_t>(visible);
    // The talkers' counts add up: 8 and 5 give 13. The cap keeps a larger sum from wrapping round
    // in the byte.
    m_fix.satellitesLocked = static_cast<uint8_t>(std::min(anyGsa ? used : m_ggaUsed, 255));
}

}  // namespace nmea
