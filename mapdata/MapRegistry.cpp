/*
 * Holds one process-wide registry pointer, neither owned nor locked here.
 */
#include "mapdata/MapRegistry.h"

namespace {
MapRegistry* g_registry = nullptr;
}

MapRegistry* GetMapRegistry() { return g_registry; }

void SetMapRegistry(MapRegistry* registry) { g_registry = registry; }
