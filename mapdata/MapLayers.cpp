/*
 * Finds, adds and deletes map layers and merges their styles from another map. Layers own
 * consecutive runs of objects and coordinate words, marked only by their start indices, so a
 * change to one layer must keep the later starts and the header counts in step. Styles refer to a
 * layer by its id rather than its index, which is why ids are kept unique and styles are matched
 * through them. Between maps, layers are matched by full name.
 */
#include <bitset>
#include <cstring>
#include <optional>

#include "mapdata/InterfaceLanguage.h"
#include "mapdata/MapData.h"

namespace {

// Layer indices are int16_t, so no valid index equals this value.
constexpr uint16_t kNoLayer = 0xFFFF;
constexpr int kLayerIdCount = 256;
constexpr float kDefaultStyleThreshold = 1.0f / 256;

// The English interface reads layer names in the English word forms.
int16_t LayerNameForm(uint16_t form) {
    if (interface_language::IsEnglish() &&
        (form == DictRec::kFormFull || form == DictRec::kFormShort)) {
        // Relies on the English forms following the same order as the plain ones; forms other than
        // full and short pass through unchanged.
        return static_cast<int16_t>(form + DictRec::kFormEnglishFull);
    }
    return static_cast<int16_t>(form);
}

// The layer's full name inside the dictionary; "" when the word is absent.
const char* FullLayerName(const CMapData& map, int16_t layer) {
    const char* text = map.m_Dictionary.GetRecordPtr(
        static_cast<int16_t>(map.GetLayer(layer)->name), LayerNameForm(DictRec::kFormFull));
    return text != nullptr ? text : "";
}

// Ids freed by DeleteLayer are handed out again. With all 256 taken there is none to give, which
// limits the number of layers AddLayer can reach.
std::optional<uint8_t> SmallestFreeLayerId(const CMapData& map) {
    std::bitset<kLayerIdCount> used;
    for (int16_t i = 0; i < map.m_Header.layerCount; ++i) {
        used.set(map.GetLayer(i)->layerId);
    }
    for (int id = 0; id < kLayerIdCount; ++id) {
        if (!used.test(static_cast<std::size_t>(id))) {
            return static_cast<uint8_t>(id);
        }
    }
    return std::nullopt;
}

// The road-layer range as the road network reads it: unset when either
// value is not positive as a signed 16-bit number.
bool HasRoadLayers(const MapFileHeader& header) {
    // A first layer of 0 counts as set, while 0xFFFF reads as -1 and means unset; the count must
    // be at least 1.
    return static_cast<int16_t>(header.firstRoadLayer) >= 0 &&
           static_cast<int16_t>(header.roadLayerCount) > 0;
}

// The range is half open: first layer 3 with a count of 2 covers layers 3 and 4.
bool IsRoadLayer(const MapFileHeader& header, int16_t layer) {
    return HasRoadLayers(header) && layer >= header.firstRoadLayer &&
           layer < int32_t{header.firstRoadLayer} + header.roadLayerCount;
}

}  // namespace

// The comparison is case-sensitive and uses the name form of the current interface language. The
// first match wins.
uint16_t CMapData::FindLayerByName(const char* name) const {
    for (int16_t i = 0; i < m_Header.layerCount; ++i) {
        if (std::strcmp(FullLayerName(*this, i), name) == 0) {
            return static_cast<uint16_t>(i);
        }
    }
    return kNoLayer;
}

void CMapData::GetLayerName(char* out, int16_t layer, uint16_t form, std::size_t capacity) const {
    m_Dictionary.GetText(out, static_cast<int16_t>(GetLayer(layer)->name), LayerNameForm(form),
                         capacity);
}

// Returns the new layer's index, or kNoLayer when the name is already in use, the dictionary
// refuses the word, no id is free or the record cannot be added.
uint16_t CMapData::AddLayer(const char* name, uint8_t symbolId) {
    if (FindLayerByName(name) != kNoLayer) {
        return kNoLayer;
    }
    uint16_t word = m_Dictionary.AddText(name, DictRec::kFormFull);
    if (word == CDictionaryBuffer::kNoEntry) {
        return kNoLayer;
    }
    std::optional<uint8_t> id = SmallestFreeLayerId(*this);
    if (!id) {
        return kNoLayer;
    }
    LayerRec layer{};
    // Starting at the current totals makes the new last layer empty and leaves the ranges of the
    // earlier layers unchanged.
    layer.firstObject = m_Header.objectCount;
    layer.firstCoord = m_Header.coordWordCount;
    layer.name = word;
    layer.layerId = *id;
    layer.symbolId = symbolId;
    int32_t index = m_Layers.Add(&layer);
    if (index < 0) {
        return kNoLayer;
    }
    ++m_Header.layerCount;
    return static_cast<uint16_t>(index);
}

