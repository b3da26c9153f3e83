// Decoding names and kind words, and composing display names.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/CaseTables.h"
#include "common/Transliteration.h"
#include "mapdata/InterfaceLanguage.h"
#include "mapdata/SharedMap.h"
#include "platform/Cp1251.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Shared by the case structs below, which all have a name field. GoogleTest accepts only letters,
// digits and underscores in these names, and they must be unique within a suite.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& caseInfo) {
    return caseInfo.param.name;
}

// These numbers serve both as the kind byte of a record and as the code after a \x01 byte in a
// text: "\x01\x05" stands for the dictionary word of kStreet. SetUp leaves kEmptySlot without a
// word.
constexpr uint8_t kStreet = 5;
constexpr uint8_t kBig = 3;
constexpr uint8_t kLongWord = 10;
constexpr uint8_t kEmptySlot = 9;
constexpr char kCanary = 'x';

// One name record as a map file holds it; `length` overrides the length word.
Bytes Record(uint8_t kind, const std::string& text, int length = -1) {
    // A negative length means "compute it", because 0 is itself a damaged value that the tests
    // need. "ab" gives 2 + 3 = 5 by default; with an override of 40 the word says 40 although 5
    // bytes follow.
    auto word = static_cast<uint16_t>(length >= 0 ? length : static_cast<int>(text.size()) + 3);
    Bytes bytes = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8), kind};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

Bytes Synonym(const std::string& text, uint32_t mainOffset, uint8_t realKind) {
    // The 16 bytes besides the text are the 3-byte head and a 13-byte trailer: four for the main
    // offset, one for the real kind and eight zeros.
    Bytes bytes = Record(NameRec::kKindSynonym, text, static_cast<int>(text.size()) + 16);
    // Lowest byte first, so 0x12345678 is stored as 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(mainOffset >> shift));
    }
    bytes.push_back(realKind);
    bytes.insert(bytes.end(), 8, 0);
    return bytes;
}

class NameFixture : public testing::Test {
protected:
    void SetUp() override {
        InitCaseTables();
        InitTranslitTable();
        // The address is bound, not the value, so a test can switch the interface language later
        // just by assigning m_english.
        interface_language::BindFlag(&m_english);
        CDictionaryBuffer& dictionary = m_map.m_Dictionary;
        // The last argument picks the form: 0 is the full word, 1 the short one, 2 and 3 the same
        // pair in English. Having English forms that differ from the transliteration, "street"
        // against "ulitsa", lets the tests tell which of the two was used.
        dictionary.SetText("улица"_cp1251, kStreet, 0);
        dictionary.SetText("ул."_cp1251, kStreet, 1);
        // Names never read the English forms; they are transliterated.
        dictionary.SetText("street", kStreet, 2);
        dictionary.SetText("st.", kStreet, 3);
        dictionary.SetText("Большая"_cp1251, kBig, 0);
        dictionary.SetText("Б."_cp1251, kBig, 1);
        // One such word fits a name buffer, but two in a row do not, which
        // ExpansionStopsAtTheCapacity uses.
        dictionary.SetText(std::string(200, 'w').c_str(), kLongWord, 0);
    }

    // The flag lives in the fixture, so the binding has to go before the fixture is destroyed.
    void TearDown() override { interface_language::BindFlag(nullptr); }

    // Appends bytes to the names block as they are, damaged or not.
    int32_t Append(const Bytes& bytes) {
        CNameBuffer& names = m_map.m_Names;
        // The old size is where the new bytes begin, so it is read before the block grows.
        // Appending nothing returns the block's end, an offset at which no record starts.
        int32_t offset = names.GetSize();
        EXPECT_EQ(names.SetSize(offset + static_cast<int32_t>(bytes.size())), 1);
        if (!bytes.empty()) {
            std::memcpy(names.GetPtr(offset), bytes.data(), bytes.size());
        }
        return offset;
    }

