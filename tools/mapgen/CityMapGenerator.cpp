/*
 * Makes a whole city map from a seed and, on request, writes it to a file. GenerateCityMap runs
 * the planners in a fixed order over one shared FeatureContext with its object assembler and
 * occupancy grid, so what is laid earlier limits what can follow. The assembled objects then go
 * into the map, followed by road links, styles, bitmaps, font and georeference. WriteCityMap wraps
 * this with a map of its own and turns file failures into exceptions.
 */
#include "tools/mapgen/CityMapGenerator.h"

#include <algorithm>
#include <numbers>
#include <stdexcept>

#include "mapdata/MapData.h"
#include "platform/File.h"
#include "tools/mapgen/BitmapArt.h"
#include "tools/mapgen/BuildingPlanner.h"
#include "tools/mapgen/CityGeoreference.h"
#include "tools/mapgen/CityStyles.h"
#include "tools/mapgen/ContourLines.h"
#include "tools/mapgen/GreenAreas.h"
#include "tools/mapgen/HersheyFont.h"
#include "tools/mapgen/PlacePoints.h"
#include "tools/mapgen/Railway.h"
#include "tools/mapgen/RoadLinkBuilder.h"
#include "tools/mapgen/RoadNetworkRepair.h"
#include "tools/mapgen/StreetLayout.h"

