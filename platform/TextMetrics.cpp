/*
 * Measures text either by arithmetic from two fixed numbers or through QFontMetrics on the
 * resolved font, so the first way needs no installed fonts.
 */
#include "platform/TextMetrics.h"

#include <QFontMetrics>

#include "platform/FontResolver.h"
#include "platform/SymbolFaces.h"

namespace fw {

Size FixedTextMetrics::Extent(const Font&, std::string_view text) const {
    // Bytes count as characters, since the code page is single-byte: 5 bytes at width 8 give 40.
    return {static_cast<int32_t>(text.size()) * m_charWidth, m_cellHeight};
}

int32_t FixedTextMetrics::BlackBoxWidth(const Font&, uint8_t) const {
    return m_charWidth;
}

Size FontTextMetrics::Extent(const Font& font, std::string_view text) const {
    const QFontMetrics metrics(ResolveFont(font));
    return {metrics.horizontalAdvance(FontText(font, text)), metrics.height()};
}

int32_t FontTextMetrics::BlackBoxWidth(const Font& font, uint8_t character) const {
    const QFontMetrics metrics(ResolveFont(font));
    const char byte = static_cast<char>(character);
    // Width of the ink, not the advance; at(0) relies on FontText giving at least one character
    // for one byte.
    return metrics.boundingRect(FontText(font, std::string_view(&byte, 1)).at(0)).width();
}

}  // namespace fw
