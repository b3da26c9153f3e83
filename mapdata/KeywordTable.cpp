/*
 * Keeps keyword records of varying length in one byte store and finds them through an array of
 * byte offsets by keyword index. Deleting or resizing a record moves those behind it, so the
 * offsets are shifted in the same call. Import empties the table, adds parsed lines while the
 * array is left alone, then rebuilds the array in one pass. Export walks the store in its own
 * order. The line formatter and parser mirror each other, so a change of format has to be made in
 * both.
 */
#include "mapdata/KeywordTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/File.h"
#include "platform/SystemInfo.h"

namespace {

constexpr int32_t kReservedIndexEntries = 128;
constexpr int32_t kIndexGrowBy = 64;
constexpr int32_t kNoRecord = -1;
// This limits each name by itself. Two names of 126 would need 14 + 252 = 266 bytes, more than the
// 256 of a build buffer, so SetNames still checks the sum.
constexpr std::size_t kMaxNameLength = 126;
// A line end included, as the line buffer of the classic reader held it.
constexpr std::size_t kMaxLineLength = kCsvLineCapacity - 1;

uint32_t CurrentStamp() {
    return static_cast<uint32_t>(fw::CurrentTime());
}

// The decimal number at the start of a field, blanks skipped; 0 when none.
int64_t FieldNumber(const char* field) {
    return std::strtoll(field, nullptr, 10);
}

// An index field; none when the number does not fit an index.
std::optional<uint16_t> IndexField(const char* field) {
    int64_t number = FieldNumber(field);
    if (number < 0 || number > CKeywordTable::kMaxIndex) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(number);
}

// The name between its field's start and the pair of commas before `next`.
bool ReadName(const char* start, const char* next, std::string& name) {
    // The next field starts behind the pair, so the two commas come off: for abc,,de it is start +
    // 5 and the length is 3.
    auto length = static_cast<std::size_t>(next - 2 - start);
    if (length > kMaxNameLength) {
        return false;
    }
    name.assign(start, length);
    return true;
}

// The lines of a text file, read in blocks, without their line ends.
class CsvLineReader {
public:
    enum class Result { kLine, kEnd, kTooLong };

    explicit CsvLineReader(fw::File& file) : m_file(file) {}

    // Drops everything up to and including the next line end.
    void SkipLine() {
        // Dropping each searched block keeps the buffer small however long the line is. Without a
        // line end the buffer ends up empty, and Next then answers kEnd.
        while (!FindLineEnd()) {
            m_start = m_buffer.size();
            if (!FillBuffer()) {
                return;
            }
        }
        m_start = m_lineEnd + 1;
    }

    // A line longer than kMaxLineLength is not taken apart: it is refused.
    Result Next(std::string& line) {
        while (!FindLineEnd()) {
            // Checked before each further read, so a file without line ends cannot pile up in the
            // buffer.
            if (m_buffer.size() - m_start > kMaxLineLength) {
                return Result::kTooLong;
            }
            if (!FillBuffer()) {
                return TakeLastLine(line);
            }
        }
        // The line end counts: 510 characters and LF pass, 511 and LF do not.
        if (m_lineEnd + 1 - m_start > kMaxLineLength) {
            return Result::kTooLong;
        }
        line.assign(m_buffer, m_start, m_lineEnd - m_start);
        m_start = m_lineEnd + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return Result::kLine;
    }

private:
    static constexpr std::size_t kBlockSize = 4096;

    bool FindLineEnd() {
        m_lineEnd = m_buffer.find('\n', m_start);
        return m_lineEnd != std::string::npos;
    }

    // Appends the next block; false at the end of the file.
    bool FillBuffer() {
        // The unread tail moves to the front and the new block goes behind it, so a line that
        // spans two blocks comes out whole. Positions found earlier no longer hold, which is why
        // both callers search again.
        m_buffer.erase(0, m_start);
        m_start = 0;
        std::size_t kept = m_buffer.size();
        m_buffer.resize(kept + kBlockSize);
        std::size_t got = m_file.Read(m_buffer.data() + kept, kBlockSize);
        m_buffer.resize(kept + got);
        return got != 0;
    }

    Result TakeLastLine(std::string& line) {
        if (m_start >= m_buffer.size()) {
            return Result::kEnd;
        }
        line.assign(m_buffer, m_start);
        m_start = m_buffer.size();
        return Result::kLine;
    }

    fw::File& m_file;
    std::string m_buffer;
    std::size_t m_start = 0;
    std::size_t m_lineEnd = std::string::npos;
};

}  // namespace

