/*
 * Checks what putting a jam on a segment does to the road costs, to the order of the list and to
 * the jam log. InsertJam and RemoveJam are called directly to compare cost words before and after,
 * while ToggleJam and RemoveAll go through the whole map. The log is read back from the file
 * beside the map, and its times follow from the fixed clock, which the tests advance by hand
 * between changes.
 */
#include <gtest/gtest.h>

#include <string>

#include "mapdata/JamLog.h"
#include "mapdata/SharedMap.h"
#include "tests/mapdata/JamTestSupport.h"

namespace {

using jam_test::FixedClock;

class JamListTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = jam_test::Folder("jamlist");
        jam_test::FillJamMap(m_map, m_folder + "/city.pkv");
    }

    // Reads the link that runs along the segment from the given end to its other end. A missing
    // link gives 0, which also compares equal before and after.
    uint16_t CostWord(uint16_t segment, int32_t fromEnd) {
        RoadLink* link = m_map.m_RoadLinks.FindLink(segment, fromEnd, segment, 1 - fromEnd);
        return link != nullptr ? link->costWord : 0;
    }

    std::string Log() const {
        auto bytes = test_maps::ReadFileBytes(m_folder + "/city_JL.csv");
        return std::string(bytes.begin(), bytes.end());
    }

    static std::string Stamp(int64_t time) {
        char out[kJamTimeSize];
        std::time_t t = static_cast<std::time_t>(time);
        return FormatJamTime(out, &t);
    }

    // Built before the map and destroyed after it, because the map's destructor may still write
    // log times.
    FixedClock m_clock;
    std::string m_folder;
    CSharedMap m_map;
};

