/*
 * Checks a dictionary that keeps its texts as records in one byte block and finds them through
 * tables addressed by form and index. A record is a 16-bit length, an index byte, a form byte, the
 * text and a NUL. Texts get in either one at a time through SetText and AddText, which append a
 * record and enter it, or as a whole block through Load, after which RebuildIndex must fill the
 * tables. The tests compare sizes and lookups to tell appended records from entered ones, and
 * probe the limits of the tables, the text length and the output buffer.
 */
#include "mapdata/DictionaryBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/BlockMemory.h"
#include "platform/Cp1251.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends one record as a map file holds it; `length` overrides the length
// word to make damaged records.
void AddRecord(Bytes& block, uint8_t index, uint8_t form, const std::string& text, int length = -1) {
    // The length counts the whole record: 2 length bytes, index, form and NUL add 5 to the text,
    // so a text of 5 bytes gives 10. The default of -1 asks for this correct value.
    uint16_t word = static_cast<uint16_t>(length >= 0 ? length : static_cast<int>(text.size()) + 5);
    block.push_back(static_cast<uint8_t>(word & 0xFF));
    block.push_back(static_cast<uint8_t>(word >> 8));
    block.push_back(index);
    block.push_back(form);
    block.insert(block.end(), text.begin(), text.end());
    // The NUL is added even when the length is overridden, so the record takes text size + 5 bytes
    // whatever its length word says.
    block.push_back(0);
}

// Loads bytes the way the map reader does: one block, then the tables.
void Load(CDictionaryBuffer& dictionary, const Bytes& block) {
    ASSERT_EQ(dictionary.SetSize(static_cast<int32_t>(block.size())), 1);
    // An empty block has no first byte to point at, so the copy is skipped.
    if (!block.empty()) {
        std::memcpy(dictionary.GetPtr(0), block.data(), block.size());
    }
    // Needed after the copy, since writing through GetPtr does not touch the tables.
    dictionary.RebuildIndex();
}

std::string TextOf(const CDictionaryBuffer& dictionary, int16_t index, int16_t form) {
    char out[256];
    // With the buffer filled by 'x', a text returned without its NUL compares unequal instead of
    // passing on a stray zero. 256 bytes hold the longest text of 200 with its NUL.
    std::memset(out, 'x', sizeof out);
    return dictionary.GetText(out, index, form, sizeof out);
}

TEST(DictionaryBufferTest, NewDictionaryHasNoEntries) {
    CDictionaryBuffer dictionary;
    EXPECT_EQ(dictionary.GetSize(), 0);
    for (int16_t form = 0; form < DictRec::kFormCount; ++form) {
        for (int16_t index = 0; index < CDictionaryBuffer::kIndexCount; ++index) {
            ASSERT_EQ(dictionary.GetRecordPtr(index, form), nullptr) << index << "/" << form;
        }
    }
    EXPECT_EQ(TextOf(dictionary, 5, 0), "");
}

TEST(DictionaryBufferTest, SetTextWritesTheRecordAndItsTableEntry) {
    CDictionaryBuffer dictionary;
    EXPECT_EQ(dictionary.SetText("улица"_cp1251, 5, DictRec::kFormFull), 5);
    EXPECT_EQ(dictionary.SetText("ул."_cp1251, 5, DictRec::kFormShort), 5);

    // Each letter is one byte in this code page. The first record takes 4 + 5 + 1 = 10 bytes and
    // the second 4 + 3 + 1 = 8, both lengths stored low byte first.
    const uint8_t expected[] = {10, 0, 5, 0, 0xF3, 0xEB, 0xE8, 0xF6, 0xE0, 0,
                                8,  0, 5, 1, 0xF3, 0xEB, '.', 0};
    ASSERT_EQ(dictionary.GetSize(), static_cast<int32_t>(sizeof expected));
    EXPECT_EQ(std::memcmp(dictionary.GetPtr(0), expected, sizeof expected), 0);

    EXPECT_EQ(TextOf(dictionary, 5, 0), "улица"_cp1251);
    EXPECT_EQ(TextOf(dictionary, 5, 1), "ул."_cp1251);
    EXPECT_EQ(TextOf(dictionary, 5, 2), "");
    // The pointer is that of the text, not of the record head: the second record starts at 10 and
    // its text at 10 + 4 = 14.
    EXPECT_EQ(dictionary.GetRecordPtr(5, 1), reinterpret_cast<const char*>(dictionary.GetPtr(14)));
    EXPECT_TRUE(dictionary.IsWellFormed());
}

