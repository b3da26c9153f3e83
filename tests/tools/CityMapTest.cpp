// Generated city maps as the program loads them: every size loads without a
// message, every record and name decodes, the road network is connected,
// two-part names compose, the georeference round-trips, and the output
// depends on the seed alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "common/CaseTables.h"
#include "common/Transliteration.h"
#include "mapdata/InterfaceLanguage.h"
#include "mapdata/SharedMap.h"
#include "platform/Cp1251.h"
#include "platform/File.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/TestEnvironment.h"
#include "tools/mapgen/CityGeoreference.h"
#include "tools/mapgen/CityLayers.h"
#include "tools/mapgen/CityMapGenerator.h"

namespace {

using mapgen::CityLayer;
using mapgen::CityOptions;
using mapgen::CitySummary;

// Pairs what the generator says it wrote with what the loader read back, so that the checks can
// compare the two. The unique_ptr makes it movable but not copyable.
struct LoadedCity {
    CitySummary summary;
    std::unique_ptr<CSharedMap> map;
    std::vector<fw::ScriptedMessageService::Shown> messages;
};

// Writes a city to a temporary file and reads it back through the program's own loader. A failed
// load is recorded as a test failure but does not stop here: the caller still gets the city, its
// map pointer set.
LoadedCity GenerateAndLoad(const CityOptions& cityOptions, uint64_t seed, const std::string& file) {
    InitCaseTables();
    InitTranslitTable();
    LoadedCity city;
    std::string path = test_maps::TempPath(file);
    city.summary = mapgen::WriteCityMap(cityOptions, seed, path);
    // Reset after the writing and before the loading, so that the messages kept below come from
    // the load alone.
    test_env::Messages().Reset();
    fw::File in(path, fw::File::kModeRead);
    city.map = std::make_unique<CSharedMap>();
    EXPECT_EQ(city.map->Load(in, path.c_str()), 1);
    city.messages = test_env::Messages().shown();
    return city;
}

int16_t LayerIndex(CityLayer layer) {
    return static_cast<int16_t>(layer);
}

// Relies on the road layers being consecutive: the range starts at kFirstRoadLayer and excludes
// the layer kRoadLayerCount places later.
bool IsRoadLayer(int16_t layer) {
    auto first = static_cast<int16_t>(mapgen::kFirstRoadLayer);
    return layer >= first && layer < first + mapgen::kRoadLayerCount;
}

// The route search's states: segment, end and whether the segment is still
// to be driven. Counts the segments that a walk over the links reaches from
// segment 0, end 0, following the links forwards or backwards.
int32_t SegmentsReached(const CMapData& map, bool backwards) {
    const CRoadLinkTable& links = map.m_RoadLinks;
    auto state = [](uint32_t segment, int32_t end, int32_t phase) {
        return (segment * 2 + end) * 2 + phase;
    };
    // Four states for each segment, two ends by two phases. The walk marks state 0 without a
    // check, so the map needs at least one segment.
    std::vector<std::vector<uint32_t>> next(links.m_nSegmentCount * 4);
    for (int32_t i = 0; i < links.GetCount(); ++i) {
        const auto* link = links.At<RoadLink>(i);
        bool along = link->fromSegment == link->toSegment && link->FromEnd() != link->ToEnd();
        uint32_t from = state(link->fromSegment, link->FromEnd(), along ? 1 : 0);
        uint32_t to = state(link->toSegment, link->ToEnd(), along ? 0 : 1);
        // Swapping the two ends of every arc makes the same walk find the states that can reach
        // the start instead of those the start can reach.
        next[backwards ? to : from].push_back(backwards ? from : to);
    }
    std::vector<uint8_t> seen(next.size(), 0);
    std::set<uint32_t> segments;
    std::queue<uint32_t> queue;
    queue.push(0);
    seen[0] = 1;
    while (!queue.empty()) {
        uint32_t s = queue.front();
        queue.pop();
        // Dividing by 4 drops end and phase: states 12 to 15 all belong to segment 3. The set
        // counts a segment once however many of its states are reached.
        segments.insert(s / 4);
        for (uint32_t t : next[s]) {
            if (seen[t] == 0) {
                seen[t] = 1;
                queue.push(t);
            }
        }
    }
    return static_cast<int32_t>(segments.size());
}

// Compares the loaded header and tables with the generator's summary. The text of the first
// message is read only when the expectation fails, so an empty list is never asked for its front.
void ExpectLoadsCleanly(const LoadedCity& city) {
    const CSharedMap& map = *city.map;
    EXPECT_TRUE(city.messages.empty()) << city.messages.front().text;
    EXPECT_EQ(uint32_t{map.m_Header.objectCount}, city.summary.records);
    EXPECT_EQ(uint32_t{map.m_Header.coordWordCount}, city.summary.coordWords);
    EXPECT_EQ(map.LayerCount(), mapgen::kCityLayerCount);
    EXPECT_EQ(map.m_RoadLinks.GetCount(), city.summary.roadLinks);
}

// Decodes each record of each layer and checks its points, its shape, its cell box and its name.
// The cell comparison allows one cell of slack for rounding: with centre cell 5 and half width 1,
// a left edge at x = 1000 falls in cell 3, and |3 - 5| = 2 still passes, while x = 700 falls in
// cell 2 and fails.
void ExpectEveryRecordDecodes(const CSharedMap& map) {
    std::vector<fw::Point> points;
    const fw::Rect extent{
        static_cast<int32_t>(map.m_Header.xMin), static_cast<int32_t>(map.m_Header.yMin),
        static_cast<int32_t>(map.m_Header.xMax), static_cast<int32_t>(map.m_Header.yMax)};
    int failures = 0;
    for (int16_t layer = 0; layer < map.LayerCount(); ++layer) {
        // The walk keeps the position of each record's packed words itself: it starts at the
        // layer's first word and moves on by each record's word count. A wrong count therefore
        // shifts every later record of the layer.
        uint32_t word = map.GetLayer(layer)->firstCoord;
        for (uint32_t i = map.GetLayer(layer)->firstObject; i < map.GetLayerObjectEnd(layer); ++i) {
            const ObjectRec* record = map.GetObject(static_cast<int32_t>(i));
            uint32_t words = record->WordCount();
            // One slot for each packed word; the vector is reused from record to record to spare
            // allocations.
            points.resize(words);
            fw::Rect box;
            int32_t count = map.DecodePoints(word, static_cast<int32_t>(words), points.data(),
                                             &extent, 0, &box);
            bool inside = box.left >= extent.left && box.right <= extent.right &&
                          box.top >= extent.top && box.bottom <= extent.bottom;
            // An area needs three points to enclose anything, while a line or point object passes
            // with one.
            bool shaped = record->IsArea() ? count >= 3 : count >= 1;
            // The coarse cell box must hold every point, as the searches assume.
            bool cells =
                std::abs(box.left / 256 - record->CentreXCell()) <= record->HalfWidth() + 1 &&
                std::abs(box.right / 256 - record->CentreXCell()) <= record->HalfWidth() + 1 &&
                std::abs(box.top / 256 - record->CentreYCell()) <= record->HalfHeight() + 1 &&
                std::abs(box.bottom / 256 - record->CentreYCell()) <= record->HalfHeight() + 1;
            char name[CMapData::kDisplayTextSize];
            map.GetObjectName(name, static_cast<int32_t>(i), sizeof name);
            if (!inside || !shaped || !cells || std::string(name).find("<<") != std::string::npos) {
                ADD_FAILURE() << "record " << i << " of layer " << layer << ": " << count
                              << " points";
                // The sixth failure ends the check, so that one shifted layer does not flood the
                // output with thousands of reports.
                if (++failures > 5) {
                    return;
                }
            }
            word += words;
        }
    }
}

// Follows the chain of names from offset 0 until the next offset is negative, so it expects at
// least one name. Each is decoded in all four modes and must be neither empty nor contain "<<". A
// failed ASSERT leaves only this function; the caller goes on.
void ExpectEveryNameDecodes(const CSharedMap& map, int32_t expected) {
    int32_t names = 0;
    char text[CMapData::kNameSearchSize];
    for (int32_t offset = 0; offset >= 0; offset = map.m_Names.GetNextOffset(offset)) {
        for (uint16_t mode = 0; mode < 4; ++mode) {
            map.GetNameText(text, offset, mode, sizeof text);
            ASSERT_GT(std::strlen(text), 0u) << "name at " << offset;
            ASSERT_EQ(std::string(text).find("<<"), std::string::npos) << "name at " << offset;
            // Kind texts are decoded for every name and mode too, but their content is not checked
            // here.
            map.GetNameKindText(text, offset, mode, sizeof text);
        }
        ++names;
    }
    EXPECT_EQ(names, expected);
}

// Each road object must stand for one segment, so the object count over the road layers and the
// link table's segment count must both equal the generator's. The forward walk shows that segment
// 0 leads to every segment, the backward walk that every segment leads back to it; one-way streets
// make the second check necessary.
void ExpectConnectedRoads(const CSharedMap& map, int32_t segments) {
    uint32_t roadObjects = 0;
    for (int16_t layer = 0; layer < map.LayerCount(); ++layer) {
        if (IsRoadLayer(layer)) {
            roadObjects += map.GetLayerObjectEnd(layer) - map.GetLayer(layer)->firstObject;
        }
    }
    EXPECT_EQ(map.m_RoadLinks.m_nSegmentCount, static_cast<uint32_t>(segments));
    EXPECT_EQ(roadObjects, static_cast<uint32_t>(segments));
    EXPECT_EQ(SegmentsReached(map, false), segments);
    EXPECT_EQ(SegmentsReached(map, true), segments);
}

class CityMapSizes : public testing::TestWithParam<const char*> {
protected:
    // Any name other than "demo" selects the small city, so a new size needs a branch here as well
    // as a value in the instantiation.
    static CityOptions Options(const std::string& name) {
        return name == "demo" ? CityOptions::Demo() : CityOptions::Small();
    }
};

TEST_P(CityMapSizes, LoadsDecodesAndRoutes) {
    // The file is named after the parameter, which keeps the sizes from writing over each other.
    LoadedCity city = GenerateAndLoad(Options(GetParam()), 1, std::string(GetParam()) + ".pkv");
    ASSERT_NE(city.map, nullptr);
    ExpectLoadsCleanly(city);
    ExpectEveryRecordDecodes(*city.map);
    ExpectEveryNameDecodes(*city.map, city.summary.names);
    ExpectConnectedRoads(*city.map, city.summary.roadSegments);
    // A nearly empty city would pass the loops above with little to check.
    EXPECT_GT(city.summary.buildings, 100);
}

INSTANTIATE_TEST_SUITE_P(Generated, CityMapSizes, testing::Values("small", "demo"));

// Checks the size, the load and the forward walk only; decoding every record and name is left to
// the smaller sizes.
TEST(LargeCityMap, HasTheBenchmarkSizeAndLoadsCleanly) {
    LoadedCity city = GenerateAndLoad(CityOptions::Large(), 1, "large.pkv");
    ASSERT_NE(city.map, nullptr);
    ExpectLoadsCleanly(city);
    EXPECT_GE(city.summary.objects, 200000);
    EXPECT_GE(city.summary.coordWords, 4000000);
    EXPECT_GE(city.summary.names, 90000);
    EXPECT_LE(city.summary.roadSegments, 32767);
    EXPECT_EQ(SegmentsReached(*city.map, false), city.summary.roadSegments);
}

// Generates one city for the whole suite and shares it, since the tests only read it through a
// const reference. The pointer is set before the first test and deleted after the last.
class SmallCity : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_city = new LoadedCity(GenerateAndLoad(CityOptions::Small(), 3, "small3.pkv"));
    }
    static void TearDownTestSuite() {
        delete s_city;
        s_city = nullptr;
    }
    const CSharedMap& Map() const { return *s_city->map; }

    static LoadedCity* s_city;
};

