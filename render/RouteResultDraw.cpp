// CRouteResult: the drawing of the route into the map picture, kept with
// the renderer that calls it (the route result itself lives in nav/).
#include <array>

#include "mapdata/SharedMap.h"
#include "nav/ClipSegmentToRect.h"
#include "nav/RouteResult.h"
#include "nav/Semicircles.h"
#include "platform/Canvas.h"
#include "render/ManhattanDistance.h"
#include "render/MapViewEngine.h"
#include "render/MarkerShapes.h"

namespace {

// At 7 against 3, the band shows 2 pixels on either side of the centre line.
constexpr int32_t kBandWidth = 7;
constexpr int32_t kCentreLineWidth = 3;
constexpr fw::Color kBandColour = fw::Rgb(240, 240, 144);
constexpr fw::Color kCentreLineColour = fw::Rgb(96, 164, 96);
// Segments longer than this on screen (x plus y) get an arrow head.
constexpr int64_t kLongestBareSegment = 15;
constexpr int32_t kArrowLength = 10;
constexpr int32_t kArrowHalfWidth = 4;

fw::Point MapPointOf(const CMapData& map, const RoutePoint& point) {
    fw::Point p;
    map.GeoToMap(semicircles::ToRadians(point.longitude), semicircles::ToRadians(point.latitude),
                 &p.x, &p.y);
    return p;
}

// Puts the earlier pen back afterwards, so the canvas leaves with the pen it came with.
void DrawPass(const CRouteResult& route, const CMapViewEngine& engine, fw::Canvas& dc,
              const fw::Pen& pen) {
    const fw::Pen previous = dc.SelectPen(pen);
    route.DrawPolyline(engine, dc);
    dc.SelectPen(previous);
}

}  // namespace

void CRouteResult::Draw(const CMapViewEngine& engine, fw::Canvas& dc) const {
    const CSharedMap* map = engine.DrawnMap();
    if (map == nullptr) {
        return;
    }
    // The map's worker may trace the route again meanwhile.
    fw::LockGuard guard(map->m_Lock);
    const bool colour = engine.HasStateFlag(ES_COLOR);
    // The whole band goes down before the centre line. Drawing both per segment would let a later
    // segment's band cover the centre line at the joint before it.
    DrawPass(*this, engine, dc, fw::Pen::Solid(kBandWidth, colour ? kBandColour : fw::kWhite));
    DrawPass(*this, engine, dc,
             fw::Pen::Solid(kCentreLineWidth, colour ? kCentreLineColour : fw::kBlack));
}

// Takes no lock itself; Draw holds the map's lock across both passes.
void CRouteResult::DrawPolyline(const CMapViewEngine& engine, fw::Canvas& dc) const {
    const CSharedMap* map = engine.DrawnMap();
    if (GetCount() < 2 || map == nullptr) {
        return;
    }
    fw::Point previous = MapPointOf(*map, *PointAt(0));
    for (int32_t i = 1; i < GetCount(); ++i) {
        const fw::Point current = MapPointOf(*map, *PointAt(i));
        // Points that fall on the same map position give a segment without a direction, so nothing
        // is drawn and previous stays.
        if (current == previous) {
            continue;
        }
        // Clipping works on the screen copies, so the arrow test measures the clipped piece: 9
        // across and 6 down makes 15 and stays bare, 10 and 6 gets a head.
        std::array<fw::Point, 2> segment = {engine.ToScreen(previous), engine.ToScreen(current)};
        if (ClipSegmentToRect(&engine.clientRect, &segment[0], &segment[1]) != 0) {
            dc.Polyline(segment);
            if (ManhattanDistance(segment[0], segment[1]) > kLongestBareSegment) {
                DrawArrowHead(dc, segment[0], segment[1], kArrowLength, kArrowHalfWidth, true);
            }
        }
        // Moves on even when the segment was out of view, so that the next one starts at its true
        // point.
        previous = current;
    }
}