    // Calls `decode` on a buffer of 300 canary bytes and checks that nothing
    // past `capacity` was written.
    template <typename Decode>
    std::string Run(std::size_t capacity, Decode decode) {
        // The array is larger than the capacities in use, which leaves room to notice an overrun.
        // A capacity above 300 must not be passed, since the decoder would be told of space that
        // isn't there.
        std::array<char, 300> out;
        out.fill(kCanary);
        decode(out.data(), capacity);
        for (std::size_t i = capacity; i < out.size(); ++i) {
            EXPECT_EQ(out[i], kCanary) << "written at " << i;
        }
        // With capacity 0 nothing may be written, not even a terminator, so the array is still all
        // canaries and can't be read as a string. With a larger capacity the decoder has to
        // terminate its text.
        return capacity == 0 ? std::string() : std::string(out.data());
    }

    std::string Name(int32_t offset, uint16_t mode,
                     std::size_t capacity = CMapData::kNameSearchSize) {
        return Run(capacity, [&](char* out, std::size_t size) {
            m_map.GetNameText(out, offset, mode, size);
        });
    }

    std::string Kind(int32_t offset, uint16_t mode,
                     std::size_t capacity = CMapData::kNameSearchSize) {
        return Run(capacity, [&](char* out, std::size_t size) {
            m_map.GetNameKindText(out, offset, mode, size);
        });
    }

    uint16_t m_english = 0;
    CSharedMap m_map;
};

// --- Names in the four modes ---

struct DecodeCase {
    const char* name;
    Bytes record;
    // Indexed by mode. Bit 0 chooses the short form of dictionary words and bit 1 transliterates,
    // so mode 3 gives "ul." where mode 1 gives its Cyrillic form.
    std::array<std::string, 4> byMode;
};

// Suits texts in Latin letters without dictionary words, since neither the short form nor
// transliteration changes them.
std::array<std::string, 4> SameInEveryMode(const std::string& text) {
    return {text, text, text, text};
}

class NameDecodeTest : public NameFixture, public testing::WithParamInterface<DecodeCase> {};

TEST_P(NameDecodeTest, DecodesInEveryMode) {
    Append(Record(NameRec::kKindNone, "Мира"_cp1251));  // the record is not the first
    int32_t offset = Append(GetParam().record);
    for (uint16_t mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(Name(offset, mode), GetParam().byMode[mode]) << "mode " << mode;
    }
}

// The limit is on the text and not on the record: 255 bytes decode for a plain name (length 258)
// and for a synonym (length 271), and one more byte makes both invalid. An escape with no code
// after it, or with a code that has no word, adds nothing. The text holding a zero byte is built
// with an explicit length, because the constructor would otherwise stop at the zero.
INSTANTIATE_TEST_SUITE_P(
    Records, NameDecodeTest,
    testing::Values(
        DecodeCase{"EscapedWord",
                   Record(kStreet, "\x01\x05"),
                   {"улица"_cp1251, "ул."_cp1251, "ulitsa", "ul."}},
        DecodeCase{
            "WordAndText",
            Record(kStreet, "\x01\x03 Садовая"_cp1251),
            {"Большая Садовая"_cp1251, "Б. Садовая"_cp1251, "Bol'shaya Sadovaya", "B. Sadovaya"}},
        DecodeCase{"PlainText",
                   Record(kStreet, "Ленина"_cp1251),
                   {"Ленина"_cp1251, "Ленина"_cp1251, "Lenina", "Lenina"}},
        DecodeCase{"EmptySlotGivesNothing", Record(kStreet, "a\x01\x09z"), SameInEveryMode("az")},
        DecodeCase{"TrailingEscapeEndsText", Record(kStreet, "ab\x01"), SameInEveryMode("ab")},
        DecodeCase{"ZeroByteEndsText", Record(kStreet, std::string("ab\0cd", 5)),
                   SameInEveryMode("ab")},
        DecodeCase{"SynonymTrailerIsNoText",
                   Synonym("Ильича"_cp1251, 0, kStreet),
                   {"Ильича"_cp1251, "Ильича"_cp1251, "Il'icha", "Il'icha"}},
        DecodeCase{"Text255Decodes", Record(1, std::string(255, 'n')),
                   SameInEveryMode(std::string(255, 'n'))},
        DecodeCase{"Text256IsInvalid", Record(1, std::string(256, 'n')),
                   SameInEveryMode("<<Invalid name>>")},
        DecodeCase{"SynonymText255Decodes", Synonym(std::string(255, 's'), 0, 1),
                   SameInEveryMode(std::string(255, 's'))},
        DecodeCase{"SynonymText256IsInvalid", Synonym(std::string(256, 's'), 0, 1),
                   SameInEveryMode("<<Invalid name>>")}),
    CaseName<DecodeCase>);

