/*
 * Builds and interprets the pens and brushes a canvas draws with. Stored values are checked before
 * they become a Pen or a pattern Brush, and an unusable one yields nullopt. The drawing side then
 * asks EffectiveStyle and ColorAt for what appears on a pixel.
 */
#include "platform/CanvasTypes.h"

namespace fw {

std::optional<Pen> Pen::FromStored(uint32_t style, int32_t width, Color color) {
    // The code is checked as a number before the cast, so an unknown one does not become a
    // PenStyle.
    if (style > static_cast<uint32_t>(PenStyle::InsideFrame) || width < 0 || width > kMaxWidth) {
        return std::nullopt;
    }
    return Pen{static_cast<PenStyle>(style), width, color};
}

bool Pen::IsDashed() const {
    switch (style) {
        case PenStyle::Dash:
        case PenStyle::Dot:
        case PenStyle::DashDot:
        case PenStyle::DashDotDot:
            return true;
        default:
            return false;
    }
}

PenStyle Pen::EffectiveStyle() const {
    // A Dash pen of width 0 or 1 stays dashed, while width 3 turns Solid. Styles that are not
    // dashed keep their own at any width.
    return IsDashed() && PixelWidth() > 1 ? PenStyle::Solid : style;
}

Brush Brush::Solid(Color color) {
    Brush brush;
    brush.m_color = color;
    return brush;
}

Brush Brush::Hollow() {
    Brush brush;
    brush.m_kind = Kind::Hollow;
    brush.m_color = kBlack;
    return brush;
}

Brush Brush::Pattern(const MonoBitmap& bits, Color zeroColor, Color oneColor) {
    Brush brush;
    brush.m_kind = Kind::Pattern;
    brush.m_color = kBlack;
    brush.m_pattern = bits;
    brush.m_zeroColor = zeroColor;
    brush.m_oneColor = oneColor;
    return brush;
}

std::optional<Brush> Brush::Pattern(int32_t width, int32_t height, std::span<const uint8_t> rows,
                                    Color zeroColor, Color oneColor) {
    // Rounds up to whole 32-bit words: width 33 gives 64 / 32 * 4 = 8 bytes. The 64-bit sum keeps
    // a huge width from overflowing.
    const auto rowBytes = static_cast<int32_t>((int64_t{width} + 31) / 32 * 4);
    auto bits =
        MonoBitmap::FromRows(width, height, rows, rowBytes, MonoBitmap::RowOrder::BottomFirst);
    if (!bits) {
        return std::nullopt;
    }
    return Pattern(*bits, zeroColor, oneColor);
}

Color Brush::ColorAt(int32_t x, int32_t y) const {
    if (m_kind != Kind::Pattern) {
        return m_color;
    }
    const int32_t w = m_pattern.width();
    const int32_t h = m_pattern.height();
    // The remainder of a negative number is negative in C++, so it is shifted into range: x = -1
    // with w = 8 gives 7.
    const int32_t px = ((x % w) + w) % w;
    const int32_t py = ((y % h) + h) % h;
    return m_pattern.Bit(px, py) ? m_oneColor : m_zeroColor;
}

}  // namespace fw
