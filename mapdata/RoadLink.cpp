/*
 * Packs a link's cost and end flags into shared 16-bit words, each setter leaving its neighbour's
 * bits alone.
 */
#include "mapdata/RoadLink.h"

namespace {

uint16_t WithEnd(uint16_t word, int32_t end) {
    return static_cast<uint16_t>(end != 0 ? word | RoadLink::kEndBit : word & RoadLink::kLowBits);
}

}  // namespace

void RoadLink::SetCost(uint16_t cost) {
    // The mask keeps the cost out of bit 15, so 32768 would be stored as 0 and the from end stays
    // put.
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
