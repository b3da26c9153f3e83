#pragma once

#include <cstddef>
#include <cstdint>

#include "common/RecordBuffer.h"

#pragma pack(push, 1)

// Head of one dictionary entry. The text (code page 1251) follows with its
// NUL, so the record length is the text length + 5.
struct DictRec {
    uint16_t length;
    uint8_t index;
    uint8_t form;

    static constexpr uint16_t kHeadSize = 4;
    static constexpr uint16_t kMinLength = kHeadSize + 1;
    static constexpr std::size_t kMaxTextLength = 200;

    // Word forms: full, short, and the English counterparts of both.
    static constexpr uint8_t kFormFull = 0;
    static constexpr uint8_t kFormShort = 1;
    static constexpr uint8_t kFormEnglishFull = 2;
    static constexpr uint8_t kFormEnglishShort = 3;
    static constexpr int kFormCount = 4;

    static constexpr uint8_t kFirstIndex = 1;
    static constexpr uint8_t kLastIndex = 254;
};

#pragma pack(pop)

static_assert(sizeof(DictRec) == DictRec::kHeadSize);

// The map's string dictionary: DictRec records plus, per word form, a table
// from index to the byte offset of that entry's text. The tables are derived
// from the records and never stored.
class CDictionaryBuffer : public CRecordBuffer {
public:
    static constexpr uint16_t kNoEntry = 0xFFFF;
    static constexpr int kIndexCount = 256;

    CDictionaryBuffer();
    ~CDictionaryBuffer() override;

    // Stores the text under the lowest index that is free in every form.
    uint16_t AddText(const char* text, uint8_t form);
    // Appends an entry; returns the index, or kNoEntry when no table entry
    // was made.
    uint16_t SetText(const char* text, uint8_t index, uint8_t form);
    // Refills the tables from the records; a later record wins a slot.
    void RebuildIndex();

    // Copies at most capacity - 1 bytes of the text and terminates; the
    // empty text when there is no such entry.
    char* GetText(char* out, int16_t index, int16_t form, std::size_t capacity) const;
    // The entry's text inside the block, or null.
    const char* GetRecordPtr(int16_t index, int16_t form) const;

    // True when the records tile the block and every text ends inside its
    // record, so the block may be trusted after a read.
    bool IsWellFormed() const;

private:
    void ClearIndex();
    bool IsIndexFree(int index) const;
    // Enters a record's text, when its form and offset fit the tables.
    bool Enter(const DictRec& record, int32_t textOffset);
    uint16_t TextOffset(int16_t index, int16_t form) const;

    uint16_t m_aTextOffset[DictRec::kFormCount][kIndexCount];
};
