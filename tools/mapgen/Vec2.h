#pragma once

#include <cmath>

namespace mapgen {

// A point or direction of the plane in map units (x east, y north), before
// it is rounded onto the map's 16-bit grid.
struct Vec2 {
    double x = 0;
    double y = 0;

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(double k) const { return {x * k, y * k}; }
    double Dot(Vec2 o) const { return x * o.x + y * o.y; }
    double Cross(Vec2 o) const { return x * o.y - y * o.x; }
    double Length() const { return std::hypot(x, y); }
    // Turned a quarter counter-clockwise: the left-hand side of a direction.
    Vec2 Left() const { return {-y, x}; }
    Vec2 Unit() const {
        double length = Length();
        return length > 0 ? Vec2{x / length, y / length} : Vec2{};
    }
    static Vec2 Polar(double radius, double angle) {
        return {radius * std::cos(angle), radius * std::sin(angle)};
    }
};

inline double Distance(Vec2 a, Vec2 b) {
    return (a - b).Length();
}

}  // namespace mapgen
