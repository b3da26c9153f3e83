/*
 * Builds a relief from random bell-shaped hills and draws it as contour lines. Lay scatters the
 * hills, samples their summed heights on a square raster, chooses the levels, cuts each cell into
 * short pieces per level and joins the pieces of one level into long lines. The steps are linked
 * by the number of the raster edge that a line crosses: neighbouring cells compute the same
 * number, so joining compares integers and not coordinates. Positions are worked out last, from
 * those numbers, and the finished lines go to the shared object collection.
 */
#include "tools/mapgen/ContourLines.h"

#include <algorithm>
#include <cmath>

namespace mapgen {
namespace {

constexpr double kRaster = 16;              // map units between height samples
// JoinPieces cuts a longer line here and repeats the joint point, so the two objects still touch.
constexpr std::size_t kLongestLine = 4000;  // points of one contour object

constexpr double kLevelLift = 0.01;  // metres
constexpr int32_t kNoPiece = -1;

// The pieces that share each crossing (at most two: the cells on either
// side of its edge), in an open-addressed table sized for one level.
class CrossingTable {
public:
    // The size is a power of two because Slot masks with size - 1. Each piece brings two
    // crossings, so four slots per piece keep the table at most half full and the probing in Slot
    // ends: 5 pieces ask for 20 slots and get 32.
    explicit CrossingTable(std::size_t pieces) {
        std::size_t size = 16;
        while (size < pieces * 4) {
            size *= 2;
        }
        // -1 marks a free slot, which works because edge numbers are never negative.
        m_keys.assign(size, -1);
        m_pieces.assign(size * 2, kNoPiece);
    }

    // Fills the first place of the crossing, then the second; a third piece would overwrite the
    // second. That does not arise within one level, since an edge has a cell on either side at
    // most and a cell uses each crossing in one piece.
    void Add(int64_t edge, int32_t piece) {
        std::size_t slot = Slot(edge);
        m_keys[slot] = edge;
        m_pieces[slot * 2 + (m_pieces[slot * 2] == kNoPiece ? 0 : 1)] = piece;
    }

