#include "render/LabelBoxList.h"

#include <cstdlib>
#include <cstring>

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
