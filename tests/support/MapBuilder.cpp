/*
 * Builds sample maps for tests, in memory or saved to disk, and reads and writes raw files. The
 * builder adds names before the objects that refer to them by offset, puts the objects of a layer
 * directly after the layer, and updates the header counts last. A new layer records the current
 * object and word counts as its start, so an appended object belongs to the newest layer.
 * Positions come from a generator seeded by the shape, which makes a map repeatable with the same
 * standard library.
 */
#include "tests/support/MapBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "mapdata/MapData.h"
#include "platform/Cp1251.h"
#include "platform/File.h"

namespace test_maps {
namespace {

using MapPoint = fw::Point;

constexpr uint8_t kStreetKind = 1;
constexpr uint8_t kAvenueKind = 2;
constexpr uint8_t kNoKind = 255;
// Segment s costs 100 + s, so each segment has its own cost.
constexpr int32_t kSegmentCostBase = 100;

// Takes one byte of each coordinate, x in the low half of the word and y in the high half. For
// (0x1234, 0x5678), shift 0 gives 0x7834 and shift 8 gives 0x5612.
uint16_t Planes(uint32_t x, uint32_t y, int shift) {
    return static_cast<uint16_t>(((x >> shift) & 0xFF) | (((y >> shift) & 0xFF) << 8));
}

// The packed words of a polyline: the first point in two byte-plane words,
// then one word per small step or an escaped 16-bit step.
std::vector<uint16_t> EncodePolyline(const std::vector<MapPoint>& points) {
    std::vector<uint16_t> words = {Planes(points[0].x, points[0].y, 0),
                                   Planes(points[0].x, points[0].y, 8)};
    for (std::size_t i = 1; i < points.size(); ++i) {
        int32_t dx = points[i].x - points[i - 1].x;
        int32_t dy = points[i].y - points[i - 1].y;
        // Both steps must fit a signed byte. A zero step is excluded because its word would be 0,
        // which is the escape mark.
        bool small = dx >= -128 && dx <= 127 && dy >= -128 && dy <= 127 && (dx != 0 || dy != 0);
        if (small) {
            // The step (25, -7) becomes the single word 0xF919.
            words.push_back(Planes(static_cast<uint32_t>(dx), static_cast<uint32_t>(dy), 0));
        } else {
            // The step (900, -7) becomes 0, 0xF984, 0xFF03: the escape, then the low bytes, then
            // the high bytes.
            words.push_back(0);
            words.push_back(Planes(static_cast<uint32_t>(dx), static_cast<uint32_t>(dy), 0));
            words.push_back(Planes(static_cast<uint32_t>(dx), static_cast<uint32_t>(dy), 8));
        }
    }
    return words;
}

// Only the coordinate named by each parameter is used: x of minX and maxX, y of minY and maxY.
void Widen(MapFileHeader& header, MapPoint minX, MapPoint maxX, MapPoint minY, MapPoint maxY) {
    header.xMin = std::min(uint32_t{header.xMin}, static_cast<uint32_t>(minX.x));
    header.xMax = std::max(uint32_t{header.xMax}, static_cast<uint32_t>(maxX.x));
    header.yMin = std::min(uint32_t{header.yMin}, static_cast<uint32_t>(minY.y));
    header.yMax = std::max(uint32_t{header.yMax}, static_cast<uint32_t>(maxY.y));
}

// Keeps references to the map and the shape, so both must outlive it. AddNames has to run before
// AddRoads and AddPoints, which take name offsets from m_streets, and the add steps share one
// random generator, so reordering them changes the positions.
class SampleMapBuilder {
public:
    SampleMapBuilder(CMapData& map, const MapShape& shape) : m_map(map), m_shape(shape), m_random(shape.seed) {}

