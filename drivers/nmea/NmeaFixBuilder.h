#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/nmea/NmeaSentence.h"
#include "nav/GpsFix.h"

// Builds the latest fix from a stream of NMEA 0183 sentences: GGA and RMC give
// time, position, altitude and course; GSA the dilution of precision and the
// satellites in use; GSV the satellites in view (over several messages); GST
// the error estimates.
//
// Error estimates: GST's one-sigma latitude, longitude and altitude errors
// when the receiver sends GST for the fix's time; otherwise the dilution of
// precision times a user range error of kRangeErrorMetres (HDOP for both
// horizontal axes, VDOP, else 1.5 HDOP, for the altitude). Either way they are
// kept at kMinErrorMetres or more: the program takes smaller values for a
// broken fix.
namespace nmea {

class FixBuilder {
public:
    static constexpr double kRangeErrorMetres = 5.0;
    static constexpr double kMinErrorMetres = 1.0;

    FixBuilder();

    // True when the line was a well-formed sentence of a known type; anything
    // else leaves the fix as it was.
    bool Feed(std::string_view line);

    const GpsFix& Fix() const { return m_fix; }
    // gps_result::kFix when the receiver reports a position, kNotFixed once
    // it has said it has none, kNoData before any position sentence.
    int32_t Result() const;

private:
    struct Constellation {
        std::vector<GpsSatellite> inView;   // the completed GSV cycle
        std::vector<GpsSatellite> pending;  // the cycle being received
        int used = 0;                       // satellites in use, from GSA
    };

    bool OnGga(const Sentence& s);
    bool OnRmc(const Sentence& s);
    bool OnGsa(const Sentence& s);
    bool OnGsv(const Sentence& s);
    bool OnGst(const Sentence& s);

    void SetPositionFix(bool fixed);
    void UpdateErrors();
    void UpdateSatellites();

    GpsFix m_fix{};
    enum class State { NoData, NotFixed, Fixed } m_state = State::NoData;
    double m_hdop = 0.0;
    double m_vdop = 0.0;
    int32_t m_gstTime = -1;
    double m_gstErrors[3] = {};  // latitude, longitude, altitude
    int m_ggaUsed = 0;
    std::map<std::string, Constellation, std::less<>> m_constellations;
};

}  // namespace nmea
