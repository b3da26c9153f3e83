// CMapViewEngine: the selection: its blinking highlight, its name box and
// its extent.
#include <cstdlib>
#include <cstring>

#include "common/NumericCast.h"
#include "common/SegmentClip.h"
#include "mapdata/InterfaceLanguage.h"
#include "mapdata/SharedMap.h"
#include "platform/Canvas.h"
#include "platform/Cp1251.h"
#include "render/CanvasSelection.h"
#include "render/MapViewEngine.h"
#include "render/MarkerShapes.h"

namespace {

// One index space serves both kinds: from this base on, selection means a point object, and
// subtracting the base gives its index in the store; below it, selection is an object of the map.
constexpr int32_t kPointObjectBase = CPointObjectStore::kObjectIndexBase;
constexpr uint32_t kNoName = ObjectRec::kNoName;
// Objects of this many words and more are decoded four times coarser.
constexpr uint32_t kCoarseDecodeWords = 50;
constexpr int16_t kPointMarkerHalf = 10;
constexpr int32_t kHighlightWidth = 3;
constexpr int32_t kNoExtent = 1000000;
// The name box keeps this far from the anchor.
constexpr int32_t kBoxGap = 6;
constexpr int32_t kBoxPadding = 6;
constexpr int32_t kBoxLeftmost = 2;

bool IsPointObject(int32_t index) {
    return index >= kPointObjectBase;
}

// The sign is tested before the cast, since a negative index would turn into a huge unsigned one.
bool IsMapObject(const CMapData& map, int32_t index) {
    return index >= 0 && uint32_t(index) < map.m_Header.objectCount;
}

// The segments one by one inside the window, so that points far off screen
// never reach the canvas.
void DrawClippedSegments(fw::Canvas& dc, const fw::Point* points, int32_t n,
                         const fw::Rect& window) {
    for (int32_t i = 1; i < n; ++i) {
        // The ends are copied because clipping moves them, while the next segment still needs the
        // unclipped point.
        fw::Point a = points[i - 1];
        fw::Point b = points[i];
        if (ClipSegment(a, b, window)) {
            const fw::Point segment[] = {a, b};
            dc.Polyline(segment);
        }
    }
}

// The cells of the visible window and its half size in cells, as the
// object records keep their centre and half extent.
struct CellWindow {
    int64_t cx;
    int64_t cy;
    int64_t hx;
    int64_t hy;

    // The half sizes are computed from cx and cy, so the members must stay declared in this order.
    // A window from cell 10 to cell 30 gives centre 20 and half size 30 - 20 + 1 = 11; the extra
    // cell makes up for the divisions' rounding.
    explicit CellWindow(const fw::Rect& window)
        : cx((int64_t{window.left} + window.right) / (2 * ObjectRec::kCellSize)),
          cy((int64_t{window.top} + window.bottom) / (2 * ObjectRec::kCellSize)),
          hx(window.right / ObjectRec::kCellSize - cx + 1),
          hy(window.bottom / ObjectRec::kCellSize - cy + 1) {}

    // Two boxes meet when their centres are no further apart than their half sizes together. With
    // centre 20 and half size 11, an object of half width 4 is near at cell 35 (15 <= 15) but not
    // at 36. It is a coarse test that spares decoding.
    bool IsNear(const ObjectRec& object) const {
        return std::abs(cx - object.CentreXCell()) <= object.HalfWidth() + hx &&
               std::abs(cy - object.CentreYCell()) <= object.HalfHeight() + hy;
    }
};

void Merge(fw::Rect& into, const fw::Rect& box) {
    into.left = std::min(into.left, box.left);
    into.top = std::min(into.top, box.top);
    into.right = std::max(into.right, box.right);
    into.bottom = std::max(into.bottom, box.bottom);
}

}  // namespace

