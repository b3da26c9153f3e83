/*
 * Runs one marker and several followers as separate processes on the same generated map and checks
 * that the followers end up with the marker's jams. Each peer prints tagged, timed lines, which
 * Peer collects and keeps for the whole run. The test waits until the followers hold the empty
 * list, sends the marker off, times how long its last list takes to arrive, and checks each list a
 * follower held against those the marker printed. At the end the marker's log must equal
 * ExpectedLog, a replay of the same random changes on a simple model.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/mapdata/JamTestSupport.h"
#include "tests/mapdata/PeerProcess.h"
#include "tests/mapdata/peer/JamPeerScript.h"

namespace {

using Words = std::vector<uint32_t>;

struct PeerLine {
    std::string tag;
    long long ms = 0;
    std::vector<long long> numbers;  // after the clock: "ready" fields
    Words words;
};

PeerLine ParseLine(const std::string& text) {
    std::istringstream in(text);
    PeerLine line;
    in >> line.tag >> line.ms;
    std::string field;
    // A line such as "held 120 1a 2b" gives the time 120 and the words 0x1A and 0x2B; with nothing
    // after the time the list is empty.
    while (in >> field) {
        if (line.tag == "ready") {
            line.numbers.push_back(std::stoll(field));
        } else {
            line.words.push_back(static_cast<uint32_t>(std::stoul(field, nullptr, 16)));
        }
    }
    return line;
}

// One running peer and every line it printed.
class Peer {
public:
    explicit Peer(const std::vector<std::string>& arguments) : m_process(KV99_JAM_PEER, arguments) {}

    // Reads what the peer has printed so far, waiting up to `ms` for more.
    void Read(int ms) {
        std::string text;
        // Only the first line is waited for; the rest is taken as far as it is already there.
        while (m_process.ReadLine(text, ms)) {
            lines.push_back(ParseLine(text));
            ms = 0;
        }
    }
    // The pointer goes into lines and is good only until the next Read adds to it; null when no
    // such line came.
    const PeerLine* Last(const std::string& tag) const {
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->tag == tag) {
                return &*it;
            }
        }
        return nullptr;
    }
    // A line read earlier counts too, so waiting twice for the same tag returns at once with the
    // old line.
    bool WaitFor(const std::string& tag, int ms) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (Last(tag) == nullptr && std::chrono::steady_clock::now() < until) {
            Read(20);
        }
        return Last(tag) != nullptr;
    }
    void Send(const std::string& line) { m_process.Write(line); }
    // Ends its input and waits for it to leave; its exit code, or -1.
    int Finish() {
        int code = m_process.Wait();
        Read(0);
        return code;
    }

    std::vector<PeerLine> lines;

private:
    PeerProcess m_process;
};

std::string UtcStamp(int64_t time) {
    std::time_t t = static_cast<std::time_t>(time);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char out[32];
    std::strftime(out, sizeof out, "%Y%m%d%H%M%S", &utc);
    return out;
}

// What the marker's jam log must hold: the changes replayed on a plain
// model of the list, every jam ended at exit.
std::string ExpectedLog(int64_t clockStart, long changes, unsigned seed, int64_t step) {
    struct Jam {
        uint32_t direction, level, reason;
        int64_t set;
    };
    std::map<uint32_t, Jam> jams;
    std::string log;
    auto end = [&log](uint32_t segment, const Jam& jam, int64_t now) {
        // A jam under 30 seconds leaves no line. With a clock step of 7, one that is changed again
        // 4 changes later lasted 28 seconds and is dropped; after 5 changes it is 35 and is
        // logged.
        if (now - jam.set < 30) {
            return;
        }
        char tail[64];
        for (uint32_t bit : {1u, 2u}) {
            if ((jam.direction & bit) != 0) {
                std::snprintf(tail, sizeof tail, ",%06u,%s,%u,%u\r\n", segment, bit == 1 ? "FW" : "RV",
                              jam.level, jam.reason);
                log += UtcStamp(jam.set) + "," + UtcStamp(now) + tail;
            }
        }
    };
    // The marker is started with the same seed, count and clock step, so the replay has to draw
    // one change per step just as it does.
    std::mt19937 random(seed);
    int64_t now = clockStart;
    for (long i = 0; i < changes; ++i) {
        jam_peer::Change change = jam_peer::NextChange(random);
        now += step;
        auto it = jams.find(change.segment);
        if (it == jams.end()) {
            jams[change.segment] = {1, change.level, change.reason, now};
            continue;
        }
        // Ended with its old direction, level and reason before they are replaced; the new state
        // starts its own interval at now. Direction 3 steps to 0, which removes the jam.
        end(change.segment, it->second, now);
        uint32_t next = (it->second.direction + 1) & 3u;
        if (next == 0) {
            jams.erase(it);
        } else {
            it->second = {next, change.level, change.reason, now};
        }
    }
    // std::map runs by rising segment, the order in which the list ends its jams.
    for (const auto& [segment, jam] : jams) {
        end(segment, jam, now);
    }
    return log;
}

class JamPeerTest : public testing::TestWithParam<int> {};

TEST_P(JamPeerTest, FollowersConvergeOnTheMarkersJams) {
    constexpr long kChanges = 10000;
    constexpr unsigned kSeed = 19;
    constexpr int64_t kClockStep = 7;
    // After a load a follower reads every 10 cycles of 100 ms.
    constexpr long long kPollPeriodMs = 1000;

    const int followerCount = GetParam();
    const std::string folder = jam_test::Folder("peers-" + std::to_string(followerCount));
    const std::string map = folder + "/demo.pkv";
    ASSERT_EQ(PeerProcess(KV99_MAPGEN, {map}).Wait(), 0);

    Peer marker({"mark", map, std::to_string(kChanges), std::to_string(kSeed), std::to_string(kClockStep)});
    ASSERT_TRUE(marker.WaitFor("ready", 30000));
    const int64_t clockStart = marker.Last("ready")->numbers.at(0);

    std::vector<std::unique_ptr<Peer>> followers;
    for (int i = 0; i < followerCount; ++i) {
        followers.push_back(std::make_unique<Peer>(std::vector<std::string>{"follow", map}));
    }
    // All followers must hold the empty list before the changes start, so that none joins halfway.
    for (auto& follower : followers) {
        ASSERT_TRUE(follower->WaitFor("held", 30000)) << "the empty journal loads on the first cycle";
    }

    marker.Send("go\n");
    ASSERT_TRUE(marker.WaitFor("done", 120000));
    const PeerLine done = *marker.Last("done");

    // Every follower's list settles on the marker's last one.
    std::vector<long long> settledAfter(followers.size(), -1);
    // Waits up to 5000 ms although only 2000 are accepted below, so a slow follower is reported
    // with its real delay and not as one that never settled.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5 * kPollPeriodMs);
    while (std::chrono::steady_clock::now() < until) {
        bool all = true;
        for (std::size_t i = 0; i < followers.size(); ++i) {
            followers[i]->Read(10);
            const PeerLine* held = followers[i]->Last("held");
            // The first match is kept. It can carry an earlier time than the marker's done line,
            // and the delay then counts as 0.
            if (held != nullptr && held->words == done.words && settledAfter[i] < 0) {
                settledAfter[i] = std::max(0LL, held->ms - done.ms);
            }
            all = all && settledAfter[i] >= 0;
        }
        if (all) {
            break;
        }
    }

    std::set<Words> written;
    std::multimap<Words, long long> writtenAt;
    for (const PeerLine& line : marker.lines) {
        if (line.tag == "held" || line.tag == "done") {
            written.insert(line.words);
            writtenAt.emplace(line.words, line.ms);
        }
    }
    long long loads = 0, latencySum = 0, latencyMax = 0;
    for (std::size_t i = 0; i < followers.size(); ++i) {
        SCOPED_TRACE("follower " + std::to_string(i));
        EXPECT_GE(settledAfter[i], 0) << "never held the marker's last list";
        EXPECT_LE(settledAfter[i], 2 * kPollPeriodMs);
        followers[i]->Send("list\n");
        ASSERT_TRUE(followers[i]->WaitFor("list", 10000));
        EXPECT_EQ(followers[i]->Last("list")->words, done.words);
        for (const PeerLine& line : followers[i]->lines) {
            if (line.tag != "held") {
                continue;
            }
            // A mix of two journals or a half-read one would show up here as a list missing from
            // the marker's output.
            EXPECT_EQ(written.count(line.words), 1u) << "a list the marker never held";
            // From the marker's latest write of this list to its arrival.
            long long since = -1;
            // The same list can be written more than once. With writes at 100 and 400 and an
            // arrival at 450 the latency is 50; a write at 500 comes later and is passed over.
            auto [first, last] = writtenAt.equal_range(line.words);
            for (auto it = first; it != last; ++it) {
                if (it->second <= line.ms) {
                    since = std::max(since, it->second);
                }
            }
            if (since >= 0 && !line.words.empty()) {
                ++loads;
                latencySum += line.ms - since;
                latencyMax = std::max(latencyMax, line.ms - since);
            }
        }
    }
    if (loads > 0) {
        std::cout << "[ jam peers ] " << followerCount << " follower(s), " << loads
                  << " loads: change to follower mean " << latencySum / loads << " ms, max " << latencyMax
                  << " ms; last change settled after";
        for (long long ms : settledAfter) {
            std::cout << " " << ms << " ms";
        }
        std::cout << "\n";
    }

    // The marker has to leave before its log is read, since the jams it still holds are logged
    // only when they end at exit.
    EXPECT_EQ(marker.Finish(), 0);
    for (auto& follower : followers) {
        EXPECT_EQ(follower->Finish(), 0);
    }
    std::vector<uint8_t> log = test_maps::ReadFileBytes(folder + "/demo_JL.csv");
    const std::string expected = ExpectedLog(clockStart, kChanges, kSeed, kClockStep);
    // Keeps two empty logs from passing as a match.
    EXPECT_GT(expected.size(), 0u);
    EXPECT_EQ(std::string(log.begin(), log.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(Followers, JamPeerTest, testing::Values(1, 3));

}  // namespace
