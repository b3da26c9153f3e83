#include "tests/fuzz/DecodeLoadedMap.h"

#include <vector>

#include "mapdata/SharedMap.h"

namespace {

// One buffer for every object, sized by the longest-object count (a record
// decodes to at most one point a word), so a record the count misses
// overruns it.
void DecodeEveryObject(const CSharedMap& map) {
    std::vector<fw::Point> points(std::size_t{map.m_nMaxObjectWords} + 1);
    char name[CMapData::kDisplayTextSize];
    for (int16_t layer = 0; layer < map.LayerCount(); ++layer) {
        uint32_t word = map.GetLayer(layer)->firstCoord;
        for (uint32_t object = map.GetLayer(layer)->firstObject;
             object < map.GetLayerObjectEnd(layer); ++object) {
            uint32_t words = map.GetObject(static_cast<int32_t>(object))->WordCount();
            fw::Rect box;
            map.DecodePoints(word, static_cast<int32_t>(words), points.data(), nullptr, 0, &box);
            map.GetObjectName(name, static_cast<int32_t>(object), sizeof name);
            word += words;
        }
    }
}

void DecodeEveryName(const CSharedMap& map) {
    char text[CMapData::kNameSearchSize];
    for (int32_t offset = map.m_Names.m_nSize > 0 ? 0 : -1; offset >= 0;
         offset = map.m_Names.GetNextOffset(offset)) {
        map.GetNameText(text, offset, 2, sizeof text);
        map.GetNameKindText(text, offset, 3, sizeof text);
    }
}

}  // namespace

void DecodeLoadedMap(const CSharedMap& map) {
    DecodeEveryObject(map);
    DecodeEveryName(map);
}
