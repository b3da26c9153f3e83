/*
 * Geometry helpers for laying out the map: crossing segments, measuring and shifting paths,
 * drawing wavy closed outlines and finding which parts of a segment lie in a region. They keep no
 * state; the random ones advance the generator passed in, so their order of draws is part of the
 * result. Positions along a segment are given as fractions from 0 at its start to 1 at its end.
 */
#include "tools/mapgen/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mapgen {

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d, double& t, double& u) {
    Vec2 r = b - a;
    Vec2 s = d - c;
    double denominator = r.Cross(s);
    // Scaled by both lengths, so this tests the sine of the angle between the segments, whatever
    // their size. Parallel segments, overlapping ones included, report no crossing and leave t and
    // u untouched.
    if (std::abs(denominator) < 1e-9 * r.Length() * s.Length()) {
        return false;
    }
    Vec2 ac = c - a;
    // For (0,0)-(10,0) and (4,-2)-(4,2) the denominator is 40, t is 16 / 40 = 0.4 and u is 20 / 40
    // = 0.5, so they cross at (4,0). Touching ends count as crossing.
    t = ac.Cross(s) / denominator;
    u = ac.Cross(r) / denominator;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

double PathLength(std::span<const Vec2> path) {
    double length = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        length += Distance(path[i - 1], path[i]);
    }
    return length;
}

Ring MakeBlob(Vec2 centre, double radius, double waviness, double step, MapRandom& random) {
    constexpr int kHarmonics = 4;
    double amplitude[kHarmonics];
    double phase[kHarmonics];
    for (int h = 0; h < kHarmonics; ++h) {
        // The amplitudes add up to at most waviness * (1 + 1/2 + 1/3 + 1/4), about 2.08 *
        // waviness, so the radius stays positive for a waviness below 0.48.
        amplitude[h] = waviness * random.Range(0.3, 1.0) / (h + 1);
        phase[h] = random.Range(0, 2 * std::numbers::pi);
    }
    int count = std::max(12, static_cast<int>(2 * std::numbers::pi * radius / step));
    Ring ring;
    for (int i = 0; i < count; ++i) {
        double angle = 2 * std::numbers::pi * i / count;
        double scale = 1;
        for (int h = 0; h < kHarmonics; ++h) {
            // Waves start at two per turn, since a single one would mostly push the outline to one
            // side. Whole numbers of waves make the ring close smoothly.
            scale += amplitude[h] * std::sin((h + 2) * angle + phase[h]);
        }
        ring.push_back(centre + Vec2::Polar(radius * scale, angle));
    }
    return ring;
}

Vec2 RandomPolar(MapRandom& random, double nearest, double farthest) {
    double distance =
        random.Range(nearest, farthest);  // drawn first, whatever the compiler's order
    return Vec2::Polar(distance, random.Range(0, 2 * std::numbers::pi));
}

Path OffsetPath(std::span<const Vec2> path, const std::function<double(std::size_t)>& offset) {
    Path moved;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Each point moves at right angles to the line between its neighbours; an end point stands
        // in for its missing neighbour. Positive offsets go to the Left() side.
        Vec2 before = path[i > 0 ? i - 1 : i];
        Vec2 after = path[i + 1 < path.size() ? i + 1 : i];
        moved.push_back(path[i] + (after - before).Unit().Left() * offset(i));
    }
    return moved;
}

std::vector<Stretch> InsideStretches(Vec2 a, Vec2 b, const std::function<bool(Vec2)>& inside,
                                     double step) {
    constexpr int kRefinements = 6;
    auto at = [&](double t) { return a + (b - a) * t; };
    // Halves the gap between an outside and an inside sample six times, to 1/64 of its width. It
    // works in either direction along the segment and returns the inner bound, which has itself
    // tested as inside.
    auto edge = [&](double outside, double in) {
        for (int i = 0; i < kRefinements; ++i) {
            double middle = (outside + in) / 2;
            (inside(at(middle)) ? in : outside) = middle;
        }
        return in;
    };
    // A length of 100 with a step of 30 gives 5 samples 25 apart. A gap or stretch that falls
    // between two samples goes unnoticed.
    int samples = std::max(2, static_cast<int>(std::ceil(Distance(a, b) / step)) + 1);
    std::vector<Stretch> stretches;
    // Negative means no stretch is open, which cannot clash with a real start because those lie
    // between 0 and 1.
    double start = -1;
    double previous = 0;
    for (int i = 0; i < samples; ++i) {
        double t = static_cast<double>(i) / (samples - 1);
        bool in = inside(at(t));
        if (in && start < 0) {
            start = i == 0 ? 0 : edge(previous, t);
        } else if (!in && start >= 0) {
            stretches.push_back({start, edge(t, previous)});
            start = -1;
        }
        previous = t;
    }
    // A stretch still open at the last sample runs to the end of the segment.
    if (start >= 0) {
        stretches.push_back({start, 1});
    }
    return stretches;
}

}  // namespace mapgen
