/*
 * Measures distances from a point to segments and polylines, cuts segments at a vertical line, and
 * places points against rectangles and polygon rings. The polygon test sends a ray from P toward
 * smaller x: PointInPolygon walks the rings edge by edge, and ExamineEdge sends each edge that may
 * matter to the horizontal or the sloped case. An answer either ends the test with a place on the
 * boundary or adds to a crossing count, whose parity decides at the end. Nothing is kept between
 * calls.
 */
#include "common/PointGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Far above any distance between 32-bit points (about 6.1e9), so the first measured segment
// replaces it.
constexpr double kNoDistance = 1e20;

double Distance(const fw::Point& a, const fw::Point& b) {
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

bool StrictlyBetween(int32_t value, int32_t a, int32_t b) {
    return std::min(a, b) < value && value < std::max(a, b);
}

// P inside the box of a and b grown by tolerance; 64 bits so that a point
// near the limits of the range cannot overflow.
bool NearBox(const fw::Point& a, const fw::Point& b, const fw::Point& p, int32_t tolerance) {
    auto near = [tolerance](int64_t value, int32_t end1, int32_t end2) {
        return value + tolerance >= std::min(end1, end2) &&
               value - tolerance <= std::max(end1, end2);
    };
    return near(p.x, a.x, b.x) && near(p.y, a.y, b.y);
}

// The y of the segment at x = X, the segment crossing or touching the line.
int32_t YAtX(const fw::Point& p0, const fw::Point& p1, int32_t X) {
    if (p1.y == p0.y) {
        return p1.y;
    }
    // For (0,0) to (10,5) and X = 4, t is 6 * 5 / 10 = 3 and the result 5 - 3 = 2. The ends must
    // differ in x, which the crossing tests in ClipSegmentAtX ensure.
    int64_t t = (int64_t{p1.x} - X) * (int64_t{p1.y} - p0.y) / (int64_t{p1.x} - p0.x);
    return static_cast<int32_t>(p1.y - t);
}

void MoveOntoLine(fw::Point& end, const fw::Point& p0, const fw::Point& p1, int32_t X) {
    end = {X, YAtX(p0, p1, X)};
}

// What one edge says about P: a place that ends the test, one crossing of
// the ray toward smaller x, or nothing.
enum class EdgeResult { kNothing, kCrossing, kPlace };

struct EdgeAnswer {
    EdgeResult result = EdgeResult::kNothing;
    // Has meaning only when result is kPlace.
    int16_t place = polygon_place::kOutside;
};

constexpr EdgeAnswer kNothing{};
constexpr EdgeAnswer kCrossing{EdgeResult::kCrossing};

constexpr EdgeAnswer Place(int16_t place) {
    return {EdgeResult::kPlace, place};
}

// Never counts as a crossing: the sloped edges that meet its ends account for the ray.
EdgeAnswer HorizontalEdge(const fw::Point& a, const fw::Point& b, const fw::Point& p) {
    if (a.y != p.y) {
        return kNothing;
    }
    if (a.x == p.x || b.x == p.x) {
        return Place(polygon_place::kOnVertex);
    }
    return StrictlyBetween(p.x, a.x, b.x) ? Place(polygon_place::kOnHorizontalEdge) : kNothing;
}

EdgeAnswer SlopedEdge(fw::Point low, fw::Point high, const fw::Point& p) {
    if (low.y > high.y) {
        std::swap(low, high);
    }
    if (high.y < p.y || low.y > p.y) {
        return kNothing;
    }
    if (high.y == p.y) {
        return high.x == p.x ? Place(polygon_place::kOnVertex) : kNothing;
    }
    // An edge counts at its end with the smaller y but not at the other, so a ray through a vertex
    // where the outline carries on up or down is counted once, not twice.
    if (low.y == p.y) {
        if (low.x == p.x) {
            return Place(polygon_place::kOnVertex);
        }
        return low.x < p.x ? kCrossing : kNothing;
    }
    if (low.x < p.x && high.x < p.x) {
        return kCrossing;
    }
    // From (0,0) to (10,3) with P.y = 1 this gives 1 * -10 / -3 = 3. The division truncates, so
    // P.x = 3 is reported as on the edge although the exact crossing is 3.33.
    int64_t crossX =
        low.x + (int64_t{p.y} - low.y) * (int64_t{low.x} - high.x) / (int64_t{low.y} - high.y);
    if (crossX == p.x) {
        return Place(polygon_place::kOnEdge);
    }
    return crossX < p.x ? kCrossing : kNothing;
}

EdgeAnswer ExamineEdge(const fw::Point& a, const fw::Point& b, const fw::Point& p) {
    if (a.x > p.x && b.x > p.x) {
        return kNothing;
    }
    return a.y == b.y ? HorizontalEdge(a, b, p) : SlopedEdge(a, b, p);
}

}  // namespace

