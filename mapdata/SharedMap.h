#pragma once

#include <cstdint>

#include "mapdata/MapData.h"

namespace fw {
class Archive;
}

// The map object that documents share.
class CSharedMap : public CMapData {
public:
    CSharedMap();

    // Reports memory exhausted while reading a section itself.
    uint16_t Load(fw::File& file, const char* fileName) override;

    // Writes a view file: the header, the prototype's file name and the
    // styles. Shows a write failure and returns 0.
    int32_t SaveAsView(fw::Archive& archive);

    // Reads a map from a memory image. Most sections stay in the image and
    // are borrowed, so it must outlive the map; road costs are written into
    // it while jams close roads.
    uint16_t LoadFromMemory(const char* fileName, uint8_t* image, uint32_t size);

private:
    void WriteViewOfViewMap(fw::Archive& archive);
    void WriteViewOfFullMap(fw::Archive& archive);
};