LoadedCity* SmallCity::s_city = nullptr;

TEST_F(SmallCity, BuildingNamesComposeStreetAndHouseNumber) {
    uint16_t russian = 0;
    interface_language::BindFlag(&russian);
    const LayerRec* buildings = Map().GetLayer(LayerIndex(CityLayer::Buildings));
    ASSERT_TRUE(buildings->HasTwoPartNames());
    // In a layer with two-part names, an object's code is the offset of its street's name and its
    // name index is the offset of its house number.
    auto first = static_cast<int32_t>(buildings->firstObject);
    uint32_t street = Map().GetObjectCode(first);
    uint32_t number = Map().GetObjectNameIndex(first);
    char streetName[CMapData::kDisplayTextSize];
    char kind[CMapData::kDisplayTextSize];
    char house[CMapData::kDisplayTextSize];
    char shown[CMapData::kDisplayTextSize];
    Map().GetNameText(streetName, static_cast<int32_t>(street), 0, sizeof streetName);
    Map().GetNameKindText(kind, static_cast<int32_t>(street), 1, sizeof kind);
    Map().GetNameText(house, static_cast<int32_t>(number), 0, sizeof house);
    Map().GetObjectName(shown, first, sizeof shown);
    // Street name, kind and house number are joined in a fixed form: "A", "b" and "5" give "A b,
    // 5". The kind is taken in mode 1, the other two in mode 0.
    EXPECT_EQ(std::string(shown), std::string(streetName) + " " + kind + ", " + house);
    EXPECT_FALSE(std::string(kind).empty());

    // The place finder's house search finds it by its street and number.
    char found[CMapData::kDisplayTextSize];
    int32_t hit = Map().FindObjectByName(found, street, 0, house, sizeof found);
    EXPECT_GE(hit, 0);
    // The search may stop at an earlier object than the one asked about, but not at a later one.
    EXPECT_LE(hit, first);
    interface_language::BindFlag(nullptr);
}

