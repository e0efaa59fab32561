// The continuous-beam solve at full size: 19 spans and 57 load conditions solved
// into MS and MD (what `veldra risolvi` does between reading and writing), the 21
// load patterns of a combination of 19 spans, and the data file round trip around
// the solve.

#include <benchmark/benchmark.h>

#include "analysis/continuous_beam.h"
#include "analysis/load_patterns.h"
#include "bench_beam.h"
#include "beam/data_file_format.h"

namespace {
// The drawing benchmark's beam with spans of different lengths, so no two rows of
// the system are alike.
BeamData fullBeam() {
    BeamData beam = largestDrawingBeam(10, "BENCH");
    for (int s = 1; s <= maxSpans; ++s) beam.spanLength[s] = 4 + 0.25f * static_cast<float>(s % 7);
    return beam;
}

void SolveLoadConditions(benchmark::State& state) {
    BeamData beam = fullBeam();
    for (auto _ : state) {
        const std::string refusal = solveLoadConditions(beam, {BeamEnd::fixed, BeamEnd::pinned});
        if (!refusal.empty()) state.SkipWithError(refusal.c_str());
        benchmark::DoNotOptimize(beam.loads(10, 57).ms);
    }
    state.counters["conditions"] = benchmark::Counter(static_cast<double>(maxConditions) * state.iterations(),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(SolveLoadConditions)->Unit(benchmark::kMicrosecond);

void CombineLoadPatterns(benchmark::State& state) {
    const BeamData input = fullBeam();
    for (auto _ : state) {
        Combination combination = combineLoadPatterns(input, {});
        if (!combination.refusal.empty()) state.SkipWithError(combination.refusal.c_str());
        benchmark::DoNotOptimize(combination.beam.loads(10, 21).ms);
    }
}
BENCHMARK(CombineLoadPatterns)->Unit(benchmark::kMicrosecond);

// The bytes of the file read, solved and written again, in memory.
void ReadSolveWrite(benchmark::State& state) {
    const std::string bytes = dataFileBytes(fullBeam());
    for (auto _ : state) {
        BeamData beam;
        readDataBytes(bytes, "BENCH.cad", beam);
        const std::string refusal = solveLoadConditions(beam, {});
        if (!refusal.empty()) state.SkipWithError(refusal.c_str());
        std::string written = dataFileBytes(beam);
        benchmark::DoNotOptimize(written.data());
    }
}
BENCHMARK(ReadSolveWrite)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
