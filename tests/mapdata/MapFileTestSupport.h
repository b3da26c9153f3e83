#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "tests/support/TestEnvironment.h"

// Byte-level access to map files for the map file tests: fields are read and
// patched at their file offsets, not through the program's structs.
namespace map_bytes {

template <typename T>
T Get(const std::vector<uint8_t>& bytes, std::size_t at) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

template <typename T>
void Put(std::vector<uint8_t>& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Where each section of a full map file starts.
struct Layout {
    std::size_t polynomial, font, bitmaps, dictionary, layers, names, objects, coords, road, styles,
        text, end;
};

inline Layout LayoutOf(const std::vector<uint8_t>& file) {
    Layout at{};
    at.polynomial = 476 + Get<uint16_t>(file, 0x9A);
    at.font = at.polynomial + Get<uint16_t>(file, 0x9C);
    at.bitmaps = at.font + 776 + Get<uint32_t>(file, at.font);
    at.dictionary = at.bitmaps + Get<uint32_t>(file, 0x84);
    at.layers = at.dictionary + Get<uint32_t>(file, 0x88);
    at.names = at.layers + 21u * Get<uint16_t>(file, 0x7E);
    at.objects = at.names + Get<uint32_t>(file, 0x80);
    at.coords = at.objects + 11u * Get<uint32_t>(file, 0x74);
    at.road = at.coords + 2u * Get<uint32_t>(file, 0x78);
    at.styles = at.road + Get<uint32_t>(file, 0xA2);
    at.text = at.styles + 44u * Get<uint16_t>(file, 0x7C);
    at.end = at.text + Get<uint32_t>(file, 0x34);
    return at;
}

struct LoadOutcome {
    uint16_t result;
    std::vector<std::string> messages;
};

// Loads a file into the map and collects the message boxes it showed.
inline LoadOutcome LoadMap(CSharedMap& map, const std::string& path) {
    test_env::Messages().Reset();
    fw::File file(path, fw::File::kModeRead | fw::File::kShareDenyWrite);
    LoadOutcome outcome{map.Load(file, path.c_str()), {}};
    for (const auto& shown : test_env::Messages().shown()) {
        outcome.messages.push_back(shown.text);
    }
    return outcome;
}

}  // namespace map_bytes
