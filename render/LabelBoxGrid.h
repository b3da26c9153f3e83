#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/LabelBoxList.h"

// A copy of a label box list's boxes sorted into square screen cells, so an
// overlap query looks only at the boxes near it. The cells wrap around every
// kCellsPerAxis cells: far boxes may share a cell with near ones, which costs
// a few extra tests but never hides a box. A box is filed in every cell its
// closed extent touches; a box spans at most 511 px, nine cells.
class LabelBoxGrid {
public:
    static constexpr int32_t kCellShift = 6;
    static constexpr int32_t kCellsPerAxis = 64;

    void Clear();
    void Add(const LabelBox& box);

    // The boxes added, in order.
    const std::vector<LabelBox>& Boxes() const { return m_boxes; }

    // Calls `visit` for every filed box whose cell the closed extent of `box`
    // touches (some boxes more than once) until it returns true; answers
    // whether it did.
    template <typename Visit>
    bool AnyNear(const LabelBox& box, Visit visit) const;
    // The boxes filed in the cell of one screen point.
    const std::vector<LabelBox>& CellAt(int32_t x, int32_t y) const;

private:
    struct CellRange {
        int32_t first;
        int32_t last;
    };
    static CellRange CellsAcross(int32_t centre, int32_t half);
    static int32_t Wrap(int32_t cell) { return cell & (kCellsPerAxis - 1); }
    std::vector<LabelBox>& Cell(int32_t column, int32_t row);

    std::vector<LabelBox> m_boxes;
    std::array<std::vector<LabelBox>, kCellsPerAxis * kCellsPerAxis> m_cells;
};

template <typename Visit>
bool LabelBoxGrid::AnyNear(const LabelBox& box, Visit visit) const {
    const CellRange columns = CellsAcross(box.cx, box.halfWidth);
    const CellRange rows = CellsAcross(box.cy, box.halfHeight);
    for (int32_t row = rows.first; row <= rows.last; ++row) {
        for (int32_t column = columns.first; column <= columns.last; ++column) {
            for (const LabelBox& stored : m_cells[Wrap(row) * kCellsPerAxis + Wrap(column)]) {
                if (visit(stored)) {
                    return true;
                }
            }
        }
    }
    return false;
}
