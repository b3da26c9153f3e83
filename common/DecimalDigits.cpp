#include "common/DecimalDigits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kMaxDigits = 30;
constexpr int32_t kExactDigits = 17;  // a double holds no more; the rest are 0
constexpr int32_t kFixedMode = 1;
constexpr int32_t kTextSize = 32;
// Integer digits, the full stop, one decimal and the terminator must fit.
constexpr int32_t kMaxPointInText = kTextSize - 3;

struct ScaleStep {
    int32_t exponent;
    double up;         // 10^exponent
    double down;       // 10^-exponent
    double lowLimit;   // multiply up while below this
    double highLimit;  // multiply down while at least this
};

constexpr ScaleStep kScaleSteps[] = {
    {256, 1e256, 1e-256, 1e-128, 1e256},
    {128, 1e128, 1e-128, 1e-64, 1e128},
    {64, 1e64, 1e-64, 1e-32, 1e64},
    {32, 1e32, 1e-32, 1e-16, 1e32},
    {16, 1e16, 1e-16, 1e-8, 1e16},
    {8, 1e8, 1e-8, 1e-4, 1e8},
    {4, 1e4, 1e-4, 1e-2, 1e4},
    {2, 1e2, 1e-2, 1e-1, 1e2},
    {1, 1e1, 1e-1, 1.0, 1e1},
};

// Scales a positive finite value into [1, 10); returns the decimal-point
// position (1 for values already in range).
int32_t ScaleIntoOneToTen(double& value) {
    int32_t position = 1;
    for (const ScaleStep& step : kScaleSteps) {
        while (value < step.lowLimit) {
            value *= step.up;
            position -= step.exponent;
        }
    }
    for (const ScaleStep& step : kScaleSteps) {
        while (value >= step.highLimit) {
            value *= step.down;
            position += step.exponent;
        }
    }
    return position;
}

void WriteDigits(char* buffer, double value, int32_t digits) {
    for (int32_t i = 0; i < digits; ++i) {
        int32_t digit = i < kExactDigits ? static_cast<int32_t>(value) : 0;
        buffer[i] = static_cast<char>('0' + digit);
        value = (value - digit) * 10.0;
    }
}

// Rounds count digits on the extra digit after them. Returns true when the
// carry ran through every digit: the count + 1 digits then read 1 and zeros.
bool RoundUp(char* buffer, int32_t count) {
    if (buffer[count] < '5') {
        return false;
    }
    int32_t i = count - 1;
    for (; i >= 0 && buffer[i] == '9'; --i) {
        buffer[i] = '0';
    }
    if (i >= 0) {
        ++buffer[i];
        return false;
    }
    buffer[count] = '0';
    buffer[0] = '1';
    return true;
}

}  // namespace

char* DoubleToDigits(int32_t mode, char* buffer, double value, int32_t digitCount,
                     int32_t* decimalPoint, int32_t* negative) {
    *negative = value < 0 ? 1 : 0;
    value = std::fabs(value);
    int32_t count = std::clamp(digitCount, 0, kMaxDigits);
    if (value == 0 || !std::isfinite(value)) {
        std::memset(buffer, '0', static_cast<std::size_t>(count));
        buffer[count] = '\0';
        *decimalPoint = 0;
        return buffer;
    }
    int32_t position = ScaleIntoOneToTen(value);
    if (mode == kFixedMode) {
        // Below a tenth of the last place asked for, nothing rounds up.
        if (count + position < 0) {
            buffer[0] = '\0';
            *decimalPoint = position;
            return buffer;
        }
        count = std::min(count + position, kMaxDigits);
    }
    WriteDigits(buffer, value, count + 1);
    if (RoundUp(buffer, count)) {
        ++position;
        if (mode == kFixedMode) {
            ++count;
        }
    }
    buffer[count] = '\0';
    *decimalPoint = position;
    return buffer;
}

const char* FormatOneDecimal(double value) {
    static char text[kTextSize];
    char digits[kTextSize];
    int32_t point = 0;
    int32_t negative = 0;
    DoubleToDigits(kFixedMode, digits, value, 1, &point, &negative);
    if (point < 0) {
        std::strcpy(text, ".0");
    } else if (point > kMaxPointInText) {
        DoubleToDigits(0, digits, value, 2, &point, &negative);
        std::snprintf(text, sizeof text, "%c.%ce%d", digits[0], digits[1], point - 1);
    } else {
        std::memcpy(text, digits, static_cast<std::size_t>(point));
        text[point] = '.';
        std::strcpy(text + point + 1, digits + point);
    }
    return text;
}
