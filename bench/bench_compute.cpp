// `veldra calcola` at full size as a whole process, started without a shell: a
// beam file of 19 spans of 4 to 7 m under G1, G2 and Q, each action with a uniform
// load and a point load on every span, fixed on the left; from reading the file to
// the renamed DXF, SVG and CSV files and the table printed. The wall time of each
// run, and the child's user and system time from wait4, per run.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench_beam.h"

namespace {
std::string beamFile() {
    std::string t = "nome = \"BENCH\"\nestremi = [\"incastro\", \"appoggio\"]\ncampate = [";
    std::vector<double> length;
    for (int s = 1; s <= 19; ++s) length.push_back(4 + 0.5 * (s % 7));
    for (int s = 0; s < 19; ++s) t += (s ? ", " : "") + std::to_string(length[s]);
    t += "]\n";
    const char* types[3] = {"G1", "G2", "Q"};
    for (int a = 0; a < 3; ++a) {
        t += "[[azione]]\ntipo = \"" + std::string(types[a]) + "\"\nuniforme = [";
        for (int s = 1; s <= 19; ++s) {
            const int q[3] = {18 + (s % 4) * 2, 4 + s % 3, 9 + s % 4};
            t += (s > 1 ? ", " : "") + std::to_string(q[a]);
        }
        t += "]\n";
        for (int s = 1; s <= 19; ++s)
            t += "[[azione.concentrato]]\ncampata = " + std::to_string(s) + "\ndistanza = " +
                 std::to_string(length[static_cast<std::size_t>(s - 1)] * (0.3 + 0.1 * a)) + "\nforza = " +
                 std::to_string(20 * (a + 1)) + "\n";
    }
    return t;
}

void CalcolaProcess(benchmark::State& state) {
    BenchDir dir;
    {
        std::ofstream out(dir.file("BENCH.toml"), std::ios::binary);
        out << beamFile();
    }
    const std::vector<std::string> words = {VELDRA_BINARY, "calcola", dir.file("BENCH.toml"), "-o", dir.file("OUT")};
    double user = 0, system = 0;
    for (auto _ : state) {
        const ProcessRun run = runQuietly(words);
        if (!run.succeeded) state.SkipWithError("veldra calcola failed");
        user += run.userMs;
        system += run.systemMs;
    }
    state.counters["user_ms"] = benchmark::Counter(user, benchmark::Counter::kAvgIterations);
    state.counters["sys_ms"] = benchmark::Counter(system, benchmark::Counter::kAvgIterations);
}
BENCHMARK(CalcolaProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
