#include "mapdata/RoadLink.h"

namespace {

uint16_t WithEnd(uint16_t word, int32_t end) {
    return static_cast<uint16_t>(end != 0 ? word | RoadLink::kEndBit : word & RoadLink::kLowBits);
}

// The four ordering fields packed into one number of the same order.
uint64_t OrderKey(const RoadLink& link) {
    return uint64_t{link.fromSegment} << 18 | uint64_t(link.FromEnd()) << 17 |
           uint64_t{link.toSegment} << 1 | uint64_t(link.ToEnd());
}

}  // namespace

void RoadLink::SetCost(uint16_t cost) {
    costWord = static_cast<uint16_t>((costWord & kEndBit) | (cost & kLowBits));
}

void RoadLink::SetFromEnd(int32_t end) { costWord = WithEnd(costWord, end); }

void RoadLink::SetToEnd(int32_t end) { toEndWord = WithEnd(toEndWord, end); }

RoadLink MakeRoadLink(uint16_t fromSegment, int32_t fromEnd, uint16_t toSegment, int32_t toEnd,
                      uint16_t cost) {
    RoadLink link{fromSegment, toSegment, 0, 0};
    link.SetCost(cost);
    link.SetFromEnd(fromEnd);
    link.SetToEnd(toEnd);
    return link;
}

int32_t CompareLinks(const RoadLink* a, const RoadLink* b) {
    uint64_t keyA = OrderKey(*a);
    uint64_t keyB = OrderKey(*b);
    return keyA < keyB ? -1 : (keyA > keyB ? 1 : 0);
}