TEST_F(SmallCity, StreetsCarryKindWordsInEveryForm) {
    const LayerRec* streets = Map().GetLayer(LayerIndex(CityLayer::Streets));
    auto name =
        static_cast<int32_t>(Map().GetObjectNameIndex(static_cast<int32_t>(streets->firstObject)));
    // A name offset leads to raw bytes in the name table; read as a NameRec, they give the kind,
    // which is the key into the dictionary.
    const NameRec* record = reinterpret_cast<const NameRec*>(Map().m_Names.GetPtr(name));
    // The words are converted to code page 1251 because the dictionary's text is compared byte by
    // byte.
    const std::set<std::string> fullForms = {"улица"_cp1251, "проезд"_cp1251,     "бульвар"_cp1251,
                                             "аллея"_cp1251, "набережная"_cp1251, "линия"_cp1251};
    char text[CMapData::kDisplayTextSize];
    EXPECT_EQ(fullForms.count(Map().m_Dictionary.GetText(text, record->kind, 0, sizeof text)), 1u)
        << text;
    for (int16_t form = 1; form < 4; ++form) {
        EXPECT_GT(std::strlen(Map().m_Dictionary.GetText(text, record->kind, form, sizeof text)),
                  0u);
    }
    char layer[CMapData::kDisplayTextSize];
    Map().GetLayerName(layer, LayerIndex(CityLayer::Streets), 2, sizeof layer);
    EXPECT_STREQ(layer, "Streets");
}

