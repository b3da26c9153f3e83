/*
 * Resizes and frees blocks through the C heap, asking an optional, atomically stored hook first
 * whether to refuse the request.
 */
#include "common/BlockMemory.h"

#include <atomic>
#include <cstdlib>

namespace block_memory {
namespace {
std::atomic<FailureHook> g_failureHook{nullptr};
}

void* Reallocate(void* block, std::size_t bytes) {
    FailureHook hook = g_failureHook.load(std::memory_order_relaxed);
    if (hook != nullptr && hook(bytes)) {
        return nullptr;
    }
    // realloc with size 0 may free the block and return null, which callers would take for
    // failure.
    return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void Free(void* block) { std::free(block); }

void SetFailureHook(FailureHook hook) { g_failureHook.store(hook, std::memory_order_relaxed); }

}  // namespace block_memory
