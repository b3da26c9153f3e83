/*
 * Answers whether a screen box is still free by testing it against the stored boxes near it. Each
 * test first goes through SyncedGrid, which brings the grid copy level with the record array, and
 * then applies Overlap to the boxes that the grid offers.
 */
#include "render/LabelBoxList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "render/LabelBoxGrid.h"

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
    // Worked in 64 bits so the sums cannot overflow. Edges 10 and 21 give centre 15 and half 5; a
    // negative half from an inverted rectangle is held at 0.
    const fw::Point centre{static_cast<int32_t>((int64_t{rect.left} + rect.right) / 2),
                           static_cast<int32_t>((int64_t{rect.top} + rect.bottom) / 2)};
    return MakeLabelBox(centre, (int64_t{rect.right} - rect.left) / 2,
                        (int64_t{rect.bottom} - rect.top) / 2);
}

CLabelBoxList::CLabelBoxList() {
    m_nElemSize = sizeof(LabelBox);
}

CLabelBoxList::~CLabelBoxList() = default;

bool CLabelBoxList::Overlap(const LabelBox& a, const LabelBox& b) {
    // Half widths 4 and 6 with centres 10 apart fail the strict comparison, so those boxes only
    // touch.
    return std::abs(a.cx - b.cx) < a.halfWidth + b.halfWidth &&
           std::abs(a.cy - b.cy) < a.halfHeight + b.halfHeight;
}

LabelBox CLabelBoxList::BoxAt(int32_t index) const {
    LabelBox box;
    std::memcpy(&box, GetAt(index), sizeof box);
    return box;
}

bool CLabelBoxList::StartsWith(const std::vector<LabelBox>& boxes) const {
    const auto count = static_cast<int32_t>(boxes.size());
    if (count > GetCount()) {
        return false;
    }
    // LabelBox is packed without padding, so plain elements compare as one block; larger derived
    // elements are compared box by box.
    if (m_nElemSize == sizeof(LabelBox)) {
        return count == 0 ||
               std::memcmp(m_pData, boxes.data(), boxes.size() * sizeof(LabelBox)) == 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (std::memcmp(GetAt(i), &boxes[static_cast<std::size_t>(i)], sizeof(LabelBox)) != 0) {
            return false;
        }
    }
    return true;
}

const LabelBoxGrid& CLabelBoxList::SyncedGrid() const {
    if (!m_grid) {
        m_grid = std::make_unique<LabelBoxGrid>();
    }
    // A removed or edited box breaks the match and empties the grid, so the loop below refills it
    // from index 0; otherwise only the new tail is added.
    if (!StartsWith(m_grid->Boxes())) {
        m_grid->Clear();
    }
    for (auto i = static_cast<int32_t>(m_grid->Boxes().size()); i < GetCount(); ++i) {
        m_grid->Add(BoxAt(i));
    }
    return *m_grid;
}

int16_t CLabelBoxList::IsFree(const LabelBox* box) const {
    const bool taken =
        SyncedGrid().AnyNear(*box, [box](const LabelBox& stored) { return Overlap(*box, stored); });
    return taken ? 0 : 1;
}

int16_t CLabelBoxList::IsFreeExcept(const LabelBox* box, const fw::Point* centre) const {
    const LabelBoxGrid& grid = SyncedGrid();
    const auto onCentre = [centre](const LabelBox& stored) {
        return stored.cx == centre->x && stored.cy == centre->y;
    };
    const bool taken = grid.AnyNear(
        *box, [&](const LabelBox& stored) { return !onCentre(stored) && Overlap(*box, stored); });
    if (taken) {
        return 0;
    }
    // Wrapping can put far boxes in this cell, so the centre is tested again. A box centred here
    // is filed here, as its extent contains its centre.
    const std::vector<LabelBox>& home = grid.CellAt(centre->x, centre->y);
    return std::any_of(home.begin(), home.end(), onCentre) ? 1 : 0;
}
