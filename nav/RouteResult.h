#pragma once

#include <cstdint>

#include "common/RecordArray.h"
#include "nav/RoutePoint.h"

class CMapData;
class CMapViewEngine;

namespace fw {
class Canvas;
}

// A map window's route: RoutePoint records from the start to the finish and
// the route's length. Emptied by SetCount(0) and a zero length; Clear would
// forget the element size.
class CRouteResult : public CRecordArray {
public:
    static constexpr int32_t kFirstBlockPoints = 10240 / sizeof(RoutePoint);
    static constexpr int32_t kGrowPoints = 5120 / sizeof(RoutePoint);

    CRouteResult();
    ~CRouteResult() override;

    RoutePoint* PointAt(int32_t index) const { return At<RoutePoint>(index); }

    // Longitude and latitude minimum and maximum over all points; all four 0
    // for an empty route.
    void GetBox(int32_t* longitudeMin, int32_t* latitudeMin, int32_t* longitudeMax,
                int32_t* latitudeMax) const;
    // Reverses the order of the points.
    void Reverse();
    // Turns every point from map units into semicircles through the map's
    // georeference, then recomputes the length. Nothing for a null map or
    // an empty route.
    void MapToSemicircles(const CMapData* map);
    // The length from the points, along the WGS-84 ellipsoid.
    void RecalcLength();
    // Reads the route file beside the map. A missing or foreign file leaves
    // the route as it was; a damaged one leaves it empty.
    void LoadRouteFile(const CMapData* map);

    // The route in the window's map picture: a light band with a darker
    // centre line, arrow heads towards the finish. The renderer alone calls
    // them, and render/RouteResultDraw.cpp, beside it, defines them.
    void Draw(const CMapViewEngine& engine, fw::Canvas& dc) const;
    // One pass with the pen the canvas holds.
    void DrawPolyline(const CMapViewEngine& engine, fw::Canvas& dc) const;

    // Hundredths of a metre; 0 for an empty route.
    uint32_t m_nRouteLength = 0;
};
