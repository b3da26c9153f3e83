/*
 * Checks the satellite plot by painting it on a canvas that records its calls, then comparing
 * their kinds, coordinates, pens and brushes. The order of calls matters: the background and the
 * four grid shapes come first, and the satellites follow from index 5.
 */
#include "dialogs/SkyPlot.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/RecordingCanvas.h"

namespace {

using Kind = fw::CanvasCall::Kind;

// 201 x 161: centre (100, 80), horizon radius 77, 45 degrees at 38.
constexpr fw::Rect kClient{0, 0, 201, 161};
constexpr fw::Color kGrey = fw::Rgb(192, 192, 192);

// The visible count is separate from the list, so a test can claim more satellites than the record
// holds. The list itself must fit the array, as the index is not checked.
GpsFix FixWith(std::vector<GpsSatellite> satellites, int visible) {
    GpsFix fix{};
    fix.size = GpsFix::kRecordSize;
    fix.satellitesVisible = static_cast<uint8_t>(visible);
    for (std::size_t i = 0; i < satellites.size(); ++i) {
        fix.satellites[i] = satellites[i];
    }
    return fix;
}

std::vector<fw::CanvasCall> Paint(const GpsFix& fix) {
    fw::RecordingCanvas canvas;
    PaintSkyPlot(canvas, kClient, fix);
    EXPECT_EQ(canvas.state().brush, fw::Brush::Solid(fw::kWhite)) << "the brush is given back";
    EXPECT_EQ(canvas.state().pen, fw::Pen{}) << "the pen is given back";
    return canvas.calls();
}

// A fatal assertion needs a function returning void, and it leaves only this helper; the calling
// test goes on.
void ExpectLine(const fw::CanvasCall& call, fw::Point from, fw::Point to, fw::Color color) {
    ASSERT_EQ(call.kind, Kind::Polyline);
    EXPECT_EQ(call.points, (std::vector<fw::Point>{from, to}));
    EXPECT_EQ(call.state.pen.color, color);
}

void ExpectCircle(const fw::CanvasCall& call, const fw::Rect& box, fw::Color color) {
    ASSERT_EQ(call.kind, Kind::Ellipse);
    EXPECT_EQ(call.rect, box);
    EXPECT_EQ(call.state.pen.color, color);
    EXPECT_EQ(call.state.brush, fw::Brush::Hollow());
}

TEST(SkyPlot, NoSatellitesDrawsOnlyTheGrid) {
    const std::vector<fw::CanvasCall> calls = Paint(FixWith({}, 0));
    ASSERT_EQ(calls.size(), 5u);
    ASSERT_EQ(calls[0].kind, Kind::FillRect);
    // The background has to be the first call, or it would cover the grid.
    EXPECT_EQ(calls[0].rect, kClient);
    EXPECT_EQ(calls[0].brush, fw::Brush::Solid(kGrey));
    ExpectLine(calls[1], {100, 0}, {100, 161}, fw::kWhite);
    ExpectLine(calls[2], {0, 80}, {201, 80}, fw::kWhite);
    // The boxes are the centre plus and minus the radius: 100 - 77 = 23 and 100 + 77 = 177 across,
    // 80 - 77 = 3 and 80 + 77 = 157 down.
    ExpectCircle(calls[3], {23, 3, 177, 157}, fw::kWhite);
    ExpectCircle(calls[4], {62, 42, 138, 118}, fw::kWhite);
}

// A satellite: its signal circle (radius snr / 3, when 1 or more) and its
// cross, in the canvas's own pen, at (90 - elevation) x R / 90 from the
// centre, the offsets truncated toward zero.
TEST(SkyPlot, SatellitesByElevationAzimuthAndSignal) {
    struct Case {
        GpsSatellite satellite;
        fw::Point at;
        int32_t radius;  // 0: no circle
    };
    // The distance is cut to an integer before the angle is applied. At elevation 45 it is 45 x 77
    // / 90 = 38.5, so 38; times 0.707 that is 26.9, cut to 26, which gives (74, 106).
    const Case cases[] = {
        {{1, 0, 90, 30}, {177, 80}, 10},   // east on the horizon
        {{2, 0, 0, 3}, {100, 3}, 1},       // north: the smallest circle
        {{3, 90, 0, 2}, {100, 80}, 0},     // the zenith, too weak for a circle
        {{4, 45, 225, 0}, {74, 106}, 0},   // south-west: -26.9 -> -26, not -27
        {{5, 30, -90, 17}, {49, 80}, 5},   // azimuth -90 is west
    };
    for (const Case& c : cases) {
        const std::vector<fw::CanvasCall> calls = Paint(FixWith({c.satellite}, 1));
        // Five grid calls, the circle if there is one, and two strokes for the cross.
        const std::size_t expected = 5 + (c.radius > 0 ? 1 : 0) + 2;
        ASSERT_EQ(calls.size(), expected) << int{c.satellite.id};
        std::size_t next = 5;
        if (c.radius > 0) {
            ExpectCircle(calls[next++],
                         {c.at.x - c.radius, c.at.y - c.radius, c.at.x + c.radius, c.at.y + c.radius},
                         fw::kBlack);
        }
        ExpectLine(calls[next++], {c.at.x - 5, c.at.y}, {c.at.x + 5, c.at.y}, fw::kBlack);
        ExpectLine(calls[next], {c.at.x, c.at.y - 5}, {c.at.x, c.at.y + 5}, fw::kBlack);
    }
}

TEST(SkyPlot, AtMostTwelveSatellites) {
    // With no signal there is no circle, so each satellite adds exactly two calls: twelve make 5 +
    // 24 = 29.
    const std::vector<GpsSatellite> twelve(GpsFix::kMaxSatellites, GpsSatellite{1, 10, 10, 0});
    for (int visible : {12, 13, 255}) {
        const std::vector<fw::CanvasCall> calls = Paint(FixWith(twelve, visible));
        EXPECT_EQ(calls.size(), 5u + 2u * GpsFix::kMaxSatellites) << visible;
    }
    EXPECT_EQ(Paint(FixWith(twelve, 3)).size(), 5u + 2u * 3u) << "only the visible ones";
}

}  // namespace
