#pragma once

#include <optional>

#include "common/RecordBuffer.h"

// A CRecordBuffer of fixed-size elements addressed by index. Slots 2 to 7 of
// the base count in elements here; the record slots 9 to 14 keep their byte
// meaning. The new operations follow as slots 15 to 21.
class CRecordArray : public CRecordBuffer {
public:
    using CRecordBuffer::TakeOver;

    ~CRecordArray() override;
    int32_t Allocate(int32_t count, int32_t growBy) override;
    int32_t Clear() override;

    int32_t SetCount(int32_t count);
    int32_t EnsureCount(int32_t count);
    // AllocateForRead in elements.
    int32_t AllocateCountForRead(int32_t count, int32_t growBy);
    int32_t GetCount() const { return m_nSize / m_nElemSize; }
    uint8_t* GetAt(int32_t index) const { return m_pData + int64_t{index} * m_nElemSize; }

    virtual int32_t TakeOver(CRecordArray& other);
    virtual int32_t RemoveAt(int32_t index, int32_t count);
    virtual int32_t InsertNAt(const void* source, int32_t index, int32_t count);
    virtual int32_t InsertAt(const void* source, int32_t index);
    virtual int32_t AddN(const void* source, int32_t count);
    virtual int32_t Add(const void* source);
    virtual uint8_t* GetNextElem(const uint8_t* element) const;

    template <typename T>
    T* At(int32_t index) const {
        return reinterpret_cast<T*>(GetAt(index));
    }

    uint16_t m_nElemSize = 1;

private:
    // Element-unit forms of the base slots, reached through a base reference.
    int32_t SetSize(int32_t count) override { return SetCount(count); }
    int32_t EnsureSize(int32_t count) override { return EnsureCount(count); }
    int32_t GetSize() const override { return GetCount(); }
    uint8_t* GetPtr(int32_t index) const override { return GetAt(index); }

    // Byte size of `count` elements; none when it exceeds the i32 range.
    std::optional<int32_t> Bytes(int32_t count) const;
};
