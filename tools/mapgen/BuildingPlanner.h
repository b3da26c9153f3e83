#pragma once

#include <string>
#include <vector>

#include "tools/mapgen/RoadNetwork.h"
#include "tools/mapgen/WaterFeatures.h"

namespace mapgen {

// A building as the point layers see it: where it stands and its address.
struct Building {
    Vec2 centre;
    uint32_t street;       // names buffer offset of the street
    uint32_t houseNumber;  // names buffer offset of the number
};

// Lines the streets with buildings, set back from the roadway and turned to
// face it, where nothing else covers the ground: odd numbers on the left,
// even on the right, counting along the street; some in a second row
// behind (numbered as a block of the house in front), some L-, T- or
// U-shaped, and some around an inner courtyard, a hole in the area.
class BuildingPlanner {
public:
    BuildingPlanner(const FeatureContext& context, MapRandom random)
        : m_c(context), m_random(random) {}

    // Marks the roadways as covered ground, then places the buildings.
    void Lay(const RoadNetwork& network);
    const std::vector<Building>& Buildings() const { return m_buildings; }

    static double HalfRoadWidth(RoadClass roadClass);

private:
    struct Frame {
        Vec2 origin;  // the corner on the street side
        Vec2 along;
        Vec2 away;  // from the street towards the back
        double width;
        double depth;
    };

    struct HouseNumber {
        std::string text;
        int value;  // the number the next one counts on from
    };

    // The frame's footprint grown by `margin` on every side.
    static Quad Rectangle(const Frame& frame, double margin);
    void LineSegment(const RoadSegment& segment);
    void LineSide(Vec2 a, Vec2 b, int side, const RoadSegment& segment);
    bool TryBuild(const Frame& frame, uint32_t street, const std::string& number);
    std::vector<Ring> Shape(const Frame& frame);
    static std::size_t NumberSlot(const RoadSegment& segment, int side);
    HouseNumber NextNumber(const RoadSegment& segment, int side);

    const FeatureContext& m_c;
    MapRandom m_random;
    std::vector<Building> m_buildings;
    std::vector<int> m_lastNumber;  // by street and side
};

}  // namespace mapgen
