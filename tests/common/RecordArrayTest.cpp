/*
 * Exercises an array of fixed-size elements that is layered on a byte buffer, with counts on the
 * outside and bytes in the fields. Most checks fill elements with a repeated tag byte, run one
 * operation and read the tags back, so misplaced or torn elements show up. Element size has to be
 * set before allocating or counting, because sizes are scaled by it. The later tests force
 * allocation failures or oversized counts and compare snapshots to prove that a refused operation
 * left the array as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/RecordArray.h"
#include "tests/common/ContainerTestSupport.h"

namespace {

constexpr uint16_t kElemSize = 6;

// Elements are filled with one byte, their tag; -1 marks a mixed element.
using Tags = std::vector<int>;

std::vector<uint8_t> Elements(const Tags& tags) {
    std::vector<uint8_t> bytes;
    for (int tag : tags) {
        bytes.insert(bytes.end(), kElemSize, static_cast<uint8_t>(tag));
    }
    return bytes;
}

// An element that was moved by a wrong number of bytes would mix two tags and come back as -1.
int TagAt(const uint8_t* element) {
    for (int i = 1; i < kElemSize; ++i) {
        if (element[i] != element[0]) {
            return -1;
        }
    }
    return element[0];
}

Tags TagsOf(const CRecordArray& array) {
    Tags tags;
    for (int32_t i = 0; i < array.GetCount(); ++i) {
        tags.push_back(TagAt(array.GetAt(i)));
    }
    return tags;
}

// Tags 1, 2, 3 in a block with room for eight; the two slots past the end
// hold 0xEE so that a zero-filled insertion shows.
void FillTags(CRecordArray& array) {
    // Must come before Allocate: with the initial size of 1, room for eight would mean 8 bytes
    // instead of 48.
    array.m_nElemSize = kElemSize;
    ASSERT_EQ(array.Allocate(8, 0), 1);
    // The count is raised to five so that the filler slots can be written as elements, then
    // lowered to three below, which keeps their bytes in place.
    ASSERT_EQ(array.SetCount(5), 1);
    std::vector<uint8_t> bytes = Elements({1, 2, 3, 0xEE, 0xEE});
    std::memcpy(array.GetAt(0), bytes.data(), bytes.size());
    ASSERT_EQ(array.SetCount(3), 1);
}

class RecordArrayTagsTest : public testing::Test {
protected:
    void SetUp() override { FillTags(array); }

    CRecordArray array;
};

TEST(RecordArrayTest, NewArrayHasElementSizeOne) {
    CRecordArray array;
    EXPECT_EQ(array.m_nElemSize, 1);
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetFirst(), nullptr);
}

TEST(RecordArrayTest, SizesCountInElements) {
    CRecordArray array;
    array.m_nElemSize = kElemSize;
    // With 6-byte elements, room for 4 is 24 bytes and a grow step of 2 is 12 bytes.
    ASSERT_EQ(array.Allocate(4, 2), 1);
    EXPECT_EQ(array.m_nCapacity, 24);
    EXPECT_EQ(array.m_nGrowBy, 12);

    EXPECT_EQ(array.SetCount(3), 1);
    EXPECT_EQ(array.m_nSize, 18);
    EXPECT_EQ(array.GetCount(), 3);
    EXPECT_EQ(array.GetAt(2), array.m_pData + 12);

    EXPECT_EQ(array.EnsureCount(2), 1);
    EXPECT_EQ(array.GetCount(), 3);
    EXPECT_EQ(array.EnsureCount(5), 1);
    EXPECT_EQ(array.GetCount(), 5);
    // Five elements need 30 bytes, more than the 24 available, so the new block gets those 30 plus
    // the step of 12.
    EXPECT_EQ(array.m_nCapacity, 30 + 12);
}

TEST(RecordArrayTest, BaseSlotsCountInElementsThroughABaseReference) {
    CRecordArray array;
    array.m_nElemSize = kElemSize;
    // The calls below go through the base type yet must still scale by the element size, so
    // SetSize(3) stores 18 bytes and GetSize returns 3.
    CRecordBuffer& base = array;

    ASSERT_EQ(base.Allocate(4, 1), 1);
    EXPECT_EQ(array.m_nCapacity, 24);
    EXPECT_EQ(base.SetSize(3), 1);
    EXPECT_EQ(array.m_nSize, 18);
    EXPECT_EQ(base.GetSize(), 3);
    EXPECT_EQ(base.GetPtr(2), array.m_pData + 12);
    EXPECT_EQ(base.EnsureSize(4), 1);
    EXPECT_EQ(array.m_nSize, 24);
    EXPECT_EQ(base.GetFirst(), array.m_pData);
    EXPECT_EQ(base.Clear(), 1);
    EXPECT_EQ(array.m_nElemSize, 1);
}

// Each insertion returns the index of its first new element, and a null source means zeroed
// elements. The zeroed cases would expose leftover 0xEE bytes if the new slots were not cleared.
TEST(RecordArrayTest, InsertionsPlaceCopiedOrZeroedElements) {
    const std::vector<uint8_t> source = Elements({8, 9});
    struct Case {
        std::string name;
        std::function<int32_t(CRecordArray&)> insert;
        int32_t index;
        Tags expected;
    };
    const Case cases[] = {
        {"InsertAt front",
         [&](CRecordArray& a) { return a.InsertAt(source.data(), 0); },
         0,
         {8, 1, 2, 3}},
        {"InsertAt zeroed",
         [](CRecordArray& a) { return a.InsertAt(nullptr, 1); },
         1,
         {1, 0, 2, 3}},
        {"InsertNAt end",
         [&](CRecordArray& a) { return a.InsertNAt(source.data(), 3, 2); },
         3,
         {1, 2, 3, 8, 9}},
        {"InsertNAt zeroed",
         [](CRecordArray& a) { return a.InsertNAt(nullptr, 1, 2); },
         1,
         {1, 0, 0, 2, 3}},
        {"AddN", [&](CRecordArray& a) { return a.AddN(source.data(), 2); }, 3, {1, 2, 3, 8, 9}},
        {"AddN zeroed", [](CRecordArray& a) { return a.AddN(nullptr, 2); }, 3, {1, 2, 3, 0, 0}},
        {"Add", [&](CRecordArray& a) { return a.Add(source.data()); }, 3, {1, 2, 3, 8}},
        {"Add zeroed", [](CRecordArray& a) { return a.Add(nullptr); }, 3, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        CRecordArray array;
        // Every case starts from a fresh 1, 2, 3, so the expected tags do not depend on the order
        // of the table.
        FillTags(array);
        EXPECT_EQ(c.insert(array), c.index) << c.name;
        EXPECT_EQ(TagsOf(array), c.expected) << c.name;
    }
}

// A count of zero is a success that returns the insertion index 0, not the refusal value -1, and
// it does not allocate a block.
TEST(RecordArrayTest, InsertingNoElementsIntoAnEmptyArrayChangesNothing) {
    const std::vector<uint8_t> source = Elements({8});
    CRecordArray array;
    array.m_nElemSize = kElemSize;
    EXPECT_EQ(array.AddN(source.data(), 0), 0);
    EXPECT_EQ(array.InsertNAt(nullptr, 0, 0), 0);
    EXPECT_EQ(array.m_pData, nullptr);
    EXPECT_EQ(array.GetCount(), 0);
}

TEST_F(RecordArrayTagsTest, InsertionBeyondCapacityGrowsByTheStep) {
    // The step is written straight into the field, so it is in bytes: two elements are 12.
    array.m_nGrowBy = 2 * kElemSize;
    ASSERT_EQ(array.AddN(nullptr, 5), 3);
    EXPECT_EQ(array.m_nCapacity, 8 * kElemSize);  // fitted exactly
    EXPECT_EQ(array.Add(nullptr), 8);
    // The ninth element no longer fits, so the block becomes nine elements plus the step of two.
    EXPECT_EQ(array.m_nCapacity, 11 * kElemSize);
}

TEST_F(RecordArrayTagsTest, RemoveAtMovesTheRestDownAndClearsNothing) {
    ASSERT_EQ(array.Add(nullptr), 3);
    std::memset(array.GetAt(3), 4, kElemSize);

    // Tag 4 moves from slot 3 to slot 1. Slots 2 and 3 now lie past the count but still hold their
    // old bytes, unlike an inner Delete on the record buffer, which zeroes the freed tail.
    EXPECT_EQ(array.RemoveAt(1, 2), 1);
    EXPECT_EQ(TagsOf(array), (Tags{1, 4}));
    EXPECT_EQ(TagAt(array.GetAt(2)), 3);  // left behind
    EXPECT_EQ(TagAt(array.GetAt(3)), 4);
}

TEST_F(RecordArrayTagsTest, RemoveAtOfTheLastElementOnlyLowersTheSize) {
    EXPECT_EQ(array.RemoveAt(2, 1), 1);
    EXPECT_EQ(TagsOf(array), (Tags{1, 2}));
    EXPECT_EQ(TagAt(array.GetAt(2)), 3);
}

// Stepping from the last element yields null, which is what ends a loop over the array.
TEST_F(RecordArrayTagsTest, WalksElementsWithGetNextElem) {
    uint8_t* first = array.GetFirst();
    ASSERT_EQ(first, array.GetAt(0));
    uint8_t* second = array.GetNextElem(first);
    EXPECT_EQ(second, array.GetAt(1));
    uint8_t* third = array.GetNextElem(second);
    EXPECT_EQ(third, array.GetAt(2));
    EXPECT_EQ(array.GetNextElem(third), nullptr);
}

// After Clear the element size has to be set again before the array is reused, or every count is
// taken as bytes.
TEST_F(RecordArrayTagsTest, ClearPutsTheElementSizeBackToOne) {
    EXPECT_EQ(array.Clear(), 1);
    EXPECT_EQ(array.m_nElemSize, 1);
    EXPECT_EQ(array.m_pData, nullptr);
    ASSERT_EQ(array.SetCount(12), 1);
    EXPECT_EQ(array.m_nSize, 12);  // counts bytes until the size is set again
    EXPECT_EQ(array.GetCount(), 12);
}

TEST_F(RecordArrayTagsTest, TakeOverCarriesTheElementSize) {
    CRecordArray receiver;
    // The receiver starts with another element size and a block of its own, so the checks show
    // that both are replaced and not merged.
    receiver.m_nElemSize = 4;
    ASSERT_EQ(receiver.Allocate(10, 10), 1);

    EXPECT_EQ(receiver.TakeOver(array), 0);
    EXPECT_EQ(receiver.m_nElemSize, kElemSize);
    EXPECT_EQ(receiver.m_nGrowBy, 0);
    EXPECT_EQ(TagsOf(receiver), (Tags{1, 2, 3}));
    EXPECT_EQ(array.m_pData, nullptr);
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.m_nElemSize, 1);
}

// Operations that need a larger block, with the result that refuses them.
struct GrowingOperation {
    std::string name;
    std::function<int32_t(CRecordArray&)> run;
    int32_t refused;
};

// The element size is checked on its own because the snapshot covers just the fields of the base
// buffer. A new snapshot is taken before each operation, so a failure names the operation that
// caused it.
void ExpectRefusedAndUnchanged(CRecordArray& array,
                               const std::vector<GrowingOperation>& operations) {
    for (const GrowingOperation& operation : operations) {
        ContainerSnapshot before(array);
        EXPECT_EQ(operation.run(array), operation.refused) << operation.name;
        EXPECT_EQ(ContainerSnapshot(array), before) << operation.name;
        EXPECT_EQ(array.m_nElemSize, kElemSize) << operation.name;
    }
}

TEST(RecordArrayMemoryTest, GrowingWithoutMemoryIsRefusedAndChangesNothing) {
    // Static storage lets the lambdas below use the elements without capturing them.
    static const std::vector<uint8_t> source = Elements({7, 7});
    const std::vector<GrowingOperation> operations = {
        {"SetCount", [](CRecordArray& a) { return a.SetCount(4); }, 0},
        {"EnsureCount", [](CRecordArray& a) { return a.EnsureCount(4); }, 0},
        {"InsertNAt", [](CRecordArray& a) { return a.InsertNAt(source.data(), 0, 2); }, -1},
        {"InsertAt", [](CRecordArray& a) { return a.InsertAt(nullptr, 1); }, -1},
        {"AddN", [](CRecordArray& a) { return a.AddN(source.data(), 2); }, -1},
        {"Add", [](CRecordArray& a) { return a.Add(nullptr); }, -1},
    };
    CRecordArray array;
    array.m_nElemSize = kElemSize;
    ASSERT_EQ(array.Allocate(3, 1), 1);
    // All three slots are in use, so even one more element needs a larger block.
    ASSERT_EQ(array.SetCount(3), 1);
    std::memset(array.GetAt(0), 0x5A, 3 * kElemSize);

    // Declared after the setup, whose own allocation has to succeed. The hook is removed when the
    // scope ends.
    ScopedAllocationFailure noMemory;
    ExpectRefusedAndUnchanged(array, operations);
}

// Unlike Clear, a failed Allocate keeps the element size, so the caller can try again without
// setting it.
TEST(RecordArrayMemoryTest, AllocateWithoutMemoryLeavesTheArrayEmpty) {
    CRecordArray array;
    array.m_nElemSize = kElemSize;
    ScopedAllocationFailure noMemory;
    EXPECT_EQ(array.Allocate(3, 1), 0);
    EXPECT_EQ(array.m_pData, nullptr);
    EXPECT_EQ(array.m_nCapacity, 0);
    EXPECT_EQ(array.m_nElemSize, kElemSize);
}

// INT32_MAX / 2 elements of 6 bytes are 6442450938 bytes. Wrapped to 32 bits that would be
// 2147483642, a size that looks valid, so the product has to be checked before it is narrowed. A
// negative count is refused in the same way.
TEST(RecordArrayTest, CountsWhoseBytesExceedTheI32RangeAreRefused) {
    const std::vector<GrowingOperation> operations = {
        {"Allocate", [](CRecordArray& a) { return a.Allocate(INT32_MAX / 2, 0); }, 0},
        {"Allocate grow step", [](CRecordArray& a) { return a.Allocate(1, INT32_MAX / 2); }, 0},
        {"SetCount", [](CRecordArray& a) { return a.SetCount(INT32_MAX / 2); }, 0},
        {"EnsureCount", [](CRecordArray& a) { return a.EnsureCount(INT32_MAX / 2); }, 0},
        {"InsertNAt", [](CRecordArray& a) { return a.InsertNAt(nullptr, 0, INT32_MAX / 2); }, -1},
        {"AddN", [](CRecordArray& a) { return a.AddN(nullptr, INT32_MAX / 4); }, -1},
        {"AddN negative", [](CRecordArray& a) { return a.AddN(nullptr, -1); }, -1},
    };
    CRecordArray array;
    array.m_nElemSize = kElemSize;
    ExpectRefusedAndUnchanged(array, operations);
}

}  // namespace