TEST_F(SmallCity, GeoreferenceRoundTripsAndKeepsTheScale) {
    ASSERT_TRUE(Map().HasPolynomial());
    constexpr double kDegree = std::numbers::pi / 180;
    // 32768 is the middle of the 0 to 65535 coordinate range. B gives latitude and A longitude,
    // both in radians, hence the division before comparing with degrees.
    EXPECT_NEAR(Map().MapToGeoB(32768, 32768) / kDegree, mapgen::kCityCentre.latitude, 1e-6);
    EXPECT_NEAR(Map().MapToGeoA(32768, 32768) / kDegree, mapgen::kCityCentre.longitude, 1e-6);
    for (fw::Point p :
         {fw::Point{30000, 31000}, fw::Point{32768, 32768}, fw::Point{35123, 34567}}) {
        int32_t x = 0;
        int32_t y = 0;
        // Map coordinates are whole units, so the way there and back may lose one unit to
        // rounding.
        Map().GeoToMap(Map().MapToGeoA(p.x, p.y), Map().MapToGeoB(p.x, p.y), &x, &y);
        EXPECT_LE(std::abs(x - p.x), 1);
        EXPECT_LE(std::abs(y - p.y), 1);
    }
    // 2000 units are a kilometre east and south.
    double a = Map().MapToGeoA(32768, 32768);
    double b = Map().MapToGeoB(32768, 32768);
    // The latitude comes before the longitude here, the reverse of GeoToMap's order. 34768 is 2000
    // units east of the centre.
    double east = VincentyInverse(b, a, Map().MapToGeoB(34768, 32768),
                                  Map().MapToGeoA(34768, 32768), kWgs84Ellipsoid, nullptr);
    double south = VincentyInverse(b, a, Map().MapToGeoB(32768, 34768),
                                   Map().MapToGeoA(32768, 34768), kWgs84Ellipsoid, nullptr);
    EXPECT_NEAR(east, 1000, 1);
    EXPECT_NEAR(south, 1000, 1);
    EXPECT_EQ(uint32_t{Map().m_Header.unitsPer100m}, mapgen::kUnitsPer100m);
}

