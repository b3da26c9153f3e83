/*
 * Keeps a raster of cover bits over a square of the map and answers whether a shape touches given
 * kinds of cover. Shapes are turned into cells row by row: the edges are cut at the height of the
 * cell centres, and the cells between the cuts are visited, either to set bits or to test them.
 * Marking only adds bits, so covers pile up in a cell and the order of marks does not matter.
 * Spreading reads the marks present at that moment, so it has to come after the shapes it should
 * widen.
 */
#include "tools/mapgen/OccupancyGrid.h"

#include <algorithm>
#include <cmath>

namespace mapgen {

// The side is rounded up to whole cells: a halfSide of 100 gives 200 / 8 = 25 cells, and one of
// 101 gives 26.
OccupancyGrid::OccupancyGrid(Vec2 centre, double halfSide)
    : m_origin(centre - Vec2{halfSide, halfSide}),
      m_size(static_cast<int32_t>(std::ceil(2 * halfSide / kCell))),
      m_cells(static_cast<std::size_t>(m_size) * static_cast<std::size_t>(m_size), 0) {}

int32_t OccupancyGrid::Column(double x) const {
    // floor and not a plain cast, which would round -0.4 to column 0 and make a point just outside
    // the grid look inside.
    return static_cast<int32_t>(std::floor((x - m_origin.x) / kCell));
}

int32_t OccupancyGrid::Row(double y) const {
    return static_cast<int32_t>(std::floor((y - m_origin.y) / kCell));
}

uint8_t OccupancyGrid::At(Vec2 p) const {
    int32_t c = Column(p.x);
    int32_t r = Row(p.y);
    // Ground beyond the grid reads as closed to streets, but as free of water, buildings and the
    // other covers.
    if (c < 0 || r < 0 || c >= m_size || r >= m_size) {
        return kNoStreets;
    }
    return m_cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_size) +
                   static_cast<std::size_t>(c)];
}

template <typename Visit>
void OccupancyGrid::ForCellsInside(std::span<const Ring> rings, Visit&& visit) const {
    double low = 1e300;
    double high = -1e300;
    for (const Ring& ring : rings) {
        for (Vec2 p : ring) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
    }
    std::vector<double> crossings;
    for (int32_t r = std::max(0, Row(low)); r <= std::min(m_size - 1, Row(high)); ++r) {
        double y = m_origin.y + (r + 0.5) * kCell;
        crossings.clear();
        for (const Ring& ring : rings) {
            for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
                Vec2 a = ring[i];
                Vec2 b = ring[j];
                // Counts an edge only if its ends lie on different sides of the row's centre line,
                // with an end exactly on the line taken as below. A vertex is thus not counted
                // twice, each closed ring adds an even number of cuts, and a horizontal edge never
                // reaches the division.
                if ((a.y > y) != (b.y > y)) {
                    crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
                }
            }
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted cuts pair up as enter and leave across all rings together, so a ring inside
        // another leaves a hole. Cuts at 10, 20, 30 and 40 fill 10 to 20 and 30 to 40.
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            ForCellsOfRow(r, crossings[k], crossings[k + 1], visit);
        }
    }
}

template <typename Visit>
void OccupancyGrid::ForCellsOfRow(int32_t row, double left, double right, Visit&& visit) const {
    // The centre of cell c lies at (c + 0.5) * kCell. With the origin at 0, a span from 10 to 30
    // gives ceil(0.75) = 1 and floor(3.25) = 3, the cells centred on 12, 20 and 28. A span that
    // holds no centre gives first > last and visits nothing.
    int32_t first = std::max(0, static_cast<int32_t>(std::ceil((left - m_origin.x) / kCell - 0.5)));
    int32_t last =
        std::min(m_size - 1, static_cast<int32_t>(std::floor((right - m_origin.x) / kCell - 0.5)));
    for (int32_t c = first; c <= last; ++c) {
        visit(static_cast<std::size_t>(row) * static_cast<std::size_t>(m_size) +
              static_cast<std::size_t>(c));
    }
}

