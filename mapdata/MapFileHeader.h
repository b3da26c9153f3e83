#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The 476-byte header at the start of every map file and view file. Bytes
// not named here are reserved: 0 in a new map and carried unchanged.
struct MapFileHeader {
    char magic[40];
    uint32_t creationMarkA;
    uint8_t reserved2C[4];
    uint32_t creationMarkB;
    uint32_t mapTextLength;
    uint16_t checksum;
    uint8_t reserved3A[22];
    uint16_t formatNumber;
    uint32_t creationTime;
    uint32_t xMin;
    uint32_t xMax;
    uint32_t yMin;
    uint32_t yMax;
    uint16_t unitsPer100m;
    uint8_t reserved68[4];
    uint32_t maxObjectPoints;
    uint8_t reserved70[4];
    uint32_t objectCount;
    uint32_t coordWordCount;
    int16_t styleCount;
    int16_t layerCount;
    uint32_t namesBytes;
    uint32_t bitmapBytes;
    uint32_t dictionaryBytes;
    uint8_t reserved8C[10];
    uint8_t backgroundGrey;
    uint8_t backgroundRed;
    uint8_t backgroundGreen;
    uint8_t backgroundBlue;
    uint16_t prototypeNameLength;
    uint16_t polynomialBytes;
    uint16_t firstRoadLayer;
    uint16_t roadLayerCount;
    uint32_t roadBytes;
    uint8_t reservedA6[54];
    uint8_t byteTable[256];
};

#pragma pack(pop)

static_assert(sizeof(MapFileHeader) == 476);
static_assert(offsetof(MapFileHeader, creationMarkA) == 0x28);
static_assert(offsetof(MapFileHeader, creationMarkB) == 0x30);
static_assert(offsetof(MapFileHeader, mapTextLength) == 0x34);
static_assert(offsetof(MapFileHeader, checksum) == 0x38);
static_assert(offsetof(MapFileHeader, formatNumber) == 0x50);
static_assert(offsetof(MapFileHeader, creationTime) == 0x52);
static_assert(offsetof(MapFileHeader, unitsPer100m) == 0x66);
static_assert(offsetof(MapFileHeader, maxObjectPoints) == 0x6C);
static_assert(offsetof(MapFileHeader, objectCount) == 0x74);
static_assert(offsetof(MapFileHeader, styleCount) == 0x7C);
static_assert(offsetof(MapFileHeader, namesBytes) == 0x80);
static_assert(offsetof(MapFileHeader, backgroundGrey) == 0x96);
static_assert(offsetof(MapFileHeader, prototypeNameLength) == 0x9A);
static_assert(offsetof(MapFileHeader, firstRoadLayer) == 0x9E);
static_assert(offsetof(MapFileHeader, roadBytes) == 0xA2);
static_assert(offsetof(MapFileHeader, byteTable) == 0xDC);

namespace map_file {

inline constexpr uint16_t kFormatNumber = 850;
inline constexpr uint16_t kNoRoadLayer = 0xFFFF;
inline constexpr uint16_t kPolynomialBytes = 96;
inline constexpr std::size_t kMaxPrototypeName = 260;

// The header texts, each with its terminating NUL.
inline constexpr char kMagic35[] = "Korvalis data file v.3.5.\r\n\x1A###%^*&$";
inline constexpr char kMagic30[] =
    "Korvalis data file v.3.0 (c)Brimlund, K.Varnele, 1997\r\n\x1A###%^*&$";
static_assert(sizeof kMagic35 == 37);
static_assert(sizeof kMagic30 == 65);

enum class HeaderVersion { Unknown, V30, V35 };

HeaderVersion DetectVersion(const MapFileHeader& header);

// Rewrites a version-3.0 header as a version-3.5 one. The old text runs on
// over the creation marks, the map text length and the checksum, so those
// are cleared too: the map then has no text and its checksum is computed
// from its data.
void ConvertVersion30(MapFileHeader& header);

// Accepts a header a reader can load (a known text, a format number the
// program knows, units per 100 m set) and converts a version-3.0 one.
bool AcceptHeader(MapFileHeader& header);

// A header as a new map object has it.
void InitNewHeader(MapFileHeader& header, uint32_t creationTime);

}  // namespace map_file