// The selected object, and when it has a name every object of a layer
// without two-part names that has the same one. In a layer of two-part
// names the name field is only the second part, which names nothing
// elsewhere: such an object stands alone.
template <typename Visit>
void CMapViewEngine::VisitNameGroup(const CSharedMap& map, Visit visit) const {
    // Callers must have checked selection with IsMapObject, as it is used as an index here without
    // a test.
    const uint32_t name = map.GetObject(selection)->NameOffset();
    const int16_t ownLayer = map.FindLayerOfObject(selection);
    const bool hasMates =
        name != kNoName && ownLayer >= 0 && !map.GetLayer(ownLayer)->HasTwoPartNames();
    for (int16_t layer = 0; layer < map.LayerCount(); ++layer) {
        const LayerRec& layerRec = *map.GetLayer(layer);
        const bool matesByName = hasMates && !layerRec.HasTwoPartNames();
        uint32_t word = layerRec.firstCoord;
        const uint32_t end = map.GetLayerObjectEnd(layer);
        for (uint32_t j = layerRec.firstObject; j < end; ++j) {
            const ObjectRec& object = *map.GetObject(static_cast<int32_t>(j));
            // The selected object is visited even when it has no name or lies in a layer of
            // two-part names. Visits follow layer order, so it need not come first.
            if (int64_t{j} == selection || (matesByName && object.NameOffset() == name)) {
                visit(word, object);
            }
            // Skipped objects must be counted too, or the first word passed for later ones in the
            // layer would be wrong.
            word += object.WordCount();
        }
    }
}

// Two screen pixels in map units.
int32_t CMapViewEngine::SelectionTolerance() const {
    // Scale 1280 gives 2560 >> 7 = 20 units; scales from 0 to 63 give 0.
    return SaturateToInt32(std::abs((int64_t{2} * scale) >> 7));
}

// 0 when the record does not fit pointBuffer with the point that closes it.
int32_t CMapViewEngine::DecodeWithTolerance(const CMapData& map, uint32_t firstWord,
                                            const ObjectRec& object, int32_t tolerance,
                                            fw::Rect* box) const {
    const auto words = static_cast<int32_t>(object.WordCount());
    // On this path box is not written, so callers must not read it after a result of 0.
    if (words > pointBufferCapacity) {
        return 0;
    }
    return map.DecodePoints(firstWord, words, pointBuffer, nullptr, tolerance, box);
}

// The paint calls this while OV_BLINK is set. Point objects need just the drawn map, while map
// objects also need the working buffers, hence the two different gates.
void CMapViewEngine::DrawSelectedObject(fw::Canvas& dc) {
    if (selection == kNoObject) {
        return;
    }
    if (IsPointObject(selection)) {
        if (const CSharedMap* drawn = DrawnMap()) {
            DrawSelectedPointObject(dc, *drawn);
        }
        return;
    }
    const CSharedMap* map = MapWithObjects();
    if (map != nullptr && IsMapObject(*map, selection)) {
        DrawSelectedMapObject(dc, *map);
    }
}

void CMapViewEngine::DrawSelectedPointObject(fw::Canvas& dc, const CSharedMap& map) const {
    // The selection may refer to a record the store cannot find; then nothing is drawn.
    const PointObjectRec* record = map.m_PointObjects.FindRecord(selection - kPointObjectBase);
    if (record == nullptr) {
        return;
    }
    const fw::Point p = ToScreen(record->PointAt(0));
    BrushSelection white(dc, fw::Brush::Solid(fw::kWhite));
    DrawPointObject(record, dc, p.x, p.y);
}

// Only the members near the visible window are decoded and drawn.
void CMapViewEngine::DrawSelectedMapObject(fw::Canvas& dc, const CSharedMap& map) {
    const int32_t tolerance = SelectionTolerance();
    // visibleWindow is brought up to date first, because the near test below depends on it.
    ScreenRectToMap(&clientRect, &visibleWindow, 0);
    const CellWindow cells(visibleWindow);
    VisitNameGroup(map, [&](uint32_t word, const ObjectRec& object) {
        if (!cells.IsNear(object)) {
            return;
        }
        // At scale 1280 a record of 49 words is decoded with tolerance 20 and one of 50 words with
        // 80, which keeps long outlines cheap to draw.
        const bool coarse = object.WordCount() >= kCoarseDecodeWords;
        int32_t n =
            DecodeWithTolerance(map, word, object, coarse ? 4 * tolerance : tolerance, nullptr);
        if (n == 0) {
            return;
        }
        // The closing point is added in map units, before the conversion, so that it is converted
        // with the rest. DecodeWithTolerance left room for it.
        if (object.IsClosed()) {
            pointBuffer[n++] = pointBuffer[0];
        }
        n = MapToScreen(pointBuffer, n);
        if (n == 1) {
            DrawSquareMarker(dc, pointBuffer[0], kPointMarkerHalf);
            return;
        }
        PenSelection pen(dc, fw::Pen::Solid(kHighlightWidth, fw::kBlack));
        DrawClippedSegments(dc, pointBuffer, n, clientRect);
    });
}

