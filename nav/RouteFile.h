#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The route file that lies beside a map: a header text, a version and a
// counted run of RoutePoint records in semicircles.
namespace route_file {

inline constexpr int kHeaderSize = 31;
// "Korvalis route file", CR LF, 0x1A, "###%^*&$" and the terminating NUL.
inline constexpr char kHeaderText[] = "Korvalis route file\r\n\x1a###%^*&$";
static_assert(sizeof kHeaderText == kHeaderSize);
inline constexpr uint32_t kVersion = 0x00010000;
inline constexpr int kPointsOffset = kHeaderSize + 8;

// The map's name cut at its first '.', anywhere in the path, with ".kvr"
// appended; none when the name has no dot or the result would not fit the
// classic 260-character path.
std::optional<std::string> PathForMap(std::string_view mapFileName);

}  // namespace route_file
