/*
 * Turns a header's counts and byte lengths into 64-bit section sizes, or into nothing when they
 * fit no map. Sign and remainder tests run before the counts are multiplied, and the container
 * limit after.
 */
#include "mapdata/MapSections.h"

#include <limits>

#include "mapdata/LayerStyle.h"
#include "mapdata/MapRecords.h"
#include "mapdata/RoadLink.h"

namespace {

constexpr uint64_t kContainerLimit = std::numeric_limits<int32_t>::max();

}  // namespace

std::optional<MapSections> MapSections::FromHeader(const MapFileHeader& header) {
    bool viewFile = header.prototypeNameLength != 0;
    if (header.styleCount < 0 || header.layerCount < 0 || header.roadBytes % sizeof(RoadLink) != 0 ||
        header.mapTextLength > std::numeric_limits<uint32_t>::max() - 2) {
        return std::nullopt;
    }
    MapSections sections;
    sections.prototypeName = header.prototypeNameLength;
    sections.polynomial = header.polynomialBytes;
    sections.bitmaps = header.bitmapBytes;
    sections.dictionary = header.dictionaryBytes;
    // The count is known to be non-negative here; three layers of 21 bytes give 63.
    sections.layers = uint64_t{static_cast<uint16_t>(header.layerCount)} * sizeof(LayerRec);
    sections.names = header.namesBytes;
    sections.objects = uint64_t{header.objectCount} * sizeof(ObjectRec);
    sections.coords = uint64_t{header.coordWordCount} * sizeof(uint16_t);
    // A header that names a prototype gets no road section, whatever its roadBytes holds.
    sections.road = viewFile ? 0 : header.roadBytes;
    sections.styles = uint64_t{static_cast<uint16_t>(header.styleCount)} * sizeof(LayerStyleRec);
    // Readers narrow these sizes to int32_t when they attach a buffer, so a larger one must stop
    // here.
    for (uint64_t bytes : {sections.bitmaps, sections.dictionary, sections.names, sections.objects,
                           sections.coords, sections.road}) {
        if (bytes > kContainerLimit) {
            return std::nullopt;
        }
    }
    return sections;
}
