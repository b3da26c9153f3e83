#pragma once

#include <cstdint>

#include "common/RecordBuffer.h"

namespace fw {
class Archive;
class File;
}  // namespace fw

#pragma pack(push, 1)

// Head of one 1-bit bitmap record; the rows follow it, bottom row first,
// each RowBytes() long without padding, bit 7 the leftmost pixel.
struct BitmapRec {
    static constexpr uint8_t kPattern = 0;
    static constexpr uint8_t kSymbol = 1;
    static constexpr uint16_t kInvalidId = 0xFFFF;

    uint16_t length;
    uint16_t width;
    uint16_t height;
    uint16_t id;
    uint8_t format;

    uint8_t Kind() const { return format >> 5; }
    uint8_t BitsPerPixel() const { return format & 0x1F; }
    void SetFormat(uint8_t kind, uint8_t bitsPerPixel) {
        format = static_cast<uint8_t>((kind << 5) | (bitsPerPixel & 0x1F));
    }

    static uint16_t RowBytes(uint16_t pixels) { return static_cast<uint16_t>((pixels + 7u) / 8u); }
    uint16_t RowBytes() const { return RowBytes(width); }
    uint32_t RowsBytes() const { return uint32_t{RowBytes()} * height; }
    const uint8_t* Rows() const {
        return reinterpret_cast<const uint8_t*>(this) + sizeof(BitmapRec);
    }
};

// The head of a device-independent bitmap, as BMP files carry it and the
// lookups write it in front of their rows.
struct BitmapInfoHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t imageSize;
    int32_t xPixelsPerMetre;
    int32_t yPixelsPerMetre;
    uint32_t coloursUsed;
    uint32_t coloursImportant;
};

// One colour of a bitmap's colour table.
struct ColourTableEntry {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};

#pragma pack(pop)

static_assert(sizeof(BitmapRec) == 9);
static_assert(sizeof(BitmapInfoHeader) == 40);
static_assert(sizeof(ColourTableEntry) == 4);

// What a graphics layer needs to build a 1-bit pattern brush tiled from the
// origin: a packed bitmap (BitmapInfoHeader, two ColourTableEntry, then the
// rows bottom row first, each padded to 32 bits). 0 bits take colour 0,
// 1 bits colour 1. The bitmap lives in the caller's buffer.
struct PatternBrushDesc {
    const uint8_t* packedBitmap;
    uint32_t bytes;
};

// The map's library of fill patterns and point symbols, kept as stored, with
// a per-kind index from bitmap id to record offset derived from the records.
class CBitmapLibrary : public CRecordBuffer {
public:
    static constexpr int kKindCount = 2;

    CBitmapLibrary() = default;
    ~CBitmapLibrary() override;

    int32_t Clear() override;

    // Indexes only a well-formed block; any other block leaves both kinds
    // empty. A kind whose index cannot be allocated is left empty too.
    void BuildIndex();

    uint16_t LoadFromFile(fw::File* file, uint32_t count);
    uint16_t SaveToFile(fw::File* file);
    uint16_t Store(fw::Archive& archive);
    uint16_t AttachMemory(uint8_t* block, uint32_t count);

    // Both lookups write into `buffer` of `capacity` bytes a BitmapInfoHeader,
    // room for two colours and the rows from byte kRowsOffset on, and give
    // null when there is no such bitmap or it does not fit.
    static constexpr uint32_t kRowsOffset = 48;

    // Rows padded to 16 bits, top row first, as a monochrome bitmap is
    // created from; the colour table is left alone. Returns the first row.
    uint8_t* GetSymbolBitmap(uint8_t* buffer, uint32_t capacity, int16_t symbolId) const;

    // Rows padded to 32 bits, bottom row first; fills `brush` and returns it.
    // Colours are 0x00BBGGRR.
    PatternBrushDesc* MakePatternBrush(PatternBrushDesc* brush, uint8_t* buffer, uint32_t capacity,
                                       int16_t patternId, uint32_t colourOnes,
                                       uint32_t colourZeros) const;

    // Appends a record made from a 1-bit BMP file of at most 1024 bytes and
    // returns its length; 0 when the file cannot be opened ("Bitmap not
    // found"), is not such a file, or the id is 0xFFFF.
    uint16_t AddBmpFile(const char* fileName, uint8_t kind, uint16_t id);

    // Records tile the block, each holds its head and all its rows, and no id
    // is 0xFFFF (an id count of id + 1 must fit 16 bits).
    bool IsWellFormed() const;

    // Highest id of the kind + 1; 0 for an empty kind or an unknown one.
    uint16_t Count(uint8_t kind) const;

    // The record of that kind and id, or null when there is none.
    const BitmapRec* FindRecord(uint8_t kind, int32_t id) const;

private:
    static constexpr int32_t kNoRecord = -1;

    void FreeIndexes();
    void CountIds();
    void AllocateIndexes();
    void FillIndexes();

    uint16_t m_nCount[kKindCount] = {0, 0};
    int32_t* m_pIndex[kKindCount] = {nullptr, nullptr};
};
