// kv99_maprender MAP.pkv OUT.png [--size WxH] [--center X,Y] [--scale S]
// [--orientation 0-3] [--color]: renders a map as a map window would.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "mapdata/SharedMap.h"
#include "platform/ImageCanvas.h"
#include "platform/ImageFile.h"
#include "platform/OffscreenGui.h"
#include "render/MapViewEngine.h"
#include "tools/console/ConsoleMessages.h"
#include "tools/console/ToolMap.h"

namespace {

constexpr fw::Size kDefaultSize{1024, 768};

struct Options {
    std::string map;
    std::string output;
    fw::Size size = kDefaultSize;
    std::optional<fw::Point> centre;
    std::optional<int32_t> scale;
    int32_t orientation = 0;
    bool colour = false;
};

// Two integers joined by `separator`, nothing else.
bool ParsePair(const std::string& text, char separator, int32_t& a, int32_t& b) {
    char* end = nullptr;
    const long first = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != separator) {
        return false;
    }
    const char* second = end + 1;
    const long last = std::strtol(second, &end, 10);
    if (end == second || *end != '\0') {
        return false;
    }
    a = static_cast<int32_t>(std::clamp<long>(first, INT32_MIN, INT32_MAX));
    b = static_cast<int32_t>(std::clamp<long>(last, INT32_MIN, INT32_MAX));
    return true;
}

bool ParseNumber(const std::string& text, int32_t& value) {
    int32_t unused = 0;
    return ParsePair(text + ",0", ',', value, unused);
}

bool ParseOption(const std::string& name, const std::string& value, Options& options) {
    if (name == "--size") {
        return ParsePair(value, 'x', options.size.width, options.size.height) &&
               options.size.width > 0 && options.size.height > 0 &&
               options.size.width <= fw::Canvas::kMaxSide &&
               options.size.height <= fw::Canvas::kMaxSide;
    }
    if (name == "--center") {
        options.centre.emplace();
        return ParsePair(value, ',', options.centre->x, options.centre->y);
    }
    if (name == "--scale") {
        options.scale.emplace();
        return ParseNumber(value, *options.scale) && *options.scale > 0;
    }
    if (name == "--orientation") {
        return ParseNumber(value, options.orientation) && options.orientation >= 0 &&
               options.orientation <= 3;
    }
    return false;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--color") {
            options.colour = true;
        } else if (argument.starts_with("--")) {
            if (i + 1 >= argc || !ParseOption(argument, argv[++i], options)) {
                return false;
            }
        } else if (options.map.empty()) {
            options.map = argument;
        } else if (options.output.empty()) {
            options.output = argument;
        } else {
            return false;
        }
    }
    return !options.output.empty();
}

class RenderEngine : public CMapViewEngine {
public:
    void PaintBackBuffer(fw::Canvas&) override {}
};

// The scale at which the map's extent fills the picture, its longer side
// running past it, as a window shows a map it opens.
int32_t FillingScale(const MapFileHeader& header, fw::Size size) {
    const double unitsX = static_cast<double>(header.xMax) - header.xMin;
    const double unitsY = static_cast<double>(header.yMax) - header.yMin;
    return static_cast<int32_t>(
        std::clamp(128.0 * std::min(unitsX / size.width, unitsY / size.height), 1.0, 1e9));
}

fw::Point ExtentCentre(const MapFileHeader& header) {
    return {static_cast<int32_t>((int64_t{header.xMin} + header.xMax) / 2),
            static_cast<int32_t>((int64_t{header.yMin} + header.yMax) / 2)};
}

int Render(const Options& options, CSharedMap& map) {
    CSharedMap* mapPtr = &map;
    RenderEngine engine;
    if (engine.AttachMap(&mapPtr) == 0) {
        std::fprintf(stderr, "kv99_maprender: the map's drawing buffers could not be allocated\n");
        return 1;
    }
    const fw::Rect rect{0, 0, options.size.width, options.size.height};
    engine.clientRect = rect;
    if (options.colour) {
        engine.SetStateFlags(ES_COLOR);
    } else {
        engine.ClearStateFlags(ES_COLOR);
    }
    engine.orientation = options.orientation;
    engine.scale = engine.LimitScale(options.scale.value_or(FillingScale(map.m_Header, options.size)));
    const fw::Point centre = options.centre.value_or(ExtentCentre(map.m_Header));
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

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: kv99_maprender MAP.pkv OUT.png [--size WxH] [--center X,Y] "
                     "[--scale S] [--orientation 0-3] [--color]\n");
        return 2;
    }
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
