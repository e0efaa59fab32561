// The continuous-beam solve at full size: 19 spans and 57 load conditions solved
// into MS and MD (what `veldra risolvi` does between reading and writing), the 21
// load patterns of a combination of 19 spans, and the data file round trip around
// the solve.

#include <benchmark/benchmark.h>

#include "analysis/continuous_beam.h"
#include "analysis/load_patterns.h"
#include "bench_beam.h"
#include "beam/beam_model.h"
#include "beam/condition_fields.h"
#include "beam/data_file_format.h"

namespace {
// The drawing benchmark's beam with spans of different lengths, so no two rows of
// the system are alike.
BeamData fullBeam() {
    BeamData beam = largestDrawingBeam(10, "BENCH");
    for (int s = 1; s <= maxSpans; ++s) beam.spanLength[s] = 4 + 0.25f * static_cast<float>(s % 7);
    return beam;
}

// What risolvi does between reading and writing: the record's model solved, the
// moments written into the record's fields.
Outcome<BeamData> solvedRecord(const BeamData& beam, BeamEnds ends) {
    const Outcome<BeamModel> solved = solveLoadConditions(modelOf(beam), ends);
    if (!solved) return solved.refused();
    return recordWithEndMoments(beam, solved->condition, "condizione di carico");
}

void SolveLoadConditions(benchmark::State& state) {
    const BeamData beam = fullBeam();
    for (auto _ : state) {
        const Outcome<BeamData> solved = solvedRecord(beam, {BeamEnd::fixed, BeamEnd::pinned});
        if (!solved) state.SkipWithError(solved.refusal().c_str());
        else benchmark::DoNotOptimize(solved->loads(10, 57).ms);
    }
    state.counters["conditions"] = benchmark::Counter(static_cast<double>(maxConditions) * state.iterations(),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(SolveLoadConditions)->Unit(benchmark::kMicrosecond);

void CombineLoadPatterns(benchmark::State& state) {
    const BeamData input = fullBeam();
    for (auto _ : state) {
        // The patterns' q written into the file's fields, then solved from them.
        const Outcome<std::vector<PatternLoads>> loads = patternLoads(modelOf(input));
        std::vector<std::vector<double>> q;
        for (const PatternLoads& l : *loads) q.push_back(l.q);
        const Outcome<BeamData> written = recordWithLoads(input, q, "schema di carico");
        const Outcome<BeamData> combination = solvedRecord(*written, {});
        if (!combination) state.SkipWithError(combination.refusal().c_str());
        else benchmark::DoNotOptimize(combination->loads(10, 21).ms);
    }
}
BENCHMARK(CombineLoadPatterns)->Unit(benchmark::kMicrosecond);

// The bytes of the file read, solved and written again, in memory.
void ReadSolveWrite(benchmark::State& state) {
    const std::string bytes = dataFileBytes(fullBeam());
    for (auto _ : state) {
        BeamData beam;
        readDataBytes(bytes, "BENCH.cad", beam);
        const Outcome<BeamData> solved = solvedRecord(beam, {});
        if (!solved) state.SkipWithError(solved.refusal().c_str());
        std::string written = dataFileBytes(solved ? *solved : beam);
        benchmark::DoNotOptimize(written.data());
    }
}
BENCHMARK(ReadSolveWrite)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
