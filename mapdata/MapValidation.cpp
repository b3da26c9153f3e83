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

bool ObjectWordsInsideCoords(const CMapData& map) {
    for (int16_t i = 0; i < map.m_Header.layerCount; ++i) {
        uint64_t word = map.GetLayer(i)->firstCoord;
        uint32_t end = map.GetLayerObjectEnd(i);
        for (uint32_t object = map.GetLayer(i)->firstObject; object < end; ++object) {
            word += map.GetObject(static_cast<int32_t>(object))->WordCount();
        }
        if (word > map.m_Header.coordWordCount) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool HasConsistentSections(const CMapData& map) {
    return LayerRangesInOrder(map) && ObjectWordsInsideCoords(map) &&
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
