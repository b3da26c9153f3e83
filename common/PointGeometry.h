#pragma once

#include <cstdint>

#include "platform/Geometry.h"

// Integer-point geometry for picking and zone tests.

// Distance from P to the segment AB.
double PointSegmentDistance(const fw::Point* A, const fw::Point* B, const fw::Point* P);

// Smallest distance from P to those segments of the polyline whose box, grown
// by tolerance on every side, holds P; 1e20 when there is none.
double PointPolylineDistance(const fw::Point* points, uint32_t count, const fw::Point* P,
                             int32_t tolerance);

// Clips the segment P0 P1 at the vertical line x = X, keeping the right side
// (keepRight not 0) or the left. Returns 0 when nothing is left, else 1 with
// the end beyond the line moved onto it.
int16_t ClipSegmentAtX(fw::Point* P0, fw::Point* P1, int32_t X, uint16_t keepRight);

// 1 when P lies in the rectangle, edges included, else 0.
int32_t PtInRectIncl(const fw::Rect* rect, const fw::Point* P);

// Where P lies against the rings of a polygon (each ring closed from its
// last point to its first; even-odd rule).
namespace polygon_place {
constexpr int16_t kOutside = 0;
constexpr int16_t kInside = 1;
constexpr int16_t kOnHorizontalEdge = 2;
constexpr int16_t kOnVertex = 3;
constexpr int16_t kOnEdge = 4;  // any edge that is not horizontal
}  // namespace polygon_place

// The rings follow one another in points; ringCounts holds their sizes.
int16_t PointInPolygon(const fw::Point* points, const int32_t* ringCounts, int16_t ringCount,
                       const fw::Point* P);

// PointInPolygon over one ring of count points.
int16_t PointInRing(const fw::Point* points, int32_t count, const fw::Point* P);
