#include "platform/WaitCursor.h"

#include <atomic>

namespace fw {
namespace {
std::atomic<int> g_waits{0};
std::atomic<WaitCursorObserver> g_observer{nullptr};

void Notify() {
    if (WaitCursorObserver observer = g_observer.load()) {
        observer();
    }
}

}  // namespace

void BeginWaitCursor() {
    if (g_waits.fetch_add(1) == 0) {
        Notify();
    }
}

// An end without a begin leaves the count at 0, as the classic one did.
void EndWaitCursor() {
    int count = g_waits.load();
    while (count > 0 && !g_waits.compare_exchange_weak(count, count - 1)) {
    }
    if (count == 1) {
        Notify();
    }
}

void SetWaitCursorObserver(WaitCursorObserver observer) { g_observer.store(observer); }

int WaitCursorCount() { return g_waits.load(); }

}  // namespace fw
