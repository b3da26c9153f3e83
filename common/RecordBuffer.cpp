/*
 * Stores records back to back in one block, of which m_nSize bytes are used and m_nCapacity are
 * available. Insert, Replace and Delete shift whatever follows, so that each length word leads
 * straight to the next record. Operations that need more room go through EnsureCapacity, which may
 * replace the block; pointers from GetPtr, GetFirst or GetNext are then stale, while offsets still
 * hold. A borrowed block is edited in place but neither freed nor grown.
 */
#include "common/RecordBuffer.h"

#include <cstring>
#include <limits>

#include "common/BlockMemory.h"

int32_t CRecordBuffer::TakeOver(CRecordBuffer& other) {
    Clear();
    m_pData = other.m_pData;
    m_nCapacity = other.m_nCapacity;
    m_nSize = other.m_nSize;
    m_bBorrowed = other.m_bBorrowed;
    // Must come before other.Clear(), which would otherwise free the block now held here. The
    // growth step is not taken over and stays 0.
    other.m_pData = nullptr;
    other.m_bBorrowed = 0;
    return other.Clear();
}

CRecordBuffer::~CRecordBuffer() { CRecordBuffer::Clear(); }

int32_t CRecordBuffer::Allocate(int32_t bytes, int32_t growBy) {
    if (AllocateForRead(bytes, growBy) == 0) {
        return 0;
    }
    std::memset(m_pData, 0, static_cast<std::size_t>(bytes));
    return 1;
}

int32_t CRecordBuffer::AllocateForRead(int32_t bytes, int32_t growBy) {
    if (bytes < 0 || growBy < 0) {
        return 0;
    }
    // Obtained before the old block is released, so a failure leaves the container unchanged.
    void* block = block_memory::Reallocate(nullptr, static_cast<std::size_t>(bytes));
    if (block == nullptr) {
        return 0;
    }
    // The used size outlives the old contents, cut to the new capacity: 100 used bytes become 60
    // in a block of 60, while an empty container stays at size 0.
    int32_t size = m_nSize;
    // Named in full so that the override in CRecordArray does not reset its element size.
    CRecordBuffer::Clear();
    m_pData = static_cast<uint8_t*>(block);
    m_nCapacity = bytes;
    m_nGrowBy = growBy;
    m_nSize = size < bytes ? size : bytes;
    return 1;
}

int32_t CRecordBuffer::SetSize(int32_t bytes) {
    if (bytes == m_nSize) {
        return 1;
    }
    if (bytes < 0 || !EnsureCapacity(bytes)) {
        return 0;
    }
    // Shrinking only lowers the size; the bytes beyond it stay and show again if the size grows
    // back.
    m_nSize = bytes;
    return 1;
}

int32_t CRecordBuffer::EnsureSize(int32_t bytes) {
    // The qualified call keeps the count in bytes; the override in CRecordArray would multiply it
    // by the element size again.
    return bytes > m_nSize ? CRecordBuffer::SetSize(bytes) : 1;
}

int32_t CRecordBuffer::GetSize() const { return m_nSize; }

int32_t CRecordBuffer::Clear() {
    int32_t hadBlock = m_pData != nullptr ? 1 : 0;
    if (m_pData != nullptr && m_bBorrowed == 0) {
        block_memory::Free(m_pData);
    }
    m_pData = nullptr;
    m_bBorrowed = 0;
    m_nSize = 0;
    m_nCapacity = 0;
    m_nGrowBy = 0;
    return hadBlock;
}

uint8_t* CRecordBuffer::GetPtr(int32_t offset) const { return m_pData + offset; }

uint8_t* CRecordBuffer::GetFirst() const { return m_nSize == 0 ? nullptr : m_pData; }

uint8_t* CRecordBuffer::GetNext(const uint8_t* record) const {
    // A record of length 6 at offset 10 with 16 bytes used leads to 16, the end, hence null. A
    // length of 0 would lead back to the same record.
    int32_t next = static_cast<int32_t>(record - m_pData) + RecordLength(record);
    return next >= m_nSize ? nullptr : m_pData + next;
}

int32_t CRecordBuffer::GetNextOffset(int32_t offset) const {
    int32_t next = offset + RecordLength(m_pData + offset);
    return next >= m_nSize ? -1 : next;
}

int32_t CRecordBuffer::Replace(const void* record, int32_t offset) {
    int32_t newLength = RecordLength(record);
    int32_t oldLength = RecordLength(m_pData + offset);
    int32_t delta = newLength - oldLength;
    if (delta > 0 && !EnsureCapacity(int64_t{m_nSize} + delta)) {
        return -1;
    }
    if (delta != 0) {
        // Replacing 8 bytes at offset 10 by 12, with 30 used, moves the 12 bytes behind the record
        // from 18 to 22 and the size to 34.
        std::memmove(m_pData + offset + newLength, m_pData + offset + oldLength,
                     static_cast<std::size_t>(m_nSize - offset - oldLength));
    }
    m_nSize += delta;
    if (delta < 0) {
        std::memset(m_pData + m_nSize, 0, static_cast<std::size_t>(-delta));
    }
    std::memcpy(m_pData + offset, record, static_cast<std::size_t>(newLength));
    return offset;
}

int32_t CRecordBuffer::Append(const void* record) { return Insert(record, m_nSize); }

int32_t CRecordBuffer::Insert(const void* record, int32_t offset) {
    int32_t length = RecordLength(record);
    if (!EnsureCapacity(int64_t{m_nSize} + length)) {
        return -1;
    }
    if (offset < m_nSize) {
        std::memmove(m_pData + offset + length, m_pData + offset,
                     static_cast<std::size_t>(m_nSize - offset));
    }
    std::memcpy(m_pData + offset, record, static_cast<std::size_t>(length));
    m_nSize += length;
    return offset;
}

int32_t CRecordBuffer::Delete(int32_t offset) {
    // Read before the shift below overwrites the record's length word.
    int32_t length = RecordLength(m_pData + offset);
    m_nSize -= length;
    if (offset < m_nSize) {
        std::memmove(m_pData + offset, m_pData + offset + length,
                     static_cast<std::size_t>(m_nSize - offset));
        std::memset(m_pData + m_nSize, 0, static_cast<std::size_t>(length));
    }
    return 1;
}

void CRecordBuffer::AttachBorrowed(uint8_t* bytes, int32_t length) {
    CRecordBuffer::Clear();
    m_pData = bytes;
    // Capacity equal to length makes any growth reach EnsureCapacity's refusal, while edits that
    // fit still work.
    m_nCapacity = length;
    m_nSize = length;
    m_nGrowBy = 0;
    m_bBorrowed = 1;
}

bool CRecordBuffer::EnsureCapacity(int64_t needed) {
    if (needed <= m_nCapacity) {
        return true;
    }
    // The growth step is added on top: needing 120 with a step of 50 allocates 170, so requests up
    // to 170 then cost no reallocation.
    int64_t grown = needed + m_nGrowBy;
    if (m_bBorrowed != 0 || grown > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    void* block = block_memory::Reallocate(m_pData, static_cast<std::size_t>(grown));
    if (block == nullptr) {
        return false;
    }
    m_pData = static_cast<uint8_t*>(block);
    // Clears only the added bytes, and so must run while m_nCapacity still holds the old value.
    std::memset(m_pData + m_nCapacity, 0, static_cast<std::size_t>(grown - m_nCapacity));
    m_nCapacity = static_cast<int32_t>(grown);
    return true;
}
