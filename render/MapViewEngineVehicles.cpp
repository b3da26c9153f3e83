// CMapViewEngine: the vehicles of the application's table: symbol glyph,
// frames and name.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/CaseTables.h"
#include "common/NumericCast.h"
#include "platform/Canvas.h"
#include "render/CanvasSelection.h"
#include "render/EngineHost.h"
#include "render/MapViewEngine.h"
#include "render/MarkerShapes.h"
#include "render/VehicleRec.h"

namespace {

constexpr std::size_t kVehicleSlots = 2000;
// A glyph whose width was never measured is taken to be as wide as the
// measuring font was high.
constexpr uint16_t kUnmeasuredWidth = 256;
constexpr int64_t kInnerNumerator = 707;
constexpr int64_t kInnerDenominator = 1000;

// The symbol radius in pixels and 0.707 of it, the half side of the inner
// square and the radius of the circle.
struct Radii {
    int64_t r;
    int64_t r2;
};

fw::Color ColorOf(const VehicleRec& vehicle) {
    return fw::Rgb(vehicle.red, vehicle.green, vehicle.blue);
}

// Tenths of a degree, counter-clockwise from the baseline pointing right:
// the glyph points along the heading as if the map's top were north.
int32_t Escapement(int16_t heading) {
    return ((450 - heading) % 360) * 10;
}

void DrawSymbolGlyph(fw::Canvas& dc, VehicleRec& vehicle, fw::Point p, int64_t r,
                     const fw::Font& symbolFont) {
    if (vehicle.symbolWidth == 0) {
        vehicle.symbolWidth = kUnmeasuredWidth;
    }
    fw::Font font = symbolFont;
    font.height = SaturateToInt32(r * kUnmeasuredWidth / vehicle.symbolWidth);
    font.escapement = Escapement(vehicle.heading);
    // A height of 0 would be the default size, not the glyph r pixels wide.
    if (font.height == 0) {
        return;
    }
    FontSelection selected(dc, font);
    const uint32_t previousAlign = dc.SetTextAlign(fw::kTaLeft | fw::kTaBaseline);
    const char glyph = static_cast<char>(vehicle.symbolChar);
    dc.TextOut(p, std::string_view(&glyph, 1));
    dc.SetTextAlign(previousAlign);
}

// Shapes of no size draw nothing.
void DrawFrames(fw::Canvas& dc, const VehicleRec& vehicle, fw::Point p, Radii radii) {
    PenSelection pen(dc, fw::Pen::Solid(1, ColorOf(vehicle)));
    const int64_t r = radii.r;
    const int64_t r2 = radii.r2;
    if ((vehicle.flags & VF_SQUARE) != 0 && r > 0) {
        const fw::Point corners[] = {OffsetPoint(p, 0, -r), OffsetPoint(p, r, 0),
                                     OffsetPoint(p, 0, r), OffsetPoint(p, -r, 0),
                                     OffsetPoint(p, 0, -r)};
        dc.Polyline(corners);
    }
    if ((vehicle.flags & VF_INNER_SQUARE) != 0 && r2 > 0) {
        const fw::Point corners[] = {OffsetPoint(p, -r2, -r2), OffsetPoint(p, r2, -r2),
                                     OffsetPoint(p, r2, r2), OffsetPoint(p, -r2, r2),
                                     OffsetPoint(p, -r2, -r2)};
        dc.Polyline(corners);
    }
    if ((vehicle.flags & VF_CIRCLE) != 0 && r2 > 0) {
        BrushSelection hollow(dc, fw::Brush::Hollow());
        const fw::Point topLeft = OffsetPoint(p, -r2, -r2);
        const fw::Point bottomRight = OffsetPoint(p, r2, r2);
        dc.Ellipse({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    }
}

// Centred under the frames on the canvas's background colour, in the names
// font that DrawVehicles selected.
void DrawName(fw::Canvas& dc, const VehicleRec& vehicle, fw::Point p, int64_t r2) {
    char stored[VehicleRec::kNameSize + 1] = {};
    std::memcpy(stored, vehicle.name, VehicleRec::kNameSize);
    char name[VehicleRec::kNameSize + 1];
    CopyViaCaseTable(stored, name);
    const fw::Size size = dc.TextExtent(name);
    const int32_t left = SaturateToInt32(int64_t{p.x} - size.width / 2 - 1);
    const int32_t top = OffsetPoint(p, 0, r2 + 1).y;
    const fw::Rect box{left, top, SaturateToInt32(int64_t{left} + size.width),
                       SaturateToInt32(int64_t{top} + size.height)};
    const fw::BkMode previousMode = dc.SetBkMode(fw::BkMode::Opaque);
    dc.DrawText(box, name, fw::kDtLeft);
    dc.SetBkMode(previousMode);
}

}  // namespace

void CMapViewEngine::DrawVehicles(fw::Canvas& dc, uint16_t hideBlinking) {
    EngineHost* host = GetEngineHost();
    if (host == nullptr) {
        return;
    }
    std::span<VehicleRec> vehicles = host->Vehicles();
    vehicles = vehicles.first(std::min(vehicles.size(), kVehicleSlots));
    const fw::Font symbolFont = host->VehicleSymbolFont();
    // Each glyph's font selection puts the names font back for the name.
    NamesFontSelection namesFont(dc);
    for (VehicleRec& vehicle : vehicles) {
        const bool hidden = (vehicle.flags & VF_BLINK) != 0 && hideBlinking != 0;
        if (!hidden && vehicle.HasPosition()) {
            DrawVehicle(dc, vehicle, symbolFont);
        }
    }
}

// The radius comes from the screen x of the symbol's corner, which every
// orientation turns into a distance along one screen axis.
void CMapViewEngine::DrawVehicle(fw::Canvas& dc, VehicleRec& vehicle,
                                 const fw::Font& symbolFont) const {
    const fw::Point p = ToScreen({vehicle.x, vehicle.y});
    const fw::Point corner = ToScreen({SaturateToInt32(int64_t{vehicle.x} + vehicle.symbolSize),
                                       SaturateToInt32(int64_t{vehicle.y} + vehicle.symbolSize)});
    const int64_t r = std::max<int64_t>(std::abs(int64_t{corner.x} - p.x), vehicle.minSymbolPixels);
    const Radii radii{r, r * kInnerNumerator / kInnerDenominator};
    const fw::BkMode previousMode = dc.SetBkMode(fw::BkMode::Transparent);
    const fw::Color previousColor = dc.SetTextColor(ColorOf(vehicle));
    if ((vehicle.flags & VF_SYMBOL) != 0) {
        DrawSymbolGlyph(dc, vehicle, p, r, symbolFont);
    }
    DrawFrames(dc, vehicle, p, radii);
    if ((vehicle.flags & VF_NAME) != 0) {
        DrawName(dc, vehicle, p, radii.r2);
    }
    dc.SetTextColor(previousColor);
    dc.SetBkMode(previousMode);
}
