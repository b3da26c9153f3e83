/*
 * Cuts lines and rings to a box using floating-point geometry. Open lines are cut segment by
 * segment into separate runs, each carrying its distance from the line's start; closed rings pass
 * through four one-sided cuts, each working on the previous result. EllipseRing and ToPointsF turn
 * ellipses and integer points into the form these cuts take. No state is kept between calls.
 */
#include "platform/CanvasClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fw::canvas_clip {
namespace {

// Length along the larger axis: (0,0) to (3,-7) counts 7.
double Steps(QPointF a, QPointF b) {
    return std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
}

// Liang-Barsky: the parameter range of a->b inside the box, false when none.
bool ClipSegment(QPointF a, QPointF b, const QRectF& box, double& t0, double& t1) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    // Each side i demands t * p[i] <= q[i]. For (-10,5) to (10,5) and a box 0..20 by 0..10, the
    // left side gives -10 / -20 = 0.5, so t0 becomes 0.5 and t1 stays 1.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                         box.bottom() - a.y()};
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 4; ++i) {
        // The segment is parallel to this side, so there is nothing to divide by: it is either
        // wholly beyond the side or not limited by it. Lying exactly on the edge counts as inside.
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

QPointF Along(QPointF a, QPointF b, double t) {
    return a + (b - a) * t;
}

// One Sutherland-Hodgman pass against one side of the box.
template <typename Inside, typename Cross>
QPolygonF ClipSide(const QPolygonF& ring, Inside inside, Cross cross) {
    QPolygonF out;
    if (ring.isEmpty()) {
        return out;
    }
    out.reserve(ring.size() + 4);
    // Starting from the last vertex clips the closing edge too, so the ring need not repeat its
    // first point.
    QPointF previous = ring.back();
    for (const QPointF& current : ring) {
        const bool currentIn = inside(current);
        // The crossing goes in before the current vertex to keep the ring's order. It is computed
        // only when the two ends lie on different sides, which keeps the divisor in CrossX and
        // CrossY from being zero.
        if (currentIn != inside(previous)) {
            out.append(cross(previous, current));
        }
        if (currentIn) {
            out.append(current);
        }
        previous = current;
    }
    return out;
}

QPointF CrossX(QPointF a, QPointF b, double x) {
    return {x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())};
}

QPointF CrossY(QPointF a, QPointF b, double y) {
    return {a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y};
}

}  // namespace

std::vector<Run> ClipPolyline(std::span<const QPointF> points, const QRectF& box) {
    std::vector<Run> runs;
    bool open = false;
    double distance = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1];
        const QPointF b = points[i];
        double t0 = 0;
        double t1 = 0;
        if (ClipSegment(a, b, box, t0, t1)) {
            // A new run begins when the line was outside or enters partway. For (-10,5), (10,5),
            // (10,8) in a box from 0 to 20, the run starts at (0,5) with distance 10, and the
            // second segment joins it.
            if (!open || t0 > 0) {
                runs.push_back({QPolygonF{Along(a, b, t0)}, distance + t0 * Steps(a, b)});
            }
            runs.back().points.append(Along(a, b, t1));
            // The next segment can continue this run only if this one reached its own end inside
            // the box.
            open = t1 >= 1;
        } else {
            open = false;
        }
        // Hidden segments count too, so a dash pattern resumes in the right phase.
        distance += Steps(a, b);
    }
    return runs;
}

QPolygonF ClipRing(std::span<const QPointF> ring, const QRectF& box) {
    QPolygonF out(ring.begin(), ring.end());
    const double left = box.left();
    const double right = box.right();
    const double top = box.top();
    const double bottom = box.bottom();
    // A concave ring cut into several pieces stays one ring, its pieces joined by edges along the
    // box side that enclose no area.
    out = ClipSide(
        out, [&](QPointF p) { return p.x() >= left; },
        [&](QPointF a, QPointF b) { return CrossX(a, b, left); });
    out = ClipSide(
        out, [&](QPointF p) { return p.x() <= right; },
        [&](QPointF a, QPointF b) { return CrossX(a, b, right); });
    out = ClipSide(
        out, [&](QPointF p) { return p.y() >= top; },
        [&](QPointF a, QPointF b) { return CrossY(a, b, top); });
    out = ClipSide(
        out, [&](QPointF p) { return p.y() <= bottom; },
        [&](QPointF a, QPointF b) { return CrossY(a, b, bottom); });
    return out;
}

QPolygonF EllipseRing(const QRectF& box) {
    const double rx = box.width() / 2;
    const double ry = box.height() / 2;
    const QPointF centre = box.center();
    // A chord of angle a strays r * a^2 / 8 from the curve: keep that to half a pixel.
    const double radius = std::max(std::abs(rx), std::abs(ry));
    // Solving r * a^2 / 8 = 0.5 gives a = sqrt(4 / r). Radius 100 gives a step of 0.2 and 32
    // points. The floor of 4 avoids dividing by zero for an empty box.
    const double step = std::sqrt(4.0 / std::max(radius, 4.0));
    const int count = std::clamp(static_cast<int>(2 * std::numbers::pi / step) + 1, 16, 1 << 16);
    QPolygonF ring;
    ring.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * i / count;
        ring.append(centre + QPointF(rx * std::cos(angle), ry * std::sin(angle)));
    }
    return ring;
}

std::vector<QPointF> ToPointsF(std::span<const Point> points) {
    std::vector<QPointF> out;
    out.reserve(points.size());
    for (const Point& p : points) {
        out.emplace_back(p.x, p.y);
    }
    return out;
}

}  // namespace fw::canvas_clip