TEST_F(NameFixture, MissingNamesAreUnnamedInTheModesLanguage) {
    Append(Record(kStreet, "Ленина"_cp1251));
    // Negative offsets and kNoName mean "no name", which is reported differently from an offset
    // that points at damaged data. The language of the placeholder comes from the mode, as
    // m_english stays 0 throughout.
    for (int32_t offset : {-1, -70000, static_cast<int32_t>(ObjectRec::kNoName)}) {
        EXPECT_EQ(Name(offset, 0), "<<Без имени>>"_cp1251);
        EXPECT_EQ(Name(offset, 1), "<<Без имени>>"_cp1251);
        EXPECT_EQ(Name(offset, 2), "<<Unnamed>>");
        EXPECT_EQ(Name(offset, 3), "<<Unnamed>>");
        EXPECT_EQ(Kind(offset, 1), "");
    }
}

// --- Offsets and records outside the block ---

struct DamageCase {
    const char* name;
    Bytes tail;            // appended after one good record
    int32_t offsetInTail;  // where the decode is asked to start
};

class DamagedNameTest : public NameFixture, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedNameTest, IsAnInvalidNameWithoutKindWord) {
    Append(Record(kStreet, "Ленина"_cp1251));
    // The good record is 3 + 6 = 9 bytes long, so the tail starts at 9. That is why
    // LargestNameOffset subtracts 9: the decode is asked for exactly 0x3FFFE.
    int32_t offset = Append(GetParam().tail) + GetParam().offsetInTail;
    for (uint16_t mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(Name(offset, mode), "<<Invalid name>>");
        EXPECT_EQ(Kind(offset, mode), "");
    }
}

// The records fail for different reasons: fewer than 3 bytes left for the head, a length of 40
// with 5 bytes present, a length below 3, and a synonym below 16. The synonym's 15 bytes are
// really there, so it is refused for its missing trailer and not for running past the block.
INSTANTIATE_TEST_SUITE_P(
    Offsets, DamagedNameTest,
    testing::Values(DamageCase{"AtBlockEnd", {}, 0}, DamageCase{"PastBlockEnd", {}, 1000},
                    DamageCase{"LargestNameOffset", {}, 0x3FFFE - 9},
                    DamageCase{"HeadCutByBlockEnd", {7, 0}, 0},
                    DamageCase{"RunsPastBlockEnd", Record(kStreet, "ab", 40), 0},
                    DamageCase{"ZeroLength", Record(kStreet, "ab", 0), 0},
                    DamageCase{"ShorterThanHead", Record(kStreet, "ab", 2), 0},
                    DamageCase{"SynonymWithoutTrailerRoom",
                               Record(NameRec::kKindSynonym, "abcdefghijkl", 15), 0}),
    CaseName<DamageCase>);

// --- Capacities ---