// The windows draw map y downward with north up, so north is the smaller y
// and east the larger x, both ways through the georeference.
TEST_F(SmallCity, NorthIsTheSmallerYAndEastTheLargerX) {
    constexpr double kDegree = std::numbers::pi / 180;
    const double latitude = mapgen::kCityCentre.latitude * kDegree;
    const double longitude = mapgen::kCityCentre.longitude * kDegree;
    struct Case {
        const char* name;
        double dLongitude, dLatitude;
        int dx, dy;  // signs of the map offsets from the centre
    };
    const Case cases[] = {
        {"north", 0, 0.01, 0, -1},
        {"south", 0, -0.01, 0, 1},
        {"east", 0.01, 0, 1, 0},
        {"north-west", -0.01, 0.01, -1, -1},
    };
    auto sign = [](int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    int32_t cx = 0;
    int32_t cy = 0;
    // The centre is taken through the same conversion as the cases, so a zero sign means exactly
    // the same unit, not merely a near one.
    Map().GeoToMap(longitude, latitude, &cx, &cy);
    for (const Case& c : cases) {
        const double geoX = longitude + c.dLongitude * kDegree;
        const double geoY = latitude + c.dLatitude * kDegree;
        int32_t x = 0;
        int32_t y = 0;
        Map().GeoToMap(geoX, geoY, &x, &y);
        EXPECT_EQ(sign(x - cx), c.dx) << c.name;
        EXPECT_EQ(sign(y - cy), c.dy) << c.name;
        // The tolerance is in radians here, about 6 metres on the ground, well above the rounding
        // of x and y to whole units.
        EXPECT_NEAR(Map().MapToGeoA(x, y), geoX, 1e-6) << c.name;
        EXPECT_NEAR(Map().MapToGeoB(x, y), geoY, 1e-6) << c.name;
    }
}

TEST_F(SmallCity, OneWayStreetsHaveArrowsAndNoWayBack) {
    auto layer = LayerIndex(CityLayer::OneWayStreets);
    const LayerRec* oneWay = Map().GetLayer(layer);
    ASSERT_GT(Map().GetLayerObjectEnd(layer), uint32_t{oneWay->firstObject});
    // Segments are numbered by road object, counted from the first road layer. If that layer began
    // at object 500 and the one-way streets at 620, their first segment would be 120.
    uint32_t firstSegment =
        oneWay->firstObject - Map().GetLayer(LayerIndex(mapgen::kFirstRoadLayer))->firstObject;
    auto segment = static_cast<uint16_t>(firstSegment);
    // The link along the segment from end 0 to end 1 must exist and its opposite must not, so the
    // drawn direction is the only one that can be driven.
    EXPECT_NE(Map().m_RoadLinks.FindLink(segment, 0, segment, 1), nullptr);
    EXPECT_EQ(Map().m_RoadLinks.FindLink(segment, 1, segment, 0), nullptr);
    const LayerStyleRec* close = Map().m_Styles.FindLayerStyle(oneWay->layerId, 1.0f);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->Has(LineFlag::kOneWayArrows));
}

