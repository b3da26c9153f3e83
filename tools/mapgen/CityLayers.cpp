/*
 * Holds the fixed table of bilingual names, name structure and point symbols for the map's layers,
 * and the rule that turns a layer into its style identifier. Both lookups use the enum value as a
 * plain index, so the table's rows and CityLayer must change together.
 */
#include "tools/mapgen/CityLayers.h"

#include <iterator>

#include "mapdata/MapRecords.h"
#include "platform/Cp1251.h"

namespace mapgen {
namespace {

// Used by the rows from Forests to Lanes; the point layers after them carry symbols 1 to 11.
constexpr uint8_t kNone = LayerRec::kNoSymbol;

// In the order of CityLayer; symbols are numbered from 1 in the order of the
// point layers.
const CityLayerInfo kLayers[] = {
    {{"Леса"_cp1251, "Леса"_cp1251, "Forests", "Forests"}, false, kNone},
    {{"Парки"_cp1251, "Парки"_cp1251, "Parks", "Parks"}, false, kNone},
    {{"Промзоны"_cp1251, "Промзоны"_cp1251, "Industrial zones", "Industry"}, false, kNone},
    {{"Горизонтали"_cp1251, "Гориз."_cp1251, "Contour lines", "Contours"}, false, kNone},
    {{"Водоёмы"_cp1251, "Вода"_cp1251, "Water", "Water"}, false, kNone},
    {{"Площади"_cp1251, "Пл."_cp1251, "Squares", "Squares"}, false, kNone},
    {{"Здания"_cp1251, "Здания"_cp1251, "Buildings", "Bldg."}, true, kNone},
    {{"Железные дороги"_cp1251, "Ж/д"_cp1251, "Railways", "Rail"}, false, kNone},
    {{"Граница города"_cp1251, "Граница"_cp1251, "City limits", "Limits"}, false, kNone},
    {{"Магистрали"_cp1251, "Магистр."_cp1251, "Main roads", "Main rd."}, false, kNone},
    {{"Улицы"_cp1251, "Улицы"_cp1251, "Streets", "Streets"}, false, kNone},
    {{"Улицы с односторонним движением"_cp1251, "Одностор."_cp1251, "One-way streets", "One-way"},
     false,
     kNone},
    {{"Переулки"_cp1251, "Пер."_cp1251, "Lanes", "Lanes"}, false, kNone},
    {{"Вокзалы и платформы"_cp1251, "Ж/д ст."_cp1251, "Stations", "Sta."}, false, 1},
    {{"Школы"_cp1251, "Школы"_cp1251, "Schools", "Schools"}, false, 2},
    {{"Больницы"_cp1251, "Больн."_cp1251, "Hospitals", "Hosp."}, false, 3},
    {{"Храмы"_cp1251, "Храмы"_cp1251, "Churches", "Churches"}, false, 4},
    {{"Музеи"_cp1251, "Музеи"_cp1251, "Museums", "Museums"}, false, 5},
    {{"Театры"_cp1251, "Театры"_cp1251, "Theatres", "Theatres"}, false, 6},
    {{"Почта"_cp1251, "Почта"_cp1251, "Post offices", "Post"}, false, 7},
    {{"Аптеки"_cp1251, "Аптеки"_cp1251, "Pharmacies", "Pharm."}, true, 8},
    {{"Магазины"_cp1251, "Магазины"_cp1251, "Shops", "Shops"}, true, 9},
    {{"Кафе и рестораны"_cp1251, "Кафе"_cp1251, "Cafes and restaurants", "Cafes"}, true, 10},
    {{"Банки"_cp1251, "Банки"_cp1251, "Banks", "Banks"}, true, 11},
};
// The array takes its size from its rows, so a missing or extra row stops the build here. Two
// swapped rows would still pass and give the layers each other's names.
static_assert(std::size(kLayers) == kCityLayerCount);

constexpr uint8_t kFirstLayerId = 10;

}  // namespace

// CityLayer::Count is not a valid argument, as it indexes one past the last row.
const CityLayerInfo& LayerInfo(CityLayer layer) {
    return kLayers[static_cast<int>(layer)];
}

// Forests gets 10, Water (index 4) 14 and Banks (index 23) 33.
uint8_t LayerId(CityLayer layer) {
    return static_cast<uint8_t>(kFirstLayerId + static_cast<int>(layer));
}

}  // namespace mapgen
