// Searching names by mask, objects by name and names by exact text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/CaseTables.h"
#include "common/Transliteration.h"
#include "mapdata/InterfaceLanguage.h"
#include "mapdata/SharedMap.h"
#include "platform/Cp1251.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One generator serves the different case structs; it needs nothing from them but a name that
// GoogleTest accepts.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& caseInfo) {
    return caseInfo.param.name;
}

constexpr uint8_t kStreet = 1;
constexpr uint8_t kAvenue = 2;
constexpr uint8_t kBig = 3;
// Stands for "no name" in the case tables. It must stay negative, since the values from 0 up are
// NameId indexes.
constexpr int32_t kNone = -1;

// The sample names, in block order.
enum NameId {
    kLenina,
    kSadovaya,
    kMira,
    kAxab,
    kXab,
    kTverskaya,
    kWildcards,
    kYolki,
    kIlyicha,
    kHouse12,
    kHouse12a,
    kHouse3,
    kLeninaAvenue,
    kShchukina,
    kNameCount
};

class NameSearchFixture : public testing::Test {
protected:
    // Searches return the first hit from their start offset, so the order of these names is part
    // of the expected results: with filter 2 and an empty mask the hit is kMira and not kHouse12,
    // because kMira comes earlier. A new name is least disturbing at the end, but it may still
    // match a mask that now finds nothing.
    void SetUp() override {
        InitCaseTables();
        InitTranslitTable();
        // The flag is bound by address, so assigning m_english inside a test changes the language
        // for the next call.
        interface_language::BindFlag(&m_english);
        CDictionaryBuffer& dictionary = m_map.m_Dictionary;
        dictionary.SetText("улица"_cp1251, kStreet, 0);
        dictionary.SetText("ул."_cp1251, kStreet, 1);
        dictionary.SetText("Большая"_cp1251, kBig, 0);

        CNameBuffer& names = m_map.m_Names;
        m_names[kLenina] = names.AddName("Ленина"_cp1251, kStreet);
        // Stored as an escape plus text; searches have to see the expanded form.
        m_names[kSadovaya] = names.AddName("\x01\x03 Садовая"_cp1251, kStreet);
        m_names[kMira] = names.AddName("Мира"_cp1251, NameRec::kKindNone);
        m_names[kAxab] = names.AddName("axab", kStreet);
        m_names[kXab] = names.AddName("xab", kStreet);
        m_names[kTverskaya] = names.AddName("Tverskaya ROAD", kStreet);
        m_names[kWildcards] = names.AddName("a*b?", kStreet);
        m_names[kYolki] = names.AddName("ЁЛКИ"_cp1251, kStreet);
        m_names[kIlyicha] = names.AddSynonym(m_names[kLenina], "Ильича"_cp1251, kStreet);
        m_names[kHouse12] = names.AddName("12", NameRec::kKindNone);
        m_names[kHouse12a] = names.AddName("12а"_cp1251, NameRec::kKindNone);
        m_names[kHouse3] = names.AddName("3", NameRec::kKindNone);
        m_names[kLeninaAvenue] = names.AddName("Ленина"_cp1251, kAvenue);
        m_names[kShchukina] = names.AddName("ЩУКИНА"_cp1251, kStreet);
    }

    // Unbound here because m_english is destroyed with the fixture.
    void TearDown() override { interface_language::BindFlag(nullptr); }

    uint16_t m_english = 0;
    CSharedMap m_map;
    int32_t m_names[kNameCount] = {};
};

// --- FindNameByMask ---

struct MaskCase {
    const char* name;
    const char* mask;
    // Nonzero requires the first characters of mask and text to be equal, but the whole mask may
    // then occur anywhere. So "ab" finds "axab", whose first letter fits and which holds "ab" at
    // index 2, but not "xab".
    uint16_t anchored;
    // 1 skips names of kKindNone, 2 takes just those, and 0 takes both sorts.
    uint16_t filter;
    // In English a name that doesn't match in Cyrillic gets a second try in its transliterated
    // form.
    bool english;
    int32_t startName;  // kNone: offset 0
    int32_t foundName;  // kNone: nothing found
    // The text comes back in the form that matched: in English "len" returns "Lenina", while the
    // same mask in Cyrillic returns the Cyrillic name.
    const char* text;
};

