#pragma once

#include <cstdint>

// Decimal digits of a double, in the manner of ecvt/fcvt. Mode 1 counts
// digitCount digits after the decimal point, any other mode counts
// significant digits (0 to 30 either way). buffer needs 32 bytes and
// receives the digits, terminated; *decimalPoint is the number of digits
// before the decimal point (zero or negative below 1). In mode 1 a value
// that rounds to nothing gives no digits. Zero, NaN and the infinities give
// digitCount zeros with the point at 0.
char* DoubleToDigits(int32_t mode, char* buffer, double value, int32_t digitCount,
                     int32_t* decimalPoint, int32_t* negative);

// The value without sign and with one decimal, without a leading zero:
// 12.34 gives "12.3", 0.5 gives ".5", below 0.05 ".0". From 1e29 up the text
// is a mantissa with one decimal and an exponent, "1.0e29". The text lives in
// one shared buffer that every call overwrites.
const char* FormatOneDecimal(double value);
