#pragma once

#include <cstdint>
#include <vector>

#include "mapdata/MapRecords.h"
#include "platform/Geometry.h"
#include "tools/mapgen/CityLayers.h"
#include "tools/mapgen/PlaneGeometry.h"

class CMapData;

namespace mapgen {

class MapDictionary;

// One map object: one record per part (an area's outline and its holes),
// each part's points without the closing repeat.
struct MapObject {
    std::vector<std::vector<fw::Point>> parts;
    bool area = false;
    bool closed = false;
    uint32_t name = ObjectRec::kNoName;
    // The code field; kUniqueCode gives the object a number of its own.
    uint32_t code = kUniqueCode;

    static constexpr uint32_t kUniqueCode = 0xFFFFFFFF;
};

// The points rounded onto the map grid (clamped to it), without repeats.
std::vector<fw::Point> OnGrid(std::span<const Vec2> points);

// An area of one record per ring: the outline first, then its holes.
MapObject AreaObject(std::span<const Ring> rings, uint32_t name);
// A line that rounds to a single point has no parts.
MapObject LineObject(std::span<const Vec2> path, uint32_t name, bool closed = false);
MapObject PointObject(Vec2 at, uint32_t name, uint32_t code = MapObject::kUniqueCode);

// Collects the objects of every layer, packed as they come, and writes the
// layers into the map in drawing order with their extent and sizes.
class MapAssembler {
public:
    MapAssembler();

    // Returns the index of the object within its layer; -1, adding nothing,
    // for an object without parts.
    int32_t Add(CityLayer layer, const MapObject& object);
    int32_t Count(CityLayer layer) const;
    int64_t ObjectCount() const;

    // Fills the map's layers, objects and coordinate words, the extent and
    // the largest object's point count.
    void WriteInto(CMapData& map, MapDictionary& dictionary) const;

private:
    struct LayerContent {
        std::vector<ObjectRec> records;
        std::vector<uint16_t> words;
        int32_t objects = 0;
    };

    void Widen(const fw::Point& p);

    std::vector<LayerContent> m_layers;
    uint32_t m_nextCode = 1;
    uint32_t m_maxObjectPoints = 0;
    fw::Rect m_extent{0xFFFF, 0xFFFF, 0, 0};
};

}  // namespace mapgen
