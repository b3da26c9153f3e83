#include <algorithm>
#include <cstring>
#include <optional>

#include "common/CaseTables.h"
#include "common/Transliteration.h"
#include "mapdata/InterfaceLanguage.h"
#include "mapdata/MapData.h"
#include "platform/Cp1251.h"

namespace {

constexpr int32_t kNoNameOffset = static_cast<int32_t>(ObjectRec::kNoName);
constexpr const char* kUnnamedEnglish = "<<Unnamed>>";
constexpr const char* kUnnamedRussian = "<<Без имени>>"_cp1251;
constexpr const char* kInvalidName = "<<Invalid name>>";

// Filters of the mask search.
constexpr uint16_t kFilterSkipUnkinded = 1;
constexpr uint16_t kFilterOnlyUnkinded = 2;

constexpr uint16_t kModeFull = 0;
constexpr uint16_t kModeFullLatin = 2;
constexpr uint16_t kModeShortLatin = 3;

// Modes 2 and 3 take the dictionary forms of 0 and 1 and transliterate.
bool IsLatinMode(uint16_t mode) {
    return mode == kModeFullLatin || mode == kModeShortLatin;
}

int16_t FormOfMode(uint16_t mode) {
    return IsLatinMode(mode) ? static_cast<int16_t>(mode - kModeFullLatin)
                             : static_cast<int16_t>(mode);
}

// Copies at most capacity - 1 bytes of the text through `table` and
// terminates; capacity 0 writes nothing.
char* CopyCut(const char* text, char* out, std::size_t capacity, const uint8_t* table = nullptr) {
    if (capacity == 0) {
        return out;
    }
    std::size_t length = 0;
    for (; length + 1 < capacity && text[length] != '\0'; ++length) {
        auto byte = static_cast<uint8_t>(text[length]);
        out[length] = static_cast<char>(table != nullptr ? table[byte] : byte);
    }
    out[length] = '\0';
    return out;
}

char* CopyThroughCopyTable(const char* text, char* out, std::size_t capacity) {
    return CopyCut(text, out, capacity, CopyTable());
}

// The record at `offset` when it lies wholly inside the block, with room for
// a synonym's trailer; null for anything else. An offset inside a record
// cannot be told from a record start, but whatever it reads stays inside
// the block.
const NameRec* NameRecordAt(const CNameBuffer& names, int32_t offset) {
    if (offset < 0 || offset > names.m_nSize - NameRec::kHeadSize) {
        return nullptr;
    }
    const auto* record = reinterpret_cast<const NameRec*>(names.m_pData + offset);
    uint16_t length = record->length;
    uint16_t shortest = record->IsSynonym() ? NameRec::kMinSynonymLength : NameRec::kMinLength;
    return length >= shortest && length <= names.m_nSize - offset ? record : nullptr;
}

// Appends the terminated word to the text of `length` bytes in out without
// passing `last`; returns the new length.
std::size_t AppendWord(const char* word, char* out, std::size_t length, std::size_t last) {
    for (; *word != '\0' && length < last; ++word) {
        out[length++] = *word;
    }
    return length;
}

// The record's text with its escapes expanded in `form` (capacity > 0). A
// text ends at a zero byte, as the terminated text it becomes would, and at
// an escape without its index byte. Returns the length.
std::size_t ExpandEscapes(const NameRec& record, int16_t form, const CDictionaryBuffer& dictionary,
                          char* out, std::size_t capacity) {
    const char* bytes = record.Text();
    const auto count = static_cast<std::size_t>(record.TextLength());
    const std::size_t last = capacity - 1;
    std::size_t length = 0;
    for (std::size_t i = 0; i < count && length < last; ++i) {
        // Bytes above the escape stand for themselves; one test keeps the
        // search's walk fast.
        if (static_cast<uint8_t>(bytes[i]) > NameRec::kEscape) {
            out[length++] = bytes[i];
            continue;
        }
        if (bytes[i] == '\0' || ++i == count) {
            break;
        }
        const char* word = dictionary.GetRecordPtr(static_cast<uint8_t>(bytes[i]), form);
        length = word != nullptr ? AppendWord(word, out, length, last) : length;
    }
    out[length] = '\0';
    return length;
}

// The decoded text of a record inside the block (capacity > 0); returns
// its length.
std::size_t DecodeRecord(const NameRec& record, uint16_t mode, const CDictionaryBuffer& dictionary,
                         char* out, std::size_t capacity) {
    if (record.TextLength() >= static_cast<int32_t>(CMapData::kNameSearchSize)) {
        return std::strlen(CopyCut(kInvalidName, out, capacity));
    }
    if (!IsLatinMode(mode)) {
        return ExpandEscapes(record, FormOfMode(mode), dictionary, out, capacity);
    }
    char decoded[CMapData::kNameSearchSize];
    ExpandEscapes(record, FormOfMode(mode), dictionary, decoded, sizeof decoded);
    return std::strlen(Transliterate(decoded, out, capacity));
}

// How often each byte's transliteration holds a given character, case
// folded. Transliterating turns each byte into its own letters and then
// only changes their case or drops some, so a text whose bytes hold the
// character fewer times than the mask does cannot match: the search skips
// transliterating it.
class LatinSources {
public:
    LatinSources(const char* mask, std::size_t maskLength)
        : m_wanted(static_cast<uint8_t>(mask[0])) {
        m_needed = static_cast<uint32_t>(std::count(mask, mask + maskLength, mask[0]));
        const uint8_t* lower = LowerCaseTable();
        for (int byte = 1; byte < 256; ++byte) {
            const char single[2] = {static_cast<char>(byte), '\0'};
            char latin[8];
            TransliterateRaw(single, latin, sizeof latin);
            for (const char* c = latin; *c != '\0'; ++c) {
                m_count[byte] += lower[static_cast<uint8_t>(*c)] == m_wanted ? 1 : 0;
            }
        }
    }

