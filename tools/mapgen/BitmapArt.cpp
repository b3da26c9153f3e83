/*
 * Packs pictures drawn as rows of text into one-bit bitmap records and adds them to a library.
 * AddCityBitmaps pairs the fill patterns with pattern ids and the symbols with the ids of their
 * map layers, and chooses which bit value stands for ink. AddBitmap checks a drawing, builds its
 * header and pixel rows in one buffer and appends it. The index is built after the last record has
 * been added.
 */
#include "tools/mapgen/BitmapArt.h"

#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "mapdata/BitmapLibrary.h"
#include "tools/mapgen/CityLayers.h"

namespace mapgen {
namespace {

using Art = std::initializer_list<std::string_view>;  // rows from the top

// clang-format off
const Art kForest = {
    "........",
    "...#....",
    "..###...",
    ".#####..",
    "...#....",
    "........",
    ".......#",
    "......#.",
};
// Two dots in 64 pixels, so that a repeated tile stays a sparse texture.
const Art kPark = {
    "........",
    "..#.....",
    "........",
    "........",
    "......#.",
    "........",
    "........",
    "........",
};
// The diagonal leaves at the bottom right corner and enters at the top left, so tiles laid side by
// side join into unbroken slanting lines.
const Art kIndustry = {
    "#.......",
    ".#......",
    "..#.....",
    "...#....",
    "....#...",
    ".....#..",
    "......#.",
    ".......#",
};
// Dots stand four pixels apart, with alternate dotted rows shifted by two. Both steps divide 8
// evenly, so the spacing carries on across tile edges.
const Art kPaving = {
    "#...#...",
    "........",
    "..#...#.",
    "........",
    "#...#...",
    "........",
    "..#...#.",
    "........",
};
// In this and the other symbols a dot inside the outline, such as a window, gets the same bit as
// the margin around the picture; '#' alone marks ink.
const Art kStation = {
    "................",
    "...##########...",
    "..############..",
    "..##..####..##..",
    "..##..####..##..",
    "..############..",
    "..############..",
    "..###.####.###..",
    "..############..",
    "...##########...",
    "....##....##....",
    "...##......##...",
    "..##........##..",
    ".##..........##.",
    "................",
    "................",
};
const Art kSchool = {
    "................",
    ".......##.......",
    ".....######.....",
    "...##########...",
    ".##############.",
    "..############..",
    "..##..####..##..",
    "..##..####..##..",
    "..############..",
    "..############..",
    "..##..####..##..",
    "..##..####..##..",
    "..############..",
    "..############..",
    "................",
    "................",
};
const Art kHospital = {
    "................",
    "..############..",
    ".##############.",
    ".##....##....##.",
    ".##....##....##.",
    ".##..######..##.",
    ".##..######..##.",
    ".##....##....##.",
    ".##....##....##.",
    ".##############.",
    "..############..",
    "................",
    "................",
    "................",
    "................",
    "................",
};
const Art kChurch = {
    ".......##.......",
    ".....######.....",
    ".......##.......",
    "......####......",
    ".....######.....",
    "....########....",
    "....##....##....",
    "....########....",
    "...##########...",
    "..############..",
    "..###..##..###..",
    "..###..##..###..",
    "..############..",
    "..############..",
    "................",
    "................",
};
const Art kMuseum = {
    "................",
    ".......##.......",
    ".....######.....",
    "...##########...",
    ".##############.",
    "................",
    "..##..##..##..##",
    "..##..##..##..##",
    "..##..##..##..##",
    "..##..##..##..##",
    "..##..##..##..##",
    "................",
    ".##############.",
    ".##############.",
    "................",
    "................",
};
const Art kTheatre = {
    "................",
    "..############..",
    ".##############.",
    ".##..######..##.",
    ".##..######..##.",
    ".##############.",
    ".#####....#####.",
    ".####......####.",
    ".##############.",
    "..############..",
    "....########....",
    "......####......",
    "................",
    "................",
    "................",
    "................",
};
const Art kPost = {
    "................",
    "................",
    ".##############.",
    ".###........###.",
    ".#.##......##.#.",
    ".#..##....##..#.",
    ".#...######...#.",
    ".#............#.",
    ".#............#.",
    ".##############.",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
};
const Art kPharmacy = {
    "................",
    ".....######.....",
    ".....######.....",
    ".....######.....",
    "..############..",
    "..############..",
    "..############..",
    "..############..",
    ".....######.....",
    ".....######.....",
    ".....######.....",
    "................",
    "................",
    "................",
    "................",
    "................",
};
const Art kShop = {
    "................",
    "....##....##....",
    "...##......##...",
    "..############..",
    "..############..",
    "..##........##..",
    "..##........##..",
    "..##........##..",
    "..##........##..",
    "..############..",
    "..############..",
    "................",
    "................",
    "................",
    "................",
    "................",
};
const Art kCafe = {
    "................",
    "....#..#..#.....",
    "...#..#..#......",
    "....#..#..#.....",
    "................",
    ".###########....",
    ".###########.##.",
    ".###########..#.",
    ".###########.##.",
    "..#########.....",
    "...#######......",
    "................",
    ".#############..",
    "................",
    "................",
    "................",
};
const Art kBank = {
    "................",
    "......####......",
    "....########....",
    "...###....###...",
    "..###..##..###..",
    "..##..####..##..",
    "..##...##...##..",
    "..##..####..##..",
    "..##...##...##..",
    "..###..##..###..",
    "...###....###...",
    "....########....",
    "......####......",
    "................",
    "................",
    "................",
};
// clang-format on

// Rows are stored bottom row first, bit 7 the leftmost pixel.
void AddBitmap(CBitmapLibrary& library, uint8_t kind, uint16_t id, Art art, bool inkIsOne) {
    // The first row sets the width, so a drawing needs at least one row: begin() is dereferenced
    // without a check.
    const auto width = static_cast<uint16_t>(art.begin()->size());
    const auto height = static_cast<uint16_t>(art.size());
    for (std::string_view line : art) {
        // The packing loop indexes each row up to the width of the first, so a shorter one would
        // be read past its end. A mismatch is a mistake in the drawings above, hence a
        // logic_error.
        if (line.size() != width) {
            throw std::logic_error("bitmap art rows differ in width");
        }
    }
    // The same stride sizes the buffer and places the rows below, so the two cannot disagree.
    const uint16_t rowBytes = BitmapRec::RowBytes(width);
    // Starts out zeroed, so the loop sets just the 1 bits, and any padding at the end of a row
    // stays 0.
    std::vector<uint8_t> record(sizeof(BitmapRec) + std::size_t{rowBytes} * height, 0);
    // The first field is the size of the whole record, header included. It is 16 bits wide, so
    // header and pixels together must stay below 65536 bytes.
    BitmapRec head{static_cast<uint16_t>(record.size()), width, height, id, 0};
    head.SetFormat(kind, 1);
    // The format is set before this copy; a later change to head would not reach the record.
    std::memcpy(record.data(), &head, sizeof head);
    std::size_t row = 0;
    // Walks the text upwards while row counts up from 0: in a drawing of 16 lines the last goes to
    // row 0 and the first to row 15.
    for (auto line = art.end(); line != art.begin(); ++row) {
        --line;
        for (std::size_t x = 0; x < width; ++x) {
            bool ink = (*line)[x] == '#';
            // For a pattern '#' sets the bit, for a symbol '.' does. The station's row
            // "...##########..." is therefore stored as 0xE0 0x07, where the pattern rule would
            // give 0x1F 0xF8.
            if (ink == inkIsOne) {
                // Pixel 10 falls in byte 1 of its row, with mask 0x80 >> 2 = 0x20.
                record[sizeof head + row * rowBytes + x / 8] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    // A negative answer means the record was not added; it is raised as an exception, so a library
    // with a picture missing is not passed on silently.
    if (library.Append(record.data()) < 0) {
        throw std::bad_alloc();
    }
}

}  // namespace

void AddCityBitmaps(CBitmapLibrary& library) {
    // Copying an Art copies a reference to its rows, not the rows themselves. That works because
    // the drawings are namespace constants that outlive these tables; a list built in a local
    // scope and kept in an Art would dangle.
    struct Pattern {
        PatternId id;
        Art art;
    };
    for (const Pattern& p :
         {Pattern{PatternId::Forest, kForest}, Pattern{PatternId::Park, kPark},
          Pattern{PatternId::Industry, kIndustry}, Pattern{PatternId::Paving, kPaving}}) {
        AddBitmap(library, BitmapRec::kPattern, static_cast<uint16_t>(p.id), p.art, true);
    }
    struct Symbol {
        CityLayer layer;
        Art art;
    };
    // The id comes from the layer's own description, so the drawing and the layer cannot drift
    // apart. A further point layer with a symbol needs its drawing paired with it here.
    for (const Symbol& s :
         {Symbol{CityLayer::Stations, kStation}, Symbol{CityLayer::Schools, kSchool},
          Symbol{CityLayer::Hospitals, kHospital}, Symbol{CityLayer::Churches, kChurch},
          Symbol{CityLayer::Museums, kMuseum}, Symbol{CityLayer::Theatres, kTheatre},
          Symbol{CityLayer::PostOffices, kPost}, Symbol{CityLayer::Pharmacies, kPharmacy},
          Symbol{CityLayer::Shops, kShop}, Symbol{CityLayer::Cafes, kCafe},
          Symbol{CityLayer::Banks, kBank}}) {
        AddBitmap(library, BitmapRec::kSymbol, LayerInfo(s.layer).symbolId, s.art, false);
    }
    library.BuildIndex();
}

}  // namespace mapgen