TEST_F(NameFixture, ExpansionStopsAtTheCapacity) {
    int32_t doubled = Append(Record(1, "\x01\x0a\x01\x0a"));  // 400 characters
    // The cut falls inside the second word: 200 characters of the first and 55 of the second, then
    // the terminator.
    EXPECT_EQ(Name(doubled, 0), std::string(255, 'w'));
    EXPECT_EQ(Name(doubled, 2), std::string(255, 'w'));
    EXPECT_EQ(Name(doubled, 0, 10), std::string(9, 'w'));

    int32_t street = Append(Record(kStreet, "\x01\x03 Садовая"_cp1251));
    // Capacity 10 leaves 9 characters, here the 7-letter word, the blank and one letter of the
    // next word. Transliterated, the first word alone takes all 9.
    EXPECT_EQ(Name(street, 0, 10), std::string("Большая Садовая"_cp1251, 9));
    EXPECT_EQ(Name(street, 2, 10), "Bol'shaya");
    // Capacity 1 has room for the terminator alone, while capacity 0 must leave the buffer
    // untouched.
    EXPECT_EQ(Name(street, 0, 1), "");
    EXPECT_EQ(Name(street, 0, 0), "");
    EXPECT_EQ(Kind(street, 0, 4), std::string("улица"_cp1251, 3));
    EXPECT_EQ(Kind(street, 2, 4), "uli");
    // The placeholders obey the capacity too, so a small buffer shows just their beginning.
    EXPECT_EQ(Name(-1, 0, 5), std::string("<<Без имени>>"_cp1251, 4));
    EXPECT_EQ(Name(-1, 2, 5), "<<Un");
    EXPECT_EQ(Name(m_map.m_Names.GetSize(), 0, 6), "<<Inv");
}

// --- Kind words ---

struct KindCase {
    const char* name;
    Bytes record;
    std::array<const char*, 4> byMode;
};

class KindWordTest : public NameFixture, public testing::WithParamInterface<KindCase> {};

// Kind words follow the same four modes as names, but a missing word gives an empty text and no
// placeholder.
TEST_P(KindWordTest, ReadsTheKindsWordInEveryMode) {
    int32_t offset = Append(GetParam().record);
    for (uint16_t mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(Kind(offset, mode), GetParam().byMode[mode]) << "mode " << mode;
    }
}

// For a synonym the kind byte is 254, which names no word; the word comes from the real kind in
// the trailer, here 5.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindWordTest,
    testing::Values(
        KindCase{"DictionaryWord",
                 Record(kStreet, "Ленина"_cp1251),
                 {"улица"_cp1251, "ул."_cp1251, "ulitsa", "ul."}},
        KindCase{"SynonymTakesItsRealKind",
                 Synonym("Ильича"_cp1251, 0, kStreet),
                 {"улица"_cp1251, "ул."_cp1251, "ulitsa", "ul."}},
        KindCase{"NoKindWord", Record(NameRec::kKindNone, "Мира"_cp1251), {"", "", "", ""}},
        KindCase{"EmptyDictionarySlot", Record(kEmptySlot, "Мира"_cp1251), {"", "", "", ""}}),
    CaseName<KindCase>);

// --- The transliterating forms ---

TEST_F(NameFixture, GetNameTextTTransliteratesInTheEnglishInterface) {
    int32_t street = Append(Record(kStreet, "\x01\x03 Садовая"_cp1251));
    auto nameT = [&](uint16_t mode) {
        return Run(CMapData::kDisplayTextSize, [&](char* out, std::size_t size) {
            m_map.GetNameTextT(out, street, mode, size);
        });
    };
    // With the Russian interface the modes 0 and 1 act as in GetNameText. With the English one the
    // same modes give what GetNameText gives for 2 and 3.
    EXPECT_EQ(nameT(0), "Большая Садовая"_cp1251);
    EXPECT_EQ(nameT(1), "Б. Садовая"_cp1251);
    m_english = 1;
    EXPECT_EQ(nameT(0), "Bol'shaya Sadovaya");
    EXPECT_EQ(nameT(1), "B. Sadovaya");
}

TEST_F(NameFixture, GetNameTextTHoldsADisplayText) {
    int32_t longName = Append(Record(1, std::string(254, 'n')));
    std::string text =
        Run(200, [&](char* out, std::size_t size) { m_map.GetNameTextT(out, longName, 0, size); });
    // The smaller of the two limits wins: a capacity of 200 is still cut to a display text, and a
    // capacity of 4 leaves three characters.
    EXPECT_EQ(text, std::string(CMapData::kDisplayTextSize - 1, 'n'));
    EXPECT_EQ(
        Run(4, [&](char* out, std::size_t size) { m_map.GetNameTextT(out, longName, 0, size); }),
        "nnn");
}