namespace mapgen {
namespace {

// Fixed, so that the header is the same whenever the map is made.
constexpr uint32_t kCreationTime = 1704067200;  // 2024-01-01 00:00 UTC
// The middle of the 16-bit range: an extent of 24000 gives coordinates from 8768 to 56768.
constexpr Vec2 kMapCentre{32768, 32768};
constexpr double kStreetMargin = 40;  // kept from water, parks and railways
constexpr double kSnapRadius = 8;
constexpr double kShortestTail = 60;
constexpr int32_t kMostRoadSegments = 32767;  // what the route search can number
constexpr int32_t kNamesReserve = 1 << 16;

void SetBackground(MapFileHeader& header) {
    header.backgroundGrey = 0xF0;
    header.backgroundRed = 0xF2;
    header.backgroundGreen = 0xEF;
    header.backgroundBlue = 0xE9;
}

// The table is indexed by the segment's road class, so its order has to match RoadClass.
void AddRoads(const RoadNetwork& network, MapAssembler& objects) {
    static constexpr CityLayer kLayers[] = {CityLayer::Avenues, CityLayer::Streets,
                                            CityLayer::OneWayStreets, CityLayer::Lanes};
    for (const RoadSegment& segment : network.segments) {
        MapObject object;
        object.parts.push_back(segment.points);
        object.name = segment.name;
        objects.Add(kLayers[static_cast<int>(segment.roadClass)], object);
    }
}

// Traces the limits every half degree, 10% and 200 units outside the outer ring. Each axis is
// clamped to 97% of the extent, so a bulging ring stays on the map: with Small the ring can reach
// 2520, giving 2972, which is cut to 2910 along an axis.
void AddCityLimits(const CityOptions& cityOptions, const CityPlan& plan, MapAssembler& objects) {
    Path limits;
    double limit = cityOptions.extent * 0.97;
    for (int i = 0; i < 720; ++i) {
        double angle = 2 * std::numbers::pi * i / 720;
        Vec2 p = Vec2::Polar(plan.RingRadius(plan.RingCount() - 1, angle) * 1.1 + 200, angle);
        limits.push_back(kMapCentre +
                         Vec2{std::clamp(p.x, -limit, limit), std::clamp(p.y, -limit, limit)});
    }
    objects.Add(CityLayer::CityLimits, LineObject(limits, ObjectRec::kNoName, true));
}

void SetRoadLinks(const RoadNetwork& network, CMapData& map) {
    if (network.segments.size() > kMostRoadSegments) {
        throw std::length_error("the city has more road segments than a route search can number");
    }
    std::vector<RoadLink> links = BuildRoadLinks(network);
    if (map.m_RoadLinks.AddN(links.data(), static_cast<int32_t>(links.size())) < 0) {
        throw std::bad_alloc();
    }
    map.m_RoadLinks.m_nSegmentCount = static_cast<uint32_t>(network.segments.size());
    // The layer's index (9 for Avenues), not the identifier LayerId would give (19).
    map.m_Header.firstRoadLayer = static_cast<uint16_t>(kFirstRoadLayer);
    map.m_Header.roadLayerCount = kRoadLayerCount;
}

}  // namespace

CitySummary GenerateCityMap(const CityOptions& cityOptions, uint64_t seed, CMapData& map) {
    map_file::InitNewHeader(map.m_Header, kCreationTime);
    SetBackground(map.m_Header);
    map.m_Names.Allocate(kNamesReserve, kNamesReserve);
    MapRandom random(seed);
    MapDictionary dictionary(map.m_Dictionary);
    NameTable names(map.m_Names);
    NameMaker nameMaker(dictionary, random.Fork(1));
    // A named variable, because CityPlan takes the generator by non-const reference, which cannot
    // bind to a temporary.
    MapRandom planRandom = random.Fork(2);
    CityPlan plan(cityOptions, kMapCentre, planRandom);
    OccupancyGrid ground(kMapCentre, cityOptions.extent);
    MapAssembler objects;
    // BuildingPlanner keeps a reference to this context, so it must outlive the planners.
    FeatureContext features{cityOptions, plan, ground, dictionary, nameMaker, names, objects};

    WaterFeatures water(features, random.Fork(3));
    water.Lay();
    GreenAreas green(features, random.Fork(4));
    green.LayInnerAreas();
    Railway(features, random.Fork(5)).Lay();
    // Runs once water, inner green areas and railway are laid and before any street is, so that
    // the streets find a belt of 40 units (20 m) around them marked as closed.
    ground.Spread(kWater | kGreen | kRail, kNoStreets, kStreetMargin);

    StreetNetworkBuilder streets(kSnapRadius, kShortestTail);
    StreetContext streetContext{cityOptions,       plan,      ground, water.MainRiver(),
                                dictionary, nameMaker, names};
    StreetLayout(streetContext, random.Fork(6)).LayInto(streets);
    RoadNetwork network = streets.Build();
    // The repairs and the sorting finish before anything else uses the network, so AddRoads and
    // BuildRoadLinks see the segments in one and the same order.
    KeepLargestPart(network);
    OpenTrappingOneWays(network);
    OrderByRoadClass(network);

    green.LayOuterAreas();
    BuildingPlanner buildings(features, random.Fork(7));
    buildings.Lay(network);
    PlacePoints(features, random.Fork(8)).Lay(buildings.Buildings());
    ContourLines(features, random.Fork(9)).Lay();
    AddCityLimits(cityOptions, plan, objects);
    AddRoads(network, objects);

    objects.WriteInto(map, dictionary);
    SetRoadLinks(network, map);
    AddCityStyles(map.m_Styles);
    AddCityBitmaps(map.m_Bitmaps);
    LoadHersheyFont(map.m_Font);
    SetCityGeoreference(map, kCityCentre, kMapCentre, kUnitsPer100m);
    // Has to precede the summary, which reads the record and coordinate counts from the header.
    map.UpdateHeaderCounts();

    CitySummary summary;
    summary.objects = objects.ObjectCount();
    summary.records = map.m_Header.objectCount;
    summary.coordWords = map.m_Header.coordWordCount;
    summary.names = names.Count();
    summary.roadSegments = static_cast<int32_t>(network.segments.size());
    summary.roadLinks = map.m_RoadLinks.GetCount();
    summary.buildings = objects.Count(CityLayer::Buildings);
    return summary;
}

// The city is generated before the file is opened, so a city that cannot be made leaves an
// existing file at the path untouched.
CitySummary WriteCityMap(const CityOptions& cityOptions, uint64_t seed, const std::string& path) {
    CMapData map;
    CitySummary summary = GenerateCityMap(cityOptions, seed, map);
    fw::File file;
    fw::FileException error;
    if (!file.Open(path, fw::File::kModeCreate | fw::File::kModeWrite | fw::File::kModeReplace,
                   &error)) {
        throw std::runtime_error("cannot create " + path + ": " + error.what());
    }
    if (map.Save(file) == 0) {
        throw std::runtime_error("cannot write " + path);
    }
    file.Close();
    return summary;
}

}  // namespace mapgen
