/*
 * Sets and clears single flag bits in a packed style record, steps the small counter that shares a
 * byte with the style flags, and builds the starting record for a new style.
 */
#include "mapdata/LayerStyle.h"

namespace {

template <typename Flag>
void SetBit(uint8_t& byte, Flag flag, bool on) {
    auto mask = static_cast<uint8_t>(flag);
    byte = static_cast<uint8_t>(on ? byte | mask : byte & ~mask);
}

constexpr StyleColor kWhite{0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

void LayerStyleRec::Set(StyleFlag flag, bool on) { SetBit(styleFlags, flag, on); }
void LayerStyleRec::Set(LayerFlag flag, bool on) { SetBit(layerFlags, flag, on); }
void LayerStyleRec::Set(LineFlag flag, bool on) { SetBit(lineFlags, flag, on); }

void LayerStyleRec::AdvanceWriteCounter() {
    // The sum can carry into bit 3, so it is masked before the merge: 7 wraps to 0 and kNoFill and
    // the bits above it keep their values.
    auto next = static_cast<uint8_t>((styleFlags + 1) & kWriteCounterMask);
    styleFlags = static_cast<uint8_t>((styleFlags & ~kWriteCounterMask) | next);
}

LayerStyleRec MakeDefaultLayerStyle(uint8_t layerId, float threshold) {
    LayerStyleRec style{};
    style.threshold = threshold;
    style.layerId = layerId;
    style.Set(LayerFlag::kVisible, true);
    style.Set(LayerFlag::kActive, true);
    style.nameSize = 10;
    style.pen1.width = 1;
    style.fillColor = kWhite;
    style.hatchBackground = kWhite;
    return style;
}