class FindNameByMaskTest : public NameSearchFixture,
                           public testing::WithParamInterface<MaskCase> {};

TEST_P(FindNameByMaskTest, FindsTheNextMatchingName) {
    const MaskCase& c = GetParam();
    m_english = c.english ? 1 : 0;
    // The mask is folded in place, so a literal can't be passed; the copy limits masks to 63
    // characters.
    char mask[64];
    std::strcpy(mask, c.mask);
    char out[CMapData::kNameSearchSize];
    // Old contents must not survive a failed search, which has to leave an empty text.
    std::strcpy(out, "stale");
    // The start offset itself is included, so starting at kXab can find kXab.
    int32_t start = c.startName == kNone ? 0 : m_names[c.startName];

    int32_t found = m_map.FindNameByMask(out, start, mask, c.anchored, c.filter, sizeof out);

    EXPECT_EQ(found, c.foundName == kNone ? -1 : m_names[c.foundName]);
    EXPECT_STREQ(out, c.text);
}

// Some cases depend on what lies between start and hit. CyrillicAIsNotLatinA starts at kMira,
// which filter 1 skips, then passes four names with a Latin "a" and one without either before
// reaching kIlyicha. The mask "hchu" begins in the middle of the Latin spelling of one Cyrillic
// letter, so the fallback must search the transliterated text; turning the mask back into Cyrillic
// would not find it. An asterisk and a question mark are plain characters here.
INSTANTIATE_TEST_SUITE_P(
    Masks, FindNameByMaskTest,
    testing::Values(
        MaskCase{"CyrillicCaseFolded", "ЛЕН"_cp1251, 0, 1, false, kNone, kLenina, "Ленина"_cp1251},
        MaskCase{"YoCaseFolded", "ёлки"_cp1251, 0, 1, false, kNone, kYolki, "ЁЛКИ"_cp1251},
        MaskCase{"LatinCaseFolded", "tVeRsKaYa road", 0, 1, false, kNone, kTverskaya,
                 "Tverskaya ROAD"},
        MaskCase{"InsideTheText", "ина"_cp1251, 0, 1, false, kNone, kLenina, "Ленина"_cp1251},
        MaskCase{"DictionaryWordIsSearched", "ая с"_cp1251, 0, 1, false, kNone, kSadovaya,
                 "Большая Садовая"_cp1251},
        MaskCase{"CyrillicAIsNotLatinA", "а"_cp1251, 0, 1, false, kMira, kIlyicha, "Ильича"_cp1251},
        MaskCase{"AnchoredFirstCharacterThenAnywhere", "ab", 1, 1, false, kNone, kAxab, "axab"},
        MaskCase{"AnchoredRejectsOtherFirstCharacter", "ab", 1, 1, false, kXab, kNone, ""},
        MaskCase{"NotAnchoredTakesIt", "ab", 0, 1, false, kXab, kXab, "xab"},
        MaskCase{"AnchoredFoldsTheFirstCharacter", "лен"_cp1251, 1, 1, false, kNone, kLenina,
                 "Ленина"_cp1251},
        MaskCase{"AsteriskStandsForItself", "*", 0, 1, false, kNone, kWildcards, "a*b?"},
        MaskCase{"QuestionMarkStandsForItself", "b?", 0, 1, false, kNone, kWildcards, "a*b?"},
        MaskCase{"NoWildcardMatching", "a?b", 0, 1, false, kNone, kNone, ""},
        MaskCase{"EmptyMaskMatchesEveryText", "", 0, 1, false, kNone, kLenina, "Ленина"_cp1251},
        MaskCase{"EmptyAnchoredMask", "", 1, 1, false, kSadovaya, kSadovaya,
                 "Большая Садовая"_cp1251},
        MaskCase{"FilterOneSkipsNoKind", "мир"_cp1251, 0, 1, false, kNone, kNone, ""},
        MaskCase{"FilterTwoOnlyNoKind", "", 0, 2, false, kNone, kMira, "Мира"_cp1251},
        MaskCase{"OtherFilterTakesAll", "мир"_cp1251, 0, 0, false, kNone, kMira, "Мира"_cp1251},
        MaskCase{"SynonymsAreNames", "ильич"_cp1251, 0, 1, false, kNone, kIlyicha, "Ильича"_cp1251},
        MaskCase{"StartsAtTheStartOffset", "ленин"_cp1251, 0, 1, false, kSadovaya, kLeninaAvenue,
                 "Ленина"_cp1251},
        MaskCase{"RussianHasNoFallback", "len", 0, 1, false, kNone, kNone, ""},
        MaskCase{"EnglishFallbackTransliterates", "len", 0, 1, true, kNone, kLenina, "Lenina"},
        MaskCase{"EnglishCyrillicMatchKeepsCyrillic", "лен"_cp1251, 0, 1, true, kNone, kLenina,
                 "Ленина"_cp1251},
        MaskCase{"EnglishFallbackSeesDictionaryWords", "bol'sh", 0, 1, true, kNone, kSadovaya,
                 "Bol'shaya Sadovaya"},
        MaskCase{"EnglishFallbackInsideALetter", "hchu", 0, 1, true, kNone, kShchukina,
                 "SHCHUKINA"},
        MaskCase{"EnglishFallbackIsAnchoredToo", "enin", 1, 1, true, kNone, kNone, ""}),
    CaseName<MaskCase>);

