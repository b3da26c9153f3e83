/*
 * Pins down how stored drawing values are read: the byte order of colours, pen styles and widths,
 * and the bit layout of pattern brushes and one-bit pictures. The tests feed in small hand-made
 * values and check single pixels or fields of the result. Factories that can refuse their input
 * return an optional, so each refusal is checked as an empty result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/CanvasTypes.h"
#include "platform/MonoBitmap.h"

namespace {

using fw::Brush;
using fw::MonoBitmap;
using fw::Pen;
using fw::PenStyle;

TEST(ColorTest, IsRedInTheLowByte) {
    EXPECT_EQ(fw::Rgb(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(fw::RedOf(0x00563412u), 0x12);
    EXPECT_EQ(fw::GreenOf(0x00563412u), 0x34);
    EXPECT_EQ(fw::BlueOf(0x00563412u), 0x56);
}

TEST(PenTest, StoredStylesAndWidths) {
    // For a refused pen, drawn is not looked at.
    struct Case {
        uint32_t style;
        int32_t width;
        bool made;
        PenStyle drawn;
    };
    // Widths 0 and 1 keep the broken line styles, but a wider dash is drawn solid: style 1 at
    // width 2 and style 4 at width 12 both come out as Solid. Null and InsideFrame keep their
    // style at widths 3 and 4. Styles from 7 up and widths below 0 or above kMaxWidth make no pen.
    const Case cases[] = {
        {0, 1, true, PenStyle::Solid},
        {1, 1, true, PenStyle::Dash},
        {2, 0, true, PenStyle::Dot},
        {3, 1, true, PenStyle::DashDot},
        {4, 1, true, PenStyle::DashDotDot},
        {5, 3, true, PenStyle::Null},
        {6, 4, true, PenStyle::InsideFrame},
        {1, 2, true, PenStyle::Solid},
        {4, 12, true, PenStyle::Solid},
        {7, 1, false, PenStyle::Solid},
        {255, 1, false, PenStyle::Solid},
        {0, -1, false, PenStyle::Solid},
        {0, Pen::kMaxWidth + 1, false, PenStyle::Solid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " width " << c.width);
        const auto pen = Pen::FromStored(c.style, c.width, fw::kWhite);
        ASSERT_EQ(pen.has_value(), c.made);
        if (pen) {
            EXPECT_EQ(pen->EffectiveStyle(), c.drawn);
            // A stored width of 0 still draws a line one pixel wide.
            EXPECT_GE(pen->PixelWidth(), 1);
        }
    }
}

// One byte a row, padded to whole 32-bit words, bottom row first.
std::vector<uint8_t> DibRows(const std::vector<uint8_t>& topFirst) {
    std::vector<uint8_t> rows;
    // Walking backwards puts the top row last: for eight rows starting with 0x40, that byte lands
    // at index 28 of 32.
    for (auto row = topFirst.rbegin(); row != topFirst.rend(); ++row) {
        rows.insert(rows.end(), {*row, 0, 0, 0});
    }
    return rows;
}

TEST(BrushTest, PatternReadsTheBottomRowFirstAndRepeatsFromTheOrigin) {
    // Top row: only the second pixel set; the other rows empty.
    const auto rows = DibRows({0x40, 0, 0, 0, 0, 0, 0, 0});
    const auto brush = Brush::Pattern(8, 8, rows, fw::kBlack, fw::kWhite);
    ASSERT_TRUE(brush.has_value());
    // The x values all lie one past a multiple of 8, as -15 = -2 * 8 + 1, so they meet the set
    // pixel. The negative ones need a remainder that rounds down, since C++ gives -15 % 8 as -7.
    for (int32_t y : {-16, -8, 0, 8, 24}) {
        for (int32_t x : {-15, -7, 1, 9, 17}) {
            EXPECT_EQ(brush->ColorAt(x, y), fw::kWhite) << x << "," << y;
            EXPECT_EQ(brush->ColorAt(x + 1, y), fw::kBlack) << x + 1 << "," << y;
            EXPECT_EQ(brush->ColorAt(x, y + 1), fw::kBlack) << x << "," << y + 1;
        }
    }
}

TEST(BrushTest, PatternWithWrongSizesOrShortRowsIsRefused) {
    // 32 bytes are exactly 8 rows of 4; a ninth row would need 36, and a width of 33 takes two
    // words a row, 64 bytes for 8 rows.
    const std::vector<uint8_t> rows(32, 0xFF);
    EXPECT_TRUE(Brush::Pattern(8, 8, rows, fw::kBlack, fw::kWhite).has_value());
    EXPECT_FALSE(Brush::Pattern(8, 9, rows, fw::kBlack, fw::kWhite).has_value());
    EXPECT_FALSE(Brush::Pattern(0, 8, rows, fw::kBlack, fw::kWhite).has_value());
    EXPECT_FALSE(Brush::Pattern(8, -1, rows, fw::kBlack, fw::kWhite).has_value());
    EXPECT_FALSE(Brush::Pattern(33, 8, rows, fw::kBlack, fw::kWhite).has_value());
}

TEST(BrushTest, EqualPatternsCompareEqual) {
    const std::vector<uint8_t> rows(32, 0x5A);
    // The two patterns are built separately, so equality has to compare their contents.
    const auto a = Brush::Pattern(8, 8, rows, fw::kBlack, fw::kWhite);
    const auto b = Brush::Pattern(8, 8, rows, fw::kBlack, fw::kWhite);
    const auto other = Brush::Pattern(8, 8, rows, fw::kWhite, fw::kBlack);
    EXPECT_EQ(*a, *b);
    EXPECT_NE(*a, *other);
    EXPECT_NE(Brush::Solid(fw::kBlack), Brush::Hollow());
    EXPECT_EQ(Brush(), Brush::Solid(fw::kWhite));
}

TEST(MonoBitmapTest, SymbolRowsAreTopFirstInWholeWords) {
    // 10 pixels wide: two bytes a row; rows 0 and 2 differ.
    const std::vector<uint8_t> rows = {0x80, 0x40, 0x00, 0x00, 0x01, 0x00};
    const auto bitmap = MonoBitmap::FromWordRows(10, 3, rows);
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_TRUE(bitmap->Bit(0, 0));
    EXPECT_TRUE(bitmap->Bit(9, 0));
    EXPECT_FALSE(bitmap->Bit(8, 0));
    EXPECT_TRUE(bitmap->Bit(7, 2));
    EXPECT_FALSE(bitmap->Bit(0, 2));
    // The input has 2 bytes a row, yet the bitmap keeps its rows at a multiple of 4, so its stride
    // differs from the source.
    EXPECT_EQ(bitmap->stride() % 4, 0);
    EXPECT_FALSE(MonoBitmap::FromWordRows(10, 4, rows).has_value());
    // 17 pixels need two 16-bit words, so 3 rows would take 12 bytes, not 6.
    EXPECT_FALSE(MonoBitmap::FromWordRows(17, 3, rows).has_value());
}

TEST(MonoBitmapTest, RowsNarrowerThanThePictureAreRefused) {
    const std::vector<uint8_t> rows(64, 0);
    // A row of 2 bytes holds 16 pixels, so a width of 17 is refused however much data follows.
    EXPECT_FALSE(MonoBitmap::FromRows(17, 2, rows, 2, MonoBitmap::RowOrder::TopFirst));
    EXPECT_TRUE(MonoBitmap::FromRows(16, 2, rows, 2, MonoBitmap::RowOrder::TopFirst));
    EXPECT_FALSE(MonoBitmap::FromRows(MonoBitmap::kMaxSide + 1, 1, rows, 8193,
                                      MonoBitmap::RowOrder::TopFirst));
}

}  // namespace
