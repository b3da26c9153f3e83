/*
 * Checks how a map's layers are named, found, added, deleted and given styles. Each fixture test
 * starts from the sample map with the Russian interface bound, changes it through CMapData, and
 * then compares the arrays with the counts the header keeps beside them. Layers refer to objects
 * and words by start position and styles refer to layers by identifier, so deleting a layer has to
 * shift the first kind of reference and remove the second. Refused operations are checked for
 * leaving those counts as they were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "mapdata/InterfaceLanguage.h"
#include "mapdata/MapData.h"
#include "platform/Cp1251.h"
#include "tests/support/MapBuilder.h"

namespace {

// Returned by AddLayer when it refuses and by FindLayerByName when nothing matches.
constexpr uint16_t kNoLayer = 0xFFFF;
// The language flag is bound by address, so both values need storage that lasts as long as the
// binding.
const uint16_t kRussian = 0;
const uint16_t kEnglish = 1;

using Points = std::vector<fw::Point>;

// The sample map (layers "Здания" 10, "Дороги" 11, the road layer, and
// "Точки" 12, two styles each) in the Russian interface.
class MapLayersTest : public testing::Test {
protected:
    void SetUp() override {
        interface_language::BindFlag(&kRussian);
        test_maps::FillSampleMap(m_map);
    }
    // The binding is global, so it is released here to keep the language from carrying over into
    // other tests.
    void TearDown() override { interface_language::BindFlag(nullptr); }

    // The capacity passed on includes the terminating zero and must not exceed the 256 bytes of
    // the local buffer.
    std::string LayerName(int16_t layer, uint16_t form, std::size_t capacity = 256) const {
        char text[256];
        m_map.GetLayerName(text, layer, form, capacity);
        return text;
    }

    // Every object's points, layer by layer, skipping one layer.
    std::vector<Points> GeometryWithout(int16_t skipped) const {
        std::vector<Points> all;
        for (int16_t layer = 0; layer < m_map.m_Header.layerCount; ++layer) {
            if (layer == skipped) {
                continue;
            }
            for (uint32_t i = m_map.GetLayer(layer)->firstObject;
                 i < m_map.GetLayerObjectEnd(layer); ++i) {
                Points points(64);
                points.resize(static_cast<std::size_t>(m_map.GetObjectPoints(
                    points.data(), static_cast<int32_t>(i), nullptr, 0, nullptr)));
                all.push_back(points);
            }
        }
        return all;
    }

    std::vector<uint8_t> LayerIds() const {
        std::vector<uint8_t> ids;
        for (int16_t i = 0; i < m_map.m_Header.layerCount; ++i) {
            ids.push_back(m_map.GetLayer(i)->layerId);
        }
        return ids;
    }

    // Styles name their layer by identifier, not by position, so this count stays meaningful when
    // a deletion moves layers down.
    int StylesOf(uint8_t layerId) const {
        int count = 0;
        for (int32_t i = 0; i < m_map.m_Styles.GetCount(); ++i) {
            count += m_map.m_Styles.At<LayerStyleRec>(i)->layerId == layerId ? 1 : 0;
        }
        return count;
    }

    // The header repeats the size of four arrays, and a change to one side alone would leave the
    // map inconsistent. Each test that adds or removes layers successfully in this fixture ends
    // with this check or compares the counts itself.
    void ExpectHeaderCountsInStep() const {
        const MapFileHeader& header = m_map.m_Header;
        EXPECT_EQ(int32_t{header.layerCount}, m_map.m_Layers.GetCount());
        EXPECT_EQ(uint32_t{header.objectCount}, static_cast<uint32_t>(m_map.m_Objects.GetCount()));
        EXPECT_EQ(uint32_t{header.coordWordCount},
                  static_cast<uint32_t>(m_map.m_Coords.GetCount()));
        EXPECT_EQ(int32_t{header.styleCount}, m_map.m_Styles.GetCount());
    }

    void SetRoadLayers(uint16_t first, uint16_t count) {
        m_map.m_Header.firstRoadLayer = first;
        m_map.m_Header.roadLayerCount = count;
    }

    CMapData m_map;
};

TEST_F(MapLayersTest, ReadsLayerNamesInTheInterfaceLanguage) {
    // Layer 0 now has an English full name beside its Russian one; its other forms stay unset and
    // read as empty strings.
    m_map.m_Dictionary.SetText("Buildings", static_cast<uint8_t>(m_map.GetLayer(0)->name),
                               DictRec::kFormEnglishFull);
    const struct {
        const uint16_t* language;
        uint16_t form;
        std::string expected;
    } cases[] = {
        {&kRussian, 0, "Здания"_cp1251},
        {&kRussian, 1, ""},
        {&kRussian, 2, "Buildings"},
        {&kEnglish, 0, "Buildings"},
        {&kEnglish, 1, ""},
        {&kEnglish, 2, "Buildings"},
        {&kEnglish, 3, ""},
    };
    // Forms 0 and 1 follow the interface language, while form 2 gives the English full name in
    // both. In English, form 0 therefore reads the same text as form 2.
    for (const auto& c : cases) {
        interface_language::BindFlag(c.language);
        EXPECT_EQ(LayerName(0, c.form), c.expected) << *c.language << " form " << c.form;
    }
    interface_language::BindFlag(&kRussian);
    // A capacity of 4 leaves room for three characters and the terminator. Code page 1251 uses one
    // byte per letter, so cutting at a byte can't split a letter.
    EXPECT_EQ(LayerName(0, 0, 4), std::string("Здания"_cp1251).substr(0, 3));
}

TEST_F(MapLayersTest, FindsLayersByExactName) {
    m_map.m_Dictionary.SetText("Buildings", static_cast<uint8_t>(m_map.GetLayer(0)->name),
                               DictRec::kFormEnglishFull);
    const struct {
        const uint16_t* language;
        std::string name;
        uint16_t expected;
    } cases[] = {
        {&kRussian, "Здания"_cp1251, 0},     {&kRussian, "Дороги"_cp1251, 1},
        {&kRussian, "Точки"_cp1251, 2},      {&kRussian, "здания"_cp1251, kNoLayer},
        {&kRussian, "Дор"_cp1251, kNoLayer}, {&kRussian, "Buildings", kNoLayer},
        {&kEnglish, "Buildings", 0},         {&kEnglish, "Здания"_cp1251, kNoLayer},
    };
    // The match is case-sensitive, takes no prefix such as "Дор", and looks only at the names of
    // the bound language: "Buildings" is found in English but not in Russian.
    for (const auto& c : cases) {
        interface_language::BindFlag(c.language);
        EXPECT_EQ(m_map.FindLayerByName(c.name.c_str()), c.expected) << c.name;
    }
}

TEST_F(MapLayersTest, AddsAnEmptyLastLayer) {
    uint32_t objects = m_map.m_Header.objectCount;
    uint32_t words = m_map.m_Header.coordWordCount;
    ASSERT_EQ(m_map.AddLayer("Реки"_cp1251, 7), 3);

    const LayerRec& layer = *m_map.GetLayer(3);
    // The new layer has to start at the current totals. The layer before it ends where this one
    // starts, so any smaller value would take objects away from layer 2.
    EXPECT_EQ(uint32_t{layer.firstObject}, objects);
    EXPECT_EQ(uint32_t{layer.firstCoord}, words);
    EXPECT_EQ(layer.flags, 0);
    EXPECT_EQ(layer.layerId, 0) << "the smallest identifier not in use";
    EXPECT_EQ(layer.symbolId, 7);
    EXPECT_EQ(std::vector<uint8_t>(layer.reserved, layer.reserved + 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(LayerName(3, 0), "Реки"_cp1251);
    EXPECT_EQ(m_map.FindLayerByName("Реки"_cp1251), 3);
    EXPECT_EQ(m_map.GetLayerObjectEnd(2), objects) << "the previous layer keeps its objects";
    EXPECT_EQ(m_map.GetLayerObjectEnd(3), objects);
    ExpectHeaderCountsInStep();
}

TEST_F(MapLayersTest, RefusesAUsedName) {
    // The dictionary size is compared as well, because a refused name must not leave an unused
    // entry behind.
    int32_t dictionary = m_map.m_Dictionary.GetSize();
    EXPECT_EQ(m_map.AddLayer("Дороги"_cp1251, 0xFF), kNoLayer);
    EXPECT_EQ(int{m_map.m_Header.layerCount}, 3);
    EXPECT_EQ(m_map.m_Layers.GetCount(), 3);
    EXPECT_EQ(m_map.m_Dictionary.GetSize(), dictionary);
}

TEST_F(MapLayersTest, RefusesAFullDictionary) {
    // Adds entries until none fits, so the next name can't be stored and AddLayer has to stop
    // before it appends a layer.
    while (m_map.m_Dictionary.AddText("x", 0) != CDictionaryBuffer::kNoEntry) {
    }
    EXPECT_EQ(m_map.AddLayer("Реки"_cp1251, 0xFF), kNoLayer);
    EXPECT_EQ(int{m_map.m_Header.layerCount}, 3);
}

TEST_F(MapLayersTest, NewLayersTakeTheSmallestFreeIdentifier) {
    for (const char* name : {"a", "b", "c", "d"}) {
        m_map.AddLayer(name, 0xFF);
    }
    // Identifiers 10 to 12 are taken by the sample layers, so the four new ones get 0 to 3 while
    // standing at positions 3 to 6.
    EXPECT_EQ(LayerIds(), (std::vector<uint8_t>{10, 11, 12, 0, 1, 2, 3}));
    // The higher position goes first, so position 4 still means the same layer in the next call.
    // The gaps 1 and 3 are then filled in that order before 4 is used.
    ASSERT_EQ(m_map.DeleteLayer(6), 1);  // identifier 3
    ASSERT_EQ(m_map.DeleteLayer(4), 1);  // identifier 1
    EXPECT_EQ(m_map.GetLayer(m_map.AddLayer("e", 0xFF))->layerId, 1);
    EXPECT_EQ(m_map.GetLayer(m_map.AddLayer("f", 0xFF))->layerId, 3);
    EXPECT_EQ(m_map.GetLayer(m_map.AddLayer("g", 0xFF))->layerId, 4);
    ExpectHeaderCountsInStep();
}

TEST(AddLayerTest, RefusesWhenEveryIdentifierIsUsed) {
    CMapData map;
    // A layer identifier is one byte, so these 256 layers use up all its values and no new layer
    // can get one.
    for (int id = 0; id < 256; ++id) {
        LayerRec layer{};
        layer.name = 0xFFFF;
        layer.layerId = static_cast<uint8_t>(id);
        map.m_Layers.Add(&layer);
    }
    map.m_Header.layerCount = 256;
    EXPECT_EQ(map.AddLayer("new", 0xFF), kNoLayer);
    EXPECT_EQ(int{map.m_Header.layerCount}, 256);
    EXPECT_EQ(map.m_Layers.GetCount(), 256);
}

// Holds the road range before the deletion, the layer to delete, and the first road layer expected
// afterwards. The name becomes part of the test's name.
struct DeleteCase {
    const char* name;
    uint16_t firstRoad, roadCount;
    int16_t layer;
    uint16_t firstRoadAfter;
};

// GoogleTest finds this overload by argument type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteLayerTest : public MapLayersTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteLayerTest, RemovesTheLayerWithItsObjectsWordsAndStyles) {
    const DeleteCase& c = GetParam();
    SetRoadLayers(c.firstRoad, c.roadCount);
    // Copied by value, because the deletion removes this record and a pointer to it would then
    // show other data.
    const LayerRec doomed = *m_map.GetLayer(c.layer);
    uint32_t objects = m_map.GetLayerObjectEnd(c.layer) - doomed.firstObject;
    uint32_t words = m_map.GetLayerCoordEnd(c.layer) - doomed.firstCoord;
    const MapFileHeader before = m_map.m_Header;
    // Layers, sizes, geometry and identifiers are all taken before the deletion, since the layer's
    // limits can't be computed once it is gone.
    std::vector<Points> kept = GeometryWithout(c.layer);
    std::vector<uint8_t> ids = LayerIds();
    ids.erase(ids.begin() + c.layer);
    ASSERT_EQ(StylesOf(doomed.layerId), 2) << "stored next to each other";

    ASSERT_EQ(m_map.DeleteLayer(c.layer), 1);
    EXPECT_EQ(int{m_map.m_Header.layerCount}, before.layerCount - 1);
    EXPECT_EQ(uint32_t{m_map.m_Header.objectCount}, before.objectCount - objects);
    EXPECT_EQ(uint32_t{m_map.m_Header.coordWordCount}, before.coordWordCount - words);
    EXPECT_EQ(int{m_map.m_Header.styleCount}, before.styleCount - 2);
    EXPECT_EQ(StylesOf(doomed.layerId), 0);
    ExpectHeaderCountsInStep();
    EXPECT_EQ(LayerIds(), ids);
    // Equality holds only if the later layers' first object and first word were both lowered by
    // the removed amounts.
    EXPECT_EQ(GeometryWithout(-1), kept) << "later layers shifted onto their own records";
    EXPECT_EQ(uint32_t{m_map.m_Header.firstRoadLayer}, c.firstRoadAfter);
    EXPECT_EQ(uint32_t{m_map.m_Header.roadLayerCount}, c.roadCount);
}

// The first road layer drops by one only when the deleted layer lies below it, as in the first
// case, where 1 becomes 0. The value 0xFFFF must stay although layer 1 is numerically smaller.
// With a count of 0 no layer is a road layer, so layer 0 can be deleted and the start stays 0
// instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Layers, DeleteLayerTest,
                         testing::Values(DeleteCase{"BelowTheRoads", 1, 1, 0, 0},
                                         DeleteCase{"AboveTheRoads", 1, 1, 2, 1},
                                         DeleteCase{"AboveARoadRangeAt0", 0, 1, 1, 0},
                                         DeleteCase{"NoRoadNetwork", 0xFFFF, 1, 1, 0xFFFF},
                                         DeleteCase{"NoRoadLayerCount", 0, 0, 0, 0}),
                         [](const testing::TestParamInfo<DeleteCase>& param) {
                             // These become part of the test names, which GoogleTest limits to
                             // letters, digits and underscores.
                             return std::string(param.param.name);
                         });

TEST_F(MapLayersTest, RefusesToDeleteARoadLayer) {
    const struct {
        uint16_t firstRoad, roadCount;
        int16_t layer;
    } cases[] = {{1, 1, 1}, {0, 2, 1}, {1, 2, 2}, {0, 3, 0}};
    // The protected range runs from the first road layer up to, but not including, first plus
    // count: with 1 and 2, layer 2 is its last member. The cases share one map, so each relies on
    // the earlier refusals having changed nothing.
    for (const auto& c : cases) {
        SetRoadLayers(c.firstRoad, c.roadCount);
        MapFileHeader before = m_map.m_Header;
        std::vector<Points> geometry = GeometryWithout(-1);
        EXPECT_EQ(m_map.DeleteLayer(c.layer), 0) << c.layer;
        EXPECT_EQ(std::memcmp(&before, &m_map.m_Header, sizeof before), 0) << c.layer;
        EXPECT_EQ(GeometryWithout(-1), geometry) << c.layer;
        EXPECT_EQ(m_map.m_Styles.GetCount(), 6) << c.layer;
        ExpectHeaderCountsInStep();
    }
}

TEST_F(MapLayersTest, MergesStylesByLayerName) {
    CMapData other;
    other.m_Header.unitsPer100m = 50;
    // On an empty map the identifiers start at 0, so "Лес" gets 0 and "Дороги" gets 1. The styles
    // below refer to these and not to the sample map's 10 to 12.
    ASSERT_EQ(other.AddLayer("Лес"_cp1251, 0xFF), 0);
    ASSERT_EQ(other.AddLayer("Дороги"_cp1251, 0xFF), 1);
    // The two styles for "Дороги" are separated by one for "Лес", so they have to be collected by
    // identifier and not taken as one run.
    for (auto [id, threshold] : {std::pair<uint8_t, float>{1, 0.5f}, {0, 3.0f}, {1, 2.0f}}) {
        LayerStyleRec style = MakeDefaultLayerStyle(id, threshold);
        style.nameSize = 7;
        other.m_Styles.Add(&style);
    }

    m_map.MergeLayerStyles(&other);

    // The six old styles stay and four are appended in the target's layer order: one default for
    // "Здания", two copies for "Дороги" with identifier 1 rewritten to 11, and one default for
    // "Точки". The style of "Лес" is dropped, as the sample map has no layer of that name.
    ASSERT_EQ(m_map.m_Styles.GetCount(), 6 + 4);
    EXPECT_EQ(int{m_map.m_Header.styleCount}, 10);
    const LayerStyleRec& first = *m_map.m_Styles.At<LayerStyleRec>(6);
    const LayerStyleRec& road1 = *m_map.m_Styles.At<LayerStyleRec>(7);
    const LayerStyleRec& road2 = *m_map.m_Styles.At<LayerStyleRec>(8);
    const LayerStyleRec& last = *m_map.m_Styles.At<LayerStyleRec>(9);
    EXPECT_EQ(first.layerId, 10);
    EXPECT_EQ(road1.layerId, 11);
    EXPECT_FLOAT_EQ(float{road1.threshold}, 0.25f) << "scaled by 50 / 100 units per 100 m";
    EXPECT_EQ(road1.nameSize, 7);
    EXPECT_EQ(road2.layerId, 11);
    EXPECT_FLOAT_EQ(float{road2.threshold}, 1.0f);
    EXPECT_EQ(last.layerId, 12);
}

TEST_F(MapLayersTest, GivesUnmatchedLayersTheDefaultStyle) {
    // Without a source map no layer can match, so each of the three layers gets one default style
    // after the six existing ones.
    m_map.MergeLayerStyles(nullptr);
    ASSERT_EQ(m_map.m_Styles.GetCount(), 9);
    EXPECT_EQ(int{m_map.m_Header.styleCount}, 9);
    uint8_t bytes[44];
    // Compares the record byte by byte instead of by field, which also pins the field positions
    // and the zeros in between. Index 8 is the style of the last layer, identifier 12.
    std::memcpy(bytes, m_map.m_Styles.At<LayerStyleRec>(8), sizeof bytes);
    uint8_t expected[44] = {};
    const float threshold = 1.0f / 256;
    std::memcpy(expected, &threshold, sizeof threshold);
    expected[4] = 12;
    expected[6] = 0x60;
    expected[7] = 10;
    expected[17] = 1;
    std::memset(expected + 31, 0xFF, 8);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 44),
              std::vector<uint8_t>(expected, expected + 44));
}

TEST_F(MapLayersTest, AppendsAnEmptyObjectWithoutTouchingTheHeader) {
    uint32_t objects = m_map.m_Header.objectCount;
    // Only the array grows, so the array is one object ahead of the header until the caller raises
    // the count. GetObject already accepts the new index in that state.
    int32_t index = m_map.AddEmptyObject();
    ASSERT_EQ(index, static_cast<int32_t>(objects));
    const ObjectRec& object = *m_map.GetObject(index);
    EXPECT_EQ(object.NameOffset(), ObjectRec::kNoName);
    EXPECT_EQ(object.WordCount(), 0u);
    EXPECT_EQ(object.Code(), 0u);
    EXPECT_FALSE(object.IsLastPart());
    EXPECT_EQ(
        object.HalfWidth() + object.HalfHeight() + object.CentreXCell() + object.CentreYCell(), 0);
    EXPECT_EQ(uint32_t{m_map.m_Header.objectCount}, objects);
}

}  // namespace
