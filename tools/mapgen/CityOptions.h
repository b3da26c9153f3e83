#pragma once

#include <cstdint>
#include <vector>

namespace mapgen {

// How big and how dense a generated city is. Lengths are map units
// (half metres).
struct CityOptions {
    int32_t extent;                     // half the side of the square map
    double radius;                      // of the outer ring road
    std::vector<double> ringFractions;  // ring roads as fractions of the radius, inner first
    int32_t radialCount;                // avenues from the inner ring outwards
    double blockMin;                    // street spacing of the districts' grids
    double blockMax;
    double oldTownBlock;  // street spacing inside the inner ring
    double laneChance;    // of a lane through a block
    double oneWayChance;  // of a district street being one-way
    int32_t lakes;
    int32_t parks;
    int32_t forests;
    int32_t industrialZones;
    double poiPerSquareKm;  // schools, churches, museums, ... together
    int32_t organisations;  // shops, pharmacies, cafes and banks
    double contourMetres;   // height between contour lines; 0 for none
    double reliefMetres;    // of the highest hills

    // The README's demo: a city of about 8 by 8 km, tens of thousands of objects.
    static CityOptions Demo();
    // A small town for quick tests.
    static CityOptions Small();
    // The benchmarks' map: over 200k objects and 4M coordinate words.
    static CityOptions Large();
};

}  // namespace mapgen
