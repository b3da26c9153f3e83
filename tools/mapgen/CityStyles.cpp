/*
 * Lists how each layer is drawn at growing scales and hands the records to the map's style array.
 * LayerStyles adds one record per threshold, small helpers set pens, fills and names on it, and
 * the functions for areas, roads and points give similar layers a common progression. The records
 * are collected in a local list first and added to the array at the end.
 */
#include "tools/mapgen/CityStyles.h"

#include <deque>
#include <new>

#include "mapdata/LayerStyleArray.h"
#include "tools/mapgen/CityLayers.h"

namespace mapgen {
namespace {

// Classic pen styles.
constexpr uint8_t kSolid = 0;
constexpr uint8_t kDash = 1;
constexpr uint8_t kDot = 2;
constexpr uint8_t kDashDot = 3;

// Puts a weighted grey in front of the colour channels. The weights add up to 100, so greys keep
// their value and white stays 255; (150, 195, 235) gives 18590 / 100, cut to 185.
constexpr StyleColor Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return {static_cast<uint8_t>((r * 30 + g * 59 + b * 11) / 100), r, g, b};
}

constexpr StyleColor kWhite = Rgb(255, 255, 255);
constexpr StyleColor kWater = Rgb(150, 195, 235);
constexpr StyleColor kForest = Rgb(175, 210, 155);
constexpr StyleColor kForestMark = Rgb(110, 160, 100);
constexpr StyleColor kPark = Rgb(195, 230, 170);
constexpr StyleColor kParkMark = Rgb(130, 185, 120);
constexpr StyleColor kIndustry = Rgb(222, 214, 222);
constexpr StyleColor kIndustryMark = Rgb(180, 165, 180);
constexpr StyleColor kSquare = Rgb(235, 225, 205);
constexpr StyleColor kSquareMark = Rgb(200, 185, 160);
constexpr StyleColor kBuilding = Rgb(215, 200, 185);
constexpr StyleColor kContour = Rgb(190, 150, 110);
constexpr StyleColor kRail = Rgb(90, 90, 90);
constexpr StyleColor kLimits = Rgb(150, 80, 160);
constexpr StyleColor kAvenueCasing = Rgb(200, 120, 40);
constexpr StyleColor kAvenue = Rgb(255, 205, 110);
constexpr StyleColor kStreetCasing = Rgb(150, 150, 150);

// The styles of one layer, built threshold by threshold into a list whose
// records stay in place while it grows.
class LayerStyles {
public:
    LayerStyles(std::deque<LayerStyleRec>& styles, CityLayer layer)
        : m_styles(styles), m_layer(layer) {}

