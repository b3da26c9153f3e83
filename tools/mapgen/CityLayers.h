#pragma once

#include <cstdint>

#include "tools/mapgen/MapDictionary.h"

namespace mapgen {

// The layers of a generated map, in drawing order. The four road layers
// follow each other, as the road network needs.
enum class CityLayer : uint8_t {
    Forests,
    Parks,
    Industry,
    Contours,
    Water,
    Squares,
    Buildings,
    Railways,
    CityLimits,
    Avenues,
    Streets,
    OneWayStreets,
    Lanes,
    Stations,
    Schools,
    Hospitals,
    Churches,
    Museums,
    Theatres,
    PostOffices,
    Pharmacies,
    Shops,
    Cafes,
    Banks,
    Count
};

inline constexpr int kCityLayerCount = static_cast<int>(CityLayer::Count);
inline constexpr CityLayer kFirstRoadLayer = CityLayer::Avenues;
inline constexpr int kRoadLayerCount = 4;

// Bitmap ids of the fill patterns.
enum class PatternId : uint8_t { Forest = 1, Park = 2, Industry = 3, Paving = 4 };

struct CityLayerInfo {
    WordForms name;
    bool twoPartNames;  // buildings and organisations: street or firm, then house number
    uint8_t symbolId;   // point symbol in the bitmap library, or none
};

const CityLayerInfo& LayerInfo(CityLayer layer);
// The layer identifier that the styles are keyed by.
uint8_t LayerId(CityLayer layer);

}  // namespace mapgen
