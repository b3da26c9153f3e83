#include "mapdata/BitmapLibrary.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#include "common/BlockMemory.h"
#include "common/RecordWalk.h"
#include "platform/Archive.h"
#include "platform/File.h"

namespace {

BitmapRec HeadAt(const uint8_t* record) {
    BitmapRec head;
    std::memcpy(&head, record, sizeof head);
    return head;
}

bool IsIndexedKind(uint8_t kind) { return kind < CBitmapLibrary::kKindCount; }

// Calls visit(head, offset) for every record; only for a well-formed block.
template <typename Visit>
void ForEachRecord(const CRecordBuffer& buffer, Visit visit) {
    for (int32_t offset = 0; offset < buffer.m_nSize;
         offset += CRecordBuffer::RecordLength(buffer.m_pData + offset)) {
        visit(HeadAt(buffer.m_pData + offset), offset);
    }
}

}  // namespace

CBitmapLibrary::~CBitmapLibrary() { CBitmapLibrary::Clear(); }

int32_t CBitmapLibrary::Clear() {
    CRecordBuffer::Clear();
    FreeIndexes();
    return 1;
}

void CBitmapLibrary::BuildIndex() {
    FreeIndexes();
    if (m_nSize == 0 || !IsWellFormed()) {
        return;
    }
    CountIds();
    AllocateIndexes();
    FillIndexes();
}

uint16_t CBitmapLibrary::LoadFromFile(fw::File* file, uint32_t count) {
    if (count == 0) {
        return 1;
    }
    if (m_nSize != 0 || static_cast<int64_t>(m_nCapacity) < static_cast<int64_t>(count)) {
        return 0;
    }
    std::size_t read = file->Read(m_pData, count);
    m_nSize = static_cast<int32_t>(read);
    BuildIndex();
    return read == count ? 1 : 0;
}

uint16_t CBitmapLibrary::SaveToFile(fw::File* file) {
    if (m_nSize != 0) {
        BuildIndex();
        file->Write(m_pData, static_cast<std::size_t>(m_nSize));
    }
    return 1;
}

uint16_t CBitmapLibrary::Store(fw::Archive& archive) {
    if (m_nSize != 0) {
        BuildIndex();
        archive.Write(m_pData, static_cast<std::size_t>(m_nSize));
    }
    return 1;
}

uint16_t CBitmapLibrary::AttachMemory(uint8_t* block, uint32_t count) {
    if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return 0;
    }
    if (count != 0) {
        AttachBorrowed(block, static_cast<int32_t>(count));
        BuildIndex();
    }
    return 1;
}

bool CBitmapLibrary::IsWellFormed() const {
    return RecordsTileBlock(*this, sizeof(BitmapRec), [](const uint8_t* record, uint16_t length) {
        BitmapRec head = HeadAt(record);
        return head.id != BitmapRec::kInvalidId && length >= sizeof(BitmapRec) + head.RowsBytes();
    });
}

uint16_t CBitmapLibrary::Count(uint8_t kind) const { return IsIndexedKind(kind) ? m_nCount[kind] : 0; }

const BitmapRec* CBitmapLibrary::FindRecord(uint8_t kind, int32_t id) const {
    if (!IsIndexedKind(kind) || id < 0 || id >= m_nCount[kind]) {
        return nullptr;
    }
    int32_t offset = m_pIndex[kind][id];
    return offset == kNoRecord ? nullptr : reinterpret_cast<const BitmapRec*>(m_pData + offset);
}

void CBitmapLibrary::FreeIndexes() {
    for (int kind = 0; kind < kKindCount; ++kind) {
        block_memory::Free(m_pIndex[kind]);
        m_pIndex[kind] = nullptr;
        m_nCount[kind] = 0;
    }
}

void CBitmapLibrary::CountIds() {
    ForEachRecord(*this, [this](const BitmapRec& head, int32_t) {
        uint8_t kind = head.Kind();
        if (IsIndexedKind(kind) && head.id >= m_nCount[kind]) {
            m_nCount[kind] = static_cast<uint16_t>(head.id + 1);
        }
    });
}

void CBitmapLibrary::AllocateIndexes() {
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (m_nCount[kind] == 0) {
            continue;
        }
        std::size_t entries = m_nCount[kind];
        void* index = block_memory::Reallocate(nullptr, entries * sizeof(int32_t));
        if (index == nullptr) {
            m_nCount[kind] = 0;
            continue;
        }
        m_pIndex[kind] = static_cast<int32_t*>(index);
        std::fill_n(m_pIndex[kind], entries, kNoRecord);
    }
}

void CBitmapLibrary::FillIndexes() {
    ForEachRecord(*this, [this](const BitmapRec& head, int32_t offset) {
        uint8_t kind = head.Kind();
        if (IsIndexedKind(kind) && m_pIndex[kind] != nullptr) {
            m_pIndex[kind][head.id] = offset;
        }
    });
}
