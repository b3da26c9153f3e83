/*
 * Converts the Hershey glyphs from letter pairs into the stroke font's two-byte commands and packs
 * them behind a header that holds each character's offset and advance. AppendGlyph decodes one
 * glyph and writes through Command; BuildHersheyFontSection collects the glyphs and
 * LoadHersheyFont hands the bytes to a font.
 */
#include "tools/mapgen/HersheyFont.h"

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "mapdata/StrokeFont.h"
#include "tools/mapgen/HersheyGlyphs.h"

namespace mapgen {
namespace {

constexpr int kHersheyZero = 'R';
constexpr int kHersheyBaseline = 9;           // Hershey y of the baseline; y grows downward there
constexpr int8_t kCap = 21;                   // capitals reach y = -12
constexpr int8_t kDescender = -7;             // descenders reach y = 16
constexpr std::size_t kLongestPolyline = 64;  // points the drawing collects per polyline

// Each byte carries a flag in the top bit and a coordinate in the low seven as two's complement,
// hence the range -64 to 63. A pen move to x = -3 starts with 0xFD.
void Command(std::vector<uint8_t>& strokes, bool pen, bool draw, int x, int y) {
    if (x < -64 || x > 63 || y < -64 || y > 63) {
        throw std::out_of_range("a glyph point outside the stroke font's grid");
    }
    strokes.push_back(static_cast<uint8_t>((pen ? 0x80 : 0) | (x & 0x7F)));
    strokes.push_back(static_cast<uint8_t>((draw ? 0x80 : 0) | (y & 0x7F)));
}

// Appends the glyph's commands; returns its advance width.
uint8_t AppendGlyph(std::string_view hershey, std::vector<uint8_t>& strokes) {
    // The text must hold at least the two bearing letters. With bearings M and W, left is -5,
    // right is 5 and the advance is 10; the pair RF then becomes x = 5, y = 21.
    int left = hershey[0] - kHersheyZero;
    int right = hershey[1] - kHersheyZero;
    std::size_t inPolyline = 0;
    int lastX = 0;
    int lastY = 0;
    for (std::size_t i = 2; i + 1 < hershey.size(); i += 2) {
        // Tested before decoding, because a space would otherwise be read as a coordinate.
        if (hershey[i] == ' ' && hershey[i + 1] == 'R') {
            inPolyline = 0;
            continue;
        }
        int x = hershey[i] - kHersheyZero - left;
        int y = kHersheyBaseline - (hershey[i + 1] - kHersheyZero);
        if (inPolyline == kLongestPolyline) {
            // Moves to the last point again so that the next one is drawn from there and the
            // stroke shows no gap.
            Command(strokes, true, false, lastX, lastY);  // go on in a new polyline
            inPolyline = 1;
        }
        Command(strokes, true, inPolyline > 0, x, y);
        ++inPolyline;
        lastX = x;
        lastY = y;
    }
    // A command with both flags clear ends the glyph.
    Command(strokes, false, false, 0, 0);
    return static_cast<uint8_t>(right - left);
}

}  // namespace

std::vector<uint8_t> BuildHersheyFontSection() {
    StrokeFontHeader header{};
    std::vector<uint8_t> strokes;
    Command(strokes, false, false, 0, 0);  // the empty glyph at offset 0
    for (const HersheyGlyph& glyph : HersheyGlyphs()) {
        // The offset is taken before the glyph is appended. The size check after each glyph
        // ensures that the next offset fits 16 bits; codes without a glyph keep the zeros of the
        // header.
        header.glyphOffset[glyph.code] = static_cast<uint16_t>(strokes.size());
        header.advance[glyph.code] = AppendGlyph(glyph.strokes, strokes);
        if (strokes.size() > 0xFFFF) {
            throw std::length_error("the stroke font outgrows its 16-bit glyph offsets");
        }
    }
    header.cap = kCap;
    header.baseline = 0;
    header.descender = kDescender;
    header.strokeBytes = static_cast<uint32_t>(strokes.size());
    std::vector<uint8_t> section(sizeof header + strokes.size());
    std::memcpy(section.data(), &header, sizeof header);
    std::memcpy(section.data() + sizeof header, strokes.data(), strokes.size());
    return section;
}

void LoadHersheyFont(CStrokeFont& font) {
    std::vector<uint8_t> section = BuildHersheyFontSection();
    uint32_t consumed = 0;
    if (font.LoadFromMemory(section.data(), &consumed, static_cast<uint32_t>(section.size())) ==
        0) {
        throw std::bad_alloc();
    }
}

}  // namespace mapgen
