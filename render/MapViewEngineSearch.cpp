// CMapViewEngine: the drawn map, decoding into the working buffers and the
// object search.
#include <algorithm>
#include <cstdlib>

#include "common/PointGeometry.h"
#include "mapdata/SharedMap.h"
#include "render/MapViewEngine.h"

namespace {

constexpr int32_t kOnlyRepeatsDropped = 1;
constexpr int32_t kToleranceDivisor = 20;
// Tolerances are in map units, and scale / 128 of them make one screen pixel. Scale 1280 gives 64
// units, about 6 pixels; below scale 60 the result is 2, from the division or from this floor.
constexpr int32_t kSmallestTolerance = 2;

}  // namespace

CSharedMap* CMapViewEngine::AttachedMap() const { return mapRef != nullptr ? *mapRef : nullptr; }

// A view has no objects of its own to draw, so its prototype stands in for it. The prototype
// pointer is passed on untested, so callers must check the result.
CSharedMap* CMapViewEngine::DrawnMap() const {
    CSharedMap* attached = AttachedMap();
    if (attached == nullptr) {
        return nullptr;
    }
    return attached->IsViewType() ? attached->m_pPrototype : attached;
}

// Gate for code that decodes: past it, the working buffers exist and need no further test.
const CSharedMap* CMapViewEngine::MapWithObjects() const {
    const CSharedMap* drawn = DrawnMap();
    bool usable = drawn != nullptr && drawn->m_nMaxObjectWords != 0 && pointBuffer != nullptr &&
                  pathBuffer != nullptr;
    return usable ? drawn : nullptr;
}

// Own styles replace the map's as a whole, not layer by layer. The fallback is the attached map,
// not the drawn one, so a view shows its prototype's objects in its own styles. Without a map the
// empty ownStyles is returned, so the result is never null.
const CLayerStyleArray* CMapViewEngine::ActiveStyles() const {
    if (ownStyles.GetCount() > 0) {
        return &ownStyles;
    }
    const CSharedMap* attached = AttachedMap();
    return attached != nullptr ? &attached->m_Styles : &ownStyles;
}

float CMapViewEngine::Zoom() const { return 128.0f / static_cast<float>(scale); }

// The limit is pointBufferCapacity even when buf is another buffer, so a caller's buffer must hold
// that many points. A longer record gives 0 points, which callers take as nothing to hit.
int32_t CMapViewEngine::DecodeRecord(const CMapData& map, uint32_t firstWord,
                                     const ObjectRec& object, fw::Point* buf) const {
    // A record of w words holds at most w - 1 points, and a closed line
    // gets its first point once more.
    auto words = static_cast<int32_t>(object.WordCount());
    if (words > pointBufferCapacity) {
        return 0;
    }
    return map.DecodePoints(firstWord, words, buf, nullptr, kOnlyRepeatsDropped, nullptr);
}

bool CMapViewEngine::IsPickable(const CMapData& map, int16_t layer, float zoom) const {
    const LayerStyleRec* style = ActiveStyles()->FindLayerStyle(map.GetLayer(layer)->layerId, zoom);
    return style != nullptr && style->Has(LayerFlag::kVisible) && style->Has(LayerFlag::kActive);
}

bool CMapViewEngine::IsHitAt(const CMapData& map, uint32_t firstWord, const ObjectRec& object,
                             const fw::Point& p, int32_t tolerance, fw::Point* buf) const {
    int32_t n = DecodeRecord(map, firstWord, object, buf);
    if (n == 0) {
        return false;
    }
    if (n == 1) {
        // A single point is hit inside a square: with tolerance 2, offsets up to 3 units on each
        // axis count. The 64-bit differences cannot overflow for far-apart points.
        int32_t reach = 2 * tolerance;
        return std::abs(int64_t{buf[0].x} - p.x) < reach && std::abs(int64_t{buf[0].y} - p.y) < reach;
    }
    // Areas ignore the tolerance; a click that is not outside the ring is a hit.
    if (object.IsArea()) {
        return PointInRing(buf, n, &p) != polygon_place::kOutside;
    }
    if (object.IsClosed()) {
        // Without the repeated first point, the edge from the last point back to the first could
        // not be hit.
        buf[n++] = buf[0];
    }
    return PointPolylineDistance(buf, static_cast<uint32_t>(n), &p, tolerance) <= tolerance;
}

// Returns the first hit in layer and object order, not the nearest. Passing the previous hit plus
// one as start continues the search to objects beneath the same point. With a null buf,
// pointBuffer is overwritten.
int32_t CMapViewEngine::FindObjectAt(uint32_t start, const fw::Point* mapPt, fw::Point* buf) {
    const CSharedMap* map = MapWithObjects();
    if (map == nullptr) {
        return kNoObject;
    }
    fw::Point* points = buf != nullptr ? buf : pointBuffer;
    float zoom = Zoom();
    int32_t cx = mapPt->x / ObjectRec::kCellSize;
    int32_t cy = mapPt->y / ObjectRec::kCellSize;
    int32_t tolerance = std::max(scale / kToleranceDivisor, kSmallestTolerance);
    for (int16_t layer = 0; layer < map->LayerCount(); ++layer) {
        uint32_t end = map->GetLayerObjectEnd(layer);
        if (end <= start || !IsPickable(*map, layer, zoom)) {
            continue;
        }
        const LayerRec& layerRec = *map->GetLayer(layer);
        uint32_t word = layerRec.firstCoord;
        // The walk begins at the layer's first object even when start lies further on, because a
        // record's first word is known only by adding up the word counts before it. With
        // firstCoord 100 and counts 4 and 6, the third object begins at word 110.
        for (uint32_t j = layerRec.firstObject; j < end; ++j) {
            const ObjectRec& object = *map->GetObject(static_cast<int32_t>(j));
            if (j >= start && object.IsNearCell(cx, cy) &&
                IsHitAt(*map, word, object, *mapPt, tolerance, points)) {
                return static_cast<int32_t>(j);
            }
            word += object.WordCount();
        }
    }
    return kNoObject;
}
