#include "platform/WaitCursor.h"

#include <atomic>

namespace fw {
namespace {
std::atomic<int> g_waits{0};
}

void BeginWaitCursor() { g_waits.fetch_add(1); }

// An end without a begin leaves the count at 0, as the classic one did.
void EndWaitCursor() {
    int count = g_waits.load();
    while (count > 0 && !g_waits.compare_exchange_weak(count, count - 1)) {
    }
}

int WaitCursorCount() { return g_waits.load(); }

}  // namespace fw