uint16_t SetNames(KeywordRec* record, const char* russianName, const char* englishName,
                  uint16_t capacity) {
    if (russianName == nullptr && englishName == nullptr) {
        return 0;
    }
    // Copies first: either name may lie inside the record itself.
    std::string russian = russianName != nullptr ? russianName : record->RussianName();
    std::string english = englishName != nullptr ? englishName : record->EnglishName();
    // kMinLength already includes both terminators: abc and de give 14 + 3 + 2 = 19.
    std::size_t length = KeywordRec::kMinLength + russian.size() + english.size();
    if (length > capacity) {
        return 0;
    }
    char* names = record->RussianName();
    std::memcpy(names, russian.c_str(), russian.size() + 1);
    std::memcpy(names + russian.size() + 1, english.c_str(), english.size() + 1);
    record->length = static_cast<uint16_t>(length);
    return 1;
}

CKeywordTable::CKeywordTable() {
    m_Index.m_nElemSize = sizeof(int32_t);
    m_Index.Allocate(kReservedIndexEntries, kIndexGrowBy);
}

CKeywordTable::~CKeywordTable() = default;

int32_t CKeywordTable::AddKeyword(KeywordRec* record) {
    // After index 65535 the counter stands at 65536 and further additions are refused, those with
    // an index of their own too.
    if (m_nNextIndex > kMaxIndex || record->length < KeywordRec::kMinLength) {
        return -1;
    }
    if (record->index == 0) {
        record->index = static_cast<uint16_t>(m_nNextIndex);
    }
    if (record->timeStamp == 0) {
        record->timeStamp = CurrentStamp();
    }
    int32_t offset = m_Records.Append(record);
    if (offset < 0) {
        return -1;
    }
    uint16_t index = record->index;
    if (m_bBulkLoad == 0) {
        if (!GrowIndex(index + 1u)) {
            // Taken out again, so the store keeps no record that the index cannot find.
            m_Records.Delete(offset);
            return -1;
        }
        SetIndexEntry(index, offset);
    }
    // An index brought along can lie ahead: 500 makes the next one 501, while a lower one changes
    // nothing.
    m_nNextIndex = std::max(m_nNextIndex, index + 1u);
    return offset;
}

// The number is not given out again before the table is emptied, and keywords that name it as
// their parent keep doing so.
uint16_t CKeywordTable::DeleteKeyword(uint16_t index) {
    int32_t offset = OffsetOf(index);
    if (index == 0 || offset == kNoRecord) {
        return 0;
    }
    RemoveRecord(offset, index);
    return 1;
}

uint16_t CKeywordTable::DeleteRecordAt(int32_t offset) {
    uint16_t index = IndexedAt(offset);
    if (index == 0) {
        return 0;
    }
    RemoveRecord(offset, index);
    return 1;
}

int32_t CKeywordTable::ReplaceRecord(KeywordRec* record, int32_t offset) {
    uint16_t index = IndexedAt(offset);
    if (index == 0 || record->index != index || record->length < KeywordRec::kMinLength) {
        return -1;
    }
    record->timeStamp = CurrentStamp();
    // Read before Replace overwrites it; the difference in length is how far the records behind
    // move.
    int32_t oldLength = CRecordBuffer::RecordLength(m_Records.GetPtr(offset));
    if (m_Records.Replace(record, offset) < 0) {
        return -1;
    }
    ShiftEntriesBehind(offset, record->length - oldLength);
    return 1;
}

// Needs m_nNextIndex to lie above the indexes in use, as AddKeyword keeps it. When two records
// share an index, the later one in the store gets the entry.
uint16_t CKeywordTable::RebuildIndex() {
    if (!GrowIndex(m_nNextIndex)) {
        return 0;
    }
    uint32_t count = static_cast<uint32_t>(m_Index.GetCount());
    for (uint32_t k = 0; k < count; ++k) {
        SetIndexEntry(k, kNoRecord);
    }
    for (const uint8_t* p = m_Records.GetFirst(); p != nullptr; p = m_Records.GetNext(p)) {
        uint16_t index = reinterpret_cast<const KeywordRec*>(p)->index;
        if (index < count) {
            SetIndexEntry(index, static_cast<int32_t>(p - m_Records.m_pData));
        }
    }
    return 1;
}

int32_t CKeywordTable::OffsetOf(uint16_t index) const {
    return index < m_Index.GetCount() ? IndexEntry(index) : kNoRecord;
}

