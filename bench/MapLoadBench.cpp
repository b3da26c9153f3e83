// Loading a large map against reading the same file's bytes and nothing else.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "platform/MessageService.h"
#include "tools/mapgen/CityMapGenerator.h"

namespace {

// The generator's large city: over 200k objects, 4M coordinate words and
// about 100k names.
const std::string& LargeMapPath() {
    static const std::string path = [] {
        std::string file = "/tmp/kv99-bench-large.pkv";
        mapgen::WriteCityMap(mapgen::CityOptions::Large(), 1, file);
        return file;
    }();
    return path;
}

void BM_LoadMap(benchmark::State& state) {
    const std::string& path = LargeMapPath();  // generated once, outside the timing
    fw::ScriptedMessageService messages;
    fw::SetMessageService(&messages);
    for (auto _ : state) {
        fw::File file(path, fw::File::kModeRead);
        CSharedMap map;
        benchmark::DoNotOptimize(map.Load(file, path.c_str()));
    }
    fw::SetMessageService(nullptr);
}

void BM_ReadFileBytes(benchmark::State& state) {
    const std::string& path = LargeMapPath();
    for (auto _ : state) {
        fw::File file(path, fw::File::kModeRead);
        std::vector<uint8_t> bytes(file.GetLength());
        benchmark::DoNotOptimize(file.Read(bytes.data(), bytes.size()));
    }
}

BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

const bool kCompared = (bench_pairs::Compare("BM_LoadMap", "BM_ReadFileBytes"), true);

}  // namespace
