#pragma once

#include <cstdint>
#include <string_view>

#include "platform/CanvasTypes.h"

namespace fw {

// How big a text is in a font; the recording canvas measures through one,
// so tests choose between exact numbers and the installed fonts.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Advance width and cell height of a code page 1251 text.
    virtual Size Extent(const Font& font, std::string_view text) const = 0;
    virtual int32_t BlackBoxWidth(const Font& font, uint8_t character) const = 0;
};

// Every character the same width, every text the same height.
class FixedTextMetrics : public TextMetrics {
public:
    FixedTextMetrics(int32_t charWidth, int32_t cellHeight)
        : m_charWidth(charWidth), m_cellHeight(cellHeight) {}

    Size Extent(const Font& font, std::string_view text) const override;
    int32_t BlackBoxWidth(const Font& font, uint8_t character) const override;

private:
    int32_t m_charWidth;
    int32_t m_cellHeight;
};

// The installed fonts, measured as an image canvas measures them.
class FontTextMetrics : public TextMetrics {
public:
    Size Extent(const Font& font, std::string_view text) const override;
    int32_t BlackBoxWidth(const Font& font, uint8_t character) const override;
};

}  // namespace fw