TEST_F(NameFixture, GetNameKindTextTFollowsTheModeNotTheInterface) {
    int32_t street = Append(Record(kStreet, "Ленина"_cp1251));
    auto kindT = [&](uint16_t mode) {
        return Run(CMapData::kNameSearchSize, [&](char* out, std::size_t size) {
            m_map.GetNameKindTextT(out, street, mode, size);
        });
    };
    // English is switched on while mode 1 still gives Cyrillic; below it is off while mode 3 still
    // gives Latin letters.
    m_english = 1;
    EXPECT_EQ(kindT(1), "ул."_cp1251);
    EXPECT_EQ(kindT(3), "ul.");
    m_english = 0;
    EXPECT_EQ(kindT(3), "ul.");
}

// --- Display names of objects ---

enum NameRef { kLenina, kMira, kHouse, kLong, kNoName, kNoCode, kBeyondBlock };

// In a two-part layer the code field holds the offset of the first part, the street, and the name
// field that of the second, the house number. In other layers the name field alone makes the
// display name, and the code plays no part in it.
struct DisplayCase {
    const char* name;
    bool twoPart;
    NameRef nameField;
    NameRef codeField;
    bool english;
    std::string expected;
};

class DisplayNameFixture : public NameFixture {
protected:
    void SetUp() override {
        // The base runs first, as it fills the dictionary and binds the language flag.
        NameFixture::SetUp();
        m_offsets[kLenina] = Append(Record(kStreet, "Ленина"_cp1251));
        m_offsets[kMira] = Append(Record(NameRec::kKindNone, "Мира"_cp1251));
        m_offsets[kHouse] = Append(Record(NameRec::kKindNone, "12"));
        m_offsets[kLong] = Append(Record(kStreet, std::string(254, 'n')));
        m_offsets[kNoName] = ObjectRec::kNoName;
        m_offsets[kNoCode] = ObjectRec::kNoCode;
        m_offsets[kBeyondBlock] = 0x3FFF0;  // fits both fields
    }

    // One layer of one object; returns the object's index.
    int32_t AddObjectInLayer(bool twoPart, NameRef nameField, NameRef codeField) {
        LayerRec layer{};
        // A layer records where its objects begin, so it must be added before its object, while
        // the count is still the index that object will get.
        layer.firstObject = static_cast<uint32_t>(m_map.m_Objects.GetCount());
        layer.flags = twoPart ? LayerRec::kTwoPartNames : 0;
        m_map.m_Layers.Add(&layer);
        ObjectRec object{};
        object.SetNameOffset(m_offsets[nameField]);
        object.SetCode(m_offsets[codeField]);
        object.SetLastPart(true);
        int32_t index = m_map.m_Objects.GetCount();
        m_map.m_Objects.Add(&object);
        // Layers and objects were added directly to their buffers, so the header's counts are
        // brought up to date before the map is asked for names.
        m_map.UpdateHeaderCounts();
        return index;
    }

    std::string DisplayName(int32_t object, std::size_t capacity = CMapData::kDisplayTextSize) {
        return Run(capacity,
                   [&](char* out, std::size_t size) { m_map.GetObjectName(out, object, size); });
    }

    // kBeyondBlock has to stay the last enumerator, since it sizes this array.
    uint32_t m_offsets[kBeyondBlock + 1] = {};
};

class DisplayNameTest : public DisplayNameFixture,
                        public testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayNameTest, ComposesNameKindAndSecondPart) {
    const DisplayCase& c = GetParam();
    // This layer lacks the two-part flag, so using the first layer's flags for the object under
    // test would give a wrong name in the two-part cases.
    AddObjectInLayer(false, kMira, kMira);  // the object is not in the first layer
    int32_t object = AddObjectInLayer(c.twoPart, c.nameField, c.codeField);
    m_english = c.english ? 1 : 0;
    EXPECT_EQ(DisplayName(object), c.expected);
}

