#pragma once

#include <cstdint>
#include <span>

namespace mapgen {

// One Hershey glyph under its code page 1251 code, in the Hershey text
// form: the left and right bearing, then the strokes as pairs of letters
// ('R' is 0, y grows downward, the baseline at 9), " R" lifting the pen.
struct HersheyGlyph {
    uint8_t code;
    const char* strokes;
};

// Latin and Russian letters, digits and punctuation, in code order.
std::span<const HersheyGlyph> HersheyGlyphs();

}  // namespace mapgen
