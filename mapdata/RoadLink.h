#pragma once

#include <cstdint>

#pragma pack(push, 1)

// A directed edge of the road graph between two segment ends (end 0 is a
// segment's first point, end 1 its last); also the record of the map file's
// road network section.
struct RoadLink {
    uint16_t fromSegment;
    uint16_t toSegment;
    uint16_t costWord;   // bits 0-14 cost, bit 15 from end
    uint16_t toEndWord;  // bits 0-14 carried unread, bit 15 to end

    static constexpr uint16_t kClosedCost = 32767;
    static constexpr uint16_t kEndBit = 0x8000;
    static constexpr uint16_t kLowBits = 0x7FFF;

    uint16_t Cost() const { return costWord & kLowBits; }
    bool IsClosed() const { return Cost() == kClosedCost; }
    int32_t FromEnd() const { return (costWord & kEndBit) != 0 ? 1 : 0; }
    int32_t ToEnd() const { return (toEndWord & kEndBit) != 0 ? 1 : 0; }

    // The four ordering fields packed into one number of the same order.
    uint64_t OrderKey() const {
        return uint64_t{fromSegment} << 18 | uint64_t(FromEnd()) << 17 | uint64_t{toSegment} << 1 |
               uint64_t(ToEnd());
    }

    // Each setter keeps the other bits of its word; an end other than 0 is 1.
    void SetCost(uint16_t cost);
    void SetFromEnd(int32_t end);
    void SetToEnd(int32_t end);
};
static_assert(sizeof(RoadLink) == 8);

#pragma pack(pop)

RoadLink MakeRoadLink(uint16_t fromSegment, int32_t fromEnd, uint16_t toSegment, int32_t toEnd,
                      uint16_t cost = 0);

// The order of the road link table: from segment, from end, to segment, to
// end, all unsigned; the cost and the unread bits take no part. -1, 0 or 1.
inline int32_t CompareLinks(const RoadLink* a, const RoadLink* b) {
    uint64_t keyA = a->OrderKey();
    uint64_t keyB = b->OrderKey();
    return keyA < keyB ? -1 : (keyA > keyB ? 1 : 0);
}
