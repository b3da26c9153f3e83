// CMapViewEngine: centre, scale, orientation, selection and applying a view
// change.
#include <cmath>

#include "common/PointGeometry.h"
#include "mapdata/SharedMap.h"
#include "render/MapViewEngine.h"

namespace {

constexpr int32_t kPointObjectBase = CPointObjectStore::kObjectIndexBase;
constexpr uint32_t kNoName = ObjectRec::kNoName;

}  // namespace

void CMapViewEngine::SetRedrawFlag() { SetStateFlags(ES_REDRAW); }

// The index is stored as given, without a range check; RecomputeAnchor copes with one that fits no
// object.
void CMapViewEngine::SetSelection(int32_t index) {
    if (MapWithObjects() == nullptr) {
        return;
    }
    selection = index;
    overlayFlags |= OV_BLINK | OV_CROSS;
    SetRedrawFlag();
}

// Opposite edges are summed in 64 bits, so large coordinates cannot overflow before the halving;
// edges 0 and 801 give 400.
void CMapViewEngine::GetCenterPoint(fw::Point* out) const {
    auto cx = static_cast<int32_t>((int64_t{clientRect.left} + clientRect.right) / 2);
    auto cy = static_cast<int32_t>((int64_t{clientRect.top} + clientRect.bottom) / 2);
    *out = ToMap({cx, cy});
}

void CMapViewEngine::CenterOn(const fw::Point* mapPt, bool redraw, const fw::Rect* screen) {
    SetCenter(mapPt, screen != nullptr ? screen : &clientRect);
    if (redraw) {
        ApplyViewChange(nullptr);
    }
}

void CMapViewEngine::SetCenterAndScale(int32_t x, int32_t y, int32_t newScale) {
    fw::Point centre;
    // Read before the scale changes, so a coordinate passed as kKeepCoordinate takes the middle of
    // the view as it was. CenterOn then works with the new scale.
    GetCenterPoint(&centre);
    fw::Point target{x == kKeepCoordinate ? centre.x : x, y == kKeepCoordinate ? centre.y : y};
    if (newScale != kKeepCoordinate) {
        scale = LimitScale(newScale);
    }
    CenterOn(&target, true);
}

void CMapViewEngine::SetOrientation(int32_t newOrientation) {
    if (newOrientation == orientation || newOrientation < 0 || newOrientation > 3) {
        return;
    }
    fw::Point centre;
    GetCenterPoint(&centre);
    TurnAndCenterOn(newOrientation, centre);
}

void CMapViewEngine::TurnAndCenterOn(int32_t newOrientation, const fw::Point& centre) {
    const bool turned = newOrientation != orientation;
    orientation = newOrientation;
    SetCenter(&centre, &clientRect);
    // Has to be worked out before ApplyViewChange, which copies the current values over the
    // applied ones; computed afterwards, it would miss the move and the block below would repeat
    // the work.
    bool viewMoved = offsetX != appliedOffsetX || offsetY != appliedOffsetY || scale != appliedScale;
    ApplyViewChange(nullptr);
    // A half turn about the middle of the map keeps offsets and scale, which
    // the view change does not see: the turned picture and the selection's
    // place in it are brought up to date here.
    const CSharedMap* map = MapWithObjects();
    if (turned && !viewMoved && map != nullptr) {
        RecomputeAnchor(*map);
        SetStateFlags(ES_RERENDER);
        SetRedrawFlag();
    }
}

// Without a map the applied values stay untouched, so a pending change still counts as new once
// there is a map. With a canvas the back buffer is painted at once; otherwise the redraw flag asks
// for it later.
void CMapViewEngine::ApplyViewChange(fw::Canvas* dc) {
    const CSharedMap* map = MapWithObjects();
    if (map == nullptr) {
        return;
    }
    if (offsetX == appliedOffsetX && offsetY == appliedOffsetY && scale == appliedScale) {
        return;
    }
    RecomputeAnchor(*map);
    SetStateFlags(ES_RERENDER);
    if (dc != nullptr) {
        PaintBackBuffer(*dc);
    } else {
        SetRedrawFlag();
    }
    appliedOffsetX = offsetX;
    appliedOffsetY = offsetY;
    appliedScale = scale;
}

// Only the points themselves are tested, so a line that crosses the window with no point inside
// counts as not found. The zero point returned then is no position; callers go by found.
fw::Point CMapViewEngine::FirstPointIn(const fw::Point* points, int32_t n, const fw::Rect& window,
                                       bool* found) const {
    for (int32_t i = 0; i < n; ++i) {
        if (PtInRectIncl(&window, &points[i]) != 0) {
            *found = true;
            return points[i];
        }
    }
    *found = false;
    return {};
}

