/*
 * Steps the worker's schedule by hand, then runs real workers on two maps. The schedule tests need
 * neither threads nor time: they count cycles and compare those at which a poll or a route refresh
 * came due with written-out lists. In the thread tests both maps bear the same file name and so
 * share one journal; one map is marked and saves it, and the other has to take it over. The jam
 * lists are read under the lock of their map, because a worker may be changing them. Waiting is
 * done by repeated looks with a time limit, so an idle worker fails a test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "mapdata/JamWorkerSchedule.h"
#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "tests/mapdata/JamTestSupport.h"

namespace {

// The cycles at which a schedule reads the journal over `cycles` cycles,
// each poll answered by the next scripted code (the last one repeating).
std::vector<uint32_t> PollCycles(std::deque<uint16_t> answers, uint32_t cycles) {
    // `answers` must hold at least one code, since front() is read at the first poll.
    JamWorkerSchedule schedule;
    std::vector<uint32_t> polled;
    for (uint32_t i = 0; i < cycles; ++i) {
        schedule.BeginCycle();
        if (schedule.PollDue()) {
            polled.push_back(schedule.Cycle());
            schedule.PollAnswered(answers.front());
            // The last answer stays in the queue, which keeps front() valid and makes that answer
            // repeat.
            if (answers.size() > 1) {
                answers.pop_front();
            }
        }
    }
    return polled;
}

TEST(JamWorkerScheduleTest, PollsFollowTheAnswers) {
    struct Case {
        const char* name;
        std::deque<uint16_t> answers;
        std::vector<uint32_t> polled;
    };
    // Polls fall on multiples of 10 or 100 of the cycle number, not at a distance from the last
    // poll. In "locked after a load", 0 at cycle 1 leads to 10, 11 at cycle 10 asks again at 11,
    // and 0xFFFD at 11 leads to 100, not 111.
    const Case cases[] = {
        {"not newer", {0xFFFD}, {1, 100, 200, 300}},
        {"loaded", {0}, {1, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}},
        {"missing, then loaded", {2, 0}, {1, 100, 110}},
        {"loaded, then not newer", {0, 0xFFFD}, {1, 10, 100, 200, 300}},
        {"locked twice on the first poll", {11, 11, 0}, {1, 2, 3, 10, 20, 30}},
        {"locked after a load", {0, 11, 0xFFFD}, {1, 10, 11, 100, 200, 300}},
        {"nothing tried", {0xFFFF}, {1, 100, 200, 300}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> polled = PollCycles(c.answers, 320);
        // Only as many polls as the case lists are compared: "loaded" polls 33 times in 320 cycles
        // but lists 12. A run with too few polls stays short and fails.
        polled.resize(std::min(polled.size(), c.polled.size()));
        EXPECT_EQ(polled, c.polled) << c.name;
    }
}

TEST(JamWorkerScheduleTest, RefreshWaitsForMarkedRoutes) {
    struct Case {
        const char* name;
        std::set<uint32_t> marked;  // cycles at which a jam change marks the routes
        std::vector<uint32_t> refreshed;
    };
    // A due refresh stays due until it is done. A mark at 30 is therefore served at once, as cycle
    // 25 went by unused, while a mark at 40 after a refresh at 26 waits for 50.
    const Case cases[] = {
        {"never marked", {}, {}},
        {"marked early", {3}, {25}},
        {"marked between refreshes", {30, 60}, {30, 60}},
        {"marked on a due cycle", {50}, {50}},
        {"marked twice before one refresh", {26, 40}, {26, 50}},
    };
    for (const Case& c : cases) {
        JamWorkerSchedule schedule;
        bool dirty = false;
        std::vector<uint32_t> refreshed;
        for (uint32_t i = 0; i < 100; ++i) {
            schedule.BeginCycle();
            // The mark is set before the due check, so a mark on cycle 50 is served in cycle 50.
            dirty = dirty || c.marked.count(schedule.Cycle()) > 0;
            if (schedule.RefreshDue() && dirty) {
                refreshed.push_back(schedule.Cycle());
                schedule.RefreshDone();
                dirty = false;
            }
        }
        EXPECT_EQ(refreshed, c.refreshed) << c.name;
    }
}

// Two copies of one map in one process, each with its own worker.
class JamWorkerThreadTest : public testing::Test {
protected:
    // Each map gets its own document, so the traces counted in m_document come from the follower
    // alone.
    void SetUp() override {
        m_folder = jam_test::Folder("worker");
        jam_test::FillJamMap(m_marker, m_folder + "/city.pkv");
        jam_test::FillJamMap(m_follower, m_folder + "/city.pkv");
        m_follower.m_pOwnerDoc = &m_document;
        m_marker.m_pOwnerDoc = &m_markerDocument;
    }
    // The workers run on the fixture's maps and must end before those are destroyed. Both are
    // stopped even where a test started only one.
    void TearDown() override {
        m_follower.m_Jams.StopWorker();
        m_marker.m_Jams.StopWorker();
    }

    void Mark(uint32_t segment, uint32_t direction) {
        // One lock spans the change and the save, so the marker's own worker cannot step in
        // between them.
        fw::LockGuard guard(m_marker.m_Lock);
        JamItem item = JamItem::Make(segment, direction, 1, 1);
        m_marker.ToggleJam(&item);
        m_marker.m_Jams.SaveJournal(m_marker);
    }

    // T must be named at the call, as it cannot be deduced from a lambda. The result is returned
    // by value and so outlives the lock.
    template <typename T>
    T UnderLock(CSharedMap& map, const std::function<T()>& read) {
        fw::LockGuard guard(map.m_Lock);
        return read();
    }

    // Waits up to `limit` for `done`, read under the follower's lock.
    bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (UnderLock<bool>(m_follower, done)) {
                return true;
            }
            // The lock is free during the sleep, which lets the worker get on with its cycle.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The marker's list is copied and its lock released before the follower's is taken, so the two
    // are not held together.
    bool FollowerHoldsMarkersList(std::chrono::milliseconds limit) {
        std::vector<uint32_t> wanted = UnderLock<std::vector<uint32_t>>(
            m_marker, [this] { return jam_test::Words(m_marker.m_Jams); });
        return Eventually([&] { return jam_test::Words(m_follower.m_Jams) == wanted; }, limit);
    }

    std::string m_folder;
    // The documents are declared before the maps that point to them and are therefore destroyed
    // after them.
    jam_test::RecordingDocument m_document;
    jam_test::RecordingDocument m_markerDocument;
    CSharedMap m_marker;
    CSharedMap m_follower;
};

TEST_F(JamWorkerThreadTest, FollowerLoadsEachNewJournal) {
    Mark(1, 1);
    m_follower.m_Jams.StartWorker(m_follower);
    m_marker.m_Jams.StartWorker(m_marker);
    ASSERT_TRUE(FollowerHoldsMarkersList(std::chrono::milliseconds(1000))) << "read on the first cycle";
    // Segment 1 is marked a second time, now with direction 2; the count of 3 below shows that
    // this adds no fourth entry.
    for (uint32_t segment : {3u, 4u, 1u}) {
        Mark(segment, 2);
        EXPECT_TRUE(FollowerHoldsMarkersList(std::chrono::milliseconds(2500))) << segment;
    }
    EXPECT_TRUE(jam_test::IsClosed(m_follower, 3, 0));
    EXPECT_EQ(UnderLock<int32_t>(m_marker, [this] { return m_marker.m_Jams.GetCount(); }), 3)
        << "its own journal does not reload the marker";
}

TEST_F(JamWorkerThreadTest, MarkedRoutesAreRetracedAndTheFlagCleared) {
    m_follower.m_Jams.StartWorker(m_follower);
    m_follower.m_bRoutesDirty = 1;
    // Both conditions are needed: a cleared flag alone would not show that a route was traced.
    EXPECT_TRUE(Eventually([this] { return m_follower.m_bRoutesDirty == 0 && m_document.routed.traces > 0; },
                           std::chrono::milliseconds(4000)));
}

TEST_F(JamWorkerThreadTest, OpenStatisticsPauseTheWorker) {
    Mark(2, 2);
    // Set before the worker starts, or its first cycle could load the journal already.
    m_follower.m_bStatisticsOpen = 1;
    m_follower.m_Jams.StartWorker(m_follower);
    // That nothing happens cannot be polled for, hence a fixed wait. The load after the flag is
    // cleared shows that the journal was there to be read.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(UnderLock<int32_t>(m_follower, [this] { return m_follower.m_Jams.GetCount(); }), 0);
    m_follower.m_bStatisticsOpen = 0;
    EXPECT_TRUE(FollowerHoldsMarkersList(std::chrono::milliseconds(1500)));
}

TEST_F(JamWorkerThreadTest, WorkerWritesAPendingJournalAgain) {
    m_marker.m_Jams.StartWorker(m_marker);
    Mark(1, 1);
    {
        // While this exclusive handle is open the save in Mark cannot write the journal and leaves
        // it pending; the end of the block closes the handle.
        fw::File reader(m_folder + "/city.kvl", fw::File::kModeRead | fw::File::kShareExclusive);
        Mark(4, 3);
        EXPECT_TRUE(UnderLock<bool>(m_marker, [this] { return m_marker.m_Jams.m_bJournalPending; }));
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    // Eventually would take the follower's lock, but this flag belongs to the marker.
    while (UnderLock<bool>(m_marker, [this] { return m_marker.m_Jams.m_bJournalPending; }) &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Six bytes precede the entries and each entry takes four, so the two marks make 14 bytes.
    EXPECT_EQ(test_maps::ReadFileBytes(m_folder + "/city.kvl").size(), 6u + 2 * 4);
}

}  // namespace
