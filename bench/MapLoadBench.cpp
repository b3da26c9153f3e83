// Loading a large map against reading the same file's bytes and nothing else.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// A fresh process's first call, timed inside the child (kv99_first_load,
// built beside this program) so that starting the process is not counted.
void FirstCallIn(benchmark::State& state, const char* mode) {
    const std::string& path = LargeMapPath();
    const std::string tool =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kv99_first_load";
    const std::string command = tool + " " + mode + " " + path;
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        double seconds = -1;
        bool read = child != nullptr && std::fscanf(child, "%lf", &seconds) == 1;
        int status = child != nullptr ? pclose(child) : -1;
        if (!read || status != 0) {
            state.SkipWithError("the first call failed in its process");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_FirstLoadMap(benchmark::State& state) {
    FirstCallIn(state, "load");
}
void BM_FirstReadFileBytes(benchmark::State& state) {
    FirstCallIn(state, "read");
}

BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond)->Repetitions(10);
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond)->Repetitions(10);

BENCHMARK(BM_FirstLoadMap)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5);
BENCHMARK(BM_FirstReadFileBytes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5);

const bool kCompared = (bench_pairs::Compare("BM_LoadMap", "BM_ReadFileBytes"),
                        bench_pairs::Compare("BM_FirstLoadMap", "BM_FirstReadFileBytes"), true);

}  // namespace
