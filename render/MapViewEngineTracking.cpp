// CMapViewEngine: the GPS trail and position marker, the automatic view that
// keeps the position in the window, and the map's correction track.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "common/NumericCast.h"
#include "common/PointGeometry.h"
#include "mapdata/SharedMap.h"
#include "platform/Canvas.h"
#include "render/CanvasSelection.h"
#include "render/MapViewEngine.h"
#include "render/MarkerShapes.h"

namespace {

constexpr int64_t kTrailDotRadius = 2;
constexpr double kArrowTipReach = 8;
constexpr double kArrowTailReach = -6;
constexpr int32_t kArrowHeadLength = 14;
constexpr int32_t kArrowHeadHalfWidth = 4;
constexpr int32_t kMarkerPenWidth = 2;
// The look-ahead point lies a third of the window height ahead.
constexpr int64_t kLookAheadDivisor = 3;
// A course whose x part is more than this many percent of its y part runs
// along the map's x axis.
constexpr int32_t kAlongXPercent = 100;
// The view turns when the course on the screen is more than about 83
// degrees off straight up: |vx| > kTurnSlope * -vy.
constexpr double kTurnSlope = 8;
// A correction track mark's half sizes are its error estimates taken as
// map units, a quarter of them, on the screen: size * 32 / scale pixels.
constexpr double kTrackMarkScale = 32.0;

// The course as it shows on the screen: x right, y down.
struct ScreenVector {
    double x;
    double y;
};

ScreenVector ScreenCourse(int32_t orientation, float dx, float dy) {
    switch (orientation) {
        case 1:
            return {-dy, dx};
        case 2:
            return {-dx, -dy};
        case 3:
            return {dy, -dx};
        default:
            return {dx, dy};
    }
}

// p moved `reach` pixels along v, rounded half up.
fw::Point Along(fw::Point p, ScreenVector v, double reach) {
    return {TruncateToInt32(p.x + reach * v.x + 0.5), TruncateToInt32(p.y + reach * v.y + 0.5)};
}

// The orientation that turns the course up: 0 toward decreasing map y, 2
// toward increasing y, 3 toward increasing x, 1 toward decreasing x.
int32_t CourseUpOrientation(float dx, float dy) {
    const bool alongX =
        dy == 0 ||
        TruncateToInt32(std::fabs(0.5 + 100.0 * double{dx} / double{dy})) > kAlongXPercent;
    if (alongX) {
        return dx > 0 ? 3 : 1;
    }
    return dy > 0 ? 2 : 0;
}

bool PointsFarFromUp(ScreenVector v) { return std::fabs(v.x) > -kTurnSlope * v.y; }

// Five eighths of the way from the position to the look-ahead point, the
// position taken with the one before it.
fw::Point TargetCentre(fw::Point lookAhead, fw::Point p0, fw::Point p1) {
    const auto blend = [](int32_t m, int32_t a, int32_t b) {
        return SaturateToInt32((5 * int64_t{m} + 2 * int64_t{a} + b) / 8);
    };
    return {blend(lookAhead.x, p0.x, p1.x), blend(lookAhead.y, p0.y, p1.y)};
}

// The closed arrow head from the tail to the tip, black or white by the
// blink phase.
void DrawCourseArrow(fw::Canvas& dc, fw::Point tail, fw::Point tip, bool dark) {
    PenSelection pen(dc, fw::Pen::Solid(kMarkerPenWidth, dark ? fw::kBlack : fw::kWhite));
    BrushSelection brush(dc, fw::Brush::Hollow());
    DrawArrowHead(dc, tail, tip, kArrowHeadLength, kArrowHeadHalfWidth, true);
}

// The map point of a correction track point; none when its position is
// not a number or lies beyond the map units' range (the conversion pins
// such results to the ends of the range).
std::optional<fw::Point> TrackPointOnMap(const CMapData& map, const CorrectionTrackPoint& point) {
    if (!std::isfinite(point.longitude) || !std::isfinite(point.latitude)) {
        return std::nullopt;
    }
    fw::Point p;
    map.GeoToMap(point.longitude, point.latitude, &p.x, &p.y);
    const auto pinned = [](int32_t v) {
        return v == std::numeric_limits<int32_t>::min() || v == std::numeric_limits<int32_t>::max();
    };
    if (pinned(p.x) || pinned(p.y)) {
        return std::nullopt;
    }
    return p;
}

// The half size in pixels of a correction track mark; none when the size
// is not a number or does not fit the marker's range.
std::optional<int16_t> TrackMarkHalfSize(float size, int32_t scale) {
    const double pixels = double{size} * kTrackMarkScale / scale;
    constexpr double kBelowRange = std::numeric_limits<int16_t>::min() - 1.0;
    constexpr double kAboveRange = std::numeric_limits<int16_t>::max() + 1.0;
    if (!std::isfinite(pixels) || pixels <= kBelowRange || pixels >= kAboveRange) {
        return std::nullopt;
    }
    return static_cast<int16_t>(TruncateToInt32(pixels));
}

}  // namespace