TEST_F(NameSearchFixture, MaskIsFoldedInPlace) {
    char mask[16];
    std::strcpy(mask, "ЛеН Tv"_cp1251);
    char out[CMapData::kNameSearchSize];
    m_map.FindNameByMask(out, 0, mask, 0, 1, sizeof out);
    // Both alphabets are folded, and the change is visible to the caller, who has to keep a copy
    // if the original spelling matters.
    EXPECT_STREQ(mask, "лен tv"_cp1251);
}

TEST_F(NameSearchFixture, StartsOutsideTheBlockFindNothing) {
    char out[CMapData::kNameSearchSize];
    // The size is the first offset past the last record. With an empty mask and filter 0 every
    // sample name would match, so -1 here can come just from the start offset.
    for (int32_t start : {-1, -1000, m_map.m_Names.GetSize(), m_map.m_Names.GetSize() + 1}) {
        char mask[] = "";
        std::strcpy(out, "stale");
        EXPECT_EQ(m_map.FindNameByMask(out, start, mask, 0, 0, sizeof out), -1) << start;
        EXPECT_STREQ(out, "");
    }
}

TEST_F(NameSearchFixture, FoundTextIsCutToTheCapacity) {
    char mask[] = "len";
    m_english = 1;
    char out[8];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(m_map.FindNameByMask(out, 0, mask, 0, 1, 4), m_names[kLenina]);
    // Three characters and the terminator fill the capacity of 4, and the byte after it stays
    // untouched. The cut doesn't affect the returned offset.
    EXPECT_EQ(std::string(out, 4), std::string("Len\0", 4));
    EXPECT_EQ(out[4], 'x');
}

// The place finder's listing: every name with the mask, advancing past each hit.
TEST_F(NameSearchFixture, ListingWalksEveryMatch) {
    std::vector<std::pair<int32_t, std::string>> found;
    char out[CMapData::kNameSearchSize];
    // Moving on to the next record after a hit is essential: the search includes its start offset
    // and would return the same name forever. The walk ends when either call gives a negative
    // offset.
    for (int32_t offset = 0; offset >= 0; offset = m_map.m_Names.GetNextOffset(offset)) {
        char mask[8];
        // Written anew on each pass because the search may alter the mask.
        std::strcpy(mask, "а"_cp1251);
        offset = m_map.FindNameByMask(out, offset, mask, 0, 1, sizeof out);
        if (offset < 0) {
            break;
        }
        found.emplace_back(offset, out);
    }
    // kMira and kHouse12a also contain the letter but have no kind, so filter 1 leaves them out.
    std::vector<std::pair<int32_t, std::string>> expected = {
        {m_names[kLenina], "Ленина"_cp1251},
        {m_names[kSadovaya], "Большая Садовая"_cp1251},
        {m_names[kIlyicha], "Ильича"_cp1251},
        {m_names[kLeninaAvenue], "Ленина"_cp1251},
        {m_names[kShchukina], "ЩУКИНА"_cp1251}};
    EXPECT_EQ(found, expected);
}

