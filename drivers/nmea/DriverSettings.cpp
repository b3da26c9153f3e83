/*
 * Loads and stores the source settings through a QSettings INI profile. LoadSettings and
 * SaveSettings each open a profile of their own with OpenProfile and must use the same keys. The
 * QSettings destructor writes pending changes, so a save goes out as SaveSettings returns.
 */
#include "drivers/nmea/DriverSettings.h"

#include <QSettings>
#include <memory>

namespace nmea {
namespace {

constexpr const char* kGpsdKind = "gpsd";
constexpr const char* kSerialKind = "serial";


std::unique_ptr<QSettings> OpenProfile() {
    auto profile = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                               "Korvalis", "NMEA0183");
    profile->beginGroup("Source");
    return profile;
}

}  // namespace

SourceSettings LoadSettings() {
    const std::unique_ptr<QSettings> profile = OpenProfile();
    SourceSettings s;
    // Only the exact word "gpsd" selects gpsd; a missing key or other text means serial.
    s.kind = profile->value("Kind", kSerialKind).toString() == kGpsdKind ? SourceSettings::Kind::Gpsd
                                                                         : SourceSettings::Kind::Serial;
    s.device = profile->value("Device", s.device.c_str()).toString().toStdString();
    // A missing key gives the default held by SourceSettings, but a text that is not a number
    // gives 0.
    s.baud = profile->value("Baud", s.baud).toInt();
    s.host = profile->value("Host", s.host.c_str()).toString().toStdString();
    s.port = profile->value("Port", s.port).toInt();
    return s;
}

void SaveSettings(const SourceSettings& s) {
    const std::unique_ptr<QSettings> profile = OpenProfile();
    profile->setValue("Kind", s.kind == SourceSettings::Kind::Gpsd ? kGpsdKind : kSerialKind);
    profile->setValue("Device", QString::fromStdString(s.device));
    profile->setValue("Baud", s.baud);
    profile->setValue("Host", QString::fromStdString(s.host));
    profile->setValue("Port", s.port);
}

}  // namespace nmea
