/*
 * Runs the registered benchmarks and prints how the times of each compared pair relate. Compare
 * fills a shared list from the bench files' static initialisers, TimeCollector gathers the times
 * by benchmark name during the run, and PrintRatios joins the two afterwards. The exit code is 1
 * when a pair that ran had a failure.
 */
#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace bench_pairs {
namespace {

// A local static, because Compare runs during static initialisation, where the order between
// source files is not fixed; a plain global might not be built yet.
std::vector<std::pair<std::string, std::string>>& Pairs() {
    static std::vector<std::pair<std::string, std::string>> pairs;
    return pairs;
}

// The real times of one benchmark's repetitions, and whether any failed.
struct Timings {
    std::vector<double> times;
    bool failed = false;

    // Min and Median need at least one time; PrintRatios checks that before it calls them.
    double Min() const { return *std::min_element(times.begin(), times.end()); }
    double Median() const {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        std::size_t middle = sorted.size() / 2;
        // An even count takes the mean of the two middle values: 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
        return sorted.size() % 2 != 0 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }
};

// Keeps the console output and collects every repetition's real time.
class TimeCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as the mean, which would
            // otherwise be counted as further measurements.
            if (run.run_type != Run::RT_Iteration) {
                continue;
            }
            const auto& name = run.run_name;
            Timings& timings =
                m_timings[name.function_name + (name.args.empty() ? "" : "/" + name.args)];
            if (run.error_occurred) {
                timings.failed = true;
            } else {
                // Time per iteration in the benchmark's own unit, so both sides of a pair need the
                // same Unit for a true ratio.
                timings.times.push_back(run.GetAdjustedRealTime());
            }
        }
    }

    // Returns false when a compared benchmark failed or did not run.
    bool PrintRatios() const {
        bool complete = true;
        for (const auto& [subject, baseline] : Pairs()) {
            auto s = m_timings.find(subject);
            auto b = m_timings.find(baseline);
            if (s == m_timings.end() || b == m_timings.end()) {
                // A pair with a side that never reported does not change the result, so a filtered
                // run can still exit with 0.
                continue;  // filtered out
            }
            if (s->second.failed || b->second.failed || s->second.times.empty() ||
                b->second.times.empty()) {
                std::printf("ratio %s / %s: a measured call failed\n", subject.c_str(),
                            baseline.c_str());
                complete = false;
                continue;
            }
            std::printf("ratio %s / %s over %zu repetitions: min/min %.2f, median/median %.2f\n",
                        subject.c_str(), baseline.c_str(),
                        std::min(s->second.times.size(), b->second.times.size()),
                        s->second.Min() / b->second.Min(), s->second.Median() / b->second.Median());
        }
        return complete;
    }

private:
    std::map<std::string, Timings> m_timings;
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
    bool complete = reporter.PrintRatios();
    benchmark::Shutdown();
    return complete ? 0 : 1;
}
