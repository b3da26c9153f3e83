#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/CanvasTypes.h"
#include "platform/Geometry.h"
#include "platform/MonoBitmap.h"

namespace fw {

enum class BkMode : uint8_t { Transparent = 1, Opaque = 2 };

// Where TextOut puts the text relative to its point; one horizontal and one
// vertical value, the classic codes.
enum TextAlign : uint32_t {
    kTaLeft = 0,
    kTaRight = 2,
    kTaCenter = 6,
    kTaHorizontalMask = 6,
    kTaTop = 0,
    kTaBottom = 8,
    kTaBaseline = 24,
    kTaVerticalMask = 24,
};

// How DrawText places a text in its rectangle. The vertical placements act
// only on a single line, as with the classic one; the text is clipped to the
// rectangle unless kDtNoClip.
enum DrawTextFormat : uint32_t {
    kDtLeft = 0x00,
    kDtCenter = 0x01,
    kDtRight = 0x02,
    kDtVCenter = 0x04,
    kDtBottom = 0x08,
    kDtSingleLine = 0x20,
    kDtNoClip = 0x100,
};

// A logical window mapped onto a viewport: device = (logical - windowOrigin)
// * viewportExtent / windowExtent + viewportOrigin, on each axis.
struct Mapping {
    Point windowOrigin;
    Size windowExtent{1, 1};
    Point viewportOrigin;
    Size viewportExtent{1, 1};

    bool IsIdentity() const;

    friend bool operator==(const Mapping&, const Mapping&) = default;
};

// What a fresh canvas holds: black 1-pixel pen, white brush, black text on an
// opaque white background, left/top alignment, no mapping.
struct CanvasState {
    Pen pen;
    Brush brush;
    Font font;
    Color textColor = kBlack;
    Color bkColor = kWhite;
    BkMode bkMode = BkMode::Opaque;
    uint32_t textAlign = kTaLeft | kTaTop;
    Mapping mapping;

    friend bool operator==(const CanvasState&, const CanvasState&) = default;
};

// The device context: everything the program draws goes through it.
// Coordinates are logical (device pixels unless a mapping is set); texts are
// code page 1251.
class Canvas {
public:
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Each returns what was in force before.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    Font SelectFont(const Font& font);
    Color SetTextColor(Color color);
    Color SetBkColor(Color color);
    BkMode SetBkMode(BkMode mode);
    uint32_t SetTextAlign(uint32_t align);
    // A zero extent is refused: false, and nothing changes.
    bool SetMapping(const Mapping& mapping);

    const CanvasState& state() const { return m_state; }

    // Lines with the current pen; fewer than 2 points draw nothing. Of the two
    // end pixels of a one-pixel segment the one further right (on a steep
    // segment, further down) is left out: a line drawn rightward or downward
    // leaves out its last point as the classic one did.
    virtual void Polyline(std::span<const Point> points) = 0;
    // One line per count, the points one after another. A line of fewer than
    // 2 points draws nothing; a negative count or counts beyond the points
    // refuse the whole call.
    virtual void PolyPolyline(std::span<const Point> points, std::span<const int32_t> counts) = 0;
    // Each ring closed, filled with the brush by the even-odd rule (holes
    // stay open) and outlined with the pen; the counts as for PolyPolyline.
    virtual void Polygon(std::span<const Point> points) = 0;
    virtual void PolyPolygon(std::span<const Point> points, std::span<const int32_t> counts) = 0;
    // Inside the box, whose right and bottom edges are left out; pen and brush.
    virtual void Ellipse(const Rect& box) = 0;
    virtual void Rectangle(const Rect& box) = 0;
    // The brush over left..right-1, top..bottom-1; empty or inverted draws nothing.
    virtual void FillRect(const Rect& rect, const Brush& brush) = 0;
    // Each rectangle as FillRect would fill it, in one call: the filler hands
    // over thousands of one-line spans per area.
    virtual void FillRects(std::span<const Rect> rects, const Brush& brush) = 0;

    // A text at a point, placed by the text alignment, in the text colour on
    // the background colour when the background mode is opaque.
    virtual void TextOut(Point point, std::string_view text) = 0;
    // A text on one line in a rectangle by the DrawTextFormat bits, not turned
    // by the font's escapement.
    virtual void DrawText(const Rect& rect, std::string_view text, uint32_t format) = 0;
    // Advance width and cell height in the current font.
    virtual Size TextExtent(std::string_view text) = 0;
    // Width of the ink of one character in the current font.
    virtual int32_t GlyphBlackBoxWidth(uint8_t character) = 0;

    // Copies of an image canvas's pixels, read in the source's own pixels
    // (a source of another kind copies nothing).
    virtual void BlockCopy(Point destination, Size size, const Canvas& source,
                           Point sourceOrigin) = 0;
    virtual void StretchCopy(const Rect& destination, const Canvas& source,
                             const Rect& sourceRect) = 0;
    // 0 bits in the text colour, 1 bits in the background colour, each bit
    // `factor` x `factor` pixels; a factor below 1 draws nothing.
    virtual void DrawMonoBitmap(Point topLeft, int32_t factor, const MonoBitmap& bitmap) = 0;

    virtual Size PixelSize() const = 0;
    virtual int32_t LogPixelsX() const = 0;
    virtual int32_t LogPixelsY() const = 0;

    // A canvas of the same kind and resolution for drawing off screen (a back
    // buffer), white; null for a side below 0 or above kMaxSide.
    virtual std::unique_ptr<Canvas> CreateCompatible(Size size) const = 0;

    static constexpr int32_t kMaxSide = 32767;

protected:
    Canvas() = default;

    enum Change : uint32_t {
        kPenChanged = 0x01,
        kBrushChanged = 0x02,
        kColorsChanged = 0x04,
        kMappingChanged = 0x08,
        kEverythingChanged = 0x0F,
    };

    // What changed since the last call, for implementations that keep
    // converted copies of the state.
    uint32_t TakeChanges();

    // True when the counts describe runs inside the points.
    static bool CountsFit(std::span<const Point> points, std::span<const int32_t> counts);

private:
    CanvasState m_state;
    uint32_t m_changes = kEverythingChanged;
};

}  // namespace fw
