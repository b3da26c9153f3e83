/*
 * Tests a growable byte block that holds records back to back, each beginning with a 16-bit length
 * that also counts itself. Small records with distinct fill bytes are appended, inserted, replaced
 * and deleted, and the raw block is then compared with the expected concatenation, including bytes
 * past the used size. Other tests follow ownership: a block can be moved into another buffer or
 * borrowed from memory the buffer must not free. The last group runs every growing operation where
 * growth cannot succeed and checks that nothing changed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/RecordBuffer.h"
#include "tests/common/ContainerTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A record of `length` bytes: its length word, then `fill` up to the end.
Bytes Record(uint16_t length, uint8_t fill) {
    // The length must be at least 2, since the copy below writes two bytes. Record(4, 0xAA) is the
    // word 4 followed by two 0xAA bytes.
    Bytes record(length, fill);
    std::memcpy(record.data(), &length, sizeof length);
    return record;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

// Reads the block directly and does not look at m_nSize, so tests can inspect bytes beyond the
// used part, up to the capacity.
Bytes Range(const CRecordBuffer& buffer, int32_t from, int32_t to) {
    return Bytes(buffer.m_pData + from, buffer.m_pData + to);
}

Bytes Used(const CRecordBuffer& buffer) {
    return Range(buffer, 0, buffer.m_nSize);
}

// Appended in this order the records start at offsets 0, 4 and 10 and end at 15. Many expected
// numbers below come from these offsets.
const Bytes kA = Record(4, 0xAA);
const Bytes kB = Record(6, 0xBB);
const Bytes kC = Record(5, 0xCC);

TEST(RecordBufferTest, NewBufferHasNoBlock) {
    CRecordBuffer buffer;
    EXPECT_EQ(buffer.m_nCapacity, 0);
    EXPECT_EQ(buffer.m_nSize, 0);
    EXPECT_EQ(buffer.m_nGrowBy, 0);
    EXPECT_EQ(buffer.m_pData, nullptr);
    EXPECT_EQ(buffer.m_bBorrowed, 0);
    EXPECT_EQ(buffer.GetFirst(), nullptr);
    // Clear reports whether there was a block to let go: 0 here, 1 once one is allocated.
    EXPECT_EQ(buffer.Clear(), 0);
}

TEST(RecordBufferTest, AllocateGivesZeroFilledBlockAndGrowStep) {
    CRecordBuffer buffer;
    ASSERT_EQ(buffer.Allocate(16, 8), 1);
    EXPECT_EQ(buffer.m_nCapacity, 16);
    EXPECT_EQ(buffer.m_nGrowBy, 8);
    EXPECT_EQ(buffer.m_nSize, 0);
    EXPECT_EQ(Range(buffer, 0, 16), Bytes(16, 0));
    // A block alone is not enough for GetFirst, which returns null as long as the used size is 0.
    EXPECT_EQ(buffer.GetFirst(), nullptr);
    EXPECT_EQ(buffer.Clear(), 1);
}

TEST(RecordBufferTest, NegativeSizesAreRefused) {
    CRecordBuffer buffer;
    EXPECT_EQ(buffer.Allocate(-1, 0), 0);
    EXPECT_EQ(buffer.Allocate(4, -1), 0);
    EXPECT_EQ(buffer.m_pData, nullptr);
    EXPECT_EQ(buffer.SetSize(-1), 0);
    EXPECT_EQ(buffer.m_nSize, 0);
}

TEST(RecordBufferTest, SetSizeToTheCurrentSizeChangesNothing) {
    CRecordBuffer buffer;
    ASSERT_EQ(buffer.Allocate(8, 4), 1);
    ASSERT_EQ(buffer.SetSize(6), 1);
    // The snapshot includes the block's address, so a reallocation with equal contents would also
    // fail.
    ContainerSnapshot before(buffer);
    EXPECT_EQ(buffer.SetSize(6), 1);
    EXPECT_EQ(ContainerSnapshot(buffer), before);
}

TEST(RecordBufferTest, SetSizeSmallerKeepsBlockAndBytes) {
    CRecordBuffer buffer;
    ASSERT_EQ(buffer.Allocate(8, 4), 1);
    ASSERT_EQ(buffer.SetSize(8), 1);
    std::memset(buffer.m_pData, 0x55, 8);
    const uint8_t* block = buffer.m_pData;

    EXPECT_EQ(buffer.SetSize(3), 1);
    EXPECT_EQ(buffer.GetSize(), 3);
    EXPECT_EQ(buffer.m_pData, block);
    EXPECT_EQ(buffer.m_nCapacity, 8);
    EXPECT_EQ(Range(buffer, 0, 8), Bytes(8, 0x55));
}

TEST(RecordBufferTest, SetSizeBeyondCapacityGrowsByTheStepAndZeroFills) {
    CRecordBuffer buffer;
    ASSERT_EQ(buffer.Allocate(8, 4), 1);
    ASSERT_EQ(buffer.SetSize(8), 1);
    std::memset(buffer.m_pData, 0x55, 8);

    EXPECT_EQ(buffer.SetSize(10), 1);
    EXPECT_EQ(buffer.m_nSize, 10);
    // The request of 10 bytes exceeds 8, so the block gets 10 plus the step of 4. Old bytes are
    // carried over and the rest is zeroed.
    EXPECT_EQ(buffer.m_nCapacity, 14);
    EXPECT_EQ(Range(buffer, 0, 8), Bytes(8, 0x55));
    EXPECT_EQ(Range(buffer, 8, 14), Bytes(6, 0));
}

TEST(RecordBufferTest, EnsureSizeOnlyGrows) {
    CRecordBuffer buffer;
    ASSERT_EQ(buffer.Allocate(8, 0), 1);
    ASSERT_EQ(buffer.SetSize(6), 1);

    // A request below the current size succeeds without shrinking, where SetSize would have
    // lowered the size to 2.
    EXPECT_EQ(buffer.EnsureSize(2), 1);
    EXPECT_EQ(buffer.m_nSize, 6);
    EXPECT_EQ(buffer.EnsureSize(12), 1);
    EXPECT_EQ(buffer.m_nSize, 12);
    EXPECT_EQ(buffer.m_nCapacity, 12);
}

TEST(RecordBufferTest, GrowthAllocatesNeededSizePlusStep) {
    CRecordBuffer stepped;
    ASSERT_EQ(stepped.Allocate(4, 5), 1);
    EXPECT_EQ(stepped.Append(kA.data()), 0);
    EXPECT_EQ(stepped.m_nCapacity, 4);  // it fitted
    EXPECT_EQ(stepped.Append(kB.data()), 4);
    // The step is added to the size needed, not to the old capacity: 4 used, 6 new and 5 spare
    // make 15.
    EXPECT_EQ(stepped.m_nCapacity, 4 + 6 + 5);
    EXPECT_EQ(Range(stepped, 10, 15), Bytes(5, 0));

    // A buffer that was never allocated can be appended to. Its step is 0, so the block fits the
    // record exactly.
    CRecordBuffer exact;
    EXPECT_EQ(exact.Append(kB.data()), 0);
    EXPECT_EQ(exact.m_nCapacity, 6);
    EXPECT_EQ(Used(exact), kB);
}

// A, B and C appended to a block with room to spare.
void AppendThreeRecords(CRecordBuffer& buffer) {
    ASSERT_EQ(buffer.Allocate(32, 8), 1);
    ASSERT_EQ(buffer.Append(kA.data()), 0);
    ASSERT_EQ(buffer.Append(kB.data()), 4);
    ASSERT_EQ(buffer.Append(kC.data()), 10);
}

class RecordBufferRecordsTest : public testing::Test {
protected:
    void SetUp() override { AppendThreeRecords(buffer); }

    CRecordBuffer buffer;
};

TEST_F(RecordBufferRecordsTest, WalksRecordsByPointerAndByOffset) {
    uint8_t* first = buffer.GetFirst();
    ASSERT_EQ(first, buffer.m_pData);
    uint8_t* second = buffer.GetNext(first);
    ASSERT_EQ(second, buffer.m_pData + 4);
    uint8_t* third = buffer.GetNext(second);
    ASSERT_EQ(third, buffer.m_pData + 10);
    // The walk ends where the used size ends, at 15, although the block has 32 bytes.
    EXPECT_EQ(buffer.GetNext(third), nullptr);

    EXPECT_EQ(buffer.GetNextOffset(0), 4);
    EXPECT_EQ(buffer.GetNextOffset(4), 10);
    EXPECT_EQ(buffer.GetNextOffset(10), -1);
    EXPECT_EQ(buffer.GetPtr(10), third);
}

// Offsets have to fall on a record boundary. Offset 15 equals the used size and acts as an append.
TEST(RecordBufferTest, InsertPlacesTheRecordAtItsOffset) {
    const Bytes inserted = Record(3, 0x11);
    struct Case {
        int32_t offset;
        Bytes expected;
    };
    const Case cases[] = {
        {0, Join({inserted, kA, kB, kC})},
        {4, Join({kA, inserted, kB, kC})},
        {15, Join({kA, kB, kC, inserted})},
    };
    for (const Case& c : cases) {
        CRecordBuffer target;
        AppendThreeRecords(target);
        EXPECT_EQ(target.Insert(inserted.data(), c.offset), c.offset);
        EXPECT_EQ(Used(target), c.expected) << "offset " << c.offset;
    }
}

TEST(RecordBufferTest, ReplaceMovesTheFollowingRecordsAndClearsAFreedTail) {
    struct Case {
        uint16_t length;
        int32_t size;
    };
    // The size follows the difference in length: replacing the 6 bytes of B with 9 gives 18, with
    // 3 gives 12, and with 6 leaves 15.
    const Case cases[] = {{9, 18}, {3, 12}, {6, 15}};
    for (const Case& c : cases) {
        CRecordBuffer target;
        AppendThreeRecords(target);
        const Bytes replacement = Record(c.length, 0x22);
        EXPECT_EQ(target.Replace(replacement.data(), 4), 4);
        EXPECT_EQ(Used(target), Join({kA, replacement, kC})) << "length " << c.length;
        EXPECT_EQ(target.m_nSize, c.size);
        // A shorter record pulls C down and leaves stale bytes from 12 to 15, which must read as
        // zero.
        if (c.size < 15) {
            EXPECT_EQ(Range(target, c.size, 15), Bytes(15 - c.size, 0)) << "freed tail";
        }
    }
}

TEST(RecordBufferTest, ReplaceBeyondCapacityGrowsByTheStep) {
    // With a step of 0 each Append fits the block exactly, so the buffer holds 9 bytes with none
    // to spare. The step is set only afterwards, so that it affects just the Replace.
    CRecordBuffer full;
    ASSERT_EQ(full.Append(kA.data()), 0);
    ASSERT_EQ(full.Append(kC.data()), 4);
    full.m_nGrowBy = 3;
    const Bytes longer = Record(10, 0x33);
    EXPECT_EQ(full.Replace(longer.data(), 0), 0);
    EXPECT_EQ(Used(full), Join({longer, kC}));
    // 9 bytes less the old 4 plus the new 10 are 15, and the step of 3 goes on top.
    EXPECT_EQ(full.m_nCapacity, 15 + 3);
}

TEST_F(RecordBufferRecordsTest, DeleteOfTheLastRecordOnlyLowersTheSize) {
    EXPECT_EQ(buffer.Delete(10), 1);
    EXPECT_EQ(buffer.m_nSize, 10);
    // Nothing has to move when the last record goes, and its bytes stay in the block past the new
    // size.
    EXPECT_EQ(Range(buffer, 0, 15), Join({kA, kB, kC}));
}

TEST_F(RecordBufferRecordsTest, DeleteOfAnInnerRecordClearsTheFreedTail) {
    EXPECT_EQ(buffer.Delete(4), 1);
    EXPECT_EQ(Used(buffer), Join({kA, kC}));
    // C now occupies offsets 4 to 9, so the six bytes up to the old end at 15 are the freed ones.
    EXPECT_EQ(Range(buffer, 9, 15), Bytes(6, 0));
}

TEST_F(RecordBufferRecordsTest, ClearFreesTheBlockAndZeroesTheFields) {
    EXPECT_EQ(buffer.Clear(), 1);
    EXPECT_EQ(buffer.m_pData, nullptr);
    EXPECT_EQ(buffer.m_nSize, 0);
    EXPECT_EQ(buffer.m_nCapacity, 0);
    EXPECT_EQ(buffer.m_nGrowBy, 0);
    EXPECT_EQ(buffer.Clear(), 0);
}

TEST_F(RecordBufferRecordsTest, TakeOverMovesTheBlockAndEmptiesTheSource) {
    CRecordBuffer receiver;
    // Gives the receiver a block and a step of its own, so the checks show that its old state does
    // not survive.
    ASSERT_EQ(receiver.Allocate(20, 4), 1);
    const uint8_t* block = buffer.m_pData;

    EXPECT_EQ(receiver.TakeOver(buffer), 0);  // the source's Clear finds no block
    EXPECT_EQ(receiver.m_pData, block);
    EXPECT_EQ(receiver.m_nCapacity, 32);
    EXPECT_EQ(receiver.m_nSize, 15);
    // The step is reset and not carried over: the receiver had 4 and the source had 8.
    EXPECT_EQ(receiver.m_nGrowBy, 0);
    EXPECT_EQ(Used(receiver), Join({kA, kB, kC}));
    EXPECT_EQ(buffer.m_pData, nullptr);
    EXPECT_EQ(buffer.m_nSize, 0);
    EXPECT_EQ(buffer.m_nCapacity, 0);
    EXPECT_EQ(buffer.m_nGrowBy, 0);
}

// Counts the Clear calls that reach it through the virtual table.
class ClearCountingBuffer : public CRecordBuffer {
public:
    int32_t Clear() override {
        ++clears;
        CRecordBuffer::Clear();
        // A value the base class does not return in these tests, so the result of TakeOver can be
        // traced to this override.
        return 5;
    }
    int clears = 0;
};

// Derived containers rely on this dispatch to reset fields of their own, as the record array does
// with its element size.
TEST(RecordBufferTest, TakeOverClearsBothThroughTheVirtualClear) {
    ClearCountingBuffer receiver;
    ClearCountingBuffer source;
    ASSERT_EQ(source.Append(kA.data()), 0);

    EXPECT_EQ(receiver.TakeOver(source), 5);
    EXPECT_EQ(receiver.clears, 1);
    EXPECT_EQ(source.clears, 1);
    EXPECT_EQ(Used(receiver), kA);
}

// Two records in bytes that the buffer does not own.
class BorrowedRecordsTest : public testing::Test {
protected:
    void SetUp() override {
        std::memcpy(bytes.data(), kA.data(), 4);
        std::memcpy(bytes.data() + 4, kB.data(), 6);
        buffer.AttachBorrowed(bytes.data(), 10);
    }

    // Declared before the buffer, so it is destroyed after it and the borrowed pointer stays valid
    // for the buffer's whole life.
    std::array<uint8_t, 10> bytes{};
    CRecordBuffer buffer;
};

TEST_F(BorrowedRecordsTest, IsWalkedLikeAnOwnedBlock) {
    EXPECT_EQ(buffer.m_bBorrowed, 1);
    // Capacity equals the attached length, so a borrowed buffer starts full and any added byte
    // would need growth.
    EXPECT_EQ(buffer.m_nCapacity, 10);
    EXPECT_EQ(buffer.m_nSize, 10);
    EXPECT_EQ(buffer.m_nGrowBy, 0);
    EXPECT_EQ(buffer.GetNextOffset(0), 4);
    EXPECT_EQ(buffer.GetNextOffset(4), -1);
}

TEST_F(BorrowedRecordsTest, ClearDetachesWithoutFreeing) {
    EXPECT_EQ(buffer.Clear(), 1);
    EXPECT_EQ(buffer.m_pData, nullptr);
    EXPECT_EQ(buffer.m_bBorrowed, 0);
    // The caller's bytes must be neither freed nor zeroed by detaching.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), Join({kA, kB}));
}

TEST_F(BorrowedRecordsTest, StaysBorrowedInTheContainerThatTakesItOver) {
    CRecordBuffer receiver;
    receiver.TakeOver(buffer);
    EXPECT_EQ(receiver.m_pData, bytes.data());
    // The borrowed mark has to travel with the pointer. Otherwise the receiver would treat the
    // array as its own block and free memory that was not allocated for it.
    EXPECT_EQ(receiver.m_bBorrowed, 1);
    EXPECT_EQ(buffer.m_bBorrowed, 0);
    EXPECT_EQ(receiver.Clear(), 1);  // must not free the array
}

// Operations that need a larger block, with the result that refuses them.
struct GrowingOperation {
    std::string name;
    std::function<int32_t(CRecordBuffer&)> run;
    int32_t refused;
};

// These operations need growth only if the buffer passed in is already full. Replace grows because
// its 12-byte record takes the place of a shorter one at offset 0.
std::vector<GrowingOperation> GrowingOperations() {
    static const Bytes longer = Record(12, 0x44);
    return {
        {"SetSize", [](CRecordBuffer& b) { return b.SetSize(b.m_nCapacity + 1); }, 0},
        {"EnsureSize", [](CRecordBuffer& b) { return b.EnsureSize(b.m_nCapacity + 1); }, 0},
        {"Insert", [](CRecordBuffer& b) { return b.Insert(kA.data(), 0); }, -1},
        {"Append", [](CRecordBuffer& b) { return b.Append(kA.data()); }, -1},
        {"Replace", [](CRecordBuffer& b) { return b.Replace(longer.data(), 0); }, -1},
    };
}

void ExpectEveryGrowthRefused(CRecordBuffer& buffer) {
    for (const GrowingOperation& operation : GrowingOperations()) {
        // Taken anew for each operation, so a change is reported under the name of the operation
        // that made it.
        ContainerSnapshot before(buffer);
        EXPECT_EQ(operation.run(buffer), operation.refused) << operation.name;
        EXPECT_EQ(ContainerSnapshot(buffer), before) << operation.name;
    }
}

TEST_F(BorrowedRecordsTest, GrowingIsRefusedAndLeavesTheBytesAlone) {
    ExpectEveryGrowthRefused(buffer);
}

TEST(RecordBufferMemoryTest, GrowingWithoutMemoryIsRefusedAndChangesNothing) {
    CRecordBuffer buffer;
    // The two records of 4 and 6 bytes fill all 10, so the step of 2 matters only to growth.
    ASSERT_EQ(buffer.Allocate(10, 2), 1);
    ASSERT_EQ(buffer.Append(kA.data()), 0);
    ASSERT_EQ(buffer.Append(kB.data()), 4);
    ScopedAllocationFailure noMemory;
    ExpectEveryGrowthRefused(buffer);
}

TEST(RecordBufferTest, GrowingBeyondTheI32RangeIsRefused) {
    CRecordBuffer buffer;
    // The first growth asks for 9 bytes, and 9 plus this step of 2147483643 is 2147483652, just
    // past the largest int32_t. The step alone is valid, so Allocate accepts it.
    ASSERT_EQ(buffer.Allocate(8, INT32_MAX - 4), 1);
    ASSERT_EQ(buffer.SetSize(8), 1);
    ExpectEveryGrowthRefused(buffer);
}

TEST(RecordBufferMemoryTest, AllocateWithoutMemoryLeavesTheBufferEmpty) {
    CRecordBuffer buffer;
    ScopedAllocationFailure noMemory;
    EXPECT_EQ(buffer.Allocate(16, 4), 0);
    EXPECT_EQ(buffer.m_pData, nullptr);
    EXPECT_EQ(buffer.m_nCapacity, 0);
    // The requested step of 4 is not kept when the block could not be obtained.
    EXPECT_EQ(buffer.m_nGrowBy, 0);
}

}  // namespace
