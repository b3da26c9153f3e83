#pragma once

#include <cstdint>

// Display flags of a vehicle, the bits of the automation's show mode.
inline constexpr uint8_t VF_AUTOSEEK = 0x01;
inline constexpr uint8_t VF_SYMBOL = 0x02;
inline constexpr uint8_t VF_MODEBIT1 = 0x04;
inline constexpr uint8_t VF_NAME = 0x08;
inline constexpr uint8_t VF_BLINK = 0x10;
inline constexpr uint8_t VF_INNER_SQUARE = 0x20;
inline constexpr uint8_t VF_SQUARE = 0x40;
inline constexpr uint8_t VF_CIRCLE = 0x80;

#pragma pack(push, 1)

// One slot of the vehicle table that automation fills and the overlays draw;
// the application keeps the table, the view engine reaches it through its host.
struct VehicleRec {
    static constexpr int32_t kNoPosition = 2147483647;
    static constexpr int kNameSize = 32;

    int32_t x;
    int32_t y;
    int16_t heading;      // degrees
    uint16_t symbolSize;  // map units
    char name[kNameSize];
    uint8_t minSymbolPixels;
    uint8_t symbolChar;    // glyph 0..127 of the program's symbol font
    uint16_t symbolWidth;  // glyph black box at font height 256; 0 unmeasured
    uint8_t flags;
    uint8_t red;
    uint8_t green;
    uint8_t blue;

    // A slot without a position is neither drawn nor hit.
    bool HasPosition() const { return x != kNoPosition && y != kNoPosition; }
};

#pragma pack(pop)

static_assert(sizeof(VehicleRec) == 52);
