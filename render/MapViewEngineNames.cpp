// CMapViewEngine: the names of areas and point objects, placed from the top
// layer down so that no name covers a symbol or another name.
#include <algorithm>
#include <optional>
#include <string_view>

#include "common/NumericCast.h"
#include "mapdata/SharedMap.h"
#include "platform/Canvas.h"
#include "render/CellWindow.h"
#include "render/MapViewEngine.h"

namespace {

// Below this scale an area too small on the screen, or smaller than its
// name, gets none.
constexpr int32_t kDetailedScale = 512;
constexpr int32_t kSmallestNamedArea = 3;
constexpr int32_t kOnePixelTolerance = 1;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kBoldWeight = 700;
constexpr int32_t kNormalWeight = 400;
constexpr uint16_t kFullNameMode = 0;
constexpr int64_t kNotLabelled = -1;

fw::Font LayerNameFont(const LayerStyleRec& style, int32_t logPixelsY) {
    fw::Font font;
    font.face = "Arial";
    // Converts points to pixels with integer division: size 10 at 96 pixels per inch gives 960 /
    // 72 = 13, stored as -13.
    font.height = -(int32_t{style.nameSize} * logPixelsY / kPointsPerInch);
    font.weight = style.Has(LayerFlag::kBoldNames) ? kBoldWeight : kNormalWeight;
    font.italic = style.Has(LayerFlag::kItalicNames);
    return font;
}

// All four edges count as inside, so a point exactly on the window border can still carry a name.
bool Inside(const fw::Point& p, const fw::Rect& r) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool Inside(const fw::Rect& inner, const fw::Rect& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// The first of an area's in-window points at each extreme, and their box.
struct AreaExtremes {
    fw::Point minX;
    fw::Point minY;
    fw::Point maxX;
    fw::Point maxY;
    fw::Rect box;
};

// Works in map coordinates and looks only at vertices, not at edges. With no vertex inside the
// window the result is empty, and the area gets no name.
std::optional<AreaExtremes> FindExtremes(const fw::Point* points, int32_t n,
                                         const fw::Rect& window) {
    std::optional<AreaExtremes> found;
    for (int32_t i = 0; i < n; ++i) {
        const fw::Point& p = points[i];
        if (!Inside(p, window)) {
            continue;
        }
        if (!found) {
            found = AreaExtremes{p, p, p, p, {p.x, p.y, p.x, p.y}};
            continue;
        }
        AreaExtremes& e = *found;
        e.minX = p.x < e.minX.x ? p : e.minX;
        e.minY = p.y < e.minY.y ? p : e.minY;
        e.maxX = p.x > e.maxX.x ? p : e.maxX;
        e.maxY = p.y > e.maxY.y ? p : e.maxY;
        e.box = {std::min(e.box.left, p.x), std::min(e.box.top, p.y), std::max(e.box.right, p.x),
                 std::max(e.box.bottom, p.y)};
    }
    return found;
}

// The vertex that lies leftmost on the screen in each orientation.
fw::Point LeftmostOnScreen(const AreaExtremes& e, int32_t orientation) {
    switch (orientation) {
        case 1:
            return e.maxY;
        case 2:
            return e.maxX;
        case 3:
            return e.minY;
        default:
            return e.minX;
    }
}

int64_t Width(const fw::Rect& r) {
    return int64_t{r.right} - r.left;
}
int64_t Height(const fw::Rect& r) {
    return int64_t{r.bottom} - r.top;
}

// Where a record's name hangs: an area at its leftmost in-window vertex,
// a single point at the point itself.
struct NameAnchor {
    fw::Point map;
    bool area;
    fw::Rect screenBox;  // the area's in-window points on the screen
};

// One run of the names pass over the drawn map.
class NamesPass {
public:
    // Keeps references to the engine, map, canvas, rectangle and stop flag, so all of them must
    // outlive the pass. The cell window and zoom are taken once here; the view must not change
    // while the pass runs.
    NamesPass(CMapViewEngine& engine, const CMapData& map, fw::Canvas& dc, const fw::Rect& rect,
              bool& stop)
        : m_engine(engine),
          m_map(map),
          m_dc(dc),
          m_rect(rect),
          m_stop(stop),
          m_cells(CellWindow::Of(engine.visibleWindow)),
          m_zoom(engine.Zoom()) {}

    void NameLayer(int16_t layer) {
        const LayerRec& layerRec = *m_map.GetLayer(layer);
        const LayerStyleRec* style =
            m_engine.ActiveStyles()->FindLayerStyle(layerRec.layerId, m_zoom);
        if (style == nullptr || !style->Has(LayerFlag::kVisible) ||
            !style->Has(LayerFlag::kNamesShown)) {
            return;
        }
        // Duplicates are looked for within one layer only, so the same name may appear again in
        // the next one.
        m_lastName = kNotLabelled;
        m_lastCode = kNotLabelled;
        m_twoPartNames = layerRec.HasTwoPartNames();
        m_symbolHeight = SymbolHeight(layerRec);
        // Selected only after the early return above, so each selection is matched by the restore
        // at the end, even when naming stops in between.
        const fw::Font previous = m_dc.SelectFont(LayerNameFont(*style, m_dc.LogPixelsY()));
        // Objects do not give their own coordinate position here; it is found by adding up the
        // word counts from the layer's first coordinate on.
        uint32_t word = layerRec.firstCoord;
        const uint32_t end = m_map.GetLayerObjectEnd(layer);
        for (uint32_t j = layerRec.firstObject; j < end && !m_stop; ++j) {
            const ObjectRec& object = *m_map.GetObject(static_cast<int32_t>(j));
            NameRecord(object, word);
            // Must run for every object, named or not. If a skipped object did not advance word,
            // the ones after it would be decoded from the wrong coordinates.
            word += object.WordCount();
        }
        m_dc.SelectFont(previous);
    }

private:
    // A layer whose symbol the library lacks stops the naming: its points
    // have no symbol box to hang a name under.
    int32_t SymbolHeight(const LayerRec& layer) {
        if (layer.symbolId == LayerRec::kNoSymbol) {
            return 0;
        }
        const BitmapRec* symbol = m_map.m_Bitmaps.FindRecord(BitmapRec::kSymbol, layer.symbolId);
        if (symbol == nullptr) {
            // With the flag set, the object loop in NameLayer does not start and no further layer
            // is visited.
            m_stop = true;
            return 0;
        }
        return symbol->height;
    }

    // Compares with the last area name drawn, not with all earlier ones. If each one finds room,
    // areas named 5, 5, 8, 5 show 5, 8, 5. With two-part names the code must match as well.
    bool IsDuplicate(const ObjectRec& object) const {
        const bool sameName = object.NameOffset() == m_lastName;
        return m_twoPartNames ? sameName && object.Code() == m_lastCode : sameName;
    }

    // The tests that need no coordinates come first, so points are decoded only for objects that
    // may get a name.
    void NameRecord(const ObjectRec& object, uint32_t firstWord) {
        if (object.NameOffset() == ObjectRec::kNoName || IsDuplicate(object) ||
            !m_cells.Reaches(object)) {
            return;
        }
        const auto words = static_cast<int32_t>(object.WordCount());
        // Guards the shared point buffer: an object with more words than the buffer has slots is
        // skipped whole, not cut short.
        if (words > m_engine.pointBufferCapacity) {
            return;
        }
        // Overwrites the engine's pointBuffer, so the points are good only until the next record;
        // the anchor therefore holds copies.
        const int32_t n = m_map.DecodePoints(firstWord, words, m_engine.pointBuffer,
                                             &m_engine.visibleWindow, kOnePixelTolerance, nullptr);
        if (n == 0) {
            return;
        }
        const std::optional<NameAnchor> anchor = AnchorOf(object, words, n);
        if (anchor) {
            PlaceName(object, *anchor);
        }
    }

    // Gives an anchor to an area of at least three decoded points or to an object of exactly two
    // words whose point is in the window. Other objects stay unnamed.
    std::optional<NameAnchor> AnchorOf(const ObjectRec& object, int32_t words, int32_t n) const {
        const fw::Point* points = m_engine.pointBuffer;
        if (object.IsArea() && n > 2) {
            const std::optional<AreaExtremes> extremes =
                FindExtremes(points, n, m_engine.visibleWindow);
            if (!extremes) {
                return std::nullopt;
            }
            fw::Rect screenBox;
            m_engine.MapRectToScreen(&extremes->box, &screenBox);
            // Either side under 3 pixels is enough to drop the area, so a long strip 2 pixels high
            // gets no name at these scales.
            if (m_engine.scale < kDetailedScale &&
                (Width(screenBox) < kSmallestNamedArea || Height(screenBox) < kSmallestNamedArea)) {
                return std::nullopt;
            }
            return NameAnchor{LeftmostOnScreen(*extremes, m_engine.orientation), true, screenBox};
        }
        if (words == 2 && Inside(points[0], m_engine.visibleWindow)) {
            return NameAnchor{points[0], false, {}};
        }
        return std::nullopt;
    }

    void PlaceName(const ObjectRec& object, const NameAnchor& anchor) {
        const fw::Point at = m_engine.ToScreen(anchor.map);
        char text[CMapData::kDisplayTextSize];
        m_map.GetNameTextT(text, static_cast<int32_t>(object.NameOffset()), kFullNameMode,
                           sizeof text);
        const std::string_view name(text);
        const fw::Size extent = m_dc.TextExtent(name);
        const int64_t w = extent.width;
        const int64_t h = extent.height;
        // Names hang below the symbol that a point of the layer carries.
        const int64_t drop = int64_t{m_engine.dotSize} * (m_symbolHeight - 1) / 2;
        // An area's name starts just right of its anchor and is centred on its height; a point's
        // name is centred below. For a 40 by 12 text at (100, 50) with a drop of 8, an area gives
        // left 104 and top 52, a point left 79 and top 58.
        int64_t left = anchor.area ? at.x + h / 3 : at.x - w / 2 - 1;
        int64_t top = anchor.area ? at.y + drop - h / 2 : at.y + drop;
        fw::Rect textRect{SaturateToInt32(left), SaturateToInt32(top), SaturateToInt32(left + w),
                          SaturateToInt32(top + h)};
        // A name is drawn whole or not at all; one that would cross the edge of the rectangle is
        // dropped, not moved.
        if (!Inside(textRect, m_rect)) {
            return;
        }
        const LabelBox box = LabelBoxOf(textRect);
        if (!anchor.area) {
            // A point passes its own screen position as the exception to the test, while an area's
            // name is tested without one.
            if (m_engine.labelBoxes.IsFreeExcept(&box, &at) != 0) {
                DrawAndTake(textRect, name, box);
            }
            return;
        }
        // Below the detailed scale the area must be as high as the text and at least half as wide:
        // a 40 by 12 name needs a box of 20 by 12. From that scale on only the free space counts.
        if (m_engine.labelBoxes.IsFree(&box) == 0 ||
            (m_engine.scale < kDetailedScale &&
             (Height(anchor.screenBox) < h || Width(anchor.screenBox) < w / 2))) {
            return;
        }
        // The text moves into the area's box; the box it took stays.
        if (textRect.top < anchor.screenBox.top) {
            // With a text height of 12, a text at 55 to 67 over an area that begins at 60 moves to
            // 60 to 72. Only one edge is corrected, and the top has precedence.
            textRect.top = anchor.screenBox.top;
            textRect.bottom = SaturateToInt32(textRect.top + h);
        } else if (textRect.bottom > anchor.screenBox.bottom) {
            textRect.bottom = anchor.screenBox.bottom;
            textRect.top = SaturateToInt32(textRect.bottom - h);
        }
        // Remembered only once the name is sure to be drawn. An area whose name found no room
        // leaves the next area of the same name free to try.
        m_lastName = object.NameOffset();
        if (m_twoPartNames) {
            m_lastCode = object.Code();
        }
        DrawAndTake(textRect, name, box);
    }

    void DrawAndTake(const fw::Rect& textRect, std::string_view name, const LabelBox& box) {
        m_dc.DrawText(textRect, name, fw::kDtLeft);
        // When the box cannot be stored, later names could not be kept off this one, so all naming
        // stops. The name itself is already drawn.
        if (m_engine.labelBoxes.Add(&box) < 0) {
            m_stop = true;
        }
    }

    CMapViewEngine& m_engine;
    const CMapData& m_map;
    fw::Canvas& m_dc;
    const fw::Rect& m_rect;
    // Refers to the caller's flag, so a stop raised deep in one layer ends the layer loop and
    // stays visible to the caller afterwards.
    bool& m_stop;
    const CellWindow m_cells;
    const float m_zoom;
    int64_t m_lastName = kNotLabelled;
    int64_t m_lastCode = kNotLabelled;
    bool m_twoPartNames = false;
    int32_t m_symbolHeight = 0;
};

}  // namespace

void CMapViewEngine::DrawObjectNames(fw::Canvas& dc, const fw::Rect* rect, bool& stopNaming) {
    const CSharedMap* map = MapWithObjects();
    if (map == nullptr || rect == nullptr) {
        return;
    }
    NamesPass pass(*this, *map, dc, *rect, stopNaming);
    // Upper layers come first and so take the free space before lower ones. The signed index lets
    // a map without layers start at -1 and skip the loop; a flag already set on entry also names
    // nothing.
    for (int16_t layer = static_cast<int16_t>(map->LayerCount() - 1); layer >= 0 && !stopNaming;
         --layer) {
        pass.NameLayer(layer);
    }
}
