#pragma once

#include <string>
#include <string_view>

// Path helpers for map file names, which may use '/' or '\' between folders.
namespace map_paths {

// The text after the last '/' or '\', or all of it.
std::string_view FilePart(std::string_view path);

// The text up to and including the last '/' or '\'; empty when there is none.
std::string_view FolderPart(std::string_view path);

}  // namespace map_paths
