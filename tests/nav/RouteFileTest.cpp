/*
 * Checks how a route file lying beside a map is named, read and refused. The helpers build the
 * file in memory as header text, version, count and raw point records, and the damage cases alter
 * or cut those bytes. The fixture writes them next to the map's file name and loads them into a
 * route that already holds one point. The count afterwards tells how far the load got: 1 means the
 * file was refused with the route untouched, 0 that the route had already been emptied.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mapdata/MapData.h"
#include "nav/RouteFile.h"
#include "nav/RouteResult.h"
#include "tests/support/MapBuilder.h"

namespace {

// Lowest byte first: 3 becomes 03 00 00 00.
void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// The fields not given here are zero.
RoutePoint Point(int32_t longitude, int32_t latitude) {
    RoutePoint p{};
    p.recordSize = RoutePoint::kRecordSize;
    p.longitude = longitude;
    p.latitude = latitude;
    return p;
}

// The count is passed apart from the points, so a file can claim more records than it holds.
// Records are copied as they lie in memory.
std::vector<uint8_t> RouteFileBytes(const std::vector<RoutePoint>& points, uint32_t count) {
    std::vector<uint8_t> bytes(route_file::kHeaderText, route_file::kHeaderText + route_file::kHeaderSize);
    Put32(bytes, route_file::kVersion);
    Put32(bytes, count);
    for (const RoutePoint& p : points) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&p);
        bytes.insert(bytes.end(), raw, raw + sizeof p);
    }
    return bytes;
}

const std::vector<RoutePoint> kThreePoints = {Point(100000, 200000), Point(-300000, 250000), Point(5, -7)};

// A map named town.pkv in a folder of its own; its route file is town.kvr.
class RouteFileLoad : public testing::Test {
protected:
    void SetUp() override {
        m_folder = test_maps::TempPath("routes");
        // The route file's path is cut at the first dot anywhere in the map's path, so a dot in
        // the folder would send the load to another file.
        ASSERT_EQ(m_folder.find('.'), std::string::npos) << "the test folder must have no dot";
        std::filesystem::create_directories(m_folder);
        // A file left by another test would defeat the test of a missing one.
        std::filesystem::remove(m_folder + "/town.kvr");
        std::strcpy(m_map.m_szFileName, (m_folder + "/town.pkv").c_str());
        m_route.Add(&kThreePoints[0]);  // what a refused file must leave alone
    }

    void Load(const std::vector<uint8_t>& bytes) {
        test_maps::WriteFileBytes(m_folder + "/town.kvr", bytes);
        m_route.LoadRouteFile(&m_map);
    }

    std::string m_folder;
    CMapData m_map;
    CRouteResult m_route;
};

// Three points and not four: a good file replaces the point the fixture added. Recalculating must
// give the same length the load stored.
TEST_F(RouteFileLoad, AGoodFileGivesItsPointsAndTheirLength) {
    Load(RouteFileBytes(kThreePoints, 3));
    ASSERT_EQ(m_route.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(int32_t{m_route.PointAt(i)->longitude}, int32_t{kThreePoints[static_cast<std::size_t>(i)].longitude});
        EXPECT_EQ(int32_t{m_route.PointAt(i)->latitude}, int32_t{kThreePoints[static_cast<std::size_t>(i)].latitude});
    }
    uint32_t loaded = m_route.m_nRouteLength;
    EXPECT_GT(loaded, 0u);
    m_route.RecalcLength();
    EXPECT_EQ(m_route.m_nRouteLength, loaded);
}

struct DamageCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t pointsAfter;  // 1: the route as it was; 0: emptied
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// Takes the bytes by value, as Cut does, so kGood stays whole for the other cases.
std::vector<uint8_t> WithByte(std::vector<uint8_t> bytes, std::size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Must stand after kThreePoints and before kDamage, since objects in one source file are
// initialised in the order they are defined.
const std::vector<uint8_t> kGood = RouteFileBytes(kThreePoints, 3);

// A bad header or version leaves the old route; from NoCount on the route is emptied. In
// CountOverflowingTheSize, 0x0CCCCCCD records of 20 bytes need 4294967300 bytes, which wraps to 4
// in 32 bits, so a size check on the wrapped product would let the count through.
const DamageCase kDamage[] = {
    {"EmptyFile", {}, 1},
    {"ShortHeader", Cut(kGood, 20), 1},
    {"WrongHeaderText", WithByte(kGood, 3, 'X'), 1},
    {"HeaderWithoutItsNul", WithByte(kGood, 30, ' '), 1},
    {"OtherVersion", WithByte(kGood, 33, 2), 1},
    {"NoVersion", Cut(kGood, 33), 1},
    {"NoCount", Cut(kGood, 37), 0},
    {"NoPoints", RouteFileBytes({}, 0), 0},
    {"CountBeyondTheRecords", RouteFileBytes(kThreePoints, 4), 0},
    {"HugeCount", RouteFileBytes(kThreePoints, 0xFFFFFFFF), 0},
    {"CountOverflowingTheSize", RouteFileBytes(kThreePoints, 0x0CCCCCCD), 0},
    {"LastRecordCut", Cut(kGood, kGood.size() - 1), 0},
};

// Uses WithParamInterface because RouteFileLoad already derives from testing::Test, and
// TestWithParam would bring in a second one.
class RouteFileDamage : public RouteFileLoad, public testing::WithParamInterface<DamageCase> {};

TEST_P(RouteFileDamage, LoadsNothingAndNeverReadsPastTheFile) {
    Load(GetParam().bytes);
    EXPECT_EQ(m_route.GetCount(), GetParam().pointsAfter);
    if (GetParam().pointsAfter == 0) {
        EXPECT_EQ(m_route.m_nRouteLength, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RouteFileDamage, testing::ValuesIn(kDamage),
                         [](const testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

// Tries three loads with nothing to read: no file on disk, a map with an empty name, and no map.
// None may touch the point already there.
TEST_F(RouteFileLoad, AMissingFileOrAMapWithoutNameLeavesTheRoute) {
    m_route.LoadRouteFile(&m_map);
    EXPECT_EQ(m_route.GetCount(), 1);
    CMapData unnamed;
    m_route.LoadRouteFile(&unnamed);
    m_route.LoadRouteFile(nullptr);
    EXPECT_EQ(m_route.GetCount(), 1);
}

struct PathCase {
    std::string map;
    std::optional<std::string> route;
};

// The first dot counts even inside a folder name, so D:\city.maps\town.pkv gives D:\city.kvr. A
// path without a dot has no route file. The part before the dot may have 255 characters, but 256
// are refused.
TEST(RouteFilePath, CutsTheNameAtItsFirstDot) {
    const std::string longName(256, 'a');
    for (const PathCase& c : {PathCase{"D:\\city.maps\\town.pkv", "D:\\city.kvr"},
                              PathCase{"/maps/town.pkv", "/maps/town.kvr"},
                              PathCase{"/maps/town", std::nullopt}, PathCase{"", std::nullopt},
                              PathCase{"/a.b.c", "/a.kvr"},
                              PathCase{longName + ".pkv", std::nullopt},
                              PathCase{longName.substr(1) + ".pkv", longName.substr(1) + ".kvr"}}) {
        EXPECT_EQ(route_file::PathForMap(c.map), c.route) << c.map;
    }
}

}  // namespace
