// CMapViewEngine: the map renderer's steps around the layer pass, and the
// symbol blit.
#include <algorithm>
#include <array>
#include <optional>

#include "common/NumericCast.h"
#include "mapdata/SharedMap.h"
#include "platform/Canvas.h"
#include "platform/Sleep.h"
#include "platform/WaitCursor.h"
#include "render/MapViewEngine.h"
#include "render/MapViewEngineDraw.h"
#include "render/PathLabel.h"

namespace {

// Renders one picture of the map into a canvas. DrawMap turns the device rectangle into the
// visible map window, gathers the render's values in a MapRenderPass, then paints background,
// layers, route, street labels and object names, later steps over earlier ones. The label arrays
// are emptied first and the street labels come after the layers, because they letter the paths
// left in pathLabels. ES_DRAWMAP is held throughout, so a nested call returns at once.
constexpr int32_t kCrossPenWidth = 5;
constexpr fw::Color kCrossColour = fw::Rgb(255, 0, 0);
constexpr uint32_t kRenderPauseMs = 20;
constexpr int kPixelShift = 7;  // map units per pixel are scale / 128
constexpr int32_t kToleranceDivisor = 10;

fw::Rect MapExtent(const MapFileHeader& header) {
    return {SaturateToInt32(header.xMin), SaturateToInt32(header.yMin),
            SaturateToInt32(header.xMax), SaturateToInt32(header.yMax)};
}

// Rectangles that do not overlap give an inverted result: 300 to 400 limited to 0 to 200 becomes
// left 300, right 200.
fw::Rect ClampedTo(const fw::Rect& r, const fw::Rect& limit) {
    return {std::max(r.left, limit.left), std::max(r.top, limit.top),
            std::min(r.right, limit.right), std::min(r.bottom, limit.bottom)};
}

// A window without a map shows a red cross from the origin.
void DrawNoMapCross(fw::Canvas& dc, const fw::Rect& rect) {
    const fw::Pen previous = dc.SelectPen(fw::Pen::Solid(kCrossPenWidth, kCrossColour));
    const std::array<fw::Point, 2> falling = {fw::Point{0, 0}, fw::Point{rect.right, rect.bottom}};
    const std::array<fw::Point, 2> rising = {fw::Point{0, rect.bottom}, fw::Point{rect.right, 0}};
    dc.Polyline(falling);
    dc.Polyline(rising);
    dc.SelectPen(previous);
}

// The render's values from the window's view; visibleWindow is set already.
MapRenderPass MakePass(const CMapViewEngine& engine, const CSharedMap& map, const fw::Rect& rect) {
    // The tolerance is in whole map units: scale 12800 gives 100 units per pixel and a tolerance
    // of 10, while scales from 0 to 1279 give 0. The initial pen and brush stay empty until
    // DrawMap reads them from the canvas.
    return {
        .map = map,
        .styles = *engine.ActiveStyles(),
        .rect = rect,
        .zoom = engine.Zoom(),
        .colour = engine.HasStateFlag(ES_COLOR),
        .cells = CellWindow::Of(engine.visibleWindow),
        .tolerance = (engine.scale >> kPixelShift) / kToleranceDivisor,
        .initialPen = {},
        .initialBrush = {},
    };
}

}  // namespace

fw::Color MapRenderPass::ColourOf(const StyleColor& c) const {
    return colour ? fw::Rgb(c.red, c.green, c.blue) : fw::Rgb(c.grey, c.grey, c.grey);
}

void CMapViewEngine::StretchSymbol(fw::Canvas& target, const fw::Point* centre,
                                   const fw::MonoBitmap& symbol, int16_t dots) {
    // Sizes are computed in 64 bits and the corner is saturated. A symbol 15 wide at 3 dots covers
    // 45 pixels, so around x 100 it starts at 100 - 22 = 78.
    const int64_t width = int64_t{symbol.width()} * dots;
    const int64_t height = int64_t{symbol.height()} * dots;
    const fw::Point topLeft{SaturateToInt32(centre->x - width / 2),
                            SaturateToInt32(centre->y - height / 2)};
    target.DrawMonoBitmap(topLeft, dots, symbol);
}

