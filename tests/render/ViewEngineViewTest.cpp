/*
 * Tests how the view engine keeps menu checks, tool buttons, offsets, scale, orientation,
 * selection and anchor in step with each other. A test sets engine fields or calls an operation,
 * then reads back the fields and what the fake main window recorded. Tests that need map data call
 * Attach first and then place the view with ShowAround or CenterOn. State flags add up between
 * calls, so many tests clear them just before the step they check; what is set afterwards comes
 * from that step alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/ImageCanvas.h"
#include "tests/render/ViewEngineFixture.h"

namespace render_test {
namespace {

// Passed to SetCenterAndScale in place of x, y or scale to leave that value as it is.
constexpr int32_t kKeep = CMapProjection::kKeepCoordinate;
// The anchor expected when the selected object has no point to show in the view.
const fw::Point kOffScreen{-1000, -1000};

TEST_F(ViewEngineTest, MenuChecksFollowTheEngine) {
    struct Case {
        const char* name;
        int32_t mouseMode;
        uint8_t overlays;
        bool color;
        // 0x1F turns on all five; 0x04 turns on autoRotation alone, so the jam case expects 32798
        // as its only checked switch.
        uint8_t switches;  // marker, autoSeek, autoRotation, recording, playMode from bit 0
        std::map<uint32_t, bool> expected;
    } const cases[] = {
        {"nothing on", 0, 0, false, 0,
         {{32812, false}, {32813, false}, {32842, false}, {32805, false}, {32801, false},
          {32806, false}, {32802, false}, {32798, false}, {32799, false}, {32803, false}}},
        {"route start, track, colour", 1, OV_TRACK, true, 0,
         {{32812, true}, {32813, false}, {32842, false}, {32805, true}, {32801, true},
          {32806, false}, {32802, false}, {32798, false}, {32799, false}, {32803, false}}},
        {"route finish and every switch", 2, 0, false, 0x1F,
         {{32812, false}, {32813, true}, {32842, false}, {32805, false}, {32801, false},
          {32806, true}, {32802, true}, {32798, true}, {32799, true}, {32803, true}}},
        {"jam marking", 5, 0, false, 0x04,
         {{32812, false}, {32813, false}, {32842, true}, {32805, false}, {32801, false},
          {32806, false}, {32802, false}, {32798, true}, {32799, false}, {32803, false}}},
    };
    for (const Case& c : cases) {
        // A new window per case starts with empty records, so a check left by the case before
        // cannot satisfy the comparison.
        FakeMainWindow fresh;
        host.window = &fresh;
        engine.mouseMode = c.mouseMode;
        engine.overlayFlags = c.overlays;
        // Setting flags only adds bits, so colour must be cleared first or it would carry over
        // from the second case into the third.
        engine.ClearStateFlags(ES_COLOR);
        if (c.color) {
            engine.SetStateFlags(ES_COLOR);
        }
        engine.markerOn = c.switches & 1;
        engine.autoSeek = (c.switches >> 1) & 1;
        engine.autoRotation = (c.switches >> 2) & 1;
        engine.recording = (c.switches >> 3) & 1;
        engine.playMode = (c.switches >> 4) & 1;
        engine.UpdateMenuChecks();
        // Compares the whole map, so a missing command or an extra one fails as well as a wrong
        // state.
        EXPECT_EQ(fresh.checks, c.expected) << c.name;
        EXPECT_EQ(fresh.pressed, std::vector<std::string>{"Zoomer"}) << c.name;
    }
}

// The first recorded check is 32812, not 32790 or 32789, so the update presses the tool button
// without first setting the drag tool checks.
TEST_F(ViewEngineTest, MenuChecksPressTheToolFirst) {
    engine.dragTool = 0;
    engine.UpdateMenuChecks();
    EXPECT_EQ(window.pressed, std::vector<std::string>{"Mover"});
    EXPECT_EQ(window.checkOrder.front(), 32812u);
}

// The chosen tool is kept even when there is no window to show it. The first half removes only the
// window, the second the whole host, and both must be tolerated.
TEST_F(ViewEngineTest, WithoutMainWindowOrApplicationNothingIsTouched) {
    host.window = nullptr;
    engine.UpdateMenuChecks();
    engine.SetMoverTool();
    EXPECT_EQ(engine.dragTool, 0);
    SetEngineHost(nullptr);
    engine.UpdateMenuChecks();
    engine.SetZoomerTool();
    EXPECT_EQ(engine.dragTool, 1);
    EXPECT_TRUE(window.pressed.empty());
    EXPECT_TRUE(window.checks.empty());
}

// Each call writes both checks, 32790 for the mover and 32789 for the zoomer, since choosing one
// tool has to uncheck the other. Reading with at() throws if a command was never set, so a missing
// check is not taken for false.
TEST_F(ViewEngineTest, DragToolsPressTheirButtonAndSetBothChecks) {
    engine.SetMoverTool();
    EXPECT_EQ(engine.dragTool, 0);
    EXPECT_EQ(window.pressed.back(), "Mover");
    EXPECT_TRUE(window.checks.at(32790));
    EXPECT_FALSE(window.checks.at(32789));
    engine.SetZoomerTool();
    EXPECT_EQ(engine.dragTool, 1);
    EXPECT_EQ(window.pressed.back(), "Zoomer");
    EXPECT_FALSE(window.checks.at(32790));
    EXPECT_TRUE(window.checks.at(32789));
}

TEST_F(ViewEngineTest, ScaleBarAndRedrawFlags) {
    engine.ShowScaleBar(true);
    EXPECT_EQ(engine.overlayFlags & OV_SCALE, OV_SCALE);
    engine.ShowScaleBar(false);
    EXPECT_EQ(engine.overlayFlags & OV_SCALE, 0);
    engine.ClearStateFlags(0xFF);
    engine.SetRedrawFlag();
    // Compares the whole flag word, so the call may raise ES_REDRAW and nothing else.
    EXPECT_EQ(engine.stateFlags.load(), ES_REDRAW);
}

TEST_F(ViewEngineTest, SelectionNeedsAMapWithObjects) {
    engine.SetSelection(kSquare);
    EXPECT_EQ(engine.selection, -1);
    Attach();
    engine.ClearStateFlags(ES_REDRAW);
    // An arbitrary value that must survive: SetSelection marks the object and asks for a redraw
    // but leaves the anchor alone.
    engine.anchor = {7, 7};
    engine.SetSelection(kSquare);
    EXPECT_EQ(engine.selection, kSquare);
    EXPECT_EQ(engine.overlayFlags & (OV_BLINK | OV_CROSS), OV_BLINK | OV_CROSS);
    EXPECT_TRUE(engine.HasStateFlag(ES_REDRAW));
    EXPECT_EQ(engine.anchor, (fw::Point{7, 7}));
}

TEST_F(ViewEngineTest, ApplyViewChangeRendersOnceAndOnlyForAChange) {
    RenderCounter counter;
    Attach();
    ShowAround({1500, 1500});
    fw::ImageCanvas canvas(fw::Size{400, 300});
    engine.PaintBackBuffer(canvas);  // the back buffer for the client size
    ASSERT_EQ(counter.renders(), 1);
    engine.ClearStateFlags(0xFF);
    engine.ApplyViewChange(&canvas);
    EXPECT_EQ(counter.renders(), 1);  // nothing changed since it was applied
    engine.offsetX += 10;
    // The offset now differs from the applied one, which costs exactly one render. Having painted,
    // the call also leaves both paint flags clear.
    engine.ApplyViewChange(&canvas);
    EXPECT_EQ(counter.renders(), 2);
    EXPECT_FALSE(engine.HasStateFlag(ES_RERENDER));
    EXPECT_FALSE(engine.HasStateFlag(ES_REDRAW));
    EXPECT_EQ(engine.appliedOffsetX, engine.offsetX);
    engine.ApplyViewChange(&canvas);
    EXPECT_EQ(counter.renders(), 2);
    // The orientation alone is not compared.
    engine.orientation = 2;
    engine.ClearStateFlags(0xFF);
    // With no canvas a detected change would leave flags set, as the scale step below shows, so
    // zero flags prove that none was seen.
    engine.ApplyViewChange(nullptr);
    EXPECT_EQ(engine.stateFlags.load(), 0);
    // Without a canvas the paint is deferred.
    engine.scale = 200;
    engine.ApplyViewChange(nullptr);
    EXPECT_EQ(counter.renders(), 2);
    EXPECT_EQ(engine.stateFlags.load(), ES_RERENDER | ES_REDRAW);
    // The new scale counts as applied although nothing was painted; the two flags alone carry the
    // pending work.
    EXPECT_EQ(engine.appliedScale, 200);
}

TEST_F(ViewEngineTest, ApplyViewChangeWithoutAMapDoesNothing) {
    engine.scale = 300;
    engine.ClearStateFlags(0xFF);
    engine.ApplyViewChange(nullptr);
    EXPECT_EQ(engine.stateFlags.load(), 0);
    // Without a map the call must return before it records the scale, so the applied value keeps
    // its initial 0.
    EXPECT_EQ(engine.appliedScale, 0);
}

// The anchor after a pan that shows `centre`.
fw::Point AnchorAfterPan(TestEngine& engine, int32_t selection, fw::Point centre,
                         int32_t orientation = 0) {
    engine.selection = selection;
    // A marker value: if {1, 1} comes back, the pan did not write the anchor.
    engine.anchor = {1, 1};
    engine.orientation = orientation;
    // Scale 128 is zoom 1, one map unit per pixel, so distances in the expected anchors can be
    // read as map units.
    engine.scale = 128;
    // The anchor is read straight after this, so the pan has to bring it up to date; tests that
    // pass false need only the offsets or call ApplyViewChange themselves.
    engine.CenterOn(&centre, true);
    return engine.anchor;
}

// The anchor comes from the earliest object in the layer that shares the selection's name, not
// always from the selection. With kMateLine selected, a pan to (3100, 5000) loses the earlier mate
// and gives kOffScreen, while (3100, 3000) shows it and gives an anchor.
TEST_F(ViewEngineTest, AnchorFollowsTheFirstNameMateOfTheLayer) {
    Attach();
    struct Case {
        const char* name;
        int32_t selection;
        fw::Point centre;
        // The client middle is {200, 150}, so {100, 150} lies 100 pixels, and as many map units,
        // to the left of the centre and level with it.
        fw::Point expected;
    } const cases[] = {
        // A window of 400 x 300 units around the centre; lines decode to
        // their two ends only.
        {"selection itself is the first mate", kNamedLine, {3100, 3000}, {100, 150}},
        {"an earlier mate out of view hides the anchor", kMateLine, {3100, 5000}, kOffScreen},
        {"the earlier mate in view gives the anchor", kMateLine, {3100, 3000}, {100, 150}},
        // An unnamed line is its own only mate, though an unnamed line
        // comes first in its layer.
        {"unnamed selection", kClosedLine, {5100, 1000}, {100, 150}},
        {"two-part names: no mates", kTwoPartSecond, {3100, 12000}, {100, 150}},
        {"area whose first point is in view", kSquare, {1100, 1100}, {100, 50}},
        {"nothing of it in view", kSquare, {8000, 8000}, kOffScreen},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnchorAfterPan(engine, c.selection, c.centre), c.expected) << c.name;
    }
}

TEST_F(ViewEngineTest, AnchorFollowsTheViewInEveryOrientation) {
    Attach();
    for (int32_t orientation = 0; orientation < 4; ++orientation) {
        // The view is centred on the point itself, so each orientation must put it in the client
        // middle; one pixel is allowed for rounding.
        fw::Point a = AnchorAfterPan(engine, kPointC, {8000, 8000}, orientation);
        EXPECT_LE(std::abs(a.x - 200), 1) << "orientation " << orientation;
        EXPECT_LE(std::abs(a.y - 150), 1) << "orientation " << orientation;
    }
}

TEST_F(ViewEngineTest, AnchorOfAPointObject) {
    Attach();
    const fw::Point at{15000, 15000};
    int32_t offset = map->m_PointObjects.AddObject(&at, 1, 'J', "kiosk", 5);
    ASSERT_GE(offset, 0);
    // A point object is selected by its store offset added to kObjectIndexBase. A negative offset
    // means the add failed, which the assertion above stops before it becomes a selection.
    int32_t selection = CPointObjectStore::kObjectIndexBase + offset;
    EXPECT_EQ(AnchorAfterPan(engine, selection, {15000, 15000}), (fw::Point{200, 150}));
    EXPECT_EQ(AnchorAfterPan(engine, selection, {1000, 1000}), kOffScreen);
    // A selection that names no record has no point.
    EXPECT_EQ(AnchorAfterPan(engine, selection + 1, {15000, 15000}), kOffScreen);
}

TEST_F(ViewEngineTest, NoSelectionKeepsTheAnchor) {
    Attach();
    // With nothing selected the marker {1, 1} stays; the anchor is not moved to kOffScreen.
    EXPECT_EQ(AnchorAfterPan(engine, -1, {1500, 1500}), (fw::Point{1, 1}));
}

TEST_F(ViewEngineTest, CenterOnAndGetCenterPoint) {
    Attach();
    for (int32_t orientation = 0; orientation < 4; ++orientation) {
        engine.orientation = orientation;
        // Scale 256 shows two map units per pixel, so rounding to whole pixels may shift the
        // centre by up to the two units allowed below.
        engine.scale = 256;
        const fw::Point target{4321, 8765};
        engine.CenterOn(&target, false);
        fw::Point centre;
        engine.GetCenterPoint(&centre);
        EXPECT_LE(std::abs(centre.x - target.x), 2) << "orientation " << orientation;
        EXPECT_LE(std::abs(centre.y - target.y), 2) << "orientation " << orientation;
    }
    const fw::Rect elsewhere{0, 0, 100, 100};
    const fw::Point target{1000, 1000};
    engine.orientation = 0;
    // The optional rectangle replaces the client area: the target lands in the middle of 100 x
    // 100, at {50, 50}, instead of at {200, 150}.
    engine.CenterOn(&target, false, &elsewhere);
    EXPECT_EQ(engine.ToScreen(target), (fw::Point{50, 50}));
}

TEST_F(ViewEngineTest, SetCenterAndScale) {
    Attach();
    ShowAround({5000, 5000});
    int32_t x = engine.offsetX;
    int32_t y = engine.offsetY;
    engine.ClearStateFlags(0xFF);
    // Keeping all three values must leave the offsets exactly equal, with no drift from rounding,
    // and raise no flag.
    engine.SetCenterAndScale(kKeep, kKeep, kKeep);
    EXPECT_EQ(engine.offsetX, x);
    EXPECT_EQ(engine.offsetY, y);
    EXPECT_EQ(engine.stateFlags.load(), 0);  // nothing moved: no re-render

    // Changes y and scale but keeps x at 5000. The requested scale 1 is below the lower limit and
    // becomes 14.
    engine.SetCenterAndScale(kKeep, 7000, 1);
    EXPECT_EQ(engine.scale, 14);
    fw::Point centre;
    engine.GetCenterPoint(&centre);
    EXPECT_LE(std::abs(centre.x - 5000), 1);
    EXPECT_LE(std::abs(centre.y - 7000), 1);
    EXPECT_TRUE(engine.HasStateFlag(ES_RERENDER));
    // The upper limit: 500000 is cut to 128000.
    engine.SetCenterAndScale(kKeep, kKeep, 500000);
    EXPECT_EQ(engine.scale, 128000);
}

TEST_F(ViewEngineTest, SetOrientationKeepsTheCentreAndRerenders) {
    Attach();
    ShowAround({5000, 6000});
    engine.ClearStateFlags(0xFF);
    // The view already has orientation 0, so this must be a no-op.
    engine.SetOrientation(0);
    EXPECT_EQ(engine.stateFlags.load(), 0);
    // Starting from 0, this order makes every step a real change and ends at 0 again.
    for (int32_t orientation : {1, 2, 3, 0}) {
        engine.ClearStateFlags(0xFF);
        engine.SetOrientation(orientation);
        EXPECT_EQ(engine.orientation, orientation);
        fw::Point centre;
        engine.GetCenterPoint(&centre);
        EXPECT_LE(std::abs(centre.x - 5000), 2) << "orientation " << orientation;
        EXPECT_LE(std::abs(centre.y - 6000), 2) << "orientation " << orientation;
        EXPECT_EQ(engine.stateFlags.load(), ES_RERENDER | ES_REDRAW);
    }
    // The loop used 0 to 3. With the view back at 0, passing 4 must leave it there.
    engine.SetOrientation(4);
    EXPECT_EQ(engine.orientation, 0);
}

// A half turn about the middle of the map keeps offsets and scale.
TEST_F(ViewEngineTest, HalfTurnAboutTheMiddleRerenders) {
    Attach();
    // A half turn maps x to 800 - x and y to 600 - y, so the middle (400, 300) maps to itself and
    // the offsets come out equal.
    engine.mirrorW = 800;
    engine.mirrorH = 600;
    ShowAround({400, 300});
    int32_t x = engine.offsetX;
    int32_t y = engine.offsetY;
    engine.ClearStateFlags(0xFF);
    engine.SetOrientation(2);
    EXPECT_EQ(engine.offsetX, x);
    EXPECT_EQ(engine.offsetY, y);
    // Offsets and scale match the old ones, so comparing those cannot reveal the turn;
    // SetOrientation has to request the render itself.
    EXPECT_TRUE(engine.HasStateFlag(ES_RERENDER));
}

// The turned picture shows the selection elsewhere even though offsets and
// scale stay: the anchor follows the turn as a fresh recompute places it.
TEST_F(ViewEngineTest, HalfTurnAboutTheMiddleMovesTheAnchor) {
    Attach();
    engine.mirrorW = 3000;
    engine.mirrorH = 3000;
    // Ten map units per pixel: the 400 x 300 client covers 4000 x 3000 units, enough to hold the
    // whole 3000 x 3000 extent around its middle.
    engine.scale = 1280;
    fw::Point middle{1500, 1500};
    engine.CenterOn(&middle, false);
    engine.selection = kSquare;
    engine.ApplyViewChange(nullptr);
    fw::Point before = engine.anchor;
    ASSERT_NE(before, kOffScreen);
    int32_t x = engine.offsetX;
    int32_t y = engine.offsetY;

    engine.SetOrientation(2);

    // If the offsets had moved, an ordinary view change would update the anchor and the test would
    // prove nothing about the turn.
    ASSERT_EQ(engine.offsetX, x);
    ASSERT_EQ(engine.offsetY, y);
    fw::Point turned = engine.anchor;
    EXPECT_NE(turned, before);
    // No real scale is 0, so this makes ApplyViewChange see a difference and compute the anchor
    // afresh for comparison.
    engine.appliedScale = 0;
    engine.ApplyViewChange(nullptr);
    EXPECT_EQ(turned, engine.anchor);
}

TEST_F(ViewEngineTest, ShowObjectInViewOnlySelects) {
    Attach();
    ShowAround({3100, 3000});
    int32_t x = engine.offsetX;
    // The first argument searches by name, the second by object index; -1 leaves that one out.
    EXPECT_EQ(engine.ShowObject(-1, kNamedLine), 1);
    // The object is already in view, so the picture must not move, yet selection, anchor and
    // blinking cross are still set.
    EXPECT_EQ(engine.offsetX, x);
    EXPECT_EQ(engine.selection, kNamedLine);
    EXPECT_EQ(engine.anchor, (fw::Point{100, 150}));
    EXPECT_EQ(engine.overlayFlags & (OV_BLINK | OV_CROSS), OV_BLINK | OV_CROSS);
}

TEST_F(ViewEngineTest, ShowObjectOutOfViewCentresOnItsMiddlePoint) {
    Attach();
    ShowAround({15000, 15000});
    engine.ClearStateFlags(0xFF);
    EXPECT_EQ(engine.ShowObject(static_cast<int32_t>(names.c), -1), 1);
    EXPECT_EQ(engine.selection, kPointC);
    EXPECT_EQ(engine.anchor, (fw::Point{200, 150}));
    EXPECT_TRUE(engine.HasStateFlag(ES_RERENDER));
    // The closed line's middle point (of three) is (6000, 1000).
    EXPECT_EQ(engine.ShowObject(-1, kClosedLine), 1);
    // The anchor is the middle point the view was centred on, not an end of the line as after a
    // plain pan.
    EXPECT_EQ(engine.anchor, (fw::Point{200, 150}));
    fw::Point centre;
    engine.GetCenterPoint(&centre);
    EXPECT_EQ(centre, (fw::Point{6000, 1000}));
}

TEST_F(ViewEngineTest, ShowObjectZoomsInWhereItsLayerShowsNothing) {
    Attach();
    // Zoom 1 is not above the layer's threshold of 2: scale becomes
    // 128 / 2 - 1, and the view centres on the object though it is in view.
    ShowAround({20010, 20000});
    EXPECT_EQ(engine.ShowObject(-1, kFineDetail), 1);
    // Zoom is 128 / scale. Scale 64 would give exactly 2, which is not above the threshold; 63
    // gives about 2.03.
    EXPECT_EQ(engine.scale, 63);
    fw::Point centre;
    engine.GetCenterPoint(&centre);
    // The view started at x 20010, so a tolerance of 1 still proves that it moved to the object.
    EXPECT_LE(std::abs(centre.x - 20000), 1);
    EXPECT_EQ(engine.selection, kFineDetail);
}

TEST_F(ViewEngineTest, ShowObjectScaleFromAnyThresholdIsDefined) {
    Attach();
    struct Case {
        const char* name;
        float threshold;
        int32_t expected;
    } const cases[] = {
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 14},
        {"infinite", std::numeric_limits<float>::infinity(), 14},
        {"huge", 1e30f, 14},
        {"tiny", 1e-7f, 128000},
    };
    for (const Case& c : cases) {
        // Emptying the list removes the style of the previous case, so this threshold is the only
        // one in the engine's own styles.
        engine.ownStyles.SetCount(0);
        engine.ownStyles.m_nElemSize = sizeof(LayerStyleRec);
        LayerStyleRec style = MakeDefaultLayerStyle(kPointLayerId, c.threshold);
        engine.ownStyles.Add(&style);
        ShowAround({8000, 8000});
        // Zoom is then about 6e-8, below even the 1e-7 threshold, so each case has to compute a
        // new scale. For 1e-7 that is about 1.28e9, cut to 128000; huge thresholds drive it
        // towards 0 and end at 14.
        engine.scale = std::numeric_limits<int32_t>::max();  // the smallest zoom there is
        EXPECT_EQ(engine.ShowObject(-1, kPointC), 1) << c.name;
        EXPECT_EQ(engine.scale, c.expected) << c.name;
    }
}

TEST_F(ViewEngineTest, ShowObjectNotFound) {
    Attach();
    // Neither argument leads to an object, so the call returns 0 and must not store the index 5000
    // as the selection.
    EXPECT_EQ(engine.ShowObject(0x3FFFE, 5000), 0);
    EXPECT_EQ(engine.selection, -1);
}

}  // namespace
}  // namespace render_test