double PointSegmentDistance(const fw::Point* A, const fw::Point* B, const fw::Point* P) {
    double length = Distance(*A, *B);
    // Whole-number points are this close only when they coincide; the division by length below
    // needs this exit.
    if (length < 1e-5) {
        return Distance(*A, *P);
    }
    double unitX = (double(B->x) - A->x) / length;
    double unitY = (double(B->y) - A->y) / length;
    // The cross product of the unit direction with A to P is the distance to the endless line
    // through A and B.
    double line = std::fabs(unitX * (double(P->y) - A->y) - unitY * (double(P->x) - A->x));
    if (StrictlyBetween(P->x, A->x, B->x) && StrictlyBetween(P->y, A->y, B->y)) {
        return line;
    }
    double toA = Distance(*A, *P);
    double toB = Distance(*B, *P);
    double nearEnd = std::min(toA, toB);
    // For A (0,0), B (10,0), P (13,4), line is 4 and the foot lies 13 from A, beyond length 10, so
    // the distance to B, 5, is returned.
    double farEnd = std::max(toA, toB);
    // The foot of the perpendicular lies on the segment.
    if (std::sqrt(farEnd * farEnd - line * line) <= length) {
        return line;
    }
    return nearEnd;
}

double PointPolylineDistance(const fw::Point* points, uint32_t count, const fw::Point* P,
                             int32_t tolerance) {
    double best = kNoDistance;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        // The grown box has square corners, so the result can exceed tolerance: 3 off an end in
        // both x and y passes with tolerance 3 and measures 4.24.
        if (NearBox(points[i], points[i + 1], *P, tolerance)) {
            best = std::min(best, PointSegmentDistance(&points[i], &points[i + 1], P));
        }
    }
    return best;
}

int16_t ClipSegmentAtX(fw::Point* P0, fw::Point* P1, int32_t X, uint16_t keepRight) {
    const fw::Point p0 = *P0;
    const fw::Point p1 = *P1;
    bool rising = p0.x < X && X <= p1.x;
    bool falling = p0.x >= X && X > p1.x;
    if (keepRight != 0) {
        if (p0.x < X && p1.x < X) {
            return 0;
        }
        if (rising || falling) {
            // With x running from 0 to 10 and X = 4, P0 moves to the line here; when the left side
            // is kept, P1 does.
            MoveOntoLine(rising ? *P0 : *P1, p0, p1, X);
        }
    } else {
        if (p0.x > X && p1.x > X) {
            return 0;
        }
        if (rising || falling) {
            MoveOntoLine(rising ? *P1 : *P0, p0, p1, X);
        }
    }
    return 1;
}

int32_t PtInRectIncl(const fw::Rect* rect, const fw::Point* P) {
    return P->x >= rect->left && P->x <= rect->right && P->y >= rect->top && P->y <= rect->bottom
               ? 1
               : 0;
}

int16_t PointInPolygon(const fw::Point* points, const int32_t* ringCounts, int16_t ringCount,
                       const fw::Point* P) {
    int32_t crossings = 0;
    const fw::Point* ring = points;
    for (int16_t r = 0; r < ringCount; ++r) {
        int32_t count = ringCounts[r];
        for (int32_t i = 0; i < count; ++i) {
            // The first point is paired with the last, which closes the ring.
            const fw::Point& previous = ring[i == 0 ? count - 1 : i - 1];
            EdgeAnswer answer = ExamineEdge(previous, ring[i], *P);
            if (answer.result == EdgeResult::kPlace) {
                return answer.place;
            }
            crossings += answer.result == EdgeResult::kCrossing ? 1 : 0;
        }
        // A negative count has no edges and must not move ring backwards.
        ring += std::max(count, 0);
    }
    return crossings % 2 == 0 ? polygon_place::kOutside : polygon_place::kInside;
}

int16_t PointInRing(const fw::Point* points, int32_t count, const fw::Point* P) {
    return PointInPolygon(points, &count, 1, P);
}