TEST_F(JamListTest, InsertClosesAndRemoveRestoresTheExactCosts) {
    struct Case {
        const char* name;
        uint16_t segment;
        uint32_t direction;
        uint16_t savedForward, savedBackward;  // 0xFFFF: no such link
    };
    // Segment s costs 100 + s; segment 2 is one-way (no link from its end 1).
    const Case cases[] = {
        {"forward", 1, 1, 101, 0xFFFF},
        {"backward", 4, 2, 0xFFFF, 104},
        {"both", 3, 3, 103, 103},
        {"both on a one-way segment", 2, 3, 0xFFFF, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t forwardBefore = CostWord(c.segment, 1);
        const uint16_t backwardBefore = CostWord(c.segment, 0);
        JamItem item = JamItem::Make(c.segment, c.direction, 3, 2);
        ASSERT_EQ(m_map.m_Jams.InsertJam(&item, 0, &m_map.m_RoadLinks), 0);

        const JamItem& stored = m_map.m_Jams.Item(0);
        EXPECT_EQ(stored.savedForwardCost, c.savedForward);
        EXPECT_EQ(stored.savedBackwardCost, c.savedBackward);
        EXPECT_EQ(stored.timeSet, jam_test::kStartTime);
        // Closing sets the low 15 bits and keeps the top one: 101 becomes 0x7FFF, and with the end
        // bit set 0x8065 becomes 0xFFFF. A direction without a link saves 0xFFFF and has no word
        // to check.
        if (c.savedForward != 0xFFFF) {
            EXPECT_EQ(CostWord(c.segment, 1), (forwardBefore & 0x8000) | 0x7FFF) << "end bit kept";
        }
        if (c.savedBackward != 0xFFFF) {
            EXPECT_EQ(CostWord(c.segment, 0), (backwardBefore & 0x8000) | 0x7FFF) << "end bit kept";
        }
        m_map.m_Jams.RemoveJam(m_map, 0, &m_map.m_RoadLinks);
        EXPECT_EQ(m_map.m_Jams.GetCount(), 0);
        EXPECT_EQ(CostWord(c.segment, 1), forwardBefore);
        EXPECT_EQ(CostWord(c.segment, 0), backwardBefore);
    }
}

TEST_F(JamListTest, InsertRefusesWhatCannotBeStored) {
    JamItem none = JamItem::Make(1, 0, 0, 0);
    JamItem forward = JamItem::Make(1, 1, 0, 0);
    // A jam without a direction closes nothing and is refused. An index may be at most the current
    // count, so in an empty list only 0 is valid.
    EXPECT_EQ(m_map.m_Jams.InsertJam(&none, 0, &m_map.m_RoadLinks), -1);
    EXPECT_EQ(m_map.m_Jams.InsertJam(&forward, 1, &m_map.m_RoadLinks), -1) << "past the end";
    EXPECT_EQ(m_map.m_Jams.InsertJam(&forward, -1, &m_map.m_RoadLinks), -1);
    EXPECT_EQ(m_map.m_Jams.GetCount(), 0);
    EXPECT_FALSE(jam_test::IsClosed(m_map, 1, 1));
}

TEST_F(JamListTest, SegmentBeyondTheLinkTablesRangeClosesNothing) {
    // 0x10001 cut to 16 bits would be segment 1.
    JamItem far = JamItem::Make(0x10001, 3, 0, 0);
    // The jam itself is still listed; only the roads stay as they were, and kNothingSaved records
    // that there is no cost to put back.
    ASSERT_EQ(m_map.m_Jams.InsertJam(&far, 0, &m_map.m_RoadLinks), 0);
    EXPECT_FALSE(jam_test::IsClosed(m_map, 1, 1));
    EXPECT_FALSE(jam_test::IsClosed(m_map, 1, 0));
    EXPECT_EQ(m_map.m_Jams.Item(0).savedForwardCost, JamItem::kNothingSaved);
}

TEST_F(JamListTest, ToggleKeepsSegmentOrderAndStepsTheDirection) {
    for (uint32_t segment : {4u, 1u, 3u}) {
        JamItem item = JamItem::Make(segment, 1, 1, 1);
        EXPECT_EQ(m_map.ToggleJam(&item), 1);
    }
    ASSERT_EQ(m_map.m_Jams.GetCount(), 3);
    EXPECT_EQ(m_map.m_Jams.Item(0).Segment(), 1u);
    EXPECT_EQ(m_map.m_Jams.Item(1).Segment(), 3u);
    EXPECT_EQ(m_map.m_Jams.Item(2).Segment(), 4u);

    const uint32_t expected[] = {2, 3, 0};  // backward, both, removed
    for (uint32_t direction : expected) {
        // Asks for direction 1 each time, yet gets 2, 3 and 0: on a segment already in the list
        // the stored direction steps on by one, modulo 4, and the result is written back into the
        // item passed in. At 0 the jam is gone.
        JamItem again = JamItem::Make(3, 1, 5, 6);
        m_map.ToggleJam(&again);
        EXPECT_EQ(again.Direction(), direction);
        if (direction != 0) {
            ASSERT_EQ(m_map.m_Jams.GetCount(), 3);
            EXPECT_EQ(m_map.m_Jams.Item(1).Direction(), direction);
            EXPECT_EQ(m_map.m_Jams.Item(1).Level(), 5u) << "the new item's level replaces the old";
        }
    }
    ASSERT_EQ(m_map.m_Jams.GetCount(), 2);
    EXPECT_EQ(m_map.m_Jams.Item(1).Segment(), 4u);
    EXPECT_FALSE(jam_test::IsClosed(m_map, 3, 1));
    EXPECT_FALSE(jam_test::IsClosed(m_map, 3, 0));
}

TEST_F(JamListTest, ToggleCycleLogsEachOldItemWhileEditingIsOn) {
    m_map.m_bJamEditingOff = 0;
    JamItem item = JamItem::Make(5, 1, 2, 7);
    m_map.ToggleJam(&item);  // forward, set at +0
    // At +40 the forward jam ends, at +80 the backward one, and at +120 the one in both
    // directions, which gives two lines. Each lasted longer than the 30 seconds a jam needs to be
    // logged.
    for (int step = 0; step < 3; ++step) {
        m_clock.Advance(40);
        JamItem again = JamItem::Make(5, 1, 2, 7);
        m_map.ToggleJam(&again);
    }
    // 22:13:20 +40 s steps; each replaced item ends as the next begins.
    EXPECT_EQ(Log(),
              "20231114221320,20231114221400,000005,FW,2,7\r\n"
              "20231114221400,20231114221440,000005,RV,2,7\r\n"
              "20231114221440,20231114221520,000005,FW,2,7\r\n"
              "20231114221440,20231114221520,000005,RV,2,7\r\n");
    EXPECT_EQ(m_map.m_Jams.GetCount(), 0);
}

TEST_F(JamListTest, RemoveAllLogsOnlyWhenAskedAndEditingIsOn) {
    struct Case {
        const char* name;
        uint8_t editingOff;
        bool log;
        bool logged;
    };
    const Case cases[] = {
        {"editing on, logging", 0, true, true},
        {"editing on, no logging", 0, false, false},
        {"editing off, logging", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Log lines are appended, so a file from the previous case would spoil the comparison; no
        // file at all counts as an empty log.
        std::filesystem::remove(m_folder + "/city_JL.csv");
        m_map.m_bJamEditingOff = c.editingOff;
        JamItem a = JamItem::Make(0, 3, 1, 0);
        JamItem b = JamItem::Make(4, 2, 0, 1);
        m_map.ToggleJam(&a);
        m_map.ToggleJam(&b);
        m_clock.Advance(60);
        m_map.m_Jams.RemoveAll(&m_map, c.log);
        EXPECT_EQ(m_map.m_Jams.GetCount(), 0);
        EXPECT_FALSE(jam_test::IsClosed(m_map, 0, 1));
        EXPECT_FALSE(jam_test::IsClosed(m_map, 4, 0));
        const std::string log = std::filesystem::exists(m_folder + "/city_JL.csv") ? Log() : "";
        const std::string times = Stamp(m_clock.Now() - 60) + "," + Stamp(m_clock.Now()) + ",";
        // The jam on segment 0 covers both directions and gives an FW and an RV line, the one on
        // segment 4 only RV, in segment order and with the same times.
        EXPECT_EQ(log, c.logged ? times + "000000,FW,1,0\r\n" + times + "000000,RV,1,0\r\n" + times +
                                      "000004,RV,0,1\r\n"
                                : "");
    }
    m_map.m_Jams.RemoveAll(nullptr, true);  // no map: nothing to do
}

TEST_F(JamListTest, DestructorEndsTheJamsWithLoggingWhenEditingIsOn) {
    {
        CSharedMap marking;
        jam_test::FillJamMap(marking, m_folder + "/city.pkv");
        marking.m_bJamEditingOff = 0;
        JamItem item = JamItem::Make(3, 1, 4, 4);
        marking.ToggleJam(&item);
        // Exactly 30 seconds, the shortest time that is logged. The map's destructor runs at the
        // closing brace and writes the line.
        m_clock.Advance(30);
    }
    EXPECT_EQ(Log(), "20231114221320,20231114221350,000003,FW,4,4\r\n");
}

}  // namespace
