#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/CanvasTypes.h"

// The two symbol faces the program names and no system here has: its own
// vehicle font "Korvalis" (codes 0..127) and "Webdings" of the point
// objects (codes 32..255). Each stands in as a table from code to a
// pictograph of one installed family, so every code draws a glyph of its
// own with ink wherever that family is installed.
namespace fw {

inline constexpr const char* kSymbolStandInFamily = "DejaVu Sans";

// Whether the face (compared without regard to case) is one of the two.
bool IsSymbolFace(std::string_view face);

// The pictograph that a symbol face draws for a code; none for another face
// or a code outside the face's range.
std::optional<char16_t> SymbolPictograph(std::string_view face, uint8_t code);

// A text as the font draws it: a symbol face's pictographs (a code without
// one stays the code page's character), else code page 1251.
QString FontText(const Font& font, std::string_view text);

}  // namespace fw