// A length word that cannot start a record ends the walk there.
struct DamagedWalkCase {
    const char* name;
    Bytes damaged;
};

class DamagedNameWalkTest : public NameSearchFixture,
                            public testing::WithParamInterface<DamagedWalkCase> {};

// The length is given separately from the text, so a record can claim more or fewer bytes than it
// has.
Bytes Record(uint8_t kind, const std::string& text, int length) {
    auto word = static_cast<uint16_t>(length);
    Bytes bytes = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8), kind};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

TEST_P(DamagedNameWalkTest, StopsTheWalk) {
    CNameBuffer& names = m_map.m_Names;
    // The sample names go first, leaving one good record, the damaged one and another good one.
    names.Clear();
    int32_t first = names.AddName("first", kStreet);
    Bytes tail = GetParam().damaged;
    // Its length is right, 3 + 6 = 9, so the target would be found if the walk got past the
    // damage.
    Bytes after = Record(kStreet, "target", 9);
    tail.insert(tail.end(), after.begin(), after.end());
    int32_t at = names.GetSize();
    ASSERT_EQ(names.SetSize(at + static_cast<int32_t>(tail.size())), 1);
    std::memcpy(names.GetPtr(at), tail.data(), tail.size());

    char out[CMapData::kNameSearchSize];
    char all[] = "";
    char target[] = "target";
    // Damage further on does not hide the records in front of it.
    EXPECT_EQ(m_map.FindNameByMask(out, 0, all, 0, 0, sizeof out), first);
    EXPECT_EQ(m_map.FindNameByMask(out, 0, target, 0, 0, sizeof out), -1);
}

// A walk can't step over these lengths: 0 would stay in place, 2 would land inside the head, 5 is
// too short for a synonym's 16, and 300 exceeds the 14 bytes left.
INSTANTIATE_TEST_SUITE_P(
    Blocks, DamagedNameWalkTest,
    testing::Values(DamagedWalkCase{"ZeroLength", Record(kStreet, "ab", 0)},
                    DamagedWalkCase{"ShorterThanHead", Record(kStreet, "ab", 2)},
                    DamagedWalkCase{"SynonymWithoutTrailerRoom",
                                    Record(NameRec::kKindSynonym, "ab", 5)},
                    DamagedWalkCase{"RunsPastTheBlock", Record(kStreet, "ab", 300)}),
    CaseName<DamagedWalkCase>);

// --- FindObjectByName ---

class FindObjectByNameTest : public NameSearchFixture {
protected:
    void SetUp() override {
        // The base fills m_names, from which AddLayer takes its offsets.
        NameSearchFixture::SetUp();
        // Plain layers are skipped even where the code field matches.
        AddLayer(false, {{kHouse12, kLenina}});
        // Objects are numbered across layers: 0 is in the first, 1 to 5 in this one, 6 in the next
        // plain layer and 7 in the last. Object 2 has no second part, so it is not a hit even for
        // an empty search text.
        AddLayer(true, {{kHouse12, kLenina},
                        {kNone, kLenina},
                        {kHouse12, kSadovaya},
                        {kHouse12a, kLenina},
                        {kHouse3, kLenina}});
        AddLayer(false, {{kHouse3, kLenina}});
        AddLayer(true, {{kHouse12, kLenina}});
        // Once is enough, after the last layer, as long as it happens before the first search.
        m_map.UpdateHeaderCounts();
    }

