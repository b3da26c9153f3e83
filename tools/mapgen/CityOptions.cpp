/*
 * Supplies three ready-made parameter sets for cities of different size. Each is a plain
 * aggregate: the initialisers must keep the order of the fields, and a field left out silently
 * becomes zero or empty.
 */
#include "tools/mapgen/CityOptions.h"

namespace mapgen {

// The extent of 8000 half metres makes the map 16000 units, or 8 km, across; the rings lie at
// radii 1408, 3520 and 6400.
CityOptions CityOptions::Demo() {
    return {.extent = 8000,
            .radius = 6400,
            .ringFractions = {0.22, 0.55, 1.0},
            .radialCount = 8,
            .blockMin = 300,
            .blockMax = 480,
            .oldTownBlock = 230,
            .laneChance = 0.3,
            .oneWayChance = 0.2,
            .lakes = 4,
            .parks = 6,
            .forests = 10,
            .industrialZones = 4,
            .poiPerSquareKm = 6,
            .organisations = 3000,
            .contourMetres = 2.5,
            .reliefMetres = 30};
}

// Two rings, at 840 and 2400 units, leave a single belt of districts around the old town.
CityOptions CityOptions::Small() {
    return {.extent = 3000,
            .radius = 2400,
            .ringFractions = {0.35, 1.0},
            .radialCount = 6,
            .blockMin = 280,
            .blockMax = 400,
            .oldTownBlock = 220,
            .laneChance = 0.3,
            .oneWayChance = 0.25,
            .lakes = 2,
            .parks = 2,
            .forests = 3,
            .industrialZones = 1,
            .poiPerSquareKm = 8,
            .organisations = 300,
            .contourMetres = 5,
            .reliefMetres = 30};
}

// The last ring fraction of 1.0 puts the outer ring at the full radius of 20000.
CityOptions CityOptions::Large() {
    return {.extent = 24000,
            .radius = 20000,
            .ringFractions = {0.14, 0.38, 0.68, 1.0},
            .radialCount = 14,
            .blockMin = 360,
            .blockMax = 560,
            .oldTownBlock = 240,
            .laneChance = 0.25,
            .oneWayChance = 0.15,
            .lakes = 14,
            .parks = 30,
            .forests = 40,
            .industrialZones = 16,
            .poiPerSquareKm = 5,
            .organisations = 90000,
            .contourMetres = 1.0,
            .reliefMetres = 90};
}

}  // namespace mapgen
