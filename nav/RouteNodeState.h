#pragma once

#include <cstdint>

#pragma pack(push, 1)

// One state of the route search: a segment end, and whether the segment
// still has to be driven from there. Also a node of the search's queue
// tree; the tree's links are state indices, since records hold no pointers.
struct RouteNodeState {
    static constexpr uint32_t kNoState = 0xFFFFFFFF;     // no tree link
    static constexpr uint32_t kNoLink = 0x7FFFF;         // 19 bits
    static constexpr uint32_t kUnreached = 0x7FFFF;      // 19 bits
    static constexpr uint32_t kNoPredecessor = 0x1FFFF;  // 17 bits

    uint32_t left;
    uint32_t right;
    uint32_t linkAndDistance;  // bits 0-18 first link, 19-31 distance bits 0-12
    uint16_t predecessorLow;   // predecessor bits 0-15
    uint16_t spare;            // 0xFFFF, not read
    uint8_t highBits;          // bit 0 predecessor bit 16, bit 1 spare (1), bits 2-7 distance bits 13-18
    uint8_t height;            // in the queue tree: a leaf is 1
    uint16_t reserved;         // rounds the record to 20 bytes

    // A state nobody has reached, with no links and no predecessor.
    static RouteNodeState Fresh() {
        RouteNodeState state{kNoState, kNoState, 0, 0, 0xFFFF, kSpareFlag, 0, 0};
        state.SetFirstLink(kNoLink);
        state.SetDistance(kUnreached);
        state.SetPredecessor(kNoPredecessor);
        return state;
    }

    uint32_t FirstLink() const { return linkAndDistance & kLinkMask; }
    uint32_t Distance() const {
        return (linkAndDistance >> kLinkBits) | (uint32_t{highBits} >> 2) << kDistanceLowBits;
    }
    uint32_t Predecessor() const {
        return predecessorLow | (uint32_t{highBits} & 1) << 16;
    }

    void SetFirstLink(uint32_t link) {
        linkAndDistance = (linkAndDistance & ~kLinkMask) | (link & kLinkMask);
    }
    // Keeps the low 19 bits of the distance.
    void SetDistance(uint32_t distance) {
        linkAndDistance = (linkAndDistance & kLinkMask) | distance << kLinkBits;
        highBits = static_cast<uint8_t>((highBits & 3) | ((distance >> kDistanceLowBits) & 0x3F) << 2);
    }
    // Keeps the low 17 bits of the index.
    void SetPredecessor(uint32_t state) {
        predecessorLow = static_cast<uint16_t>(state);
        highBits = static_cast<uint8_t>((highBits & ~1u) | ((state >> 16) & 1));
    }

private:
    static constexpr uint32_t kLinkBits = 19;
    static constexpr uint32_t kLinkMask = (1u << kLinkBits) - 1;
    static constexpr uint32_t kDistanceLowBits = 13;
    static constexpr uint8_t kSpareFlag = 2;
};

#pragma pack(pop)

static_assert(sizeof(RouteNodeState) == 20);
