#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "common/BlockMemory.h"
#include "mapdata/StrokeFont.h"
#include "platform/File.h"

namespace {

// A Borland stroked font file: a 128-byte text header, this font header, the
// glyph offsets and widths of its characters, then the strokes. Its stroke
// commands are those of our own fonts.
constexpr size_t kTextHeaderBytes = 128;

#pragma pack(push, 1)

struct BgiFontHeader {
    uint8_t signature;
    uint16_t characterCount;
    uint8_t unused3;
    uint8_t firstCharacter;
    uint8_t unused5[3];
    int8_t cap;
    int8_t baseline;
    int8_t descender;
    uint8_t unused11[5];
};

#pragma pack(pop)

static_assert(sizeof(BgiFontHeader) == 16);
static_assert(offsetof(BgiFontHeader, characterCount) == 1);
static_assert(offsetof(BgiFontHeader, firstCharacter) == 4);
static_assert(offsetof(BgiFontHeader, cap) == 8);

constexpr size_t kTableEntries = 256;

struct CodePair {
    uint8_t cp866;
    uint8_t cp1251;
};

constexpr std::array<CodePair, 96> BuildCyrillicMoves() {
    std::array<CodePair, 96> pairs{};
    size_t next = 0;
    auto add = [&](int cp866, int cp1251) {
        pairs[next++] = {static_cast<uint8_t>(cp866), static_cast<uint8_t>(cp1251)};
    };
    // 866 keeps its box-drawing block between small п and р; 1251 has the
    // whole alphabet in a row.
    for (int i = 0; i < 16; ++i) {
        add(0xA0 + i, 0xE0 + i);
    }
    for (int i = 0; i < 16; ++i) {
        add(0xE0 + i, 0xF0 + i);
    }
    add(0xF1, 0xB8);  // ё
    for (int i = 0; i < 32; ++i) {
        add(0x80 + i, 0xC0 + i);
    }
    add(0xF0, 0xA8);  // Ё
    // Shared by both code pages; they stay where they are.
    for (char same : std::string_view("0123456789!\"#%&'()*+,-./:;<=>?")) {
        add(same, same);
    }
    if (next != pairs.size()) {
        throw "every pair must be filled";
    }
    return pairs;
}

constexpr std::array<CodePair, 96> kCyrillicMoves = BuildCyrillicMoves();

// Copies each glyph found at a code page 866 code, as read, to its 1251 code.
void MoveCyrillicGlyphs(StrokeFontHeader& header) {
    const StrokeFontHeader read = header;
    for (const CodePair& pair : kCyrillicMoves) {
        header.glyphOffset[pair.cp1251] = read.glyphOffset[pair.cp866];
        header.advance[pair.cp1251] = read.advance[pair.cp866];
    }
}

template <typename T>
bool ReadAll(fw::File& file, T* values, size_t count) {
    const size_t bytes = count * sizeof(T);
    return file.Read(values, bytes) == bytes;
}

// Reads the font header and both tables into `header`; the file's entries
// beyond code 255 are read past and dropped.
bool ReadGlyphTables(fw::File& file, StrokeFontHeader& header) {
    BgiFontHeader bgi;
    if (!ReadAll(file, &bgi, 1)) {
        return false;
    }
    const size_t count = bgi.characterCount;
    std::vector<uint16_t> offsets(count);
    std::vector<uint8_t> widths(count);
    if (!ReadAll(file, offsets.data(), count) || !ReadAll(file, widths.data(), count)) {
        return false;
    }
    const size_t kept = std::min(count, kTableEntries - bgi.firstCharacter);
    std::copy_n(offsets.begin(), kept, header.glyphOffset + bgi.firstCharacter);
    std::copy_n(widths.begin(), kept, header.advance + bgi.firstCharacter);
    header.cap = bgi.cap;
    header.baseline = bgi.baseline;
    header.descender = bgi.descender;
    return true;
}

struct BlockDeleter {
    void operator()(uint8_t* block) const { block_memory::Free(block); }
};
using StrokeBlock = std::unique_ptr<uint8_t, BlockDeleter>;

// The strokes: everything from the current position to the end of the file.
bool ReadStrokes(fw::File& file, StrokeFontHeader& header, StrokeBlock& strokes) {
    const uint64_t rest = file.GetLength() - file.GetPosition();
    if (rest > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    header.strokeBytes = static_cast<uint32_t>(rest);
    if (rest == 0) {
        return true;
    }
    strokes.reset(static_cast<uint8_t*>(block_memory::Reallocate(nullptr, rest)));
    return strokes != nullptr && ReadAll(file, strokes.get(), rest);
}

bool SkipTextHeader(fw::File& file) {
    std::array<uint8_t, kTextHeaderBytes> text;
    return ReadAll(file, text.data(), text.size());
}

}  // namespace

uint16_t CStrokeFont::ImportBgiFont(const char* fileName) {
    fw::File file;
    if (!file.Open(fileName, fw::File::kModeRead | fw::File::kShareDenyWrite)) {
        return 0;
    }
    StrokeFontHeader header{};
    StrokeBlock strokes;
    try {
        if (!SkipTextHeader(file) || !ReadGlyphTables(file, header) ||
            !ReadStrokes(file, header, strokes)) {
            return 0;
        }
    } catch (const fw::FileException&) {
        return 0;
    }
    MoveCyrillicGlyphs(header);
    Adopt(header, strokes.release());
    return 1;
}
