// The image canvas keeps texts' widths and inks; what it paints from them
// must be what QPainter paints for the same text, font and turn.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "platform/FontResolver.h"
#include "platform/ImageCanvas.h"
#include "platform/SymbolFaces.h"
#include "tests/platform/CanvasTestSupport.h"

namespace {

using canvas_test::kBlue;
using canvas_test::kRed;
using fw::ImageCanvas;

constexpr fw::Size kSize{160, 120};
const fw::Font kNames{"Arial", 14, 400, false, 0};
const fw::Font kGlyphs{"Korvalis", 30, 400, false, 0};

QImage WhiteImage() {
    QImage image(kSize.width, kSize.height, QImage::Format_RGB32);
    // A new QImage has undefined contents until it is filled. The format matters too, since
    // comparing images also compares their formats.
    image.fill(Qt::white);
    return image;
}

// QPainter's own text, as the canvas would paint it through QPainter.
struct Reference {
    QImage image = WhiteImage();

    void TextOut(const fw::Font& font, QPoint point, QPoint start, const std::string& text) {
        QPainter painter(&image);
        // Moving the origin to the anchor first makes the text turn about the anchor and not about
        // the image corner.
        painter.translate(point);
        if (font.escapement != 0) {
            // Escapement counts tenths of a degree counter-clockwise, while QPainter turns
            // clockwise for positive angles: 450 becomes -45 degrees.
            painter.rotate(-font.escapement / 10.0);
        }
        painter.setFont(fw::ResolveFont(font));
        painter.setPen(QColor(255, 0, 0));
        // drawText takes the left end of the baseline. start is its offset from the anchor,
        // measured in the turned coordinates.
        painter.drawText(start, fw::FontText(font, text));
    }

    void OpaqueCell(const fw::Font& font, QPoint topLeft, const std::string& text) {
        const QFontMetrics metrics(fw::ResolveFont(font));
        QPainter painter(&image);
        // The background goes first so that the text lies on top. Its box is the text's advance by
        // the font's height, not the tighter bounds of the ink.
        painter.fillRect(QRect(topLeft.x(), topLeft.y(),
                               metrics.horizontalAdvance(fw::FontText(font, text)),
                               metrics.height()),
                         QColor(0, 0, 255));
        painter.setFont(fw::ResolveFont(font));
        painter.setPen(QColor(255, 0, 0));
        // The cell is given by its top, so the baseline lies one ascent further down.
        painter.drawText(topLeft + QPoint(0, metrics.ascent()), fw::FontText(font, text));
    }
};

class ImageCanvasTextCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // These must match the red and blue written out in Reference, or the images could not be
        // equal.
        m_canvas.SetTextColor(kRed);
        m_canvas.SetBkColor(kBlue);
    }

    // Wipes the pixels but keeps the same canvas, and with it the kept texts that the next drawing
    // should be able to use.
    void Clear() { m_canvas.FillRect({0, 0, kSize.width, kSize.height}, fw::Brush::Solid(0xFFFFFF)); }

    // Sets font, mode and alignment every time because the canvas holds on to them and NameCell
    // leaves it opaque. With left and baseline alignment the text starts at the anchor, matching
    // an empty start in Reference.
    void GlyphOut(const fw::Font& font, QPoint point, const std::string& text) {
        m_canvas.SelectFont(font);
        m_canvas.SetBkMode(fw::BkMode::Transparent);
        m_canvas.SetTextAlign(fw::kTaLeft | fw::kTaBaseline);
        m_canvas.TextOut({point.x(), point.y()}, text);
    }

    void NameCell(const fw::Font& font, QPoint topLeft, const std::string& text) {
        m_canvas.SelectFont(font);
        m_canvas.SetBkMode(fw::BkMode::Opaque);
        // The font must be selected before measuring. The rectangle is then exactly as large as
        // the text, like the box that OpaqueCell fills.
        const fw::Size size = m_canvas.TextExtent(text);
        m_canvas.DrawText({topLeft.x(), topLeft.y(), topLeft.x() + size.width,
                           topLeft.y() + size.height},
                          text, fw::kDtLeft);
    }

    ImageCanvas m_canvas{kSize};
};

// Takes the font by value, so the shared constants keep their own escapement.
fw::Font Turned(fw::Font font, int32_t escapement) {
    font.escapement = escapement;
    return font;
}

// Each case on the same canvas after the others, so an entry kept under
// another's key shows as wrong pixels; each is painted twice, the second
// time from what the first kept.
TEST_F(ImageCanvasTextCacheTest, PaintsWhatQPainterPaintsForEveryFontTextAndTurn) {
    struct Case {
        const char* what;
        fw::Font font;
        std::string text;
        bool name;
    };
    fw::Font taller = kNames;
    taller.height = 22;
    fw::Font bold = kNames;
    bold.weight = 700;
    // Neighbouring cases mostly differ in a single property: "Car 71" has the characters of "Car
    // 17" in another order, then come height, weight and turn. The flag at the end chooses an
    // opaque cell or a transparent text at a baseline point.
    const std::vector<Case> cases = {
        {"name", kNames, "Car 17", true},
        {"other text", kNames, "Car 71", true},
        {"taller font", taller, "Car 17", true},
        {"bold font", bold, "Car 17", true},
        {"glyph", kGlyphs, "\x05", false},
        {"glyph turned", Turned(kGlyphs, 450), "\x05", false},
        {"glyph turned further", Turned(kGlyphs, 1370), "\x05", false},
        {"other glyph turned", Turned(kGlyphs, 1370), "\x06", false},
        {"name font as glyph", Turned(kNames, 2700), "Car 17", false},
    };
    const QPoint point(60, 60);
    for (const Case& c : cases) {
        // Made once for both passes, so the second, which may use what was kept, is held to the
        // same picture as the first.
        Reference expected;
        if (c.name) {
            expected.OpaqueCell(c.font, point, c.text);
        } else {
            expected.TextOut(c.font, point, QPoint(), c.text);
        }
        for (int pass = 0; pass < 2; ++pass) {
            Clear();
            if (c.name) {
                NameCell(c.font, point, c.text);
            } else {
                GlyphOut(c.font, point, c.text);
            }
            EXPECT_EQ(m_canvas.image(), expected.image) << c.what << " pass " << pass;
        }
    }
}

