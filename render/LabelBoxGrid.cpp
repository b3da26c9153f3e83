/*
 * Files a copy of each box under every cell it touches, with one shift and wrap for filing and
 * lookup alike, so both must change together.
 */
#include "render/LabelBoxGrid.h"

void LabelBoxGrid::Clear() {
    m_boxes.clear();
    for (std::vector<LabelBox>& cell : m_cells) {
        cell.clear();
    }
}

void LabelBoxGrid::Add(const LabelBox& box) {
    m_boxes.push_back(box);
    const CellRange columns = CellsAcross(box.cx, box.halfWidth);
    const CellRange rows = CellsAcross(box.cy, box.halfHeight);
    for (int32_t row = rows.first; row <= rows.last; ++row) {
        for (int32_t column = columns.first; column <= columns.last; ++column) {
            Cell(column, row).push_back(box);
        }
    }
}

const std::vector<LabelBox>& LabelBoxGrid::CellAt(int32_t x, int32_t y) const {
    return m_cells[Wrap(y >> kCellShift) * kCellsPerAxis + Wrap(x >> kCellShift)];
}

// The shift rounds toward minus infinity, so cells stay even across zero: centre 10 with half 20
// spans -10 to 30, cells -1 to 0.
LabelBoxGrid::CellRange LabelBoxGrid::CellsAcross(int32_t centre, int32_t half) {
    return {(centre - half) >> kCellShift, (centre + half) >> kCellShift};
}

std::vector<LabelBox>& LabelBoxGrid::Cell(int32_t column, int32_t row) {
    return m_cells[Wrap(row) * kCellsPerAxis + Wrap(column)];
}