// The box goes above and to the right of the anchor, and each axis switches sides on its own when
// that would leave the window. Positions are computed in 64 bits and saturated at the end, so an
// extreme anchor cannot wrap round.
void CMapViewEngine::DrawSelectionNameBox(fw::Canvas& dc) {
    const CSharedMap* map = DrawnMap();
    if (map == nullptr) {
        return;
    }
    // Zero-filled, so that the test for an empty name also works when no name was looked up.
    char text[CMapData::kDisplayTextSize] = {};
    if (IsPointObject(selection) || IsMapObject(*map, selection)) {
        map->GetObjectName(text, selection, sizeof text);
    }
    if (text[0] == '\0') {
        std::strcpy(text, interface_language::IsEnglish() ? "Unnamed" : "Без имени"_cp1251);
    }
    // The font has to be selected before the text is measured, or the box would be sized for
    // another one.
    NamesFontSelection font(dc);
    const fw::Size size = dc.TextExtent(text);
    const int64_t w = size.width;
    const int64_t h = size.height;
    // With the anchor at (100, 100) and a text of 50 by 12, the box runs from 106 to 162 across
    // and from 79 to 94 down.
    int64_t left = int64_t{anchor.x} + kBoxGap;
    int64_t right = left + w + kBoxPadding;
    int64_t bottom = int64_t{anchor.y} - kBoxGap;
    int64_t top = bottom - h - 3;
    // In a window ending at 150 the same box moves to the left of the anchor, from 38 to 94. If it
    // would then start left of 2, it is pinned there at full width, from 2 to 58, and may cover
    // the anchor.
    if (right > clientRect.right) {
        right = int64_t{anchor.x} - kBoxGap;
        left = right - w - kBoxPadding;
        if (left < kBoxLeftmost) {
            left = kBoxLeftmost;
            right = w + kBoxLeftmost + kBoxPadding;
        }
    }
    // With the anchor at y 10 and the window's top at 0, the top would be -11, so the box goes
    // below instead, from 17 to 31.
    if (top < clientRect.top) {
        top = int64_t{anchor.y} + kBoxGap + 1;
        bottom = top + h + 2;
    }
    const fw::Rect box{SaturateToInt32(left), SaturateToInt32(top), SaturateToInt32(right),
                       SaturateToInt32(bottom)};
    dc.Rectangle(box);
    dc.DrawText({box.left, SaturateToInt32(top + 1), box.right, box.bottom}, text, fw::kDtCenter);
}

// Returns 0 when there is no usable selection, leaving the inverted start rectangle in out.
// Members far outside the window count as well, unlike in the highlight, and decoding them
// overwrites pointBuffer.
int16_t CMapViewEngine::GetSelectedObjectExtent(fw::Rect* out) {
    *out = {kNoExtent, kNoExtent, -kNoExtent, -kNoExtent};
    if (selection == kNoObject) {
        return 0;
    }
    if (IsPointObject(selection)) {
        const CSharedMap* drawn = DrawnMap();
        const PointObjectRec* record =
            drawn != nullptr ? drawn->m_PointObjects.FindRecord(selection - kPointObjectBase)
                             : nullptr;
        if (record == nullptr) {
            return 0;
        }
        const fw::Point p = record->PointAt(0);
        // A point has no size, so it gets one unit on each side: (500, 300) becomes 499, 299 to
        // 501, 301.
        const fw::Point topLeft = OffsetPoint(p, -1, -1);
        const fw::Point bottomRight = OffsetPoint(p, 1, 1);
        *out = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        return 1;
    }
    const CSharedMap* map = MapWithObjects();
    if (map == nullptr || !IsMapObject(*map, selection)) {
        return 0;
    }
    const int32_t tolerance = SelectionTolerance();
    bool first = true;
    VisitNameGroup(*map, [&](uint32_t word, const ObjectRec& object) {
        fw::Rect box;
        if (DecodeWithTolerance(*map, word, object, tolerance, &box) == 0) {
            return;
        }
        // The first box replaces the start rectangle instead of being merged with it: for a box
        // whose left is 2000000, the minimum would keep kNoExtent.
        if (first) {
            *out = box;
            first = false;
        } else {
            Merge(*out, box);
        }
    });
    // A group that lies on one vertical or horizontal line is widened by a unit each way, so that
    // the extent does not have a zero width or height.
    if (out->left == out->right) {
        --out->left;
        ++out->right;
    }
    if (out->top == out->bottom) {
        --out->top;
        ++out->bottom;
    }
    return 1;
}
