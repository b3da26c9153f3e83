#pragma once

#include <cstdint>

// The classic Sleep, through a service that tests replace so that waits the
// code makes are recorded instead of spent.
namespace fw {

void Sleep(uint32_t milliseconds);

using Sleeper = void (*)(uint32_t milliseconds);
// From now on Sleep calls `sleeper`; null restores the real wait.
void ReplaceSleep(Sleeper sleeper);

}  // namespace fw
