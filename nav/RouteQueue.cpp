/*
 * Keeps queued route states in a height-balanced binary tree whose links and heights live in the
 * state records, so inserting and removing allocate nothing. Both walk down from the root by
 * distance and index, note the link fields they pass in a path array, change the tree at the
 * bottom and hand the path to the rebalancing step. That step climbs the path and rotates where
 * needed; the code follows no parent links, so the path is its only way back up.
 */
#include "nav/RouteQueue.h"

#include <algorithm>

namespace {

constexpr uint32_t kNone = RouteNodeState::kNoState;

// The queue order as one number: distance, then index.
uint64_t KeyOf(std::span<const RouteNodeState> states, uint32_t state) {
    // Distance 5 at index 7 gives 5 * 2^32 + 7, below distance 5 at index 8 and below distance 6
    // at index 0. The widening comes before the shift because a 32-bit value cannot be shifted by
    // 32.
    return uint64_t{states[state].Distance()} << 32 | state;
}

// The walk down is a chain of dependent loads into a large array: fetching
// both children while the node is compared hides part of the wait.
void PrefetchChildren(const RouteNodeState& node, std::span<const RouteNodeState> states) {
    if (node.left != kNone) {
        __builtin_prefetch(&states[node.left]);
    }
    if (node.right != kNone) {
        __builtin_prefetch(&states[node.right]);
    }
}

// Treats the root variable and the child fields as one kind of link, so a subtree is replaced the
// same way wherever it hangs. It owns neither the states nor the root.
class Tree {
public:
    Tree(std::span<RouteNodeState> states, uint32_t* root) : m_states(states), m_root(root) {}

    uint32_t Get(QueueLink link) const {
        if (link.parent == kNone) {
            return *m_root;
        }
        const RouteNodeState& parent = m_states[link.parent];
        return link.right ? parent.right : parent.left;
    }

    void Set(QueueLink link, uint32_t state) {
        if (link.parent == kNone) {
            *m_root = state;
        } else if (link.right) {
            m_states[link.parent].right = state;
        } else {
            m_states[link.parent].left = state;
        }
    }

    int Height(uint32_t state) const { return state == kNone ? 0 : m_states[state].height; }

    void Update(uint32_t state) {
        RouteNodeState& node = m_states[state];
        node.height = static_cast<uint8_t>(1 + std::max(Height(node.left), Height(node.right)));
    }

    // The new top of the subtree.
    uint32_t RotateRight(uint32_t top) {
        uint32_t pivot = m_states[top].left;
        m_states[top].left = m_states[pivot].right;
        m_states[pivot].right = top;
        // The old top is now a child of the pivot, so its height must be settled before the
        // pivot's is computed from it.
        Update(top);
        Update(pivot);
        return pivot;
    }

    uint32_t RotateLeft(uint32_t top) {
        uint32_t pivot = m_states[top].right;
        m_states[top].right = m_states[pivot].left;
        m_states[pivot].left = top;
        Update(top);
        Update(pivot);
        return pivot;
    }

    // The balanced form of a subtree whose children are balanced and differ
    // in height by at most two.
    uint32_t Balance(uint32_t top) {
        RouteNodeState& node = m_states[top];
        int leftHeight = Height(node.left);
        int rightHeight = Height(node.right);
        if (leftHeight > rightHeight + 1) {
            const RouteNodeState& left = m_states[node.left];
            // Say the left child's children have heights 1 and 2 and the right side has 1: a
            // single right rotation would give the new top 1 against 3, so the left child is
            // turned first. Equal heights, which a removal can cause, need only the single
            // rotation.
            if (Height(left.left) < Height(left.right)) {
                node.left = RotateLeft(node.left);
            }
            return RotateRight(top);
        }
        if (rightHeight > leftHeight + 1) {
            const RouteNodeState& right = m_states[node.right];
            if (Height(right.right) < Height(right.left)) {
                node.right = RotateRight(node.right);
            }
            return RotateLeft(top);
        }
        Update(top);
        return top;
    }

private:
    std::span<RouteNodeState> m_states;
    uint32_t* m_root;
};

}  // namespace

void QueueRebalance(std::span<RouteNodeState> states, uint32_t* root, const QueueLink* path,
                    int length) {
    Tree tree(states, root);
    for (int k = length - 1; k >= 0; --k) {
        uint32_t top = tree.Get(path[k]);
        // The stored height is still the one from before the change below. Ancestors depend on
        // this subtree only through its height, so if Balance arrives at the same value the climb
        // can stop.
        int oldHeight = states[top].height;
        uint32_t balanced = tree.Balance(top);
        if (balanced != top) {
            tree.Set(path[k], balanced);
        }
        if (states[balanced].height == oldHeight) {
            return;
        }
    }
}

void QueueInsert(std::span<RouteNodeState> states, uint32_t state, uint32_t* root) {
    Tree tree(states, root);
    QueueLink path[kQueuePathLength];
    int length = 0;
    const uint64_t key = KeyOf(states, state);
    QueueLink link{kNone, false};
    for (uint32_t at = tree.Get(link); at != kNone; at = tree.Get(link)) {
        PrefetchChildren(states[at], states);
        path[length++] = link;
        link = {at, key >= KeyOf(states, at)};  // equal keys go right
    }
    RouteNodeState& node = states[state];
    node.left = kNone;
    node.right = kNone;
    node.height = 1;
    tree.Set(link, state);
    QueueRebalance(states, root, path, length);
}

void QueueRemove(std::span<RouteNodeState> states, uint32_t state, uint32_t* root) {
    Tree tree(states, root);
    QueueLink path[kQueuePathLength];
    int length = 0;
    const uint64_t key = KeyOf(states, state);
    QueueLink link{kNone, false};
    uint32_t at = tree.Get(link);
    // The state is found by its key: had its distance changed since it was inserted, the walk
    // could turn the wrong way, reach an empty link and leave the state in the tree.
    while (at != state) {
        if (at == kNone) {
            return;
        }
        PrefetchChildren(states[at], states);
        path[length++] = link;
        link = {at, KeyOf(states, at) < key};
        at = tree.Get(link);
    }
    RouteNodeState& node = states[state];
    if (node.left == kNone) {
        tree.Set(link, node.right);
        QueueRebalance(states, root, path, length);
        return;
    }
    // The rightmost state of the left subtree takes the removed one's place.
    int placeOfRemoved = length;
    path[length++] = link;
    QueueLink down{state, false};
    while (states[tree.Get(down)].right != kNone) {
        path[length++] = down;
        down = {tree.Get(down), true};
    }
    uint32_t successor = tree.Get(down);
    tree.Set(down, states[successor].left);
    RouteNodeState& moved = states[successor];
    // Copied after the Set above: when the direct left child moves up, that Set has just changed
    // node.left, and an earlier copy would link the state to itself. The old height goes along for
    // the comparison in QueueRebalance.
    moved.left = node.left;
    moved.right = node.right;
    moved.height = node.height;
    tree.Set(link, successor);
    // The entry after the removed state's own link names that state as parent, which is no longer
    // in the tree. When the direct left child moved up, there is no such entry.
    if (length > placeOfRemoved + 1) {
        path[placeOfRemoved + 1].parent = successor;
    }
    QueueRebalance(states, root, path, length);
}

uint32_t QueueLeftmost(std::span<const RouteNodeState> states, uint32_t root) {
    if (root == kNone) {
        return kNone;
    }
    while (states[root].left != kNone) {
        root = states[root].left;
    }
    return root;
}
