// CMapViewEngine: the overlays of the map's own data and of the view:
// selected road segments, user point objects, scale bar and north arrow.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "common/DecimalDigits.h"
#include "common/NumericCast.h"
#include "mapdata/SharedMap.h"
#include "platform/Canvas.h"
#include "render/CanvasSelection.h"
#include "render/MapViewEngine.h"
#include "render/MarkerShapes.h"

namespace {

constexpr int32_t kSegmentMode = 3;
constexpr int32_t kExactPoints = 1;
constexpr int32_t kArrowLength = 9;
constexpr int32_t kArrowHalfWidth = 4;
constexpr fw::Color kRed = fw::Rgb(255, 0, 0);
constexpr fw::Color kBlue = fw::Rgb(0, 0, 255);
constexpr fw::Color kYellow = fw::Rgb(255, 255, 0);

// Metres per pixel are scale * 100 / 128 / units per 100 m.
constexpr double kMetresPerScaleUnit = 0.78125;
constexpr double kPixelsPerScaleUnit = 1.28;
// A bar length is rounded up to one of these times a power of ten.
constexpr std::array kBarSteps = {0.1, 0.15, 0.25, 0.5, 0.75, 1.0};

bool AllAtOnePoint(std::span<const fw::Point> points) {
    return std::all_of(points.begin(), points.end(),
                       [&](const fw::Point& p) { return p == points.front(); });
}

// The bar's length in metres: the target rounded up to the next step of
// its power of ten.
double RoundedBarMetres(double target) {
    double v = target;
    int decades = 0;
    while (v >= 1.0) {
        v *= 0.1;
        ++decades;
    }
    if (v > kBarSteps.front()) {
        v = *std::find_if(kBarSteps.begin(), kBarSteps.end(),
                          [v](double step) { return step >= v; });
    }
    for (int i = 0; i < decades; ++i) {
        v *= 10;
    }
    return v;
}

// One north-arrow half as x distances from the client's right edge and y
// coordinates.
using ArrowHalf = std::array<fw::Point, 3>;

struct NorthArrow {
    ArrowHalf first;
    ArrowHalf second;
};

// Upright in orientations 0 and 2, lying in 1 and 3; the half toward
// decreasing map y is blue.
constexpr NorthArrow kUpright = {{{{10, 5}, {5, 25}, {15, 25}}}, {{{10, 45}, {5, 25}, {15, 25}}}};
constexpr NorthArrow kLying = {{{{5, 10}, {25, 15}, {25, 5}}}, {{{45, 10}, {25, 15}, {25, 5}}}};

void DrawArrowHalf(fw::Canvas& dc, const ArrowHalf& half, int32_t right, fw::Color color) {
    std::array<fw::Point, 3> points;
    std::transform(half.begin(), half.end(), points.begin(), [right](const fw::Point& p) {
        return fw::Point{SaturateToInt32(int64_t{right} - p.x), p.y};
    });
    BrushSelection brush(dc, fw::Brush::Solid(color));
    dc.Polygon(points);
}

}  // namespace

void CMapViewEngine::DrawSelectedSegments(fw::Canvas& dc) {
    const CSharedMap* map = MapWithObjects();
    if (mouseMode != kSegmentMode || selectedSegmentCount <= 0 || map == nullptr ||
        map->m_Header.firstRoadLayer >= map->LayerCount()) {
        return;
    }
    const auto firstRoadObject = static_cast<int32_t>(
        map->GetLayer(static_cast<int16_t>(map->m_Header.firstRoadLayer))->firstObject);
    PenSelection previous(dc, dc.state().pen);
    const int count = std::min<int>(selectedSegmentCount, kSegmentSlots);
    for (int i = 0; i < count; ++i) {
        DrawSelectedSegment(dc, *map, firstRoadObject, selectedSegments[i]);
    }
}

