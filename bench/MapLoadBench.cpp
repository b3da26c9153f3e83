// Loading a large map against reading the same file's bytes and nothing else.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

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
        if (map.Load(file, path.c_str()) == 0) {
            state.SkipWithError("the map did not load");
            break;
        }
        benchmark::DoNotOptimize(map.m_nMaxObjectWords);
    }
    fw::SetMessageService(nullptr);
}

void BM_ReadFileBytes(benchmark::State& state) {
    const std::string& path = LargeMapPath();
    for (auto _ : state) {
        fw::File file(path, fw::File::kModeRead);
        // Not zeroed first: the read fills it.
        const std::size_t length = file.GetLength();
        auto bytes = std::make_unique_for_overwrite<uint8_t[]>(length);
        if (file.Read(bytes.get(), length) != length) {
            state.SkipWithError("the file was not read whole");
            break;
        }
        benchmark::DoNotOptimize(bytes.get());
    }
}

BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond)->Repetitions(10);
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond)->Repetitions(10);

const bool kCompared = (bench_pairs::Compare("BM_LoadMap", "BM_ReadFileBytes"), true);

}  // namespace
