#pragma once

#include <cstdint>
#include <cstdlib>

#include "mapdata/MapRecords.h"
#include "platform/Geometry.h"

// The map window in the coarse cells of the object records: its centre cell
// and its half extent plus one. An object whose own cell box lies farther
// away than both half extents cannot show and is passed over undecoded.
struct CellWindow {
    int64_t cx = 0;
    int64_t cy = 0;
    int64_t hx = 0;
    int64_t hy = 0;

    static CellWindow Of(const fw::Rect& window) {
        constexpr int64_t kCell = ObjectRec::kCellSize;
        CellWindow cells;
        cells.cx = (int64_t{window.left} + window.right) / (2 * kCell);
        cells.cy = (int64_t{window.top} + window.bottom) / (2 * kCell);
        cells.hx = window.right / kCell - cells.cx + 1;
        cells.hy = window.bottom / kCell - cells.cy + 1;
        return cells;
    }

    bool Reaches(const ObjectRec& object) const {
        return std::llabs(cx - object.CentreXCell()) <= object.HalfWidth() + hx &&
               std::llabs(cy - object.CentreYCell()) <= object.HalfHeight() + hy;
    }
};