// The sign of the entry gives the direction the arrow head shows. A segment
// whose points fall on one pixel draws nothing: it has no direction.
void CMapViewEngine::DrawSelectedSegment(fw::Canvas& dc, const CMapData& map,
                                         int32_t firstRoadObject, int32_t entry) {
    const int64_t object = int64_t{firstRoadObject} + std::abs(int64_t{entry});
    if (object >= map.m_Header.objectCount ||
        map.GetObject(static_cast<int32_t>(object))->WordCount() > uint32_t(pointBufferCapacity)) {
        return;
    }
    int32_t n = map.GetObjectPoints(pointBuffer, static_cast<int32_t>(object), nullptr,
                                    kExactPoints, nullptr);
    if (n < 2) {
        return;
    }
    n = MapToScreen(pointBuffer, n);
    const std::span<const fw::Point> points(pointBuffer, static_cast<std::size_t>(n));
    if (AllAtOnePoint(points)) {
        return;
    }
    dc.SelectPen(fw::Pen::Solid(3, kBlue));
    dc.Polyline(points);
    dc.SelectPen(fw::Pen{fw::PenStyle::Dot, 1, fw::kBlack});
    dc.Polyline(points);
    dc.SelectPen(fw::Pen::Solid(2, kRed));
    if (entry >= 0) {
        DrawArrowHead(dc, points[n - 2], points[n - 1], kArrowLength, kArrowHalfWidth, false);
    } else {
        DrawArrowHead(dc, points[1], points[0], kArrowLength, kArrowHalfWidth, false);
    }
}

// Every object of the store, in store order, with no visibility test.
void CMapViewEngine::DrawPointObjects(fw::Canvas& dc) {
    const CSharedMap* map = DrawnMap();
    if (map == nullptr) {
        return;
    }
    const CPointObjectStore& store = map->m_PointObjects;
    for (int32_t at = 0; const PointObjectRec* record = store.RecordAt(at); at += record->length) {
        const fw::Point p = ToScreen(record->PointAt(0));
        BrushSelection yellow(dc, fw::Brush::Solid(kYellow));
        DrawPointObject(record, dc, p.x, p.y);
    }
}

// At the top-left corner: a bar of a round length near the width of half
// a long label, with 0 at its left end and the length at its right.
void CMapViewEngine::DrawScaleBar(fw::Canvas& dc) {
    const CSharedMap* map = MapWithObjects();
    if (map == nullptr || map->m_Header.unitsPer100m == 0) {
        return;
    }
    const double unitsPer100m = map->m_Header.unitsPer100m;
    const int32_t targetPixels =
        dc.TextExtent("100000.0[M]").width / 2 + 2 * dc.TextExtent("0").width;
    const double metres = RoundedBarMetres(static_cast<double>(targetPixels) * scale *
                                           kMetresPerScaleUnit / unitsPer100m);
    char label[48];
    std::snprintf(label, sizeof label, "%s[M]", FormatOneDecimal(metres));
    const int32_t length = TruncateToInt32(0.5 + unitsPer100m * metres * kPixelsPerScaleUnit /
                                                     static_cast<double>(scale));
    const fw::Size size = dc.TextExtent(label);
    const int32_t half = size.width / 2;
    const int32_t h = size.height;
    dc.Rectangle({0, 0, length + half + 6, h + 7});
    dc.DrawText({2, 2, h + 2, h + 2}, "0", fw::kDtBottom);
    dc.DrawText({length + 3 - half, 2, length + 4 + half, h + 2}, label, fw::kDtBottom);
    const fw::Point bar[] = {{4, h}, {4, h + 3}, {length + 4, h + 3}, {length + 4, h}};
    dc.Polyline(bar);
}

void CMapViewEngine::DrawNorthArrow(fw::Canvas& dc) {
    if (AttachedMap() == nullptr || orientation < 0 || orientation > 3) {
        return;
    }
    const NorthArrow& arrow = orientation % 2 == 0 ? kUpright : kLying;
    const bool blueFirst = orientation < 2;
    DrawArrowHalf(dc, arrow.first, clientRect.right, blueFirst ? kBlue : kRed);
    DrawArrowHalf(dc, arrow.second, clientRect.right, blueFirst ? kRed : kBlue);
}