TEST_F(SmallCity, LayersHaveStylesAtSeveralZoomsAndTheirSymbols) {
    for (int16_t i = 0; i < Map().LayerCount(); ++i) {
        const LayerRec* layer = Map().GetLayer(i);
        int styles = 0;
        for (int32_t s = 0; s < Map().m_Styles.GetCount(); ++s) {
            // Styles are matched by the layer's id, not by its index in the map.
            styles += Map().m_Styles.At<LayerStyleRec>(s)->layerId == layer->layerId ? 1 : 0;
        }
        EXPECT_GE(styles, 2) << "layer " << i;
        if (layer->symbolId != LayerRec::kNoSymbol) {
            EXPECT_NE(Map().m_Bitmaps.FindRecord(BitmapRec::kSymbol, layer->symbolId), nullptr)
                << "layer " << i;
        }
    }
    for (int32_t s = 0; s < Map().m_Styles.GetCount(); ++s) {
        const auto* style = Map().m_Styles.At<LayerStyleRec>(s);
        // Pattern 0 means no fill pattern and needs no bitmap.
        if (style->fillPattern != 0) {
            EXPECT_NE(Map().m_Bitmaps.FindRecord(BitmapRec::kPattern, style->fillPattern), nullptr);
        }
    }
}

TEST_F(SmallCity, AreasWithIslandsAreRunsOfRecordsEndingInTheLastPart) {
    auto layer = LayerIndex(CityLayer::Water);
    int withHoles = 0;
    int parts = 0;
    for (uint32_t i = Map().GetLayer(layer)->firstObject; i < Map().GetLayerObjectEnd(layer); ++i) {
        const ObjectRec* record = Map().GetObject(static_cast<int32_t>(i));
        EXPECT_TRUE(record->IsArea());
        // Counts the records of the current run. With last-part flags no, no, yes, yes the count
        // reaches 3 and adds one area with holes, then starts again and ends at 1, which adds
        // none.
        ++parts;
        if (record->IsLastPart()) {
            withHoles += parts > 1 ? 1 : 0;
            parts = 0;
        } else {
            // The parts of one area share a code, so comparing neighbours is enough for the whole
            // run.
            EXPECT_EQ(Map().GetObject(static_cast<int32_t>(i + 1))->Code(), record->Code());
        }
    }
    EXPECT_EQ(parts, 0);  // the layer ends with a last part
    EXPECT_GE(withHoles, 1);
}

TEST(CityMapOutput, DependsOnTheSeedAlone) {
    auto bytes = [](uint64_t seed, const std::string& name) {
        std::string path = test_maps::TempPath(name);
        mapgen::WriteCityMap(CityOptions::Small(), seed, path);
        return test_maps::ReadFileBytes(path);
    };
    // The two runs with seed 7 write to different paths in one process, so a path in the output,
    // or state left over from the first run, would show as a difference. Seed 8 proves that the
    // seed is used at all.
    std::vector<uint8_t> first = bytes(7, "seed7a.pkv");
    EXPECT_EQ(bytes(7, "seed7b.pkv"), first);
    EXPECT_NE(bytes(8, "seed8.pkv"), first);
}

}  // namespace
