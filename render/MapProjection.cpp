/*
 * Converts between map points and screen pixels using the orientation, offsets, mirrors and scale
 * held in the object, and keeps past views for stepping back and forward. ToScreen, ToMap and
 * SetCenter each spell out the four orientations and must stay in step. Stepping loads a stored
 * view into the same fields, so a PushHistory right after it finds the current slot equal and
 * leaves the history alone.
 */
#include "render/MapProjection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "common/NumericCast.h"
#include "render/ManhattanDistance.h"

namespace {

constexpr int32_t kThinningDistance = 2;

// Map units to pixels, rounding toward zero; sums and products of far-off
// coordinates are worked in 64 bits and stop at the nearest 32-bit end.
int32_t Forward(int64_t units, int32_t scale) { return SaturateToInt32(units * 128 / scale); }

// Pixels to map units, rounding toward minus infinity.
int64_t Inverse(int16_t pixels, int32_t scale) { return (int64_t{scale} * pixels) >> 7; }

bool IsNear(const fw::Point& a, const fw::Point& b) {
    return ManhattanDistance(a, b) < kThinningDistance;
}

// Transforms and thins one run of points, writing from `out` on; the
// number written.
int32_t ThinRun(const CMapProjection& projection, const fw::Point* in, int32_t n, fw::Point* out) {
    // Input and output may be the same array: kept never exceeds i, and in[i] is read before the
    // write, so no unread point is lost.
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        fw::Point p = projection.ToScreen(in[i]);
        bool isEnd = i == 0 || i == n - 1;
        // The end test comes first, so out[kept - 1] is not read while kept is 0. Pixels 0, 1, 2,
        // 3 along one axis leave 0, 2 and 3.
        if (isEnd || !IsNear(p, out[kept - 1])) {
            out[kept++] = p;
        }
    }
    return kept;
}

}  // namespace

CMapProjection::CMapProjection() { ResetProjection(); }

CMapProjection::~CMapProjection() = default;

void CMapProjection::ResetViewState() { ResetProjection(); }

void CMapProjection::ResetProjection() {
    dotSize = 1;
    mirrorW = 0;
    mirrorH = 0;
    orientation = 0;
    offsetX = 0;
    offsetY = 0;
    scale = kResetScale;
    appliedOffsetX = 0;
    appliedOffsetY = 0;
    appliedScale = 0;
    historyCount = 0;
    historyIndex = 0;
    // Must follow the assignments above, as it copies them. While historyCount is 0 this slot only
    // serves PushHistory's comparison; HistoryBack cannot return to it.
    history[0] = CurrentView();
}

fw::Point CMapProjection::ToScreen(fw::Point map) const {
    int64_t east = int64_t{offsetX} + map.x;
    int64_t south = int64_t{offsetY} + map.y;
    int64_t westMirror = int64_t{mirrorW} + offsetX - map.x;
    int64_t northMirror = int64_t{mirrorH} + offsetY - map.y;
    // With orientation 0, offsetX 500 and scale 10000, map x 1000 gives 1500 * 128 / 10000 = 19
    // pixels.
    switch (orientation) {
        case 1:
            return {Forward(northMirror, scale), Forward(east, scale)};
        case 2:
            return {Forward(westMirror, scale), Forward(northMirror, scale)};
        case 3:
            return {Forward(south, scale), Forward(westMirror, scale)};
        default:
            return {Forward(east, scale), Forward(south, scale)};
    }
}

fw::Point CMapProjection::ToMap(fw::Point screen) const {
    // Only the low 16 bits of each pixel coordinate count. With the values of the ToScreen
    // example, pixel 19 gives 1484 - 500 = 984, not 1000: a round trip is not exact.
    int64_t px = Inverse(static_cast<int16_t>(screen.x), scale);
    int64_t py = Inverse(static_cast<int16_t>(screen.y), scale);
    switch (orientation) {
        case 1:
            return {SaturateToInt32(py - offsetX), SaturateToInt32(int64_t{mirrorH} + offsetY - px)};
        case 2:
            return {SaturateToInt32(int64_t{mirrorW} + offsetX - px),
                    SaturateToInt32(int64_t{mirrorH} + offsetY - py)};
        case 3:
            return {SaturateToInt32(int64_t{mirrorW} + offsetX - py), SaturateToInt32(px - offsetY)};
        default:
            return {SaturateToInt32(px - offsetX), SaturateToInt32(py - offsetY)};
    }
}

int32_t CMapProjection::MapToScreen(fw::Point* pts, int32_t n) const {
    return n <= 0 ? 0 : ThinRun(*this, pts, n, pts);
}