    void Build() {
        m_map.m_Header.unitsPer100m = 100;
        AddDictionary();
        AddNames();
        AddLayer(kBuildingsLayer, "Здания"_cp1251, LayerRec::kNoSymbol);
        AddBuildings();
        AddLayer(kRoadsLayer, "Дороги"_cp1251, LayerRec::kNoSymbol);
        AddRoads();
        // Symbol 0 is the id of the symbol bitmap that AddBitmaps adds; the other two layers have
        // no symbol.
        AddLayer(kPointsLayer, "Точки"_cp1251, 0);
        AddPoints();
        AddStyles();
        AddBitmaps();
        AddFont();
        if (m_shape.withRoads) {
            AddRoadLinks();
        }
        if (m_shape.withPolynomial) {
            AddPolynomial();
        }
        if (m_shape.mapText != nullptr) {
            m_map.AllocateMapText(static_cast<uint32_t>(std::strlen(m_shape.mapText)));
            std::strcpy(m_map.m_pszMapText, m_shape.mapText);
        }
        // Must stay last, when all the lists have their final length.
        m_map.UpdateHeaderCounts();
    }

private:
    // Slot 0 holds the full word and slot 1 the short form; the street kind also has an English
    // word in slot 2. The index is rebuilt once, after all of these are set.
    void AddDictionary() {
        CDictionaryBuffer& dictionary = m_map.m_Dictionary;
        dictionary.SetText("улица"_cp1251, kStreetKind, 0);
        dictionary.SetText("ул."_cp1251, kStreetKind, 1);
        dictionary.SetText("street", kStreetKind, 2);
        dictionary.SetText("проспект"_cp1251, kAvenueKind, 0);
        dictionary.SetText("пр."_cp1251, kAvenueKind, 1);
        dictionary.SetText("Большая"_cp1251, 3, 0);
        dictionary.RebuildIndex();
    }

    void AddNames() {
        CNameBuffer& names = m_map.m_Names;
        m_streets.push_back(names.AddName("Ленина"_cp1251, kStreetKind));
        m_streets.push_back(names.AddName("\x01\x03 Садовая"_cp1251, kAvenueKind));
        m_streets.push_back(names.AddName("Мира"_cp1251, kNoKind));
        // Gives the first street a second name, so lookups can be tested through a synonym.
        names.AddSynonym(m_streets[0], "Ильича"_cp1251, kStreetKind);
        for (int32_t i = 0; i < m_shape.extraNames; ++i) {
            std::string text = "Имя "_cp1251 + std::to_string(i);
            int32_t offset = names.AddName(text.c_str(), static_cast<uint8_t>(i % 2 + 1));
            // An object record marks "no name" with kNoName, so an offset from there up cannot
            // serve as a name. Such names stay in the name buffer but are not given to objects.
            if (offset < static_cast<int32_t>(ObjectRec::kNoName)) {  // objects can refer to it
                m_streets.push_back(offset);
            }
        }
    }

    void AddLayer(int16_t index, const char* name, uint8_t symbol) {
        // Layer ids start at 10, so an id never equals the layer's index and a mix-up of the two
        // shows in tests.
        int16_t layer = AppendLayer(m_map, static_cast<uint8_t>(10 + index), 0, symbol);
        m_map.GetLayer(layer)->name = m_map.m_Dictionary.AddText(name, 0);
    }

    MapPoint RandomPoint() {
        // The upper limit leaves room for a building's 40 x 30 units below 65536. The braces below
        // draw x before y, which keeps the sequence fixed.
        std::uniform_int_distribution<int32_t> coordinate(1000, 60000);
        return {coordinate(m_random), coordinate(m_random)};
    }

    void AddObject(const std::vector<MapPoint>& points, uint32_t name, bool area) {
        // One flag serves as both closed and area, so in this map only the buildings are closed.
        AppendObject(m_map, {points, name, area, area});
    }

    void AddBuildings() {
        for (int32_t i = 0; i < m_shape.objectsPerLayer; ++i) {
            MapPoint corner = RandomPoint();
            // Four corners without repeating the first; the closed flag stands for the last edge.
            AddObject({corner, {corner.x + 40, corner.y}, {corner.x + 40, corner.y + 30},
                       {corner.x, corner.y + 30}},
                      ObjectRec::kNoName, true);
        }
    }

