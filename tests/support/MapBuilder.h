#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A fresh file path inside the test's temporary root.
std::string TempPath(const std::string& name);

}  // namespace test_maps
