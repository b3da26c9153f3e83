#pragma once

#include <vector>

#include "tools/mapgen/WaterFeatures.h"

namespace mapgen {

// A smooth relief of hills, drawn as contour lines at every multiple of the
// cityOptions's interval: traced cell by cell over a raster of heights (marching
// squares) and joined into lines.
class ContourLines {
public:
    ContourLines(const FeatureContext& context, MapRandom random)
        : m_c(context), m_random(random) {}

    void Lay();

private:
    struct Hill {
        Vec2 centre;
        double height;  // metres
        double spread;  // map units
    };

    // A piece of a contour line inside one raster cell, between two
    // crossings of the level on the cell's edges.
    struct Piece {
        int64_t from;
        int64_t to;
    };
    // A crossing is named by its raster edge: twice the lower point's index,
    // plus one for an edge to the point above.
    struct Raster {
        std::vector<float> heights;
        int32_t size;
        Vec2 origin;

        double Height(int64_t point) const { return heights[static_cast<std::size_t>(point)]; }
        Vec2 Position(int64_t point) const;
        int64_t Edge(int64_t a, int64_t b) const;
        Vec2 Crossing(int64_t edge, double level) const;
    };

    Raster Heights() const;
    // The pieces of every level, cut in one pass over the cells.
    std::vector<std::vector<Piece>> CutPieces(const Raster& raster, double firstLevel,
                                              int levels) const;
    void JoinPieces(const Raster& raster, const std::vector<Piece>& pieces, double level);

    const FeatureContext& m_c;
    MapRandom m_random;
    std::vector<Hill> m_hills;
};

}  // namespace mapgen