    // A chain of segments, each ending where the next begins; every third
    // one starts with a long step that needs the escape word. The chain
    // wraps around the map's coordinate range.
    void AddRoads() {
        MapPoint at = RandomPoint();
        for (int32_t i = 0; i < m_shape.objectsPerLayer; ++i) {
            std::vector<MapPoint> points = {at};
            // A step of 900 does not fit a signed byte, while 60 does, so both encodings occur in
            // the layer.
            int32_t reach = i % 3 == 0 ? 900 : 60;
            for (int32_t k = 1; k < m_shape.roadPoints; ++k) {
                MapPoint last = points.back();
                int32_t step = k == 1 ? reach : 25;
                // Adding 65536 before the remainder keeps y from going negative: 3 - 7 becomes
                // 65532. A step across the edge is large, takes the escaped form and keeps only
                // its low 16 bits: from x 65530 to 19 is -65511, stored as 25.
                points.push_back({(last.x + step) % 65536, (last.y + (k % 2 == 0 ? 10 : -7) + 65536) % 65536});
            }
            // Names are dealt out in turn, so segments share a name once there are more segments
            // than names.
            uint32_t name = static_cast<uint32_t>(m_streets[static_cast<std::size_t>(i) % m_streets.size()]);
            AddObject(points, name, false);
            at = points.back();
        }
    }

    void AddPoints() {
        for (int32_t i = 0; i < m_shape.objectsPerLayer; ++i) {
            // Every point has the name of the first street, which gives a large group of objects
            // with equal names.
            AddObject({RandomPoint()}, static_cast<uint32_t>(m_streets[0]), false);
        }
    }

    void AddStyles() {
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            uint8_t id = m_map.GetLayer(layer)->layerId;
            // Each layer gets two styles with different zoom thresholds, 0.1 and 1/256, so style
            // choice depends on the zoom.
            LayerStyleRec near = MakeDefaultLayerStyle(id, 0.1f);
            // Pattern 1 is the id of the pattern bitmap made in AddBitmaps; only buildings are
            // filled with it.
            near.fillPattern = layer == kBuildingsLayer ? 1 : 0;
            m_map.m_Styles.Add(&near);
            LayerStyleRec far = MakeDefaultLayerStyle(id, 1.0f / 256);
            m_map.m_Styles.Add(&far);
        }
    }

    void AddBitmap(uint8_t kind, uint16_t id, uint16_t width, uint16_t height) {
        uint32_t rows = BitmapRec::RowBytes(width) * uint32_t{height};
        std::vector<uint8_t> record(sizeof(BitmapRec) + rows);
        // The record starts with its own total size in 16 bits, header included, so header and
        // rows together must stay below 65536 bytes.
        BitmapRec head{static_cast<uint16_t>(record.size()), width, height, id, 0};
        head.SetFormat(kind, 1);
        std::memcpy(record.data(), &head, sizeof head);
        for (uint32_t i = 0; i < rows; ++i) {
            record[sizeof head + i] = static_cast<uint8_t>(i % 2 == 0 ? 0xAA : 0x55);
        }
        m_map.m_Bitmaps.Append(record.data());
    }

    void AddBitmaps() {
        AddBitmap(BitmapRec::kPattern, 1, 8, 8);
        AddBitmap(BitmapRec::kSymbol, 0, 16, 16);
        // The index is built after both bitmaps are in the list.
        m_map.m_Bitmaps.BuildIndex();
    }

