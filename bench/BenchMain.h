#pragma once

#include <string>

// The benchmarks compare the program's own code with a baseline doing the
// least possible; after the run the main prints each pair's ratios of the
// fastest and of the median repetitions, and fails when a measured call
// reported an error (state.SkipWithError).
namespace bench_pairs {

// Registers that `subject` is to be compared with `baseline` (benchmark names).
void Compare(const std::string& subject, const std::string& baseline);

}  // namespace bench_pairs
