// CMapViewEngine: the renderer's layer pass, each layer's pens, brush and
// symbol, and the gathering and drawing of its objects.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "mapdata/SharedMap.h"
#include "platform/Canvas.h"
#include "render/MapViewEngine.h"
#include "render/MapViewEngineDraw.h"

namespace {

// Counts of the parts of one object; later parts are not drawn.
constexpr int32_t kPartSlots = 1000;
// Decoding keeps points about 2.8 pixels apart; area parts under about
// 9 pixels (width plus height) are dropped.
constexpr int32_t kThinningFactor = 28;
// Both factors multiply the pass's tolerance, a tenth of a pixel in map units. At 100 units per
// pixel the tolerance is 10, giving 280 units between points and 900 for an area part. At
// tolerance 0 the area limit is 0 and drops nothing.
constexpr int64_t kSmallestAreaFactor = 90;
constexpr uint32_t kOutlinePercent = 70;
// Values of penCache that tell which pen the canvas holds; both differ from kNoPenSelected.
constexpr uint8_t kPen1 = 1;
constexpr uint8_t kOutline = 3;
constexpr uint32_t kSymbolRowBits = 16;
constexpr uint32_t kPatternRowBits = 32;
// An object record of exactly this many words is a single point.
constexpr uint32_t kPointWords = 2;

// The bytes a lookup writes for a bitmap: the head, the colours and rows
// padded to whole words of `rowBits`.
std::size_t LookupBytes(const BitmapRec& record, uint32_t rowBits) {
    // Rounds each row up to whole words: 20 pixels in 16-bit words take 35 / 16 = 2 words, or 4
    // bytes, so 10 rows add 40 bytes to the head.
    const std::size_t rowBytes = (record.width + rowBits - 1) / rowBits * (rowBits / 8);
    return CBitmapLibrary::kRowsOffset + rowBytes * record.height;
}

// Gives nothing when the library lacks the symbol or cannot unpack it; the layer's point objects
// then stay undrawn.
std::optional<fw::MonoBitmap> LayerSymbol(const CBitmapLibrary& library, uint8_t id) {
    const BitmapRec* record = library.FindRecord(BitmapRec::kSymbol, id);
    if (record == nullptr) {
        return std::nullopt;
    }
    std::vector<uint8_t> buffer(LookupBytes(*record, kSymbolRowBits));
    const uint8_t* rows =
        library.GetSymbolBitmap(buffer.data(), static_cast<uint32_t>(buffer.size()), id);
    if (rows == nullptr) {
        return std::nullopt;
    }
    // The rows start somewhere inside the buffer, after what the look-up put before them, so the
    // span runs from there to the buffer's end.
    return fw::MonoBitmap::FromWordRows(record->width, record->height,
                                        std::span(rows, buffer.data() + buffer.size()));
}

// The pattern's 1 bits in the hatch background, its 0 bits in the fill colour.
std::optional<fw::Brush> PatternBrush(const CBitmapLibrary& library, uint8_t id, fw::Color fill,
                                      fw::Color background) {
    const BitmapRec* record = library.FindRecord(BitmapRec::kPattern, id);
    if (record == nullptr) {
        return std::nullopt;
    }
    std::vector<uint8_t> buffer(LookupBytes(*record, kPatternRowBits));
    PatternBrushDesc description{};
    // The library takes the colours in the order background, fill, the reverse of this function's
    // parameters.
    if (library.MakePatternBrush(&description, buffer.data(), static_cast<uint32_t>(buffer.size()),
                                 id, background, fill) == nullptr) {
        return std::nullopt;
    }
    const auto rows = std::span(description.packedBitmap, description.bytes)
                          .subspan(CBitmapLibrary::kRowsOffset);
    return fw::Brush::Pattern(record->width, record->height, rows, fill, background);
}

// A width byte of 0 is no pen, 1 one pixel at every dot size, n >= 2 n dots.
// A pen that cannot be made draws nothing.
fw::Pen LayerPen(uint8_t widthByte, uint8_t penStyle, int16_t dots, fw::Color colour) {
    if (widthByte == 0) {
        return fw::Pen::Null();
    }
    // At dot size 3, a width byte of 1 stays one pixel and 2 becomes 6.
    const int32_t width = widthByte == 1 ? 1 : widthByte * int32_t{dots};
    return fw::Pen::FromStored(penStyle, width, colour).value_or(fw::Pen::Null());
}

// The outline is drawn at 70 per cent of the fill colour, written into the
// style itself.
void WriteOutlineColour(LayerStyleRec& style, bool colour) {
    const auto part = [](uint8_t value) {
        // Computed in 32 bits and rounded down: 255 gives 17850 / 100 = 178.
        return static_cast<uint8_t>(kOutlinePercent * value / 100);
    };
    // Turned on for each layer drawn, whatever the style held before, which leaves kNoOutline as
    // the flag that suppresses the outline.
    style.outlineOn = 1;
    if (colour) {
        style.outlineColor.red = part(style.fillColor.red);
        style.outlineColor.green = part(style.fillColor.green);
        style.outlineColor.blue = part(style.fillColor.blue);
    } else {
        style.outlineColor.grey = part(style.fillColor.grey);
    }
}

fw::Rect Union(const fw::Rect& a, const fw::Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

int64_t WidthPlusHeight(const fw::Rect& r) {
    // Widened first, because the difference of two 32-bit coordinates may not fit in 32 bits.
    return int64_t{r.right} - r.left + int64_t{r.bottom} - r.top;
}

// One layer's objects, each gathered from its records and drawn by kind.
class LayerDrawer {
public:
    // Keeps references to the style, symbol and pass, which must outlive the drawer; DrawLayers
    // uses it as a temporary within one iteration.
    LayerDrawer(CMapViewEngine& engine, fw::Canvas& dc, MapRenderPass& pass, int16_t layer,
                const LayerStyleRec& style, bool hasSymbol, const std::optional<fw::MonoBitmap>& symbol)
        : m_engine(engine),
          m_dc(dc),
          m_pass(pass),
          m_map(pass.map),
          m_layer(layer),
          m_style(style),
          m_hasSymbol(hasSymbol),
          m_symbol(symbol) {}

    // Walks the layer's records together with `word`, the position of the current record's first
    // coordinate word. That position is found only by adding up word counts, so records that are
    // not drawn must advance it too.
    void DrawObjects() {
        const LayerRec& layer = *m_map.GetLayer(m_layer);
        const uint32_t end = m_map.GetLayerObjectEnd(m_layer);
        uint32_t word = layer.firstCoord;
        uint32_t record = layer.firstObject;
        // An empty layer leaves here, before a record is looked up for it.
        if (record >= end) {
            return;
        }
        // The layer's records lie one after another: one look-up serves them all.
        m_firstRecord = record;
        m_records = m_map.GetObject(static_cast<int32_t>(record));
        while (record < end) {
            const ObjectRec& object = Record(record);
            // Tested only until an object has begun. If just the second of three parts reaches the
            // visible cells, the first is passed over and the second and third are gathered.
            if (!m_pass.cells.Reaches(object)) {
                word += object.WordCount();
                ++record;
                continue;
            }
            record = DrawObject(record, end, word);
        }
    }

private:
    const ObjectRec& Record(uint32_t index) const { return m_records[index - m_firstRecord]; }

    // Gathers the object's records from `record` on, never past the layer's
    // end, and draws it; the record after the last one it took.
    uint32_t DrawObject(uint32_t record, uint32_t end, uint32_t& word) {
        // Every object starts again at the front of pointBuffer, overwriting the one before.
        m_points = 0;
        m_parts = 0;
        m_lineBox.reset();
        const ObjectRec* last = nullptr;
        while (record < end) {
            last = &Record(record++);
            GatherPart(*last, word);
            word += last->WordCount();
            if (last->IsLastPart()) {
                break;
            }
            // With all 1000 counts used, the object's other records are still stepped over, so
            // that the next object starts at its own first record and word.
            if (m_parts == kPartSlots) {
                record = SkipToObjectEnd(record, end, word);
                break;
            }
        }
        // Kind, name and closing are taken from the last record read, even if its own part was
        // dropped.
        if (last != nullptr && m_parts > 0) {
            DrawGathered(*last);
        }
        return record;
    }

    uint32_t SkipToObjectEnd(uint32_t record, uint32_t end, uint32_t& word) const {
        while (record < end) {
            const ObjectRec& object = Record(record++);
            word += object.WordCount();
            if (object.IsLastPart()) {
                break;
            }
        }
        return record;
    }

    // Appends one decoded part behind those already gathered. A rejected part leaves m_points and
    // m_parts as they were, so the next part overwrites its points.
    void GatherPart(const ObjectRec& object, uint32_t word) {
        const uint32_t words = object.WordCount();
        // The word count bounds the points before anything is decoded: with room for 1205 and 1000
        // gathered, a record of 300 words is left out.
        if (int64_t{m_points} + words > m_engine.pointBufferCapacity) {
            return;  // only a map edited since it was loaded has such a record
        }
        fw::Rect box;
        const int32_t n = m_map.DecodePoints(word, static_cast<int32_t>(words),
                                             m_engine.pointBuffer + m_points, &m_engine.visibleWindow,
                                             kThinningFactor * m_pass.tolerance, &box);
        // One point makes no line or area, but it is enough for a layer with a symbol.
        if (n == 0 || (!m_hasSymbol && n < 2)) {
            return;
        }
        std::optional<fw::Rect> screen;
        if (object.IsArea()) {
            // Areas are measured in map units, other parts in screen pixels. Layers with a symbol
            // skip both size tests, as a point's box has no size.
            if (!m_hasSymbol && WidthPlusHeight(box) < kSmallestAreaFactor * m_pass.tolerance) {
                return;
            }
        } else {
            screen.emplace();
            m_engine.MapRectToScreen(&box, &*screen);
            // Drops a part whose box collapses to a single screen position.
            if (!m_hasSymbol && WidthPlusHeight(*screen) < 1) {
                return;
            }
            // Grows over the accepted parts that are not areas, giving DrawLine one screen box for
            // the whole object.
            m_lineBox = m_lineBox ? Union(*m_lineBox, *screen) : *screen;
        }
        m_counts[static_cast<std::size_t>(m_parts++)] = static_cast<uint32_t>(n);
        m_points += n;
    }

    void DrawGathered(const ObjectRec& last) {
        // Tested before the point count, since a symbol needs only one point and would fail the
        // next test.
        if (last.WordCount() == kPointWords) {
            DrawSymbol();
        } else if (m_points < 2) {
            return;
        } else if (last.IsArea()) {
            DrawArea();
        } else {
            DrawLine(last);
        }
    }

    void DrawSymbol() {
        if (m_pass.stopPlacing || !m_symbol) {
            return;
        }
        // A copy is converted, so pointBuffer keeps its map coordinates.
        fw::Point at = m_engine.pointBuffer[0];
        m_engine.MapToScreen(&at, 1);
        const int16_t dots = m_engine.dotSize;
        const LabelBox box = MakeLabelBox(at, int64_t{m_symbol->width()} * dots / 2,
                                          int64_t{m_symbol->height()} * dots / 2);
        // A place already taken costs this symbol only; later ones are still tried.
        if (m_engine.labelBoxes.IsFree(&box) == 0) {
            return;
        }
        m_engine.StretchSymbol(m_dc, &at, *m_symbol, dots);
        // Added after drawing, so the symbol whose box is refused is still seen and placing stops
        // with the next one.
        if (m_engine.labelBoxes.Add(&box) < 0) {
            m_pass.stopPlacing = true;
        }
    }

    void DrawArea() {
        const auto parts = static_cast<int16_t>(m_parts);
        // Converts the points in place; the total it returns, not m_points, sets the length of the
        // outline below.
        const int32_t points = m_engine.MapToScreenParts(m_engine.pointBuffer, m_counts.data(), parts);
        if (!m_style.Has(StyleFlag::kNoFill)) {
            m_engine.FillArea(m_dc, m_engine.fillBrush, &m_pass.rect, m_engine.pointBuffer,
                              m_counts.data(), static_cast<uint16_t>(parts));
        }
        if (m_style.outlineOn == 0 || m_style.Has(StyleFlag::kNoOutline)) {
            return;
        }
        // Successive areas share one selection of the outline pen; the first area after a layer's
        // start makes it.
        if (m_engine.penCache != kOutline) {
            m_dc.SelectPen(m_engine.outlinePen);
            m_engine.penCache = kOutline;
        }
        // A signed view of the same counts, which never exceed the points.
        const std::span<const int32_t> counts(reinterpret_cast<const int32_t*>(m_counts.data()),
                                              static_cast<std::size_t>(parts));
        m_dc.PolyPolyline(std::span(m_engine.pointBuffer, static_cast<std::size_t>(points)), counts);
    }

    void DrawLine(const ObjectRec& last) {
        // Bit 0 stands for pen1 and bit 1 for pen2: a layer with only pen2 set gives 2.
        const uint8_t penMask = static_cast<uint8_t>((m_style.pen1.width != 0 ? 1 : 0) |
                                                     (m_style.pen2.width != 0 ? 2 : 0));
        // With names switched off, the line goes out as unnamed and offers nothing to the
        // street-label paths.
        const uint32_t name = m_style.Has(LayerFlag::kNamesShown) ? last.NameOffset()
                                                                  : CMapViewEngine::kNoLabelName;
        // The empty rectangle applies when the last record is a line but every part kept was an
        // area.
        const fw::Rect lineBox = m_lineBox.value_or(fw::Rect{});
        m_engine.DrawLineObject(
            m_dc, m_points, last.IsClosed() ? 1 : 0, penMask,
            m_style.Has(LineFlag::kOneWayArrows) ? 1 : 0, name,
            std::span(m_engine.pathBuffer, static_cast<std::size_t>(m_engine.pathBufferCapacity)),
            m_layer, &lineBox);
    }

    CMapViewEngine& m_engine;
    fw::Canvas& m_dc;
    MapRenderPass& m_pass;
    const CSharedMap& m_map;
    int16_t m_layer;
    const LayerStyleRec& m_style;
    bool m_hasSymbol;
    const std::optional<fw::MonoBitmap>& m_symbol;
    const ObjectRec* m_records = nullptr;
    uint32_t m_firstRecord = 0;

    std::array<uint32_t, kPartSlots> m_counts{};
    int32_t m_parts = 0;
    int32_t m_points = 0;
    std::optional<fw::Rect> m_lineBox;
};

fw::Brush FillBrush(const CBitmapLibrary& library, const LayerStyleRec& style,
                    const MapRenderPass& pass) {
    const fw::Color fill = pass.ColourOf(style.fillColor);
    const fw::Color background = pass.ColourOf(style.hatchBackground);
    std::optional<fw::Brush> pattern;
    // Equal colours would make the pattern invisible, which can also happen on a grey display when
    // two different colours share one grey. That case, pattern 0 and a pattern that cannot be made
    // all give a solid brush.
    if (background != fill && style.fillPattern > 0) {
        pattern = PatternBrush(library, style.fillPattern, fill, background);
    }
    return pattern.value_or(fw::Brush::Solid(fill));
}

}  // namespace

// Draws the layers in map order, so later ones cover earlier ones. For each visible layer it puts
// the pens and brush into the engine, selects them and lets a LayerDrawer gather and draw the
// objects. A symbol refused by the label boxes sets stopPlacing in the shared pass, which ends
// symbol placing for the following layers too.
void DrawLayers(CMapViewEngine& engine, fw::Canvas& dc, MapRenderPass& pass) {
    const CSharedMap& map = pass.map;
    for (int16_t i = 0; i < map.LayerCount(); ++i) {
        const LayerRec& layer = *map.GetLayer(i);
        LayerStyleRec* style = pass.styles.FindLayerStyle(layer.layerId, pass.zoom);
        // No style for this layer at the current zoom means that the layer is not drawn.
        if (style == nullptr || !style->Has(LayerFlag::kVisible) || style->Has(StyleFlag::kHidden)) {
            continue;
        }
        // Stays true when the bitmap cannot be loaded, so the looser limits for symbol layers in
        // GatherPart still apply.
        const bool hasSymbol = layer.symbolId != LayerRec::kNoSymbol;
        std::optional<fw::MonoBitmap> symbol;
        if (hasSymbol) {
            symbol = LayerSymbol(map.m_Bitmaps, layer.symbolId);
            dc.SetBkMode(fw::BkMode::Opaque);
            dc.SetBkColor(fw::kWhite);
        } else {
            // Set again for each layer without a symbol, because a symbol layer before it leaves
            // the canvas opaque.
            dc.SetBkMode(fw::BkMode::Transparent);
        }
        // Takes the previous layer's pen and brush off the canvas before the engine's members are
        // replaced.
        dc.SelectPen(pass.initialPen);
        dc.SelectBrush(pass.initialBrush);
        const int16_t dots = engine.dotSize;
        engine.linePen1 = LayerPen(style->pen1.width, style->pen1.style, dots,
                                   pass.ColourOf(style->pen1.color));
        engine.linePen2 = LayerPen(style->pen2.width, style->pen2.style, dots,
                                   pass.ColourOf(style->pen2.color));
        // Must come before the outline pen is made, which reads the colour written here.
        WriteOutlineColour(*style, pass.colour);
        engine.outlinePen = LayerPen(1, style->outlineStyle, dots, pass.ColourOf(style->outlineColor));
        engine.fillBrush = FillBrush(map.m_Bitmaps, *style, pass);
        dc.SelectBrush(engine.fillBrush);
        dc.SelectPen(engine.linePen1);
        // Must match the pen just selected. If the previous layer's kOutline stayed, DrawArea
        // would skip its selection and draw the outline with linePen1.
        engine.penCache = kPen1;
        LayerDrawer(engine, dc, pass, i, *style, hasSymbol, symbol).DrawObjects();
    }
}
