// Writes sample maps of several shapes into a folder as the fuzzer's
// starting corpus.
#include <cstdio>
#include <string>

#include "tests/support/MapBuilder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const test_maps::MapShape shapes[] = {
        {},
        {.objectsPerLayer = 1, .withRoads = false, .withPolynomial = false},
        {.objectsPerLayer = 12, .extraNames = 20, .roadPoints = 6, .mapText = "map text", .seed = 7},
        {.objectsPerLayer = 3, .roadPoints = 2, .seed = 11},
    };
    int index = 0;
    for (const test_maps::MapShape& shape : shapes) {
        test_maps::WriteSampleMap(folder + "/seed-" + std::to_string(index++) + ".pkv", shape);
    }
    return 0;
}
