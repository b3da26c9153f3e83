/*
 * Draws a map twice through one engine on a 64 by 48 canvas, the second time with the colour flag
 * set as well. A map the engine will not attach is skipped. The sleep function is replaced for the
 * duration and put back on either path.
 */
#include "tests/fuzz/RenderLoadedMap.h"

#include <algorithm>
#include <cstdint>

#include "mapdata/SharedMap.h"
#include "platform/ImageCanvas.h"
#include "platform/OffscreenGui.h"
#include "platform/Sleep.h"
#include "render/MapViewEngine.h"

namespace {

constexpr fw::Rect kImage{0, 0, 64, 48};
constexpr int32_t kCloseScale = 200;

void NoPause(uint32_t) {}

// Scales the longer side of the extent by 128 / 64, so 6400 units give 12800. The differences are
// taken in 64 bits because two 32-bit limits can lie further apart than 32 bits hold, and an empty
// or reversed extent is raised to 1.
int32_t WholeExtentScale(const MapFileHeader& header) {
    const int64_t units = std::max<int64_t>(int64_t{header.xMax} - header.xMin,
                                            int64_t{header.yMax} - header.yMin);
    return static_cast<int32_t>(std::clamp<int64_t>(units * 128 / kImage.right, 1, INT32_MAX));
}

void RenderAt(CMapViewEngine& engine, int32_t scale, int32_t orientation, const fw::Point& centre) {
    engine.orientation = orientation;
    engine.scale = engine.LimitScale(scale);
    engine.CenterOn(&centre, false, &kImage);
    fw::ImageCanvas canvas({kImage.right, kImage.bottom});
    engine.DrawMap(canvas, &kImage);
}

}  // namespace

void RenderLoadedMap(CSharedMap& map) {
    static fw::OffscreenGui gui;  // text needs it
    fw::ReplaceSleep(NoPause);
    CSharedMap* mapPtr = &map;
    CMapViewEngine engine;
    if (engine.AttachMap(&mapPtr) != 0) {
        engine.clientRect = kImage;
        engine.routeShown = 1;
        const MapFileHeader& header = map.m_Header;
        const fw::Point centre{static_cast<int32_t>((int64_t{header.xMin} + header.xMax) / 2),
                               static_cast<int32_t>((int64_t{header.yMin} + header.yMax) / 2)};
        RenderAt(engine, WholeExtentScale(header), 0, centre);
        engine.SetStateFlags(ES_COLOR);
        RenderAt(engine, kCloseScale, 1, centre);
    }
    fw::ReplaceSleep(nullptr);
}
