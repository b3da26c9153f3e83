#pragma once

#include <cstddef>

// Every container block is obtained here, so tests can make an allocation
// fail on demand and check the "memory exhausted" paths for real.
namespace block_memory {

// Returns the resized block, or null (leaving the old block intact) when
// memory is exhausted or the failure hook refuses the request.
void* Reallocate(void* block, std::size_t bytes);
void Free(void* block);

// A hook that returns true makes the request fail. Null removes it.
using FailureHook = bool (*)(std::size_t bytes);
void SetFailureHook(FailureHook hook);

}  // namespace block_memory
