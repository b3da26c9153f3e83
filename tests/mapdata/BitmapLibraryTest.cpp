/*
 * Checks a library of small pictures kept as variable-length records in one block: lookup by kind
 * and id, refusal of damaged blocks, borrowing memory, file transfer and import from BMP files.
 * Helpers build the blocks byte by byte. Tests then either copy a block into memory the library
 * owns and call BuildIndex, or attach it, which indexes it without a copy. The file tests write
 * real files under the drive root, and the BMP tests also watch the shared message service.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/BlockMemory.h"
#include "mapdata/BitmapLibrary.h"
#include "platform/Archive.h"
#include "platform/DriveRoot.h"
#include "platform/File.h"
#include "platform/MessageService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The default size of 8 by 2 pixels takes one byte a row, so a default record is 9 + 2 = 11 bytes
// long.
struct RecordShape {
    uint8_t kind;
    uint16_t id;
    uint16_t width = 8;
    uint16_t height = 2;
};

// One record with its length word set to exactly head + rows; row r is
// filled with the byte r + 1 so rows can be told apart.
Bytes MakeRecord(const RecordShape& shape) {
    BitmapRec head{};
    head.width = shape.width;
    head.height = shape.height;
    head.id = shape.id;
    head.SetFormat(shape.kind, 1);
    // The length word has 16 bits, so a shape must keep its head and rows within 65535 bytes
    // together.
    head.length = static_cast<uint16_t>(sizeof head + head.RowsBytes());
    Bytes record(head.length);
    std::memcpy(record.data(), &head, sizeof head);
    for (uint16_t row = 0; row < shape.height; ++row) {
        // Rows follow the 9-byte head without a gap. A 12 by 3 picture has 2 bytes a row, so row 2
        // fills bytes 13 and 14 with the value 3.
        std::memset(record.data() + sizeof head + row * head.RowBytes(), row + 1, head.RowBytes());
    }
    return record;
}

// Records stand back to back with no padding or end mark, so the length word alone leads from one
// to the next.
Bytes MakeBlock(std::initializer_list<RecordShape> shapes) {
    Bytes block;
    for (const RecordShape& shape : shapes) {
        Bytes record = MakeRecord(shape);
        block.insert(block.end(), record.begin(), record.end());
    }
    return block;
}

// `at` must be the start of a record, where its length word lies. The block is taken by value, so
// the caller's copy keeps its old length.
Bytes WithLength(Bytes block, std::size_t at, uint16_t length) {
    std::memcpy(block.data() + at, &length, 2);
    return block;
}

// The size is set before BuildIndex, which has to know how much of the block is filled. A failed
// ASSERT leaves this helper only, and the calling test runs on.
void Fill(CBitmapLibrary& library, const Bytes& block) {
    ASSERT_EQ(library.Allocate(static_cast<int32_t>(block.size()), 0), 1);
    std::memcpy(library.m_pData, block.data(), block.size());
    library.m_nSize = static_cast<int32_t>(block.size());
    library.BuildIndex();
}

// Meaningful only for a record inside the library's own block, not for a null result of
// FindRecord.
int32_t OffsetOf(const CBitmapLibrary& library, const BitmapRec* record) {
    return static_cast<int32_t>(reinterpret_cast<const uint8_t*>(record) - library.m_pData);
}

}  // namespace

TEST(BitmapRecTest, FormatByteHoldsKindAboveBitsPerPixel) {
    BitmapRec head{};
    head.SetFormat(BitmapRec::kSymbol, 1);
    EXPECT_EQ(head.format, 0x21);
    // In binary 0xE4 is 111 00100: the top three bits give kind 7 and the low bits give 4 bits per
    // pixel.
    head.format = 0xE4;
    EXPECT_EQ(head.Kind(), 7);
    EXPECT_EQ(head.BitsPerPixel(), 4);
}

TEST(BitmapRecTest, RowBytesRoundUpToWholeBytes) {
    struct Case {
        uint16_t width;
        uint16_t rowBytes;
    };
    // One bit a pixel rounded up is (width + 7) / 8, so 9 pixels take 2 bytes and 65535 take 8192.
    // A sum kept in 16 bits would wrap to 6 for the widest picture and give 0.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{8, 1}, Case{9, 2}, Case{16, 2}, Case{17, 3},
                   Case{0xFFFF, 8192}}) {
        EXPECT_EQ(BitmapRec::RowBytes(c.width), c.rowBytes) << "width " << c.width;
    }
    BitmapRec head{};
    head.width = 0xFFFF;
    head.height = 0xFFFF;
    // That is 536862720 bytes, so the product must be worked out in more than 16 bits.
    EXPECT_EQ(head.RowsBytes(), 8192u * 0xFFFF);
}

TEST(BitmapLibraryTest, NewLibraryIsEmpty) {
    CBitmapLibrary library;
    EXPECT_EQ(library.m_nSize, 0);
    EXPECT_EQ(library.m_pData, nullptr);
    EXPECT_EQ(library.Count(BitmapRec::kPattern), 0);
    EXPECT_EQ(library.Count(BitmapRec::kSymbol), 0);
    EXPECT_EQ(library.FindRecord(BitmapRec::kPattern, 0), nullptr);
    // With no data there is no record to break a rule, so an empty library counts as well formed.
    EXPECT_TRUE(library.IsWellFormed());
}

TEST(BitmapLibraryTest, PatternCountIsHighestIdPlusOneWithGapsGivingNone) {
    CBitmapLibrary library;
    Fill(library,
         MakeBlock({{BitmapRec::kPattern, 5}, {BitmapRec::kPattern, 0}, {BitmapRec::kPattern, 1}}));
    // A 9-byte head and two 1-byte rows. The three records therefore start at 0, 11 and 22, in
    // block order and not in id order.
    const int32_t recordLength = 9 + 2;
    EXPECT_EQ(library.Count(BitmapRec::kPattern), 6);
    EXPECT_EQ(library.Count(BitmapRec::kSymbol), 0);
    EXPECT_EQ(OffsetOf(library, library.FindRecord(BitmapRec::kPattern, 5)), 0);
    EXPECT_EQ(OffsetOf(library, library.FindRecord(BitmapRec::kPattern, 0)), recordLength);
    EXPECT_EQ(OffsetOf(library, library.FindRecord(BitmapRec::kPattern, 1)), 2 * recordLength);
    // Ids 2 to 4 are gaps inside the index, 6 lies just past its end and -1 before its start. Each
    // must give null and not a read outside the index.
    for (int32_t id : {2, 3, 4, 6, -1}) {
        EXPECT_EQ(library.FindRecord(BitmapRec::kPattern, id), nullptr) << "id " << id;
    }
    for (int32_t id = 0; id < 6; ++id) {
        EXPECT_EQ(library.FindRecord(BitmapRec::kSymbol, id), nullptr) << "symbol " << id;
    }
}

TEST(BitmapLibraryTest, KindsAreIndexedSeparately) {
    CBitmapLibrary library;
    Fill(library, MakeBlock({{BitmapRec::kSymbol, 3}, {BitmapRec::kPattern, 3}}));
    ASSERT_NE(library.FindRecord(BitmapRec::kSymbol, 3), nullptr);
    ASSERT_NE(library.FindRecord(BitmapRec::kPattern, 3), nullptr);
    EXPECT_EQ(library.FindRecord(BitmapRec::kSymbol, 3)->Kind(), BitmapRec::kSymbol);
    EXPECT_EQ(library.FindRecord(BitmapRec::kPattern, 3)->Kind(), BitmapRec::kPattern);
    // One symbol exists, but the count is its id plus one, as ids 0 to 2 are gaps.
    EXPECT_EQ(library.Count(BitmapRec::kSymbol), 4);
}

TEST(BitmapLibraryTest, LaterRecordWinsASharedIdAndOtherKindsAreIgnored) {
    CBitmapLibrary library;
    // The middle record is neither pattern nor symbol. It must be stepped over without its id 40
    // raising another kind's count, so the symbols stay at 2 + 1 = 3.
    Fill(library, MakeBlock({{BitmapRec::kSymbol, 2}, {7, 40}, {BitmapRec::kSymbol, 2, 16, 1}}));
    const BitmapRec* symbol = library.FindRecord(BitmapRec::kSymbol, 2);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->width, 16);
    EXPECT_EQ(library.Count(BitmapRec::kSymbol), 3);
    EXPECT_EQ(library.Count(BitmapRec::kPattern), 0);
    EXPECT_EQ(library.Count(7), 0);
    EXPECT_EQ(library.FindRecord(7, 40), nullptr);
}

TEST(BitmapLibraryTest, RecordRowsFollowTheHead) {
    CBitmapLibrary library;
    Fill(library, MakeBlock({{BitmapRec::kPattern, 0, 12, 3}}));
    const BitmapRec* pattern = library.FindRecord(BitmapRec::kPattern, 0);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->RowBytes(), 2);
    EXPECT_EQ(pattern->Rows()[0], 1);
    // At 2 bytes a row, byte 5 is the second byte of row 2, which MakeRecord filled with 3.
    EXPECT_EQ(pattern->Rows()[5], 3);
}

TEST(BitmapLibraryTest, ClearEmptiesBlockAndIndexes) {
    CBitmapLibrary library;
    Fill(library, MakeBlock({{BitmapRec::kPattern, 1}, {BitmapRec::kSymbol, 0}}));
    EXPECT_EQ(library.Clear(), 1);
    EXPECT_EQ(library.m_pData, nullptr);
    EXPECT_EQ(library.m_nSize, 0);
    EXPECT_EQ(library.Count(BitmapRec::kPattern), 0);
    EXPECT_EQ(library.Count(BitmapRec::kSymbol), 0);
    EXPECT_EQ(library.FindRecord(BitmapRec::kPattern, 1), nullptr);
    // Clearing a library that is already empty succeeds too.
    EXPECT_EQ(library.Clear(), 1);
}

namespace {

// Kept outside the hook because the hook is handed nothing but the size of the request.
std::size_t g_failingRequest = 0;

bool FailRequestOfSize(std::size_t bytes) {
    return bytes == g_failingRequest;
}

}  // namespace

TEST(BitmapLibraryTest, KindWhoseIndexCannotBeAllocatedIsLeftEmpty) {
    CBitmapLibrary library;
    Fill(library, MakeBlock({{BitmapRec::kPattern, 99}, {BitmapRec::kSymbol, 0}}));

    // The highest pattern id is 99, so its index needs 100 entries of 4 bytes. The symbol index
    // needs a single entry and does not match the refused size of 400.
    g_failingRequest = 100 * sizeof(int32_t);
    block_memory::SetFailureHook(FailRequestOfSize);
    library.BuildIndex();
    // The hook would outlive this test, and later requests of the same size would fail, unless it
    // is taken out here.
    block_memory::SetFailureHook(nullptr);

    // Fill had already indexed pattern 99, so a count of 0 also shows that a rebuild drops the
    // earlier index.
    EXPECT_EQ(library.Count(BitmapRec::kPattern), 0);
    EXPECT_EQ(library.FindRecord(BitmapRec::kPattern, 99), nullptr);
    EXPECT_EQ(library.Count(BitmapRec::kSymbol), 1);
    EXPECT_NE(library.FindRecord(BitmapRec::kSymbol, 0), nullptr);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits
// without spaces.
struct MalformedCase {
    const char* name;
    Bytes block;
};

class BitmapLibraryMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(BitmapLibraryMalformedTest, IsRefusedAndLeavesNothingIndexed) {
    // AttachMemory borrows these bytes, so the copy is declared before the library and outlives
    // it.
    Bytes block = GetParam().block;
    CBitmapLibrary library;
    // Attaching reports success even for a damaged block. The damage shows in IsWellFormed and in
    // the empty index.
    EXPECT_EQ(library.AttachMemory(block.data(), static_cast<uint32_t>(block.size())), 1);
    EXPECT_FALSE(library.IsWellFormed());
    EXPECT_EQ(library.Count(BitmapRec::kPattern), 0);
    EXPECT_EQ(library.Count(BitmapRec::kSymbol), 0);
    EXPECT_EQ(library.FindRecord(BitmapRec::kPattern, 0), nullptr);
}

namespace {

// Resizes the first record's picture without changing its length word.
Bytes WithSize(Bytes block, uint16_t width, uint16_t height) {
    // Width and height lie at bytes 2 and 4, straight after the length word.
    std::memcpy(block.data() + 2, &width, 2);
    std::memcpy(block.data() + 4, &height, 2);
    return block;
}

Bytes WithTrailingByte(Bytes block) {
    block.push_back(0);
    return block;
}

// The second record starts at byte 11, so patching a length at kRecordLength damages that one and
// leaves the first intact.
const Bytes kTwoRecords = MakeBlock({{BitmapRec::kPattern, 0}, {BitmapRec::kSymbol, 1}});
constexpr uint16_t kRecordLength = 9 + 2;

}  // namespace

// In the second record, length 0 would keep a walk from advancing, 8 is less than the 9-byte head,
// 10 leaves room for one row of two, and 12 runs a byte past the 22-byte block. Rows for 65535 by
// 65535 pixels exceed what a 16-bit length can state. Id 0xFFFF is refused for other kinds as
// well, and one bad record keeps the good ones out of the index too.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BitmapLibraryMalformedTest,
    testing::Values(
        MalformedCase{"LengthZero", WithLength(kTwoRecords, kRecordLength, 0)},
        MalformedCase{"LengthShorterThanHead", WithLength(kTwoRecords, kRecordLength, 8)},
        MalformedCase{"LengthShorterThanRows", WithLength(kTwoRecords, kRecordLength, 10)},
        MalformedCase{"LengthPastBlock", WithLength(kTwoRecords, kRecordLength, kRecordLength + 1)},
        MalformedCase{"TrailingByte", WithTrailingByte(kTwoRecords)},
        MalformedCase{"RowsBeyondLengthRange", WithSize(kTwoRecords, 0xFFFF, 0xFFFF)},
        MalformedCase{"PatternIdFFFF", MakeBlock({{BitmapRec::kPattern, 0xFFFF}})},
        MalformedCase{"OtherKindIdFFFF", MakeBlock({{BitmapRec::kSymbol, 0}, {5, 0xFFFF}})}),
    [](const testing::TestParamInfo<MalformedCase>& param) { return param.param.name; });

TEST(BitmapLibraryTest, WellFormedBlocksAreAccepted) {
    // A length may exceed what the picture needs: here it is 12 for 11 bytes of head and rows, and
    // the block really holds the extra byte.
    Bytes longer = WithLength(WithTrailingByte(MakeBlock({{BitmapRec::kSymbol, 0xFFFE}})), 0,
                              kRecordLength + 1);
    Bytes otherFormat = MakeBlock({{BitmapRec::kSymbol, 0}});
    // Byte 8 is the format byte. This value means kind 7 with 4 bits per pixel, a record that is
    // not indexed but does not spoil the block.
    otherFormat[8] = 0xE4;
    // A picture of 0 by 0 has no rows, so the record is the 9-byte head alone.
    Bytes empty = MakeBlock({{BitmapRec::kPattern, 0, 0, 0}});
    for (Bytes* block : {&longer, &otherFormat, &empty}) {
        CBitmapLibrary library;
        library.AttachMemory(block->data(), static_cast<uint32_t>(block->size()));
        EXPECT_TRUE(library.IsWellFormed()) << "block of " << block->size() << " bytes";
    }
}

TEST(BitmapLibraryTest, HighestUsableIdGivesFullCount) {
    Bytes block = MakeBlock({{BitmapRec::kSymbol, 0xFFFE}});
    CBitmapLibrary library;
    library.AttachMemory(block.data(), static_cast<uint32_t>(block.size()));
    // The highest id plus one is 0xFFFE + 1 = 0xFFFF. One id higher would need a count of 0x10000,
    // which no longer fits 16 bits.
    EXPECT_EQ(library.Count(BitmapRec::kSymbol), 0xFFFF);
    EXPECT_NE(library.FindRecord(BitmapRec::kSymbol, 0xFFFE), nullptr);
}

TEST(BitmapLibraryTest, AttachMemoryBorrowsWithoutCopy) {
    Bytes block = MakeBlock({{BitmapRec::kPattern, 2}});
    {
        CBitmapLibrary library;
        // Gives the library memory and a growth step of its own first, so that attaching has both
        // to replace.
        ASSERT_EQ(library.Allocate(64, 16), 1);
        EXPECT_EQ(library.AttachMemory(block.data(), static_cast<uint32_t>(block.size())), 1);
        EXPECT_EQ(library.m_pData, block.data());
        EXPECT_EQ(library.m_nSize, static_cast<int32_t>(block.size()));
        EXPECT_EQ(library.m_nCapacity, static_cast<int32_t>(block.size()));
        EXPECT_EQ(library.m_nGrowBy, 0);
        EXPECT_NE(library.m_bBorrowed, 0);
        EXPECT_EQ(library.FindRecord(BitmapRec::kPattern, 2),
                  reinterpret_cast<const BitmapRec*>(block.data()));
        // Clear lets go of the borrowed block without altering it, so the same bytes can be
        // attached again, this time for the destructor to deal with.
        EXPECT_EQ(library.Clear(), 1);
        EXPECT_EQ(library.AttachMemory(block.data(), static_cast<uint32_t>(block.size())), 1);
    }  // the destructor must leave the borrowed block alone
    EXPECT_EQ(CRecordBuffer::RecordLength(block.data()), kRecordLength);
}

TEST(BitmapLibraryTest, AttachMemoryOfNothingChangesNothing) {
    Bytes block = MakeBlock({{BitmapRec::kPattern, 0}});
    CBitmapLibrary library;
    Fill(library, block);
    uint8_t* before = library.m_pData;
    // Attaching nothing reports success but does not act as a Clear: the block and its index stay
    // in place.
    EXPECT_EQ(library.AttachMemory(nullptr, 0), 1);
    EXPECT_EQ(library.m_pData, before);
    EXPECT_EQ(library.m_nSize, static_cast<int32_t>(block.size()));
    EXPECT_NE(library.FindRecord(BitmapRec::kPattern, 0), nullptr);
}

TEST(BitmapLibraryTest, AttachMemoryRefusesSizeBeyondBlockRange) {
    uint8_t byte = 0;
    CBitmapLibrary library;
    // The size is one more than a signed 32-bit number holds. It must be refused before the block
    // is walked, since just one byte is really there.
    EXPECT_EQ(library.AttachMemory(&byte, 0x80000000u), 0);
    EXPECT_EQ(library.m_pData, nullptr);
}

namespace {

class BitmapLibraryFileTest : public testing::Test {
protected:
    std::string PathOf(const char* name) const { return fw::DriveRoot() + "/" + name; }

    void WriteBytes(const std::string& path, const Bytes& bytes) {
        fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
        file.Write(bytes.data(), bytes.size());
        // Finishes the write before the test opens the same path again.
        file.Close();
    }

    Bytes ReadBytes(const std::string& path) {
        fw::File file(path, fw::File::kModeRead);
        Bytes bytes(file.GetLength());
        // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
        EXPECT_EQ(file.Read(bytes.data(), bytes.size()), bytes.size());
        return bytes;
    }

    // Pattern 1 takes 11 bytes and symbol 0 takes 9 + 4 * 2 = 17, so the block has 28. The symbol
    // stands last, where the short-read test makes its cut.
    const Bytes block_ = MakeBlock({{BitmapRec::kPattern, 1}, {BitmapRec::kSymbol, 0, 16, 4}});
};

}  // namespace

TEST_F(BitmapLibraryFileTest, LoadReadsTheSectionAndIndexesIt) {
    std::string path = PathOf("load.bin");
    WriteBytes(path, block_);
    fw::File file(path, fw::File::kModeRead);
    CBitmapLibrary library;
    // The room must be allocated beforehand, as LoadFromFile refuses a section larger than the
    // capacity instead of growing.
    ASSERT_EQ(library.Allocate(static_cast<int32_t>(block_.size()), 0), 1);
    EXPECT_EQ(library.LoadFromFile(&file, static_cast<uint32_t>(block_.size())), 1);
    EXPECT_EQ(Bytes(library.m_pData, library.m_pData + library.m_nSize), block_);
    EXPECT_NE(library.FindRecord(BitmapRec::kPattern, 1), nullptr);
    EXPECT_NE(library.FindRecord(BitmapRec::kSymbol, 0), nullptr);
}

TEST_F(BitmapLibraryFileTest, LoadRefusesWithoutReading) {
    std::string path = PathOf("refuse.bin");
    WriteBytes(path, block_);
    const uint32_t count = static_cast<uint32_t>(block_.size());
    // Reading zero bytes succeeds with nothing done. Room for 8 bytes cannot take 28, and a
    // library that holds data is refused although 64 bytes would be enough. In each case the file
    // position must not move.
    struct Case {
        const char* name;
        int32_t capacity;
        bool holdsData;
        uint32_t count;
        uint16_t result;
    };
    for (Case c :
         {Case{"nothing to read", 0, false, 0, 1}, Case{"capacity too small", 8, false, count, 0},
          Case{"holds data", 64, true, count, 0}}) {
        fw::File file(path, fw::File::kModeRead);
        CBitmapLibrary library;
        if (c.capacity > 0) {
            ASSERT_EQ(library.Allocate(c.capacity, 0), 1);
        }
        // Setting the size is enough to mark the library as filled. No real record stands behind
        // it, so the load has to stop on the size alone.
        library.m_nSize = c.holdsData ? 1 : 0;
        EXPECT_EQ(library.LoadFromFile(&file, c.count), c.result) << c.name;
        EXPECT_EQ(file.GetPosition(), 0u) << c.name;
        EXPECT_EQ(library.m_nSize, c.holdsData ? 1 : 0) << c.name;
    }
}

TEST_F(BitmapLibraryFileTest, ShortReadKeepsWhatWasReadAndIndexesNothingCut) {
    std::string path = PathOf("short.bin");
    // Leaves 25 bytes: the whole pattern and 14 of the symbol's 17. The size must report those 25,
    // yet the cut record makes the block malformed, so even the intact pattern is not found.
    Bytes cut(block_.begin(), block_.end() - 3);
    WriteBytes(path, cut);
    fw::File file(path, fw::File::kModeRead);
    CBitmapLibrary library;
    ASSERT_EQ(library.Allocate(static_cast<int32_t>(block_.size()), 0), 1);
    EXPECT_EQ(library.LoadFromFile(&file, static_cast<uint32_t>(block_.size())), 0);
    EXPECT_EQ(library.m_nSize, static_cast<int32_t>(cut.size()));
    EXPECT_FALSE(library.IsWellFormed());
    EXPECT_EQ(library.FindRecord(BitmapRec::kPattern, 1), nullptr);
}

TEST_F(BitmapLibraryFileTest, SaveWritesTheBlockAndEmptyWritesNothing) {
    std::string path = PathOf("save.bin");
    std::string emptyPath = PathOf("empty.bin");
    {
        CBitmapLibrary library;
        Fill(library, block_);
        fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
        EXPECT_EQ(library.SaveToFile(&file), 1);
        file.Close();

        CBitmapLibrary empty;
        fw::File emptyFile(emptyPath, fw::File::kModeCreate | fw::File::kModeWrite);
        EXPECT_EQ(empty.SaveToFile(&emptyFile), 1);
        emptyFile.Close();
    }
    EXPECT_EQ(ReadBytes(path), block_);
    EXPECT_TRUE(ReadBytes(emptyPath).empty());
}

TEST_F(BitmapLibraryFileTest, StoreWritesTheBlockThroughTheArchive) {
    std::string path = PathOf("store.bin");
    std::string emptyPath = PathOf("store-empty.bin");
    // The null entry stands for an empty library. Its cast gives both list elements the same type,
    // which the braced list needs.
    for (const Bytes* content : {&block_, static_cast<const Bytes*>(nullptr)}) {
        const std::string& target = content != nullptr ? path : emptyPath;
        CBitmapLibrary library;
        if (content != nullptr) {
            Fill(library, *content);
        }
        fw::File file(target, fw::File::kModeCreate | fw::File::kModeWrite);
        fw::Archive archive(file, fw::Archive::kStore);
        EXPECT_EQ(library.Store(archive), 1);
        // The archive writes through the file, so it is closed first.
        archive.Close();
        file.Close();
    }
    EXPECT_EQ(ReadBytes(path), block_);
    EXPECT_TRUE(ReadBytes(emptyPath).empty());
}

namespace {

// Callers name T, which fixes the width of the field whatever the type of the argument. The bytes
// go in this machine's order, which matches BMP files on a little-endian host. The field must lie
// wholly inside the vector.
template <typename T>
void Put(Bytes& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// A BMP file laid out byte by byte: file header, info header, a black and
// white colour table, then `pixels` from `pixelOffset` (at least 62) on.
Bytes MakeBmp(int32_t width, int32_t height, uint16_t bitCount, const Bytes& pixels,
              uint32_t pixelOffset = 62) {
    // Headers of 14 and 40 bytes and two 4-byte colours make up the minimum of 62. Bytes not set
    // below stay zero, which means no compression and black as the first colour.
    Bytes file(pixelOffset, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put<uint32_t>(file, 2, static_cast<uint32_t>(pixelOffset + pixels.size()));
    Put<uint32_t>(file, 10, pixelOffset);
    Put<uint32_t>(file, 14, 40);
    Put<int32_t>(file, 18, width);
    Put<int32_t>(file, 22, height);
    Put<uint16_t>(file, 26, 1);
    Put<uint16_t>(file, 28, bitCount);
    Put<uint32_t>(file, 46, 2);
    Put<uint32_t>(file, 58, 0x00FFFFFF);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// `count` file rows of `stride` bytes: row r starts r + 1, 0x80 + r and is
// padded with 0xEE.
Bytes FileRows(uint32_t stride, uint32_t count) {
    // The stride must be at least 2, as each row gets two marked bytes. An 0xEE in a record would
    // show that padding was copied along.
    Bytes rows(stride * count, 0xEE);
    for (uint32_t row = 0; row < count; ++row) {
        rows[row * stride] = static_cast<uint8_t>(row + 1);
        rows[row * stride + 1] = static_cast<uint8_t>(0x80 + row);
    }
    return rows;
}

// 10 x 3 pixels, 1 bit: two bytes of each 4-byte file row are picture.
const Bytes kTenByThree = MakeBmp(10, 3, 1, FileRows(4, 3));

class BitmapLibraryBmpTest : public BitmapLibraryFileTest {
protected:
    // The message service is shared between tests, so messages left by an earlier one would upset
    // the counts.
    void SetUp() override { test_env::Messages().Reset(); }

    // Returns what AddBmpFile returns: the length of the new record, or 0 when none was added.
    uint16_t AddFile(CBitmapLibrary& library, const char* name, const Bytes& bmp, uint8_t kind,
                     uint16_t id) {
        std::string path = PathOf(name);
        WriteBytes(path, bmp);
        return library.AddBmpFile(path.c_str(), kind, id);
    }
};

}  // namespace

TEST_F(BitmapLibraryBmpTest, AppendsTheFileRowsBottomFirstAndIndexesTheRecord) {
    CBitmapLibrary library;
    const Bytes before = MakeBlock({{BitmapRec::kPattern, 1}});
    Fill(library, before);

    EXPECT_EQ(AddFile(library, "ten.bmp", kTenByThree, BitmapRec::kSymbol, 7), 15);

    // Length 9 + 3 * 2 = 15, width 10, height 3, id 7 and format 0x21, each word low byte first.
    // The rows keep the file's order, which in a BMP is bottom row first, and each loses its two
    // padding bytes.
    const Bytes record = {15, 0, 10, 0, 3, 0, 7, 0, 0x21, 0x01, 0x80, 0x02, 0x81, 0x03, 0x82};
    Bytes expected = before;
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(Bytes(library.m_pData, library.m_pData + library.m_nSize), expected);
    // The new record starts at byte 11, right behind the pattern that was there before.
    EXPECT_EQ(OffsetOf(library, library.FindRecord(BitmapRec::kSymbol, 7)),
              static_cast<int32_t>(before.size()));
    EXPECT_EQ(library.Count(BitmapRec::kSymbol), 8);
    EXPECT_NE(library.FindRecord(BitmapRec::kPattern, 1), nullptr);
    EXPECT_TRUE(test_env::Messages().shown().empty());
}

TEST_F(BitmapLibraryBmpTest, TakesAFileOfExactlyTheReadLimit) {
    // 64 bytes before the pixels and 240 rows of 4 make 1024. At 32 pixels the rows fill their 4
    // bytes, so there is no padding to drop.
    Bytes bmp = MakeBmp(32, 240, 1, FileRows(4, 240), 64);
    ASSERT_EQ(bmp.size(), 1024u);
    CBitmapLibrary library;
    EXPECT_EQ(AddFile(library, "full.bmp", bmp, BitmapRec::kPattern, 0), 9 + 4 * 240);
    const BitmapRec* pattern = library.FindRecord(BitmapRec::kPattern, 0);
    ASSERT_NE(pattern, nullptr);
    // The last row starts with 239 + 1 = 240, which shows that the data arrived up to its end.
    EXPECT_EQ(pattern->Rows()[4 * 239], 240);
}

// A missing file is shown to the user, unlike the refusals in the next test, which are silent.
TEST_F(BitmapLibraryBmpTest, MissingFileIsReportedAndAddsNothing) {
    CBitmapLibrary library;
    EXPECT_EQ(library.AddBmpFile(PathOf("missing.bmp").c_str(), BitmapRec::kSymbol, 0), 0);
    EXPECT_EQ(library.m_nSize, 0);
    ASSERT_EQ(test_env::Messages().shown().size(), 1u);
    const auto& shown = test_env::Messages().shown()[0];
    EXPECT_EQ(shown.text, "Bitmap not found");
    EXPECT_EQ(shown.caption, "Error");
    EXPECT_EQ(shown.style, uint32_t{fw::kMbOk});
}

TEST_F(BitmapLibraryBmpTest, RefusesFilesItCannotTakeWithoutMessage) {
    struct Case {
        const char* name;
        Bytes bmp;
        uint16_t id;
    };
    Bytes farPixels = kTenByThree;
    // Changes just the pixel offset, which now points past the 1024 bytes that are read.
    Put<uint32_t>(farPixels, 10, 2000);
    // A negative height marks top-down rows in a BMP. Width 0x10000 does not fit the record's
    // 16-bit field, and height 0 leaves no missing rows to blame instead. With 241 rows the file
    // has 64 + 964 = 1028 bytes, four over the limit.
    const Case cases[] = {
        {"headers cut", Bytes(kTenByThree.begin(), kTenByThree.begin() + 40), 0},
        {"rows cut", Bytes(kTenByThree.begin(), kTenByThree.end() - 1), 0},
        {"four bits", MakeBmp(10, 3, 4, FileRows(8, 3)), 0},
        {"top-down rows", MakeBmp(10, -3, 1, FileRows(4, 3)), 0},
        {"wider than a record", MakeBmp(0x10000, 0, 1, {}), 0},
        {"pixels past the read", farPixels, 0},
        {"rows past the read limit", MakeBmp(32, 241, 1, FileRows(4, 241), 64), 0},
        {"id the index cannot hold", kTenByThree, BitmapRec::kInvalidId},
    };
    for (const Case& c : cases) {
        CBitmapLibrary library;
        // Starting with one record lets the checks show that a refusal leaves the existing block
        // and index as they were.
        Fill(library, MakeBlock({{BitmapRec::kSymbol, 0}}));
        const int32_t size = library.m_nSize;
        EXPECT_EQ(AddFile(library, "refused.bmp", c.bmp, BitmapRec::kSymbol, c.id), 0) << c.name;
        EXPECT_EQ(library.m_nSize, size) << c.name;
        EXPECT_NE(library.FindRecord(BitmapRec::kSymbol, 0), nullptr) << c.name;
    }
    EXPECT_TRUE(test_env::Messages().shown().empty());
}

TEST_F(BitmapLibraryBmpTest, BorrowedBlockTakesNoRecord) {
    Bytes block = MakeBlock({{BitmapRec::kPattern, 0}});
    const Bytes original = block;
    CBitmapLibrary library;
    library.AttachMemory(block.data(), static_cast<uint32_t>(block.size()));
    // Adding a record would mean growing memory that belongs to the caller, so the call returns 0
    // and both the pointer and the bytes stay as they were.
    EXPECT_EQ(AddFile(library, "borrowed.bmp", kTenByThree, BitmapRec::kSymbol, 0), 0);
    EXPECT_EQ(library.m_pData, block.data());
    EXPECT_EQ(block, original);
    EXPECT_EQ(library.FindRecord(BitmapRec::kSymbol, 0), nullptr);
}
