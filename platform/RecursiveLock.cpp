/*
 * Wraps a recursive mutex and keeps one count per thread across all locks, raised after each entry
 * and lowered before each exit.
 */
#include "platform/RecursiveLock.h"

namespace fw {
namespace {
thread_local int t_held = 0;
}

void RecursiveLock::Lock() {
    m_mutex.lock();
    ++t_held;
}

void RecursiveLock::Unlock() {
    --t_held;
    m_mutex.unlock();
}

int RecursiveLock::HeldByThisThread() { return t_held; }

}  // namespace fw