// A convex outline meets a row in one unbroken span, so the smallest and largest cut are enough
// and no list has to be sorted. A concave quad would have its notch filled.
template <typename Visit>
void OccupancyGrid::ForCellsInQuad(const Quad& quad, Visit&& visit) const {
    double low = std::min({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
    double high = std::max({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
    for (int32_t r = std::max(0, Row(low)); r <= std::min(m_size - 1, Row(high)); ++r) {
        double y = m_origin.y + (r + 0.5) * kCell;
        double left = 1e300;
        double right = -1e300;
        for (std::size_t i = 0, j = 3; i < 4; j = i++) {
            Vec2 a = quad[i];
            Vec2 b = quad[j];
            if ((a.y > y) != (b.y > y)) {
                double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        // Fails for a row whose centre line no edge crosses, where both bounds still hold their
        // starting values.
        if (left <= right) {
            ForCellsOfRow(r, left, right, visit);
        }
    }
}

bool OccupancyGrid::AnyInQuad(const Quad& quad, uint8_t cover) const {
    bool any = false;
    ForCellsInQuad(quad, [&](std::size_t cell) { any = any || (m_cells[cell] & cover) != 0; });
    // A quad narrower than a cell may contain no cell centre, so its corners are tested as well. A
    // corner off the grid counts as kNoStreets.
    for (Vec2 p : quad) {
        any = any || (At(p) & cover) != 0;
    }
    return any;
}

void OccupancyGrid::MarkQuad(const Quad& quad, uint8_t cover) {
    ForCellsInQuad(quad, [&](std::size_t cell) { m_cells[cell] |= cover; });
}

bool OccupancyGrid::AnyIn(std::span<const Vec2> polygon, uint8_t cover) const {
    Ring ring(polygon.begin(), polygon.end());
    bool any = false;
    ForCellsInside(std::span<const Ring>(&ring, 1),
                   [&](std::size_t cell) { any = any || (m_cells[cell] & cover) != 0; });
    for (Vec2 p : polygon) {
        any = any || (At(p) & cover) != 0;
    }
    return any;
}

void OccupancyGrid::MarkRings(std::span<const Ring> rings, uint8_t cover) {
    ForCellsInside(rings, [&](std::size_t cell) { m_cells[cell] |= cover; });
}

void OccupancyGrid::MarkPolygon(std::span<const Vec2> polygon, uint8_t cover) {
    Ring ring(polygon.begin(), polygon.end());
    MarkRings(std::span<const Ring>(&ring, 1), cover);
}

void OccupancyGrid::MarkPath(std::span<const Vec2> path, double halfWidth, uint8_t cover) {
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        Vec2 a = path[i];
        Vec2 b = path[i + 1];
        // Each segment becomes a rectangle that also runs halfWidth past both ends, so
        // neighbouring rectangles overlap at a bend and leave no gap. A path of fewer than two
        // points marks nothing.
        Vec2 side = (b - a).Unit().Left() * halfWidth;
        Vec2 along = (b - a).Unit() * halfWidth;
        MarkQuad({a + side - along, b + side + along, b - side + along, a - side - along}, cover);
    }
}

void OccupancyGrid::Spread(uint8_t from, uint8_t to, double radius) {
    // Rounded up to whole cells: a radius of 20 reaches 3 cells, which is 24 units.
    auto reach = static_cast<int32_t>(std::ceil(radius / kCell));
    // The row pass writes here and the column pass reads only this, so bits set in m_cells on the
    // way cannot spread further, even when `to` is among `from`.
    std::vector<uint8_t> rows(m_cells.size(), 0);
    auto size = static_cast<std::size_t>(m_size);
    // A square reach, rows first, then columns, each in one sliding pass.
    for (std::size_t r = 0; r < size; ++r) {
        int32_t lastSeen = -1000000;
        // Runs `reach` cells past the edge because the cell being decided trails the one being
        // read by that much; stopping at m_size would leave the last columns undecided.
        for (int32_t c = 0; c < m_size + reach; ++c) {
            if (c < m_size && (m_cells[r * size + static_cast<std::size_t>(c)] & from) != 0) {
                lastSeen = c;
            }
            int32_t target = c - reach;
            // The target is reached if a marked cell lies within `reach` on either side, that is,
            // among the last 2 * reach + 1 cells read. With a reach of 3 and a mark at 10, c from
            // 10 to 16 sets targets 7 to 13.
            if (target >= 0 && c - lastSeen <= 2 * reach) {
                rows[r * size + static_cast<std::size_t>(target)] = 1;
            }
        }
    }
    for (std::size_t c = 0; c < size; ++c) {
        int32_t lastSeen = -1000000;
        for (int32_t r = 0; r < m_size + reach; ++r) {
            if (r < m_size && rows[static_cast<std::size_t>(r) * size + c] != 0) {
                lastSeen = r;
            }
            int32_t target = r - reach;
            if (target >= 0 && r - lastSeen <= 2 * reach) {
                m_cells[static_cast<std::size_t>(target) * size + c] |= to;
            }
        }
    }
}

}  // namespace mapgen
