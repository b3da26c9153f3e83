/*
 * Runs one set of checks on the drawing state against two canvas classes, so that both keep the
 * same defaults and the same rules for changing them. Each parameter carries a name and a factory,
 * and the fixture calls the factory to give each test a fresh canvas. The tests then change pens,
 * brushes, fonts, colours and mappings through the base class and compare what comes back with the
 * state before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "platform/Canvas.h"
#include "platform/ImageCanvas.h"
#include "platform/RecordingCanvas.h"

namespace {

using fw::Canvas;

struct Kind {
    const char* name;
    std::function<std::unique_ptr<Canvas>()> make;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

class CanvasStateTest : public testing::TestWithParam<Kind> {
protected:
    // GetParam() already works here, because GoogleTest sets the parameter before it constructs
    // the fixture.
    std::unique_ptr<Canvas> m_canvas = GetParam().make();
};

TEST_P(CanvasStateTest, StartsAsTheClassicDeviceContext) {
    const fw::CanvasState& state = m_canvas->state();
    EXPECT_EQ(state.pen, (fw::Pen{fw::PenStyle::Solid, 1, fw::kBlack}));
    EXPECT_EQ(state.brush, fw::Brush::Solid(fw::kWhite));
    EXPECT_EQ(state.textColor, fw::kBlack);
    EXPECT_EQ(state.bkColor, fw::kWhite);
    EXPECT_EQ(state.bkMode, fw::BkMode::Opaque);
    EXPECT_EQ(state.textAlign, fw::kTaLeft | fw::kTaTop);
    EXPECT_TRUE(state.mapping.IsIdentity());
}

TEST_P(CanvasStateTest, EachSelectionReturnsWhatWasInForce) {
    const fw::Pen blue = fw::Pen::Solid(3, fw::Rgb(0, 0, 255));
    // The first selection hands back the default pen; selecting that again must return the blue
    // one and leave the state as it began.
    const fw::Pen first = m_canvas->SelectPen(blue);
    EXPECT_EQ(m_canvas->SelectPen(first), blue);
    EXPECT_EQ(m_canvas->state().pen, first);

    const fw::Brush hollow = fw::Brush::Hollow();
    EXPECT_EQ(m_canvas->SelectBrush(hollow), fw::Brush());
    EXPECT_EQ(m_canvas->SelectBrush(fw::Brush()), hollow);

    const fw::Font names{"Arial", 14, 400, false, 0};
    const fw::Font stock = m_canvas->SelectFont(names);
    EXPECT_EQ(m_canvas->SelectFont(stock), names);

    EXPECT_EQ(m_canvas->SetTextColor(fw::kWhite), fw::kBlack);
    EXPECT_EQ(m_canvas->SetBkColor(fw::kBlack), fw::kWhite);
    EXPECT_EQ(m_canvas->SetBkMode(fw::BkMode::Transparent), fw::BkMode::Opaque);
    EXPECT_EQ(m_canvas->SetTextAlign(fw::kTaBaseline), fw::kTaLeft | fw::kTaTop);
    EXPECT_EQ(m_canvas->state().textAlign, fw::kTaBaseline);
}

TEST_P(CanvasStateTest, MappingWithAZeroExtentIsRefused) {
    fw::Mapping mapping{{0, 0}, {3000, 3000}, {0, 0}, {100, 100}};
    EXPECT_TRUE(m_canvas->SetMapping(mapping));
    // Each broken mapping starts from the good one, so a single zero extent is the reason for the
    // refusal.
    fw::Mapping broken = mapping;
    broken.windowExtent.width = 0;
    EXPECT_FALSE(m_canvas->SetMapping(broken));
    broken = mapping;
    broken.viewportExtent.height = 0;
    EXPECT_FALSE(m_canvas->SetMapping(broken));
    // A refused mapping leaves the earlier one in force instead of resetting it.
    EXPECT_EQ(m_canvas->state().mapping, mapping);
}

TEST_P(CanvasStateTest, CompatibleCanvasHasTheSizeAndResolutionAsked) {
    auto back = m_canvas->CreateCompatible({320, 200});
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->PixelSize(), (fw::Size{320, 200}));
    EXPECT_EQ(back->LogPixelsY(), m_canvas->LogPixelsY());
    // An empty canvas is allowed, while a negative side or one above kMaxSide gives null.
    EXPECT_NE(m_canvas->CreateCompatible({0, 0}), nullptr);
    EXPECT_EQ(m_canvas->CreateCompatible({-1, 10}), nullptr);
    EXPECT_EQ(m_canvas->CreateCompatible({10, Canvas::kMaxSide + 1}), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Canvases, CanvasStateTest,
    testing::Values(Kind{"Image",
                         [] {
                             return std::make_unique<fw::ImageCanvas>(fw::Size{64, 48}, 96);
                         }},
                    Kind{"Recording", [] { return std::make_unique<fw::RecordingCanvas>(); }}),
    [](const testing::TestParamInfo<Kind>& param) { return std::string(param.param.name); });

}  // namespace
