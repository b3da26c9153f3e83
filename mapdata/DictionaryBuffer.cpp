/*
 * Keeps dictionary texts as variable-length records in one block, with a table per form that maps
 * an index to the offset of its text. Adding a text appends a record and enters its offset;
 * lookups go through the tables without walking the records. The tables hold offsets rather than
 * pointers, so they do not depend on where the block lies in memory. After the block's content is
 * replaced, RebuildIndex must run before lookups can find the new texts.
 */
#include "mapdata/DictionaryBuffer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/RecordWalk.h"

CDictionaryBuffer::CDictionaryBuffer() { ClearIndex(); }

CDictionaryBuffer::~CDictionaryBuffer() = default;

uint16_t CDictionaryBuffer::AddText(const char* text, uint8_t form) {
    for (int index = DictRec::kFirstIndex; index <= DictRec::kLastIndex; ++index) {
        if (IsIndexFree(index)) {
            return SetText(text, static_cast<uint8_t>(index), form);
        }
    }
    return kNoEntry;
}

uint16_t CDictionaryBuffer::SetText(const char* text, uint8_t index, uint8_t form) {
    std::size_t textLength = std::strlen(text);
    // Taken before Append, while m_nSize is still where the new record will start; in an empty
    // block the text lands at offset 4.
    int32_t textOffset = m_nSize + DictRec::kHeadSize;
    // Table entries are 16 bits and kNoEntry marks an empty slot.
    if (textLength > DictRec::kMaxTextLength || textOffset >= kNoEntry) {
        return kNoEntry;
    }
    uint8_t bytes[DictRec::kHeadSize + DictRec::kMaxTextLength + 1];
    // The length counts the head, the text and its NUL, so "ab" gives 7.
    DictRec head{static_cast<uint16_t>(DictRec::kMinLength + textLength), index, form};
    std::memcpy(bytes, &head, sizeof head);
    std::memcpy(bytes + DictRec::kHeadSize, text, textLength + 1);
    if (Append(bytes) < 0) {
        return kNoEntry;
    }
    return Enter(head, textOffset) ? index : kNoEntry;
}

void CDictionaryBuffer::RebuildIndex() {
    ClearIndex();
    int32_t offset = 0;
    // Fewer than 5 bytes cannot hold a head and a NUL, so the length is not read from such a tail.
    // Records of 7 and 6 bytes enter their texts at offsets 4 and 11.
    while (m_nSize - offset >= DictRec::kMinLength) {
        const auto* record = reinterpret_cast<const DictRec*>(m_pData + offset);
        // A damaged block ends the walk here; IsWellFormed refuses it.
        if (record->length < DictRec::kMinLength || record->length > m_nSize - offset) {
            return;
        }
        Enter(*record, offset + DictRec::kHeadSize);
        offset += record->length;
    }
}

char* CDictionaryBuffer::GetText(char* out, int16_t index, int16_t form, std::size_t capacity) const {
    if (capacity == 0) {
        return out;
    }
    const char* text = GetRecordPtr(index, form);
    std::size_t length = 0;
    if (text != nullptr) {
        // One byte stays reserved for the NUL: with capacity 4, "abcd" is cut to "abc".
        while (length + 1 < capacity && text[length] != '\0') {
            ++length;
        }
        std::memcpy(out, text, length);
    }
    out[length] = '\0';
    return out;
}

// The pointer leads into the block itself, so it must not be kept across a change to the block.
const char* CDictionaryBuffer::GetRecordPtr(int16_t index, int16_t form) const {
    uint16_t offset = TextOffset(index, form);
    return offset == kNoEntry ? nullptr : reinterpret_cast<const char*>(m_pData + offset);
}

bool CDictionaryBuffer::IsWellFormed() const {
    return RecordsTileBlock(*this, DictRec::kMinLength, [](const uint8_t* record, uint16_t length) {
        return std::memchr(record + DictRec::kHeadSize, 0, length - DictRec::kHeadSize) != nullptr;
    });
}

void CDictionaryBuffer::ClearIndex() {
    for (auto& table : m_aTextOffset) {
        std::fill(std::begin(table), std::end(table), kNoEntry);
    }
}

// An index counts as free only when no form uses it, so AddText cannot pair a new text with
// another entry's forms.
bool CDictionaryBuffer::IsIndexFree(int index) const {
    return std::all_of(std::begin(m_aTextOffset), std::end(m_aTextOffset),
                       [index](const uint16_t(&table)[kIndexCount]) { return table[index] == kNoEntry; });
}

// Offset 0xFFFF is refused because in a table it would read as an empty slot.
bool CDictionaryBuffer::Enter(const DictRec& record, int32_t textOffset) {
    if (record.form >= DictRec::kFormCount || textOffset >= kNoEntry) {
        return false;
    }
    m_aTextOffset[record.form][record.index] = static_cast<uint16_t>(textOffset);
    return true;
}

uint16_t CDictionaryBuffer::TextOffset(int16_t index, int16_t form) const {
    if (index < 0 || index >= kIndexCount || form < 0 || form >= DictRec::kFormCount) {
        return kNoEntry;
    }
    uint16_t offset = m_aTextOffset[form][index];
    // A slot left over from a block that was cleared or replaced is no entry.
    return offset < m_nSize ? offset : kNoEntry;
}
