/*
 * Holds the program's fixed font choices as constants and hands them out by value, so a caller may
 * alter its copy freely. ToCanvasFont turns such a description into the font the canvas draws
 * with.
 */
#include "app/AppFonts.h"

#include <cstring>

namespace {

constexpr uint8_t kRussianCharset = 204;
constexpr uint8_t kSymbolCharset = 2;
constexpr uint8_t kTrueTypePrecision = 4;
constexpr uint8_t kSwissFamily = 0x20;
constexpr uint8_t kDecorativeFamily = 0x50;
constexpr int32_t kSymbolFontHeight = 36;

constexpr LogFont kSymbolFont = {.height = kSymbolFontHeight,
                                 .charSet = kSymbolCharset,
                                 .outPrecision = kTrueTypePrecision,
                                 .pitchAndFamily = kDecorativeFamily,
                                 .faceName = "Korvalis"};
constexpr LogFont kWebdingsFont = {.height = kSymbolFontHeight,
                                   .charSet = kSymbolCharset,
                                   .outPrecision = kTrueTypePrecision,
                                   .pitchAndFamily = kDecorativeFamily,
                                   .faceName = "Webdings"};
constexpr LogFont kNamesFont = {.height = 14,
                                .weight = 400,
                                .charSet = kRussianCharset,
                                .pitchAndFamily = kSwissFamily,
                                .faceName = "Arial"};

}  // namespace

LogFont GetSymbolFontLogFont() {
    return kSymbolFont;
}

LogFont GetWebdingsLogFont() {
    return kWebdingsFont;
}

LogFont GetNamesFontLogFont() {
    return kNamesFont;
}

// Carries over only the face, height, weight, italic and escapement. Changing the character set,
// precision, family or another field of a constant therefore has no effect on the canvas font.
fw::Font ToCanvasFont(const LogFont& font) {
    fw::Font result;
    // The length is bounded because a face name of 32 characters fills the array and leaves no
    // terminator.
    result.face.assign(font.faceName, strnlen(font.faceName, LogFont::kFaceSize));
    result.height = font.height;
    result.weight = font.weight;
    result.italic = font.italic != 0;
    result.escapement = font.escapement;
    return result;
}
