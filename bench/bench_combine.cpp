// `veldra combina` at full size: 19 spans of different lengths under three actions
// (G1, G2, Q): the exact envelope and the critical arrangements in the process
// (unit effects, envelope, conditions named, the data file's conditions solved), and
// the whole process, from reading NOME.cad to the renamed ALTRO.cad and CSV file and
// the table printed, started without a shell.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "analysis/ntc_combination.h"
#include "base/number_text.h"
#include "bench_beam.h"
#include "beam/beam_model.h"
#include "beam/condition_fields.h"
#include "beam/data_file_format.h"

namespace {
// G1 18-24, G2 4-6 and Q 9-12 kN/m, spans of 4 to 7 m.
BeamData threeActions() {
    BeamData beam;
    beam.spanCount = maxSpans;
    beam.spanCountText = "19";
    beam.conditionCount = 3;
    beam.conditionCountText = "3";
    for (int s = 1; s <= maxSpans; ++s) {
        beam.spanLength[s] = 4 + 0.5f * static_cast<float>(s % 7);
        beam.spanLengthText[s] = fixedDecimalText(beam.spanLength[s], 1);  // "4.5": six cells hold it
        const float q[3] = {18 + static_cast<float>(s % 4) * 2, 4 + static_cast<float>(s % 3), 9 + static_cast<float>(s % 4)};
        for (int c = 1; c <= 3; ++c) {
            beam.loads(s, c).q = q[c - 1];
            beam.loads(s, c).qText = std::to_string(static_cast<int>(q[c - 1]));
            beam.loads(s, c).msText = beam.loads(s, c).mdText = "0";
        }
    }
    beam.options.momentScale = beam.options.shearScale = 20;
    beam.options.lengthScale = 50;
    beam.options.axisDistance = 400;
    beam.options.dxfFileName = "BENCH";
    beam.options.drawShear = "S";
    return beam;
}

std::vector<Action> actions() {
    std::vector<Action> a = {*actionNamed("G1"), *actionNamed("G2"), *actionNamed("Q")};
    a[2].psi = categoryNamed("A")->psi;
    a[2].category = "A";
    return a;
}

void ExactCombination(benchmark::State& state) {
    const BeamData input = threeActions();
    std::size_t conditions = 0;
    for (auto _ : state) {
        // As combina: the record's model combined, the conditions written into a record.
        const Outcome<NtcCombination> c =
            combineNtc(modelOf(input), actions(), {BeamEnd::fixed, BeamEnd::pinned}, {}, {});
        if (!c) {
            state.SkipWithError(c.refusal().c_str());
            break;
        }
        const Outcome<BeamData> written = recordWithConditions(input, c->conditions, "condizione di carico");
        if (!written) {
            state.SkipWithError(written.refusal().c_str());
            break;
        }
        benchmark::DoNotOptimize(written->loads(10, 5).ms);
        conditions = c->conditions.size();
    }
    state.counters["conditions"] = static_cast<double>(conditions);
}
BENCHMARK(ExactCombination)->Unit(benchmark::kMillisecond);

// What a drawing of the envelope asks of the analysis: the same beam with a point
// load of every action on every span, the exact envelope and the envelope at 101
// points of every span.
void EnvelopeWithPointLoads(benchmark::State& state) {
    const BeamData input = threeActions();
    BeamActions beam{{{}, {}, {BeamEnd::fixed, BeamEnd::pinned}}, actions(), {}};
    for (int s = 1; s <= maxSpans; ++s) beam.beam.length.push_back(input.spanLength[s]);
    for (int a = 1; a <= 3; ++a) {
        std::vector<SpanLoading> loads;
        for (int s = 1; s <= maxSpans; ++s)
            loads.push_back({input.loads(s, a).q, {{input.spanLength[s] * 0.4, 20.0 * a}}, {}});
        beam.loads.push_back(loads);
    }
    for (auto _ : state) {
        const CombinedBeam combined = *combineActions(beam, {});
        const ExactEnvelope e = exactEnvelope(combined);
        const std::vector<CriticalArrangement> critical = criticalArrangements(combined, e);
        benchmark::DoNotOptimize(envelopeOfConditions(combined, e, critical).support.size());
        for (int s = 1; s <= maxSpans; ++s) {
            std::vector<double> x;
            for (int i = 0; i <= 100; ++i) x.push_back(beam.beam.length[s - 1] * i / 100);
            benchmark::DoNotOptimize(envelopeAlong(combined, s, x).back().momentMax);
        }
    }
}
BENCHMARK(EnvelopeWithPointLoads)->Unit(benchmark::kMillisecond);

void CombinaProcess(benchmark::State& state) {
    BenchDir dir;
    {
        std::ofstream out(dir.file("BENCH.cad"), std::ios::binary);
        out << dataFileBytes(threeActions());
    }
    const std::vector<std::string> words = {VELDRA_BINARY, "combina", dir.file("BENCH"), "-o", dir.file("OUT"),
                                            "--estremi", "incastro,appoggio", "--csv", dir.file("OUT.csv")};
    for (auto _ : state)
        if (!runQuietly(words).succeeded) state.SkipWithError("veldra combina failed");
}
BENCHMARK(CombinaProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