TEST(DictionaryBufferTest, SetTextTakesAtMost200Bytes) {
    CDictionaryBuffer dictionary;
    std::string longest(DictRec::kMaxTextLength, 'a');
    EXPECT_EQ(dictionary.SetText(longest.c_str(), 1, 0), 1);
    // 200 bytes of text and 5 of overhead. The refused text of 201 bytes below must leave this
    // size as it is.
    EXPECT_EQ(dictionary.GetSize(), 205);
    EXPECT_EQ(TextOf(dictionary, 1, 0), longest);

    std::string tooLong(DictRec::kMaxTextLength + 1, 'b');
    EXPECT_EQ(dictionary.SetText(tooLong.c_str(), 2, 0), CDictionaryBuffer::kNoEntry);
    EXPECT_EQ(dictionary.GetSize(), 205);
    EXPECT_EQ(dictionary.GetRecordPtr(2, 0), nullptr);
}

TEST(DictionaryBufferTest, SetTextWithFormAbove3AppendsButEntersNothing) {
    CDictionaryBuffer dictionary;
    // kNoEntry does not prove that the block is unchanged: here the record of 4 + 5 = 9 bytes is
    // appended, but no table has a place for form 4.
    EXPECT_EQ(dictionary.SetText("four", 7, 4), CDictionaryBuffer::kNoEntry);
    EXPECT_EQ(dictionary.GetSize(), 9);
    for (int16_t form = -1; form <= 5; ++form) {
        EXPECT_EQ(dictionary.GetRecordPtr(7, form), nullptr) << form;
    }
    EXPECT_TRUE(dictionary.IsWellFormed());
}

TEST(DictionaryBufferTest, SecondTextForASlotReplacesTheFirst) {
    CDictionaryBuffer dictionary;
    dictionary.SetText("old", 3, 2);
    EXPECT_EQ(dictionary.SetText("new", 3, 2), 3);
    // The first record stays in the block, 8 bytes for each text. Only the table entry moves to
    // the newer one.
    EXPECT_EQ(dictionary.GetSize(), 16);
    EXPECT_EQ(TextOf(dictionary, 3, 2), "new");
}

TEST(DictionaryBufferTest, SetTextFailsWhenTheBlockCannotGrow) {
    CDictionaryBuffer dictionary;
    dictionary.SetText("kept", 1, 0);
    // The hook makes block allocations fail. It is taken out before the checks so that it cannot
    // affect later allocations, including those of other tests.
    block_memory::SetFailureHook([](std::size_t) { return true; });
    uint16_t result = dictionary.SetText("lost", 2, 0);
    block_memory::SetFailureHook(nullptr);

    EXPECT_EQ(result, CDictionaryBuffer::kNoEntry);
    // Size and tables must both stay as before the failed call: 4 + 5 bytes for the text already
    // there.
    EXPECT_EQ(dictionary.GetSize(), 9);
    EXPECT_EQ(dictionary.GetRecordPtr(2, 0), nullptr);
    EXPECT_EQ(TextOf(dictionary, 1, 0), "kept");
}

TEST(DictionaryBufferTest, SetTextFailsOnABorrowedBlock) {
    Bytes block;
    AddRecord(block, 1, 0, "mapped");
    CDictionaryBuffer dictionary;
    // The dictionary points into the vector, which is declared first and so outlives it. A
    // borrowed block cannot be enlarged, hence the refusal below, but its texts can still be read.
    dictionary.AttachBorrowed(block.data(), static_cast<int32_t>(block.size()));
    dictionary.RebuildIndex();

    EXPECT_EQ(dictionary.SetText("more", 2, 0), CDictionaryBuffer::kNoEntry);
    EXPECT_EQ(dictionary.GetSize(), static_cast<int32_t>(block.size()));
    EXPECT_EQ(TextOf(dictionary, 1, 0), "mapped");
}

