#pragma once

#include <cstdint>
#include <cstring>

#include "common/RecordBuffer.h"
#include "mapdata/KeywordTable.h"
#include "platform/Geometry.h"

namespace fw {
class Canvas;
}

#pragma pack(push, 1)

// Head of one user point object. `count` points (i32 x, i32 y in map units)
// follow, the first being the object's position, then the text in code page
// 1251, its terminator and one spare 0 byte.
struct PointObjectRec {
    static constexpr uint16_t kHeadSize = 16;
    static constexpr uint16_t kPointSize = 8;
    static constexpr uint16_t kTailSize = 2;
    static constexpr uint16_t kMinLength = kHeadSize + kPointSize + kTailSize;

    uint16_t length;
    uint32_t id;            // bits 0-23 the creation time, bits 24-31 bits 12-19 of the free memory
    uint16_t tick;          // tick count in ms / 10 at creation
    uint32_t creationTime;  // seconds since 1970
    uint8_t symbol;         // Webdings character above 32; 0 in a record not yet filled
    uint8_t reserved;
    uint16_t count;

    fw::Point PointAt(uint16_t i) const {
        int32_t xy[2];
        std::memcpy(xy, Bytes() + kHeadSize + kPointSize * i, sizeof xy);
        return {xy[0], xy[1]};
    }
    void SetPointAt(uint16_t i, fw::Point point) {
        const int32_t xy[2] = {point.x, point.y};
        std::memcpy(Bytes() + kHeadSize + kPointSize * i, xy, sizeof xy);
    }
    const char* Text() const {
        return reinterpret_cast<const char*>(Bytes()) + kHeadSize + kPointSize * count;
    }
    int32_t TextLength() const { return length - kHeadSize - kTailSize - kPointSize * count; }

private:
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this); }
};

#pragma pack(pop)

static_assert(sizeof(PointObjectRec) == PointObjectRec::kHeadSize);

// The user's point objects of one open map, kept in memory only, with a
// keyword table and the labels of the point-object fields.
class CPointObjectStore : public CRecordBuffer {
public:
    // The views address a record as its offset plus this; every object
    // index from it up is a point object.
    static constexpr int32_t kObjectIndexBase = 100000000;
    // Records stay below this length.
    static constexpr uint32_t kLengthLimit = 0xFFFE;
    static constexpr int kLabelCount = 256;

    // A text as a length and a pointer that may be null.
    struct TextView {
        uint16_t length;
        const char* text;
    };

    CPointObjectStore();
    ~CPointObjectStore() override;

    // Appends an object; its offset, or -1 when there is no point, no text,
    // a symbol of 32 or less, a record too long, or no room.
    int32_t AddObject(const fw::Point* points, uint16_t count, uint8_t symbol, const char* text,
                      uint16_t textLength);
    // Id, tick and creation time of a new record; symbol 0, one point.
    static void MakeRecordStamp(PointObjectRec* record);
    // At most capacity - 1 characters of the text, always terminated.
    static char* GetRecordText(const PointObjectRec* record, char* destination, uint16_t capacity);
    // The label of field index & 0xFF in the interface language, or null.
    const char* GetLabel(uint32_t index) const;

    // The record starting at `offset`, or null when none starts there.
    const PointObjectRec* FindRecord(int32_t offset) const;
    // The record at `offset` when one fits there, without walking from the
    // first; a walk steps from record to record by their lengths.
    const PointObjectRec* RecordAt(int32_t offset) const;
    // The text of the record at `offset`, as GetRecordText; null, with the
    // empty text in `destination`, when no record starts there.
    char* GetTextAt(int32_t offset, char* destination, uint16_t capacity) const;

    // At most capacity - 1 characters; an absent text gives the empty text.
    static char* CopyString(TextView text, char* destination, uint16_t capacity);
    // The offset of the terminator of the string that starts at `offset`,
    // or two bytes further on when `offset` is above 0 (it is then the
    // terminator of the string before, followed by its spare byte); 0xFFFF
    // when no terminator lies before the length or the text is absent.
    static uint16_t NextStringOffset(TextView text, uint16_t offset);

    CKeywordTable m_Keywords;
    const char* m_pszRusLabels[kLabelCount];
    const char* m_pszEngLabels[kLabelCount];
};

// Draws the object's mark at a screen point, a diamond in the canvas's pen
// and brush for symbol 0, else the Webdings glyph centred on the point, and
// under it the first 20 characters of its text in the canvas's font.
void DrawPointObject(const PointObjectRec* record, fw::Canvas& canvas, int32_t x, int32_t y);

// A record buffer of this family that nothing creates.
class CSpareRecordBuffer : public CRecordBuffer {
public:
    ~CSpareRecordBuffer() override;
};
