#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "bench/BenchMain.h"

namespace bench_pairs {
namespace {

std::vector<std::pair<std::string, std::string>>& Pairs() {
    static std::vector<std::pair<std::string, std::string>> pairs;
    return pairs;
}

// Keeps the console output and remembers each benchmark's real time.
class TimeCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates of repetitions too, named with their statistic.
            if (run.run_type == Run::RT_Iteration || run.run_type == Run::RT_Aggregate) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }

    void PrintRatios() const {
        for (const auto& [subject, baseline] : Pairs()) {
            auto s = m_times.find(subject);
            auto b = m_times.find(baseline);
            if (s != m_times.end() && b != m_times.end() && b->second > 0) {
                std::printf("ratio %s / %s = %.2f\n", subject.c_str(), baseline.c_str(),
                            s->second / b->second);
            }
        }
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

void Compare(const std::string& subject, const std::string& baseline) {
    Pairs().emplace_back(subject, baseline);
}

}  // namespace bench_pairs

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_pairs::TimeCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
