/*
 * Finds a route between two road segments and returns its points in degrees. RoutePath tries the
 * pairs of segment ends in turn, and the first one with a route is written out and converted; an
 * empty path stands for any failure.
 */
#include "tools/gpsdrive/DriveRoute.h"

#include <numbers>

#include "mapdata/MapData.h"
#include "mapdata/MapRecords.h"
#include "nav/RouteResult.h"
#include "nav/RouteSearch.h"
#include "nav/Semicircles.h"

namespace gpsdrive {
namespace {

// Map positions are semicircles, converted by way of radians.
double Degrees(int32_t value) { return semicircles::ToRadians(value) * 180.0 / std::numbers::pi; }

}  // namespace

std::vector<GeoPoint> RoutePath(const CMapData& map, int32_t startSegment, int32_t finishSegment) {
    std::vector<GeoPoint> path;
    CRouteSearch search;
    CRouteResult route;
    std::vector<fw::Point> buffer(ObjectRec::kMaxWordCount + 1);
    // One-way streets may allow one end only: the first pair of ends that
    // has a route.
    for (int16_t startEnd : {0, 1}) {
        // The pairs are tried in the order 0-1, 0-0, 1-1, 1-0.
        for (int16_t finishEnd : {1, 0}) {
            if (search.AttachMap(&map) == 0) {
                return path;
            }
            if (search.FindRoute(startSegment, startEnd, finishSegment, finishEnd) == 0) {
                continue;
            }
            // The route must be emitted before Clear drops the search; the points are then read
            // from route, and count serves just to detect failure.
            const uint16_t count =
                search.EmitRoute(finishSegment, static_cast<uint16_t>(finishEnd), &route, buffer);
            search.Clear();
            if (count == CRouteSearch::kEmitFailed) {
                return path;
            }
            for (int32_t i = 0; i < route.GetCount(); ++i) {
                const RoutePoint* point = route.PointAt(i);
                path.push_back({Degrees(point->latitude), Degrees(point->longitude)});
            }
            return path;
        }
    }
    return path;
}

}  // namespace gpsdrive
