/*
 * Checks the route queue, a height-balanced search tree, against a std::set holding the same keys.
 * QueueModel applies each insert and remove to both, then walks the tree and compares its order
 * and its leftmost state with the set. Keys are pairs of distance and state, so equal distances
 * are ordered by state index. One test mixes random steps, the other empties the queue from the
 * left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "nav/RouteQueue.h"

namespace {

constexpr uint32_t kNone = RouteNodeState::kNoState;
using Key = std::pair<uint32_t, uint32_t>;  // distance, state

// The tree has no nodes of its own: its links are indices into m_states. Inserting and removing
// can change which state is the root, so both get the address of m_root.
class QueueModel {
public:
    explicit QueueModel(uint32_t states) : m_states(states, RouteNodeState::Fresh()) {}

    // The distance is stored first, because the tree orders states by it. The state must not be
    // queued already: changing the distance of a queued one would break the order around it.
    void Insert(uint32_t state, uint32_t distance) {
        m_states[state].SetDistance(distance);
        QueueInsert(m_states, state, &m_root);
        m_expected.insert({distance, state});
    }

    void Remove(uint32_t state) {
        QueueRemove(m_states, state, &m_root);
        // The state keeps its distance after leaving the tree, so the set's key can still be
        // formed. Erasing an absent key does nothing, which is what the tree must do too.
        m_expected.erase({m_states[state].Distance(), state});
    }

    uint32_t Leftmost() const { return QueueLeftmost(m_states, m_root); }

    // Walks the whole tree: keys in order, stored heights right, children
    // no more than one apart. Returns the subtree's height.
    int Check(uint32_t node, std::vector<Key>& inOrder) const {
        if (node == kNone) {
            return 0;
        }
        const RouteNodeState& n = m_states[node];
        int left = Check(n.left, inOrder);
        inOrder.push_back({n.Distance(), node});
        int right = Check(n.right, inOrder);
        EXPECT_LE(std::abs(left - right), 1) << "at state " << node;
        // An empty subtree has height 0, so a leaf has 1, and a node over subtrees of 2 and 1 has
        // 3.
        EXPECT_EQ(n.height, 1 + std::max(left, right)) << "at state " << node;
        return 1 + std::max(left, right);
    }

    void ExpectMatchesTheSet() const {
        std::vector<Key> inOrder;
        Check(m_root, inOrder);
        // The set iterates in key order, so this one comparison finds lost, extra and misplaced
        // states.
        ASSERT_EQ(inOrder, std::vector<Key>(m_expected.begin(), m_expected.end()));
        EXPECT_EQ(Leftmost(), m_expected.empty() ? kNone : m_expected.begin()->second);
    }

    bool Holds(uint32_t state) const { return m_expected.count({m_states[state].Distance(), state}) != 0; }
    const std::set<Key>& Expected() const { return m_expected; }

private:
    std::vector<RouteNodeState> m_states;
    uint32_t m_root = kNone;
    std::set<Key> m_expected;
};

// Random inserts and removes (of queued and of absent states), with few
// distinct distances so that ties are common.
TEST(RouteQueueTest, RandomStepsKeepTheOrderAndTheBalanceOfASet) {
    constexpr uint32_t kStates = 600;
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        QueueModel queue(kStates);
        std::uniform_int_distribution<uint32_t> pick(0, kStates - 1);
        // Seed 1 draws from only nine distances for 600 states, which forces ties; the other seeds
        // spread over a wide range.
        std::uniform_int_distribution<uint32_t> distance(0, seed == 1 ? 8 : 524286);
        for (int step = 0; step < 4000; ++step) {
            uint32_t state = pick(random);
            if (queue.Holds(state)) {
                queue.Remove(state);
            } else if (random() % 3 == 0) {
                queue.Remove(state);  // absent: nothing happens
            } else {
                queue.Insert(state, distance(random));
            }
            queue.ExpectMatchesTheSet();
            // Stops at the first bad step, as every later one would work on a broken tree.
            if (testing::Test::HasFailure()) {
                FAIL() << "seed " << seed << " step " << step;
            }
        }
    }
}

TEST(RouteQueueTest, TakingTheLeftmostEmptiesTheQueueInDistanceThenIndexOrder) {
    QueueModel queue(64);
    std::mt19937 random(5);
    std::vector<uint32_t> states(64);
    for (uint32_t i = 0; i < 64; ++i) {
        states[i] = i;
    }
    // The order of insertion must not affect the order in which states are taken.
    std::shuffle(states.begin(), states.end(), random);
    for (uint32_t s : states) {
        // Sixteen states share each distance from 0 to 3, so they must come out as 0, 4, 8 up to
        // 60, then 1, 5 and so on.
        queue.Insert(s, s % 4);
    }
    std::vector<Key> taken;
    // The leftmost is looked up again after each remove, since removing can rebuild the tree;
    // kNone marks it empty.
    for (uint32_t s = queue.Leftmost(); s != kNone; s = queue.Leftmost()) {
        taken.push_back({s % 4, s});
        queue.Remove(s);
        queue.ExpectMatchesTheSet();
    }
    ASSERT_EQ(taken.size(), 64u);
    EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
}

}  // namespace
