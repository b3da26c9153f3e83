#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace fw {
class File;
class Archive;
class Canvas;
}  // namespace fw

struct PathSegment;

#pragma pack(push, 1)

// Head of the font section; the stroke data follows it directly. Glyph
// offsets index the stroke data, widths and heights are in font units.
struct StrokeFontHeader {
    uint32_t strokeBytes;
    uint16_t glyphOffset[256];
    uint8_t advance[256];
    int8_t cap;
    int8_t baseline;
    int8_t descender;
    uint8_t zero;
};

#pragma pack(pop)

static_assert(sizeof(StrokeFontHeader) == 776);
static_assert(offsetof(StrokeFontHeader, glyphOffset) == 4);
static_assert(offsetof(StrokeFontHeader, advance) == 516);
static_assert(offsetof(StrokeFontHeader, cap) == 772);

// The map's own vector font for street names: per character a run of
// 2-byte pen commands on a small grid, scaled to any height when drawn.
class CStrokeFont {
public:
    enum class LoadResult { Loaded, ShortRead, NoMemory };

    CStrokeFont();
    CStrokeFont(const CStrokeFont&) = delete;
    CStrokeFont& operator=(const CStrokeFont&) = delete;
    virtual ~CStrokeFont();

    // Reads the header and then the strokes. The header stays as read
    // whatever happens; strokes cut short by the end of the file are left
    // zero, and a failed allocation leaves the font without strokes.
    LoadResult Load(fw::File* file);
    // 1 when loaded completely, 0 otherwise.
    uint16_t LoadFromFile(fw::File* file);
    // Takes the font from the start of an image of `available` bytes and sets
    // `consumed` to its section size; 0 (font unchanged) when the image is
    // shorter than the font or memory is exhausted.
    uint16_t LoadFromMemory(const uint8_t* image, uint32_t* consumed, uint32_t available);

    void SaveToFile(fw::File* file) const;
    void Store(fw::Archive& archive) const;

    void SetReservedWords(uint16_t a, uint16_t b);

    // Sum of advance + spacing over at most `count` characters before the
    // terminator, in font units.
    int32_t GetRawWidth(int16_t spacing, const uint8_t* text, int16_t count) const;
    // Drawn width at `height` pixels, in 1/1024 pixel; 0 for a font whose
    // cap lies on its baseline.
    int32_t GetScaledWidth(int16_t height, const uint8_t* text, int16_t count) const;
    // The same in whole pixels.
    int32_t GetTextWidth(int16_t height, const uint8_t* text, int16_t count) const;

    // Letters at most `count` characters of the text, `height` pixels from
    // baseline to cap, from the segment's start along its direction, with the
    // canvas's current pen. The start lies a third of the cap height above the
    // glyph origin. A spacing of 0 or more is extra room after each character
    // in 1/1024 pixel; a negative one fits the text to the segment's length.
    // Returns the advance in font units; a font whose cap lies on its
    // baseline draws nothing and returns 0.
    int32_t DrawText(fw::Canvas& canvas, const uint8_t* text, int16_t count, int16_t height,
                     const PathSegment& placement, int32_t spacing) const;

    // Builds the font from a Borland stroked font file, moving the Russian
    // letters from code page 866 to 1251. 1 on success; 0, with the font
    // unchanged, when the file cannot be read, is too short for its headers
    // and tables, or memory is exhausted.
    uint16_t ImportBgiFont(const char* fileName);

    // Bytes the font takes in a map file: the header and the strokes.
    uint64_t SectionBytes() const;
    // True when the strokes are held and every glyph offset lies inside them
    // (offset 0 is allowed in a font without strokes).
    bool IsWellFormed() const;

    const StrokeFontHeader& Header() const { return m_Header; }
    const uint8_t* StrokeData() const { return m_pStrokes; }

private:
    struct TextRun {
        int32_t advances;
        int32_t characters;
    };
    TextRun MeasureRun(const uint8_t* text, int16_t count) const;
    // The strokes held; none after a failed allocation.
    std::span<const uint8_t> Strokes() const;
    // Takes over `strokes` (a block of header.strokeBytes) in place of the font held.
    void Adopt(const StrokeFontHeader& header, uint8_t* strokes);
    void ReleaseStrokes();

    StrokeFontHeader m_Header;
    uint8_t* m_pStrokes = nullptr;
    uint16_t m_wReservedA = 0;
    uint16_t m_wReservedB = 0;
};
