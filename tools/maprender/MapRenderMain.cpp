// kv99_maprender MAP.pkv OUT.png [--size WxH] [--center X,Y] [--scale S]
// [--orientation 0-3] [--color]: renders a map as a map window would.
#include <cstdio>
#include <memory>
#include <string>

#include "mapdata/SharedMap.h"
#include "platform/ImageCanvas.h"
#include "platform/ImageFile.h"
#include "platform/OffscreenGui.h"
#include "render/MapViewEngine.h"
#include "tools/console/ConsoleMessages.h"
#include "tools/console/ToolMap.h"
#include "tools/maprender/RenderOptions.h"

namespace {

using maprender::Options;

// Draws a single frame into memory and saves it. The result is the exit status: 1 if the buffers
// or the file fail, otherwise 0.
int Render(const Options& options, CSharedMap& map) {
    // AttachMap wants the address of a map pointer. This one is declared before the engine and so
    // outlives it.
    CSharedMap* mapPtr = &map;
    CMapViewEngine engine;
    if (engine.AttachMap(&mapPtr) == 0) {
        std::fprintf(stderr, "kv99_maprender: the map's drawing buffers could not be allocated\n");
        return 1;
    }
    const fw::Rect rect{0, 0, options.size.width, options.size.height};
    engine.clientRect = rect;
    if (options.colour) {
        engine.SetStateFlags(ES_COLOR);
    } else {
        // The flag is set or cleared explicitly, so the picture doesn't depend on the engine's
        // initial state.
        engine.ClearStateFlags(ES_COLOR);
    }
    engine.orientation = options.orientation;
    // Without a given scale or centre, the view is derived from the map's extent. The engine may
    // limit even a requested scale, which is why the closing message prints engine.scale and not
    // the option.
    engine.scale = engine.LimitScale(options.scale.value_or(maprender::FillingScale(map.m_Header, options.size)));
    const fw::Point centre = options.centre.value_or(maprender::ExtentCentre(map.m_Header));
    engine.CenterOn(&centre, false, &rect);
    fw::ImageCanvas canvas(options.size);
    engine.DrawMap(canvas, &rect);
    if (!fw::SavePng(canvas, options.output)) {
        std::fprintf(stderr, "kv99_maprender: cannot write %s\n", options.output.c_str());
        return 1;
    }
    std::printf("%s: %dx%d, centre %d,%d, scale %d, orientation %d%s\n", options.output.c_str(),
                options.size.width, options.size.height, centre.x, centre.y, engine.scale,
                engine.orientation, options.colour ? ", colour" : "");
    return 0;
}

}  // namespace

// Exits with 2 for a bad command line and 1 when loading or rendering fails. Messages shown along
// the way don't change the status.
int main(int argc, char** argv) {
    Options options;
    if (!maprender::ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: kv99_maprender MAP.pkv OUT.png [--size WxH] [--center X,Y] "
                     "[--scale S] [--orientation 0-3] [--color]\n");
        return 2;
    }
    // Created before the map is loaded and destroyed after it, since the map lives only inside the
    // if below.
    fw::OffscreenGui gui;
    console::ConsoleMessageService messages;
    fw::SetMessageService(&messages);
    int result = 1;
    if (std::unique_ptr<CSharedMap> map = console::LoadToolMap(options.map.c_str(), "kv99_maprender")) {
        result = Render(options, *map);
    }
    fw::SetMessageService(nullptr);
    return result;
}
