/*
 * Holds a route as an array of point records and works on the whole of it: bounding box, reversal,
 * conversion from map units, length and loading from a file. The coordinate fields carry map units
 * before conversion and semicircles after it, and the class keeps no flag to tell which. The
 * length is therefore meaningful only for converted points; conversion and a successful load both
 * recompute it as their last step.
 */
#include "nav/RouteResult.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "common/NumericCast.h"
#include "mapdata/Georeference.h"
#include "mapdata/MapData.h"
#include "nav/RouteFile.h"
#include "nav/Semicircles.h"
#include "platform/File.h"

CRouteResult::CRouteResult() {
    // Set before Allocate, whose arguments count points rather than bytes.
    m_nElemSize = sizeof(RoutePoint);
    Allocate(kFirstBlockPoints, kGrowPoints);  // without it the first add allocates
}

CRouteResult::~CRouteResult() = default;

void CRouteResult::GetBox(int32_t* longitudeMin, int32_t* latitudeMin, int32_t* longitudeMax,
                          int32_t* latitudeMax) const {
    *longitudeMin = *latitudeMin = *longitudeMax = *latitudeMax = 0;
    int32_t count = GetCount();
    if (count == 0) {
        return;
    }
    *longitudeMin = *longitudeMax = PointAt(0)->longitude;
    *latitudeMin = *latitudeMax = PointAt(0)->latitude;
    for (int32_t i = 1; i < count; ++i) {
        const int32_t longitude = PointAt(i)->longitude;  // copied out of the packed record
        const int32_t latitude = PointAt(i)->latitude;
        *longitudeMin = std::min(*longitudeMin, longitude);
        *longitudeMax = std::max(*longitudeMax, longitude);
        *latitudeMin = std::min(*latitudeMin, latitude);
        *latitudeMax = std::max(*latitudeMax, latitude);
    }
}

void CRouteResult::Reverse() {
    int32_t count = GetCount();
    if (count > 1) {
        std::reverse(PointAt(0), PointAt(0) + count);
    }
}

void CRouteResult::MapToSemicircles(const CMapData* map) {
    int32_t count = GetCount();
    if (map == nullptr || count == 0) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        RoutePoint& p = *PointAt(i);
        // Both map coordinates are copied first because each conversion needs the pair and the
        // first assignment overwrites x. A second call would take the semicircles for map units
        // and spoil the route.
        int32_t x = p.longitude;
        int32_t y = p.latitude;
        p.longitude = semicircles::FromRadians(map->MapToGeoA(x, y));
        p.latitude = semicircles::FromRadians(map->MapToGeoB(x, y));
    }
    RecalcLength();
}

void CRouteResult::RecalcLength() {
    m_nRouteLength = 0;
    int32_t count = GetCount();
    if (count == 0) {
        return;
    }
    double metres = 0.0;
    for (int32_t i = 1; i < count; ++i) {
        const RoutePoint& a = *PointAt(i - 1);
        const RoutePoint& b = *PointAt(i);
        if (a.longitude != b.longitude || a.latitude != b.latitude) {
            metres += VincentyInverse(semicircles::ToRadians(a.latitude), semicircles::ToRadians(a.longitude),
                                      semicircles::ToRadians(b.latitude), semicircles::ToRadians(b.longitude),
                                      kWgs84Ellipsoid, nullptr);
        }
    }
    // Beyond 21474 km the length stays at the largest the conversion gives.
    m_nRouteLength = static_cast<uint32_t>(TruncateToInt32(0.5 + 100 * metres));
}

namespace {

bool ReadExactly(fw::File& file, void* buffer, std::size_t bytes) {
    return file.Read(buffer, bytes) == bytes;
}

bool HasRouteFileHead(fw::File& file) {
    char header[route_file::kHeaderSize];
    uint32_t version = 0;
    // The reads advance the file, so on success it stands just behind the version, where the
    // caller goes on with the point count.
    return ReadExactly(file, header, sizeof header) &&
           std::memcmp(header, route_file::kHeaderText, sizeof header) == 0 &&
           ReadExactly(file, &version, sizeof version) && version == route_file::kVersion;
}

}  // namespace

void CRouteResult::LoadRouteFile(const CMapData* map) {
    if (map == nullptr) {
        return;
    }
    std::optional<std::string> path = route_file::PathForMap(map->m_szFileName);
    fw::File file;
    if (!path || !file.Open(*path, fw::File::kModeRead)) {
        return;
    }
    try {
        if (!HasRouteFileHead(file)) {
            return;
        }
        uint32_t count = 0;
        if (!ReadExactly(file, &count, sizeof count)) {
            // A file that ends before its count is taken as holding no points, which empties the
            // route below.
            count = 0;
        }
        SetCount(0);
        m_nRouteLength = 0;
        // A count the file cannot hold is refused before anything is allocated.
        uint64_t length = file.GetLength();
        uint64_t room = length > route_file::kPointsOffset ? length - route_file::kPointsOffset : 0;
        // The product is formed in 64 bits, so a huge count cannot wrap round to a small size and
        // pass the test.
        if (uint64_t{count} * sizeof(RoutePoint) > room || SetCount(static_cast<int32_t>(count)) == 0) {
            SetCount(0);
            return;
        }
        // The records are read straight into the array, so it must already have its full count,
        // and their layout in the file is that of RoutePoint in memory.
        if (count > 0 && !ReadExactly(file, PointAt(0), std::size_t{count} * sizeof(RoutePoint))) {
            SetCount(0);
            return;
        }
        RecalcLength();
    } catch (const fw::FileException&) {
        // A read can throw after part of the points has arrived, so a half-filled route is dropped
        // here.
        SetCount(0);
        m_nRouteLength = 0;
    }
}