// The pointer leads into the store, so a later change of the table can make it stale.
const KeywordRec* CKeywordTable::FindKeyword(uint16_t index) const {
    int32_t offset = OffsetOf(index);
    return offset == kNoRecord ? nullptr
                               : reinterpret_cast<const KeywordRec*>(m_Records.GetPtr(offset));
}

uint16_t CKeywordTable::ImportCsv(const char* fileName) {
    fw::File file;
    if (fileName == nullptr ||
        !file.Open(fileName, fw::File::kModeRead | fw::File::kShareDenyNone)) {
        return 0;
    }
    Empty();
    m_bBulkLoad = 1;
    bool complete = ReadCsvRecords(file);
    m_bBulkLoad = 0;
    // Done after a failed line as well, so that the records read before it can be found.
    bool indexed = RebuildIndex() != 0;
    return complete && indexed ? 1 : 0;
}

bool CKeywordTable::ReadCsvRecords(fw::File& file) {
    try {
        CsvLineReader lines(file);
        lines.SkipLine();
        std::string line;
        CsvLineReader::Result result;
        while ((result = lines.Next(line)) == CsvLineReader::Result::kLine) {
            uint8_t buffer[KeywordRec::kBuildCapacity] = {};
            auto* record = reinterpret_cast<KeywordRec*>(buffer);
            // An empty line has no fields and so ends the import as malformed.
            if (ParseCsvLine(record, line.c_str(), sizeof buffer) == 0 || AddKeyword(record) < 0) {
                return false;
            }
        }
        return result == CsvLineReader::Result::kEnd;
    } catch (const fw::FileException&) {
        return false;
    }
}

uint16_t CKeywordTable::ExportCsv(const char* fileName) const {
    constexpr uint32_t kMode = fw::File::kModeWrite | fw::File::kModeCreate |
                               fw::File::kModeReplace | fw::File::kShareExclusive;
    fw::File file;
    if (fileName == nullptr || !file.Open(fileName, kMode)) {
        return 0;
    }
    std::string text = CsvHeader();
    text += '\n';
    for (const uint8_t* p = m_Records.GetFirst(); p != nullptr; p = m_Records.GetNext(p)) {
        char line[kCsvLineCapacity];
        int32_t length = FormatCsvLine(reinterpret_cast<const KeywordRec*>(p), line);
        if (length < 0) {
            return 0;  // the file is discarded and the old one kept
        }
        text.append(line, static_cast<std::size_t>(length));
        text += '\n';
    }
    try {
        file.Write(text.data(), text.size());
        // Closed inside the try, so that a failure reported only on closing gives 0 too.
        file.Close();
    } catch (const fw::FileException&) {
        return 0;
    }
    return 1;
}

// An offset inside a record is refused: whatever number stands there, its entry holds a record's
// start and so differs from the offset. The bound keeps the head readable; with 40 bytes stored,
// 28 is the last offset read.
uint16_t CKeywordTable::IndexedAt(int32_t offset) const {
    if (offset < 0 || offset > m_Records.m_nSize - KeywordRec::kHeadSize) {
        return 0;
    }
    uint16_t index = reinterpret_cast<const KeywordRec*>(m_Records.GetPtr(offset))->index;
    return index != 0 && OffsetOf(index) == offset ? index : 0;
}

int32_t CKeywordTable::IndexEntry(uint32_t index) const {
    int32_t offset;
    std::memcpy(&offset, m_Index.GetAt(static_cast<int32_t>(index)), sizeof offset);
    return offset;
}

void CKeywordTable::SetIndexEntry(uint32_t index, int32_t offset) {
    std::memcpy(m_Index.GetAt(static_cast<int32_t>(index)), &offset, sizeof offset);
}

bool CKeywordTable::GrowIndex(uint32_t count) {
    auto old = static_cast<uint32_t>(m_Index.GetCount());
    if (count <= old) {
        return true;
    }
    if (m_Index.EnsureCount(static_cast<int32_t>(count)) == 0) {
        return false;
    }
    for (uint32_t k = old; k < count; ++k) {
        SetIndexEntry(k, kNoRecord);
    }
    return true;
}

void CKeywordTable::RemoveRecord(int32_t offset, uint16_t index) {
    int32_t length = CRecordBuffer::RecordLength(m_Records.GetPtr(offset));
    SetIndexEntry(index, kNoRecord);
    m_Records.Delete(offset);
    ShiftEntriesBehind(offset, -length);
}

// Has to follow each change of a record's size. With 20 bytes removed at offset 40, an entry of 60
// becomes 40 and one of 10 stays. Empty entries hold -1, below any offset, and so are not moved.
void CKeywordTable::ShiftEntriesBehind(int32_t offset, int32_t delta) {
    auto count = static_cast<uint32_t>(m_Index.GetCount());
    for (uint32_t k = 0; k < count; ++k) {
        int32_t entry = IndexEntry(k);
        if (entry > offset) {
            SetIndexEntry(k, entry + delta);
        }
    }
}

