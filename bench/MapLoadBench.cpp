// Loading a large map against reading the same file's bytes and nothing else.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "platform/MessageService.h"
#include "tests/support/MapBuilder.h"

namespace {

// About 200k objects, 4M coordinate words and 100k names.
const test_maps::MapSpec kLargeMap{
    .objectsPerLayer = 66667, .extraNames = 100000, .roadPoints = 55, .seed = 3};

const std::string& LargeMapPath() {
    static const std::string path = [] {
        std::string file = "/tmp/kv99-bench-large.pkv";
        test_maps::WriteSampleMap(file, kLargeMap);
        return file;
    }();
    return path;
}

void BM_LoadMap(benchmark::State& state) {
    fw::ScriptedMessageService messages;
    fw::SetMessageService(&messages);
    for (auto _ : state) {
        fw::File file(LargeMapPath(), fw::File::kModeRead);
        CSharedMap map;
        benchmark::DoNotOptimize(map.Load(file, LargeMapPath().c_str()));
    }
    fw::SetMessageService(nullptr);
}

void BM_ReadFileBytes(benchmark::State& state) {
    for (auto _ : state) {
        fw::File file(LargeMapPath(), fw::File::kModeRead);
        std::vector<uint8_t> bytes(file.GetLength());
        benchmark::DoNotOptimize(file.Read(bytes.data(), bytes.size()));
    }
}

BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

const bool kCompared = (bench_pairs::Compare("BM_LoadMap", "BM_ReadFileBytes"), true);

}  // namespace
