// The library's exported entries, bound by ordinal: ordinal_2 copies the
// latest fix, ordinal_3 and ordinal_4 open the terminal and options windows.
// Each takes one word and returns a result.
#include <QWidget>
#include <memory>

#include "drivers/nmea/DriverSettings.h"
#include "drivers/nmea/DriverWindows.h"
#include "drivers/nmea/GpsReader.h"

#define KV99_DRIVER_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

// Started by the first entry called; stopped (its thread joined) when the
// library is unloaded.
std::unique_ptr<nmea::GpsReader> g_reader;

nmea::GpsReader& Reader() {
    if (!g_reader) {
        g_reader = std::make_unique<nmea::GpsReader>(nmea::LoadSettings());
    }
    return *g_reader;
}

}  // namespace

// Fills a 128-byte fix whose size word is 128; anything else is not written.
KV99_DRIVER_ENTRY int32_t ordinal_2(void* argument) {
    auto* fix = static_cast<GpsFix*>(argument);
    if (fix == nullptr || fix->size != GpsFix::kRecordSize) {
        return gps_result::kNoData;
    }
    return Reader().Copy(fix);
}

KV99_DRIVER_ENTRY int32_t ordinal_3(void* owner) {
    nmea::ShowTerminal(static_cast<QWidget*>(owner), Reader());
    return 0;
}

// 1 when new settings were accepted (the reader starts over with them).
KV99_DRIVER_ENTRY int32_t ordinal_4(void* owner) {
    nmea::SourceSettings settings = nmea::LoadSettings();
    if (!nmea::ShowOptions(static_cast<QWidget*>(owner), &settings)) {
        return 0;
    }
    nmea::SaveSettings(settings);
    g_reader.reset();
    g_reader = std::make_unique<nmea::GpsReader>(settings);
    return 1;
}
