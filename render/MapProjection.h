#pragma once

#include <cstdint>
#include <span>

#include "platform/Geometry.h"

#pragma pack(push, 1)

// One view of the history.
struct ViewHistoryEntry {
    int32_t orientation;
    int32_t offsetX;
    int32_t offsetY;
    int32_t scale;
};

#pragma pack(pop)

static_assert(sizeof(ViewHistoryEntry) == 16);

// The view transform of one map window: map units to screen pixels and back
// at an integer scale (map units per 128 pixels) in one of four quarter
// turns, and the history of the views that were rendered.
class CMapProjection {
public:
    static constexpr int kHistorySlots = 12;
    static constexpr int16_t kMostReachableViews = 11;
    static constexpr int32_t kResetScale = 10000;
    static constexpr int32_t kSmallestScreenScale = 14;
    static constexpr int32_t kSmallestScale = 2;
    static constexpr int32_t kLargestScale = 128000;
    // A coordinate of this value leaves the offset it decides unchanged.
    static constexpr int32_t kKeepCoordinate = 2147483647;

    CMapProjection();
    // Virtual, unlike the rest of the transform, so that a view engine
    // can be destroyed through its base.
    virtual ~CMapProjection();
    CMapProjection(const CMapProjection&) = delete;
    CMapProjection& operator=(const CMapProjection&) = delete;

    virtual void ResetViewState();

    // Transforms n map points in place and thins them: the first and the
    // last stay, any other only when it lies 2 pixels (x plus y) from the
    // last one kept. The points kept are packed at the front; their number
    // is returned.
    int32_t MapToScreen(fw::Point* pts, int32_t n) const;
    // The same for consecutive parts; each count is rewritten with the
    // number kept for its part and the output is packed part after part.
    int32_t MapToScreenParts(fw::Point* pts, uint32_t* counts, int16_t nParts) const;
    // The map rectangle that a screen rectangle shows, its edges moved
    // inward by margin pixels first.
    void ScreenRectToMap(const fw::Rect* screen, fw::Rect* map, int16_t margin) const;
    void MapRectToScreen(const fw::Rect* map, fw::Rect* screen) const;
    // Offsets that put mapPt at the centre of the screen rectangle.
    void SetCenter(const fw::Point* mapPt, const fw::Rect* screen);

    void PushHistory();
    void HistoryBack();
    void HistoryForward();

    // Clips the map polyline pts[0..n-1] to the map rectangle (edges
    // included), transforms what remains and writes it into out part after
    // part, each part's point count into counts; returns the number of
    // parts, each of at least 2 points. Interior points closer than 3
    // pixels (x plus y) to the last point written are dropped. The clipping
    // stops at the first point or part that does not fit: the parts made by
    // then are returned, the open one too when it has 2 points.
    int16_t ClipToScreenParts(const fw::Point* pts, int32_t n, const fw::Rect* mapClip,
                              std::span<fw::Point> out, std::span<int16_t> counts) const;

    fw::Point ToScreen(fw::Point map) const;
    fw::Point ToMap(fw::Point screen) const;

    // The scale for a requested value after the limits, tested in this
    // order: at least 14 / dotSize, at least 2, at most 128000. Worked in
    // double so that any request (infinite, NaN, far out of range) has a
    // defined result; NaN gives the smallest scale.
    int32_t LimitScale(double requested) const;

    int16_t dotSize = 1;
    int32_t mirrorW = 0;
    int32_t mirrorH = 0;
    int32_t orientation = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t scale = kResetScale;
    int32_t appliedOffsetX = 0;
    int32_t appliedOffsetY = 0;
    int32_t appliedScale = 0;
    int16_t historyIndex = 0;
    int16_t historyCount = 0;
    ViewHistoryEntry history[kHistorySlots] = {};

private:
    void ResetProjection();
    ViewHistoryEntry CurrentView() const;
    void LoadView(const ViewHistoryEntry& view);
};