TEST(DictionaryBufferTest, AddTextTakesTheLowestIndexFreeInEveryForm) {
    CDictionaryBuffer dictionary;
    dictionary.SetText("a", 1, 0);
    dictionary.SetText("b", 2, 3);
    dictionary.SetText("c", 4, 1);
    // Index 3 is the lowest one unused in all four forms, since 1 and 2 are taken by forms 0 and
    // 3. The next call skips 4, which only form 1 uses. Index 0 is free too but is not handed out.
    EXPECT_EQ(dictionary.AddText("layer", 0), 3);
    EXPECT_EQ(TextOf(dictionary, 3, 0), "layer");
    EXPECT_EQ(dictionary.AddText("next", 0), 5);
}

TEST(DictionaryBufferTest, AddTextTakesTheLastIndexWhenOnlyItIsFree) {
    CDictionaryBuffer dictionary;
    // The loop stops before kLastIndex, which leaves just that one for AddText and checks the
    // upper end of its search.
    for (int index = DictRec::kFirstIndex; index < DictRec::kLastIndex; ++index) {
        ASSERT_EQ(dictionary.SetText("w", static_cast<uint8_t>(index), 0), index);
    }
    EXPECT_EQ(dictionary.AddText("last", 2), DictRec::kLastIndex);
    EXPECT_EQ(TextOf(dictionary, DictRec::kLastIndex, 2), "last");
}

TEST(DictionaryBufferTest, AddTextOnAFullDictionaryAppendsNothing) {
    CDictionaryBuffer dictionary;
    for (int index = DictRec::kFirstIndex; index <= DictRec::kLastIndex; ++index) {
        // The remainder spreads the entries over the four forms, so the dictionary is full only if
        // one form is enough to make an index taken.
        ASSERT_EQ(dictionary.SetText("w", static_cast<uint8_t>(index), static_cast<uint8_t>(index % 4)), index);
    }
    int32_t size = dictionary.GetSize();
    EXPECT_EQ(dictionary.AddText("one more", 0), CDictionaryBuffer::kNoEntry);
    EXPECT_EQ(dictionary.GetSize(), size);
}

TEST(DictionaryBufferTest, RebuildIndexLetsTheLaterDuplicateWin) {
    Bytes block;
    AddRecord(block, 5, 0, "first");
    AddRecord(block, 5, 1, "short");
    AddRecord(block, 5, 0, "second");
    // A record with form 4 is valid in the block and does not stop the walk, but it enters no
    // table.
    AddRecord(block, 9, 4, "form four");
    CDictionaryBuffer dictionary;
    Load(dictionary, block);

    ASSERT_TRUE(dictionary.IsWellFormed());
    EXPECT_EQ(TextOf(dictionary, 5, 0), "second");
    EXPECT_EQ(TextOf(dictionary, 5, 1), "short");
    for (int16_t form = 0; form < DictRec::kFormCount; ++form) {
        EXPECT_EQ(dictionary.GetRecordPtr(9, form), nullptr) << form;
    }
}

TEST(DictionaryBufferTest, RebuildIndexForgetsEntriesOfThePreviousBlock) {
    CDictionaryBuffer dictionary;
    dictionary.SetText("gone", 8, 0);
    Bytes block;
    AddRecord(block, 1, 0, "fresh");
    // SetText has already filled a slot for index 8. Rebuilding must empty the tables first, or
    // that slot would point into the new bytes.
    Load(dictionary, block);

    EXPECT_EQ(dictionary.GetRecordPtr(8, 0), nullptr);
    EXPECT_EQ(TextOf(dictionary, 1, 0), "fresh");
}

TEST(DictionaryBufferTest, RebuildIndexStopsAtADamagedRecord) {
    Bytes block;
    AddRecord(block, 1, 0, "good");
    // A length of 0 gives no way to step to the next record, so the walk has to end here. The
    // entry before it is kept, and the intact record after it is not reached.
    AddRecord(block, 2, 0, "", 0);
    AddRecord(block, 3, 0, "after");
    CDictionaryBuffer dictionary;
    Load(dictionary, block);

    EXPECT_EQ(TextOf(dictionary, 1, 0), "good");
    EXPECT_EQ(dictionary.GetRecordPtr(3, 0), nullptr);
    EXPECT_FALSE(dictionary.IsWellFormed());
}

