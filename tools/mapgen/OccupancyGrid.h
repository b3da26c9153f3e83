#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/mapgen/PlaneGeometry.h"

namespace mapgen {

// What covers the ground, as bits of a raster over the map square, so that
// streets and buildings are laid only where nothing else is.
enum Cover : uint8_t {
    kWater = 0x01,
    kGreen = 0x02,  // parks, forests and squares
    kRail = 0x04,
    kRoad = 0x08,
    kBuilding = 0x10,
    kNoStreets = 0x20,  // water, parks and railways with a margin around them
};

// A convex four-cornered outline: a building's footprint, a piece of road.
using Quad = std::array<Vec2, 4>;

class OccupancyGrid {
public:
    static constexpr double kCell = 8;  // map units

    // Covers the square of side 2 * halfSide around `centre`.
    OccupancyGrid(Vec2 centre, double halfSide);

    uint8_t At(Vec2 p) const;
    bool AnyIn(std::span<const Vec2> polygon, uint8_t cover) const;
    void MarkRings(std::span<const Ring> rings, uint8_t cover);
    void MarkPolygon(std::span<const Vec2> polygon, uint8_t cover);
    // The same for convex quads, without building a ring.
    bool AnyInQuad(const Quad& quad, uint8_t cover) const;
    void MarkQuad(const Quad& quad, uint8_t cover);
    // Every cell within `halfWidth` of the path.
    void MarkPath(std::span<const Vec2> path, double halfWidth, uint8_t cover);
    // Sets `to` on every cell within `radius` of a cell holding any of `from`.
    void Spread(uint8_t from, uint8_t to, double radius);

private:
    // Calls visit(index) for each cell whose centre lies inside the rings.
    template <typename Visit>
    void ForCellsInside(std::span<const Ring> rings, Visit&& visit) const;
    // Calls visit(index) for each cell whose centre lies inside the quad.
    template <typename Visit>
    void ForCellsInQuad(const Quad& quad, Visit&& visit) const;
    template <typename Visit>
    void ForCellsOfRow(int32_t row, double left, double right, Visit&& visit) const;
    int32_t Column(double x) const;
    int32_t Row(double y) const;

    Vec2 m_origin;
    int32_t m_size;
    std::vector<uint8_t> m_cells;
};

}  // namespace mapgen