uint16_t CMapData::DeleteLayer(int16_t layer) {
    // Segment numbers, jams and routes count the objects of the road layers,
    // so those layers stay, and a layer below them moves the range down.
    if (IsRoadLayer(m_Header, layer)) {
        return 0;
    }
    const LayerRec& doomed = *GetLayer(layer);
    // Everything needed from the record is copied out first, because removing records below
    // changes what the reference points at and where the layer's ranges end.
    uint8_t id = doomed.layerId;
    uint32_t firstObject = doomed.firstObject;
    uint32_t firstCoord = doomed.firstCoord;
    uint32_t objects = GetLayerObjectEnd(layer) - firstObject;
    uint32_t words = GetLayerCoordEnd(layer) - firstCoord;

    m_Coords.RemoveAt(static_cast<int32_t>(firstCoord), static_cast<int32_t>(words));
    m_Header.coordWordCount -= words;
    m_Objects.RemoveAt(static_cast<int32_t>(firstObject), static_cast<int32_t>(objects));
    m_Header.objectCount -= objects;
    m_Layers.RemoveAt(layer, 1);
    --m_Header.layerCount;
    // After the removal the next layer sits at this index, so the shift starts here. With starts
    // 0, 10 and 25, deleting the middle layer takes 15 objects away and the last start becomes 10.
    for (int16_t i = layer; i < m_Header.layerCount; ++i) {
        GetLayer(i)->firstObject -= objects;
        GetLayer(i)->firstCoord -= words;
    }
    if (HasRoadLayers(m_Header) && layer < m_Header.firstRoadLayer) {
        --m_Header.firstRoadLayer;
    }

    // The styles must go with the layer, or a later layer given the same id would pick them up.
    // The index stays put after a removal because the next record has moved into its place.
    for (int32_t i = 0; i < m_Styles.GetCount();) {
        if (m_Styles.At<LayerStyleRec>(i)->layerId == id) {
            m_Styles.RemoveAt(i, 1);
            --m_Header.styleCount;
        } else {
            ++i;
        }
    }
    return 1;
}

// Styles of a matching layer are appended to those already here. A layer without a match, or with
// no other map given, gets a default style only if the lookup at threshold 0 finds none.
void CMapData::MergeLayerStyles(const CMapData* other) {
    for (int16_t i = 0; i < m_Header.layerCount; ++i) {
        uint8_t id = GetLayer(i)->layerId;
        uint16_t match =
            other != nullptr ? other->FindLayerByName(FullLayerName(*this, i)) : kNoLayer;
        if (match != kNoLayer) {
            uint8_t otherId = other->GetLayer(static_cast<int16_t>(match))->layerId;
            auto otherUnits = float(other->m_Header.unitsPer100m);
            auto units = float(m_Header.unitsPer100m);
            // Counted first, so merging a map with itself ends.
            int32_t count = other->m_Styles.GetCount();
            for (int32_t s = 0; s < count; ++s) {
                // Works on a copy, so the other map's record keeps its own id and threshold.
                LayerStyleRec style = *other->m_Styles.At<LayerStyleRec>(s);
                if (style.layerId == otherId) {
                    style.layerId = id;
                    // Rescales the threshold by the ratio of the two maps' units: 0.5 at 200 units
                    // per 100 m becomes 1.0 at 100.
                    style.threshold = style.threshold * otherUnits / units;
                    m_Styles.Add(&style);
                }
            }
        } else if (m_Styles.FindLayerStyle(id, 0.0f) == nullptr) {
            LayerStyleRec style = MakeDefaultLayerStyle(id, kDefaultStyleThreshold);
            m_Styles.Add(&style);
        }
    }
    m_Header.styleCount = static_cast<int16_t>(m_Styles.GetCount());
}

// The name offset is set explicitly because 0 is a valid offset, that of the first name. The
// header's objectCount is not raised here.
int32_t CMapData::AddEmptyObject() {
    ObjectRec object{};
    object.SetNameOffset(ObjectRec::kNoName);
    return m_Objects.Add(&object);
}