void CMapViewEngine::DrawMap(fw::Canvas& dc, const fw::Rect* rect) {
    if (HasStateFlag(ES_DRAWMAP)) {
        return;
    }
    PushHistory();
    // Each return below must clear this flag; left set, it would turn every later call away until
    // a reset.
    SetStateFlags(ES_DRAWMAP);
    const CSharedMap* map = DrawnMap();
    if (map == nullptr || pointBuffer == nullptr || pathBuffer == nullptr) {
        DrawNoMapCross(dc, *rect);
        ClearStateFlags(ES_DRAWMAP);
        return;
    }
    // Emptied before the test for an empty map, so that no labels of the previous picture remain
    // after it.
    pathLabels.SetCount(0);
    pathPoints.SetCount(0);
    labelBoxes.SetCount(0);
    // A map without coordinates leaves the canvas as it was, with neither background nor cross.
    if (map->m_Header.coordWordCount == 0) {
        ClearStateFlags(ES_DRAWMAP);
        return;
    }
    fw::BeginWaitCursor();
    labelsFull = 0;
    penCache = kNoPenSelected;
    // Must come before MakePass, which derives the cell window from visibleWindow.
    ScreenRectToMap(rect, &visibleWindow, 0);
    MapRenderPass pass = MakePass(*this, *map, *rect);
    DrawBackground(dc, pass);
    linePen1 = linePen2 = outlinePen = fw::Pen::Solid(1, fw::kBlack);
    fillBrush = fw::Brush::Solid(fw::kWhite);
    // Selecting returns what the canvas held before, so selecting and at once selecting back reads
    // the canvas's own pen and brush.
    pass.initialPen = dc.SelectPen(linePen1);
    pass.initialBrush = dc.SelectBrush(fillBrush);
    dc.SelectPen(pass.initialPen);
    dc.SelectBrush(pass.initialBrush);
    DrawLayers(*this, dc, pass);
    if (routeShown & 1) {
        routeResult.Draw(*this, dc);
    }
    DrawStreetLabels(dc, pass);
    dc.SetBkMode(fw::BkMode::Transparent);
    // The layers' stopPlacing is passed on, so label boxes that filled up during the symbols also
    // hold back the names.
    DrawObjectNames(dc, rect, pass.stopPlacing);
    fw::EndWaitCursor();
    // The canvas gets its own pen and brush back before the engine gives up the ones it drew with.
    dc.SelectPen(pass.initialPen);
    dc.SelectBrush(pass.initialBrush);
    linePen1 = linePen2 = outlinePen = fw::Pen{};
    fillBrush = fw::Brush{};
    ClearStateFlags(ES_DRAWMAP);
    fw::Sleep(kRenderPauseMs);
}

// The map's extent in the background colour of the document's own map;
// outside it the target keeps what it held.
void CMapViewEngine::DrawBackground(fw::Canvas& dc, const MapRenderPass& pass) {
    // The colour comes from the attached map but the extent from the drawn one, which differ when
    // a view-type map is drawn through its prototype.
    const MapFileHeader& own = AttachedMap()->m_Header;
    const StyleColor background{own.backgroundGrey, own.backgroundRed, own.backgroundGreen,
                                own.backgroundBlue};
    const fw::Rect extent = MapExtent(pass.map.m_Header);
    fw::Rect screen;
    MapRectToScreen(&extent, &screen);
    fillBrush = fw::Brush::Solid(pass.ColourOf(background));
    dc.FillRect(ClampedTo(screen, pass.rect), fillBrush);
    fillBrush = fw::Brush{};
}

// Newest path first; the style is looked up again only when the layer changes.
void CMapViewEngine::DrawStreetLabels(fw::Canvas& dc, const MapRenderPass& pass) {
    // Takes the layer pass's pen off the canvas before linePen1 is replaced.
    dc.SelectPen(pass.initialPen);
    linePen1 = fw::Pen::Solid(1, fw::kBlack);
    dc.SelectPen(linePen1);
    // Empty at first, which compares unequal to every layer number, so even layer 0 gets its
    // look-up.
    std::optional<uint8_t> styledLayer;
    const LayerStyleRec* style = nullptr;
    for (int32_t r = pathLabels.GetCount() - 1; r >= 0; --r) {
        PathLabelRec& path = *pathLabels.At<PathLabelRec>(r);
        const uint8_t layer = path.LayerIndex();
        if (layer != styledLayer) {
            styledLayer = layer;
            // A layer number beyond the drawn map's layers gives no style, and its paths are
            // passed over.
            style = layer < pass.map.LayerCount()
                        ? pass.styles.FindLayerStyle(pass.map.GetLayer(layer)->layerId, pass.zoom)
                        : nullptr;
        }
        if (style != nullptr) {
            DrawPathLabel(dc, &path, style);
        }
    }
}
