/*
 * Checks the path from packed coordinate words to points and on to the objects found near a
 * position. The tests follow the dependencies: decoding one record, finding the layer of an object
 * index, walking from that layer to the object's words, and finally hit testing. Decoding is fed
 * raw words in an otherwise empty CMapData, and the walk is compared with the known shapes of the
 * sample map. Hit testing builds its own objects with Pack and Add, which keep the object records,
 * the coordinate words, the header counts and the largest word count in step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/BlockMemory.h"
#include "mapdata/SharedMap.h"
#include "tests/mapdata/MapFileTestSupport.h"
#include "tests/support/MapBuilder.h"

namespace {

using Points = std::vector<fw::Point>;
using Words = std::vector<uint16_t>;

// The returned count is kept apart from the points, because a clipped record returns 0 although
// its points and box have been filled in.
struct Decoded {
    int32_t result;
    Points points;  // what was written, whatever the result
    fw::Rect box;
};

// Decodes `words` as one record starting at coordinate word 0.
Decoded Decode(const Words& words, int32_t tolerance, const fw::Rect* clip = nullptr) {
    CMapData map;
    map.m_Coords.AddN(words.data(), static_cast<int32_t>(words.size()));
    // A record has fewer points than words, so with one slot more than there are words at least
    // one (-1, -1) survives as the end mark, even when every step is kept.
    Points out(words.size() + 1, fw::Point{-1, -1});
    fw::Rect box{-1, -1, -1, -1};
    auto count = static_cast<int32_t>(words.size());
    int32_t result = map.DecodePoints(0, count, out.data(), clip, tolerance, &box);
    // Decoded points are never negative: the first untouched slot ends them.
    out.erase(std::find(out.begin(), out.end(), fw::Point{-1, -1}), out.end());
    return {result, out, box};
}

TEST(DecodePointsTest, DecodesSteps) {
    struct Case {
        const char* name;
        Words words;
        int32_t tolerance;
        Points expected;
    };
    // A step word holds the signed x step in its low byte and the signed y step in its high byte:
    // from (100, 200), 0xFD05 adds 5 and -3 and gives (105, 197). Sums wrap to 16 bits, so y = 20
    // - 2000 = -1980 becomes 63556. With a tolerance, a middle point stays once |dx| + |dy| from
    // the last kept point reaches it: in the six-word case 101 and 102 are dropped and 103 is
    // kept. The last point stays even when it is nearer, unless it equals the last kept one.
    const Case cases[] = {
        {"first point in byte planes", {0x1410, 0x0302}, 0, {{0x0210, 0x0314}}},
        {"signed one-word steps",
         {0xC864, 0x0000, 0xFD05, 0x01FF},
         0,
         {{100, 200}, {105, 197}, {104, 198}}},
        {"x wraps past 65535, y below 0", {0x00FF, 0x00FF, 0xFF01}, 0, {{65535, 0}, {0, 65535}}},
        {"0x0100 is an ordinary step", {0x0A0A, 0x0000, 0x0100}, 0, {{10, 10}, {10, 11}}},
        // (10, 20) then the escaped step (1000, -2000), then (+1, +1).
        {"escape word takes a 16-bit step",
         {0x140A, 0x0000, 0x0000, 0x30E8, 0xF803, 0x0101},
         0,
         {{10, 20}, {1010, 63556}, {1011, 63557}}},
        {"escape without its two words ends the decode",
         {0x140A, 0x0000, 0x0101, 0x0000, 0x0001},
         0,
         {{10, 20}, {11, 21}}},
        {"escape as the last word ends the decode", {0x140A, 0x0000, 0x0000}, 0, {{10, 20}}},
        {"tolerance 3 drops points 1 apart but keeps the last",
         {0x6464, 0x0000, 0x0001, 0x0001},
         3,
         {{100, 100}, {102, 100}}},
        {"tolerance 3 keeps a point 3 away",
         {0x6464, 0x0000, 0x0001, 0x0001, 0x0001, 0x0001},
         3,
         {{100, 100}, {103, 100}, {104, 100}}},
        {"tolerance 3 adds x and y distances",
         {0x6464, 0x0000, 0x0102, 0x0101},
         3,
         {{100, 100}, {102, 101}, {103, 102}}},
        {"tolerance 0 keeps a repeated middle point",
         {0x0505, 0x0000, 0x0000, 0x0000, 0x0000, 0x0001},
         0,
         {{5, 5}, {5, 5}, {6, 5}}},
        {"a last point equal to the last kept one is dropped",
         {0x0505, 0x0000, 0x0001, 0x0000, 0x0000, 0x0000},
         0,
         {{5, 5}, {6, 5}}},
        {"negative tolerance acts as 0",
         {0x0505, 0x0000, 0x0001, 0x0001},
         -4,
         {{5, 5}, {6, 5}, {7, 5}}},
    };
    for (const Case& c : cases) {
        Decoded decoded = Decode(c.words, c.tolerance);
        EXPECT_EQ(decoded.points, c.expected) << c.name;
        // The result counts the points left after thinning, not the steps that were read.
        EXPECT_EQ(decoded.result, static_cast<int32_t>(c.expected.size())) << c.name;
    }
}

// The first point alone takes two words, so a shorter or negative count has to give 0 and leave
// the output slot as it was.
TEST(DecodePointsTest, RecordsBelowTwoWordsGiveNoPoints) {
    for (int32_t count : {0, 1, -3}) {
        CMapData map;
        const Words words = {0x1410, 0x0302};
        map.m_Coords.AddN(words.data(), 2);
        fw::Point out{-1, -1};
        fw::Rect box{-1, -1, -1, -1};
        EXPECT_EQ(map.DecodePoints(0, count, &out, nullptr, 0, &box), 0) << count;
        EXPECT_EQ(out, (fw::Point{-1, -1})) << count;
    }
}

TEST(DecodePointsTest, ClipsByTheBoxOfTheKeptPoints) {
    // (0, 0), (100, 100), (100, 0)
    const Words words = {0x0000, 0x0000, 0x6464, 0x9C00};
    struct Case {
        const char* name;
        fw::Rect clip;
        int32_t expected;
    };
    // The clip is compared with the box of the points, not with the line: {10, 60, 20, 70}
    // contains no point and meets none of the lines, yet the record counts as visible. Edges are
    // inclusive, so a clip starting at x = 100 still meets a box ending there, while one starting
    // at 101 does not.
    const Case cases[] = {
        {"a point inside", {90, 90, 110, 110}, 3},
        {"box encloses the clip, no point inside", {10, 60, 20, 70}, 3},
        {"box touches the clip's left edge", {100, 50, 300, 60}, 3},
        {"box touches the clip's right edge", {-50, 50, 0, 60}, 3},
        {"box touches the clip's top edge", {20, 100, 30, 120}, 3},
        {"box misses the clip by one unit", {101, 0, 200, 100}, 0},
        {"clip above the box", {0, -20, 100, -1}, 0},
    };
    for (const Case& c : cases) {
        // A miss changes only the returned count, so a caller has to test the result and can't
        // read visibility from the buffer or the box.
        Decoded decoded = Decode(words, 0, &c.clip);
        EXPECT_EQ(decoded.result, c.expected) << c.name;
        EXPECT_EQ(decoded.points, (Points{{0, 0}, {100, 100}, {100, 0}}))
            << c.name << ": written anyway";
        EXPECT_EQ(decoded.box, (fw::Rect{0, 0, 100, 100})) << c.name << ": stored anyway";
    }
}

// Right and bottom hold the largest coordinates themselves, not one past them, so a single point
// gives equal left and right, and equal top and bottom.
TEST(DecodePointsTest, BoxOfASinglePointIsThatPoint) {
    Decoded decoded = Decode({0x1410, 0x0302}, 0);
    EXPECT_EQ(decoded.box, (fw::Rect{0x0210, 0x0314, 0x0210, 0x0314}));
}

TEST(DecodePointsTest, BoxHoldsOnlyTheKeptPoints) {
    // (100, 100), then (99, 100) dropped at tolerance 3, then the last (101, 100).
    Decoded decoded = Decode({0x6464, 0x0000, 0x00FF, 0x0002}, 3);
    // If the dropped point still widened the box, its left edge would be 99 instead of 100.
    EXPECT_EQ(decoded.points, (Points{{100, 100}, {101, 100}}));
    EXPECT_EQ(decoded.box, (fw::Rect{100, 100, 101, 100}));
}

// A CMapData whose layers start at the given objects.
void SetLayers(CMapData& map, const std::vector<uint32_t>& firstObjects, uint32_t objectCount) {
    for (uint32_t first : firstObjects) {
        LayerRec layer{};
        layer.firstObject = first;
        map.m_Layers.Add(&layer);
    }
    // The header carries its own counts beside the arrays, so they have to be set to match the
    // records added above.
    map.m_Header.layerCount = static_cast<int16_t>(firstObjects.size());
    map.m_Header.objectCount = objectCount;
}

// With layers starting at 0, 3, 3 and 7, object 3 belongs to layer 2, since the earlier of two
// layers with the same start is empty. The object count is no limit here: 10 and 100000 still give
// layer 3, so callers that need a valid object must check the upper bound themselves.
TEST(FindLayerOfObjectTest, FindsTheLastLayerStartingAtOrBeforeTheObject) {
    CMapData map;
    SetLayers(map, {0, 3, 3, 7}, 10);  // layer 1 is empty
    const struct {
        int32_t object;
        int16_t layer;
    } cases[] = {{0, 0}, {2, 0}, {3, 2}, {6, 2}, {7, 3}, {9, 3}, {10, 3}, {100000, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(map.FindLayerOfObject(c.object), c.layer) << c.object;
    }
}

TEST(FindLayerOfObjectTest, MapWithoutLayersHasNoLayer) {
    CMapData map;
    EXPECT_EQ(map.FindLayerOfObject(0), -1);
    fw::Point out{-7, -7};
    // Without a layer there is no place to start the walk, so the result is 0 points and the
    // buffer stays untouched.
    EXPECT_EQ(map.GetObjectPoints(&out, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(out, (fw::Point{-7, -7}));
}

// The index one past the last object still resolves to the last layer in FindLayerOfObject, so
// reading points has to refuse it separately.
TEST(GetObjectPointsTest, ObjectBeyondTheLastLayerHasNoPoints) {
    CMapData map;
    test_maps::FillSampleMap(map);
    Points out(8);
    EXPECT_EQ(map.GetObjectPoints(out.data(), static_cast<int32_t>(map.m_Header.objectCount),
                                  nullptr, 0, nullptr),
              0);
}

class SampleGeometryTest : public testing::Test {
protected:
    void SetUp() override { test_maps::FillSampleMap(m_map); }

    Points PointsOf(const CMapData& map, int32_t object) const {
        // GetObjectPoints is not told the buffer's size, so the buffer must be large enough
        // beforehand; the tests below expect at most 4 points from an object.
        Points out(64);
        int32_t count = map.GetObjectPoints(out.data(), object, nullptr, 0, nullptr);
        out.resize(static_cast<std::size_t>(count));
        return out;
    }

    // A layer's objects end where the next layer's begin, so the loops below use the first object
    // of the following layer as their end.
    int32_t FirstOf(int16_t layer) const {
        return static_cast<int32_t>(m_map.GetLayer(layer)->firstObject);
    }

    CMapData m_map;
};

// Objects are reached by walking on from their layer's start, so a wrong word count in one object
// would show up as shifted points in those after it.
TEST_F(SampleGeometryTest, WalksEachLayerToTheObjectsWords) {
    for (int32_t i = FirstOf(test_maps::kBuildingsLayer); i < FirstOf(test_maps::kRoadsLayer);
         ++i) {
        Points p = PointsOf(m_map, i);
        ASSERT_EQ(p.size(), 4u) << i;
        EXPECT_EQ(p[1], (fw::Point{p[0].x + 40, p[0].y})) << i;
        EXPECT_EQ(p[2], (fw::Point{p[0].x + 40, p[0].y + 30})) << i;
        EXPECT_EQ(p[3], (fw::Point{p[0].x, p[0].y + 30})) << i;
    }
    // The road chain: each segment starts where the previous one ends, and
    // every third one opens with an escaped step of 900.
    Points previous;
    for (int32_t i = FirstOf(test_maps::kRoadsLayer); i < FirstOf(test_maps::kPointsLayer); ++i) {
        Points p = PointsOf(m_map, i);
        ASSERT_EQ(p.size(), 3u) << i;
        if (!previous.empty()) {
            EXPECT_EQ(p.front(), previous.back()) << i;
        }
        // A one-word step reaches only from -128 to 127, so 900 needs the escape while 60 fits in
        // a single word. The chain may run past 65535, which is why the expected x is taken modulo
        // 65536.
        int32_t reach = (i - FirstOf(test_maps::kRoadsLayer)) % 3 == 0 ? 900 : 60;
        EXPECT_EQ(p[1].x, (p[0].x + reach) % 65536) << i;
        previous = p;
    }
    for (int32_t i = FirstOf(test_maps::kPointsLayer);
         i < static_cast<int32_t>(m_map.m_Header.objectCount); ++i) {
        EXPECT_EQ(PointsOf(m_map, i).size(), 1u) << i;
    }
}

TEST_F(SampleGeometryTest, ReadsWordsBorrowedAtAnOddAddress) {
    std::vector<uint8_t> file = test_maps::WriteSampleMap(test_maps::TempPath("odd.pkv"));
    map_bytes::Layout at = map_bytes::LayoutOf(file);
    // The spare bytes leave room to move the image up by one, whatever address the vector gets.
    std::vector<uint8_t> storage(file.size() + 2);
    // Put the coordinate words at an odd address.
    std::size_t shift = (reinterpret_cast<uintptr_t>(storage.data()) + at.coords) % 2 == 0 ? 1 : 0;
    uint8_t* image = storage.data() + shift;
    std::memcpy(image, file.data(), file.size());

    // The map points into storage, which is declared earlier and therefore outlives it.
    CSharedMap map;
    test_env::Messages().Reset();
    ASSERT_EQ(map.LoadFromMemory("odd.pkv", image, static_cast<uint32_t>(file.size())), 1);
    // The equal address shows that the words were borrowed. A copy could sit at an even address,
    // and the comparison below would then prove nothing about unaligned reads.
    ASSERT_EQ(map.m_Coords.m_pData, image + at.coords);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(map.m_Coords.m_pData) % 2, 1u);
    for (int32_t i = 0; i < static_cast<int32_t>(m_map.m_Header.objectCount); ++i) {
        EXPECT_EQ(PointsOf(map, i), PointsOf(m_map, i)) << i;
    }
}

// INT32_MAX guards the order of the check: adding 1 before comparing with the count would overflow
// a signed index. Indexes past the end and an empty map give -1, just as the last object does.
TEST(NextObjectIndexTest, StepsToTheNextObjectUntilTheLast) {
    CSharedMap map;
    map.m_Header.objectCount = 3;
    const struct {
        int32_t object;
        int32_t next;
    } cases[] = {{0, 1}, {1, 2}, {2, -1}, {3, -1}, {INT32_MAX, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(map.NextObjectIndex(c.object), c.next) << c.object;
    }
    map.m_Header.objectCount = 0;
    EXPECT_EQ(map.NextObjectIndex(0), -1);
}

// Packs a polyline with every step escaped: valid words of a known layout.
Words Pack(const Points& points) {
    // Takes one byte of x and the same byte of y. For x = -100, shift 0 gives 0x9C and shift 8
    // gives 0xFF, the two halves of the 16-bit two's complement value.
    auto planes = [](int32_t x, int32_t y, int shift) {
        return static_cast<uint16_t>(((x >> shift) & 0xFF) | (((y >> shift) & 0xFF) << 8));
    };
    // The first point takes two words and each further one three, so 4 points give 11 words. The
    // polyline must have at least one point.
    Words words = {planes(points[0].x, points[0].y, 0), planes(points[0].x, points[0].y, 8)};
    for (std::size_t i = 1; i < points.size(); ++i) {
        int32_t dx = points[i].x - points[i - 1].x;
        int32_t dy = points[i].y - points[i - 1].y;
        words.insert(words.end(), {0, planes(dx, dy, 0), planes(dx, dy, 8)});
    }
    return words;
}

// One layer of objects, each with a cell box around its points.
class HitTestObjectTest : public testing::Test {
protected:
    void SetUp() override {
        // A zeroed record starts at object 0 and word 0, which is where the first Add puts its
        // data.
        LayerRec layer{};
        m_map.m_Layers.Add(&layer);
        m_map.m_Header.layerCount = 1;
    }

    int32_t Add(const Points& points, bool closed) {
        Words words = Pack(points);
        int32_t minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
        for (const fw::Point& p : points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        ObjectRec object{};
        object.SetWordCount(static_cast<uint32_t>(words.size()));
        object.SetLastPart(true);
        object.SetClosed(closed);
        // Centre and half size are stored in cells of 256 units and rounded down. The line from x
        // = 5000 to 5200 gets centre cell 5100 / 256 = 19 and half width 0, although x = 5220,
        // which must still hit it, lies in cell 20. The cell comparison therefore needs some
        // slack.
        object.SetCentreXCell(static_cast<uint8_t>((minX + maxX) / 2 / 256));
        object.SetCentreYCell(static_cast<uint8_t>((minY + maxY) / 2 / 256));
        object.SetHalfWidth(static_cast<uint8_t>((maxX - minX) / 2 / 256));
        object.SetHalfHeight(static_cast<uint8_t>((maxY - minY) / 2 / 256));
        int32_t index = m_map.m_Objects.Add(&object);
        m_map.m_Coords.AddN(words.data(), static_cast<int32_t>(words.size()));
        m_map.m_Header.objectCount = static_cast<uint32_t>(m_map.m_Objects.GetCount());
        m_map.m_Header.coordWordCount = static_cast<uint32_t>(m_map.m_Coords.GetCount());
        // Hit testing depends on this running maximum: it must cover the longest record, and 0
        // makes the search give up at once.
        m_map.m_nMaxObjectWords =
            std::max(m_map.m_nMaxObjectWords, static_cast<uint32_t>(words.size()));
        return index;
    }

    int32_t HitAt(fw::Point p, uint32_t start = 0) const {
        return m_map.HitTestObject(0, start, &p);
    }

    CMapData m_map;
};

// Points and lines have different reach. A point is hit when both axis distances are below 40, so
// (1039, 961) counts although it is about 55 away in a straight line. A line is hit up to and
// including 20 units, also beyond its ends.
TEST_F(HitTestObjectTest, HitsPointsAndLines) {
    int32_t point = Add({{1000, 1000}}, false);
    int32_t line = Add({{5000, 5000}, {5200, 5000}}, false);
    // An open and a closed square; only the closed one has the edge from
    // its last corner back to its first.
    int32_t open = Add({{10000, 10000}, {10100, 10000}, {10100, 10100}, {10000, 10100}}, false);
    int32_t closed = Add({{20000, 20000}, {20100, 20000}, {20100, 20100}, {20000, 20100}}, true);
    const struct {
        const char* name;
        fw::Point p;
        int32_t expected;
    } cases[] = {
        {"on the point", {1000, 1000}, point},
        {"39 from the point on both axes", {1039, 961}, point},
        {"40 from the point", {1040, 1000}, -1},
        {"on the line", {5100, 5000}, line},
        {"20 from the line", {5100, 5020}, line},
        {"21 from the line", {5100, 4979}, -1},
        {"20 beyond the line's end", {5220, 5000}, line},
        {"near the open square's missing edge", {10005, 10050}, -1},
        {"near the open square's last edge", {10050, 10105}, open},
        {"near the closed square's closing edge", {20005, 20050}, closed},
        {"in no object's cells", {30000, 30000}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HitAt(c.p), c.expected) << c.name;
    }
}

// The position is within reach of both points, so the lowest index from the start object on wins.
// The start object itself is included, and a start past the last object finds nothing.
TEST_F(HitTestObjectTest, StartsAtTheStartObject) {
    int32_t first = Add({{1000, 1000}}, false);
    int32_t second = Add({{1010, 1010}}, false);
    EXPECT_EQ(HitAt({1005, 1005}), first);
    EXPECT_EQ(HitAt({1005, 1005}, static_cast<uint32_t>(second)), second);
    EXPECT_EQ(HitAt({1005, 1005}, static_cast<uint32_t>(second + 1)), -1);
}

TEST_F(HitTestObjectTest, ObjectsBeyondTheSizeHintFitTheBuffer) {
    // A closed ring of 12 points: larger than the hint's buffer would hold.
    Points ring;
    for (int32_t i = 0; i < 12; ++i) {
        ring.push_back({3000 + (i < 6 ? i * 20 : (11 - i) * 20), i < 6 ? 3000 : 3100});
    }
    // The hit position lies on the closing edge from (3000, 3100) back to (3000, 3000) and 50
    // units from the long sides, so it is found only if the twelfth point was decoded too.
    int32_t object = Add(ring, true);
    m_map.m_Header.maxObjectPoints = 0;
    EXPECT_EQ(HitAt({3000, 3050}), object);
}

TEST_F(HitTestObjectTest, RefusesWithoutObjectsOrMemory) {
    Add({{1000, 1000}}, false);
    uint32_t words = m_map.m_nMaxObjectWords;
    m_map.m_nMaxObjectWords = 0;
    EXPECT_EQ(HitAt({1000, 1000}), -1);
    m_map.m_nMaxObjectWords = words;

    // Makes each block allocation fail, so the search can't get its buffer and must report no hit.
    // The hook is global and has to be removed before other tests run.
    block_memory::SetFailureHook([](std::size_t) { return true; });
    EXPECT_EQ(HitAt({1000, 1000}), -1);
    block_memory::SetFailureHook(nullptr);
    // The same call succeeds again, so the failed attempt left the map usable.
    EXPECT_EQ(HitAt({1000, 1000}), 0);
}

}  // namespace
