// The demo map's stroke font made from the Hershey glyphs.
#include <gtest/gtest.h>

#include <string>

#include "mapdata/StrokeFont.h"
#include "platform/Cp1251.h"
#include "tools/mapgen/HersheyFont.h"

namespace {

// Walks a glyph's commands; false when they run past the strokes.
bool GlyphEnds(const CStrokeFont& font, uint8_t code, int& draws) {
    // Strokes are byte pairs, and the top bits tell them apart: both clear ends the glyph, both
    // set counts as a draw, and just one set is passed over. The loop tests at + 1 so that both
    // bytes of a pair lie inside the data. The count is added to draws, so the caller sets it to
    // zero first.
    const StrokeFontHeader& header = font.Header();
    for (uint32_t at = header.glyphOffset[code]; at + 1 < header.strokeBytes; at += 2) {
        uint8_t a = font.StrokeData()[at];
        uint8_t b = font.StrokeData()[at + 1];
        if ((a & 0x80) == 0 && (b & 0x80) == 0) {
            return true;
        }
        draws += (a & 0x80) != 0 && (b & 0x80) != 0 ? 1 : 0;
    }
    return false;
}

TEST(HersheyFont, CoversLatinAndRussianLettersDigitsAndPunctuation) {
    CStrokeFont font;
    mapgen::LoadHersheyFont(font);
    ASSERT_TRUE(font.IsWellFormed());
    EXPECT_EQ(font.Header().cap, 21);
    EXPECT_EQ(font.Header().baseline, 0);
    std::string letters = "AZaz09.,-()/«»№ЁёЙйАЯая"_cp1251;
    for (char c = 'A'; c <= 'Z'; ++c) {
        letters += c;
        letters += static_cast<char>(c + 32);
    }
    // In code page 1251 this range holds А to я. Ё and ё lie outside it, which is why the literal
    // above names them.
    for (int c = 0xC0; c <= 0xFF; ++c) {
        letters += static_cast<char>(c);
    }
    for (char c : letters) {
        auto code = static_cast<uint8_t>(c);
        int draws = 0;
        EXPECT_TRUE(GlyphEnds(font, code, draws)) << int{code};
        EXPECT_GT(draws, 0) << int{code};
        EXPECT_GT(font.Header().advance[code], 0) << int{code};
    }
    // The space is checked apart from the letters because it needs a width but has nothing to
    // draw.
    EXPECT_GT(font.Header().advance[uint8_t{' '}], 0);
    EXPECT_EQ(font.Header().advance[0x01], 0);
}

TEST(HersheyFont, MeasuresAStreetName) {
    CStrokeFont font;
    mapgen::LoadHersheyFont(font);
    auto text = reinterpret_cast<const uint8_t*>("Садовая ул."_cp1251);
    int32_t raw = font.GetRawWidth(0, text, 100);
    // The text has 11 characters, so this asks for more than 5 units each on average.
    EXPECT_GT(raw, 11 * 5);
    // Integer division truncates twice, so the order matters: 279552 / 10 = 27955, then / 21 =
    // 1331, and only then times the raw width.
    EXPECT_EQ(font.GetScaledWidth(21, text, 100), (21 * 13 * 1024 / 10) / 21 * raw);
}

}  // namespace
