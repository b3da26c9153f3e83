/*
 * Checks how the engine draws vehicle records over the map. The tests put records into
 * host.vehicles, call engine.DrawVehicles on a recording canvas and compare the recorded calls,
 * points and drawing state with shapes worked out here. The fixture attaches the map and centres
 * the view on kPosition, where the vehicles stand, so Screen() is the centre of what is drawn.
 * Recorded calls pile up in dc, so a test that draws more than once clears them in between. One
 * test also goes through PaintBackBuffer, to tie the blink phase to what reaches the window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/CaseTables.h"
#include "platform/RecordingCanvas.h"
#include "tests/render/ViewEngineFixture.h"

namespace render_test {
namespace {

using fw::CanvasCall;

// Must stay equal to the red, green and blue that Vehicle() stores, or the colour checks fail.
constexpr fw::Color kVehicleColor = fw::Rgb(10, 120, 230);
const fw::Point kPosition{3500, 1000};

// Fields not set here, such as heading, symbolWidth and name, keep what EmptyVehicle gives them.
// The tests of the unmeasured glyph and of short names rely on that.
VehicleRec Vehicle(uint8_t flags, uint16_t symbolSize = 20, uint8_t minPixels = 0) {
    VehicleRec vehicle = EmptyVehicle();
    vehicle.x = kPosition.x;
    vehicle.y = kPosition.y;
    vehicle.symbolSize = symbolSize;
    vehicle.minSymbolPixels = minPixels;
    vehicle.flags = flags;
    vehicle.red = 10;
    vehicle.green = 120;
    vehicle.blue = 230;
    return vehicle;
}

// Starts at the top and goes clockwise on the screen, where y grows downward, and repeats the
// first point to close the outline. Points are compared in order, so the start and direction
// matter. Around {200, 150} with r 20 it begins {200, 130}, {220, 150}. This is the shape
// VF_SQUARE draws: a square standing on its corner.
std::vector<fw::Point> Diamond(fw::Point p, int32_t r) {
    return {{p.x, p.y - r}, {p.x + r, p.y}, {p.x, p.y + r}, {p.x - r, p.y}, {p.x, p.y - r}};
}

// The upright square of VF_INNER_SQUARE, with h half its side, from the top left corner clockwise
// and closed. With h at 0.707 of the radius its corners lie as far from the centre as the
// diamond's.
std::vector<fw::Point> Square(fw::Point p, int32_t h) {
    return {{p.x - h, p.y - h},
            {p.x + h, p.y - h},
            {p.x + h, p.y + h},
            {p.x - h, p.y + h},
            {p.x - h, p.y - h}};
}

class VehicleOverlayTest : public ViewEngineTest {
protected:
    // The order matters: the base loads the map that Attach needs, and Attach sets the client area
    // in whose middle ShowAround places the position.
    void SetUp() override {
        ViewEngineTest::SetUp();
        InitCaseTables();
        Attach();
        ShowAround(kPosition);
    }

    // Worked out on each call, so it follows a test that changes orientation or scale. After SetUp
    // it is {200, 150}, the middle of the 400 by 300 client area.
    fw::Point Screen() const { return engine.ToScreen(kPosition); }

    fw::RecordingCanvas dc;
};

// The radius is the symbol size on the screen in every orientation, and
// never below the vehicle's smallest size in pixels.
TEST_F(VehicleOverlayTest, TheRadiusIsTheSymbolSizeOnTheScreen) {
    struct Case {
        int32_t orientation;
        int32_t scale;
        uint16_t symbolSize;
        uint8_t minPixels;
        // The larger of symbolSize * 128 / scale and minPixels: 100 at scale 256 gives 50, which a
        // minimum of 30 leaves alone, while 5 at scale 128 is raised to 12. A size of 0 still gets
        // a frame if the minimum is above 0, here 7.
        int32_t r;
    } const cases[] = {
        {0, 128, 100, 0, 100}, {1, 128, 100, 0, 100}, {2, 128, 100, 0, 100}, {3, 128, 100, 0, 100},
        {0, 256, 100, 0, 50},  {2, 256, 100, 30, 50}, {1, 128, 5, 12, 12},   {0, 128, 0, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.scale << " " << c.symbolSize
                                        << " " << int{c.minPixels});
        ShowAround(kPosition, c.orientation);
        // Set after ShowAround, which puts the scale back to 128. The view is then centred again,
        // because the offsets found for 128 don't hold at another scale.
        engine.scale = c.scale;
        engine.CenterOn(&kPosition, false);
        host.vehicles = {Vehicle(VF_SQUARE, c.symbolSize, c.minPixels)};
        dc.ClearCalls();
        engine.DrawVehicles(dc, 0);
        const std::vector<CanvasCall> lines = dc.CallsOf(CanvasCall::Kind::Polyline);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].points, Diamond(Screen(), c.r));
    }
}

// The glyph points along the heading as if north were up, and is as wide
// as the radius by its measured width.
TEST_F(VehicleOverlayTest, TheGlyphTurnsWithTheHeadingAndIsSizedByItsMeasuredWidth) {
    struct Case {
        int16_t heading;
        // Tenths of a degree counterclockwise from the screen's x axis: 900 - 10 * heading, with
        // one full turn of 3600 added if that is negative. Heading 180 gives -900 and so 2700;
        // heading 500 gives -4100 and so -500, which stays negative because the turn is added
        // once.
        int32_t escapement;
    } const cases[] = {{0, 900}, {90, 0}, {180, 2700}, {500, -500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        VehicleRec vehicle = Vehicle(VF_SYMBOL, 100);
        vehicle.heading = c.heading;
        vehicle.symbolChar = 5;
        vehicle.symbolWidth = 200;
        host.vehicles = {vehicle};
        dc.ClearCalls();
        engine.DrawVehicles(dc, 0);
        const std::vector<CanvasCall> glyphs = dc.CallsOf(CanvasCall::Kind::TextOut);
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs[0].text, "\x05");
        EXPECT_EQ(glyphs[0].points, std::vector<fw::Point>{Screen()});
        EXPECT_EQ(glyphs[0].state.font.face, "Korvalis");
        // symbolWidth is the glyph's width in 256ths of the font height. A height of 100 * 256 /
        // 200 = 128 makes the glyph 128 * 200 / 256 = 100 pixels wide, the radius asked for.
        EXPECT_EQ(glyphs[0].state.font.height, 100 * 256 / 200);
        EXPECT_EQ(glyphs[0].state.font.escapement, c.escapement);
        EXPECT_EQ(glyphs[0].state.textAlign, uint32_t{fw::kTaLeft | fw::kTaBaseline});
        EXPECT_EQ(glyphs[0].state.bkMode, fw::BkMode::Transparent);
        EXPECT_EQ(glyphs[0].state.textColor, kVehicleColor);
    }
    // Font, alignment, background mode and text colour must be back at their defaults after
    // drawing, or whatever is drawn next on the canvas would inherit them.
    EXPECT_EQ(dc.state(), fw::RecordingCanvas().state());
}

TEST_F(VehicleOverlayTest, AnUnmeasuredGlyphIsTakenAs256WideAndThatIsWrittenBack) {
    host.vehicles = {Vehicle(VF_SYMBOL, 100)};
    engine.DrawVehicles(dc, 0);
    // The engine changes the host's own record, not a copy, so later draws find the width already
    // filled in.
    EXPECT_EQ(host.vehicles[0].symbolWidth, 256);
    const std::vector<CanvasCall> glyphs = dc.CallsOf(CanvasCall::Kind::TextOut);
    ASSERT_EQ(glyphs.size(), 1u);
    // With the assumed width the scaling cancels out: 100 * 256 / 256.
    EXPECT_EQ(glyphs[0].state.font.height, 100);
}

TEST_F(VehicleOverlayTest, EmptySlotsAreSkippedAndBlinkingOnesHiddenWhenAsked) {
    // One missing coordinate is enough to make a slot empty, so x and y are tried apart, each with
    // the other left valid.
    VehicleRec noX = Vehicle(VF_SQUARE);
    noX.x = VehicleRec::kNoPosition;
    VehicleRec noY = Vehicle(VF_SQUARE);
    noY.y = VehicleRec::kNoPosition;
    // The sizes 30 and 10 tell the two drawable vehicles apart by their diamonds.
    VehicleRec blinking = Vehicle(VF_SQUARE | VF_BLINK, 30);
    host.vehicles = {noX, noY, blinking, Vehicle(VF_SQUARE, 10)};
    // The second argument, when not 0, leaves out vehicles flagged VF_BLINK; steady ones are drawn
    // either way.
    engine.DrawVehicles(dc, 1);
    std::vector<CanvasCall> lines = dc.CallsOf(CanvasCall::Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, Diamond(Screen(), 10));

    dc.ClearCalls();
    engine.DrawVehicles(dc, 0);
    lines = dc.CallsOf(CanvasCall::Kind::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, Diamond(Screen(), 30));

    // The paint hides them in the off phase of the blink.
    for (uint8_t blink : {0, 1}) {
        SCOPED_TRACE(int{blink});
        engine.overlayFlags = static_cast<uint8_t>(OV_VEHICLES | (blink ? OV_BLINK : 0));
        fw::RecordingCanvas paintedOn{fw::Size{400, 300}};
        // Dropping the back buffer and its width keeps one phase from starting with the picture
        // left by the other.
        engine.backDC.reset();
        engine.backWidth = 0;
        engine.PaintBackBuffer(paintedOn);
        // Counted on the window alone: the map's picture goes to the back buffer.
        const std::vector<CanvasCall> painted = paintedOn.CallsOf(CanvasCall::Kind::Polyline);
        // With OV_BLINK set the blinking and the steady vehicle both appear, which makes 2;
        // without it the steady one is left, which makes 1.
        EXPECT_EQ(std::count_if(
                      painted.begin(), painted.end(),
                      [&](const CanvasCall& call) { return call.surface == paintedOn.surface(); }),
                  blink ? 2 : 1);
    }
}

TEST_F(VehicleOverlayTest, FramesFollowTheirFlagsInTheVehicleColour) {
    // Radius 20, 0.707 of it 14.
    struct Case {
        const char* name;
        uint8_t flags;
        // The order is part of the check: diamond, then inner square, then circle. The loop below
        // relies on it to take the first call as the diamond when VF_SQUARE is set.
        std::vector<CanvasCall::Kind> kinds;
    } const cases[] = {
        {"square", VF_SQUARE, {CanvasCall::Kind::Polyline}},
        {"inner square", VF_INNER_SQUARE, {CanvasCall::Kind::Polyline}},
        {"circle", VF_CIRCLE, {CanvasCall::Kind::Ellipse}},
        {"all three",
         VF_SQUARE | VF_INNER_SQUARE | VF_CIRCLE,
         {CanvasCall::Kind::Polyline, CanvasCall::Kind::Polyline, CanvasCall::Kind::Ellipse}},
        {"flags that do not draw", VF_AUTOSEEK | VF_MODEBIT1, {}},
    };
    const fw::Point p = Screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.vehicles = {Vehicle(c.flags)};
        dc.ClearCalls();
        engine.DrawVehicles(dc, 0);
        std::vector<CanvasCall::Kind> kinds;
        for (const CanvasCall& call : dc.calls()) {
            kinds.push_back(call.kind);
            EXPECT_EQ(call.state.pen, fw::Pen::Solid(1, kVehicleColor));
            if (call.kind == CanvasCall::Kind::Ellipse) {
                // The circle touches the sides of the inner square, not the diamond's corners:
                // 0.707 * 20 = 14.14, taken as 14.
                EXPECT_EQ(call.rect, (fw::Rect{p.x - 14, p.y - 14, p.x + 14, p.y + 14}));
                // A hollow brush leaves the map visible inside the frame.
                EXPECT_EQ(call.state.brush.kind(), fw::Brush::Kind::Hollow);
            } else if ((c.flags & VF_SQUARE) != 0 && &call == &dc.calls().front()) {
                EXPECT_EQ(call.points, Diamond(p, 20));
            } else {
                EXPECT_EQ(call.points, Square(p, 14));
            }
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(dc.state(), fw::RecordingCanvas().state());
    }
}

TEST_F(VehicleOverlayTest, TheNameIsCentredUnderTheFramesOnTheBackground) {
    const fw::Font namesFont{"Arial", 14, 400, false, 0};
    host.namesFont = namesFont;
    struct Case {
        const char* name;
        uint16_t symbolSize;
        uint8_t flags;
        std::string stored;  // up to 32 bytes, maybe without a terminator
        std::string shown;
        // Distance from the position down to the lower edge of the inner frames: 14 for a radius
        // of 20, and 0 when there is no size.
        int32_t r2;
    } const cases[] = {
        {"under the frames", 20, VF_NAME | VF_CIRCLE, "Bus 7", "Bus 7", 14},
        {"a full name field", 20, VF_NAME, std::string(32, 'n'), std::string(32, 'n'), 14},
        // Without a size only the name is drawn, just under the position.
        {"no size", 0, VF_NAME | VF_SYMBOL | VF_SQUARE | VF_INNER_SQUARE | VF_CIRCLE, "Bus 7",
         "Bus 7", 0},
    };
    const fw::Point p = Screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleRec vehicle = Vehicle(c.flags, c.symbolSize);
        // Copies no terminator. A short name ends at the zero bytes already in the record, while
        // 32 characters fill the field completely, so the engine has to stop at the field's end.
        std::memcpy(vehicle.name, c.stored.data(), c.stored.size());
        host.vehicles = {vehicle};
        dc.ClearCalls();
        engine.DrawVehicles(dc, 0);
        const std::vector<CanvasCall> texts = dc.CallsOf(CanvasCall::Kind::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.shown);
        // The recording canvas measures text as 8 pixels a character and 16 high. "Bus 7" is 40
        // wide, so around x 200 it runs from 179 to 219, and below y 150 with r2 14 from 165 to
        // 181.
        const int32_t w = 8 * static_cast<int32_t>(c.shown.size());
        const int32_t left = p.x - w / 2 - 1;
        EXPECT_EQ(texts[0].rect, (fw::Rect{left, p.y + c.r2 + 1, left + w, p.y + c.r2 + 1 + 16}));
        EXPECT_EQ(texts[0].state.bkMode, fw::BkMode::Opaque);
        EXPECT_EQ(texts[0].state.textColor, kVehicleColor);
        EXPECT_EQ(texts[0].state.font, namesFont);
        if (c.symbolSize == 0) {
            // The name is the single call: the glyph and the three frames are flagged too, but
            // have no size and no minimum in pixels to be drawn with.
            EXPECT_EQ(dc.calls().size(), 1u);
        }
        EXPECT_EQ(dc.state(), fw::RecordingCanvas().state());
    }
}

TEST_F(VehicleOverlayTest, WithoutAnApplicationNoVehicleIsDrawn) {
    host.vehicles = {Vehicle(VF_SQUARE)};
    // The record stays in host.vehicles, so an empty canvas shows that the engine reaches vehicles
    // through the registered host.
    SetEngineHost(nullptr);
    engine.DrawVehicles(dc, 0);
    EXPECT_TRUE(dc.calls().empty());
}

}  // namespace
}  // namespace render_test
