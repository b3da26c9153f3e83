/*
 * Builds display names for objects and searches two-part names for a piece of text. An object
 * index is either a point object's record offset plus a large base, or a map object whose layer
 * decides how its name is put together. In a two-part layer the object code is the name offset of
 * the first part and the name index that of the second. The search compares second parts only,
 * then uses GetObjectName to return the full name.
 */
#include <algorithm>
#include <cstring>

#include "common/CaseTables.h"
#include "mapdata/SharedMap.h"

namespace {

constexpr int32_t kFirstPointObject = CPointObjectStore::kObjectIndexBase;
constexpr uint16_t kModeFull = 0;
constexpr uint16_t kModeShort = 1;

// Appends the text to the terminated text of `length` bytes in out, cut to
// the capacity; returns the new length.
std::size_t AppendCut(char* out, std::size_t length, const char* text, std::size_t capacity) {
    // One byte is kept for the terminator: with capacity 4 and length 2, one more character fits.
    // The capacity must be above the starting length.
    for (; *text != '\0' && length + 1 < capacity; ++text) {
        out[length++] = *text;
    }
    out[length] = '\0';
    return length;
}

}  // namespace

uint32_t CSharedMap::GetObjectNameIndex(int32_t object) const {
    return GetObject(object)->NameOffset();
}

uint32_t CSharedMap::GetObjectCode(int32_t object) const {
    return GetObject(object)->Code();
}

char* CSharedMap::GetObjectName(char* out, int32_t object, std::size_t capacity) const {
    if (capacity == 0) {
        return out;
    }
    out[0] = '\0';
    char text[kDisplayTextSize];
    // This test comes before the layer lookup because point objects belong to no layer. Index
    // 100000026 means the record at offset 26.
    if (object >= kFirstPointObject) {
        m_PointObjects.GetTextAt(object - kFirstPointObject, text, sizeof text);
        return FinishDisplayText(text, out, capacity);
    }
    int16_t layer = FindLayerOfObject(object);
    if (layer < 0) {
        return out;
    }
    const bool twoPart = GetLayer(layer)->HasTwoPartNames();
    const uint32_t first = twoPart ? GetObjectCode(object) : GetObjectNameIndex(object);
    // Without a first part the name stays empty, even if a second part exists.
    if (first == ObjectRec::kNoCode || first == ObjectRec::kNoName) {
        return out;
    }
    const auto firstPart = static_cast<int32_t>(first);
    std::size_t length = std::strlen(GetNameText(text, firstPart, kModeFull, sizeof text));
    length = AppendCut(text, length, " ", sizeof text);
    // AppendCut leaves length below the buffer size, so at least the terminator's byte remains for
    // the kind text.
    length +=
        std::strlen(GetNameKindText(text + length, firstPart, kModeShort, sizeof text - length));
    if (twoPart) {
        length = AppendCut(text, length, ", ", sizeof text);
        const auto secondPart = static_cast<int32_t>(GetObjectNameIndex(object));
        GetNameText(text + length, secondPart, kModeFull, sizeof text - length);
    }
    return FinishDisplayText(text, out, capacity);
}

int32_t CSharedMap::FindObjectByName(char* out, uint32_t firstPartOffset, int32_t startObject,
                                     const char* text, std::size_t capacity) const {
    if (capacity > 0) {
        out[0] = '\0';
    }
    char mask[kNameSearchSize];
    // The mask is cut and lowered once, before the loop, and then serves for every name compared.
    const std::size_t maskLength = AppendCut(mask, 0, text, sizeof mask);
    LowerInPlace(mask);

    const auto start = static_cast<uint32_t>(std::max(startObject, 0));
    const int16_t firstLayer = FindLayerOfObject(static_cast<int32_t>(start));
    if (firstLayer < 0) {
        return -1;
    }
    char name[kNameSearchSize];
    for (int16_t layer = firstLayer; layer < LayerCount(); ++layer) {
        if (!GetLayer(layer)->HasTwoPartNames()) {
            continue;
        }
        const uint32_t end = GetLayerObjectEnd(layer);
        // Only the first layer can begin partway: with start 120, a layer from 100 begins at 120
        // and the next, from 150, at 150.
        for (uint32_t object = std::max(start, uint32_t{GetLayer(layer)->firstObject});
             object < end; ++object) {
            const auto index = static_cast<int32_t>(object);
            const uint32_t secondPart = GetObjectNameIndex(index);
            // First parts are compared by offset, not by text. The start object itself is tested,
            // so going on after a hit needs the following index.
            if (GetObjectCode(index) != firstPartOffset || secondPart == ObjectRec::kNoName) {
                continue;
            }
            GetNameText(name, static_cast<int32_t>(secondPart), kModeFull, sizeof name);
            if (ContainsFoldedMask(name, std::strlen(name), mask, maskLength)) {
                GetObjectName(out, index, capacity);
                return index;
            }
        }
    }
    return -1;
}