TEST_F(ImageCanvasTextCacheTest, WidthsAreKeptPerFontAndText) {
    fw::Font taller = kNames;
    taller.height = 28;
    const QFontMetrics names(fw::ResolveFont(kNames));
    const QFontMetrics tall(fw::ResolveFont(taller));
    // "iii" is measured in two fonts, so a width kept by text alone would be wrong for the taller
    // one. The second pass asks again after the font has changed back.
    for (int pass = 0; pass < 2; ++pass) {
        m_canvas.SelectFont(kNames);
        EXPECT_EQ(m_canvas.TextExtent("iii").width, names.horizontalAdvance("iii"));
        EXPECT_EQ(m_canvas.TextExtent("WWW").width, names.horizontalAdvance("WWW"));
        m_canvas.SelectFont(taller);
        EXPECT_EQ(m_canvas.TextExtent("iii").width, tall.horizontalAdvance("iii"));
    }
}

// The anchor's place in the text is part of what is kept.
TEST_F(ImageCanvasTextCacheTest, AlignmentsDoNotShareAnInk) {
    const QFontMetrics metrics(fw::ResolveFont(kNames));
    const int width = metrics.horizontalAdvance("Car 5");
    const QPoint point(80, 60);
    struct Case {
        uint32_t align;
        QPoint start;
    };
    // Each start is the baseline's left end as seen from the anchor: a top anchor has the baseline
    // one ascent below it, a bottom anchor one descent above. Centring moves the text left by half
    // its width, rounded down.
    const Case cases[] = {{fw::kTaLeft | fw::kTaBaseline, QPoint(0, 0)},
                          {fw::kTaCenter | fw::kTaTop, QPoint(-(width / 2), metrics.ascent())},
                          {fw::kTaRight | fw::kTaBottom, QPoint(-width, -metrics.descent())}};
    m_canvas.SelectFont(kNames);
    m_canvas.SetBkMode(fw::BkMode::Transparent);
    // Text, font and point stay the same, so only the alignment can tell one case's ink from
    // another's.
    for (const Case& c : cases) {
        Reference expected;
        expected.TextOut(kNames, point, c.start, "Car 5");
        Clear();
        m_canvas.SetTextAlign(c.align);
        m_canvas.TextOut({point.x(), point.y()}, "Car 5");
        EXPECT_EQ(m_canvas.image(), expected.image) << c.align;
    }
}

// Ink running off the image is cut at its edges, not wrapped to the next row.
TEST_F(ImageCanvasTextCacheTest, InkIsCutAtTheImageEdges) {
    // One point for each side of the 160 x 120 image: left, right, bottom and top. At y = 125 the
    // baseline lies below the image and only the tops of the letters can show; at y = 2 most of
    // the text is above it.
    for (const QPoint point : {QPoint(-6, 10), QPoint(150, 60), QPoint(40, 125), QPoint(60, 2)}) {
        Reference expected;
        expected.TextOut(kNames, point, QPoint(), "WWWW");
        Clear();
        GlyphOut(kNames, point, "WWWW");
        EXPECT_EQ(m_canvas.image(), expected.image) << point.x() << "," << point.y();
    }
}

TEST_F(ImageCanvasTextCacheTest, KeepsOnlyTheLastTextsUsed) {
    const std::size_t capacity = ImageCanvas::kTextCacheCapacity;
    m_canvas.SelectFont(kNames);
    m_canvas.SetBkMode(fw::BkMode::Transparent);
    m_canvas.SetTextAlign(fw::kTaLeft | fw::kTaBaseline);
    // Every number is a different text, so ten more are drawn than can be kept and ten have to go.
    for (std::size_t i = 0; i < capacity + 10; ++i) {
        m_canvas.TextOut({10, 30}, std::to_string(i));
    }
    // Drawing alone fills both stores; TextExtent is not called in this test.
    EXPECT_EQ(m_canvas.CachedTexts().widths, capacity);
    EXPECT_EQ(m_canvas.CachedTexts().inks, capacity);
    // The first, long gone, is made again right.
    Reference expected;
    expected.TextOut(kNames, QPoint(10, 30), QPoint(), "0");
    // The numbers were painted over one another at the same point, so they must be wiped before
    // "0" can be compared.
    Clear();
    m_canvas.TextOut({10, 30}, "0");
    EXPECT_EQ(m_canvas.image(), expected.image);
    // Bringing "0" back must push another text out and not let the store grow.
    EXPECT_EQ(m_canvas.CachedTexts().inks, capacity);
}

}  // namespace
