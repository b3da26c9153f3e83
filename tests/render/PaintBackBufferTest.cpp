/*
 * Paints the map view through the engine's back buffer and checks when the map is rendered again,
 * what is only copied, and in which order the overlays cover one another. A RenderCounter counts
 * the renders and can run code in the middle of one, which is how nested paints and requests from
 * another thread are staged. Tests of the visible result paint on an ImageCanvas and read pixels.
 * Tests of order and destination use a RecordingCanvas, whose one list of calls also holds those
 * made on the back buffer and on the composition surface, told apart by surface number.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/Cp1251.h"
#include "platform/ImageCanvas.h"
#include "platform/RecordingCanvas.h"
#include "tests/platform/CanvasTestSupport.h"
#include "tests/render/ViewEngineFixture.h"
#include "tests/support/TestEnvironment.h"

namespace render_test {
namespace {

using fw::CanvasCall;

constexpr fw::Color kGreen = fw::Rgb(0, 160, 0);
constexpr fw::Color kRed = fw::Rgb(255, 0, 0);

// The green of 160 matches kGreen, the colour by which the tests find a vehicle's frame among pens
// and pixels.
VehicleRec FramedVehicle(fw::Point at, uint8_t pixels, uint8_t flags) {
    VehicleRec vehicle = EmptyVehicle();
    vehicle.x = at.x;
    vehicle.y = at.y;
    vehicle.minSymbolPixels = pixels;
    vehicle.flags = flags;
    vehicle.green = 160;
    return vehicle;
}

class PaintTest : public ViewEngineTest {
protected:
    void SetUp() override {
        ViewEngineTest::SetUp();
        test_env::Messages().Reset();
        Attach();
        ShowAround({3500, 1000});
        // Each test starts without overlays and switches on only the ones it looks at.
        engine.overlayFlags = 0;
    }

    // Needs a paint on an ImageCanvas first, because that paint creates the back buffer. With a
    // buffer of another canvas type the cast throws. The reference belongs to the current buffer
    // and must not be used after a paint that replaces it.
    const QImage& BackImage() const {
        return dynamic_cast<const fw::ImageCanvas&>(*engine.backDC).image();
    }

    // The calls of one kind drawn with a pen of the colour.
    static std::vector<CanvasCall> InPen(const std::vector<CanvasCall>& calls, fw::Color color) {
        std::vector<CanvasCall> found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [color](const CanvasCall& call) { return call.state.pen.color == color; });
        return found;
    }

    // The calls of a recording paint that are not the map's own, drawn into
    // the back buffer.
    std::vector<CanvasCall> OverlayCalls(const fw::RecordingCanvas& dc) const {
        const int32_t back = dynamic_cast<const fw::RecordingCanvas&>(*engine.backDC).surface();
        std::vector<CanvasCall> found;
        std::copy_if(dc.calls().begin(), dc.calls().end(), std::back_inserter(found),
                     [back](const CanvasCall& call) { return call.surface != back; });
        return found;
    }

    // A paint on a recording canvas, with a back buffer of its family.
    void PaintRecording(fw::RecordingCanvas& dc) {
        // A buffer left from an ImageCanvas could not record calls. Dropping it and setting the
        // width to 0 makes the next paint see a size change, so it builds a buffer from dc and
        // renders the map.
        engine.backDC.reset();
        engine.backWidth = 0;
        engine.PaintBackBuffer(dc);
    }

    static std::vector<CanvasCall> OfKind(const std::vector<CanvasCall>& calls,
                                          CanvasCall::Kind kind) {
        std::vector<CanvasCall> found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [kind](const CanvasCall& call) { return call.kind == kind; });
        return found;
    }

    // One correction track point at about the map point, the screen box of
    // its circle returned.
    fw::Rect PlaceTrackPoint(fw::Point at) {
        // The track keeps geographic coordinates, and converting there and back can shift the
        // point slightly. The expected box is therefore computed from the stored position and not
        // from the argument.
        map->m_Track[0] = {map->MapToGeoA(at.x, at.y), map->MapToGeoB(at.x, at.y), 0, 0};
        map->m_nTrackPoints = 1;
        fw::Point placed;
        map->GeoToMap(map->m_Track[0].longitude, map->m_Track[0].latitude, &placed.x, &placed.y);
        const fw::Point s = engine.ToScreen(placed);
        return {s.x - 3, s.y - 3, s.x + 3, s.y + 3};
    }

    // One kept position with a course up the screen.
    void KeepPosition(fw::Point at) {
        engine.trailX[0] = at.x;
        engine.trailY[0] = at.y;
        engine.trailCount = 1;
        engine.courseDx = 0;
        engine.courseDy = -1;
    }

    // The position marker's course arrows among the calls.
    static std::size_t CourseArrows(const std::vector<CanvasCall>& calls) {
        return static_cast<std::size_t>(
            std::count_if(calls.begin(), calls.end(), [](const CanvasCall& call) {
                // An arrow head has three corners, and closing it repeats the first, which makes
                // four points. The pen width of 2 sets it apart from other polylines.
                return call.kind == CanvasCall::Kind::Polyline && call.state.pen.width == 2 &&
                       call.points.size() == 4;
            }));
    }

    static std::size_t EllipsesIn(const std::vector<CanvasCall>& calls, const fw::Rect& box) {
        return static_cast<std::size_t>(
            std::count_if(calls.begin(), calls.end(), [&box](const CanvasCall& call) {
                return call.kind == CanvasCall::Kind::Ellipse && call.rect == box;
            }));
    }

    RenderCounter counter;
    fw::ImageCanvas window{fw::Size{400, 300}};
};

TEST_F(PaintTest, ASecondPaintCopiesTheBackBufferWithoutRendering) {
    engine.PaintBackBuffer(window);
    EXPECT_EQ(counter.renders(), 1);
    EXPECT_FALSE(engine.HasStateFlag(ES_RERENDER));
    EXPECT_EQ(window.image(), BackImage());

    // The red fill removes the first picture, so the images can match again only if the second
    // paint really copied the buffer.
    window.FillRect({0, 0, 400, 300}, fw::Brush::Solid(kRed));
    engine.PaintBackBuffer(window);
    EXPECT_EQ(counter.renders(), 1);
    EXPECT_EQ(window.image(), BackImage());

    // The flag alone is enough to force a render, although the size is unchanged.
    engine.SetStateFlags(ES_RERENDER);
    engine.PaintBackBuffer(window);
    EXPECT_EQ(counter.renders(), 2);
}

TEST_F(PaintTest, ASizeChangeRendersANewBackBuffer) {
    engine.PaintBackBuffer(window);
    ASSERT_EQ(counter.renders(), 1);
    engine.clientRect = {0, 0, 200, 100};
    engine.PaintBackBuffer(window);
    EXPECT_EQ(counter.renders(), 2);
    EXPECT_EQ(engine.backWidth, 200);
    EXPECT_EQ(engine.backHeight, 100);
    EXPECT_EQ(engine.backDC->PixelSize(), (fw::Size{200, 100}));
    // The new size has been taken over, so a further paint at that size only copies.
    engine.PaintBackBuffer(window);
    EXPECT_EQ(counter.renders(), 2);
    // A reset forgets the size, so the next paint builds the buffer again.
    engine.ResetViewState();
    EXPECT_EQ(engine.backWidth, 0);
}

// A paint message dispatched while the renderer waits finds the render
// under way.
TEST_F(PaintTest, APaintDuringARenderBeepsAndDrawsNothing) {
    fw::RecordingCanvas nested;
    // The nested paint gets a canvas of its own, so anything it drew would show up there and not
    // be mixed with the outer paint.
    counter.duringRender = [&] { engine.PaintBackBuffer(nested); };
    engine.PaintBackBuffer(window);
    EXPECT_EQ(counter.renders(), 1);
    EXPECT_TRUE(nested.calls().empty());
    EXPECT_EQ(test_env::Messages().beeps(), std::vector{fw::BeepType::Exclamation});
    // The outer paint still finishes normally and clears its mark, so later paints are not
    // refused.
    EXPECT_FALSE(engine.HasStateFlag(ES_RENDERING));
}

// The map's worker asks for a new picture (a journal it read) while the
// window renders the old one: the request must survive the render.
TEST_F(PaintTest, AReRenderAskedForDuringTheRenderCausesTheNextOne) {
    bool asked = false;
    counter.duringRender = [&] {
        // Only the first render asks for another one. Without this guard the second render would
        // set the flag again and the last paint below would render a third time.
        if (!asked) {
            asked = true;
            std::thread worker([&] { engine.SetStateFlags(ES_RERENDER); });
            // Joining inside the hook ensures that the request arrives while the render is still
            // running.
            worker.join();
        }
    };
    engine.PaintBackBuffer(window);
    ASSERT_EQ(counter.renders(), 1);
    // Clearing the flag after the render would lose this request, and the window would keep
    // showing the old picture.
    EXPECT_TRUE(engine.HasStateFlag(ES_RERENDER));
    EXPECT_FALSE(engine.HasStateFlag(ES_RENDERING));
    engine.PaintBackBuffer(window);
    EXPECT_EQ(counter.renders(), 2);
    engine.PaintBackBuffer(window);
    EXPECT_EQ(counter.renders(), 2);
}

TEST_F(PaintTest, WithTheButtonDownTheRenderLeavesOutJamsAndTrackAndNoVehicleIsDrawn) {
    // Jams and the track need both their overlay flag and a released button, because they are part
    // of the rendered picture. Vehicles follow the same rule but are drawn over the picture on
    // each paint.
    struct Case {
        const char* name;
        uint8_t buttonDown;
        uint8_t overlays;
        bool jamsReached;
        bool trackDrawn;
        bool vehicleDrawn;
    } const cases[] = {
        {"button up", 0, OV_JAMS | OV_TRACK | OV_VEHICLES, true, true, true},
        {"button down", 1, OV_JAMS | OV_TRACK | OV_VEHICLES, false, false, false},
        {"no jam marks", 0, OV_TRACK | OV_VEHICLES, false, true, true},
        {"no vehicles", 0, OV_JAMS, true, false, false},
    };
    host.vehicles = {FramedVehicle({3500, 1000}, 10, VF_SQUARE)};
    const fw::Rect trackMark = PlaceTrackPoint({3600, 1100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reached.clear();
        engine.buttonDown = c.buttonDown;
        engine.overlayFlags = c.overlays;
        // The counter keeps running through the cases, so each one compares with its value just
        // before the paint.
        const int before = counter.renders();
        fw::RecordingCanvas dc{fw::Size{400, 300}};
        PaintRecording(dc);
        EXPECT_EQ(counter.renders(), before + 1);
        EXPECT_EQ(engine.reached.size(), c.jamsReached ? 1u : 0u);
        const int32_t back = dynamic_cast<const fw::RecordingCanvas&>(*engine.backDC).surface();
        // The track mark is looked for in the calls on the back buffer and the vehicle among the
        // overlays, so the test also fixes which of the two steps draws them.
        std::vector<CanvasCall> inPicture;
        std::copy_if(dc.calls().begin(), dc.calls().end(), std::back_inserter(inPicture),
                     [back](const CanvasCall& call) { return call.surface == back; });
        EXPECT_EQ(EllipsesIn(inPicture, trackMark), c.trackDrawn ? 1u : 0u);
        EXPECT_EQ(InPen(OfKind(OverlayCalls(dc), CanvasCall::Kind::Polyline), kGreen).size(),
                  c.vehicleDrawn ? 1u : 0u);
    }
}

TEST_F(PaintTest, OverlaysAreComposedOffScreenOnlyWhileSomethingMoves) {
    struct Case {
        const char* name;
        int32_t selection;
        uint8_t buttonDown;
        uint8_t playMode;
        uint8_t fixValid;
    } const cases[] = {
        {"nothing moves", CMapViewEngine::kNoObject, 0, 0, 0},
        {"a selection", kSquare, 0, 0, 0},
        {"the button down", CMapViewEngine::kNoObject, 1, 0, 0},
        {"a replay", CMapViewEngine::kNoObject, 0, 1, 0},
        {"a live fix", CMapViewEngine::kNoObject, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.selection = c.selection;
        engine.buttonDown = c.buttonDown;
        engine.playMode = c.playMode;
        engine.fixValid = c.fixValid;
        // The scale bar is the only rectangle among the overlays, so its surface tells where they
        // were drawn.
        engine.overlayFlags = OV_SCALE;
        KeepPosition({3500, 1000});
        fw::RecordingCanvas dc{fw::Size{400, 300}};
        PaintRecording(dc);
        const std::vector<CanvasCall> overlays = OverlayCalls(dc);
        const std::vector<CanvasCall> bars = OfKind(overlays, CanvasCall::Kind::Rectangle);
        ASSERT_EQ(bars.size(), 1u);
        const std::vector<CanvasCall> copies = OfKind(overlays, CanvasCall::Kind::BlockCopy);
        const bool moves = c.selection != CMapViewEngine::kNoObject || c.buttonDown != 0 ||
                           c.playMode != 0 || c.fixValid != 0;
        // A position is kept in each case, but its course arrow appears only during a replay or
        // with a live fix. The table sets at most one of the two, so the sum is 0 or 1.
        EXPECT_EQ(CourseArrows(overlays), std::size_t{c.playMode} + c.fixValid);
        const fw::Rect whole{0, 0, 400, 300};
        // With nothing moving, the back buffer is copied straight to the window and the bar is
        // drawn on top of it there.
        if (!moves) {
            EXPECT_EQ(bars[0].surface, dc.surface());
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(copies[0].surface, dc.surface());
            EXPECT_EQ(copies[0].rect, whole);
            continue;
        }
        // Otherwise the bar goes to a third surface. The back buffer is copied into it first, and
        // the finished picture reaches the window in one last copy, so no half-drawn state is
        // shown.
        EXPECT_NE(bars[0].surface, dc.surface());
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_EQ(copies[0].surface, bars[0].surface);  // back buffer into the composition
        EXPECT_EQ(copies[1].surface, dc.surface());
        EXPECT_EQ(copies[1].sourceSurface, bars[0].surface);
        EXPECT_EQ(copies[1].rect, whole);
        EXPECT_EQ(dc.calls().back().kind, CanvasCall::Kind::BlockCopy);
    }
}

// Where two overlays cover the same pixel the later one shows: point
// objects, then vehicles, then the selection highlight and its name box,
// then the scale bar.
TEST_F(PaintTest, LaterOverlaysCoverEarlierOnes) {
    constexpr uint8_t kSolidSquare = '=';
    const fw::Point place = engine.ToMap({100, 80});
    ASSERT_GE(map->m_PointObjects.AddObject(&place, 1, kSolidSquare, "", 0), 0);
    engine.overlayFlags = OV_POINTS;
    // With only the point objects switched on, any black pixel that the window has and the back
    // buffer lacks belongs to the glyph.
    engine.PaintBackBuffer(window);
    // The middle of the ink the point object added to the picture.
    const QImage& back = BackImage();
    // The box starts inside out, so the first pixel found sets all four sides. If none is found it
    // stays that way, and the check after the loops fails.
    fw::Rect ink{400, 300, 0, 0};
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            if (canvas_test::PixelAt(window, x, y) == fw::kBlack &&
                back.pixel(x, y) != qRgb(0, 0, 0)) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x),
                       std::max(ink.bottom, y)};
            }
        }
    }
    ASSERT_LT(ink.left, ink.right);
    const fw::Point glyphMiddle{(ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2};

    // Inner squares of half side 14 (radius 20): one with its left side
    // through the glyph, one across the unnamed line that is selected, one
    // in the corner of the scale bar.
    constexpr int32_t kHalfSide = 14;
    // Each centre is placed half a side to the right of the pixel to be tested, so the square's
    // left side runs through that pixel. The second vehicle is at the middle of the view, on the
    // line.
    host.vehicles = {
        FramedVehicle(engine.ToMap({glyphMiddle.x + kHalfSide, glyphMiddle.y}), 20,
                      VF_INNER_SQUARE),
        FramedVehicle({3500, 1000}, 20, VF_INNER_SQUARE),
        FramedVehicle(engine.ToMap({kHalfSide + 4, kHalfSide + 4}), 20, VF_INNER_SQUARE),
    };
    // Converts the vehicle's stored map position back to the screen, so rounding in ToMap cannot
    // move the tested pixel off the frame.
    const auto leftSide = [&](std::size_t vehicle) {
        const fw::Point p = engine.ToScreen({host.vehicles[vehicle].x, host.vehicles[vehicle].y});
        return fw::Point{p.x - kHalfSide, p.y};
    };
    const fw::Point overGlyph = leftSide(0);
    const fw::Point overLine = leftSide(1);
    const fw::Point underBar = leftSide(2);
    engine.selection = kUnnamedLine;
    // Puts the name box 100 pixels to the right of the tested crossing, where it covers the line
    // but not the vehicle's frame.
    engine.anchor = {overLine.x + 100, overLine.y + 10};
    engine.overlayFlags = OV_POINTS | OV_VEHICLES | OV_BLINK | OV_NAMEBOX;
    engine.PaintBackBuffer(window);
    const auto pixel = [&](fw::Point p) { return canvas_test::PixelAt(window, p.x, p.y); };
    EXPECT_EQ(pixel(overGlyph), kGreen);
    // Black here and green 8 pixels higher on the same side show that the highlight covers the
    // frame only where the two cross.
    EXPECT_EQ(pixel(overLine), fw::kBlack);
    EXPECT_EQ(pixel({overLine.x, overLine.y - 8}), kGreen);
    // Both pixels are at the line's height. The one inside the box is white and the one 20 pixels
    // to the left is black, so the box was drawn over the highlight.
    const fw::Point insideBox{engine.anchor.x + 7, overLine.y};
    EXPECT_EQ(pixel(insideBox), fw::kWhite);
    EXPECT_EQ(pixel({insideBox.x - 20, insideBox.y}), fw::kBlack);
    EXPECT_EQ(pixel(underBar), kGreen);

    // The corner vehicle's frame was green without the bar, so a changed colour now can only come
    // from the bar drawn over it.
    engine.overlayFlags |= OV_SCALE;
    engine.PaintBackBuffer(window);
    EXPECT_NE(pixel(underBar), kGreen);
}

// The position marker has its place between the cross and the scale bar.
TEST_F(PaintTest, ThePositionMarkerIsDrawnBetweenTheCrossAndTheScaleBar) {
    KeepPosition({3500, 1000});
    const fw::Point position = engine.ToScreen({3500, 1000});
    engine.fixValid = 1;
    engine.anchor = {50, 50};
    engine.overlayFlags = OV_CROSS | OV_SCALE;
    fw::RecordingCanvas dc{fw::Size{400, 300}};
    PaintRecording(dc);
    const std::vector<CanvasCall> overlays = OverlayCalls(dc);
    // Returns the index of the first matching call, or the number of calls if there is no match.
    const auto at = [&](auto match) {
        return std::find_if(overlays.begin(), overlays.end(), match) - overlays.begin();
    };
    const auto cross = at([](const CanvasCall& call) {
        return call.kind == CanvasCall::Kind::Ellipse && call.rect == fw::Rect{46, 46, 54, 54};
    });
    const auto trailDot = at([&](const CanvasCall& call) {
        return call.kind == CanvasCall::Kind::Ellipse &&
               call.rect == fw::Rect{position.x - 2, position.y - 2, position.x + 2, position.y + 2};
    });
    const auto scaleBar =
        at([](const CanvasCall& call) { return call.kind == CanvasCall::Kind::Rectangle; });
    // Only the scale bar is checked for being present. The two comparisons below then put the dot
    // before the bar and the cross before the dot, so neither of them can be missing.
    ASSERT_LT(scaleBar, std::ssize(overlays));
    EXPECT_LT(cross, trailDot);
    EXPECT_LT(trailDot, scaleBar);
}

}  // namespace
}  // namespace render_test
