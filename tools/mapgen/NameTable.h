#pragma once

#include <cstdint>
#include <map>
#include <string>

class CNameBuffer;

namespace mapgen {

// Appends names to the map's names buffer and hands out their offsets,
// refusing a name that the field meant to hold it cannot address.
class NameTable {
public:
    static constexpr uint8_t kNoKind = 255;

    explicit NameTable(CNameBuffer& names) : m_names(names) {}

    // For an object's 18-bit name field.
    uint32_t AddObjectName(const std::string& text, uint8_t kind);
    // For the 22-bit code field of a two-part layer (the first part).
    uint32_t AddFirstPart(const std::string& text, uint8_t kind);
    // House numbers are shared by every building that carries them.
    uint32_t HouseNumber(const std::string& text);

    int32_t Count() const { return m_count; }

private:
    uint32_t Append(const std::string& text, uint8_t kind, uint32_t limit);

    CNameBuffer& m_names;
    std::map<std::string, uint32_t> m_houseNumbers;
    int32_t m_count = 0;
};

}  // namespace mapgen
