/*
 * Blocks the calling thread for the given time, or passes the time to a replacement function if
 * one is installed. The pointer is atomic, so it may be swapped while other threads call.
 */
#include "platform/Sleep.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace fw {
namespace {

std::atomic<Sleeper> g_sleeper{nullptr};

}  // namespace

void Sleep(uint32_t milliseconds) {
    // Loaded once, so the pointer tested is the one called.
    if (Sleeper sleeper = g_sleeper.load(std::memory_order_acquire)) {
        sleeper(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ReplaceSleep(Sleeper sleeper) { g_sleeper.store(sleeper, std::memory_order_release); }

}  // namespace fw
