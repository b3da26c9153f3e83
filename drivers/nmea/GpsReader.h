#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "drivers/nmea/NmeaFixBuilder.h"
#include "drivers/nmea/NmeaSource.h"
#include "nav/GpsFix.h"

// A thread that reads sentences from the source and keeps the latest fix, so
// that a caller asking for it never waits on the device. A source that cannot
// be opened or that fails is opened again every second.
namespace nmea {

class GpsReader {
public:
    using Clock = std::chrono::steady_clock;
    // With the source open, this long without a sentence means no receiver.
    static constexpr std::chrono::milliseconds kSilence{3000};
    static constexpr std::chrono::milliseconds kReopenDelay{1000};
    static constexpr std::size_t kKeptLines = 200;

    explicit GpsReader(SourceSettings settings);
    ~GpsReader();
    GpsReader(const GpsReader&) = delete;
    GpsReader& operator=(const GpsReader&) = delete;

    // Copies the latest fix (its size word stays 128) and returns its result:
    // 0 a fix, -1 no position fix, -2 no sentences from the receiver, -3 the
    // source cannot be opened, -100 nothing yet (the source is just opening).
    int32_t Copy(GpsFix* fix) const;

    // The raw lines numbered above `after` that are still kept, oldest
    // first, and the number of the newest line.
    std::vector<std::string> LinesAfter(uint64_t after, uint64_t* newest) const;

private:
    void Run();
    void ReadUntilFailure(int fd);
    void TakeLine(std::string_view line);
    void WaitBeforeReopen();

    const SourceSettings m_settings;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_open = false;
    bool m_everOpened = false;
    Clock::time_point m_openedAt = Clock::now();  // or since the start
    Clock::time_point m_lastSentence;
    bool m_anySentence = false;
    FixBuilder m_builder;
    std::deque<std::string> m_lines;
    uint64_t m_lineCount = 0;
    std::thread m_thread;
};

}  // namespace nmea
