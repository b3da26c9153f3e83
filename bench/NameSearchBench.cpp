// The mask search over every name of the generator's large city (about 100k
// names) against a plain case-folded substring scan of the same names block
// that decodes nothing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string_view>

#include "bench/BenchMain.h"
#include "common/CaseTables.h"
#include "common/Transliteration.h"
#include "mapdata/InterfaceLanguage.h"
#include "mapdata/MapData.h"
#include "tools/mapgen/CityMapGenerator.h"

namespace {

// A mask no name holds, so every search walks the whole block.
constexpr const char* kRareMask = "zzz";

const CMapData& LargeMap() {
    static CMapData map;
    static const bool built = [] {
        InitCaseTables();
        InitTranslitTable();
        mapgen::GenerateCityMap(mapgen::CityOptions::Large(), 1, map);
        return true;
    }();
    benchmark::DoNotOptimize(built);
    return map;
}

void FindNameByMaskIn(benchmark::State& state, uint16_t english) {
    const CMapData& map = LargeMap();
    interface_language::BindFlag(&english);
    char out[CMapData::kNameSearchSize];
    for (auto _ : state) {
        char mask[8];
        std::strcpy(mask, kRareMask);
        // Found nothing, so every name was tested.
        if (map.FindNameByMask(out, 0, mask, 0, 0, sizeof out) != -1) {
            state.SkipWithError("the rare mask was found");
            break;
        }
    }
    interface_language::BindFlag(nullptr);
}

void BM_FindNameByMask(benchmark::State& state) {
    FindNameByMaskIn(state, 0);
}

void BM_FindNameByMaskEnglish(benchmark::State& state) {
    FindNameByMaskIn(state, 1);
}

// Each record's raw text folded into a buffer, then searched.
void BM_FoldedScan(benchmark::State& state) {
    const CNameBuffer& names = LargeMap().m_Names;
    const uint8_t* lower = LowerCaseTable();
    const std::string_view mask = kRareMask;
    for (auto _ : state) {
        int32_t hits = 0;
        for (int32_t offset = 0; offset < names.m_nSize;) {
            const auto* record = reinterpret_cast<const NameRec*>(names.m_pData + offset);
            const int32_t length = record->TextLength();
            char folded[CMapData::kNameSearchSize];
            for (int32_t i = 0; i < length; ++i) {
                folded[i] = static_cast<char>(lower[static_cast<uint8_t>(record->Text()[i])]);
            }
            hits += std::string_view(folded, static_cast<std::size_t>(length)).find(mask) !=
                    std::string_view::npos;
            offset += record->length;
        }
        if (hits != 0) {
            state.SkipWithError("the rare mask was found");
            break;
        }
    }
}

BENCHMARK(BM_FindNameByMask)->Unit(benchmark::kMillisecond)->Repetitions(10);
BENCHMARK(BM_FindNameByMaskEnglish)->Unit(benchmark::kMillisecond)->Repetitions(10);
BENCHMARK(BM_FoldedScan)->Unit(benchmark::kMillisecond)->Repetitions(10);

const bool kCompared = (bench_pairs::Compare("BM_FindNameByMask", "BM_FoldedScan"),
                        bench_pairs::Compare("BM_FindNameByMaskEnglish", "BM_FoldedScan"), true);

}  // namespace
