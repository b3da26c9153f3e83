// The driver reading gpsd's NMEA stream, with gpsd's own gpsfake replaying
// the recorded drive on a private port.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "drivers/nmea/GpsReader.h"
#include "tests/drivers/ExpectEpoch.h"
#include "tests/drivers/FixPolling.h"
#include "tests/drivers/RecordedDrive.h"

extern char** environ;

namespace {

std::string FindProgram(const char* name) {
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/usr/sbin", "/usr/local/sbin"}) {
        const std::string path = std::string(folder) + "/" + name;
        if (::access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return {};
}

// A port nobody listens on now, from the system's ephemeral range.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// gpsfake and the gpsd it starts, in a process group of their own so that
// both end with it.
class Gpsfake {
public:
    Gpsfake(const std::string& program, const std::string& log, int port) {
        const std::string portText = std::to_string(port);
        // -c is a delay per sentence; without -1 the log repeats, so
        // sentences sent before the reader is connected come round again.
        std::vector<std::string> args = {program, "-q", "-P", portText, "-c", "0.02", log};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&m_pid, program.c_str(), nullptr, &attributes, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawnattr_destroy(&attributes);
    }
    // gpsfake can hang on the way out: it gets a few seconds, then the kill.
    ~Gpsfake() {
        if (m_pid <= 0) {
            return;
        }
        ::kill(-m_pid, SIGTERM);
        for (int i = 0; i < 30 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    Gpsfake(const Gpsfake&) = delete;
    Gpsfake& operator=(const Gpsfake&) = delete;

    bool Started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

TEST(GpsdReplay, DriverGivesTheRecordedFixesThroughGpsd) {
    const std::string gpsfake = FindProgram("gpsfake");
    if (gpsfake.empty() || FindProgram("gpsd").empty()) {
        GTEST_SKIP() << "gpsd or gpsfake is not installed (Debian packages gpsd, gpsd-clients)";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString log = folder.filePath("drive.nmea");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const RecordedEpoch& epoch : RecordedDrive()) {
        for (const std::string& sentence : epoch.sentences) {
            file.write(sentence.data(), static_cast<qint64>(sentence.size()));
        }
    }
    file.close();

    const int port = FreePort();
    ASSERT_NE(port, 0);
    nmea::SourceSettings settings;
    settings.kind = nmea::SourceSettings::Kind::Gpsd;
    settings.host = "127.0.0.1";
    settings.port = port;
    // The reader first: gpsfake feeds gpsd only once a client watches.
    nmea::GpsReader reader(settings);
    Gpsfake replay(gpsfake, QFile::encodeName(log).toStdString(), port);
    ASSERT_TRUE(replay.Started());

    const RecordedEpoch last = RecordedDrive().back();
    GpsFix fix{};
    int32_t result = 0;
    const bool found = PollFix([&](GpsFix* f) { return reader.Copy(f); },
                               [&](int32_t r, const GpsFix& f) {
                                   return r == gps_result::kFix && f.time == last.time &&
                                          f.satellitesVisible == 7 && f.latitudeError == 2.6f;
                               },
                               &fix, &result, std::chrono::seconds(30));
    if (!found && result == gps_result::kPortError) {
        GTEST_SKIP() << "gpsd did not start under gpsfake on port " << port;
    }
    const int32_t time = fix.time;  // a packed field binds to no reference
    ASSERT_TRUE(found) << "last result " << result << ", time " << time;
    ExpectEpoch(fix, last);
}

}  // namespace
