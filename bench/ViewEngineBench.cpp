// The view engine's object search on a large map against the bare walk
// over the same records (word counts summed, nothing tested or decoded).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/LargeCity.h"
#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "platform/MessageService.h"
#include "render/MapViewEngine.h"
#include "tools/mapgen/CityMapGenerator.h"

namespace {

constexpr int kQueries = 64;
constexpr int kRepetitions = 10;

struct Query {
    fw::Point at;
    int32_t found;  // what the search finds first there
};

struct Fixture {
    std::unique_ptr<CSharedMap> map;
    CSharedMap* mapPtr = nullptr;
    CMapViewEngine engine;
    std::vector<Query> queries;
};

// First points of random objects; the search's first find at each is kept
// for the baseline, which walks as far.
void PickQueries(Fixture& f) {
    CSharedMap& map = *f.map;
    std::vector<fw::Point> points(static_cast<std::size_t>(f.engine.pointBufferCapacity));
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> object(0, static_cast<int32_t>(map.m_Header.objectCount) - 1);
    while (f.queries.size() < kQueries) {
        int32_t j = object(random);
        if (map.GetObjectPoints(points.data(), j, nullptr, 1, nullptr) == 0) {
            continue;
        }
        int32_t found = f.engine.FindObjectAt(0, &points[0], nullptr);
        if (found >= 0) {
            f.queries.push_back({points[0], found});
        }
    }
}

Fixture& Large() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        f->map = bench_maps::LoadLargeCity();
        f->mapPtr = f->map.get();
        f->engine.AttachMap(&f->mapPtr);
        f->engine.scale = 128;
        PickQueries(*f);
        std::printf("large city: %u objects, %d queries\n", f->map->m_Header.objectCount, kQueries);
        return f;
    }();
    return *fixture;
}

void BM_FindObjectAt(benchmark::State& state) {
    Fixture& f = Large();
    for (auto _ : state) {
        for (const Query& q : f.queries) {
            if (f.engine.FindObjectAt(0, &q.at, nullptr) != q.found) {
                state.SkipWithError("the search found another object");
                return;
            }
        }
    }
}

// Every record up to the one found, in layer order, with its words summed.
void BM_WalkRecords(benchmark::State& state) {
    Fixture& f = Large();
    const CSharedMap& map = *f.map;
    for (auto _ : state) {
        uint64_t words = 0;
        for (const Query& q : f.queries) {
            for (int16_t layer = 0; layer < map.LayerCount(); ++layer) {
                uint32_t first = map.GetLayer(layer)->firstObject;
                uint32_t end = std::min(map.GetLayerObjectEnd(layer), static_cast<uint32_t>(q.found) + 1);
                for (uint32_t j = first; j < end; ++j) {
                    words += map.GetObject(static_cast<int32_t>(j))->WordCount();
                }
            }
        }
        benchmark::DoNotOptimize(words);
    }
}

void Repeated(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
}

BENCHMARK(BM_FindObjectAt)->Apply(Repeated);
BENCHMARK(BM_WalkRecords)->Apply(Repeated);

const bool kCompared = (bench_pairs::Compare("BM_FindObjectAt", "BM_WalkRecords"), true);

}  // namespace
