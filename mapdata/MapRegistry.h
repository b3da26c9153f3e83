#pragma once

#include <cstdint>

namespace fw {
class Archive;
}

class CSharedMap;

// The registry of open maps that documents share by file name. The service
// object implements it; a view file reaches it to open its prototype.
class MapRegistry {
public:
    virtual ~MapRegistry() = default;
    // An open map of that file name with its count raised, a newly loaded
    // one, or null.
    virtual CSharedMap* OpenMap(fw::Archive* archive, const char* name) = 0;
    // Drops one reference; 0 when the map is not registered.
    virtual uint16_t CloseMap(CSharedMap* map) = 0;
};

// The registry in force, or null before the service object exists.
MapRegistry* GetMapRegistry();
void SetMapRegistry(MapRegistry* registry);
