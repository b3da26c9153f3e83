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
    const uint8_t* Rows() const { return reinterpret_cast<const uint8_t*>(this) + sizeof(BitmapRec); }
};

#pragma pack(pop)

static_assert(sizeof(BitmapRec) == 9);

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