// The pieces are name, blank, short kind word, then a comma and the second part. The blank stays
// even without a kind word, hence the text ending in a blank and "<<Invalid name>> , 12". A
// missing first part empties the whole text, while a missing second part shows the placeholder. In
// English that placeholder is the transliterated Russian one and not "<<Unnamed>>".
INSTANTIATE_TEST_SUITE_P(
    Objects, DisplayNameTest,
    testing::Values(
        DisplayCase{"NameAndKind", false, kLenina, kHouse, false, "Ленина ул."_cp1251},
        DisplayCase{"NoKindWordEndsInBlank", false, kMira, kHouse, false, "Мира "_cp1251},
        DisplayCase{"NoName", false, kNoName, kLenina, false, ""},
        DisplayCase{"NameBeyondBlock", false, kBeyondBlock, kLenina, false, "<<Invalid name>> "},
        DisplayCase{"TwoParts", true, kHouse, kLenina, false, "Ленина ул., 12"_cp1251},
        DisplayCase{"TwoPartsNoFirstPart", true, kHouse, kNoCode, false, ""},
        DisplayCase{"TwoPartsFirstPartNoName", true, kHouse, kNoName, false, ""},
        DisplayCase{"TwoPartsNoSecondPart", true, kNoName, kLenina, false,
                    "Ленина ул., <<Без имени>>"_cp1251},
        DisplayCase{"TwoPartsFirstPartBeyondBlock", true, kHouse, kBeyondBlock, false,
                    "<<Invalid name>> , 12"},
        DisplayCase{"English", true, kHouse, kLenina, true, "Lenina ul., 12"},
        DisplayCase{"EnglishNoSecondPart", true, kNoName, kLenina, true,
                    "Lenina ul., <<Bez imeni>>"},
        DisplayCase{"CutTo119Characters", true, kHouse, kLong, false, std::string(119, 'n')}),
    CaseName<DisplayCase>);

TEST_F(DisplayNameFixture, IsCutToTheCallersCapacity) {
    int32_t object = AddObjectInLayer(true, kHouse, kLenina);
    EXPECT_EQ(DisplayName(object, 8), std::string("Ленина ул., 12"_cp1251, 7));
    EXPECT_EQ(DisplayName(object, 0), "");
}

TEST_F(DisplayNameFixture, PointObjectsShowTheirText) {
    AddObjectInLayer(false, kLenina, kLenina);
    fw::Point at{100, 200};
    const std::string text = "Кафе Ёлка"_cp1251;
    int32_t first = m_map.m_PointObjects.AddObject(&at, 1, 'J', text.c_str(),
                                                   static_cast<uint16_t>(text.size()));
    ASSERT_EQ(first, 0);
    // Point objects share the object number space: 100000000 plus the record's offset in the point
    // block. An offset inside a record, such as 3, or beyond the block gives an empty text.
    EXPECT_EQ(DisplayName(100000000 + first), text);
    m_english = 1;
    EXPECT_EQ(DisplayName(100000000 + first), "Kafe Yolka");
    EXPECT_EQ(DisplayName(100000000 + first + 3), "") << "no record starts there";
    EXPECT_EQ(DisplayName(100000000 + 99999), "");
}

TEST_F(NameFixture, ObjectFieldsComeFromTheirBits) {
    ObjectRec object{};
    // Starting from all ones shows that the setters also clear bits, since 0x2ABCD and 0x1BCDEF
    // both contain zeros. The object is changed after the first Add, so that record must be a copy
    // to keep reading as kNoName and kNoCode.
    std::memset(object.bytes, 0xFF, sizeof object.bytes);
    m_map.m_Objects.Add(&object);
    object.SetNameOffset(0x2ABCD);
    object.SetCode(0x1BCDEF);
    // Neighbouring fields are set last, which would expose a setter that spills into the name or
    // the code.
    object.SetWordCount(0x3FFF);
    object.SetLastPart(true);
    m_map.m_Objects.Add(&object);

    EXPECT_EQ(m_map.GetObjectNameIndex(0), ObjectRec::kNoName);
    EXPECT_EQ(m_map.GetObjectCode(0), ObjectRec::kNoCode);
    EXPECT_EQ(m_map.GetObjectNameIndex(1), 0x2ABCDu);
    EXPECT_EQ(m_map.GetObjectCode(1), 0x1BCDEFu);
}

}  // namespace