int32_t CMapProjection::MapToScreenParts(fw::Point* pts, uint32_t* counts, int16_t nParts) const {
    int64_t read = 0;
    int32_t written = 0;
    for (int16_t j = 0; j < nParts; ++j) {
        auto n = static_cast<int32_t>(counts[j]);
        int32_t kept = ThinRun(*this, pts + read, n, pts + written);
        // Advances by the old count, so this must run before the count is overwritten.
        read += counts[j];
        written += kept;
        counts[j] = static_cast<uint32_t>(kept);
    }
    return written;
}

void CMapProjection::ScreenRectToMap(const fw::Rect* screen, fw::Rect* map, int16_t margin) const {
    auto inward = [margin](int32_t edge, int sign) {
        return static_cast<int16_t>(edge + sign * margin);
    };
    // The orientation can swap the sides of the two corners, so the minimum and maximum below put
    // the edges back in order.
    fw::Point a = ToMap({inward(screen->left, 1), inward(screen->top, 1)});
    fw::Point b = ToMap({inward(screen->right, -1), inward(screen->bottom, -1)});
    *map = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void CMapProjection::MapRectToScreen(const fw::Rect* map, fw::Rect* screen) const {
    fw::Point a = ToScreen({map->left, map->top});
    fw::Point b = ToScreen({map->right, map->bottom});
    *screen = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void CMapProjection::SetCenter(const fw::Point* mapPt, const fw::Rect* screen) {
    // The screen centre in map units: edges 0 and 640 at scale 10000 give 25000, so in orientation
    // 0 map x 1000 needs offset 24000, which ToScreen turns into pixel 320. Each case below solves
    // ToScreen's sums for the offsets.
    int64_t a = (int64_t{screen->left} + screen->right) * scale / 256;
    int64_t b = (int64_t{screen->top} + screen->bottom) * scale / 256;
    int64_t x = mapPt->x;
    int64_t y = mapPt->y;
    int64_t newX = 0;
    int64_t newY = 0;
    switch (orientation) {
        case 1:
            newX = b - x;
            newY = a + y - mirrorH;
            break;
        case 2:
            newX = a - mirrorW + x;
            newY = b - mirrorH + y;
            break;
        case 3:
            newX = b - mirrorW + x;
            newY = a - y;
            break;
        default:
            newX = a - x;
            newY = b - y;
            break;
    }
    if (mapPt->x != kKeepCoordinate) {
        offsetX = SaturateToInt32(newX);
    }
    if (mapPt->y != kKeepCoordinate) {
        offsetY = SaturateToInt32(newY);
    }
}

int32_t CMapProjection::LimitScale(double requested) const {
    int16_t dots = std::max<int16_t>(dotSize, 1);
    double value = requested;
    // Integer division: dotSize 4 gives 3, and 10 gives 1, which the next limit raises to 2.
    double screenFloor = kSmallestScreenScale / dots;
    // Written as a negation so that NaN, which fails the comparison, also takes the floor.
    if (!(value >= screenFloor)) {
        value = screenFloor;
    }
    if (value < kSmallestScale) {
        value = kSmallestScale;
    }
    if (value > kLargestScale) {
        value = kLargestScale;
    }
    return TruncateToInt32(value);
}

ViewHistoryEntry CMapProjection::CurrentView() const {
    return {orientation, offsetX, offsetY, scale};
}

void CMapProjection::LoadView(const ViewHistoryEntry& view) {
    offsetX = view.offsetX;
    offsetY = view.offsetY;
    scale = view.scale;
    orientation = view.orientation;
}

void CMapProjection::PushHistory() {
    const ViewHistoryEntry& shown = history[historyIndex];
    if (shown.offsetX == offsetX && shown.offsetY == offsetY && shown.scale == scale &&
        shown.orientation == orientation) {
        return;
    }
    // Slots run from newest to oldest, and a push after stepping back drops the newer views: with
    // historyIndex 2 and historyCount 5, slots 2 to 4 move to 1 to 3 and the count becomes 4.
    if (historyIndex < kMostReachableViews) {
        std::memmove(&history[1], &history[historyIndex],
                     sizeof(ViewHistoryEntry) * static_cast<std::size_t>(kMostReachableViews - historyIndex));
    }
    historyCount = static_cast<int16_t>(historyCount - historyIndex + 1);
    if (historyCount > kMostReachableViews) {
        historyCount = kMostReachableViews;
    }
    historyIndex = 0;
    history[0] = CurrentView();
}

void CMapProjection::HistoryBack() {
    // Also false for an empty history, where historyCount - 1 is -1.
    if (historyIndex < historyCount - 1) {
        ++historyIndex;
        LoadView(history[historyIndex]);
    }
}

void CMapProjection::HistoryForward() {
    if (historyIndex > 0) {
        --historyIndex;
        LoadView(history[historyIndex]);
    }
}
