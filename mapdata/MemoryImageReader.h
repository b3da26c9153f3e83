#pragma once

#include <cstdint>

#include "mapdata/MapSections.h"

class CRecordBuffer;
class CSharedMap;

// Reads a map from a memory image of a whole map file. The large sections
// are borrowed from the image instead of copied; layers, styles, the
// polynomial and the map text are copied.
class MemoryImageReader {
public:
    MemoryImageReader(CSharedMap& map, uint8_t* image, uint32_t size);

    // 1, or 0 after closing the map and showing why.
    uint16_t Run(const char* fileName);

private:
    void ReadHeader();
    void ReadPrototypeAndPolynomial(const char* fileName);
    void ReadStrokeFont();
    void CheckRemainingSize() const;
    void ReserveCopiedSections();
    void BorrowSections();
    void CopyMapText();
    void Borrow(CRecordBuffer& buffer, uint64_t bytes);
    void Copy(void* into, uint64_t bytes);

    CSharedMap& m_map;
    uint8_t* m_image;
    uint32_t m_size;
    uint64_t m_position = 0;
    MapSections m_sections;
};
