#include "mapdata/MapValidation.h"

#include <algorithm>

#include "mapdata/MapData.h"

namespace {

bool LayerRangesInOrder(const CMapData& map) {
    const MapFileHeader& header = map.m_Header;
    uint32_t previousObject = 0;
    uint32_t previousCoord = 0;
    for (int16_t i = 0; i < header.layerCount; ++i) {
        const LayerRec* layer = map.GetLayer(i);
        if (layer->firstObject < previousObject || layer->firstObject > header.objectCount ||
            layer->firstCoord < previousCoord || layer->firstCoord > header.coordWordCount) {
            return false;
        }
        previousObject = layer->firstObject;
        previousCoord = layer->firstCoord;
    }
    return true;
}

// Walks object records in file order, summing the words of each object
// (a run of records up to one with the last-part bit). The running total
// alone is carried from record to record; an object's words are the total's
// rise since the previous object ended, which keeps the loop short.
class ObjectWalk {
public:
    explicit ObjectWalk(const CMapData& map)
        : m_objects(reinterpret_cast<const ObjectRec*>(map.m_Objects.m_pData)) {}

    // The words of records [from, to).
    uint64_t Walk(uint32_t from, uint32_t to) {
        const uint64_t before = m_total;
        uint64_t total = m_total;
        for (uint32_t i = from; i < to; ++i) {
            const ObjectRec& object = m_objects[i];
            total += object.WordCount();
            if (object.IsLastPart()) {
                const uint64_t words = total - m_objectStart;
                m_longest = words > m_longest ? words : m_longest;
                m_objectStart = total;
            }
        }
        m_total = total;
        return total - before;
    }

    // Records after the last last-part record form an object too.
    uint64_t Longest() const {
        const uint64_t open = m_total - m_objectStart;
        return open > m_longest ? open : m_longest;
    }

private:
    const ObjectRec* m_objects;
    uint64_t m_total = 0;
    uint64_t m_objectStart = 0;
    uint64_t m_longest = 0;
};

// Each layer's records must end by the next layer's first word; records
// before the first layer are never drawn but still count for the longest
// object, which no decode buffer may be smaller than.
bool ObjectWordsInsideLayers(const CMapData& map, uint32_t& maxObjectWords) {
    const MapFileHeader& header = map.m_Header;
    ObjectWalk walk(map);
    walk.Walk(0, header.layerCount > 0 ? map.GetLayer(0)->firstObject : header.objectCount);
    for (int16_t i = 0; i < header.layerCount; ++i) {
        const LayerRec* layer = map.GetLayer(i);
        uint64_t end = layer->firstCoord + walk.Walk(layer->firstObject, map.GetLayerObjectEnd(i));
        if (end > map.GetLayerCoordEnd(i)) {
            return false;
        }
    }
    if (walk.Longest() > header.coordWordCount) {
        return false;
    }
    maxObjectWords = static_cast<uint32_t>(walk.Longest());
    return true;
}

}  // namespace

bool HasConsistentSections(const CMapData& map, uint32_t& maxObjectWords) {
    return HasConsistentObjects(map, maxObjectWords) && HasWellFormedNames(map) &&
           HasWellFormedTables(map);
}

bool HasConsistentObjects(const CMapData& map, uint32_t& maxObjectWords) {
    return LayerRangesInOrder(map) && ObjectWordsInsideLayers(map, maxObjectWords);
}

bool HasWellFormedNames(const CMapData& map) {
    return map.m_Names.IsWellFormed();
}

bool HasWellFormedTables(const CMapData& map) {
    return map.m_Dictionary.IsWellFormed() && map.m_Bitmaps.IsWellFormed() &&
           (map.IsViewType() || map.m_Font.IsWellFormed());
}

// One pass without early exit, the largest segment number kept instead of
// a test per link: a damaged table is rare and the answer is the same.
bool HasUsableRoadLinks(const CMapData& map) {
    const CRoadLinkTable& links = map.m_RoadLinks;
    const auto* link = reinterpret_cast<const RoadLink*>(links.m_pData);
    const int32_t count = links.GetCount();
    uint64_t disorder = 0;
    uint32_t largestSegment = 0;
    uint64_t previousKey = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint64_t key = link[i].OrderKey();
        disorder |= previousKey > key ? 1 : 0;
        previousKey = key;
        largestSegment =
            std::max({largestSegment, uint32_t{link[i].fromSegment}, uint32_t{link[i].toSegment}});
    }
    return disorder == 0 && (count == 0 || largestSegment < links.m_nSegmentCount);
}
