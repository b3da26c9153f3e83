#pragma once

#include <cstdint>
#include <cstring>

// A growable block of variable-length records, each led by its own
// little-endian u16 length (the length word included). Base of every table
// of the program. The virtual functions are declared in slot order; callers
// and subclasses rely on it.
class CRecordBuffer {
public:
    CRecordBuffer() = default;
    CRecordBuffer(const CRecordBuffer&) = delete;
    CRecordBuffer& operator=(const CRecordBuffer&) = delete;

    virtual int32_t TakeOver(CRecordBuffer& other);
    virtual ~CRecordBuffer();
    virtual int32_t Allocate(int32_t bytes, int32_t growBy);
    virtual int32_t SetSize(int32_t bytes);
    virtual int32_t EnsureSize(int32_t bytes);
    virtual int32_t GetSize() const;
    virtual int32_t Clear();
    virtual uint8_t* GetPtr(int32_t offset) const;
    virtual uint8_t* GetFirst() const;
    virtual uint8_t* GetNext(const uint8_t* record) const;
    virtual int32_t GetNextOffset(int32_t offset) const;
    virtual int32_t Replace(const void* record, int32_t offset);
    virtual int32_t Append(const void* record);
    virtual int32_t Insert(const void* record, int32_t offset);
    virtual int32_t Delete(int32_t offset);

    // Installs bytes owned elsewhere; the container never frees or resizes them.
    void AttachBorrowed(uint8_t* bytes, int32_t length);
    // Allocate for a block that a read is about to fill whole: the bytes are
    // left as they come, not zeroed.
    int32_t AllocateForRead(int32_t bytes, int32_t growBy);

    static uint16_t RecordLength(const void* record) {
        uint16_t length;
        std::memcpy(&length, record, sizeof length);
        return length;
    }

    int32_t m_nCapacity = 0;
    int32_t m_nSize = 0;
    int32_t m_nGrowBy = 0;
    uint8_t* m_pData = nullptr;
    uint16_t m_bBorrowed = 0;

protected:
    // Makes room for `needed` bytes; false when memory is exhausted, the size
    // does not fit 32 bits, or the block is borrowed.
    bool EnsureCapacity(int64_t needed);
};
