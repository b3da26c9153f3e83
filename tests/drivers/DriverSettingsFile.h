#pragma once

#include <QSettings>
#include <QString>

// Points the driver library at a source through its own settings file, as
// its options window would.
inline void WriteDriverSettings(const QString& kind, const QString& device, const QString& host,
                                int port) {
    QSettings profile(QSettings::IniFormat, QSettings::UserScope, "Korvalis", "NMEA0183");
    profile.beginGroup("Source");
    profile.setValue("Kind", kind);
    profile.setValue("Device", device);
    profile.setValue("Baud", 4800);
    profile.setValue("Host", host);
    profile.setValue("Port", port);
    profile.sync();
}
