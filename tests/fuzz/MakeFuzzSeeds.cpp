// Writes sample maps of several shapes and a route file into a folder as
// the fuzzers' starting corpus.
#include <cstdio>
#include <string>
#include <vector>

#include "nav/RouteFile.h"
#include "nav/RoutePoint.h"
#include "tests/support/MapBuilder.h"

namespace {

void WriteRouteFile(const std::string& path) {
    std::vector<uint8_t> bytes(route_file::kHeaderText, route_file::kHeaderText + route_file::kHeaderSize);
    const uint32_t head[2] = {route_file::kVersion, 3};
    const auto* headBytes = reinterpret_cast<const uint8_t*>(head);
    bytes.insert(bytes.end(), headBytes, headBytes + sizeof head);
    for (int32_t i = 0; i < 3; ++i) {
        RoutePoint p{RoutePoint::kRecordSize, i * 1000000, -i * 700000, "1"};
        const auto* raw = reinterpret_cast<const uint8_t*>(&p);
        bytes.insert(bytes.end(), raw, raw + sizeof p);
    }
    test_maps::WriteFileBytes(path, bytes);
}

}  // namespace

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
    WriteRouteFile(folder + "/route.kvr");
    return 0;
}