    // The other piece at the crossing, or kNoPiece.
    int32_t Other(int64_t edge, int32_t piece) const {
        // An edge on the raster's border has one cell, so its second place stays kNoPiece and a
        // walk along the line stops there.
        std::size_t slot = Slot(edge);
        return m_pieces[slot * 2] == piece ? m_pieces[slot * 2 + 1] : m_pieces[slot * 2];
    }

private:
    std::size_t Slot(int64_t edge) const {
        std::size_t mask = m_keys.size() - 1;
        // The product is unsigned, so overflow just wraps, and it is taken before the shift. Bits
        // from the middle of it spread neighbouring edge numbers over the table.
        std::size_t slot = static_cast<std::size_t>(edge * 0x9E3779B97F4A7C15ull >> 20) & mask;
        while (m_keys[slot] != -1 && m_keys[slot] != edge) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    std::vector<int64_t> m_keys;
    std::vector<int32_t> m_pieces;
};

}  // namespace

void ContourLines::Lay() {
    // An interval of zero or less means no contours, and it must not reach the divisions by the
    // step below.
    if (m_c.cityOptions.contourMetres <= 0) {
        return;
    }
    const double extent = m_c.cityOptions.extent;
    // The number of hills grows with the area: an extent of 6000 gives 6, an extent of 3000 would
    // give 1 and is raised to 3.
    int hills = std::max(3, static_cast<int>(extent * extent / 6.0e6));
    for (int i = 0; i < hills; ++i) {
        m_hills.push_back({m_c.plan.Centre() + Vec2{m_random.Range(-extent, extent),
                                                    m_random.Range(-extent, extent)},
                           m_random.Range(6, m_c.cityOptions.reliefMetres), m_random.Range(500, 2200)});
    }
    Raster raster = Heights();
    auto [low, high] = std::minmax_element(raster.heights.begin(), raster.heights.end());
    double step = m_c.cityOptions.contourMetres;
    // Levels sit a little above the multiples of the step, so that no
    // raster point lies exactly on one.
    double first = std::ceil(*low / step) * step + kLevelLift;
    // With heights from 0.3 to 23 and a step of 5, the first level is 5.01 and there are 4, up to
    // 20.01. Heights that all fall between two levels give zero or less, and then nothing is
    // drawn.
    int levels = static_cast<int>(std::floor((*high - first) / step)) + 1;
    std::vector<std::vector<Piece>> pieces = CutPieces(raster, first, levels);
    for (int level = 0; level < levels; ++level) {
        JoinPieces(raster, pieces[static_cast<std::size_t>(level)], first + level * step);
    }
}

// Points are numbered row by row: with a size of 101, point 205 is column 3 of row 2, which is 48
// and 32 units from the origin.
Vec2 ContourLines::Raster::Position(int64_t point) const {
    return origin + Vec2{static_cast<double>(point % size) * kRaster,
                         static_cast<double>(point / size) * kRaster};
}

int64_t ContourLines::Raster::Edge(int64_t a, int64_t b) const {
    int64_t low = std::min(a, b);
    // With a size of 101, the edge 205-206 becomes 410 and the edge 205-306 becomes 411. The order
    // of the two points does not matter, so both cells at an edge name it alike.
    return low * 2 + (std::max(a, b) - low == 1 ? 0 : 1);
}

Vec2 ContourLines::Raster::Crossing(int64_t edge, double level) const {
    int64_t a = edge / 2;
    int64_t b = edge % 2 == 0 ? a + 1 : a + size;
    // Linear interpolation: heights 4 and 8 with level 5.01 give t = 0.2525, about 4 units along
    // the edge. The divisor is not zero for edges from CutPieces, because one end lies above the
    // level and the other does not.
    double t = (level - Height(a)) / (Height(b) - Height(a));
    return Position(a) + (Position(b) - Position(a)) * t;
}

ContourLines::Raster ContourLines::Heights() const {
    const double extent = m_c.cityOptions.extent;
    Raster raster;
    raster.size = static_cast<int32_t>(2 * extent / kRaster) + 1;
    raster.origin = m_c.plan.Centre() - Vec2{extent, extent};
    const int32_t size = raster.size;
    const Vec2 origin = raster.origin;
    raster.heights.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0.0f);
    for (const Hill& hill : m_hills) {
        // A hill is added only within a box of three spreads, where its height has fallen to about
        // 1% of the top; this spares a pass over the whole raster for each hill. The bounds are
        // clamped so that a box reaching past the border stays inside the array.
        double reach = hill.spread * 3;
        int32_t c0 =
            std::max(0, static_cast<int32_t>((hill.centre.x - reach - origin.x) / kRaster));
        int32_t c1 =
            std::min(size - 1, static_cast<int32_t>((hill.centre.x + reach - origin.x) / kRaster));
        int32_t r0 =
            std::max(0, static_cast<int32_t>((hill.centre.y - reach - origin.y) / kRaster));
        int32_t r1 =
            std::min(size - 1, static_cast<int32_t>((hill.centre.y + reach - origin.y) / kRaster));
        // The exponent of a Gaussian: one spread away from the centre, about 61% of the height is
        // left. Overlapping hills add up.
        double scale = -0.5 / (hill.spread * hill.spread);
        for (int32_t r = r0; r <= r1; ++r) {
            double dy = origin.y + r * kRaster - hill.centre.y;
            for (int32_t c = c0; c <= c1; ++c) {
                double dx = origin.x + c * kRaster - hill.centre.x;
                raster.heights[static_cast<std::size_t>(r) * static_cast<std::size_t>(size) +
                               static_cast<std::size_t>(c)] +=
                    static_cast<float>(hill.height * std::exp((dx * dx + dy * dy) * scale));
            }
        }
    }
    return raster;
}

std::vector<std::vector<ContourLines::Piece>> ContourLines::CutPieces(const Raster& raster,
                                                                      double firstLevel,
                                                                      int levels) const {
    const int32_t size = raster.size;
    const double step = m_c.cityOptions.contourMetres;
    std::vector<std::vector<Piece>> pieces(static_cast<std::size_t>(std::max(levels, 0)));
    for (int32_t r = 0; r + 1 < size; ++r) {
        for (int32_t c = 0; c + 1 < size; ++c) {
            // The corners go round the cell, so corner k and the next one always share an edge;
            // the crossing test below relies on this order.
            int64_t corner[4] = {int64_t{r} * size + c, int64_t{r} * size + c + 1,
                                 int64_t{r + 1} * size + c + 1, int64_t{r + 1} * size + c};
            double h[4];
            for (int k = 0; k < 4; ++k) {
                h[k] = raster.Height(corner[k]);
            }
            double low = std::min({h[0], h[1], h[2], h[3]});
            double high = std::max({h[0], h[1], h[2], h[3]});
            // Only levels within the cell's own range are tried. With a first level of 5.01 and a
            // step of 5, a cell from 9 to 16 gets levels 1 and 2, that is 10.01 and 15.01.
            int from = std::max(0, static_cast<int>(std::ceil((low - firstLevel) / step)));
            int to = std::min(levels - 1, static_cast<int>(std::floor((high - firstLevel) / step)));
            for (int level = from; level <= to; ++level) {
                double value = firstLevel + level * step;
                int64_t crossings[4];
                int count = 0;
                for (int k = 0; k < 4; ++k) {
                    // A height equal to the level counts as below it in every cell. Going round
                    // four corners changes sides an even number of times, so the count is 0, 2 or
                    // 4.
                    if ((h[k] > value) != (h[(k + 1) % 4] > value)) {
                        crossings[count++] = raster.Edge(corner[k], corner[(k + 1) % 4]);
                    }
                }
                std::vector<Piece>& out = pieces[static_cast<std::size_t>(level)];
                if (count == 4) {
                    // A saddle: the centre's height says which corners the line separates.
                    bool joinFirst = ((h[0] + h[1] + h[2] + h[3]) / 4 > value) == (h[0] > value);
                    out.push_back({crossings[0], crossings[joinFirst ? 3 : 1]});
                    out.push_back({crossings[2], crossings[joinFirst ? 1 : 3]});
                } else if (count == 2) {
                    out.push_back({crossings[0], crossings[1]});
                }
            }
        }
    }
    return pieces;
}

void ContourLines::JoinPieces(const Raster& raster, const std::vector<Piece>& pieces,
                              double level) {
    CrossingTable table(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        table.Add(pieces[i].from, static_cast<int32_t>(i));
        table.Add(pieces[i].to, static_cast<int32_t>(i));
    }
    std::vector<uint8_t> used(pieces.size(), 0);
    for (std::size_t start = 0; start < pieces.size(); ++start) {
        if (used[start] != 0) {
            continue;
        }
        // Marking a piece before walking on puts it in one line only and also stops the walk on a
        // closed contour.
        used[start] = 1;
        // Walk on from both crossings of the first piece, then join the halves.
        std::vector<int64_t> halves[2];
        for (int direction = 0; direction < 2; ++direction) {
            int64_t edge = direction == 0 ? pieces[start].to : pieces[start].from;
            auto piece = static_cast<int32_t>(start);
            for (;;) {
                halves[direction].push_back(edge);
                piece = table.Other(edge, piece);
                // The walk ends at the raster's border or, on a closed contour, on coming back to
                // a used piece. In the closed case the first direction takes the whole loop and
                // the second adds just its starting crossing.
                if (piece == kNoPiece || used[static_cast<std::size_t>(piece)] != 0) {
                    break;
                }
                used[static_cast<std::size_t>(piece)] = 1;
                const Piece& next = pieces[static_cast<std::size_t>(piece)];
                edge = next.from == edge ? next.to : next.from;
            }
        }
        // The second half is reversed so that it runs up to the first piece's from, and the other
        // half goes on from its to. A closed contour thus begins and ends with the same crossing,
        // which closes it although the object is not flagged as closed.
        std::vector<int64_t> edges(halves[1].rbegin(), halves[1].rend());
        edges.insert(edges.end(), halves[0].begin(), halves[0].end());
        Path line;
        for (int64_t edge : edges) {
            line.push_back(raster.Crossing(edge, level));
            // 10000 points become objects of 4000, 4000 and 2002 points, as each cut repeats one.
            if (line.size() == kLongestLine) {
                m_c.objects.Add(CityLayer::Contours, LineObject(line, ObjectRec::kNoName));
                line = {line.back()};
            }
        }
        // A single point left over after a cut is already the end of the previous object.
        if (line.size() >= 2) {
            m_c.objects.Add(CityLayer::Contours, LineObject(line, ObjectRec::kNoName));
        }
    }
}

}  // namespace mapgen
