/*
 * Runs one thread that opens the source, reads bytes, splits them into lines and feeds these to
 * the fix builder, while callers fetch the outcome. Run repeats opening, reading until failure and
 * waiting; TakeLine stores what arrives, and Copy and LinesAfter read it. m_mutex guards the state
 * they share and is not held while the source is opened, polled or read, so a slow device does not
 * hold up callers.
 */
#include "drivers/nmea/GpsReader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "drivers/nmea/NmeaLineSplitter.h"

namespace nmea {
namespace {

constexpr int kPollMilliseconds = 100;

}  // namespace

// m_thread is the last member declared, so the members Run uses exist before the thread starts.
GpsReader::GpsReader(SourceSettings settings)
    : m_settings(std::move(settings)), m_thread([this] { Run(); }) {}

GpsReader::~GpsReader() {
    {
        // Setting the flag under the lock keeps the wake-up from falling between
        // WaitBeforeReopen's test of it and its sleep.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

int32_t GpsReader::Copy(GpsFix* fix) const {
    std::lock_guard lock(m_mutex);
    *fix = m_builder.Fix();
    const Clock::time_point now = Clock::now();
    if (!m_open) {
        // Until the first opening m_openedAt is the construction time, which gives a new reader
        // three seconds of grace. A source that was open once and is lost reports the port error
        // at once.
        return m_everOpened || now - m_openedAt >= kSilence ? gps_result::kPortError
                                                            : gps_result::kNoData;
    }
    if (!m_anySentence || now - m_lastSentence >= kSilence) {
        return now - m_openedAt >= kSilence ? gps_result::kNotFound : gps_result::kNoData;
    }
    const int32_t result = m_builder.Result();
    // Sentences arrive, but no GGA or RMC has set a state yet.
    return result == gps_result::kNoData ? gps_result::kNotFixed : result;
}

std::vector<std::string> GpsReader::LinesAfter(uint64_t after, uint64_t* newest) const {
    std::lock_guard lock(m_mutex);
    *newest = m_lineCount;
    const uint64_t first = m_lineCount - m_lines.size();
    std::vector<std::string> lines;
    for (uint64_t n = std::max(after, first); n < m_lineCount; ++n) {
        lines.push_back(m_lines[n - first]);
    }
    return lines;
}

void GpsReader::Run() {
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) {
                return;
            }
        }
        const int fd = OpenSource(m_settings);
        if (fd >= 0) {
            {
                std::lock_guard lock(m_mutex);
                m_open = true;
                m_everOpened = true;
                m_openedAt = Clock::now();
            }
            ReadUntilFailure(fd);
            ::close(fd);
            // Released at the end of this block, before WaitBeforeReopen locks the same
            // non-recursive mutex.
            std::lock_guard lock(m_mutex);
            m_open = false;
        }
        WaitBeforeReopen();
    }
}

void GpsReader::ReadUntilFailure(int fd) {
    LineSplitter splitter;
    char buffer[1024];
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) {
                return;
            }
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kPollMilliseconds);
        if (ready < 0 || (ready > 0 && (p.revents & (POLLERR | POLLNVAL)) != 0)) {
            return;
        }
        if (ready == 0) {
            continue;
        }
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            // End of the stream (the writer closed it), or a device error.
            if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
                return;
            }
            continue;
        }
        for (const std::string& line : splitter.Push({buffer, static_cast<std::size_t>(count)})) {
            TakeLine(line);
        }
    }
}

void GpsReader::TakeLine(std::string_view line) {
    std::lock_guard lock(m_mutex);
    if (m_builder.Feed(line)) {
        m_anySentence = true;
        m_lastSentence = Clock::now();
    }
    m_lines.emplace_back(line);
    ++m_lineCount;
    if (m_lines.size() > kKeptLines) {
        m_lines.pop_front();
    }
}

void GpsReader::WaitBeforeReopen() {
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, kReopenDelay, [this] { return m_stop; });
}

}  // namespace nmea
