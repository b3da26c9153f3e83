/*
 * Lets the byte block of CRecordBuffer be used as an array of elements of m_nElemSize bytes.
 * Counts and indexes are multiplied out to bytes here, and the base class then manages the memory.
 * The element size must be set before the first count is passed in, and again after Clear, which
 * puts it back to 1. Add, AddN and InsertAt all end in InsertNAt.
 */
#include "common/RecordArray.h"

#include <algorithm>
#include <cstring>
#include <limits>

CRecordArray::~CRecordArray() {
    m_nElemSize = 1;
    CRecordBuffer::Clear();
}

int32_t CRecordArray::Allocate(int32_t count, int32_t growBy) {
    // Both sizes are checked before the base is called, so a refused request leaves the array as
    // it was.
    std::optional<int32_t> bytes = Bytes(count);
    std::optional<int32_t> growBytes = Bytes(growBy);
    return bytes && growBytes ? CRecordBuffer::Allocate(*bytes, *growBytes) : 0;
}

int32_t CRecordArray::AllocateCountForRead(int32_t count, int32_t growBy) {
    std::optional<int32_t> bytes = Bytes(count);
    std::optional<int32_t> growBytes = Bytes(growBy);
    return bytes && growBytes ? CRecordBuffer::AllocateForRead(*bytes, *growBytes) : 0;
}

int32_t CRecordArray::SetCount(int32_t count) {
    std::optional<int32_t> bytes = Bytes(count);
    return bytes ? CRecordBuffer::SetSize(*bytes) : 0;
}

int32_t CRecordArray::EnsureCount(int32_t count) {
    std::optional<int32_t> bytes = Bytes(count);
    return bytes ? CRecordBuffer::EnsureSize(*bytes) : 0;
}

int32_t CRecordArray::Clear() {
    m_nElemSize = 1;
    return CRecordBuffer::Clear();
}

int32_t CRecordArray::TakeOver(CRecordArray& other) {
    // Read first, because the base TakeOver calls the virtual Clear on both arrays, which resets
    // their element sizes to 1.
    uint16_t elemSize = other.m_nElemSize;
    int32_t result = CRecordBuffer::TakeOver(other);
    m_nElemSize = elemSize;
    return result;
}

int32_t CRecordArray::RemoveAt(int32_t index, int32_t count) {
    int64_t at = int64_t{index} * m_nElemSize;
    int64_t removed = int64_t{count} * m_nElemSize;
    // With five 4-byte elements, RemoveAt(1, 2) lowers the size from 20 to 12 and moves the last 8
    // bytes from offset 12 to 4. The range must lie within the array.
    m_nSize -= static_cast<int32_t>(removed);
    if (at < m_nSize) {
        std::memmove(m_pData + at, m_pData + at + removed, static_cast<std::size_t>(m_nSize - at));
    }
    return 1;
}

int32_t CRecordArray::InsertNAt(const void* source, int32_t index, int32_t count) {
    int64_t bytes = int64_t{count} * m_nElemSize;
    int64_t at = int64_t{index} * m_nElemSize;
    if (count < 0 || !EnsureCapacity(m_nSize + bytes)) {
        return -1;
    }
    if (bytes == 0) {
        return index;  // an empty array has no block to copy into
    }
    // Computed only after EnsureCapacity, which may have replaced the block; for the same reason
    // source must not point into this array.
    uint8_t* target = m_pData + at;
    if (at < m_nSize) {
        std::memmove(target + bytes, target, static_cast<std::size_t>(m_nSize - at));
    }
    if (source != nullptr) {
        std::memcpy(target, source, static_cast<std::size_t>(bytes));
    } else {
        // The gap still holds bytes of the shifted elements or older content, so a null source has
        // to clear it.
        std::memset(target, 0, static_cast<std::size_t>(bytes));
    }
    m_nSize += static_cast<int32_t>(bytes);
    return index;
}

int32_t CRecordArray::InsertAt(const void* source, int32_t index) {
    return InsertNAt(source, index, 1);
}

int32_t CRecordArray::AddN(const void* source, int32_t count) {
    return InsertNAt(source, GetCount(), count);
}

int32_t CRecordArray::Add(const void* source) { return InsertAt(source, GetCount()); }

uint8_t* CRecordArray::GetNextElem(const uint8_t* element) const {
    const uint8_t* next = element + m_nElemSize;
    return next >= m_pData + m_nSize ? nullptr : const_cast<uint8_t*>(next);
}

std::optional<int32_t> CRecordArray::Bytes(int32_t count) const {
    // 70000 elements of 40000 bytes make 2800000000, which is over the int32 limit and gives no
    // value.
    int64_t bytes = int64_t{count} * m_nElemSize;
    if (bytes > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    // Every negative size acts alike in the base, so a negative count that
    // does not fit 32 bits needs no refusal of its own.
    return static_cast<int32_t>(std::max<int64_t>(bytes, -1));
}
