#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/BlockMemory.h"
#include "common/RecordBuffer.h"

// While alive, every container block request fails as if memory were
// exhausted.
class ScopedAllocationFailure {
public:
    ScopedAllocationFailure() {
        block_memory::SetFailureHook([](std::size_t) { return true; });
    }
    ~ScopedAllocationFailure() { block_memory::SetFailureHook(nullptr); }
    ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
    ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;
};

// Everything a refused operation must leave alone: the block, its fields
// and every byte of it.
struct ContainerSnapshot {
    explicit ContainerSnapshot(const CRecordBuffer& buffer)
        : data(buffer.m_pData),
          capacity(buffer.m_nCapacity),
          size(buffer.m_nSize),
          growBy(buffer.m_nGrowBy),
          borrowed(buffer.m_bBorrowed),
          bytes(buffer.m_pData, buffer.m_pData + buffer.m_nCapacity) {}

    friend bool operator==(const ContainerSnapshot&, const ContainerSnapshot&) = default;

    const uint8_t* data;
    int32_t capacity;
    int32_t size;
    int32_t growBy;
    uint16_t borrowed;
    std::vector<uint8_t> bytes;
};
