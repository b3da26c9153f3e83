/*
 * Shares one unowned host pointer between threads through a release store and acquire load.
 */
#include "render/EngineHost.h"

#include <atomic>

namespace {
std::atomic<EngineHost*> g_host{nullptr};
}

EngineHost* GetEngineHost() { return g_host.load(std::memory_order_acquire); }

void SetEngineHost(EngineHost* host) { g_host.store(host, std::memory_order_release); }
