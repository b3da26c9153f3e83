/*
 * Checks how CNameBuffer lays out, extends, resolves and validates its block of name records. A
 * record is a little-endian length word that counts the whole record, a kind byte and the text
 * without terminator; a synonym adds a 13-byte trailer. Adding a name returns its byte offset, and
 * that offset is what synonyms store and what lookups take. The later tests fill a block with raw
 * bytes to see which ones IsWellFormed accepts.
 */
#include "mapdata/NameBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Cp1251.h"

namespace {

using Bytes = std::vector<uint8_t>;

// GetPtr at the size is one past the last byte and serves as the end iterator.
Bytes BlockOf(const CNameBuffer& names) { return Bytes(names.GetPtr(0), names.GetPtr(names.GetSize())); }

// The reference points into the buffer's own block, so the tests take it after their last add.
const NameRec& RecordAt(const CNameBuffer& names, int32_t offset) {
    return *reinterpret_cast<const NameRec*>(names.GetPtr(offset));
}

TEST(NameBufferTest, AddNameStoresTheTextWithoutTerminator) {
    CNameBuffer names;
    EXPECT_EQ(names.AddName("Ленина"_cp1251, 5), 0);
    EXPECT_EQ(names.AddName("\x01\x07", NameRec::kKindNone), 9);

    // The first record is 2 + 1 + 6 = 9 bytes, which is why the second starts at offset 9.
    Bytes expected = {9, 0, 5, 0xCB, 0xE5, 0xED, 0xE8, 0xED, 0xE0, 5, 0, 255, 1, 7};
    EXPECT_EQ(BlockOf(names), expected);
    const NameRec& second = RecordAt(names, 9);
    EXPECT_FALSE(second.IsSynonym());
    EXPECT_EQ(std::string(second.Text(), static_cast<std::size_t>(second.TextLength())), "\x01\x07");
    EXPECT_TRUE(names.IsWellFormed());
}

TEST(NameBufferTest, AddSynonymAppendsTheTrailer) {
    CNameBuffer names;
    names.AddName("main", 5);
    EXPECT_EQ(names.AddSynonym(0, "alias", 7), 7);

    // The synonym's length is 3 + 5 + 13 = 21. Its kind byte is 254, so the kind passed in, 7,
    // goes into the trailer behind the four-byte main offset.
    Bytes expected = {7, 0, 5, 'm', 'a', 'i', 'n',                     //
                      21, 0, 254, 'a', 'l', 'i', 'a', 's', 0, 0, 0, 0, 7,  //
                      0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(BlockOf(names), expected);
    const NameRec& synonym = RecordAt(names, 7);
    EXPECT_TRUE(synonym.IsSynonym());
    EXPECT_EQ(synonym.TextLength(), 5);
    // The trailer starts at offset 7 + 3 + 5 = 15, so its fields are copied out first; EXPECT_EQ
    // would otherwise bind references to unaligned data.
    uint32_t mainOffset = synonym.Trailer().mainOffset;
    uint8_t realKind = synonym.Trailer().realKind;
    EXPECT_EQ(mainOffset, 0u);
    EXPECT_EQ(realKind, 7);
    EXPECT_TRUE(names.IsWellFormed());
}

TEST(NameBufferTest, TextsAreCutTo254Bytes) {
    CNameBuffer names;
    std::string text(300, 'n');
    int32_t name = names.AddName(text.c_str(), 1);
    int32_t synonym = names.AddSynonym(name, text.c_str(), 1);

    uint16_t nameLength = RecordAt(names, name).length;
    uint16_t synonymLength = RecordAt(names, synonym).length;
    uint32_t mainOffset = RecordAt(names, synonym).Trailer().mainOffset;
    // 254 text bytes plus the 3-byte head give 257; with the 13-byte trailer a synonym reaches
    // 270.
    EXPECT_EQ(nameLength, 257);
    EXPECT_EQ(synonymLength, 270);
    EXPECT_EQ(RecordAt(names, synonym).TextLength(), NameRec::kMaxTextLength);
    EXPECT_EQ(mainOffset, static_cast<uint32_t>(name));
}

TEST(NameBufferTest, AddFailsOnABorrowedBlock) {
    Bytes block = {4, 0, 1, 'x'};
    CNameBuffer names;
    names.AttachBorrowed(block.data(), static_cast<int32_t>(block.size()));
    EXPECT_EQ(names.AddName("more", 1), -1);
    EXPECT_EQ(names.AddSynonym(0, "more", 1), -1);
    EXPECT_EQ(names.GetSize(), 4);
}

TEST(NameBufferTest, ResolveSynonymGivesTheMainName) {
    CNameBuffer names;
    EXPECT_EQ(names.ResolveSynonym(0), -1);

    int32_t main = names.AddName("main", 5);
    int32_t synonym = names.AddSynonym(main, "alias", 5);
    // The stored offset is returned as it is, even far outside the block, so callers have to check
    // it. A stored -1 looks the same as a failure.
    int32_t farSynonym = names.AddSynonym(0x12345678, "far", 5);
    int32_t negative = names.AddSynonym(-1, "negative", 5);
    EXPECT_EQ(names.ResolveSynonym(main), main);
    EXPECT_EQ(names.ResolveSynonym(synonym), main);
    EXPECT_EQ(names.ResolveSynonym(farSynonym), 0x12345678);
    EXPECT_EQ(names.ResolveSynonym(negative), -1);
}

struct WellFormedCase {
    const char* name;
    Bytes block;
    bool wellFormed;
};

// A kind-254 record of `length` bytes, zero-filled after its head.
Bytes Synonym(uint16_t length) {
    // The length must be from 3 to 255: the kind is written at index 2, and the length word gets
    // its low byte alone.
    Bytes block(length, 0);
    block[0] = static_cast<uint8_t>(length);
    block[2] = NameRec::kKindSynonym;
    return block;
}

std::string CaseName(const testing::TestParamInfo<WellFormedCase>& caseInfo) { return caseInfo.param.name; }

class NameWellFormedTest : public testing::TestWithParam<WellFormedCase> {};

TEST_P(NameWellFormedTest, ChecksEveryRecord) {
    CNameBuffer names;
    const Bytes& block = GetParam().block;
    ASSERT_EQ(names.SetSize(static_cast<int32_t>(block.size())), 1);
    // An empty vector's data() may be null, which memcpy must not be given even for 0 bytes.
    if (!block.empty()) {
        std::memcpy(names.GetPtr(0), block.data(), block.size());
    }
    EXPECT_EQ(names.IsWellFormed(), GetParam().wellFormed);
}

// Records have to fill the block exactly: 5 + 3 = 8 in the valid case, while a record of 4 in 5
// bytes leaves one over. A synonym needs at least 3 + 13 = 16 bytes, which leaves its text empty.
INSTANTIATE_TEST_SUITE_P(
    Blocks, NameWellFormedTest,
    testing::Values(WellFormedCase{"Empty", {}, true},
                    WellFormedCase{"Valid", {5, 0, 1, 'a', 'b', 3, 0, 255}, true},
                    WellFormedCase{"LengthZero", {5, 0, 1, 'a', 'b', 0, 0, 255}, false},
                    WellFormedCase{"ShorterThanHead", {2, 0, 1}, false},
                    WellFormedCase{"PastTheBlock", {6, 0, 1, 'a', 'b'}, false},
                    WellFormedCase{"TrailingByte", {4, 0, 1, 'a', 9}, false},
                    WellFormedCase{"ShortSynonym", Synonym(15), false},
                    WellFormedCase{"ShortestSynonym", Synonym(16), true}),
    CaseName);

}  // namespace
