#pragma once

#include <cstdint>

#include "common/RecordBuffer.h"

#pragma pack(push, 1)

// The 13 bytes that follow a synonym's text.
struct NameSynonymTrailer {
    uint32_t mainOffset;
    uint8_t realKind;
    uint8_t reserved[8];
};

// Head of one name. The text (code page 1251, no terminator) follows; byte
// 0x01 and the next byte stand for a dictionary word. A synonym ends in a
// NameSynonymTrailer that is not part of its text.
struct NameRec {
    uint16_t length;
    uint8_t kind;

    static constexpr uint16_t kHeadSize = 3;
    static constexpr uint16_t kMinLength = kHeadSize;
    static constexpr uint16_t kMinSynonymLength = kHeadSize + sizeof(NameSynonymTrailer);
    static constexpr int32_t kMaxTextLength = 254;

    // Kinds 1 to 253 are the dictionary index of the kind word.
    static constexpr uint8_t kKindSynonym = 254;
    static constexpr uint8_t kKindNone = 255;

    static constexpr char kEscape = '\x01';

    bool IsSynonym() const { return kind == kKindSynonym; }
    int32_t TextLength() const { return length - (IsSynonym() ? kMinSynonymLength : kHeadSize); }
    const char* Text() const { return reinterpret_cast<const char*>(this) + kHeadSize; }
    // Only for a synonym.
    const NameSynonymTrailer& Trailer() const {
        return *reinterpret_cast<const NameSynonymTrailer*>(Text() + TextLength());
    }
};

#pragma pack(pop)

static_assert(sizeof(NameSynonymTrailer) == 13);
static_assert(sizeof(NameRec) == NameRec::kHeadSize);

// The map's names: NameRec records addressed by their byte offset.
class CNameBuffer : public CRecordBuffer {
public:
    ~CNameBuffer() override;

    // Both append a record with the text cut to kMaxTextLength bytes and
    // return its offset, or -1 when the block cannot grow.
    int32_t AddName(const char* text, uint8_t kind);
    int32_t AddSynonym(int32_t mainOffset, const char* text, uint8_t realKind);

    // The main name's offset for a synonym, the offset itself for any other
    // name; -1 when the buffer is empty.
    int32_t ResolveSynonym(int32_t offset) const;

    // True when the records tile the block and every synonym has room for
    // its trailer, so the block may be trusted after a read.
    bool IsWellFormed() const;

private:
    int32_t AppendName(const char* text, uint8_t kind, const NameSynonymTrailer* trailer);
};
