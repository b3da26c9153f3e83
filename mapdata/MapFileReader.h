#pragma once

#include <cstdint>

#include "mapdata/MapSections.h"

namespace fw {
class File;
}

class CMapData;
class CRecordArray;
class CRecordBuffer;

// Reads a map or view file into a map object. Every size the header declares
// is checked against the file before anything is reserved, and the sections
// are checked for consistency before the map trusts them.
class MapFileReader {
public:
    MapFileReader(CMapData& map, fw::File& file);

    // The map's load: 1, or 0 after closing the map and showing why.
    uint16_t Run(const char* fileName);

private:
    void ReadHeader();
    void ReadPrototypeName(const char* fileName);
    void ReserveContainers();
    void ReadSections();
    void ReadStrokeFont();
    void ReadBitmaps();
    void ReadRecords(CRecordBuffer& buffer, uint64_t bytes);
    void ReadElements(CRecordArray& array, int32_t count);
    void ReadMapText();

    // Reads exactly `bytes` or refuses the file.
    void ReadExactly(void* into, uint64_t bytes);
    void Require(uint64_t bytes) const;
    void Consume(uint64_t bytes);
    uint32_t PeekU32();

    CMapData& m_map;
    fw::File& m_file;
    uint64_t m_remaining;
    MapSections m_sections;
};
