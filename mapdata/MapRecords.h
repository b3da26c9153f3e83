#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#pragma pack(push, 1)

// One layer: a contiguous run of object records and of coordinate words.
struct LayerRec {
    static constexpr uint8_t kTwoPartNames = 0x08;
    static constexpr uint8_t kNoSymbol = 0xFF;

    uint32_t firstObject;
    uint32_t firstCoord;
    uint8_t flags;
    uint16_t name;
    uint8_t layerId;
    uint8_t symbolId;
    uint8_t reserved[8];

    bool HasTwoPartNames() const { return (flags & kTwoPartNames) != 0; }
};

// One record of an object; a multi-part object is a run of records of which
// only the last has the last-part bit.
struct ObjectRec {
    static constexpr uint32_t kNoName = 0x3FFFF;
    static constexpr uint32_t kNoCode = 0x3FFFFF;
    static constexpr uint32_t kMaxWordCount = 0x3FFF;
    // Map units per coarse cell of the centre and half-size fields.
    static constexpr int32_t kCellSize = 256;

    uint8_t bytes[11];

    uint32_t WordCount() const { return Word0() & 0x3FFF; }
    uint32_t NameOffset() const { return Word0() >> 14; }
    uint32_t Code() const { return Word1() & 0x3FFFFF; }
    bool IsLastPart() const { return (Word1() & (1u << 22)) != 0; }
    uint8_t CentreYCell() const { return bytes[7]; }
    bool IsClosed() const { return (bytes[8] & 1) != 0; }
    uint8_t HalfWidth() const { return bytes[8] >> 1; }
    bool IsArea() const { return (bytes[9] & 1) != 0; }
    uint8_t HalfHeight() const { return bytes[9] >> 1; }
    uint8_t CentreXCell() const { return bytes[10]; }
    // Whether cell (cx, cy) lies in the object's coarse cell box grown by one.
    bool IsNearCell(int32_t cx, int32_t cy) const {
        return std::abs(cx - CentreXCell()) <= HalfWidth() + 1 &&
               std::abs(cy - CentreYCell()) <= HalfHeight() + 1;
    }

    void SetWordCount(uint32_t count) { SetWord0((Word0() & ~0x3FFFu) | (count & 0x3FFF)); }
    void SetNameOffset(uint32_t offset) { SetWord0((Word0() & 0x3FFF) | (offset << 14)); }
    void SetCode(uint32_t code) { SetWord1((Word1() & ~0x3FFFFFu) | (code & 0x3FFFFF)); }
    void SetLastPart(bool last) { SetWord1(last ? Word1() | (1u << 22) : Word1() & ~(1u << 22)); }
    void SetCentreYCell(uint8_t cell) { bytes[7] = cell; }
    void SetClosed(bool closed) { bytes[8] = static_cast<uint8_t>((bytes[8] & ~1) | (closed ? 1 : 0)); }
    void SetHalfWidth(uint8_t cells) {
        bytes[8] = static_cast<uint8_t>((bytes[8] & 1) | (cells << 1));
    }
    void SetArea(bool area) { bytes[9] = static_cast<uint8_t>((bytes[9] & ~1) | (area ? 1 : 0)); }
    void SetHalfHeight(uint8_t cells) {
        bytes[9] = static_cast<uint8_t>((bytes[9] & 1) | (cells << 1));
    }
    void SetCentreXCell(uint8_t cell) { bytes[10] = cell; }

private:
    uint32_t Word0() const { return Load32(0); }
    uint32_t Word1() const { return Load32(4); }
    void SetWord0(uint32_t value) { std::memcpy(bytes, &value, 4); }
    void SetWord1(uint32_t value) { std::memcpy(bytes + 4, &value, 4); }
    uint32_t Load32(int at) const {
        uint32_t value;
        std::memcpy(&value, bytes + at, 4);
        return value;
    }
};

#pragma pack(pop)

static_assert(sizeof(LayerRec) == 21);
static_assert(sizeof(ObjectRec) == 11);
