#pragma once

#include <cstdint>
#include <cstring>

#include "common/RecordArray.h"
#include "common/RecordBuffer.h"

#pragma pack(push, 1)

// Head of one keyword. The Russian name follows, terminated, then the
// English name, terminated.
struct KeywordRec {
    static constexpr uint16_t kHeadSize = 12;
    static constexpr uint16_t kMinLength = kHeadSize + 2;
    // The reader and the classifier build records in buffers of this size.
    static constexpr uint16_t kBuildCapacity = 256;

    uint16_t length;
    uint16_t index;        // 1 to 65535; 0 until the table assigns one
    uint16_t parentIndex;  // 0 at the top level
    uint16_t symbolWord;
    uint32_t timeStamp;  // seconds since 1970

    uint8_t Symbol() const { return static_cast<uint8_t>(symbolWord); }
    uint8_t SymbolSet() const { return static_cast<uint8_t>((symbolWord >> 8) & 0x3F); }
    bool IsVisible() const { return (symbolWord & kVisible) != 0; }
    bool IsActive() const { return (symbolWord & kActive) != 0; }

    void SetSymbol(uint8_t symbol) {
        symbolWord = static_cast<uint16_t>((symbolWord & 0xFF00) | symbol);
    }
    void SetSymbolSet(uint8_t set) {
        symbolWord = static_cast<uint16_t>((symbolWord & ~0x3F00) | ((set & 0x3F) << 8));
    }
    void SetVisible(bool visible) { SetFlag(kVisible, visible); }
    void SetActive(bool active) { SetFlag(kActive, active); }

    const char* RussianName() const { return reinterpret_cast<const char*>(this) + kHeadSize; }
    char* RussianName() { return reinterpret_cast<char*>(this) + kHeadSize; }
    const char* EnglishName() const { return RussianName() + std::strlen(RussianName()) + 1; }

private:
    static constexpr uint16_t kVisible = 0x4000;
    static constexpr uint16_t kActive = 0x8000;

    void SetFlag(uint16_t bit, bool on) {
        symbolWord = static_cast<uint16_t>(on ? symbolWord | bit : symbolWord & ~bit);
    }
};

#pragma pack(pop)

static_assert(sizeof(KeywordRec) == KeywordRec::kHeadSize);

// Replaces the Russian name, the English name or both (null keeps a name),
// moving the English name behind a new Russian one, and sets the length.
// 0 and the record unchanged when both are null or the record would grow
// beyond `capacity` bytes.
uint16_t SetNames(KeywordRec* record, const char* russianName, const char* englishName,
                  uint16_t capacity);

namespace fw {
class File;
}

// A classifier: keywords in a tree by their parent index, found by index.
class CKeywordTable {
public:
    static constexpr uint32_t kMaxIndex = 65535;

    CKeywordTable();
    ~CKeywordTable();
    CKeywordTable(const CKeywordTable&) = delete;
    CKeywordTable& operator=(const CKeywordTable&) = delete;

    // Appends the record; a record without index or time stamp gets the next
    // index or the current time, written back into it. The offset, or -1
    // when no index is left or the table cannot grow.
    int32_t AddKeyword(KeywordRec* record);
    // 0 for index 0 or an index without a record.
    uint16_t DeleteKeyword(uint16_t index);
    // Deletes the record at `offset`; 0 unless the index has that record
    // there.
    uint16_t DeleteRecordAt(int32_t offset);
    // Puts `record`, stamped with the current time, in place of the indexed
    // record at `offset`, whose index it must have. 1, or -1 when the offset
    // holds no indexed record of that index or the store cannot take it.
    int32_t ReplaceRecord(KeywordRec* record, int32_t offset);
    // 0 when the index cannot grow.
    uint16_t RebuildIndex();

    // Offset of the record with that index, or -1.
    int32_t OffsetOf(uint16_t index) const;
    const KeywordRec* FindKeyword(uint16_t index) const;

    // The contents become those of a keyword file. 0 when it cannot be
    // opened (the table unchanged) or a line is malformed (the lines before
    // it stay), else 1.
    uint16_t ImportCsv(const char* fileName);
    // 0 when the file cannot be written; an existing file is then kept.
    uint16_t ExportCsv(const char* fileName) const;

    uint32_t m_nNextIndex = 1;
    uint16_t m_bBulkLoad = 0;  // while set, additions leave the index alone
    CRecordBuffer m_Records;
    CRecordArray m_Index;  // int32 offsets by keyword index; -1 none

private:
    // The record's index when the index has that record at `offset`, else 0.
    uint16_t IndexedAt(int32_t offset) const;
    int32_t IndexEntry(uint32_t index) const;
    void SetIndexEntry(uint32_t index, int32_t offset);
    // Makes the index hold `count` entries, the new ones -1.
    bool GrowIndex(uint32_t count);
    void RemoveRecord(int32_t offset, uint16_t index);
    // Moves every entry behind `offset` by `delta` bytes.
    void ShiftEntriesBehind(int32_t offset, int32_t delta);
    void Empty();
    // Adds the lines after the header; false at the first that fails.
    bool ReadCsvRecords(fw::File& file);
};

// The keyword file: one header line, then one line per record.
inline constexpr int kCsvLineCapacity = 512;  // a line and its terminator

const char* CsvHeader();
// Writes the record's line, without a line end, into `out` of
// kCsvLineCapacity bytes; its length, or -1 when it does not fit.
int32_t FormatCsvLine(const KeywordRec* record, char* out);
// Fills the record, of `capacity` bytes, from one line without its line
// end; 0 when a field is missing or out of range or the names do not fit.
uint16_t ParseCsvLine(KeywordRec* record, const char* line, uint16_t capacity);
// The text after the next comma; null when there is none or nothing follows.
const char* NextField(const char* text);
// The text after the next pair of commas; null when there is none.
const char* NextNameField(const char* text);