    uint8_t CountOf(uint8_t byte) const { return m_count[byte]; }
    bool Suffices(uint32_t count) const { return count >= m_needed; }

    bool SufficeIn(const char* text) const {
        uint32_t count = 0;
        for (; *text != '\0'; ++text) {
            count += m_count[static_cast<uint8_t>(*text)];
        }
        return Suffices(count);
    }

private:
    uint8_t m_wanted;
    uint32_t m_needed = 0;
    uint8_t m_count[256] = {};
};

// What each byte of a raw record text says to the mask search, built per
// call. A record whose bytes are all above the escape decodes in mode 0 to
// exactly those bytes, so one pass over them tells whether the text can
// hold the mask's first character, how often its transliteration can, or
// whether it must be decoded first.
class RawTextClasses {
public:
    static constexpr uint8_t kMaskStart = 1;  // folds to the mask's first character
    static constexpr uint8_t kNeedsDecoding = 2;

    struct Summary {
        uint8_t classes;
        uint32_t latinCount;  // of the mask's first character, when transliterated
    };

    RawTextClasses(char first, const LatinSources* latin) {
        const uint8_t* lower = LowerCaseTable();
        for (int byte = 0; byte < 256; ++byte) {
            uint8_t classes = lower[byte] == static_cast<uint8_t>(first) ? kMaskStart : 0;
            m_classes[byte] =
                byte <= static_cast<uint8_t>(NameRec::kEscape) ? kNeedsDecoding : classes;
            m_latinCount[byte] = latin != nullptr ? latin->CountOf(static_cast<uint8_t>(byte)) : 0;
        }
    }

    Summary Of(const char* text, std::size_t length) const {
        Summary summary{0, 0};
        for (std::size_t i = 0; i < length; ++i) {
            const auto byte = static_cast<uint8_t>(text[i]);
            summary.classes |= m_classes[byte];
            summary.latinCount += m_latinCount[byte];
        }
        return summary;
    }

private:
    uint8_t m_classes[256] = {};
    uint8_t m_latinCount[256] = {};
};

bool PassesFilter(const NameRec& record, uint16_t filter) {
    switch (filter) {
        case kFilterSkipUnkinded:
            return record.kind != NameRec::kKindNone;
        case kFilterOnlyUnkinded:
            return record.kind == NameRec::kKindNone;
        default:
            return true;
    }
}

}  // namespace

char* CMapData::GetNameText(char* out, int32_t nameOffset, uint16_t mode,
                            std::size_t capacity) const {
    if (capacity == 0) {
        return out;
    }
    if (nameOffset < 0 || nameOffset == kNoNameOffset) {
        return CopyCut(IsLatinMode(mode) ? kUnnamedEnglish : kUnnamedRussian, out, capacity);
    }
    const NameRec* record = NameRecordAt(m_Names, nameOffset);
    if (record == nullptr) {
        return CopyCut(kInvalidName, out, capacity);
    }
    DecodeRecord(*record, mode, m_Dictionary, out, capacity);
    return out;
}

char* CMapData::GetNameKindText(char* out, int32_t nameOffset, uint16_t mode,
                                std::size_t capacity) const {
    if (capacity == 0) {
        return out;
    }
    out[0] = '\0';
    // Only the name itself shows that it is missing or damaged.
    const NameRec* record =
        nameOffset == kNoNameOffset ? nullptr : NameRecordAt(m_Names, nameOffset);
    if (record == nullptr || record->kind == NameRec::kKindNone) {
        return out;
    }
    uint8_t kind = record->IsSynonym() ? record->Trailer().realKind : record->kind;
    if (!IsLatinMode(mode)) {
        return m_Dictionary.GetText(out, kind, FormOfMode(mode), capacity);
    }
    char word[kNameSearchSize];
    m_Dictionary.GetText(word, kind, FormOfMode(mode), sizeof word);
    return Transliterate(word, out, capacity);
}

char* CMapData::GetNameTextT(char* out, int32_t nameOffset, uint16_t mode,
                             std::size_t capacity) const {
    char text[kDisplayTextSize];
    GetNameText(text, nameOffset, mode, sizeof text);
    return FinishDisplayText(text, out, capacity);
}

char* CMapData::GetNameKindTextT(char* out, int32_t nameOffset, uint16_t mode,
                                 std::size_t capacity) const {
    char word[kNameSearchSize];
    GetNameKindText(word, nameOffset, mode, sizeof word);
    return CopyThroughCopyTable(word, out, capacity);
}

