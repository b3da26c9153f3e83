// Writes sample maps of several shapes, views of them, a route file and a
// track log into a folder as the fuzzers' starting corpus.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mapdata/SharedMap.h"
#include "nav/RouteFile.h"
#include "nav/RoutePoint.h"
#include "nav/GpsFix.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/MapBuilder.h"

namespace {

// Lays the file out by hand: header text, version, the number 3 matching the three records, then
// the records. The structs are copied as they lie in memory, so the file takes this machine's byte
// order and padding.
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

// Usable fixes round the sample map, one unusable record and a short one.
void WriteTrackLog(const std::string& path) {
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < 4; ++i) {
        // Zeroed first because the whole struct goes to the file, including the fields not set
        // below.
        GpsFix fix{};
        fix.size = GpsFix::kRecordSize;
        fix.longitude = 0.52 + i * 1e-5;
        fix.latitude = 0.97 - i * 1e-5;
        // The third record is the unusable one: it differs from its neighbours in an error of 0.5
        // instead of 12.
        fix.longitudeError = i == 2 ? 0.5f : 12.0f;
        fix.course = 1.5f;
        fix.time = 120000 + i;
        const auto* raw = reinterpret_cast<const uint8_t*>(&fix);
        bytes.insert(bytes.end(), raw, raw + sizeof fix);
    }
    // Ends the log with a record cut short after 40 bytes.
    bytes.resize(bytes.size() + 40, 0);
    test_maps::WriteFileBytes(path, bytes);
}

bool WriteView(const std::string& path, const test_maps::MapShape& shape) {
    CSharedMap map;
    test_maps::FillSampleMap(map, shape);
    std::strcpy(map.m_szFileName, "city.pkv");
    fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
    // Declared after the file it writes to: locals are destroyed in reverse order, so the archive
    // goes while the file still exists.
    fw::Archive archive(file, fw::Archive::kStore);
    return map.SaveAsView(archive) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The empty entry takes every default, and the others override just the fields they name.
    const test_maps::MapShape shapes[] = {
        {},
        {.objectsPerLayer = 1, .withRoads = false, .withPolynomial = false},
        {.objectsPerLayer = 12, .extraNames = 20, .roadPoints = 6, .mapText = "map text", .seed = 7},
        {.objectsPerLayer = 3, .roadPoints = 2, .seed = 11},
    };
    int index = 0;
    for (const test_maps::MapShape& shape : shapes) {
        test_maps::WriteSampleMap(folder + "/seed-" + std::to_string(index) + ".pkv", shape);
        // The view is built from the same shape as the seed of the same index, so view-2.pkv pairs
        // with seed-2.pkv. A failed view ends the run with 1, while wrong arguments give 2.
        if (!WriteView(folder + "/view-" + std::to_string(index) + ".pkv", shape)) {
            std::fprintf(stderr, "the view of sample %d could not be written\n", index);
            return 1;
        }
        ++index;
    }
    WriteRouteFile(folder + "/route.kvr");
    WriteTrackLog(folder + "/track.trk");
    return 0;
}