    // Objects as (name field, code field) pairs of sample names.
    void AddLayer(bool twoPart, const std::vector<std::pair<int32_t, int32_t>>& objects) {
        LayerRec layer{};
        // The current object count becomes the layer's first object, so the layer has to be added
        // before its objects.
        layer.firstObject = static_cast<uint32_t>(m_map.m_Objects.GetCount());
        layer.flags = twoPart ? LayerRec::kTwoPartNames : 0;
        m_map.m_Layers.Add(&layer);
        for (auto [name, code] : objects) {
            ObjectRec object{};
            // Only the name may be kNone. The code is used directly as an index into m_names and
            // must be a real NameId.
            object.SetNameOffset(name == kNone ? ObjectRec::kNoName
                                               : static_cast<uint32_t>(m_names[name]));
            object.SetCode(static_cast<uint32_t>(m_names[code]));
            object.SetLastPart(true);
            m_map.m_Objects.Add(&object);
        }
    }

    // Every hit from `start` on, advancing past each one, with its display name.
    std::vector<std::pair<int32_t, std::string>> FindAll(NameId street, int32_t start,
                                                         const char* text) {
        std::vector<std::pair<int32_t, std::string>> found;
        char out[CMapData::kDisplayTextSize];
        // The street is identified by its offset, which the search compares with the objects' code
        // field; its text is not looked at.
        auto first = static_cast<uint32_t>(m_names[street]);
        // Each call starts at the given object, so the increment past the hit is what keeps the
        // loop from repeating it. The loop ends at the first negative result.
        for (int32_t object = start;
             (object = m_map.FindObjectByName(out, first, object, text, sizeof out)) >= 0;
             ++object) {
            found.emplace_back(object, out);
        }
        return found;
    }
};

struct ObjectSearchCase {
    const char* name;
    NameId street;
    // A negative start counts as the first object, and a start past the last one finds nothing.
    int32_t start;
    const char* text;
    std::vector<std::pair<int32_t, std::string>> expected;
};

class FindObjectByNameCaseTest : public FindObjectByNameTest,
                                 public testing::WithParamInterface<ObjectSearchCase> {};

TEST_P(FindObjectByNameCaseTest, FindsTheHousesOfTheStreet) {
    const ObjectSearchCase& c = GetParam();
    EXPECT_EQ(FindAll(c.street, c.start, c.text), c.expected);
}

// The expected display names: street, short kind word, comma and house number. The houses have no
// kind, so nothing follows the number.
const std::string kLenina12 = "Ленина ул., 12"_cp1251;
const std::string kLenina12a = "Ленина ул., 12а"_cp1251;
const std::string kLenina3 = "Ленина ул., 3"_cp1251;

// The text is compared with the second part: "2" finds 12 and 12а, but "4" finds nothing. Object 6
// is house 3 of the same street but lies in a plain layer, so "3" gives object 5 alone and a start
// at 6 moves on to 7. There are 8 objects, so a start of 8 is the first one out of range.
INSTANTIATE_TEST_SUITE_P(
    Searches, FindObjectByNameCaseTest,
    testing::Values(
        ObjectSearchCase{"EmptyTextTakesEveryNamedHouse",
                         kLenina,
                         0,
                         "",
                         {{1, kLenina12}, {4, kLenina12a}, {5, kLenina3}, {7, kLenina12}}},
        ObjectSearchCase{"TextAnywhereInTheSecondPart",
                         kLenina,
                         0,
                         "2",
                         {{1, kLenina12}, {4, kLenina12a}, {7, kLenina12}}},
        ObjectSearchCase{"TextIsCaseFolded", kLenina, 0, "12А"_cp1251, {{4, kLenina12a}}},
        ObjectSearchCase{
            "StartInsideALayer", kLenina, 4, "", {{4, kLenina12a}, {5, kLenina3}, {7, kLenina12}}},
        ObjectSearchCase{"StartInAPlainLayer", kLenina, 6, "", {{7, kLenina12}}},
        ObjectSearchCase{"NegativeStartIsTheFirstObject", kLenina, -5, "3", {{5, kLenina3}}},
        ObjectSearchCase{"StartBeyondTheObjects", kLenina, 8, "", {}},
        ObjectSearchCase{"OtherStreet", kSadovaya, 0, "", {{3, "Большая Садовая ул., 12"_cp1251}}},
        ObjectSearchCase{"NoMatch", kLenina, 0, "4", {}}),
    CaseName<ObjectSearchCase>);