// Table entries are 16 bits with 0xFFFF as the empty slot, so a text must
// start at byte 65534 or earlier; a later one must not wrap around either.
struct TextStartCase {
    // Also the offset at which the next record starts; its text begins 4 bytes later.
    int32_t padLength;
    // Whether that text gets a table entry.
    bool entered;
};

class DictionaryTextStartTest : public testing::TestWithParam<TextStartCase> {
protected:
    // One form-4 record as long as the case asks, so the next text starts
    // at padLength + 4.
    static Bytes Pad(int32_t padLength) {
        Bytes block;
        // Head, text and NUL add up to padLength again, so the length word is true. Form 4 keeps
        // the pad itself out of the tables.
        AddRecord(block, 200, 4, std::string(static_cast<std::size_t>(padLength - 5), 'p'), padLength);
        return block;
    }
};

TEST_P(DictionaryTextStartTest, SetTextRefusesATextBeyondTheTables) {
    CDictionaryBuffer dictionary;
    Load(dictionary, Pad(GetParam().padLength));
    uint16_t result = dictionary.SetText("tail", 7, 0);

    if (GetParam().entered) {
        EXPECT_EQ(result, 7);
        EXPECT_EQ(TextOf(dictionary, 7, 0), "tail");
    } else {
        EXPECT_EQ(result, CDictionaryBuffer::kNoEntry);
        // Unlike a text with form 4, a text that starts too far on is refused before anything is
        // appended.
        EXPECT_EQ(dictionary.GetSize(), GetParam().padLength);
        EXPECT_EQ(dictionary.GetRecordPtr(7, 0), nullptr);
    }
}

TEST_P(DictionaryTextStartTest, RebuildIndexSkipsATextBeyondTheTables) {
    Bytes block = Pad(GetParam().padLength);
    AddRecord(block, 7, 0, "tail");
    CDictionaryBuffer dictionary;
    Load(dictionary, block);

    // A text out of reach of the tables does not make the block damaged. It is just not entered.
    ASSERT_TRUE(dictionary.IsWellFormed());
    EXPECT_EQ(TextOf(dictionary, 7, 0), GetParam().entered ? "tail" : "");
}

// The text starts at 65534, the last usable offset, then at 65535, which equals the empty mark,
// then at 65539, which would wrap to 3 in 16 bits.
INSTANTIATE_TEST_SUITE_P(Boundary, DictionaryTextStartTest,
                         testing::Values(TextStartCase{65530, true}, TextStartCase{65531, false},
                                         TextStartCase{65535, false}));

struct SlotCase {
    int16_t index;
    int16_t form;
};

class DictionaryMissingSlotTest : public testing::TestWithParam<SlotCase> {};

TEST_P(DictionaryMissingSlotTest, GivesTheEmptyTextAndNoPointer) {
    CDictionaryBuffer dictionary;
    // Both end slots of each form are filled, so an unchecked index that ran into a neighbouring
    // slot would return "edge" instead of the empty text.
    for (int form = 0; form < DictRec::kFormCount; ++form) {
        dictionary.SetText("edge", 0, static_cast<uint8_t>(form));
        dictionary.SetText("edge", 255, static_cast<uint8_t>(form));
    }
    EXPECT_EQ(TextOf(dictionary, GetParam().index, GetParam().form), "");
    EXPECT_EQ(dictionary.GetRecordPtr(GetParam().index, GetParam().form), nullptr);
}

// The last two cases are within range but were not filled; the others lie outside in index or
// form.
INSTANTIATE_TEST_SUITE_P(OutOfRange, DictionaryMissingSlotTest,
                         testing::Values(SlotCase{-1, 0}, SlotCase{256, 0}, SlotCase{-32768, 1},
                                         SlotCase{32767, 2}, SlotCase{0, -1}, SlotCase{255, 4},
                                         SlotCase{1, 0}, SlotCase{254, 3}));

TEST(DictionaryBufferTest, IndicesZeroAnd255AddressTheTables) {
    CDictionaryBuffer dictionary;
    dictionary.SetText("zero", 0, 0);
    dictionary.SetText("last", 255, 3);
    // SetText accepts index 0 although AddText passes it over.
    EXPECT_EQ(TextOf(dictionary, 0, 0), "zero");
    EXPECT_EQ(TextOf(dictionary, 255, 3), "last");
}

