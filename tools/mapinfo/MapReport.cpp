/*
 * Writes a text summary of a loaded map, reading it without changing it. PrintMapReport sets the
 * order: header and layers, then totals, then roads and position, and sample names last. Some
 * figures come straight from the header, while others are counted by walking the layer's records
 * or a buffer's entries. The interface language is shared state outside the map; it is bound only
 * while a sample name is fetched.
 */
#include "tools/mapinfo/MapReport.h"

#include <cmath>
#include <numbers>
#include <string>

#include "mapdata/InterfaceLanguage.h"
#include "mapdata/SharedMap.h"
#include "tools/console/ConsoleMessages.h"

namespace {

constexpr int kSampleNames = 6;

struct LayerSizes {
    uint32_t objects = 0;
    uint32_t records = 0;
    uint32_t words = 0;
};

// An object can consist of several records, and only its last part counts as an object. Three
// records of which the second and third are last parts make 2 objects.
LayerSizes SizesOf(const CSharedMap& map, int16_t layer) {
    LayerSizes sizes;
    const LayerRec* record = map.GetLayer(layer);
    for (uint32_t i = record->firstObject; i < map.GetLayerObjectEnd(layer); ++i) {
        const ObjectRec* object = map.GetObject(static_cast<int32_t>(i));
        ++sizes.records;
        sizes.objects += object->IsLastPart() ? 1 : 0;
        sizes.words += object->WordCount();
    }
    return sizes;
}

// A code page 1251 text as UTF-8, padded with blanks to `width` characters.
std::string Column(const char* text, std::size_t width) {
    std::string utf8 = console::Utf8FromCp1251(text);
    // Code page 1251 has one byte per character, so the source length is the number of characters
    // shown. A Cyrillic word of 4 letters takes 8 bytes in UTF-8, and padding by that size, as
    // printf does, would shift the columns. A width of 0 means no padding.
    std::size_t length = std::string_view(text).size();
    return length < width ? utf8 + std::string(width - length, ' ') : utf8;
}

template <typename Buffer>
int32_t CountRecords(const Buffer& buffer) {
    int32_t count = 0;
    // Follows the buffer's own chain of offsets until a negative one ends it. An empty buffer
    // starts at -1 and counts 0.
    for (int32_t offset = buffer.m_nSize > 0 ? 0 : -1; offset >= 0;
         offset = buffer.GetNextOffset(offset)) {
        ++count;
    }
    return count;
}

void PrintLayers(const CSharedMap& map, std::FILE* out) {
    std::fprintf(out, "Layers (%d):\n", map.LayerCount());
    for (int16_t i = 0; i < map.LayerCount(); ++i) {
        char russian[CMapData::kDisplayTextSize];
        char english[CMapData::kDisplayTextSize];
        const LayerRec* layer = map.GetLayer(i);
        map.m_Dictionary.GetText(russian, static_cast<int16_t>(layer->name), 0, sizeof russian);
        map.m_Dictionary.GetText(english, static_cast<int16_t>(layer->name), 2, sizeof english);
        LayerSizes sizes = SizesOf(map, i);
        std::fprintf(out, "  %2d  id %3u  %s %-22s %7u objects %7u records %8u words%s%s\n", i,
                     layer->layerId, Column(russian, 32).c_str(), english, sizes.objects,
                     sizes.records, sizes.words, layer->HasTwoPartNames() ? "  two-part names" : "",
                     layer->symbolId != LayerRec::kNoSymbol ? "  symbol" : "");
    }
}

// Display names in the Russian and the English interface.
void PrintSampleNames(const CSharedMap& map, std::FILE* out) {
    std::fprintf(out, "Sample names:\n");
    auto count = static_cast<int32_t>(map.m_Header.objectCount);
    for (int k = 1; k <= kSampleNames && count > 0; ++k) {
        // Picks objects at even distances, leaving out the ends: 700 objects give 100, 200 and so
        // on to 600. The product is taken in 64 bits so that large counts don't overflow. With
        // fewer than 7 objects some are repeated: 3 give 0, 0, 1, 1, 2, 2.
        auto object = static_cast<int32_t>(int64_t{count} * k / (kSampleNames + 1));
        char names[2][CMapData::kDisplayTextSize];
        for (uint16_t english = 0; english < 2; ++english) {
            // The loop variable itself serves as the flag, 0 for Russian and 1 for English. Its
            // address is bound, so it must be released before the variable ends.
            interface_language::BindFlag(&english);
            map.GetObjectName(names[english], object, sizeof names[english]);
            interface_language::BindFlag(nullptr);
        }
        // The Russian name passes through Column just for its conversion to UTF-8.
        std::fprintf(out, "  object %d: %s  (%s)\n", object, Column(names[0], 0).c_str(), names[1]);
    }
}

void PrintRoadsAndPlace(const CSharedMap& map, std::FILE* out) {
    const MapFileHeader& h = map.m_Header;
    std::fprintf(out, "Road network: %u segments in %u layers from layer %u, %d links\n",
                 map.m_RoadLinks.m_nSegmentCount, uint32_t{h.roadLayerCount},
                 uint32_t{h.firstRoadLayer}, map.m_RoadLinks.GetCount());
    // As a double it keeps the divisions below from truncating. A span of 20000 at 50 units per
    // 100 m is 400 hundreds of metres, printed as 40.0 km.
    double units = h.unitsPer100m;
    std::fprintf(out, "Extent: x %u..%u, y %u..%u (%.1f x %.1f km at %u units per 100 m)\n",
                 uint32_t{h.xMin}, uint32_t{h.xMax}, uint32_t{h.yMin}, uint32_t{h.yMax},
                 (h.xMax - h.xMin) / units / 10.0, (h.yMax - h.yMin) / units / 10.0,
                 uint32_t{h.unitsPer100m});
    if (map.HasPolynomial()) {
        auto x = static_cast<int32_t>((h.xMin + h.xMax) / 2);
        auto y = static_cast<int32_t>((h.yMin + h.yMax) / 2);
        std::fprintf(out, "Georeference: the centre lies at %.5f N, %.5f E\n",
                     map.MapToGeoB(x, y) * 180 / std::numbers::pi,
                     map.MapToGeoA(x, y) * 180 / std::numbers::pi);
    } else {
        std::fprintf(out, "Georeference: none\n");
    }
}

}  // namespace

void PrintMapReport(const CSharedMap& map, std::FILE* out) {
    const MapFileHeader& h = map.m_Header;
    std::fprintf(out, "Map %s: format %u, checksum 0x%04X\n", map.m_szFileName,
                 uint32_t{h.formatNumber}, uint32_t{h.checksum});
    PrintLayers(map, out);
    int32_t glyphs = 0;
    for (int c = 0; c < 256; ++c) {
        // A character counts as present in the font when its advance is above zero.
        glyphs += map.m_Font.Header().advance[c] > 0 ? 1 : 0;
    }
    std::fprintf(
        out,
        "Totals: %u object records, %u coordinate words (at most %u in one object), %d names "
        "(%d bytes), %d dictionary entries, %d styles, %d bitmaps (%u pattern and %u symbol ids), "
        "%d font characters\n",
        h.objectCount, h.coordWordCount, map.m_nMaxObjectWords, CountRecords(map.m_Names),
        map.m_Names.m_nSize, CountRecords(map.m_Dictionary), map.m_Styles.GetCount(),
        CountRecords(map.m_Bitmaps), uint32_t{map.m_Bitmaps.Count(0)},
        uint32_t{map.m_Bitmaps.Count(1)}, glyphs);
    PrintRoadsAndPlace(map, out);
    PrintSampleNames(map, out);
}
