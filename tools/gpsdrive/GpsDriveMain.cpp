// kv99_gpsdrive MAP START FINISH [--speed KMH] [--time HHMMSS] [--out FILE | --pty]:
// NMEA sentences at 1 Hz along the route between two road segments of a
// map. To a file (or standard output) at once, or to a new pseudo-terminal
// in real time, whose device name is printed first.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "common/CaseTables.h"
#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "tools/console/ConsoleMessages.h"
#include "tools/gpsdrive/DriveRoute.h"
#include "tools/gpsdrive/NmeaWriter.h"

namespace {

constexpr double kDefaultKmh = 40.0;

// With neither out nor pty set, the sentences go to standard output.
struct Options {
    const char* map = nullptr;
    int start = 0;
    int finish = 0;
    double kmh = kDefaultKmh;
    int startSeconds = -1;  // the current UTC time
    const char* out = nullptr;
    bool pty = false;
};

bool ParseOptions(int argc, char** argv, Options* o) {
    if (argc < 4) {
        return false;
    }
    o->map = argv[1];
    o->start = std::atoi(argv[2]);
    o->finish = std::atoi(argv[3]);
    for (int i = 4; i < argc; ++i) {
        // An option that lacks its value matches no branch below and so fails the whole command
        // line.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--pty") == 0) {
            o->pty = true;
        } else if (std::strcmp(argv[i], "--speed") == 0 && hasValue) {
            o->kmh = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--time") == 0 && hasValue) {
            const int t = std::atoi(argv[++i]);
            // Splits the decimal digits in pairs: 123456 gives 12 * 3600 + 34 * 60 + 56 = 45296.
            // Leading zeros may be lost in atoi without harm, as 000130 is still 90 seconds.
            o->startSeconds = t / 10000 * 3600 + t / 100 % 100 * 60 + t % 100;
        } else if (std::strcmp(argv[i], "--out") == 0 && hasValue) {
            o->out = argv[++i];
        } else {
            return false;
        }
    }
    // atof gives 0 for text that is not a number, so that is refused here too.
    return o->kmh > 0.0;
}

// A pseudo-terminal whose slave a receiver's device stands for; -1 when none.
int OpenPseudoTerminal() {
    // O_NOCTTY keeps the new terminal from becoming this process's controlling one. grantpt and
    // unlockpt must both succeed before the slave can be opened.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        return -1;
    }
    std::printf("%s\n", ::ptsname(master));
    // Standard output is usually fully buffered when piped; without the flush a waiting reader
    // would not learn the device name until the drive was over.
    std::fflush(stdout);
    return master;
}

gpsdrive::EpochTime TimeAt(int secondsOfDay, const std::tm& day) {
    // A drive past midnight wraps, 86400 becoming 0. tm counts months from 0 and years from 1900.
    return {secondsOfDay % 86400, day.tm_mday, day.tm_mon + 1, day.tm_year + 1900};
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: kv99_gpsdrive MAP.pkv START_SEGMENT FINISH_SEGMENT [--speed KMH] "
                     "[--time HHMMSS] [--out FILE | --pty]\n");
        // Status 2 marks a bad command line; later failures return 1.
        return 2;
    }
    console::ConsoleMessageService messages;
    // Installed before the load, so that messages raised during it are printed rather than shown;
    // the object lives until main returns.
    fw::SetMessageService(&messages);
    InitCaseTables();
    fw::File file;
    fw::FileException error;
    auto map = std::make_unique<CSharedMap>();
    if (!file.Open(options.map, fw::File::kModeRead | fw::File::kShareDenyWrite, &error) ||
        map->Load(file, options.map) == 0) {
        std::fprintf(stderr, "kv99_gpsdrive: cannot load %s\n", options.map);
        return 1;
    }
    // Divides km/h by 3.6 for metres per second: 72 becomes 20. A missing route gives an empty
    // path, which in turn gives no samples.
    const auto samples = gpsdrive::SampleDrive(
        gpsdrive::RoutePath(*map, options.start, options.finish), options.kmh / 3.6);
    if (samples.empty()) {
        std::fprintf(stderr, "kv99_gpsdrive: no route from segment %d to %d\n", options.start,
                     options.finish);
        return 1;
    }

    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    // --time replaces the time of day; the date still comes from the clock.
    const int first = options.startSeconds >= 0 ? options.startSeconds
                                                : utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec;
    // --pty wins when --out is given as well.
    const int fd = options.pty ? OpenPseudoTerminal()
                   : options.out != nullptr ? ::open(options.out, O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                            : STDOUT_FILENO;
    if (fd < 0) {
        std::fprintf(stderr, "kv99_gpsdrive: cannot open the output\n");
        return 1;
    }
    // Deadlines are added up from one starting point rather than slept as separate seconds, so the
    // time spent writing does not pile up as drift.
    auto next = std::chrono::steady_clock::now();
    // Samples are a second apart, so the index doubles as the seconds since the start.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        for (const std::string& sentence :
             gpsdrive::EpochSentences(samples[i], TimeAt(first + static_cast<int>(i), utc))) {
            if (::write(fd, sentence.data(), sentence.size()) < 0) {
                return 1;
            }
        }
        // A file or standard output takes the whole drive without waiting.
        if (options.pty) {
            next += std::chrono::seconds(1);
            std::this_thread::sleep_until(next);
        }
    }
    // Goes to standard error to stay out of sentences written to standard output.
    std::fprintf(stderr, "kv99_gpsdrive: %zu fixes\n", samples.size());
    return 0;
}
