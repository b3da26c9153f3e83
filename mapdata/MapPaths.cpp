/*
 * Cuts a path at its last separator without copying, so each result views the caller's characters
 * and lives no longer than they do.
 */
#include "mapdata/MapPaths.h"

namespace map_paths {

std::string_view FilePart(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FolderPart(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

}  // namespace map_paths
