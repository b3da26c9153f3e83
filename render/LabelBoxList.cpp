#include "render/LabelBoxList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

uint8_t SaturateHalfSize(int64_t half) {
    return static_cast<uint8_t>(std::clamp<int64_t>(half, 0, 255));
}

}  // namespace

LabelBox MakeLabelBox(fw::Point centre, int64_t halfWidth, int64_t halfHeight) {
    return {static_cast<int16_t>(centre.x), static_cast<int16_t>(centre.y),
            SaturateHalfSize(halfWidth), SaturateHalfSize(halfHeight)};
}

LabelBox LabelBoxOf(const fw::Rect& rect) {
    const fw::Point centre{static_cast<int32_t>((int64_t{rect.left} + rect.right) / 2),
                           static_cast<int32_t>((int64_t{rect.top} + rect.bottom) / 2)};
    return MakeLabelBox(centre, (int64_t{rect.right} - rect.left) / 2,
                        (int64_t{rect.bottom} - rect.top) / 2);
}

CLabelBoxList::CLabelBoxList() { m_nElemSize = sizeof(LabelBox); }

CLabelBoxList::~CLabelBoxList() = default;

bool CLabelBoxList::Overlap(const LabelBox& a, const LabelBox& b) {
    return std::abs(a.cx - b.cx) < a.halfWidth + b.halfWidth &&
           std::abs(a.cy - b.cy) < a.halfHeight + b.halfHeight;
}

LabelBox CLabelBoxList::BoxAt(int32_t index) const {
    LabelBox box;
    std::memcpy(&box, GetAt(index), sizeof box);
    return box;
}

int16_t CLabelBoxList::IsFree(const LabelBox* box) const {
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (Overlap(*box, BoxAt(i))) {
            return 0;
        }
    }
    return 1;
}

int16_t CLabelBoxList::IsFreeExcept(const LabelBox* box, const fw::Point* centre) const {
    bool found = false;
    for (int32_t i = 0; i < GetCount(); ++i) {
        LabelBox stored = BoxAt(i);
        if (stored.cx == centre->x && stored.cy == centre->y) {
            found = true;
        } else if (Overlap(*box, stored)) {
            return 0;
        }
    }
    return found ? 1 : 0;
}
