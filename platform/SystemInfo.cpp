/*
 * Reads the wall clock, the monotonic clock and free memory from the system, unless a set of fixed
 * readings is bound. All three functions look at one shared atomic pointer first, so binding and
 * reading need no lock.
 */
#include "platform/SystemInfo.h"

#include <sys/sysinfo.h>

#include <atomic>
#include <ctime>

namespace fw {
namespace {

std::atomic<const SystemReadings*> g_fixed{nullptr};

const SystemReadings* Fixed() {
    return g_fixed.load(std::memory_order_acquire);
}

}  // namespace

int64_t CurrentTime() {
    const SystemReadings* fixed = Fixed();
    return fixed != nullptr ? fixed->currentTime : static_cast<int64_t>(std::time(nullptr));
}

uint32_t TickCountMs() {
    if (const SystemReadings* fixed = Fixed()) {
        return fixed->tickCountMs;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Keeps the low 32 bits: after 4294967296 ms, about 49.7 days, the count starts at 0 again.
    return static_cast<uint32_t>(ms);
}

uint64_t FreePhysicalMemoryBytes() {
    if (const SystemReadings* fixed = Fixed()) {
        return fixed->freePhysicalMemoryBytes;
    }
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) {
        return 0;
    }
    // freeram counts blocks of mem_unit bytes; widening first keeps the product in 64 bits.
    return static_cast<uint64_t>(info.freeram) * info.mem_unit;
}

void FixSystemReadings(const SystemReadings* readings) {
    // Pairs with the acquire in Fixed, so a thread that sees the pointer also sees the struct
    // filled in.
    g_fixed.store(readings, std::memory_order_release);
}

}  // namespace fw
