#pragma once

#include <mutex>

namespace fw {

// A lock that the thread holding it may enter again, like the classic
// critical section. Each thread counts how many such locks it holds, so a
// test can check that nothing modal is shown while one is held.
class RecursiveLock {
public:
    void Lock();
    void Unlock();

    // Entries of every RecursiveLock held by the calling thread.
    static int HeldByThisThread();

private:
    std::recursive_mutex m_mutex;
};

class LockGuard {
public:
    explicit LockGuard(RecursiveLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~LockGuard() { m_lock.Unlock(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    RecursiveLock& m_lock;
};

}  // namespace fw