int32_t CMapViewEngine::KeptPositions() const {
    return std::min<int32_t>(trailCount, kTrailSize);
}

void CMapViewEngine::DrawPositionMarker(fw::Canvas& dc) {
    const int32_t kept = KeptPositions();
    if (MapWithObjects() == nullptr || kept == 0) {
        return;
    }
    std::array<fw::Point, kTrailSize> trail;
    for (int32_t i = 0; i < kept; ++i) {
        const fw::Point s = ToScreen({trailX[i], trailY[i]});
        trail[i] = s;
        const fw::Point topLeft = OffsetPoint(s, -kTrailDotRadius, -kTrailDotRadius);
        const fw::Point bottomRight = OffsetPoint(s, kTrailDotRadius, kTrailDotRadius);
        dc.Ellipse({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    }
    if (kept > 1) {
        dc.Polyline(std::span(trail).first(static_cast<std::size_t>(kept)));
    }
    const ScreenVector course = ScreenCourse(orientation, courseDx, courseDy);
    const fw::Point position = trail[0];
    DrawCourseArrow(dc, Along(position, course, kArrowTailReach),
                    Along(position, course, kArrowTipReach), markerPhase != 0);
    const double lookAheadReach =
        static_cast<double>((int64_t{clientRect.bottom} - clientRect.top) / kLookAheadDivisor);
    const fw::Point lookAhead = Along(position, course, lookAheadReach);
    KeepPositionInView(&lookAhead);
}

int16_t CMapViewEngine::KeepPositionInView(const fw::Point* lookAhead) {
    if (MapWithObjects() == nullptr || (autoSeek == 0 && autoRotation == 0) ||
        KeptPositions() == 0) {
        return 0;
    }
    const fw::Point p0{trailX[0], trailY[0]};
    const fw::Point p1 = KeptPositions() > 1 ? fw::Point{trailX[1], trailY[1]} : p0;
    const fw::Point target = TargetCentre(ToMap(*lookAhead), p0, p1);
    int32_t candidate = orientation;
    int32_t adopted = orientation;
    const bool courseKnown = std::fabs(courseDx) > 0 || std::fabs(courseDy) > 0;
    if (autoRotation != 0 && courseKnown) {
        candidate = CourseUpOrientation(courseDx, courseDy);
        if (PointsFarFromUp(ScreenCourse(orientation, courseDx, courseDy))) {
            adopted = candidate;
        }
    }
    const fw::Point position = ToScreen(p0);
    if (adopted == orientation && PtInRectIncl(&clientRect, lookAhead) != 0 &&
        PtInRectIncl(&clientRect, &position) != 0) {
        return 0;
    }
    // Every re-centre also takes the course's quarter turn.
    TurnAndCenterOn(candidate, target);
    return 1;
}

void CMapViewEngine::DrawCorrectionTrack(fw::Canvas& dc) const {
    const CSharedMap* map = MapWithObjects();
    if (map == nullptr) {
        return;
    }
    const int32_t count = std::clamp<int32_t>(map->m_nTrackPoints, 0, CSharedMap::kMaxTrackPoints);
    for (const CorrectionTrackPoint& point : std::span(map->m_Track).first(
             static_cast<std::size_t>(count))) {
        const std::optional<fw::Point> at = TrackPointOnMap(*map, point);
        const std::optional<int16_t> hx = TrackMarkHalfSize(point.longitudeError, scale);
        const std::optional<int16_t> hy = TrackMarkHalfSize(point.latitudeError, scale);
        if (at && hx && hy) {
            DrawCircleCross(dc, ToScreen(*at), *hx, *hy);
        }
    }
}
