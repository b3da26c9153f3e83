/*
 * Turns shapes in floating-point coordinates into the records and packed coordinate words of a
 * map. The builder functions round a shape onto the grid and drop parts that collapse; Add packs
 * each remaining part into its layer, and WriteInto appends the layers to the map one after
 * another. Records and words are tied together by order alone: a layer stores where its first ones
 * lie, and each record how many words it has.
 */
#include "tools/mapgen/MapAssembler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "mapdata/MapData.h"
#include "tools/mapgen/MapDictionary.h"
#include "tools/mapgen/PolylinePacker.h"

namespace mapgen {
namespace {

constexpr int32_t kCell = 256;
constexpr uint8_t kMaxHalfCells = 0x7F;

// The coarse box of a record: its centre cell and half extent in cells,
// rounded up so that every point passes the searches' cell test.
void SetCellBox(ObjectRec& record, const std::vector<fw::Point>& points) {
    auto [minX, maxX] =
        std::minmax_element(points.begin(), points.end(), [](auto a, auto b) { return a.x < b.x; });
    auto [minY, maxY] =
        std::minmax_element(points.begin(), points.end(), [](auto a, auto b) { return a.y < b.y; });
    auto half = [](int32_t low, int32_t high) {
        // Cells 3 to 6 give a half extent of 2. With x from 768 to 1791 the centre cell is 4, so
        // the box takes in cells 2 to 6.
        return static_cast<uint8_t>(
            std::min<int32_t>(kMaxHalfCells, (high / kCell - low / kCell + 1) / 2));
    };
    record.SetCentreXCell(static_cast<uint8_t>((minX->x + maxX->x) / 2 / kCell));
    record.SetCentreYCell(static_cast<uint8_t>((minY->y + maxY->y) / 2 / kCell));
    record.SetHalfWidth(half(minX->x, maxX->x));
    record.SetHalfHeight(half(minY->y, maxY->y));
}

}  // namespace

std::vector<fw::Point> OnGrid(std::span<const Vec2> points) {
    std::vector<fw::Point> grid;
    for (Vec2 p : points) {
        // Clamping comes before the comparison, so a run of points beyond the border that lands on
        // one grid point is kept once. Only neighbours are compared; a path may still return to an
        // earlier point.
        fw::Point q{static_cast<int32_t>(std::clamp(std::lround(p.x), 0L, 0xFFFFL)),
                    static_cast<int32_t>(std::clamp(std::lround(p.y), 0L, 0xFFFFL))};
        if (grid.empty() || !(grid.back() == q)) {
            grid.push_back(q);
        }
    }
    return grid;
}

MapObject AreaObject(std::span<const Ring> rings, uint32_t name) {
    MapObject object;
    object.area = true;
    object.closed = true;
    object.name = name;
    for (const Ring& ring : rings) {
        std::vector<fw::Point> part = OnGrid(ring);
        // OnGrid does not compare the last point with the first, so the closing repeat is removed
        // here.
        while (part.size() > 1 && part.back() == part.front()) {
            part.pop_back();
        }
        // Fewer than three points enclose nothing. If no ring is left, the object has no parts and
        // Add ignores it.
        if (part.size() >= 3) {
            object.parts.push_back(std::move(part));
        }
    }
    return object;
}

// Unlike AreaObject, this keeps a closing repeat if the path has one, whatever the closed flag
// says.
MapObject LineObject(std::span<const Vec2> path, uint32_t name, bool closed) {
    MapObject object;
    object.closed = closed;
    object.name = name;
    std::vector<fw::Point> part = OnGrid(path);
    if (part.size() >= 2) {
        object.parts.push_back(std::move(part));
    }
    return object;
}

MapObject PointObject(Vec2 at, uint32_t name, uint32_t code) {
    MapObject object;
    object.name = name;
    object.code = code;
    object.parts.push_back(OnGrid(std::span<const Vec2>(&at, 1)));
    return object;
}

MapAssembler::MapAssembler() : m_layers(kCityLayerCount) {}

int32_t MapAssembler::Add(CityLayer layer, const MapObject& object) {
    // Checked before a code is drawn, so ignored objects use up no number.
    if (object.parts.empty()) {
        return -1;
    }
    LayerContent& content = m_layers[static_cast<std::size_t>(layer)];
    // All parts of an object share one code and one name.
    uint32_t code = object.code == MapObject::kUniqueCode ? m_nextCode++ : object.code;
    uint32_t points = 0;
    for (std::size_t i = 0; i < object.parts.size(); ++i) {
        const std::vector<fw::Point>& part = object.parts[i];
        std::size_t before = content.words.size();
        // The words go straight to the end of the layer, and their count is the growth in size.
        // Records and words must be appended in step, because no offset is stored with a record.
        PackPolyline(part, content.words);
        std::size_t words = content.words.size() - before;
        if (words > ObjectRec::kMaxWordCount) {
            throw std::length_error("an object part has too many coordinate words");
        }
        ObjectRec record{};
        record.SetWordCount(static_cast<uint32_t>(words));
        record.SetNameOffset(object.name);
        record.SetCode(code);
        // Marks where an object ends among the records; an area with two holes has three records,
        // and only the third is marked.
        record.SetLastPart(i + 1 == object.parts.size());
        record.SetClosed(object.closed);
        record.SetArea(object.area);
        SetCellBox(record, part);
        content.records.push_back(record);
        points += static_cast<uint32_t>(part.size());
        for (const fw::Point& p : part) {
            Widen(p);
        }
    }
    // The count covers all parts of the object together, outline and holes.
    m_maxObjectPoints = std::max(m_maxObjectPoints, points);
    return content.objects++;
}

int32_t MapAssembler::Count(CityLayer layer) const {
    return m_layers[static_cast<std::size_t>(layer)].objects;
}

int64_t MapAssembler::ObjectCount() const {
    int64_t count = 0;
    for (const LayerContent& content : m_layers) {
        count += content.objects;
    }
    return count;
}

// The extent starts inverted, with its minimum at 0xFFFF and its maximum at 0, so the first point
// sets all four sides.
void MapAssembler::Widen(const fw::Point& p) {
    m_extent.left = std::min(m_extent.left, p.x);
    m_extent.top = std::min(m_extent.top, p.y);
    m_extent.right = std::max(m_extent.right, p.x);
    m_extent.bottom = std::max(m_extent.bottom, p.y);
}

// Appends to the map, so a second call on the same map would add every layer again. A layer
// without objects still gets its record and its dictionary word.
void MapAssembler::WriteInto(CMapData& map, MapDictionary& dictionary) const {
    for (int i = 0; i < kCityLayerCount; ++i) {
        const auto layer = static_cast<CityLayer>(i);
        const CityLayerInfo& info = LayerInfo(layer);
        const LayerContent& content = m_layers[static_cast<std::size_t>(i)];
        LayerRec record{};
        // Both starts are read before this layer's content is added. If the first layer holds 3
        // records and 40 words in an empty map, the second starts at 3 and 40; parts are counted
        // here, not objects.
        record.firstObject = static_cast<uint32_t>(map.m_Objects.GetCount());
        record.firstCoord = static_cast<uint32_t>(map.m_Coords.GetCount());
        record.flags = info.twoPartNames ? LayerRec::kTwoPartNames : 0;
        record.name = dictionary.AddWord(info.name);
        record.layerId = LayerId(layer);
        record.symbolId = info.symbolId;
        if (map.m_Layers.Add(&record) < 0 ||
            map.m_Objects.AddN(content.records.data(),
                               static_cast<int32_t>(content.records.size())) < 0 ||
            map.m_Coords.AddN(content.words.data(), static_cast<int32_t>(content.words.size())) <
                0) {
            throw std::bad_alloc();
        }
    }
    MapFileHeader& header = map.m_Header;
    header.xMin = static_cast<uint32_t>(m_extent.left);
    header.yMin = static_cast<uint32_t>(m_extent.top);
    header.xMax = static_cast<uint32_t>(m_extent.right);
    header.yMax = static_cast<uint32_t>(m_extent.bottom);
    header.maxObjectPoints = m_maxObjectPoints;
}

}  // namespace mapgen
