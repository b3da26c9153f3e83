#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "nav/GpsFix.h"

// Reads fixes until one passes `wanted` or the time is up; the last result
// and fix are left in the out arguments. The reader is asynchronous, so
// tests wait for a state instead of sleeping a fixed time.
inline bool PollFix(const std::function<int32_t(GpsFix*)>& read,
                    const std::function<bool(int32_t, const GpsFix&)>& wanted, GpsFix* fix,
                    int32_t* result, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        *fix = GpsFix{};
        fix->size = GpsFix::kRecordSize;
        *result = read(fix);
        if (wanted(*result, *fix)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}
