#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QRawFont>
#include <map>
#include <string>

#include "platform/Cp1251.h"
#include "platform/FontResolver.h"
#include "platform/ImageCanvas.h"
#include "platform/SymbolFaces.h"
#include "platform/TextMetrics.h"
#include "tests/platform/CanvasTestSupport.h"

namespace {

struct FaceRange {
    const char* face;
    int first;
    int last;
};

constexpr FaceRange kFaceRanges[] = {
    {"Korvalis", 0, 127},
    {"Webdings", 32, 255},
};

constexpr int32_t kGlyphCell = 28;

fw::Font SymbolFont(const char* face) {
    fw::Font font;
    font.face = face;
    font.height = kGlyphCell;
    return font;
}

struct DrawnGlyph {
    QByteArray pixels;
    int ink;
};

// The glyph drawn black on white in a canvas of its own.
DrawnGlyph DrawGlyph(const fw::Font& font, uint8_t code) {
    constexpr int32_t kSide = 2 * kGlyphCell;
    fw::ImageCanvas canvas(fw::Size{kSide, kSide});
    canvas.SelectFont(font);
    canvas.SetBkMode(fw::BkMode::Transparent);
    const char byte = static_cast<char>(code);
    canvas.TextOut({kGlyphCell / 2, kGlyphCell / 2}, std::string_view(&byte, 1));
    const QImage& image = canvas.image();
    return {QByteArray(reinterpret_cast<const char*>(image.constBits()),
                       static_cast<qsizetype>(image.sizeInBytes())),
            canvas_test::CountPixels(canvas, {0, 0, kSide, kSide}, fw::kBlack)};
}

class SymbolFaceTest : public testing::TestWithParam<FaceRange> {};

// The symbol measuring takes a glyph's black box, and a user tells the
// glyphs apart by sight: each code must draw ink of its own, from the
// stand-in family itself rather than a fallback.
TEST_P(SymbolFaceTest, EveryCodeDrawsAGlyphOfItsOwnWithInk) {
    const FaceRange range = GetParam();
    const fw::Font font = SymbolFont(range.face);
    ASSERT_EQ(fw::ResolveFontFamily(range.face), QString(fw::kSymbolStandInFamily));
    const QRawFont raw = QRawFont::fromFont(fw::ResolveFont(font));
    fw::ImageCanvas measuring(fw::Size{1, 1});
    measuring.SelectFont(font);
    std::map<QByteArray, int> drawnBy;
    for (int code = range.first; code <= range.last; ++code) {
        SCOPED_TRACE(code);
        const auto pictograph = fw::SymbolPictograph(range.face, static_cast<uint8_t>(code));
        ASSERT_TRUE(pictograph.has_value());
        EXPECT_TRUE(raw.supportsCharacter(QChar(*pictograph)));
        EXPECT_GT(measuring.GlyphBlackBoxWidth(static_cast<uint8_t>(code)), 0);
        const DrawnGlyph glyph = DrawGlyph(font, static_cast<uint8_t>(code));
        EXPECT_GT(glyph.ink, 0);
        const auto [at, fresh] = drawnBy.emplace(glyph.pixels, code);
        EXPECT_TRUE(fresh) << "draws as code " << at->second;
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, SymbolFaceTest, testing::ValuesIn(kFaceRanges),
                         [](const testing::TestParamInfo<FaceRange>& param) { return std::string(param.param.face); });

TEST(SymbolFacesTest, OnlyTheTwoFacesInTheirRangesHavePictographs) {
    EXPECT_TRUE(fw::IsSymbolFace("webdings"));
    EXPECT_TRUE(fw::IsSymbolFace("KORVALIS"));
    EXPECT_FALSE(fw::IsSymbolFace("Arial"));
    EXPECT_FALSE(fw::SymbolPictograph("Arial", 'A').has_value());
    EXPECT_FALSE(fw::SymbolPictograph("Korvalis", 128).has_value());
    EXPECT_FALSE(fw::SymbolPictograph("Webdings", 31).has_value());
    EXPECT_TRUE(fw::SymbolPictograph("webdings", 32).has_value());
}

TEST(SymbolFacesTest, TextsTurnIntoPictographsOnlyInASymbolFace) {
    fw::Font arial;
    EXPECT_EQ(fw::FontText(arial, "Ж"_cp1251), QString::fromUtf8("Ж"));
    const fw::Font webdings = SymbolFont("Webdings");
    const QString text = fw::FontText(webdings, "\x21\x22");
    ASSERT_EQ(text.size(), 2);
    EXPECT_EQ(text.at(0), QChar(*fw::SymbolPictograph("Webdings", 0x21)));
    EXPECT_EQ(text.at(1), QChar(*fw::SymbolPictograph("Webdings", 0x22)));
    // A code outside the face's range keeps the code page's character.
    EXPECT_EQ(fw::FontText(SymbolFont("Korvalis"), "Ж"_cp1251), QString::fromUtf8("Ж"));
}

// Measuring through the installed fonts and drawing agree on the symbol
// faces, so a width measured for a vehicle glyph is the width it draws.
TEST(SymbolFacesTest, FontMetricsMeasureThePictographs) {
    const fw::Font font = SymbolFont("Korvalis");
    fw::FontTextMetrics metrics;
    fw::ImageCanvas canvas(fw::Size{1, 1});
    canvas.SelectFont(font);
    EXPECT_EQ(metrics.BlackBoxWidth(font, 0), canvas.GlyphBlackBoxWidth(0));
    EXPECT_EQ(metrics.Extent(font, "\x01"), canvas.TextExtent("\x01"));
    fw::Font arial;
    arial.height = kGlyphCell;
    EXPECT_NE(metrics.BlackBoxWidth(font, 0), metrics.BlackBoxWidth(arial, 0));
}

}  // namespace
