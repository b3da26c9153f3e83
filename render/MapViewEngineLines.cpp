// CMapViewEngine: street lines, one-way arrows and the street-label paths.
#include <algorithm>
#include <array>
#include <limits>

#include "render/ManhattanDistance.h"
#include "render/MapViewEngine.h"
#include "render/MarkerShapes.h"
#include "render/PathLabel.h"
#include "common/SegmentClip.h"

namespace {

constexpr uint8_t kPen1 = 1;
constexpr uint8_t kPen2 = 2;
// Applied to a segment before and again after clipping, so a long segment with only a short
// visible piece gets no arrow.
constexpr int64_t kShortestArrowSegment = 25;
constexpr int32_t kArrowLength = 9;
constexpr int32_t kArrowHalfWidth = 4;
// A line whose screen box (width plus height) is no larger starts no path.
constexpr int64_t kSmallestLabelledBox = 20;
constexpr int32_t kLargestPointIndex = PathLabelRec::kPointIndexMask;

// Width plus height of a line's screen box.
int64_t BoxSize(const fw::Rect& box) { return int64_t{box.right} - box.left + box.bottom - box.top; }

// Ends are compared and paths stored with these wrapped values: an x of 40000 becomes -25536.
PathPoint ToPathPoint(fw::Point p) {
    // Screen coordinates are kept in 16 bits, wrapping as the stored ones did.
    return {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
}

}  // namespace

void CMapViewEngine::ReversePoints(PathPoint* pts, int16_t n) {
    if (n > 0) {
        std::reverse(pts, pts + n);
    }
}

void CMapViewEngine::DrawDirectionArrows(fw::Canvas& dc, const fw::Rect* clip,
                                         const fw::Point* pts, int32_t n) {
    for (int32_t i = 0; i + 1 < n; ++i) {
        fw::Point a = pts[i];
        fw::Point b = pts[i + 1];
        // a and b are copies, so clipping them leaves the caller's points as they are.
        if (ManhattanDistance(a, b) < kShortestArrowSegment || !ClipSegment(a, b, *clip)) {
            continue;
        }
        if (ManhattanDistance(a, b) >= kShortestArrowSegment) {
            DrawArrowHead(dc, a, b, kArrowLength, kArrowHalfWidth, true);
        }
    }
}

void CMapViewEngine::SelectRendererPen(fw::Canvas& dc, const fw::Pen& pen, uint8_t cacheId) {
    // penCache has to name the pen that dc really holds. Code that selects another pen between two
    // lines must change penCache too, or the next line is stroked with that other pen.
    if (penCache != cacheId) {
        dc.SelectPen(pen);
        penCache = cacheId;
    }
}

// The parts lie end to end in points: counts {3, 2} stroke points 0 to 2, then 3 and 4. The counts
// must not add up to more than points holds.
void CMapViewEngine::StrokeParts(fw::Canvas& dc, std::span<const fw::Point> points,
                                 std::span<const int16_t> counts, bool arrows) {
    size_t start = 0;
    for (int16_t count : counts) {
        const auto part = points.subspan(start, static_cast<size_t>(count));
        dc.Polyline(part);
        if (arrows) {
            DrawDirectionArrows(dc, &clientRect, part.data(), count);
        }
        start += part.size();
    }
}

void CMapViewEngine::DrawLineObject(fw::Canvas& dc, int32_t n, uint16_t closed, uint8_t penMask,
                                    uint16_t arrows, uint32_t name, std::span<fw::Point> path,
                                    int32_t layerIndex, const fw::Rect* lineBox) {
    // A closed line needs one more slot for its repeated first point: with a capacity of 100, a
    // closed line of 100 points is refused while an open one passes.
    if (pointBuffer == nullptr || lineBox == nullptr || n < 1 ||
        n + (closed != 0 ? 1 : 0) > pointBufferCapacity) {
        return;
    }
    if (BoxSize(*lineBox) == 0) {
        return;
    }
    if (closed != 0) {
        pointBuffer[n++] = pointBuffer[0];
    }
    std::array<int16_t, kLinePartSlots> partCounts{};
    const int16_t parts = ClipToScreenParts(pointBuffer, n, &visibleWindow, path, partCounts);
    const auto counts = std::span<const int16_t>(partCounts).first(static_cast<size_t>(parts));
    if (penMask & 1) {
        SelectRendererPen(dc, linePen1, kPen1);
        StrokeParts(dc, path, counts, arrows != 0);
    }
    // The second pen is stroked over the first, so the order of these blocks decides which one
    // shows on top. Arrows come only with the first pen.
    if (penMask & 2) {
        SelectRendererPen(dc, linePen2, kPen2);
        StrokeParts(dc, path, counts, false);
    }
    // n is the length before clipping and includes the closing point. Once labelsFull is set,
    // lines are still stroked but no longer offered for labels.
    if (labelsFull != 0 || name == kNoLabelName || n >= kLabelledLinePoints) {
        return;
    }
    size_t start = 0;
    for (int16_t count : counts) {
        const auto part = std::span<const fw::Point>(path).subspan(start, static_cast<size_t>(count));
        // kDone ends the offer for the whole line, so parts after one that joined a path are not
        // looked at. Starting a new path returns kNextPart, and the next part is offered too.
        if (OfferPart(part, name, layerIndex, *lineBox) == Offer::kDone) {
            return;
        }
        start += part.size();
    }
}

CMapViewEngine::Offer CMapViewEngine::OfferPart(std::span<const fw::Point> part, uint32_t name,
                                                int32_t layerIndex, const fw::Rect& lineBox) {
    std::array<PathPoint, kLabelledLinePoints> working;
    if (part.size() > working.size()) {
        return Offer::kNextPart;  // no part of an offered line is this long
    }
    const auto points = std::span(working).first(part.size());
    std::transform(part.begin(), part.end(), points.begin(), ToPathPoint);
    // Only the unbroken run of records with this name at the end of the list is tried, newest
    // first. With records named 7, 5, 5, a part named 5 is tried against the last two; a part
    // named 7 meets a 5 at once and joins nothing.
    for (int32_t r = pathLabels.GetCount() - 1; r >= 0; --r) {
        const PathLabelRec& record = *pathLabels.At<PathLabelRec>(r);
        if (record.name != name) {
            break;
        }
        if (JoinPart(r, points) == Offer::kDone) {
            return Offer::kDone;
        }
    }
    // Tested after the joins, so a small line can still lengthen an existing path. The box is that
    // of the whole line, not of this part.
    if (BoxSize(lineBox) <= kSmallestLabelledBox) {
        return Offer::kNextPart;
    }
    return AddPathRecord(points, name, layerIndex);
}

// Joins the part to the record when one of its ends meets one of the
// record's; kDone when it did (or could not be stored), kNextPart when no
// end meets.
CMapViewEngine::Offer CMapViewEngine::JoinPart(int32_t record, std::span<PathPoint> part) {
    PathLabelRec& target = *pathLabels.At<PathLabelRec>(record);
    const int32_t first = static_cast<int32_t>(target.PointIndex());
    const int32_t last = first + target.count - 1;
    const PathPoint rf = *pathPoints.At<PathPoint>(first);
    const PathPoint rl = *pathPoints.At<PathPoint>(last);
    // The shared end point is already stored, so one point fewer than the part holds is inserted.
    const auto added = static_cast<int32_t>(part.size() - 1);
    int32_t at = 0;
    const PathPoint* source = nullptr;
    if (part.front() == rf || part.back() == rf) {
        if (part.front() == rf) {
            // The part must end on the record's first point. For a record A B C and a part A X Y,
            // the reversed part is Y X A; inserting Y X before A gives Y X A B C.
            ReversePoints(part.data(), static_cast<int16_t>(part.size()));
        }
        at = first;
        source = part.data();
    } else if (part.front() == rl || part.back() == rl) {
        if (part.front() != rl) {
            ReversePoints(part.data(), static_cast<int16_t>(part.size()));
        }
        // Here the part starts with the shared point, which source skips: a record A B C and a
        // part C X Y give A B C X Y.
        at = last + 1;
        source = part.data() + 1;
    } else {
        return Offer::kNextPart;
    }
    // The count must fit its 16-bit field and the point indexes must fit their mask. The record's
    // count changes only after the insertion has succeeded.
    if (target.count + added > std::numeric_limits<uint16_t>::max() ||
        pathPoints.GetCount() + added > kLargestPointIndex ||
        pathPoints.InsertNAt(source, at, added) < 0) {
        labelsFull = 1;
        return Offer::kDone;
    }
    target.count = static_cast<uint16_t>(target.count + added);
    // All paths share one point array in record order, so an insertion moves the points of the
    // later records. With 2 points added, a later path that began at 10 now begins at 12; without
    // this step its name would run along wrong points.
    for (int32_t r = record + 1; r < pathLabels.GetCount(); ++r) {
        PathLabelRec& later = *pathLabels.At<PathLabelRec>(r);
        later.SetPointIndex(later.PointIndex() + static_cast<uint32_t>(added));
    }
    return Offer::kDone;
}

CMapViewEngine::Offer CMapViewEngine::AddPathRecord(std::span<const PathPoint> part, uint32_t name,
                                                    int32_t layerIndex) {
    // The new points go to the end of the array, so its present length is the index of the first
    // one. This also keeps records and points in the same order, which JoinPart relies on.
    const int32_t firstPoint = pathPoints.GetCount();
    const auto count = static_cast<int32_t>(part.size());
    if (firstPoint + count > kLargestPointIndex) {
        labelsFull = 1;
        return Offer::kDone;
    }
    PathLabelRec record{};
    record.SetPointIndex(static_cast<uint32_t>(firstPoint));
    record.SetLayerIndex(static_cast<uint8_t>(layerIndex));
    record.count = static_cast<uint16_t>(count);
    record.name = name;
    const int32_t index = pathLabels.Add(&record);
    if (index < 0) {
        labelsFull = 1;
        return Offer::kDone;
    }
    if (pathPoints.AddN(part.data(), count) < 0) {
        // Takes the record back out, so that no record is left pointing at points that were not
        // stored.
        pathLabels.RemoveAt(index, 1);
        labelsFull = 1;
        return Offer::kDone;
    }
    return Offer::kNextPart;
}
