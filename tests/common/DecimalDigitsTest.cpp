/*
 * Checks how a double becomes a string of decimal digits plus a decimal point position and a sign
 * flag, and how a one-decimal text is built. DoubleToDigits is driven by parameter tables through
 * one shared test body, grouped by fixed decimals, significant digits and values that are not
 * finite. A separate test covers digits beyond what a double can carry. The FormatOneDecimal tests
 * look at the texts themselves, their greatest length and the buffer that successive calls share.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "common/DecimalDigits.h"

namespace {

// The result reads as 0.digits times ten to the power of point: 12.34 kept to one decimal is "123"
// with point 2, which is 12.3.
struct DigitsCase {
    int32_t mode;
    double value;
    int32_t count;
    const char* digits;
    int32_t point;
    int32_t negative;
};

// Without this operator gtest would print a failing parameter as raw bytes.
std::ostream& operator<<(std::ostream& out, const DigitsCase& c) {
    return out << "mode " << c.mode << " value " << c.value << " count " << c.count;
}

class DoubleToDigitsTest : public testing::TestWithParam<DigitsCase> {};

TEST_P(DoubleToDigitsTest, Digits) {
    const DigitsCase& c = GetParam();
    char buffer[32];
    // No case expects 99, so an output the function forgets to write fails the comparison.
    int32_t point = 99;
    int32_t negative = 99;
    EXPECT_EQ(DoubleToDigits(c.mode, buffer, c.value, c.count, &point, &negative), buffer);
    EXPECT_STREQ(buffer, c.digits);
    EXPECT_EQ(point, c.point);
    EXPECT_EQ(negative, c.negative);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Fixed, DoubleToDigitsTest,
    testing::Values(DigitsCase{1, 0.05, 1, "1", 0, 0},        // rounds up into a new digit
                    DigitsCase{1, 0.04, 1, "", -1, 0},        // rounds to nothing
                    DigitsCase{1, 0.006, 1, "", -2, 0},       // far below the last place
                    DigitsCase{1, 999.96, 1, "10000", 4, 0},  // carry through every 9
                    DigitsCase{1, 12.34, 1, "123", 2, 0}, DigitsCase{1, -2.5, 1, "25", 1, 1},
                    DigitsCase{1, 0.0, 3, "000", 0, 0},
                    DigitsCase{1, 1234.5678, 2, "123457", 4, 0}));

// Here count is the total number of digits, not decimals: 123456.0 with count 3 gives "123", and
// point 6 keeps the magnitude.
INSTANTIATE_TEST_SUITE_P(
    Significant, DoubleToDigitsTest,
    testing::Values(DigitsCase{0, 123456.0, 3, "123", 6, 0},
                    DigitsCase{0, 0.000123, 2, "12", -3, 0},
                    DigitsCase{0, 9.99, 2, "10", 2, 0},  // the count stays
                    DigitsCase{2, -0.5, 1, "5", 0, 1}, DigitsCase{0, 0.0, 4, "0000", 0, 0},
                    DigitsCase{0, 1.5e300, 2, "15", 301, 0},
                    DigitsCase{0, 2.5e-300, 2, "25", -299, 0},
                    DigitsCase{0, 5e-324, 1, "5", -323, 0},  // smallest subnormal
                    DigitsCase{0, 7.0, -3, "", 2, 0},        // count 0: only the carry remains
                    DigitsCase{0, 0.5, 40, "500000000000000000000000000000", 0, 0}));

INSTANTIATE_TEST_SUITE_P(NotFinite, DoubleToDigitsTest,
                         testing::Values(DigitsCase{0, kNaN, 3, "000", 0, 0},
                                         DigitsCase{1, kInfinity, 2, "00", 0, 0},
                                         DigitsCase{0, -kInfinity, 1, "0", 0, 1}));

TEST(DoubleToDigitsTest, DigitsBeyondSeventeenAreZero) {
    struct {
        int32_t mode;
        double value;
        int32_t count;
        int32_t point;
    } const cases[] = {
        {0, 1.0 / 3.0, 30, 0}, {1, 1e40 / 3.0, 1, 40},  // fixed: the count is limited to 30
    };
    for (const auto& c : cases) {
        char buffer[32];
        int32_t point = 0;
        int32_t negative = 0;
        DoubleToDigits(c.mode, buffer, c.value, c.count, &point, &negative);
        // Characters 15 and 16 are left unchecked because the nearest double to a third is not all
        // threes: 1.0 / 3.0 reads 0.33333333333333331 at 17 digits.
        ASSERT_EQ(std::strlen(buffer), 30u) << c.value;
        EXPECT_EQ(std::string(buffer, 15), "333333333333333");
        EXPECT_EQ(std::string(buffer + 17), "0000000000000");
        EXPECT_EQ(point, c.point);
    }
}

struct FormatCase {
    double value;
    const char* text;
};

TEST(FormatOneDecimalTest, Texts) {
    const FormatCase cases[] = {
        {-2.5, "2.5"},  // no sign
        {12.34, "12.3"},
        {9.96, "10.0"},
        {0.5, ".5"},  // no leading zero
        {0.05, ".1"},
        {0.04, ".0"},
        {0.0, ".0"},
        {1e-300, ".0"},
        {123456.75, "123456.8"},
        {1e20, "100000000000000000000.0"},
        {1e30, "1.0e30"},
        {-2.5e100, "2.5e100"},
        {9.96e30, "1.0e31"},
        {1.7976931348623157e308, "1.8e308"},
        {kNaN, ".0"},
        {kInfinity, ".0"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_STREQ(FormatOneDecimal(c.value), c.text) << c.value;
    }
}

TEST(FormatOneDecimalTest, LongestTextsFitTheBuffer) {
    // The range straddles the change from plain digits to the exponent form, where the plain texts
    // are longest.
    for (double value = 1e26; value < 1e32; value *= 1.7) {
        const char* text = FormatOneDecimal(value);
        EXPECT_LT(std::strlen(text), 32u) << value;
    }
    // 29 digits and ".0" make 31 characters, which with the terminator fill 32 bytes exactly.
    EXPECT_EQ(std::strlen(FormatOneDecimal(9e28)), 31u);
}

// A caller that needs a text after the next call has to copy it first.
TEST(FormatOneDecimalTest, EveryCallReusesOneBuffer) {
    const char* first = FormatOneDecimal(1.0);
    EXPECT_EQ(FormatOneDecimal(2.0), first);
    EXPECT_STREQ(first, "2.0");
}

}  // namespace
