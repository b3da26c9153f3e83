#pragma once

#include <cstdint>
#include <string>

// Where the sentences come from: a serial device or gpsd's NMEA stream.
namespace nmea {

struct SourceSettings {
    enum class Kind { Serial, Gpsd };

    static constexpr const char* kDefaultDevice = "/dev/ttyUSB0";
    static constexpr int kDefaultBaud = 4800;
    static constexpr const char* kDefaultHost = "localhost";
    static constexpr int kDefaultPort = 2947;

    Kind kind = Kind::Serial;
    std::string device = kDefaultDevice;
    int baud = kDefaultBaud;
    std::string host = kDefaultHost;
    int port = kDefaultPort;
};

// The baud rates the options offer and the serial port accepts.
constexpr int kBaudRates[] = {4800, 9600, 19200, 38400, 57600, 115200};

// A non-blocking descriptor to read sentences from, or -1. A serial device is
// set to raw 8N1 at the baud rate; a gpsd connection has asked for NMEA.
int OpenSource(const SourceSettings& settings);

}  // namespace nmea