    // Each record starts from the defaults and inherits nothing from the threshold before it, so
    // whatever should carry on has to be set again. The returned reference survives later calls,
    // because push_back on a deque moves no existing element.
    LayerStyleRec& At(float threshold) {
        m_styles.push_back(MakeDefaultLayerStyle(LayerId(m_layer), threshold));
        return m_styles.back();
    }

private:
    std::deque<LayerStyleRec>& m_styles;
    CityLayer m_layer;
};

using StyleList = std::deque<LayerStyleRec>;

void SetPen(StylePen& pen, StyleColor color, uint8_t width, uint8_t style = kSolid) {
    pen = {color, width, style};
}

// With pattern 0 the hatch colour passed in is ignored and hatchBackground takes the fill colour.
void Fill(LayerStyleRec& s, StyleColor fill, StyleColor hatch = {}, uint8_t pattern = 0) {
    s.fillColor = fill;
    s.hatchBackground = pattern == 0 ? fill : hatch;
    s.fillPattern = pattern;
}

void Names(LayerStyleRec& s, uint8_t size, bool bold = false, bool italic = false) {
    s.Set(LayerFlag::kNamesShown, true);
    s.Set(LayerFlag::kBoldNames, bold);
    s.Set(LayerFlag::kItalicNames, italic);
    s.nameSize = size;
}

// Gives three stages: plain fill without outline, then the pattern, then the pattern with italic
// names. The callers pass the thresholds in rising order.
void AreaLayer(StyleList& styles, CityLayer layer, float from, StyleColor fill, StyleColor mark,
               PatternId pattern, float patternFrom, float namesFrom) {
    LayerStyles l(styles, layer);
    LayerStyleRec& far = l.At(from);
    Fill(far, fill);
    far.Set(StyleFlag::kNoOutline, true);
    Fill(l.At(patternFrom), fill, mark, static_cast<uint8_t>(pattern));
    LayerStyleRec& near = l.At(namesFrom);
    Fill(near, fill, mark, static_cast<uint8_t>(pattern));
    Names(near, 10, false, true);
}

// Goes through four stages at 1, 5, 15 and 60 times the starting threshold: avenues start at
// 0.0005 and change at 0.0025, 0.0075 and 0.03. The first two stages are single lines in the
// casing colour.
void RoadLayer(StyleList& styles, CityLayer layer, float from, StyleColor casing, StyleColor inner,
               uint8_t scale, bool oneWay) {
    LayerStyles l(styles, layer);
    SetPen(l.At(from).pen1, casing, 1);
    SetPen(l.At(from * 5).pen1, casing, 2);
    // From here the road has two pens, the casing in pen1 one wider than the inner colour in pen2:
    // 3 and 2 for avenues at this stage, 5 and 4 at the next.
    LayerStyleRec& mid = l.At(from * 15);
    SetPen(mid.pen1, casing, static_cast<uint8_t>(scale + 1));
    SetPen(mid.pen2, inner, scale);
    Names(mid, 8, layer == CityLayer::Avenues);
    mid.Set(LineFlag::kOneWayArrows, oneWay);
    LayerStyleRec& near = l.At(from * 60);
    SetPen(near.pen1, casing, static_cast<uint8_t>(2 * scale + 1));
    SetPen(near.pen2, inner, static_cast<uint8_t>(2 * scale));
    Names(near, 12, layer == CityLayer::Avenues);
    near.Set(LineFlag::kOneWayArrows, oneWay);
}

void PointLayer(StyleList& styles, CityLayer layer, float from) {
    LayerStyles l(styles, layer);
    // The default record is enough for this stage; names come at four times the threshold, so for
    // shops at 1.2.
    l.At(from);
    Names(l.At(from * 4), 8);
}

void Terrain(StyleList& styles) {
    AreaLayer(styles, CityLayer::Forests, 0.0005f, kForest, kForestMark, PatternId::Forest, 0.02f,
              0.05f);
    AreaLayer(styles, CityLayer::Parks, 0.001f, kPark, kParkMark, PatternId::Park, 0.03f, 0.08f);
    AreaLayer(styles, CityLayer::Industry, 0.003f, kIndustry, kIndustryMark, PatternId::Industry,
              0.05f, 0.5f);
    AreaLayer(styles, CityLayer::Squares, 0.01f, kSquare, kSquareMark, PatternId::Paving, 0.05f,
              0.1f);
    {
        LayerStyles contours(styles, CityLayer::Contours);
        // Contours stay hidden at first, are dotted from 0.04 and solid from 0.3.
        contours.At(0.0005f).Set(StyleFlag::kHidden, true);
        SetPen(contours.At(0.04f).pen1, kContour, 1, kDot);
        SetPen(contours.At(0.3f).pen1, kContour, 1, kSolid);
    }
    LayerStyles water(styles, CityLayer::Water);
    Fill(water.At(0.0005f), kWater);
    LayerStyleRec& named = water.At(0.01f);
    Fill(named, kWater);
    Names(named, 9, false, true);
    LayerStyleRec& near = water.At(0.1f);
    Fill(near, kWater);
    Names(near, 14, false, true);
}

void Buildings(StyleList& styles) {
    LayerStyles l(styles, CityLayer::Buildings);
    // Footprints have no outline until 0.12 and get names from 0.6.
    LayerStyleRec& far = l.At(0.04f);
    Fill(far, kBuilding);
    far.Set(StyleFlag::kNoOutline, true);
    Fill(l.At(0.12f), kBuilding);
    LayerStyleRec& near = l.At(0.6f);
    Fill(near, kBuilding);
    Names(near, 7);
}

void Lines(StyleList& styles) {
    {
        LayerStyles rail(styles, CityLayer::Railways);
        SetPen(rail.At(0.002f).pen1, kRail, 1);
        LayerStyleRec& near = rail.At(0.03f);
        SetPen(near.pen1, kRail, 3);
        SetPen(near.pen2, kWhite, 1, kDash);
    }
    LayerStyles limits(styles, CityLayer::CityLimits);
    SetPen(limits.At(0.0005f).pen1, kLimits, 1, kDashDot);
    SetPen(limits.At(0.05f).pen1, kLimits, 2);
    // The limits end here: dash-dotted, then solid and wider, they are hidden at close range.
    limits.At(0.3f).Set(StyleFlag::kHidden, true);
}

}  // namespace

void AddCityStyles(CLayerStyleArray& array) {
    StyleList styles;
    Terrain(styles);
    Buildings(styles);
    Lines(styles);
    RoadLayer(styles, CityLayer::Avenues, 0.0005f, kAvenueCasing, kAvenue, 2, false);
    RoadLayer(styles, CityLayer::Streets, 0.006f, kStreetCasing, kWhite, 1, false);
    RoadLayer(styles, CityLayer::OneWayStreets, 0.006f, kStreetCasing, kWhite, 1, true);
    RoadLayer(styles, CityLayer::Lanes, 0.02f, kStreetCasing, kWhite, 1, false);
    PointLayer(styles, CityLayer::Stations, 0.01f);
    for (CityLayer layer : {CityLayer::Schools, CityLayer::Hospitals, CityLayer::Churches,
                            CityLayer::Museums, CityLayer::Theatres, CityLayer::PostOffices}) {
        PointLayer(styles, layer, 0.05f);
    }
    for (CityLayer layer :
         {CityLayer::Pharmacies, CityLayer::Shops, CityLayer::Cafes, CityLayer::Banks}) {
        // Starts at six times the threshold of schools and the like, which keeps the numerous
        // organisations (3000 in Demo) off the smaller scales.
        PointLayer(styles, layer, 0.3f);
    }
    // Runs last, when the records have been filled in through the references from At. A negative
    // result from Add is treated as running out of memory.
    for (const LayerStyleRec& style : styles) {
        if (array.Add(&style) < 0) {
            throw std::bad_alloc();
        }
    }
}

}  // namespace mapgen
