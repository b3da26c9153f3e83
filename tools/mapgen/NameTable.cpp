/*
 * Adds texts to the shared names buffer and returns their offsets, which objects store in place of
 * the text. Each public method picks the limit of its target field, and house numbers are looked
 * up first so that equal ones share one offset.
 */
#include "tools/mapgen/NameTable.h"

#include <stdexcept>

#include "mapdata/MapRecords.h"
#include "mapdata/NameBuffer.h"

namespace mapgen {

uint32_t NameTable::Append(const std::string& text, uint8_t kind, uint32_t limit) {
    int32_t offset = m_names.AddName(text.c_str(), kind);
    // `limit` itself is refused too, because that value marks an empty field. The check follows
    // the append, so a refused name is already in the buffer but is not counted.
    if (offset < 0 || static_cast<uint32_t>(offset) >= limit) {
        throw std::length_error("the names buffer is too large for the object fields");
    }
    ++m_count;
    return static_cast<uint32_t>(offset);
}

uint32_t NameTable::AddObjectName(const std::string& text, uint8_t kind) {
    return Append(text, kind, ObjectRec::kNoName);
}

uint32_t NameTable::AddFirstPart(const std::string& text, uint8_t kind) {
    return Append(text, kind, ObjectRec::kNoCode);
}

uint32_t NameTable::HouseNumber(const std::string& text) {
    auto found = m_houseNumbers.find(text);
    if (found != m_houseNumbers.end()) {
        return found->second;
    }
    uint32_t offset = AddObjectName(text, kNoKind);
    m_houseNumbers.emplace(text, offset);
    return offset;
}

}  // namespace mapgen
