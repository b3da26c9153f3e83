// kv99_mapgen [--large] [--seed N] OUTPUT.pkv: writes a generated city map.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "tools/console/ConsoleMessages.h"
#include "tools/mapgen/CityMapGenerator.h"

namespace {

struct Options {
    bool large = false;
    uint64_t seed = 1;
    std::string output;
};

// The first argument that does not begin with '-' becomes the output path. A second such argument,
// an unknown switch, or "--seed" as the last argument ends in the final branch and rejects the
// whole command line.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--large") {
            options.large = true;
        } else if (argument == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            options.seed = std::strtoull(argv[++i], &end, 10);
            // strtoull stops at the first character it cannot use, so for "12x" `end` points at
            // the 'x' and the seed is refused instead of being cut to 12.
            if (end == nullptr || *end != '\0') {
                return false;
            }
        } else if (!argument.empty() && argument[0] != '-' && options.output.empty()) {
            options.output = argument;
        } else {
            return false;
        }
    }
    // Switches alone are not enough: without an output path the caller prints the usage text and
    // exits with 2, while a failed generation exits with 1.
    return !options.output.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: kv99_mapgen [--large] [--seed N] OUTPUT.pkv\n");
        return 2;
    }
    console::ConsoleMessageService messages;
    // The registered pointer refers to a local of main, so both ways out below set it back to null
    // before `messages` is destroyed.
    fw::SetMessageService(&messages);
    try {
        // The steady clock is not moved by changes to the system time, so the printed duration
        // cannot jump or go negative.
        auto start = std::chrono::steady_clock::now();
        mapgen::CityOptions cityOptions =
            options.large ? mapgen::CityOptions::Large() : mapgen::CityOptions::Demo();
        mapgen::CitySummary summary = mapgen::WriteCityMap(cityOptions, options.seed, options.output);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf(
            "%s: %lld objects (%lld records), %lld coordinate words, %d names, %d road segments, "
            "%d road links, %d buildings, in %.1f s\n",
            options.output.c_str(), static_cast<long long>(summary.objects),
            static_cast<long long>(summary.records), static_cast<long long>(summary.coordWords),
            summary.names, summary.roadSegments, summary.roadLinks, summary.buildings, seconds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kv99_mapgen: %s\n", error.what());
        fw::SetMessageService(nullptr);
        return 1;
    }
    fw::SetMessageService(nullptr);
    return 0;
}