TEST_F(FindObjectByNameTest, LeavesTheCallersTextAlone) {
    char text[8];
    std::strcpy(text, "12А"_cp1251);
    char out[CMapData::kDisplayTextSize];
    // The capital letter still matches house 12а, object 4, so folding happens, but unlike with
    // FindNameByMask the caller doesn't see it.
    EXPECT_EQ(
        m_map.FindObjectByName(out, static_cast<uint32_t>(m_names[kLenina]), 0, text, sizeof out),
        4);
    EXPECT_STREQ(text, "12А"_cp1251);
}

TEST_F(FindObjectByNameTest, DisplayNameFollowsTheInterface) {
    m_english = 1;
    // Switching the language changes the returned text, not which objects are found.
    EXPECT_EQ(FindAll(kLenina, 0, "3"),
              (std::vector<std::pair<int32_t, std::string>>{{5, "Lenina ul., 3"}}));
}

TEST_F(NameSearchFixture, FindObjectByNameNeedsLayers) {
    char out[CMapData::kDisplayTextSize];
    // As with the mask search, a failure has to empty the output instead of leaving old text.
    std::strcpy(out, "stale");
    EXPECT_EQ(m_map.FindObjectByName(out, 0, 0, "", sizeof out), -1);
    EXPECT_STREQ(out, "");
}

// --- FindNameExact ---

struct ExactCase {
    const char* name;
    const char* text;
    // Compared with the record's own kind byte. A synonym is therefore found under kKindSynonym
    // and not under the real kind in its trailer.
    uint8_t kind;
    // The same filter as in the mask search, applied in addition to the kind: filter 1 with
    // kKindNone can't find anything.
    uint16_t filter;
    int32_t foundName;
};

class FindNameExactTest : public NameSearchFixture,
                          public testing::WithParamInterface<ExactCase> {};

TEST_P(FindNameExactTest, FindsTextAndKind) {
    const ExactCase& c = GetParam();
    // A writable copy, compared with the original afterwards, to show that the search leaves its
    // argument as it was.
    char text[64];
    std::strcpy(text, c.text);
    EXPECT_EQ(m_map.FindNameExact(text, c.kind, c.filter),
              c.foundName == kNone ? -1 : m_names[c.foundName]);
    EXPECT_STREQ(text, c.text);
}

// Comparison is by decoded text, so the dictionary word has to be spelled out to find kSadovaya.
// Case and full length count, and a record with the right text but the wrong kind is passed over,
// which is how kLeninaAvenue is reached behind kLenina.
INSTANTIATE_TEST_SUITE_P(
    Texts, FindNameExactTest,
    testing::Values(ExactCase{"TextAndKind", "Ленина"_cp1251, kStreet, 0, kLenina},
                    ExactCase{"LaterRecordOfTheKind", "Ленина"_cp1251, kAvenue, 0, kLeninaAvenue},
                    ExactCase{"CaseCounts", "ЛЕНИНА"_cp1251, kStreet, 0, kNone},
                    ExactCase{"PartOfTheTextIsNotEnough", "Ленин"_cp1251, kStreet, 0, kNone},
                    ExactCase{"KindCounts", "Ленина"_cp1251, kBig, 0, kNone},
                    ExactCase{"SynonymKind", "Ильича"_cp1251, NameRec::kKindSynonym, 0, kIlyicha},
                    ExactCase{"DecodedText", "Большая Садовая"_cp1251, kStreet, 0, kSadovaya},
                    ExactCase{"FilterApplies", "Мира"_cp1251, NameRec::kKindNone, 1, kNone},
                    ExactCase{"NoKindWithAllFilter", "Мира"_cp1251, NameRec::kKindNone, 0, kMira}),
    CaseName<ExactCase>);

TEST_F(NameSearchFixture, FindNameExactRefusesTextsLongerThanAnyName) {
    // 300 characters exceed what a name can decode to, so the search has to refuse the text
    // without cutting it to a length that might match.
    std::string text(300, 'N');
    EXPECT_EQ(m_map.FindNameExact(text.data(), kStreet, 0), -1);
    EXPECT_EQ(text, std::string(300, 'N'));
}

}  // namespace
