#pragma once

#include <cstdint>

#include "platform/CanvasTypes.h"
#include "platform/Geometry.h"
#include "render/CellWindow.h"

class CLayerStyleArray;
class CMapViewEngine;
class CSharedMap;
struct StyleColor;

namespace fw {
class Canvas;
}

// The values of one render that the renderer's files share.
struct MapRenderPass {
    const CSharedMap& map;  // the drawn map
    const CLayerStyleArray& styles;
    fw::Rect rect;  // the device rectangle the picture covers
    float zoom;
    bool colour;
    CellWindow cells;
    // Map units under a tenth of a pixel; 0 at fine scales.
    int32_t tolerance;
    // What dc held before the render, selected back before each layer and at the end.
    fw::Pen initialPen;
    fw::Brush initialBrush;
    // Set once the label boxes refuse one: no symbol or name is placed after.
    bool stopPlacing = false;

    fw::Color ColourOf(const StyleColor& colour) const;
};

// Draws the layers from the first to the last into dc.
void DrawLayers(CMapViewEngine& engine, fw::Canvas& dc, MapRenderPass& pass);