// The anchor follows the first object of the selection's layer that is the
// selection or, unless the layer keeps two-part names, shares its name; an
// unnamed selection is its own only mate.
void CMapViewEngine::RecomputeAnchor(const CSharedMap& map) {
    if (selection == kNoObject) {
        return;
    }
    fw::Rect window;
    ScreenRectToMap(&clientRect, &window, 0);
    const fw::Point offScreen{kNoAnchor, kNoAnchor};
    // Set first, so that the returns below that find nothing leave the anchor off screen instead
    // of at a stale place.
    anchor = offScreen;
    if (selection >= kPointObjectBase) {
        const PointObjectRec* record = map.m_PointObjects.FindRecord(selection - kPointObjectBase);
        if (record != nullptr) {
            fw::Point first = record->PointAt(0);
            if (PtInRectIncl(&window, &first) != 0) {
                anchor = ToScreen(first);
            }
        }
        return;
    }
    if (selection < 0 || uint32_t(selection) >= map.m_Header.objectCount) {
        return;
    }
    int16_t layer = map.FindLayerOfObject(selection);
    if (layer < 0) {
        return;
    }
    const LayerRec& layerRec = *map.GetLayer(layer);
    uint32_t name = map.GetObject(selection)->NameOffset();
    bool matesByName = !layerRec.HasTwoPartNames() && name != kNoName;
    // The running position of the current object's coordinates. Object lengths vary, so it starts
    // at the layer's first and grows by WordCount for each object passed over; without that step
    // the wrong words would be decoded.
    uint32_t word = layerRec.firstCoord;
    uint32_t end = map.GetLayerObjectEnd(layer);
    for (uint32_t j = layerRec.firstObject; j < end; ++j) {
        const ObjectRec& object = *map.GetObject(static_cast<int32_t>(j));
        if (int64_t{j} == selection || (matesByName && object.NameOffset() == name)) {
            int32_t n = DecodeRecord(map, word, object, pointBuffer);
            bool found = false;
            fw::Point p = FirstPointIn(pointBuffer, n, window, &found);
            if (found) {
                anchor = ToScreen(p);
            }
            // The search ends at the first match even when none of its points is in the window; a
            // later mate that is visible does not get the anchor.
            return;
        }
        word += object.WordCount();
    }
}

// Returns 1 for the first match in layer order, and 0 when there is no map, no match, or the match
// decodes to no points.
int16_t CMapViewEngine::ShowObject(int32_t nameCode, int32_t index) {
    const CSharedMap* map = MapWithObjects();
    if (map == nullptr) {
        return 0;
    }
    const CLayerStyleArray& styles = *ActiveStyles();
    float zoom = Zoom();
    fw::Rect window;
    ScreenRectToMap(&clientRect, &window, 0);
    for (int16_t layer = 0; layer < map->LayerCount(); ++layer) {
        const LayerRec& layerRec = *map->GetLayer(layer);
        uint32_t word = layerRec.firstCoord;
        uint32_t end = map->GetLayerObjectEnd(layer);
        for (uint32_t j = layerRec.firstObject; j < end; ++j) {
            const ObjectRec& object = *map->GetObject(static_cast<int32_t>(j));
            // In 64 bits a negative nameCode or index equals no object, since the values on the
            // left are unsigned.
            bool isTarget = int64_t{object.NameOffset()} == nameCode || int64_t{j} == index;
            if (!isTarget) {
                word += object.WordCount();
                continue;
            }
            int32_t n = DecodeRecord(*map, word, object, pointBuffer);
            if (n == 0) {
                return 0;
            }
            bool inView = false;
            fw::Point p = FirstPointIn(pointBuffer, n, window, &inView);
            if (!inView) {
                p = pointBuffer[n / 2];
            }
            // With no style for the layer at this zoom, the scale is derived from its minimum
            // threshold: 0.5 gives 128 / 0.5 - 1 = 255 before LimitScale. Clearing inView forces
            // the CenterOn below, which applies the new scale.
            if (styles.FindLayerStyle(layerRec.layerId, zoom) == nullptr) {
                inView = false;
                double threshold = styles.GetMinStyleThreshold(layerRec.layerId);
                scale = LimitScale(std::trunc(128.0 / threshold - 1.0));
            }
            if (!inView) {
                CenterOn(&p, true);
            }
            // Comes after CenterOn because the screen position depends on the new view, and
            // because the view change recomputes the anchor for the previous selection.
            anchor = ToScreen(p);
            SetSelection(index == kNoObject ? static_cast<int32_t>(j) : index);
            return 1;
        }
    }
    return 0;
}
