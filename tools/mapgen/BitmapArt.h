#pragma once

class CBitmapLibrary;

namespace mapgen {

// Fills the bitmap library: 8 x 8 fill patterns for forests, parks,
// industrial zones and squares, and a 16 x 16 symbol for each point layer,
// drawn as text art ('#' ink). A pattern's ink bits take a style's hatch
// background colour; a symbol's ink is left 0, the bits that take the text
// colour when the symbol is drawn.
void AddCityBitmaps(CBitmapLibrary& library);

}  // namespace mapgen
