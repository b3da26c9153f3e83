#pragma once

#include <cstdint>
#include <vector>

class CStrokeFont;

namespace mapgen {

// The map's stroke font made from the Hershey glyphs: the font section's
// bytes (the 776-byte header, then the strokes). A character without a
// glyph points at an empty glyph of no width.
std::vector<uint8_t> BuildHersheyFontSection();

// Loads that section into a font.
void LoadHersheyFont(CStrokeFont& font);

}  // namespace mapgen
