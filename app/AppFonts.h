#pragma once

#include <cstdint>

#include "platform/CanvasTypes.h"

// A font description with every field of the classic logical font, so the
// program's font choices are kept as it made them.
struct LogFont {
    static constexpr int kFaceSize = 32;

    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    char faceName[kFaceSize] = {};
};

// The program's own symbol font "Korvalis", whose glyphs 0..127 draw the
// vehicles.
LogFont GetSymbolFontLogFont();
// "Webdings", the glyphs of the point objects.
LogFont GetWebdingsLogFont();
// "Arial" of the overlay texts: the object name box and vehicle names.
LogFont GetNamesFontLogFont();

// The canvas font that draws a description.
fw::Font ToCanvasFont(const LogFont& font);