    // Glyphs for 'A' and 'I'; every other code points at the leading end
    // command, an empty glyph.
    void AddFont() {
        constexpr uint8_t kA = 'A';
        constexpr uint8_t kI = 'I';
        constexpr uint8_t kSpace = ' ';
        // Packs a command into two bytes, each a flag in the top bit and a 7-bit coordinate:
        // (true, true, 5, 21) gives 0x85, 0x95. In the glyphs below, a alone starts a stroke, both
        // flags continue it, and neither ends the glyph.
        auto command = [](bool a, bool b, int x, int y) {
            return std::vector<uint8_t>{static_cast<uint8_t>((a ? 0x80 : 0) | (x & 0x7F)),
                                        static_cast<uint8_t>((b ? 0x80 : 0) | (y & 0x7F))};
        };
        std::vector<uint8_t> strokes = command(false, false, 0, 0);
        auto glyph = [&](std::initializer_list<std::vector<uint8_t>> commands) {
            // Taken before the commands are added, so it is the glyph's first byte. 'A' starts at
            // 2, after the leading end command; its six commands take 12 bytes, so 'I' starts at
            // 14.
            auto offset = static_cast<uint16_t>(strokes.size());
            for (const auto& c : commands) {
                strokes.insert(strokes.end(), c.begin(), c.end());
            }
            auto end = command(false, false, 0, 0);
            strokes.insert(strokes.end(), end.begin(), end.end());
            return offset;
        };
        // Zeroed, so every code without a glyph keeps offset 0.
        StrokeFontHeader header{};
        header.glyphOffset[kA] = glyph({command(true, false, 0, 0), command(true, true, 5, 21),
                                         command(true, true, 10, 0), command(true, false, 2, 7),
                                         command(true, true, 8, 7)});
        header.glyphOffset[kI] = glyph({command(true, false, 2, 0), command(true, true, 2, 21)});
        header.advance[kA] = 12;
        header.advance[kI] = 5;
        header.advance[kSpace] = 6;
        header.cap = 21;
        header.baseline = 0;
        header.descender = -7;
        // Set only after both glyphs are in: 2 + 12 + 6 = 20 bytes.
        header.strokeBytes = static_cast<uint32_t>(strokes.size());

        std::vector<uint8_t> image(sizeof header);
        std::memcpy(image.data(), &header, sizeof header);
        image.insert(image.end(), strokes.begin(), strokes.end());
        uint32_t consumed = 0;
        m_map.m_Font.LoadFromMemory(image.data(), &consumed, static_cast<uint32_t>(image.size()));
    }

    // Links the segments as AddRoads laid them out: end 1 of a segment touches end 0 of the next.
    // Segment numbers are 16-bit, so objectsPerLayer must fit. Three segments give 9 links: five
    // along the segments, as the third is one-way, and four at the two joints.
    void AddRoadLinks() {
        auto segments = static_cast<uint16_t>(m_shape.objectsPerLayer);
        std::vector<RoadLink> links;
        for (uint16_t s = 0; s < segments; ++s) {
            auto cost = static_cast<uint16_t>(kSegmentCostBase + s);
            links.push_back(MakeRoadLink(s, 0, s, 1, cost));
            if (s % 3 != 2) {  // every third segment is one-way
                links.push_back(MakeRoadLink(s, 1, s, 0, cost));
            }
            if (s + 1 < segments) {
                // A joint can be crossed both ways at cost 5, far below any segment, so the route
                // cost is mostly that of the segments.
                links.push_back(MakeRoadLink(s, 1, static_cast<uint16_t>(s + 1), 0, 5));
                links.push_back(MakeRoadLink(static_cast<uint16_t>(s + 1), 0, s, 1, 5));
            }
        }
        // The loop adds links as it meets them, so they are put in CompareLinks order before they
        // are stored.
        std::sort(links.begin(), links.end(),
                  [](const RoadLink& a, const RoadLink& b) { return CompareLinks(&a, &b) < 0; });
        m_map.m_RoadLinks.AddN(links.data(), static_cast<int32_t>(links.size()));
        m_map.m_Header.firstRoadLayer = kRoadsLayer;
        m_map.m_Header.roadLayerCount = 1;
        m_map.m_RoadLinks.m_nSegmentCount = segments;
    }

