/*
 * Scatters point objects over the buildings whose centres lie inside the outer ring. The buildings
 * are filtered first, then institutions are laid by the city's area, then firms by the requested
 * number of organisations. Both steps draw buildings at random from the same list, take a text
 * from the shared name maker, store it in the name table and add a point object. Institutions go
 * first because their names must fit the narrower name field, while firm names go into the wider
 * code field.
 */
#include "tools/mapgen/PlacePoints.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/Cp1251.h"
#include "tools/mapgen/RussianWords.h"

namespace mapgen {
namespace {

// One map unit is half a metre, so a square unit is 0.25 square metres.
constexpr double kSquareMetresPerUnit = 0.25;

struct Institution {
    CityLayer layer;
    Kind kind;
    double share;
};

// Shares of the total derived from the area; they add up to 0.9, so somewhat fewer objects than
// that total are laid.
const Institution kInstitutions[] = {
    {CityLayer::Schools, Kind::School, 0.35},     {CityLayer::PostOffices, Kind::PostOffice, 0.15},
    {CityLayer::Hospitals, Kind::Hospital, 0.1},  {CityLayer::Churches, Kind::Church, 0.12},
    {CityLayer::Churches, Kind::Cathedral, 0.03}, {CityLayer::Museums, Kind::Museum, 0.1},
    {CityLayer::Theatres, Kind::Theatre, 0.05},
};

struct Firm {
    CityLayer layer;
    Kind kinds[3];
    double share;
};

// The shares add up to 1. One of the three kinds is drawn with equal chance, so a kind listed
// twice comes up twice as often: two cafes to one restaurant.
const Firm kFirms[] = {
    {CityLayer::Shops, {Kind::Shop, Kind::Supermarket, Kind::Bakery}, 0.45},
    {CityLayer::Cafes, {Kind::Cafe, Kind::Restaurant, Kind::Cafe}, 0.25},
    {CityLayer::Pharmacies, {Kind::Pharmacy, Kind::Pharmacy, Kind::Pharmacy}, 0.18},
    {CityLayer::Banks, {Kind::Bank, Kind::Bank, Kind::Bank}, 0.12},
};

}  // namespace

void PlacePoints::Lay(const std::vector<Building>& buildings) {
    for (const Building& building : buildings) {
        if (m_c.plan.InsideOuterRing(building.centre, 0)) {
            // Keeps pointers into the caller's vector, which must not grow or go away while they
            // are in use.
            m_city.push_back(&building);
        }
    }
    // AnyBuilding needs at least one entry: with none, the random range would be 0 to -1, a span
    // of 0, and the draw would divide by zero.
    if (m_city.empty()) {
        return;
    }
    LayInstitutions();
    LayFirms();
}

const Building& PlacePoints::AnyBuilding() {
    return *m_city[static_cast<std::size_t>(
        m_random.Int(0, static_cast<int32_t>(m_city.size()) - 1))];
}

void PlacePoints::LayInstitutions() {
    double radius = m_c.cityOptions.radius;
    // A radius of 2000 units is 1 km: pi * 4,000,000 * 0.25 / 1e6 gives about 3.14 square
    // kilometres.
    double squareKm = std::numbers::pi * radius * radius * kSquareMetresPerUnit / 1e6;
    int total = static_cast<int>(squareKm * m_c.cityOptions.poiPerSquareKm);
    int postcode = 150000;
    for (const Institution& institution : kInstitutions) {
        // Even a tiny city gets one of each entry. With a total of 100 there are 35 schools and 3
        // cathedrals.
        int count = std::max(1, static_cast<int>(std::lround(total * institution.share)));
        for (int i = 0; i < count; ++i) {
            std::string text;
            switch (institution.kind) {
                case Kind::School:
                    text = m_c.nameMaker.Numbered(Kind::School);
                    break;
                case Kind::PostOffice:
                    // Incremented before use, so the first post office is 150001.
                    text = std::to_string(++postcode);
                    break;
                case Kind::Hospital:
                    text = m_c.nameMaker.Adjectival(Kind::Hospital, HospitalAdjectives());
                    break;
                case Kind::Church:
                case Kind::Cathedral:
                    text = m_c.nameMaker.Adjectival(institution.kind, ChurchAdjectives());
                    break;
                case Kind::Museum:
                    text = m_c.nameMaker.Adjectival(Kind::Museum, MuseumAdjectives());
                    break;
                default:
                    text = m_c.nameMaker.Adjectival(institution.kind, TheatreAdjectives());
                    break;
            }
            uint32_t name =
                m_c.names.AddObjectName(text, m_c.dictionary.KindIndex(institution.kind));
            m_c.objects.Add(institution.layer, PointObject(AnyBuilding().centre, name));
        }
    }
}

void PlacePoints::LayFirms() {
    for (const Firm& firm : kFirms) {
        int count = static_cast<int>(std::lround(m_c.cityOptions.organisations * firm.share));
        for (int i = 0; i < count; ++i) {
            Kind kind = firm.kinds[m_random.Int(0, 2)];
            const Building& building = AnyBuilding();
            uint32_t firstPart =
                m_c.names.AddFirstPart(m_c.nameMaker.Brand(kind), m_c.dictionary.KindIndex(kind));
            // Shifts the point by up to 6 units (3 m) each way, so firms that draw the same
            // building rarely coincide. The braces fix the order of the two draws, x before y.
            Vec2 at = building.centre + Vec2{m_random.Range(-6, 6), m_random.Range(-6, 6)};
            // The firm's point carries the building's existing house number as its name and the
            // brand as the first part.
            m_c.objects.Add(firm.layer, PointObject(at, building.houseNumber, firstPart));
        }
    }
}

}  // namespace mapgen
