/*
 * Checks three copying calls of ImageCanvas: DrawMonoBitmap, BlockCopy and StretchCopy. The tests
 * build small canvases, copy onto them, then work back from a target pixel to the source pixel or
 * bit it must come from. Symbol supplies an asymmetric bitmap and Paint a source whose pixels can
 * be told apart. Pixels outside the copied area must keep what they held before, which is white on
 * a new canvas.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ImageCanvas.h"
#include "platform/RecordingCanvas.h"
#include "tests/platform/CanvasTestSupport.h"

namespace {

using canvas_test::CountPixels;
using canvas_test::kBlue;
using canvas_test::kGreen;
using canvas_test::kRed;
using canvas_test::PixelAt;
using fw::Brush;
using fw::ImageCanvas;
using fw::MonoBitmap;

// A 10 x 3 symbol in whole 16-bit rows, top row first: an uneven picture so
// that a flip or shift shows.
MonoBitmap Symbol() {
    // Each row takes two bytes, highest bit leftmost, with the low six bits of the second byte as
    // padding. Row 0 (0xC1 0x40) sets columns 0, 1, 7 and 9; row 1 sets column 8, row 2 columns 2
    // to 9.
    const std::vector<uint8_t> rows = {0xC1, 0x40, 0x00, 0x80, 0x3F, 0xC0};
    return *MonoBitmap::FromWordRows(10, 3, rows);
}

// A source whose every pixel differs from its neighbours.
void Paint(ImageCanvas& canvas) {
    const fw::Size size = canvas.PixelSize();
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // FillRect leaves out right and bottom, so this is a one-pixel square. On the 40 x 30
            // sources used here the colours fit a byte (39 * 5 = 195, 29 * 7 = 203); from x = 52
            // red would wrap.
            canvas.FillRect({x, y, x + 1, y + 1},
                            Brush::Solid(fw::Rgb(static_cast<uint8_t>(x * 5),
                                                 static_cast<uint8_t>(y * 7), 100)));
        }
    }
}

TEST(MonoBitmapBlitTest, ZeroBitsTakeTheTextColourAndOnesTheBackground) {
    for (int32_t factor : {1, 3}) {
        SCOPED_TRACE(testing::Message() << "factor " << factor);
        ImageCanvas canvas({60, 40});
        canvas.SetTextColor(kRed);
        canvas.SetBkColor(kBlue);
        canvas.SetBkMode(fw::BkMode::Transparent);  // a bitmap copy is opaque all the same
        const MonoBitmap symbol = Symbol();
        canvas.DrawMonoBitmap({5, 7}, factor, symbol);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                const int sx = (x - 5) / factor;
                const int sy = (y - 7) / factor;
                // Division rounds toward zero, so x = 3 at factor 3 would also give column 0;
                // testing x and y themselves keeps it out. Inside, x = 26 gives (26 - 5) / 3 = 7,
                // a set bit, so blue.
                const bool inside = x >= 5 && y >= 7 && sx < 10 && sy < 3;
                const fw::Color expected = !inside ? fw::kWhite : symbol.Bit(sx, sy) ? kBlue : kRed;
                ASSERT_EQ(PixelAt(canvas, x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST(MonoBitmapBlitTest, PartlyOutsideTheCanvasKeepsItsGrid) {
    ImageCanvas canvas({60, 40});
    canvas.SetTextColor(kRed);
    canvas.SetBkColor(kBlue);
    const MonoBitmap symbol = Symbol();
    canvas.DrawMonoBitmap({-7, -2}, 2, symbol);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 13; ++x) {
            // Doubled, the symbol covers x -7 to 12 and y -2 to 3. The cut splits a source column:
            // x = 0 shows the second half of column 3, x = 1 begins column 4.
            const fw::Color expected = symbol.Bit((x + 7) / 2, (y + 2) / 2) ? kBlue : kRed;
            ASSERT_EQ(PixelAt(canvas, x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(PixelAt(canvas, 13, 0), fw::kWhite);
    EXPECT_EQ(PixelAt(canvas, 0, 4), fw::kWhite);
}

TEST(MonoBitmapBlitTest, FactorBelowOneDrawsNothing) {
    ImageCanvas canvas({20, 20});
    canvas.DrawMonoBitmap({0, 0}, 0, Symbol());
    canvas.DrawMonoBitmap({0, 0}, -2, Symbol());
    canvas.DrawMonoBitmap({0, 0}, 2, MonoBitmap());
    EXPECT_EQ(CountPixels(canvas, {0, 0, 20, 20}, fw::kWhite), 400);
}

TEST(BlockCopyTest, CopiesPixelsOneForOne) {
    ImageCanvas source({40, 30});
    Paint(source);
    ImageCanvas target({80, 80});
    target.BlockCopy({50, 60}, {20, 15}, source, {10, 5});
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            const bool inside = x >= 50 && x < 70 && y >= 60 && y < 75;
            // Target (50, 60) takes source (10, 5), hence the offsets 40 and 55.
            const fw::Color expected = inside ? PixelAt(source, x - 40, y - 55) : fw::kWhite;
            ASSERT_EQ(PixelAt(target, x, y), expected) << x << "," << y;
        }
    }
}

TEST(BlockCopyTest, LeavesAloneWhatTheSourceDoesNotHave) {
    ImageCanvas source({40, 30});
    Paint(source);
    ImageCanvas target({80, 80});
    target.FillRect({0, 0, 80, 80}, Brush::Solid(kGreen));
    // Target x reads source x - 5 and target y reads source y + 20, so only x 5 to 44 and y 0 to 9
    // have a source pixel. The rest must stay green.
    target.BlockCopy({0, 0}, {80, 80}, source, {-5, 20});
    EXPECT_EQ(PixelAt(target, 4, 0), kGreen);
    EXPECT_EQ(PixelAt(target, 5, 0), PixelAt(source, 0, 20));
    EXPECT_EQ(PixelAt(target, 44, 9), PixelAt(source, 39, 29));
    EXPECT_EQ(PixelAt(target, 45, 9), kGreen);
    EXPECT_EQ(PixelAt(target, 10, 10), kGreen);
}

TEST(BlockCopyTest, CopyOntoItselfReadsBeforeWriting) {
    ImageCanvas canvas({40, 30});
    Paint(canvas);
    ImageCanvas original({40, 30});
    original.BlockCopy({0, 0}, {40, 30}, canvas, {0, 0});
    // The areas overlap. Copying in place from left to right would read x = 5 for x = 10 after x =
    // 5 had already been overwritten.
    canvas.BlockCopy({5, 0}, {35, 30}, canvas, {0, 0});
    for (int x = 5; x < 40; ++x) {
        ASSERT_EQ(PixelAt(canvas, x, 12), PixelAt(original, x - 5, 12)) << x;
    }
}

TEST(BlockCopyTest, FromARecordingCanvasCopiesNothing) {
    fw::RecordingCanvas recording;
    ImageCanvas target({20, 20});
    target.BlockCopy({0, 0}, {20, 20}, recording, {0, 0});
    EXPECT_EQ(CountPixels(target, {0, 0, 20, 20}, fw::kWhite), 400);
}

TEST(StretchCopyTest, EnlargesByRepeatingPixels) {
    ImageCanvas source({40, 30});
    Paint(source);
    ImageCanvas target({80, 80});
    target.StretchCopy({10, 10, 50, 40}, source, {0, 0, 20, 15});
    for (int y = 10; y < 40; ++y) {
        for (int x = 10; x < 50; ++x) {
            // 20 x 15 source pixels fill 40 x 30, so each becomes a 2 x 2 block.
            ASSERT_EQ(PixelAt(target, x, y), PixelAt(source, (x - 10) / 2, (y - 10) / 2))
                << x << "," << y;
        }
    }
    EXPECT_EQ(PixelAt(target, 50, 20), fw::kWhite);
    EXPECT_EQ(PixelAt(target, 20, 40), fw::kWhite);
    // Rectangles without area copy nothing.
    target.StretchCopy({60, 60, 60, 70}, source, {0, 0, 20, 15});
    target.StretchCopy({60, 60, 70, 70}, source, {0, 0, 0, 15});
    EXPECT_EQ(CountPixels(target, {55, 55, 80, 80}, fw::kWhite), 25 * 25);
}

}  // namespace
