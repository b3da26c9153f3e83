/*
 * Opens a serial device or a TCP connection and hands the caller a descriptor to close. Whichever
 * step fails, the descriptor opened so far is closed and -1 returned, so nothing leaks.
 */
#include "drivers/nmea/NmeaSource.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace nmea {
namespace {

speed_t BaudConstant(int baud) {
    switch (baud) {
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            // Takes 4800 itself and every rate not listed above.
            return B4800;
    }
}

int OpenSerial(const SourceSettings& settings) {
    // O_NONBLOCK also keeps open from waiting for a carrier signal, and O_NOCTTY keeps the device
    // from becoming the process's controlling terminal.
    const int fd = ::open(settings.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return -1;
    }
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem status lines, which a receiver may not drive; CREAD turns reception
    // on.
    tio.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&tio, BaudConstant(settings.baud));
    ::cfsetospeed(&tio, BaudConstant(settings.baud));
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int ConnectTcp(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return -1;
    }
    int fd = -1;
    // Tries the resolved addresses in order until one connects. A failed socket must set fd back
    // to -1, or the loop would stop there.
    for (const addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

int OpenGpsd(const SourceSettings& settings) {
    const int fd = ConnectTcp(settings.host, settings.port);
    if (fd < 0) {
        return -1;
    }
    static constexpr char kWatch[] = "?WATCH={\"enable\":true,\"nmea\":true}\n";
    // The socket is still blocking here, so the connection is complete before the request goes
    // out; only then is it switched. MSG_NOSIGNAL turns a closed peer into an error instead of a
    // SIGPIPE.
    if (::send(fd, kWatch, std::strlen(kWatch), MSG_NOSIGNAL) < 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int OpenSource(const SourceSettings& settings) {
    return settings.kind == SourceSettings::Kind::Gpsd ? OpenGpsd(settings)
                                                       : OpenSerial(settings);
}

}  // namespace nmea
