/*
 * Converts between geographic coordinates and map units, in both directions. A map without a
 * polynomial uses a fixed scale on each axis; one with a polynomial evaluates it going forward
 * and, for a linear one, solves its two equations going back. A result of zero also stands for a
 * conversion that could not be made.
 */
#include <cmath>
#include <cstring>
#include <numbers>

#include "common/NumericCast.h"
#include "mapdata/Georeference.h"
#include "mapdata/MapData.h"

namespace {

// Without a polynomial one map unit is pi / 65536 radians.
constexpr double kInverseUnits = 1.52587890625e-5;  // 1 / 65536, exact
// Coefficients and determinants below this are taken as zero.
constexpr double kDegenerate = 1e-7;

// The block must hold at least a whole GeoPolynomial, since that many bytes are copied.
GeoPolynomial CopyPolynomial(const double* block) {
    GeoPolynomial polynomial;
    std::memcpy(&polynomial, block, sizeof polynomial);
    return polynomial;
}

int32_t RadiansToUnits(double radians) {
    // Adding 0.5 before truncating rounds a positive angle to the nearest unit: pi / 2 gives
    // 32768.5 and so 32768.
    return TruncateToInt32(0.5 + radians * 65536 / std::numbers::pi);
}

double UnitsToRadians(int32_t units) {
    return units * std::numbers::pi * kInverseUnits;
}

// One equation value = constant + wanted * w + other * o of a linear
// polynomial, w being the coordinate sought.
struct LinearRow {
    double value, constant, wanted, other;
};

// w from two rows, o eliminated through the second; 0.0 when degenerate.
double Solve(const LinearRow& keep, const LinearRow& eliminate) {
    // This coefficient divides below, so it is tested separately from the determinant.
    if (std::fabs(eliminate.other) < kDegenerate) {
        return 0.0;
    }
    const double d = eliminate.wanted * keep.other - keep.wanted * eliminate.other;
    if (std::fabs(d) < kDegenerate) {
        return 0.0;
    }
    // With keep 10 = 2w + o and eliminate 7 = w + o, d is -1 and the result is (7 - 10) * 1 / -1 =
    // 3.
    return ((eliminate.value - eliminate.constant) * keep.other / eliminate.other + keep.constant -
            keep.value) *
           eliminate.other / d;
}

}  // namespace

void CMapData::GeoToMap(double longitude, double latitude, int32_t* x, int32_t* y) const {
    *x = 0;
    *y = 0;
    if (m_Header.polynomialBytes == 0) {
        *x = RadiansToUnits(longitude);
        *y = RadiansToUnits(latitude);
    } else if (HasPolynomial()) {
        const GeoPolynomial polynomial = CopyPolynomial(m_pPolynomial);
        *x = TruncateToInt32(polynomial.X(longitude, latitude));
        *y = TruncateToInt32(polynomial.Y(longitude, latitude));
    }
}

double CMapData::MapToGeoA(int32_t x, int32_t y) const {
    if (m_pPolynomial == nullptr) {
        return UnitsToRadians(x);
    }
    const GeoPolynomial p = CopyPolynomial(m_pPolynomial);
    const LinearRow xRow{static_cast<double>(x), p.c[0], p.c[1], p.c[2]};
    const LinearRow yRow{static_cast<double>(y), p.c[6], p.c[7], p.c[8]};
    return p.IsLinear() ? Solve(xRow, yRow) : 0.0;
}

double CMapData::MapToGeoB(int32_t x, int32_t y) const {
    if (m_pPolynomial == nullptr) {
        return UnitsToRadians(y);
    }
    const GeoPolynomial p = CopyPolynomial(m_pPolynomial);
    // The coefficients swap places against MapToGeoA because the other coordinate is now sought;
    // the rows swap roles in Solve too, so the divisor is c[1] here and c[8] there.
    const LinearRow xRow{static_cast<double>(x), p.c[0], p.c[2], p.c[1]};
    const LinearRow yRow{static_cast<double>(y), p.c[6], p.c[8], p.c[7]};
    return p.IsLinear() ? Solve(yRow, xRow) : 0.0;
}
