/*
 * Draws and measures text on an in-memory canvas and compares the results with Qt's own metrics
 * for Liberation Sans, the family that Arial resolves to. Measured extents give the expected cell,
 * and the pixels drawn are then counted or boxed in to see where the text really fell. The fixture
 * supplies a canvas with font and transparent background set, while tests that need several
 * independent drawings build their own canvases and select the font again.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Cp1251.h"
#include "platform/FontResolver.h"
#include "platform/ImageCanvas.h"
#include "tests/platform/CanvasTestSupport.h"

namespace {

using canvas_test::CountPixels;
using canvas_test::kBlue;
using canvas_test::kRed;
using canvas_test::PixelAt;
using fw::ImageCanvas;
using fw::Rect;

// A negative height is the em in pixels, so this font resolves to a pixel size of 13, which the
// reference metrics below must use too.
const fw::Font kNamesFont{"Arial", -13, 400, false, 0};

// The box of the pixels of one colour, right and bottom left out; empty
// (left >= right) when there are none.
Rect InkBox(const ImageCanvas& canvas, fw::Color color) {
    const fw::Size size = canvas.PixelSize();
    // Starts inside out, {200, 120, 0, 0} on a 200 by 120 canvas, so the first matching pixel sets
    // all four sides. A lone pixel at (5, 7) gives {5, 7, 6, 8}.
    Rect box{size.width, size.height, 0, 0};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            if (PixelAt(canvas, x, y) == color) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
    }
    return box;
}

// The reference is built straight from Qt, bypassing the font resolver, so an error in the
// resolver cannot cancel itself out in the comparisons.
QFontMetrics LiberationSans(int pixels) {
    QFont font("Liberation Sans");
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return QFontMetrics(font);
}

class ImageCanvasTextTest : public testing::Test {
protected:
    void SetUp() override {
        m_canvas.SelectFont(kNamesFont);
        m_canvas.SetBkMode(fw::BkMode::Transparent);
    }

    ImageCanvas m_canvas{fw::Size{200, 120}};
};

TEST(FontResolverTest, ArialIsLiberationSans) {
    EXPECT_EQ(fw::ResolveFontFamily("Arial"), "Liberation Sans");
    // QFontInfo reports the family Qt actually matched, not the one requested, so this also needs
    // Liberation Sans to be installed.
    EXPECT_EQ(QFontInfo(fw::ResolveFont(kNamesFont)).family(), "Liberation Sans");
    // A face no system has falls back to the same family.
    EXPECT_EQ(QFontInfo(fw::ResolveFont({"Nowhere Grotesque", -20, 0, false, 0})).family(),
              "Liberation Sans");
}

TEST(FontResolverTest, HeightIsTheCellWhenPositiveAndTheEmWhenNegative) {
    EXPECT_EQ(fw::ResolveFont(kNamesFont).pixelSize(), 13);
    for (int cell : {14, 20, 36}) {
        // A positive height covers ascent plus descent. Pixel sizes are whole numbers, so the cell
        // may miss the requested height by one.
        const QFontMetrics metrics(fw::ResolveFont({"Arial", cell, 400, false, 0}));
        EXPECT_NEAR(metrics.height(), cell, 1) << cell;
    }
    const QFontMetrics stock(fw::ResolveFont(fw::Font{}));
    EXPECT_NEAR(stock.height(), fw::kDefaultCellHeight, 1);
    // An em of 100000 pixels is cut down to the limit.
    EXPECT_EQ(fw::ResolveFont({"Arial", -100000, 0, false, 0}).pixelSize(), fw::kMaxFontPixels);
    EXPECT_TRUE(fw::ResolveFont({"Arial", -13, 700, true, 0}).bold());
    EXPECT_TRUE(fw::ResolveFont({"Arial", -13, 700, true, 0}).italic());
}

TEST_F(ImageCanvasTextTest, ExtentsAreThoseOfLiberationSans) {
    const QFontMetrics expected = LiberationSans(13);
    const fw::Size extent = m_canvas.TextExtent("100000.0[M]");
    EXPECT_EQ(extent.width, expected.horizontalAdvance("100000.0[M]"));
    EXPECT_EQ(extent.height, expected.height());
    // No kerning: a text is as wide as its pieces.
    EXPECT_EQ(extent.width,
              m_canvas.TextExtent("100000.0").width + m_canvas.TextExtent("[M]").width);
    // Code page 1251 bytes are read as Cyrillic.
    EXPECT_EQ(m_canvas.TextExtent("Без имени"_cp1251).width,
              expected.horizontalAdvance(QString::fromUtf8("Без имени")));
    EXPECT_EQ(m_canvas.TextExtent("").width, 0);
    // The black box covers only the ink, while the extent also counts the blank space beside the
    // letter.
    const int ink = m_canvas.GlyphBlackBoxWidth('H');
    EXPECT_GT(ink, 0);
    EXPECT_LT(ink, m_canvas.TextExtent("H").width);
}

TEST_F(ImageCanvasTextTest, OpaqueTextFillsExactlyItsCell) {
    m_canvas.SetBkMode(fw::BkMode::Opaque);
    m_canvas.SetBkColor(kBlue);
    m_canvas.SetTextColor(kRed);
    m_canvas.TextOut({20, 30}, "Map 1");
    const fw::Size extent = m_canvas.TextExtent("Map 1");
    const Rect cell{20, 30, 20 + extent.width, 30 + extent.height};
    const int area = extent.width * extent.height;
    const int red = CountPixels(m_canvas, cell, kRed);
    EXPECT_GT(red, 0);
    // Red and blue must add up to the whole cell, so a blended edge pixel of a third colour would
    // fail here.
    EXPECT_EQ(red + CountPixels(m_canvas, cell, kBlue), area);
    // Blue is now counted over the whole canvas: background painted outside the cell would push
    // the sum above the area.
    EXPECT_EQ(CountPixels(m_canvas, {0, 0, 200, 120}, kBlue) + red, area);
}

TEST_F(ImageCanvasTextTest, AlignmentPlacesTheTextAroundItsPoint) {
    const fw::Size extent = m_canvas.TextExtent("HHH");
    const int descent = LiberationSans(13).descent();
    struct Case {
        uint32_t align;
        int inkBottom;  // capitals stand on the baseline
        int inkLeftMin;
        int inkRightMax;
    };
    // The height is ascent plus descent, so top alignment puts the baseline at 60 + height -
    // descent and bottom alignment at 60 - descent. Centring an odd width of 27 allows 13 pixels
    // left of the point and 14 right of it.
    const Case cases[] = {
        {fw::kTaLeft | fw::kTaTop, 60 + extent.height - descent, 100, 100 + extent.width},
        {fw::kTaLeft | fw::kTaBaseline, 60, 100, 100 + extent.width},
        {fw::kTaLeft | fw::kTaBottom, 60 - descent, 100, 100 + extent.width},
        {fw::kTaRight | fw::kTaBaseline, 60, 100 - extent.width, 100},
        {fw::kTaCenter | fw::kTaBaseline, 60, 100 - extent.width / 2,
         100 + extent.width - extent.width / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "align " << c.align);
        // A fresh canvas for each case keeps the ink of earlier alignments out of the box.
        ImageCanvas canvas({200, 120});
        canvas.SelectFont(kNamesFont);
        canvas.SetTextAlign(c.align);
        canvas.TextOut({100, 60}, "HHH");
        const Rect ink = InkBox(canvas, fw::kBlack);
        EXPECT_EQ(ink.bottom, c.inkBottom);
        EXPECT_GE(ink.left, c.inkLeftMin);
        EXPECT_LE(ink.right, c.inkRightMax);
        // An empty box would satisfy both side limits above; its width of 0 - 200 fails here.
        EXPECT_GT(ink.right - ink.left, extent.width / 2);
    }
}

TEST_F(ImageCanvasTextTest, EscapementTurnsTheBaselineCounterClockwise) {
    // Escapement counts tenths of a degree, so 900 is a quarter turn and the text runs upwards
    // from its point.
    m_canvas.SelectFont({"Arial", -13, 400, false, 900});
    m_canvas.SetTextAlign(fw::kTaBaseline);
    m_canvas.TextOut({100, 100}, "HHHH");
    const Rect ink = InkBox(m_canvas, fw::kBlack);
    // The extent's width serves as the length along the baseline, which here limits the vertical
    // run.
    const int width = m_canvas.TextExtent("HHHH").width;
    EXPECT_LE(ink.right, 101);  // the letters stand left of the upward baseline
    EXPECT_GE(ink.left, 100 - 13);
    EXPECT_GE(ink.top, 100 - width);
    EXPECT_LE(ink.bottom, 101);
    EXPECT_GT(ink.bottom - ink.top, width / 2);
}

TEST_F(ImageCanvasTextTest, DrawTextCentresAndClipsToItsRectangle) {
    const int width = m_canvas.TextExtent("Unnamed").width;
    m_canvas.DrawText({40, 10, 160, 40}, "Unnamed", fw::kDtCenter);
    const Rect ink = InkBox(m_canvas, fw::kBlack);
    const int left = 40 + (120 - width) / 2;
    EXPECT_GE(ink.left, left);
    EXPECT_LE(ink.right, left + width);
    // Blank space beside the outer letters and the halving of an odd remainder can make the two
    // margins differ slightly.
    EXPECT_LE(std::abs((ink.left - 40) - (160 - ink.right)), 3);
    EXPECT_GE(ink.top, 10);

    ImageCanvas clipped({200, 120});
    clipped.SelectFont(kNamesFont);
    clipped.DrawText({40, 10, 60, 40}, "Unnamed", fw::kDtLeft);
    EXPECT_LE(InkBox(clipped, fw::kBlack).right, 60);
    // Both drawings share this canvas, but the first ended by column 60, so ink beyond it can only
    // come from the unclipped one.
    clipped.DrawText({40, 60, 60, 90}, "Unnamed", fw::kDtNoClip);
    EXPECT_GT(InkBox(clipped, fw::kBlack).right, 60);
}

TEST_F(ImageCanvasTextTest, VerticalPlacementActsOnASingleLineOnly) {
    const int height = m_canvas.TextExtent("H").height;
    struct Case {
        uint32_t format;
        int top;
    };
    // The rectangle is 60 high. With a text height of 15, the bottom case starts at 55 and the
    // centred one at 10 + 22 = 32; without the single-line flag the text stays at 10.
    const Case cases[] = {
        {fw::kDtBottom, 10},
        {fw::kDtSingleLine | fw::kDtBottom, 70 - height},
        {fw::kDtSingleLine | fw::kDtVCenter, 10 + (60 - height) / 2},
    };
    for (const Case& c : cases) {
        ImageCanvas canvas({200, 120});
        canvas.SelectFont(kNamesFont);
        // These canvases keep their default opaque mode, so the blue background shows the full
        // cell, not just the letter's ink.
        canvas.SetBkColor(kBlue);
        canvas.DrawText({10, 10, 100, 70}, "H", c.format);
        EXPECT_EQ(InkBox(canvas, kBlue).top, c.top) << c.format;
        EXPECT_EQ(InkBox(canvas, kBlue).bottom, c.top + height) << c.format;
    }
}

}  // namespace
