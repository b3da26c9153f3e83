/*
 * Derives a route file's path from the map's by text alone.
 */
#include "nav/RouteFile.h"

namespace route_file {
namespace {
constexpr std::size_t kPathSize = 260;  // the terminating NUL included
constexpr std::string_view kExtension = ".kvr";
}  // namespace

std::optional<std::string> PathForMap(std::string_view mapFileName) {
    std::size_t dot = mapFileName.find('.');
    // A dot at index 255 gives 259 characters and passes; 256 is refused.
    if (dot == std::string_view::npos || dot + kExtension.size() >= kPathSize) {
        return std::nullopt;
    }
    std::string path(mapFileName.substr(0, dot));
    path += kExtension;
    return path;
}

}  // namespace route_file
