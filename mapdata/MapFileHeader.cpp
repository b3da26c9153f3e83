/*
 * Recognises the two known header texts, checks that a header can be loaded, and brings the older
 * form into the newer one, so that later code deals with a single layout. It also fills the header
 * of a new map.
 */
#include "mapdata/MapFileHeader.h"

#include <cstring>

namespace map_file {
namespace {

// These 65 bytes run past the checksum but end before formatNumber at offset 80, so the conversion
// leaves the format number and everything after it intact.
constexpr std::size_t kVersion30TextEnd = sizeof kMagic30;

bool StartsWith(const MapFileHeader& header, const char* text, std::size_t length) {
    return std::memcmp(&header, text, length) == 0;
}

}  // namespace

HeaderVersion DetectVersion(const MapFileHeader& header) {
    if (StartsWith(header, kMagic35, sizeof kMagic35)) {
        return HeaderVersion::V35;
    }
    if (StartsWith(header, kMagic30, sizeof kMagic30)) {
        return HeaderVersion::V30;
    }
    return HeaderVersion::Unknown;
}

void ConvertVersion30(MapFileHeader& header) {
    std::memset(&header, 0, kVersion30TextEnd);
    std::memcpy(header.magic, kMagic35, sizeof kMagic35);
}

bool AcceptHeader(MapFileHeader& header) {
    HeaderVersion version = DetectVersion(header);
    // The checks come before the conversion, so a refused header is left as it was read.
    if (version == HeaderVersion::Unknown || header.formatNumber > kFormatNumber ||
        header.unitsPer100m == 0) {
        return false;
    }
    if (version == HeaderVersion::V30) {
        ConvertVersion30(header);
    }
    return true;
}

void InitNewHeader(MapFileHeader& header, uint32_t creationTime) {
    std::memset(&header, 0, sizeof header);
    std::memcpy(header.magic, kMagic35, sizeof kMagic35);
    header.formatNumber = kFormatNumber;
    header.firstRoadLayer = kNoRoadLayer;
    // The minimum starts above the maximum, which is 0, so the box is empty.
    header.xMin = 0xFFFF;
    header.yMin = 0xFFFF;
    header.backgroundGrey = 0xC0;
    header.backgroundRed = 0xC0;
    header.backgroundGreen = 0xC0;
    header.backgroundBlue = 0xC0;
    header.creationTime = creationTime;
    // Nothing reads the marks; they only make two maps made at different
    // times differ.
    header.creationMarkA = creationTime & 0x0F;
    // A creation time ending in 0x5A gives mark A 0x0A and mark B 0x05.
    header.creationMarkB = (creationTime >> 4) & 0x0F;
}

}  // namespace map_file
