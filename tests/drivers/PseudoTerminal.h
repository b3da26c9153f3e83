#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

// A pseudo-terminal pair standing in for a receiver's serial device: the
// test writes sentences to the master, the driver opens the slave by name.
// The slave is held open (raw, no echo) so the line stays up between opens.
class PseudoTerminal {
public:
    PseudoTerminal() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
            return;
        }
        m_slaveName = ::ptsname(m_master);
        m_slave = ::open(m_slaveName.c_str(), O_RDWR | O_NOCTTY);
        termios tio{};
        if (m_slave >= 0 && ::tcgetattr(m_slave, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(m_slave, TCSANOW, &tio);
        }
    }
    ~PseudoTerminal() {
        if (m_slave >= 0) {
            ::close(m_slave);
        }
        if (m_master >= 0) {
            ::close(m_master);
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool IsOpen() const { return m_slave >= 0; }
    const std::string& SlaveName() const { return m_slaveName; }

    bool Write(std::string_view bytes) {
        return ::write(m_master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slaveName;
};
