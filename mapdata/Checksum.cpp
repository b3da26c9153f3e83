/*
 * Computes two table-driven checksums from tables built at compile time by one generator, which
 * folds each byte value through eight shift steps.
 */
#include "mapdata/Checksum.h"

#include <array>

namespace {

template <typename T>
constexpr std::array<T, 256> ReflectedTable(T polynomial) {
    std::array<T, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        T value = static_cast<T>(i);
        for (int bit = 0; bit < 8; ++bit) {
            value = static_cast<T>((value & 1) != 0 ? (value >> 1) ^ polynomial : value >> 1);
        }
        table[i] = value;
    }
    return table;
}

constexpr auto kCrc16Table = ReflectedTable<uint16_t>(0xA001);
constexpr auto kCrc32Table = ReflectedTable<uint32_t>(0xEDB88320u);
static_assert(kCrc16Table[1] == 0xC0C1 && kCrc16Table[2] == 0xC181 && kCrc16Table[3] == 0x0140);

}  // namespace

uint16_t Crc16(uint16_t crc, const uint8_t* data, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // From a running value of 0, the byte 1 picks entry 1 and gives 0xC0C1. A count of zero or
        // less returns the running value unchanged.
        crc = static_cast<uint16_t>(kCrc16Table[((crc >> 8) ^ data[i]) & 0xFF] ^ ((crc & 0xFF) << 8));
    }
    return crc;
}

uint32_t Crc32(uint32_t crc, const uint8_t* data, uint8_t count) {
    if (data == nullptr) {
        return 0;
    }
    // Inverting on entry and exit lets a caller pass the previous result back in to continue over
    // the next piece.
    crc = ~crc;
    for (uint8_t i = 0; i < count; ++i) {
        crc = kCrc32Table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}
