#include "mapdata/MapValidation.h"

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
// (a run of records up to one with the last-part bit).
class ObjectWalk {
public:
    explicit ObjectWalk(const CMapData& map)
        : m_objects(reinterpret_cast<const ObjectRec*>(map.m_Objects.m_pData)) {}

    // The words of records [from, to).
    uint64_t Walk(uint32_t from, uint32_t to) {
        uint64_t words = 0;
        for (uint32_t i = from; i < to; ++i) {
            const ObjectRec& object = m_objects[i];
            uint32_t count = object.WordCount();
            words += count;
            m_run += count;
            if (object.IsLastPart()) {
                m_longest = m_run > m_longest ? m_run : m_longest;
                m_run = 0;
            }
        }
        return words;
    }

    // Records after the last last-part record form an object too.
    uint64_t Longest() const { return m_run > m_longest ? m_run : m_longest; }

private:
    const ObjectRec* m_objects;
    uint64_t m_run = 0;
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
    return LayerRangesInOrder(map) && ObjectWordsInsideLayers(map, maxObjectWords) &&
           map.m_Dictionary.IsWellFormed() && map.m_Names.IsWellFormed() &&
           map.m_Bitmaps.IsWellFormed() && (map.IsViewType() || map.m_Font.IsWellFormed());
}

bool HasUsableRoadLinks(const CMapData& map) {
    const CRoadLinkTable& links = map.m_RoadLinks;
    int32_t count = links.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const auto* link = links.At<RoadLink>(i);
        if (link->fromSegment >= links.m_nSegmentCount || link->toSegment >= links.m_nSegmentCount ||
            (i > 0 && CompareLinks(links.At<RoadLink>(i - 1), link) > 0)) {
            return false;
        }
    }
    return true;
}
