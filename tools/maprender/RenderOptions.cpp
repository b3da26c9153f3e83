/*
 * Turns the renderer's command line into Options and derives a default view from the map's header.
 * ParseOptions sorts the arguments and passes each option that has a value to ParseOption, which
 * also checks its range. The first bad argument ends parsing with false and may leave the options
 * half filled, so they are to be used only after success. Scale and centre stay unset unless
 * given, and FillingScale and ExtentCentre can then stand in for them.
 */
#include "tools/maprender/RenderOptions.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/Canvas.h"

namespace maprender {
namespace {

// Two integers joined by `separator`, nothing else.
bool ParsePair(const std::string& text, char separator, int32_t& a, int32_t& b) {
    char* end = nullptr;
    const long first = std::strtol(text.c_str(), &end, 10);
    // strtol leaves end at the start when it finds no digits, and otherwise on the first character
    // it can't use, which must be the separator.
    if (end == text.c_str() || *end != separator) {
        return false;
    }
    const char* second = end + 1;
    const long last = std::strtol(second, &end, 10);
    if (end == second || *end != '\0') {
        return false;
    }
    // long can be wider than 32 bits, so large values are held at the limit instead of wrapping:
    // 3000000000 becomes 2147483647.
    a = static_cast<int32_t>(std::clamp<long>(first, INT32_MIN, INT32_MAX));
    b = static_cast<int32_t>(std::clamp<long>(last, INT32_MIN, INT32_MAX));
    return true;
}

bool ParseNumber(const std::string& text, int32_t& value) {
    int32_t unused = 0;
    // The added second number lets ParsePair do all the checking: "12" becomes "12,0" and passes,
    // while "12x" and "1,2" fail.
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
        // The optional must hold a value before ParsePair can write into it. It stays set after a
        // failed parse, but then ParseOptions fails as a whole.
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

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--color") {
            options.colour = true;
        } else if (argument.starts_with("--")) {
            // The next argument is taken as the value whatever it begins with, so a negative
            // centre such as -5,3 works.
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
    // The output is filled only after the map, so this one test covers both.
    return !options.output.empty();
}

// Takes the smaller ratio of units to pixels, so the map fills the picture and the longer
// direction is cropped. An extent of 12800 by 6400 on 640 by 640 pixels has ratios 20 and 10,
// giving 1280. The clamp keeps an empty extent at 1 and the result within 32 bits.
int32_t FillingScale(const MapFileHeader& header, fw::Size size) {
    const double unitsX = static_cast<double>(header.xMax) - header.xMin;
    const double unitsY = static_cast<double>(header.yMax) - header.yMin;
    return static_cast<int32_t>(
        std::clamp(128.0 * std::min(unitsX / size.width, unitsY / size.height), 1.0, 1e9));
}

fw::Point ExtentCentre(const MapFileHeader& header) {
    // The sum is taken in 64 bits so that two large bounds can't overflow before the halving.
    return {static_cast<int32_t>((int64_t{header.xMin} + header.xMax) / 2),
            static_cast<int32_t>((int64_t{header.yMin} + header.yMax) / 2)};
}

}  // namespace maprender
