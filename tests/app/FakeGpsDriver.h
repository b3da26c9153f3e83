#pragma once

#include <deque>
#include <string>

#include "nav/GpsFix.h"
#include "platform/LibraryLoader.h"
#include "platform/SoundService.h"

namespace app_test {

// One answer of the fake driver's read entry.
struct DriverAnswer {
    int32_t result;
    GpsFix fix;
};

// A driver library stand-in for the map window's tracking: it loads (or not)
// and its read entry hands out the queued answers one per call, then
// "no data". It counts loads and releases.
class FakeGpsDriver : public fw::LibraryLoader {
public:
    FakeGpsDriver();
    ~FakeGpsDriver() override;

    fw::LibraryHandle Load(const std::string& name) override;
    fw::LibraryEntry Bind(fw::LibraryHandle library, int ordinal) override;
    void Release(fw::LibraryHandle library) override;

    void Queue(int32_t result, const GpsFix& fix) { answers.push_back({result, fix}); }

    bool loadable = true;
    int loads = 0;
    int releases = 0;
    int reads = 0;
    std::deque<DriverAnswer> answers;

private:
    static int32_t ReadFix(void* fix);
    static int32_t ShowWindow(void* owner);
    int m_library = 0;
};

// The sound service that records what it was asked to play and answers
// with `plays`.
class RecordingSounds : public fw::SoundService {
public:
    bool PlayWaveAsync(const std::string& path) override {
        asked.push_back(path);
        return plays;
    }
    bool plays = true;
    std::deque<std::string> asked;
};

}  // namespace app_test