// Zeroes the full capacity, not only the used part, except in borrowed memory. The next index
// restarts at 1, since 0 marks a record without one.
void CKeywordTable::Empty() {
    auto clearBytes = [](CRecordBuffer& block) {
        if (block.m_pData != nullptr && block.m_bBorrowed == 0) {
            std::memset(block.m_pData, 0, static_cast<std::size_t>(block.m_nCapacity));
        }
    };
    clearBytes(m_Records);
    clearBytes(m_Index);
    m_Records.SetSize(0);
    m_Index.SetCount(0);
    m_nNextIndex = 1;
}

const char* CsvHeader() {
    return "timeStamp, index, parentIndex, rusName,, englName,, symbolSet, symbol, visibilityFlag, "
           "activityFlag";
}

int32_t FormatCsvLine(const KeywordRec* record, char* out) {
    // The stamp is written as the signed 32-bit number the classic writer gave.
    int length = std::snprintf(out, kCsvLineCapacity, "%ld,%u,%u,%s,,%s,,%u,%u,%u,%u",
                               static_cast<long>(static_cast<int32_t>(record->timeStamp)),
                               unsigned{record->index}, unsigned{record->parentIndex},
                               record->RussianName(), record->EnglishName(),
                               unsigned{record->SymbolSet()}, unsigned{record->Symbol()},
                               record->IsVisible() ? 1u : 0u, record->IsActive() ? 1u : 0u);
    // snprintf returns the length the full line needs, so 512 or more means it was cut; 511 is the
    // longest that fits.
    return length >= 0 && length < kCsvLineCapacity ? length : -1;
}

// Finds the field starts first, then fills the record. In 100,5,0,abc,,de,,1,65,1,1 the stamp is
// 100, the index 5, the parent 0, the names abc and de, the symbol set 1 and the symbol 65, with
// both flags on.
uint16_t ParseCsvLine(KeywordRec* record, const char* line, uint16_t capacity) {
    const char* index = NextField(line);
    const char* parent = index != nullptr ? NextField(index) : nullptr;
    const char* russian = parent != nullptr ? NextField(parent) : nullptr;
    const char* english = russian != nullptr ? NextNameField(russian) : nullptr;
    const char* symbolSet = english != nullptr ? NextNameField(english) : nullptr;
    const char* symbol = symbolSet != nullptr ? NextField(symbolSet) : nullptr;
    const char* visibility = symbol != nullptr ? NextField(symbol) : nullptr;
    const char* activity = visibility != nullptr ? NextField(visibility) : nullptr;
    // A missing field makes the rest of the chain null, so testing the last pointer covers them
    // all.
    if (activity == nullptr) {
        return 0;
    }
    std::optional<uint16_t> indexValue = IndexField(index);
    std::optional<uint16_t> parentValue = IndexField(parent);
    std::string russianName;
    std::string englishName;
    if (!indexValue || !parentValue || !ReadName(russian, english, russianName) ||
        !ReadName(english, symbolSet, englishName) ||
        SetNames(record, russianName.c_str(), englishName.c_str(), capacity) == 0) {
        return 0;
    }
    record->index = *indexValue;
    record->parentIndex = *parentValue;
    // A stamp written as -1 comes back as 4294967295.
    record->timeStamp = static_cast<uint32_t>(FieldNumber(line));
    // Cleared first, since the setters change only their own bits. Set 1, symbol 65 and both flags
    // give 0xC141.
    record->symbolWord = 0;
    record->SetSymbolSet(static_cast<uint8_t>(FieldNumber(symbolSet) & 0x3F));
    record->SetSymbol(static_cast<uint8_t>(FieldNumber(symbol) & 0xFF));
    // Only the lowest bit counts, so 2 reads as off.
    record->SetVisible((FieldNumber(visibility) & 1) != 0);
    record->SetActive((FieldNumber(activity) & 1) != 0);
    return 1;
}

const char* NextField(const char* text) {
    const char* comma = std::strchr(text, ',');
    return comma != nullptr && comma[1] != '\0' ? comma + 1 : nullptr;
}

// Names end at a pair, so a single comma inside one is kept. The result can be an empty string.
const char* NextNameField(const char* text) {
    const char* pair = std::strstr(text, ",,");
    return pair != nullptr ? pair + 2 : nullptr;
}