int32_t CMapData::FindNameByMask(char* out, int32_t startOffset, char* mask, uint16_t anchored,
                                 uint16_t filter, std::size_t capacity) const {
    LowerInPlace(mask);
    CopyCut("", out, capacity);
    const std::size_t maskLength = std::strlen(mask);
    const bool english = interface_language::IsEnglish();
    const uint8_t* lower = LowerCaseTable();
    auto matches = [&](const char* text, std::size_t length) {
        bool firstMatches = anchored == 0 || maskLength == 0 ||
                            lower[static_cast<uint8_t>(text[0])] == static_cast<uint8_t>(mask[0]);
        return firstMatches && ContainsFoldedMask(text, length, mask, maskLength);
    };

    // An empty mask matches the first name there is, so it needs neither.
    std::optional<LatinSources> sources;
    std::optional<RawTextClasses> classes;
    if (maskLength > 0) {
        if (english) {
            sources.emplace(mask, maskLength);
        }
        classes.emplace(mask[0], sources ? &*sources : nullptr);
    }

    char text[kNameSearchSize];
    char latin[kNameSearchSize];
    // The text of mode 2 is that of mode 0 transliterated.
    auto latinMatch = [&](const char* decoded) -> const char* {
        Transliterate(decoded, latin, sizeof latin);
        return matches(latin, std::strlen(latin)) ? latin : nullptr;
    };
    auto decodedMatch = [&](const NameRec& record) -> const char* {
        if (matches(text, DecodeRecord(record, kModeFull, m_Dictionary, text, sizeof text))) {
            return text;
        }
        return english && maskLength > 0 && sources->SufficeIn(text) ? latinMatch(text) : nullptr;
    };
    // The raw bytes are tested in place; only a text that may match is
    // copied out, to be returned or transliterated.
    auto rawMatch = [&](const char* raw, std::size_t length,
                        RawTextClasses::Summary summary) -> const char* {
        const bool direct =
            (summary.classes & RawTextClasses::kMaskStart) != 0 && matches(raw, length);
        if (!direct && (!english || !sources->Suffices(summary.latinCount))) {
            return nullptr;
        }
        std::memcpy(text, raw, length);
        text[length] = '\0';
        return direct ? text : latinMatch(text);
    };

    const NameRec* record = nullptr;
    // A zero, short or overlong length word ends the walk.
    for (int32_t offset = startOffset; (record = NameRecordAt(m_Names, offset)) != nullptr;
         offset += record->length) {
        if (!PassesFilter(*record, filter)) {
            continue;
        }
        const auto length = static_cast<std::size_t>(record->TextLength());
        RawTextClasses::Summary summary{RawTextClasses::kNeedsDecoding, 0};
        if (classes && length < kNameSearchSize) {
            summary = classes->Of(record->Text(), length);
        }
        const char* found = (summary.classes & RawTextClasses::kNeedsDecoding) != 0
                                ? decodedMatch(*record)
                                : rawMatch(record->Text(), length, summary);
        if (found != nullptr) {
            CopyThroughCopyTable(found, out, capacity);
            return offset;
        }
    }
    return -1;
}

int32_t CMapData::FindNameExact(char* text, uint8_t kind, uint16_t filter) const {
    char wanted[kNameSearchSize];
    const std::size_t length = std::strlen(text);
    // No decoded name is that long.
    if (length >= sizeof wanted) {
        return -1;
    }
    std::memcpy(wanted, text, length + 1);
    char found[kNameSearchSize];
    int32_t result = -1;
    for (int32_t offset = 0;
         (offset = FindNameByMask(found, offset, text, 1, filter, sizeof found)) >= 0;
         offset = m_Names.GetNextOffset(offset)) {
        if (std::strcmp(found, wanted) == 0 && NameRecordAt(m_Names, offset)->kind == kind) {
            result = offset;
            break;
        }
    }
    std::memcpy(text, wanted, length + 1);
    return result;
}

char* CMapData::FinishDisplayText(const char* text, char* out, std::size_t capacity) {
    if (!interface_language::IsEnglish()) {
        return CopyThroughCopyTable(text, out, capacity);
    }
    char latin[kDisplayTextSize];
    Transliterate(text, latin, sizeof latin);
    return CopyThroughCopyTable(latin, out, capacity);
}

bool CMapData::ContainsFoldedMask(const char* text, std::size_t textLength, const char* mask,
                                  std::size_t maskLength) {
    if (maskLength == 0) {
        return true;
    }
    const uint8_t* lower = LowerCaseTable();
    const auto first = static_cast<uint8_t>(mask[0]);
    for (std::size_t start = 0; start + maskLength <= textLength; ++start) {
        if (lower[static_cast<uint8_t>(text[start])] != first) {
            continue;
        }
        std::size_t matched = 1;
        while (matched < maskLength && lower[static_cast<uint8_t>(text[start + matched])] ==
                                           static_cast<uint8_t>(mask[matched])) {
            ++matched;
        }
        if (matched == maskLength) {
            return true;
        }
    }
    return false;
}
