/*
 * Draws a grid and the visible satellites onto a control's canvas, with the distance from the
 * centre falling linearly as elevation rises. PaintSkyPlot clears the area, works out the centre
 * and the horizon radius, and passes both to DrawGrid and DrawSatellite. The pen and brush are put
 * back after use, so the satellites are drawn with the canvas's own pen and not the grid's white
 * one.
 */
#include "dialogs/SkyPlot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/NumericCast.h"

namespace {

constexpr int32_t kCrossArm = 5;

void DrawLine(fw::Canvas& canvas, fw::Point from, fw::Point to) {
    const fw::Point line[] = {from, to};
    canvas.Polyline(line);
}

void DrawCircle(fw::Canvas& canvas, fw::Point centre, int32_t radius) {
    canvas.Ellipse({centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius});
}

void DrawGrid(fw::Canvas& canvas, const fw::Rect& client, fw::Point centre, int32_t horizon) {
    const fw::Pen previous = canvas.SelectPen(fw::Pen::Solid(1, fw::kWhite));
    DrawLine(canvas, {centre.x, 0}, {centre.x, client.bottom});
    DrawLine(canvas, {0, centre.y}, {client.right, centre.y});
    DrawCircle(canvas, centre, horizon);
    DrawCircle(canvas, centre, horizon / 2);
    canvas.SelectPen(previous);
}

void DrawSatellite(fw::Canvas& canvas, fw::Point centre, int32_t horizon,
                   const GpsSatellite& satellite) {
    // Multiplying before dividing keeps the integer precision: elevation 30 with a horizon of 120
    // pixels gives 60 * 120 / 90 = 80 pixels from the centre.
    const int32_t distance = (90 - int32_t{satellite.elevation}) * horizon / 90;
    const double azimuth = satellite.azimuth * std::numbers::pi / 180.0;
    // Azimuth runs clockwise from north and y grows downwards, hence the sine for x and a
    // subtracted cosine for y.
    const fw::Point at{centre.x + TruncateToInt32(std::sin(azimuth) * distance),
                       centre.y - TruncateToInt32(std::cos(azimuth) * distance)};
    const int32_t radius = satellite.snr / 3;
    if (radius >= 1) {
        DrawCircle(canvas, at, radius);
    }
    DrawLine(canvas, {at.x - kCrossArm, at.y}, {at.x + kCrossArm, at.y});
    DrawLine(canvas, {at.x, at.y - kCrossArm}, {at.x, at.y + kCrossArm});
}

}  // namespace

void PaintSkyPlot(fw::Canvas& canvas, const fw::Rect& client, const GpsFix& fix) {
    canvas.FillRect(client, fw::Brush::Solid(fw::Rgb(192, 192, 192)));
    const fw::Point centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    const int32_t horizon = std::min(centre.x, centre.y) - 3;
    // Hollow, so that the circles do not cover the grid or satellites drawn earlier.
    const fw::Brush previous = canvas.SelectBrush(fw::Brush::Hollow());
    DrawGrid(canvas, client, centre, horizon);
    // The count is the driver's data and must not lead past the end of the array.
    const int visible = std::min<int>(fix.satellitesVisible, GpsFix::kMaxSatellites);
    for (int i = 0; i < visible; ++i) {
        DrawSatellite(canvas, centre, horizon, fix.satellites[i]);
    }
    canvas.SelectBrush(previous);
}
