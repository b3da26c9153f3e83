#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mapdata/MapFileHeader.h"
#include "platform/CanvasTypes.h"
#include "platform/Geometry.h"

// The command line of kv99_maprender and the view it asks for.
namespace maprender {

inline constexpr fw::Size kDefaultSize{1024, 768};

struct Options {
    std::string map;
    std::string output;
    fw::Size size = kDefaultSize;
    std::optional<fw::Point> centre;  // map units; the extent's centre without one
    std::optional<int32_t> scale;     // map units per 128 pixels; filling without one
    int32_t orientation = 0;
    bool colour = false;
};

// MAP OUT [--size WxH] [--center X,Y] [--scale S] [--orientation 0-3]
// [--color]; false for anything else or a value out of range.
bool ParseOptions(int argc, char** argv, Options& options);

// The scale at which the map's extent fills the picture, its longer side
// running past it, as a window shows a map it opens.
int32_t FillingScale(const MapFileHeader& header, fw::Size size);

fw::Point ExtentCentre(const MapFileHeader& header);

}  // namespace maprender
