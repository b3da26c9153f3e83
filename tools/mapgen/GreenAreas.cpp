/*
 * Places the central square, parks with ponds, industrial zones and forests by random trial. The
 * ground shared through the context links the steps: the square, parks, ponds and forests are
 * marked on it, and FindSpot refuses places where it finds green or water, so what is laid first
 * limits what comes later. All draws come from one random sequence, so adding, removing or
 * reordering a draw changes everything laid after it.
 */
#include "tools/mapgen/GreenAreas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/mapgen/RussianWords.h"

namespace mapgen {
namespace {

constexpr double kEdgeStep = 30;

}  // namespace

void GreenAreas::LayInnerAreas() {
    // The square goes first because it takes its place without a search; the parks then find it
    // marked and keep off it.
    LaySquare();
    LayParks();
}

void GreenAreas::LayOuterAreas() {
    LayIndustry();
    LayForests();
}

// Tries up to 60 random places and takes the first that passes; spot is left untouched on failure.
// The cheap distance and road tests come before the probe of the ground.
bool GreenAreas::FindSpot(double size, double nearest, double farthest, bool clearOfRoads,
                          Vec2& spot) {
    const Vec2 centre = m_c.plan.Centre();
    // Applied to x and y separately, so the area allowed is a square: an extent of 8000 and a size
    // of 400 let the centre lie up to 7800 away on each axis.
    const double limit = m_c.cityOptions.extent - size * 0.5;
    for (int attempt = 0; attempt < 60; ++attempt) {
        Vec2 p = centre + RandomPolar(m_random, nearest, farthest);
        if (std::abs(p.x - centre.x) > limit || std::abs(p.y - centre.y) > limit ||
            (clearOfRoads && !m_c.plan.ClearOfMainRoads(p, size * 1.3 + 40))) {
            continue;
        }
        // The probe is larger than the area itself, which leaves a margin to its neighbours.
        Ring probe = MakeBlob(p, size * 1.2, 0, size, m_random);
        if (!m_c.ground.AnyIn(probe, kWater | kGreen)) {
            spot = p;
            return true;
        }
    }
    return false;
}

void GreenAreas::LaySquare() {
    Vec2 centre = m_c.plan.Centre();
    // Half a turn covers every direction, since a rectangle turned by 180 degrees is the same
    // rectangle.
    Vec2 along = Vec2::Polar(1, m_random.Range(0, std::numbers::pi));
    Vec2 across = along.Left();
    double length = m_random.Range(110, 160);
    double width = m_random.Range(80, 110);
    // Length and width are measured from the centre, so the sides are twice as long, 220 to 320 by
    // 160 to 220. The corners go round in order to keep the outline from crossing itself.
    Ring square = {
        centre - along * length - across * width, centre + along * length - across * width,
        centre + along * length + across * width, centre - along * length + across * width};
    m_c.ground.MarkPolygon(square, kGreen);
    uint32_t name =
        m_c.names.AddObjectName(m_c.nameMaker.Adjectival(Kind::Square, StreetAdjectives()),
                                m_c.dictionary.KindIndex(Kind::Square));
    m_c.objects.Add(CityLayer::Squares, AreaObject(std::span<const Ring>(&square, 1), name));
}

void GreenAreas::LayParks() {
    const CityOptions& cityOptions = m_c.cityOptions;
    double largest = std::clamp(cityOptions.radius * 0.05, 220.0, 700.0);
    for (int park = 0; park < cityOptions.parks; ++park) {
        double size = m_random.Range(120, largest);
        Vec2 spot;
        // When no spot is found the park is left out, so a crowded city may get fewer than the
        // options ask for.
        if (!FindSpot(size, cityOptions.radius * cityOptions.ringFractions[0] * 0.5, cityOptions.radius * 0.9, true,
                      spot)) {
            continue;
        }
        Ring outline = MakeBlob(spot, size, 0.12, kEdgeStep, m_random);
        m_c.ground.MarkPolygon(outline, kGreen);
        // The size picks the word: 350 is a Park, 250 a Garden, 150 a PublicGarden.
        Kind kind = size > 300 ? Kind::Park : size > 180 ? Kind::Garden : Kind::PublicGarden;
        uint32_t name = m_c.names.AddObjectName(m_c.nameMaker.Adjectival(kind, StreetAdjectives()),
                                                m_c.dictionary.KindIndex(kind));
        m_c.objects.Add(CityLayer::Parks, AreaObject(std::span<const Ring>(&outline, 1), name));
        if (size > 200 && m_random.Chance(0.5)) {
            // The pond shares the park's centre and has a fifth of its size, so it needs no search
            // of its own.
            Ring pond = MakeBlob(spot, size * 0.2, 0.1, kEdgeStep * 0.5, m_random);
            m_c.ground.MarkPolygon(pond, kWater);
            uint32_t pondName =
                m_c.names.AddObjectName(m_c.nameMaker.Adjectival(Kind::Pond, StreetAdjectives()),
                                        m_c.dictionary.KindIndex(Kind::Pond));
            m_c.objects.Add(CityLayer::Water,
                            AreaObject(std::span<const Ring>(&pond, 1), pondName));
        }
    }
}

void GreenAreas::LayIndustry() {
    const CityOptions& cityOptions = m_c.cityOptions;
    double largest = std::clamp(cityOptions.radius * 0.06, 260.0, 900.0);
    for (int zone = 0; zone < cityOptions.industrialZones; ++zone) {
        double size = m_random.Range(200, largest);
        Vec2 spot;
        // Zones may touch main roads and are not marked on the ground, so later searches do not
        // see them.
        if (FindSpot(size, cityOptions.radius * 0.6, cityOptions.radius * 0.95, false, spot)) {
            Ring outline = MakeBlob(spot, size, 0.2, kEdgeStep * 2, m_random);
            m_c.objects.Add(CityLayer::Industry,
                            AreaObject(std::span<const Ring>(&outline, 1), ObjectRec::kNoName));
        }
    }
}

void GreenAreas::LayForests() {
    const CityOptions& cityOptions = m_c.cityOptions;
    // For a radius of 10000 the largest forest is 1200 and the smallest 360.
    double largest = std::clamp(cityOptions.radius * 0.12, 400.0, 2500.0);
    for (int forest = 0; forest < cityOptions.forests; ++forest) {
        double size = m_random.Range(largest * 0.3, largest);
        Vec2 spot;
        // The nearest distance includes the forest's own size to keep it outside the city's
        // radius. The farthest goes beyond the extent so that the corners of the square can be
        // reached; FindSpot rejects what falls outside.
        if (!FindSpot(size, cityOptions.radius + size * 1.3, cityOptions.extent * 1.3, false, spot)) {
            continue;
        }
        std::vector<Ring> rings = {MakeBlob(spot, size, 0.25, kEdgeStep, m_random)};
        int clearings = m_random.Int(0, 2);
        std::vector<Vec2> placed;
        for (int k = 0; k < clearings; ++k) {
            // A clearing too close to an earlier one is dropped, not tried again. At a size of
            // 1000, centres stay at least 300 apart for clearings made with 120.
            Vec2 at = spot + RandomPolar(m_random, 0, size * 0.4);
            // Holes must not overlap, or the overlap would count as forest again.
            if (std::none_of(placed.begin(), placed.end(),
                             [&](Vec2 q) { return Distance(q, at) < size * 0.3; })) {
                placed.push_back(at);
                rings.push_back(MakeBlob(at, size * 0.12, 0.1, kEdgeStep, m_random));
            }
        }
        // The outline is the first ring and the clearings follow, the order that AreaObject
        // expects too.
        m_c.ground.MarkRings(rings, kGreen);
        uint32_t name = ObjectRec::kNoName;
        if (m_random.Chance(0.6)) {
            Kind kind = m_random.Chance(0.6) ? Kind::Forest : Kind::Grove;
            name = m_c.names.AddObjectName(m_c.nameMaker.Adjectival(kind, StreetAdjectives()),
                                           m_c.dictionary.KindIndex(kind));
        }
        m_c.objects.Add(CityLayer::Forests, AreaObject(rings, name));
    }
}

}  // namespace mapgen
