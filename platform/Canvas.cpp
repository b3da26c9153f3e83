/*
 * Holds the drawing state that canvas implementations share. Most setters swap a value in m_state,
 * return the old one so the caller can put it back, and mark a bit in m_changes. An implementation
 * that keeps converted copies reads those bits through TakeChanges to learn which copies are
 * stale.
 */
#include "platform/Canvas.h"

#include <utility>

namespace fw {

bool Mapping::IsIdentity() const {
    return windowOrigin == viewportOrigin && windowExtent == viewportExtent;
}

Pen Canvas::SelectPen(const Pen& pen) {
    m_changes |= kPenChanged;
    return std::exchange(m_state.pen, pen);
}

Brush Canvas::SelectBrush(const Brush& brush) {
    m_changes |= kBrushChanged;
    return std::exchange(m_state.brush, brush);
}

// The font and the text alignment have no change bit, so TakeChanges does not report them; their
// current values come from state().
Font Canvas::SelectFont(const Font& font) {
    return std::exchange(m_state.font, font);
}

Color Canvas::SetTextColor(Color color) {
    m_changes |= kColorsChanged;
    return std::exchange(m_state.textColor, color);
}

Color Canvas::SetBkColor(Color color) {
    m_changes |= kColorsChanged;
    return std::exchange(m_state.bkColor, color);
}

BkMode Canvas::SetBkMode(BkMode mode) {
    m_changes |= kColorsChanged;
    return std::exchange(m_state.bkMode, mode);
}

uint32_t Canvas::SetTextAlign(uint32_t align) {
    return std::exchange(m_state.textAlign, align);
}

bool Canvas::SetMapping(const Mapping& mapping) {
    // The window extent is a divisor in the mapping. Negative extents pass and mirror the axis.
    if (mapping.windowExtent.width == 0 || mapping.windowExtent.height == 0 ||
        mapping.viewportExtent.width == 0 || mapping.viewportExtent.height == 0) {
        return false;
    }
    m_changes |= kMappingChanged;
    m_state.mapping = mapping;
    return true;
}

uint32_t Canvas::TakeChanges() {
    // Reading clears the bits; the first call reports everything as changed.
    return std::exchange(m_changes, 0u);
}

bool Canvas::CountsFit(std::span<const Point> points, std::span<const int32_t> counts) {
    size_t total = 0;
    for (int32_t count : counts) {
        if (count < 0) {
            return false;
        }
        total += static_cast<size_t>(count);
        // Checking after each count keeps total from wrapping. With 5 points, {2, 3} fits and {2,
        // 4} fails at 6.
        if (total > points.size()) {
            return false;
        }
    }
    return true;
}

}  // namespace fw