    void AddPolynomial() {
        // 96 bytes hold the 12 coefficients of 8 bytes each, with the values 0.5 to 6.0.
        m_map.AllocatePolynomial(96);
        m_map.m_Header.polynomialBytes = 96;
        for (int i = 0; i < 12; ++i) {
            m_map.m_pPolynomial[i] = 0.5 * (i + 1);
        }
    }

    CMapData& m_map;
    const MapShape& m_shape;
    std::mt19937 m_random;
    std::vector<int32_t> m_streets;
};

}  // namespace

void FillSampleMap(CMapData& map, const MapShape& shape) { SampleMapBuilder(map, shape).Build(); }

int16_t AppendLayer(CMapData& map, uint8_t layerId, uint8_t flags, uint8_t symbolId) {
    LayerRec layer{};
    layer.firstObject = static_cast<uint32_t>(map.m_Objects.GetCount());
    // Counts 16-bit words, not points.
    layer.firstCoord = static_cast<uint32_t>(map.m_Coords.GetCount());
    layer.flags = flags;
    layer.layerId = layerId;
    layer.symbolId = symbolId;
    map.m_Layers.Add(&layer);
    return static_cast<int16_t>(map.m_Layers.GetCount() - 1);
}

// Needs at least one point. Words are added at the end of the coordinate list, in the same order
// as the objects, and the result is the new object's index.
int32_t AppendObject(CMapData& map, const ObjectShape& shape) {
    const std::vector<MapPoint>& points = shape.points;
    std::vector<uint16_t> words = EncodePolyline(points);
    auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                            [](auto a, auto b) { return a.x < b.x; });
    auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                            [](auto a, auto b) { return a.y < b.y; });
    ObjectRec object{};
    object.SetWordCount(static_cast<uint32_t>(words.size()));
    object.SetNameOffset(shape.name);
    // The code equals the index the object is about to get, so it has to be read before the Add
    // below.
    object.SetCode(static_cast<uint32_t>(map.m_Objects.GetCount()));
    object.SetLastPart(true);
    object.SetClosed(shape.closed);
    object.SetArea(shape.area);
    // Centre and half size are stored in cells of 256 units and rounded down: x from 1000 to 1040
    // gives centre cell 3 and half width 0.
    object.SetCentreXCell(static_cast<uint8_t>((minX->x + maxX->x) / 2 / 256));
    object.SetCentreYCell(static_cast<uint8_t>((minY->y + maxY->y) / 2 / 256));
    object.SetHalfWidth(static_cast<uint8_t>((maxX->x - minX->x) / 2 / 256));
    object.SetHalfHeight(static_cast<uint8_t>((maxY->y - minY->y) / 2 / 256));
    int32_t index = map.m_Objects.Add(&object);
    map.m_Coords.AddN(words.data(), static_cast<int32_t>(words.size()));
    map.m_Header.maxObjectPoints =
        std::max(map.m_Header.maxObjectPoints, static_cast<uint32_t>(points.size()));
    Widen(map.m_Header, *minX, *maxX, *minY, *maxY);
    return index;
}

void SaveMap(CMapData& map, const std::string& path) {
    fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
    // Save reports failure with 0; throwing stops the test before it can read an incomplete file.
    if (map.Save(file) == 0) {
        throw std::runtime_error("the map could not be saved");
    }
}

std::vector<uint8_t> WriteSampleMap(const std::string& path, const MapShape& shape) {
    CMapData map;
    FillSampleMap(map, shape);
    SaveMap(map, path);
    // Read back from disk once SaveMap has returned and its File object is gone, so these are the
    // bytes a loader would get.
    return ReadFileBytes(path);
}

// A file that cannot be opened gives an empty vector, not an error. Binary mode keeps line-end
// bytes unchanged.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Replaces the whole content, so no tail of a longer old file remains.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string TempPath(const std::string& name) {
    // KV99_ROOT chooses the folder, with /tmp as the default; the folder itself is not created
    // here.
    const char* root = std::getenv("KV99_ROOT");
    return std::string(root != nullptr ? root : "/tmp") + "/" + name;
}

}  // namespace test_maps
