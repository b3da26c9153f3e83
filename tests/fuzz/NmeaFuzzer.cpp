// Feeds arbitrary bytes, as a receiver or gpsd would send them, through the
// line splitter into the fix builder. Nothing may read past a buffer, and the
// fix must stay a valid record whatever arrives.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "drivers/nmea/NmeaFixBuilder.h"
#include "drivers/nmea/NmeaLineSplitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nmea::LineSplitter splitter;
    nmea::FixBuilder builder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : splitter.Push(bytes)) {
        builder.Feed(line);
        const GpsFix& fix = builder.Fix();
        if (fix.size != GpsFix::kRecordSize || fix.satellitesVisible > GpsFix::kMaxSatellites ||
            !std::isfinite(fix.latitude) || std::fabs(fix.latitude) > 1.6 ||
            !std::isfinite(fix.longitude) || std::fabs(fix.longitude) > 3.15 ||
            !(fix.longitudeError >= 1.0f) || fix.time < 0 || fix.time > 235960) {
            std::abort();
        }
    }
    return 0;
}
