// Packed words written by the generator read back through the map's decoder.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "mapdata/MapData.h"
#include "tools/mapgen/PolylinePacker.h"

namespace {

std::vector<fw::Point> Decoded(const std::vector<uint16_t>& words) {
    CMapData map;
    map.m_Coords.AddN(words.data(), static_cast<int32_t>(words.size()));
    // A point takes at least one word, so the word count is a large enough buffer; the decoder's
    // count then trims it.
    std::vector<fw::Point> points(words.size());
    int32_t count =
        map.DecodePoints(0, static_cast<int32_t>(words.size()), points.data(), nullptr, 0, nullptr);
    points.resize(static_cast<std::size_t>(count));
    return points;
}

TEST(PolylinePacker, ShortAndLongStepsDecodeToTheSamePoints) {
    // The second step is (127, -128), the limits of a signed byte, and still packs into one word.
    // The first point takes two words and each long step three.
    const std::vector<fw::Point> points = {{300, 65000}, {427, 64872}, {427, 64900},
                                           {20000, 100}, {0, 0},       {65535, 65535}};
    std::vector<uint16_t> words;
    mapgen::PackPolyline(points, words);
    EXPECT_EQ(words.size(), 2u + 1 + 1 + 3 + 3 + 3);
    EXPECT_EQ(Decoded(words), points);
}

// Coordinates run from 0 to 65535, so -1 and 65536 fall just outside. A point equal to the one
// before it is refused with the same exception.
TEST(PolylinePacker, RefusesPointsOffTheGridAndRepeats) {
    std::vector<uint16_t> words;
    EXPECT_THROW(mapgen::PackPolyline(std::vector<fw::Point>{{-1, 0}}, words), std::out_of_range);
    EXPECT_THROW(mapgen::PackPolyline(std::vector<fw::Point>{{5, 5}, {5, 5}}, words),
                 std::out_of_range);
    EXPECT_THROW(mapgen::PackPolyline(std::vector<fw::Point>{{5, 5}, {5, 65536}}, words),
                 std::out_of_range);
}

}  // namespace
