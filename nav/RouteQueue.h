#pragma once

#include <cstdint>
#include <span>

#include "nav/RouteNodeState.h"

// The route search's priority queue: a height-balanced tree threaded through
// the state records. States are ordered by distance and, for equal
// distances, by index, so the leftmost state is the cheapest one with the
// lowest index. A queued state's distance must not change.

// One link field walked on the way down: the root itself, or the left or
// right child field of a state.
struct QueueLink {
    uint32_t parent;  // RouteNodeState::kNoState for the root
    bool right;
};

// Room for the walk down a tree of every state a network can have.
inline constexpr int kQueuePathLength = 41;

void QueueInsert(std::span<RouteNodeState> states, uint32_t state, uint32_t* root);
// Nothing when the state is not in the tree.
void QueueRemove(std::span<RouteNodeState> states, uint32_t state, uint32_t* root);
// The smallest state, or RouteNodeState::kNoState for an empty tree.
uint32_t QueueLeftmost(std::span<const RouteNodeState> states, uint32_t root);
// Restores heights and balance along a walked path, from its deep end up,
// until a subtree keeps its height.
void QueueRebalance(std::span<RouteNodeState> states, uint32_t* root, const QueueLink* path,
                    int length);
