#pragma once

#include "drivers/nmea/NmeaSource.h"

// The driver's own settings: the INI file of "Korvalis" / "NMEA0183",
// section "Source".
namespace nmea {

SourceSettings LoadSettings();
void SaveSettings(const SourceSettings& settings);

}  // namespace nmea
