#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Geometry.h"

class CMapData;

// Builds maps of known content through the map's own containers, for tests
// and benchmarks.
namespace test_maps {

struct MapShape {
    int32_t objectsPerLayer = 6;
    int32_t extraNames = 0;
    int32_t roadPoints = 3;
    bool withRoads = true;
    bool withPolynomial = true;
    const char* mapText = nullptr;
    uint32_t seed = 1;
};

// Layers of the sample map, in order.
enum SampleLayer : int16_t { kBuildingsLayer = 0, kRoadsLayer = 1, kPointsLayer = 2, kLayerCount = 3 };

// Fills every section of an empty map: dictionary, names, three layers
// (areas, roads, points) with their objects and packed geometry, road links
// along and between the road segments, styles, a pattern and a symbol, a
// small stroke font, the polynomial and the map text.
void FillSampleMap(CMapData& map, const MapShape& shape = {});

// Writes a sample map to `path` with the map's own writer and returns the
// file's bytes.
std::vector<uint8_t> WriteSampleMap(const std::string& path, const MapShape& shape = {});

// Builders of maps object by object. The header's counts and checksum are
// brought up to date when the map is saved.

// Appends an empty layer after the map's last one; its index.
int16_t AppendLayer(CMapData& map, uint8_t layerId, uint8_t flags = 0, uint8_t symbolId = 0xFF);

// One object record appended to the map's last layer, with its packed
// words, centre cell and half extent, and the map's extent widened to hold
// it; its index. Points lie in 0..65535.
struct ObjectShape {
    std::vector<fw::Point> points;
    uint32_t name = 0x3FFFF;
    bool area = false;
    bool closed = false;
};
int32_t AppendObject(CMapData& map, const ObjectShape& shape);

// Writes the map with its own writer; throws when it cannot.
void SaveMap(CMapData& map, const std::string& path);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A fresh file path inside the test's temporary root.
std::string TempPath(const std::string& name);

}  // namespace test_maps
