// Route searches between fixed random segment pairs on the generator's
// large city, against a textbook binary-heap Dijkstra with lazy deletion and
// against the Boost Graph Library's Dijkstra, over the same 4n + 1 states
// and link costs. The baselines get their graph built once, outside the
// timing; the search reads the link table as it stands, as it must while
// jams change the costs. Each iteration runs every pair; every search must
// find its route at the cost the library found.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "mapdata/MapData.h"
#include "nav/RouteSearch.h"
#include "tests/support/RouteBaselines.h"
#include "tools/mapgen/CityMapGenerator.h"

namespace {

constexpr int kPairs = 16;
constexpr int kRepetitions = 10;
constexpr uint32_t kCostLimit = 524287;

struct RoutePair {
    int32_t start, finish;  // segments, both at end 0 as a map window picks them
    uint32_t cost;
};

struct Fixture {
    CMapData map;
    route_baselines::StateGraph graph;
    std::unique_ptr<route_baselines::BoostSearch> boost;
    std::vector<RoutePair> pairs;
};

uint32_t StartState(const RoutePair& p) { return route_baselines::StateOf(static_cast<uint32_t>(p.start), 0, 0); }
uint32_t FinishState(const RoutePair& p) { return route_baselines::StateOf(static_cast<uint32_t>(p.finish), 0, 0); }

const Fixture& Large() {
    static const Fixture* fixture = [] {
        auto* f = new Fixture;
        mapgen::GenerateCityMap(mapgen::CityOptions::Large(), 1, f->map);
        f->graph = route_baselines::BuildStateGraph(f->map.m_RoadLinks);
        f->boost = std::make_unique<route_baselines::BoostSearch>(f->graph);
        const auto segments = static_cast<int32_t>(f->map.m_RoadLinks.m_nSegmentCount);
        std::mt19937 random(11);
        std::uniform_int_distribution<int32_t> segment(0, segments - 1);
        while (f->pairs.size() < kPairs) {
            RoutePair p{segment(random), segment(random), 0};
            p.cost = f->boost->Cost(StartState(p), FinishState(p));
            if (p.start != p.finish && p.cost < kCostLimit) {
                f->pairs.push_back(p);
            }
        }
        std::printf("large city: %d road segments, %d links, %d route pairs\n", segments,
                    f->map.m_RoadLinks.GetCount(), kPairs);
        return f;
    }();
    return *fixture;
}

void PerSearch(benchmark::State& state) {
    state.counters["per_search"] =
        benchmark::Counter(kPairs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RouteSearch(benchmark::State& state) {
    const Fixture& f = Large();
    CRouteSearch search;
    for (auto _ : state) {
        for (const RoutePair& p : f.pairs) {
            // What a trace does: attach, search, read the cost, clear.
            bool found = search.AttachMap(&f.map) == 1 && search.FindRoute(p.start, 0, p.finish, 0) == 1;
            if (!found || search.State(FinishState(p))->Distance() != p.cost) {
                state.SkipWithError("route search missed a route");
                return;
            }
            search.Clear();
        }
    }
    PerSearch(state);
}

void BM_TextbookDijkstra(benchmark::State& state) {
    const Fixture& f = Large();
    for (auto _ : state) {
        for (const RoutePair& p : f.pairs) {
            if (route_baselines::TextbookCost(f.graph, StartState(p), FinishState(p)) != p.cost) {
                state.SkipWithError("textbook search missed a route");
                return;
            }
        }
    }
    PerSearch(state);
}

void BM_BoostDijkstra(benchmark::State& state) {
    const Fixture& f = Large();
    for (auto _ : state) {
        for (const RoutePair& p : f.pairs) {
            if (f.boost->Cost(StartState(p), FinishState(p)) != p.cost) {
                state.SkipWithError("library search missed a route");
                return;
            }
        }
    }
    PerSearch(state);
}

void Repeated(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
}

BENCHMARK(BM_RouteSearch)->Apply(Repeated);
BENCHMARK(BM_TextbookDijkstra)->Apply(Repeated);
BENCHMARK(BM_BoostDijkstra)->Apply(Repeated);

const bool kCompared = (bench_pairs::Compare("BM_RouteSearch", "BM_TextbookDijkstra"), bench_pairs::Compare("BM_RouteSearch", "BM_BoostDijkstra"), true);

}  // namespace
