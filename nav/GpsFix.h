#pragma once

#include <cstddef>
#include <cstdint>

// The fix the GPS driver fills and the record of every track file: 128
// bytes, packed, little-endian. Header-only so the driver library can share
// it without linking any of the program's libraries.

#pragma pack(push, 1)

struct GpsSatellite {
    uint8_t id;
    uint8_t elevation;  // degrees above the horizon
    int16_t azimuth;    // degrees clockwise from north
    int16_t snr;        // signal-to-noise ratio, dB-Hz
};

struct GpsFix {
    static constexpr uint16_t kRecordSize = 128;
    static constexpr int kMaxSatellites = 12;

    uint16_t size;          // set to 128 by the caller before a read
    double longitude;       // radians, east positive
    double latitude;        // radians, north positive
    float altitude;         // metres
    float longitudeError;   // metres
    float latitudeError;    // metres
    float altitudeError;    // metres
    uint8_t reserved34[4];
    float course;           // radians from north, clockwise
    uint8_t reserved42[4];
    int32_t time;           // UTC as the decimal number hhmmss
    uint8_t reserved50[4];
    uint8_t satellitesVisible;
    uint8_t satellitesLocked;
    GpsSatellite satellites[kMaxSatellites];
};

#pragma pack(pop)

static_assert(sizeof(GpsSatellite) == 6);
static_assert(offsetof(GpsSatellite, id) == 0);
static_assert(offsetof(GpsSatellite, elevation) == 1);
static_assert(offsetof(GpsSatellite, azimuth) == 2);
static_assert(offsetof(GpsSatellite, snr) == 4);

static_assert(sizeof(GpsFix) == GpsFix::kRecordSize);
static_assert(offsetof(GpsFix, size) == 0);
static_assert(offsetof(GpsFix, longitude) == 2);
static_assert(offsetof(GpsFix, latitude) == 10);
static_assert(offsetof(GpsFix, altitude) == 18);
static_assert(offsetof(GpsFix, longitudeError) == 22);
static_assert(offsetof(GpsFix, latitudeError) == 26);
static_assert(offsetof(GpsFix, altitudeError) == 30);
static_assert(offsetof(GpsFix, reserved34) == 34);
static_assert(offsetof(GpsFix, course) == 38);
static_assert(offsetof(GpsFix, reserved42) == 42);
static_assert(offsetof(GpsFix, time) == 46);
static_assert(offsetof(GpsFix, reserved50) == 50);
static_assert(offsetof(GpsFix, satellitesVisible) == 54);
static_assert(offsetof(GpsFix, satellitesLocked) == 55);
static_assert(offsetof(GpsFix, satellites) == 56);

// Results of a fix read: the driver's codes passed on, plus the link's own.
namespace gps_result {
constexpr int32_t kFix = 0;
constexpr int32_t kNotFixed = -1;
constexpr int32_t kNotFound = -2;
constexpr int32_t kPortError = -3;
constexpr int32_t kNoData = -100;        // this and below: nothing to report
constexpr int32_t kDriverMissing = -101;  // the library is missing or incomplete
}  // namespace gps_result
