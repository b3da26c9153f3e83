#pragma once

#include <cstdint>

// Readings of the system's clocks and memory. Tests fix them so that stamps
// made from them can be checked exactly.
namespace fw {

// Seconds since 1970.
int64_t CurrentTime();
// Milliseconds since the system started, wrapping at 32 bits.
uint32_t TickCountMs();
// Physical memory not in use, in bytes.
uint64_t FreePhysicalMemoryBytes();

struct SystemReadings {
    int64_t currentTime = 0;
    uint32_t tickCountMs = 0;
    uint64_t freePhysicalMemoryBytes = 0;
};

// From now on the three readings come from `readings`, which must outlive
// the binding; null restores the system's own.
void FixSystemReadings(const SystemReadings* readings);

}  // namespace fw
