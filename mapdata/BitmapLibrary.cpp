/*
 * Keeps bitmap records back to back in the inherited buffer and finds them through one table of
 * byte offsets per kind. Loading, attaching and adding change the bytes first and then call
 * BuildIndex, which counts ids, allocates the tables and fills them, in that order. Lookups trust
 * those tables, so any other change to the records needs a rebuild too. A BMP file is parsed in a
 * stack buffer and composed into a record before it is appended.
 */
#include "mapdata/BitmapLibrary.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>

#include "common/BlockMemory.h"
#include "common/RecordWalk.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageService.h"

namespace {

BitmapRec HeadAt(const uint8_t* record) {
    BitmapRec head;
    std::memcpy(&head, record, sizeof head);
    return head;
}

// The format byte has three bits for the kind, so a record can carry 0 to 7. Kinds from 2 up stay
// in the block but get no index.
bool IsIndexedKind(uint8_t kind) {
    return kind < CBitmapLibrary::kKindCount;
}

// Calls visit(head, offset) for every record; only for a well-formed block.
template <typename Visit>
void ForEachRecord(const CRecordBuffer& buffer, Visit visit) {
    // The step comes from the record itself: a zero length would loop forever and a wrong one
    // would read outside the block.
    for (int32_t offset = 0; offset < buffer.m_nSize;
         offset += CRecordBuffer::RecordLength(buffer.m_pData + offset)) {
        visit(HeadAt(buffer.m_pData + offset), offset);
    }
}

#pragma pack(push, 1)
struct BmpFileHeader {
    uint16_t type;
    uint32_t fileSize;
    uint16_t reserved1;
    uint16_t reserved2;
    uint32_t pixelOffset;
};
#pragma pack(pop)

static_assert(sizeof(BmpFileHeader) == 14);

constexpr std::size_t kBmpReadLimit = 1024;

// The picture of a 1-bit BMP file; its rows, 32-bit aligned and bottom row
// first, lie within the bytes read.
struct BmpPicture {
    uint16_t width;
    uint16_t height;
    const uint8_t* rows;
    uint32_t stride;
};

template <typename T>
T ReadAt(const uint8_t* bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Also refuses the negative height that marks a top-down BMP, whose rows would be stored upside
// down.
bool FitsU16(int32_t value) {
    return value >= 0 && value <= std::numeric_limits<uint16_t>::max();
}

std::optional<BmpPicture> ParseMonochromeBmp(const uint8_t* bytes, std::size_t count) {
    if (count < sizeof(BmpFileHeader) + sizeof(BitmapInfoHeader)) {
        return std::nullopt;
    }
    const auto file = ReadAt<BmpFileHeader>(bytes, 0);
    const auto info = ReadAt<BitmapInfoHeader>(bytes, sizeof(BmpFileHeader));
    if (info.bitCount != 1 || !FitsU16(info.width) || !FitsU16(info.height)) {
        return std::nullopt;
    }
    // Rounds up to whole 32-bit words: 33 pixels give 64 / 32 * 4 = 8 bytes, where the record's
    // own row needs only 5.
    const uint32_t stride = (static_cast<uint32_t>(info.width) + 31) / 32 * 4;
    // Summed in 64 bits, since a large pixel offset could wrap a 32-bit sum and pass the test.
    const uint64_t end =
        uint64_t{file.pixelOffset} + uint64_t{stride} * static_cast<uint32_t>(info.height);
    if (end > count) {
        return std::nullopt;
    }
    // The rows are not copied, so `bytes` must outlive the picture.
    return BmpPicture{static_cast<uint16_t>(info.width), static_cast<uint16_t>(info.height),
                      bytes + file.pixelOffset, stride};
}

// Enough for any parsed picture: its padded rows lie within the read limit, and the record's rows
// are never longer.
constexpr std::size_t kBmpRecordLimit = sizeof(BitmapRec) + kBmpReadLimit;

// Writes the record of `picture` into `record` and returns its length.
uint16_t ComposeRecord(const BmpPicture& picture, uint8_t kind, uint16_t id, uint8_t* record) {
    BitmapRec head{};
    head.width = picture.width;
    head.height = picture.height;
    head.id = id;
    head.SetFormat(kind, 1);
    // For 33 by 2 pixels this is 9 + 2 * 5 = 19.
    head.length = static_cast<uint16_t>(sizeof head + head.RowsBytes());
    std::memcpy(record, &head, sizeof head);
    // Drops each row's padding; the order stays, as both sides start with the bottom row.
    for (uint32_t row = 0; row < head.height; ++row) {
        std::memcpy(record + sizeof head + row * head.RowBytes(),
                    picture.rows + row * picture.stride, head.RowBytes());
    }
    return head.length;
}

}  // namespace

CBitmapLibrary::~CBitmapLibrary() {
    // The base destructor can no longer reach this override, so the index tables must be freed
    // here.
    CBitmapLibrary::Clear();
}

int32_t CBitmapLibrary::Clear() {
    CRecordBuffer::Clear();
    FreeIndexes();
    return 1;
}

void CBitmapLibrary::BuildIndex() {
    // CountIds only raises the counts, so they have to start from zero; this also drops offsets
    // into the former contents.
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
    // Loads only into an empty library whose buffer already has room. Comparing in 64 bits keeps a
    // count above the int32_t range from turning negative.
    if (m_nSize != 0 || static_cast<int64_t>(m_nCapacity) < static_cast<int64_t>(count)) {
        return 0;
    }
    std::size_t read = file->Read(m_pData, count);
    // After a short read the bytes that came are kept, and indexed if well formed, though the
    // result is 0.
    m_nSize = static_cast<int32_t>(read);
    BuildIndex();
    return read == count ? 1 : 0;
}

uint16_t CBitmapLibrary::SaveToFile(fw::File* file) {
    if (m_nSize != 0) {
        // Only the records are written; LoadFromFile derives the index again.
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
    // A zero count leaves the current contents alone and still succeeds.
    if (count != 0) {
        AttachBorrowed(block, static_cast<int32_t>(count));
        BuildIndex();
    }
    return 1;
}

uint16_t CBitmapLibrary::AddBmpFile(const char* fileName, uint8_t kind, uint16_t id) {
    // One record with this id would make IsWellFormed reject the whole block, and every lookup
    // would then fail.
    if (id == BitmapRec::kInvalidId) {
        return 0;
    }
    fw::File file;
    if (!file.Open(fileName, fw::File::kModeRead)) {
        fw::Messages().ShowMessage("Bitmap not found", "Error", fw::kMbOk);
        return 0;
    }
    uint8_t bytes[kBmpReadLimit];
    std::optional<BmpPicture> picture = ParseMonochromeBmp(bytes, file.Read(bytes, sizeof bytes));
    if (!picture) {
        return 0;
    }
    uint8_t record[kBmpRecordLimit];
    uint16_t length = ComposeRecord(*picture, kind, id, record);
    if (Append(record) < 0) {
        return 0;
    }
    BuildIndex();
    return length;
}

bool CBitmapLibrary::IsWellFormed() const {
    return RecordsTileBlock(*this, sizeof(BitmapRec), [](const uint8_t* record, uint16_t length) {
        BitmapRec head = HeadAt(record);
        // A record may be longer than its rows need, but not shorter.
        return head.id != BitmapRec::kInvalidId && length >= sizeof(BitmapRec) + head.RowsBytes();
    });
}

uint16_t CBitmapLibrary::Count(uint8_t kind) const {
    return IsIndexedKind(kind) ? m_nCount[kind] : 0;
}

const BitmapRec* CBitmapLibrary::FindRecord(uint8_t kind, int32_t id) const {
    if (!IsIndexedKind(kind) || id < 0 || id >= m_nCount[kind]) {
        return nullptr;
    }
    int32_t offset = m_pIndex[kind][id];
    // Ids without a record hold kNoRecord. The pointer leads into the block, so it is good only
    // until the buffer changes.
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
        // The count follows the highest id, not the number of records: ids 3 and 1 give 4. The sum
        // cannot wrap, as a well-formed block has no id 0xFFFF.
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
            // Keeps the rule FindRecord relies on: a count above zero means the table exists.
            m_nCount[kind] = 0;
            continue;
        }
        m_pIndex[kind] = static_cast<int32_t*>(index);
        // Offset 0 is the first record, so gaps need a negative mark.
        std::fill_n(m_pIndex[kind], entries, kNoRecord);
    }
}

void CBitmapLibrary::FillIndexes() {
    ForEachRecord(*this, [this](const BitmapRec& head, int32_t offset) {
        uint8_t kind = head.Kind();
        if (IsIndexedKind(kind) && m_pIndex[kind] != nullptr) {
            // When two records share a kind and id, the later one wins.
            m_pIndex[kind][head.id] = offset;
        }
    });
}