TEST(DictionaryBufferTest, ClearedDictionaryGivesTheEmptyText) {
    CDictionaryBuffer dictionary;
    dictionary.SetText("stale", 4, 0);
    // Clearing must empty the tables along with the block; no RebuildIndex call follows.
    dictionary.Clear();
    EXPECT_EQ(TextOf(dictionary, 4, 0), "");
    EXPECT_EQ(dictionary.GetRecordPtr(4, 0), nullptr);
}

TEST(DictionaryBufferTest, GetTextStopsAtTheCapacity) {
    CDictionaryBuffer dictionary;
    dictionary.SetText("улица"_cp1251, 5, 0);
    struct Case {
        std::size_t capacity;
        const char* expected;
    };
    // The capacity includes the NUL: 4 leaves room for three letters, and 6 is the exact fit for
    // five.
    const Case cases[] = {{1, ""}, {4, "ули"_cp1251}, {6, "улица"_cp1251}, {7, "улица"_cp1251}};
    for (const Case& c : cases) {
        char out[8];
        std::memset(out, 'x', sizeof out);
        EXPECT_STREQ(dictionary.GetText(out, 5, 0, c.capacity), c.expected) << c.capacity;
        // Looks at the byte just past the capacity, so a capacity here must stay below the 8 bytes
        // of the buffer.
        EXPECT_EQ(out[c.capacity], 'x') << c.capacity;
    }
}

TEST(DictionaryBufferTest, GetTextWithNoCapacityWritesNothing) {
    CDictionaryBuffer dictionary;
    dictionary.SetText("word", 5, 0);
    char out = 'x';
    // With capacity 0 not even a NUL is written, so the returned pointer must not be read as a
    // string.
    EXPECT_EQ(dictionary.GetText(&out, 5, 0, 0), &out);
    EXPECT_EQ(out, 'x');
}

struct WellFormedCase {
    // Becomes part of the test name, so it must be unique in the suite and, by GoogleTest's rules,
    // made of letters and digits.
    const char* name;
    Bytes block;
    bool wellFormed;
};

// Pairs of text and length override, where -1 means the correct length. The records share one
// slot, which does not matter for being well formed.
Bytes Records(std::initializer_list<std::pair<std::string, int>> records) {
    Bytes block;
    for (const auto& [text, length] : records) {
        AddRecord(block, 1, 0, text, length);
    }
    return block;
}

std::string CaseName(const testing::TestParamInfo<WellFormedCase>& caseInfo) { return caseInfo.param.name; }

class DictionaryWellFormedTest : public testing::TestWithParam<WellFormedCase> {};

TEST_P(DictionaryWellFormedTest, ChecksEveryRecord) {
    CDictionaryBuffer dictionary;
    Load(dictionary, GetParam().block);
    EXPECT_EQ(dictionary.IsWellFormed(), GetParam().wellFormed);
}

Bytes WithTrailingByte() {
    Bytes block = Records({{"word", -1}});
    // A single byte is left after the valid record, too little for another record head.
    block.push_back(9);
    return block;
}

Bytes WithoutNul() {
    // Length 7 is the head of 4 and the 3 letters. With the NUL removed the block is 7 bytes too,
    // so the length fits and only the last byte is wrong.
    Bytes block = Records({{"abc", 7}});
    block.pop_back();
    return block;
}

// The shortest valid record is 5 bytes, an empty text with its NUL, so length 4 fails. "one" takes
// 8 bytes, so length 9 runs past the block. An empty block counts as well formed.
INSTANTIATE_TEST_SUITE_P(
    Blocks, DictionaryWellFormedTest,
    testing::Values(WellFormedCase{"Empty", {}, true},
                    WellFormedCase{"Valid", Records({{"one", -1}, {"", -1}, {"three", -1}}), true},
                    WellFormedCase{"LengthZero", Records({{"one", -1}, {"", 0}}), false},
                    WellFormedCase{"ShorterThanHead", Records({{"", 4}}), false},
                    WellFormedCase{"PastTheBlock", Records({{"one", 9}}), false},
                    WellFormedCase{"TextWithoutNul", WithoutNul(), false},
                    WellFormedCase{"TrailingByte", WithTrailingByte(), false}),
    CaseName);

}  // namespace
