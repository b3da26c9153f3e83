#pragma once

#include <cstdint>
#include <optional>

#include "mapdata/MapFileHeader.h"

// The byte sizes of the sections a header declares, in file order. The
// stroke font's size is in its own header, so it is not among them.
struct MapSections {
    static constexpr uint32_t kFontHeaderBytes = 776;

    uint64_t prototypeName = 0;
    uint64_t polynomial = 0;
    uint64_t bitmaps = 0;
    uint64_t dictionary = 0;
    uint64_t layers = 0;
    uint64_t names = 0;
    uint64_t objects = 0;
    uint64_t coords = 0;
    uint64_t road = 0;
    uint64_t styles = 0;

    // Nothing for a header whose counts no map can have: a negative count, a
    // road section of partial links, a section beyond a container's reach, a
    // map text whose terminator would not fit 32 bits.
    static std::optional<MapSections> FromHeader(const MapFileHeader& header);

    // The sections from the bitmap library to the styles.
    uint64_t AfterFont() const {
        return bitmaps + dictionary + layers + names + objects + coords + road + styles;
    }
};
