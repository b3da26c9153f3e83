/*
 * Checks the 8-byte RoadLink record, the order CompareLinks gives and the lookups in
 * CRoadLinkTable. A link is identified by its from segment, from end, to segment and to end; the
 * cost takes no part in order or lookup, so it can change in place. The lookup tests share a table
 * filled in CompareLinks order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "mapdata/RoadLink.h"
#include "mapdata/RoadLinkTable.h"

namespace {

TEST(RoadLinkTest, LinkHasTheFileLayout) {
    RoadLink link = MakeRoadLink(0x0102, 1, 0x0304, 0, 0x1234);
    std::array<uint8_t, 8> bytes{};
    std::memcpy(bytes.data(), &link, sizeof link);
    // The from end shares a word with the cost as its top bit: 0x1234 with end 1 becomes 0x9234,
    // stored as 34 92.
    EXPECT_EQ(bytes, (std::array<uint8_t, 8>{0x02, 0x01, 0x04, 0x03, 0x34, 0x92, 0x00, 0x00}));

    link.SetToEnd(1);
    EXPECT_EQ(link.toEndWord, 0x8000);
    EXPECT_EQ(link.FromEnd(), 1);
    EXPECT_EQ(link.ToEnd(), 1);
    EXPECT_EQ(link.Cost(), 0x1234);
}

TEST(RoadLinkTest, ClosingKeepsTheFromEndAndReopeningRestoresTheCost) {
    RoadLink link = MakeRoadLink(4, 1, 4, 0, 1234);
    // Cost() leaves the from end out, so the saved value can go back through SetCost without
    // disturbing that end.
    const uint16_t saved = link.Cost();
    link.SetCost(RoadLink::kClosedCost);
    EXPECT_TRUE(link.IsClosed());
    EXPECT_EQ(link.FromEnd(), 1);
    link.SetCost(saved);
    EXPECT_FALSE(link.IsClosed());
    EXPECT_EQ(link.Cost(), 1234);
    EXPECT_EQ(link.FromEnd(), 1);
}

TEST(RoadLinkTest, SettingTheToEndKeepsTheUnreadBits) {
    RoadLink link = MakeRoadLink(1, 0, 2, 0);
    link.toEndWord = 0x1ABC;
    link.SetToEnd(1);
    // The end is the top bit of the word: 0x1ABC with 0x8000 set is 0x9ABC, and the other 15 bits
    // stay.
    EXPECT_EQ(link.toEndWord, 0x9ABC);
    link.SetToEnd(0);
    EXPECT_EQ(link.toEndWord, 0x1ABC);
}

TEST(RoadLinkTest, CompareLinksOrdersByFromSegmentFromEndToSegmentToEnd) {
    struct Case {
        RoadLink a;
        RoadLink b;
        int32_t order;
    };
    // As signed 16-bit numbers 0x8000 and 0x9000 would be negative and sort first, so their two
    // cases would give -1.
    const Case cases[] = {
        {MakeRoadLink(3, 1, 0, 0), MakeRoadLink(3, 0, 7, 1), 1},  // from end before to segment
        {MakeRoadLink(3, 0, 7, 1), MakeRoadLink(3, 1, 0, 0), -1},
        {MakeRoadLink(2, 1, 9, 1), MakeRoadLink(3, 0, 0, 0), -1},
        {MakeRoadLink(3, 0, 7, 0), MakeRoadLink(3, 0, 7, 1), -1},
        {MakeRoadLink(0x8000, 0, 0, 0), MakeRoadLink(1, 0, 0, 0), 1},  // unsigned
        {MakeRoadLink(3, 0, 0x9000, 0), MakeRoadLink(3, 0, 2, 1), 1},
        {MakeRoadLink(5, 1, 5, 0, 100), MakeRoadLink(5, 1, 5, 0, 32767), 0},  // cost not compared
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareLinks(&c.a, &c.b), c.order)
            << c.a.fromSegment << "/" << c.a.FromEnd() << " vs " << c.b.fromSegment << "/"
            << c.b.FromEnd();
    }
}

TEST(RoadLinkTableTest, NewAndClearedTablesHoldEightByteLinksAndNoSegments) {
    CRoadLinkTable table;
    EXPECT_EQ(table.m_nElemSize, 8);
    EXPECT_EQ(table.m_nSegmentCount, 0u);
    EXPECT_EQ(table.Clear(), 1);  // even without a block

    RoadLink link = MakeRoadLink(1, 0, 1, 1, 10);
    ASSERT_EQ(table.Add(&link), 0);
    table.m_nSegmentCount = 2;
    // Clearing through the base class checks that a caller who knows just CRecordBuffer still gets
    // the segment count reset and the element size kept at 8.
    CRecordBuffer& base = table;
    EXPECT_EQ(base.Clear(), 1);
    EXPECT_EQ(table.m_nElemSize, 8);
    EXPECT_EQ(table.m_nSegmentCount, 0u);
    EXPECT_EQ(table.m_pData, nullptr);
    EXPECT_EQ(table.FindLink(1, 0, 1, 1), nullptr);
}

// Links in table order, loaded the way the map reader does: one bulk copy.
class RoadLinkTableFindTest : public testing::Test {
protected:
    void SetUp() override {
        // ASSERT leaves SetUp before the copy if there is no room for the links, since memcpy
        // writes straight into the table's memory.
        ASSERT_EQ(table.Allocate(static_cast<int32_t>(links.size()), 0), 1);
        ASSERT_EQ(table.SetCount(static_cast<int32_t>(links.size())), 1);
        std::memcpy(table.GetAt(0), links.data(), links.size() * sizeof(RoadLink));
    }

    // The costs run from 11 in step with the index, so cost - 11 is a link's place in the table.
    // FindsEveryLinkLeavingAnEnd relies on this.
    const std::vector<RoadLink> links = {
        MakeRoadLink(4, 1, 5, 0, 11), MakeRoadLink(5, 0, 5, 1, 12), MakeRoadLink(5, 1, 2, 0, 13),
        MakeRoadLink(5, 1, 5, 0, 14), MakeRoadLink(5, 1, 9, 1, 15), MakeRoadLink(6, 0, 5, 1, 16),
    };
    CRoadLinkTable table;
};

TEST_F(RoadLinkTableFindTest, FindsEveryLinkLeavingAnEnd) {
    struct Case {
        uint16_t to;
        int32_t toEnd;
        uint16_t cost;
    };
    const Case cases[] = {{2, 0, 13}, {5, 0, 14}, {9, 1, 15}};
    for (const Case& c : cases) {
        const RoadLink* found = table.FindLink(5, 1, c.to, c.toEnd);
        ASSERT_NE(found, nullptr) << "to " << c.to;
        EXPECT_EQ(found->Cost(), c.cost);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(found), table.GetAt(c.cost - 11));
    }
}

TEST_F(RoadLinkTableFindTest, MissingLinksAreNotFound) {
    // The first two keys match a stored link in all but the to end and would fall between the
    // fourth and fifth entries. Segment 3 lies before the first entry and 7 after the last.
    EXPECT_EQ(table.FindLink(5, 1, 5, 1), nullptr);
    EXPECT_EQ(table.FindLink(5, 1, 9, 0), nullptr);
    EXPECT_EQ(table.FindLink(3, 0, 0, 0), nullptr);
    EXPECT_EQ(table.FindLink(7, 0, 0, 0), nullptr);
}

TEST_F(RoadLinkTableFindTest, FoundLinkIsTheStoredOneSoItsCostCanBeClosed) {
    RoadLink* along = table.FindLink(5, 0, 5, 1);
    ASSERT_NE(along, nullptr);
    along->SetCost(RoadLink::kClosedCost);
    EXPECT_TRUE(table.At<RoadLink>(1)->IsClosed());
    // Closing changed the cost but not the key, so the same lookup must still lead to the same
    // address.
    EXPECT_EQ(table.FindLink(5, 0, 5, 1), along);
}

}  // namespace
