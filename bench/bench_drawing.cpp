// The full-size drawing written by writeDrawing to a real file and by the
// `veldra disegna` process, beside two yardsticks on the same segments: copying
// the produced file with cat (the input/output floor) and ezdxf's R12 stream writer
// (in its own number format). Each also reports the processor time it took in user
// space and in the kernel, per run: the kernel's share is most of what a drawing
// costs beyond formatting.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "beam/data_file_format.h"
#include "bench_beam.h"
#include "drawing/diagram.h"
#include "control/file_stages.h"
#include "base/number_text.h"
#include "tests/support/scripted_terminal.h"

namespace {
constexpr float fullSpanLength = 10;

struct Drawing {
    BenchDir dir;
    BeamData beam = largestDrawingBeam(fullSpanLength, dir.file("BENCH"));
    std::string path = dir.file("BENCH.DXF");
    std::size_t segments = 0;
    std::size_t bytes = 0;
};

void writeOnce(const BeamData& beam) {
    ScriptedTerminal terminal;
    TextScreen screen(terminal);
    FlowState flow;
    writeDrawing(screen, beam, flow);
}

// Made once for the whole run: the segment count and the size of the file.
Drawing& drawing() {
    static Drawing d;
    if (d.segments == 0) {
        struct Counter {
            std::size_t n = 0;
            void operator()(SegmentKind, float&, float&, float&, float&) { ++n; }
        } counter;
        evaluateDiagrams(d.beam, counter);
        d.segments = counter.n;
        writeOnce(d.beam);
        d.bytes = std::filesystem::file_size(d.path);
    }
    return d;
}

// What the target file is before a run, set outside the timing: for a new file the
// output of the run before is removed; to overwrite, its pages are first put on the
// disk (otherwise emptying it would wait for a write-back that only back-to-back runs
// provoke), as when a user draws the same beam again.
enum Target { overwrite = 0, newFile = 1 };

void prepare(const std::string& path, benchmark::State& state) {
    state.PauseTiming();
    if (state.range(0) == newFile) {
        ::unlink(path.c_str());
    } else {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    state.ResumeTiming();
}

// Processor time in user space and in the kernel, of this process (all its threads)
// or of the children it has waited for.
struct ProcessorTime {
    double user = 0;
    double kernel = 0;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

ProcessorTime processorTime(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// Adds up the processor time of the timed part of each run.
class TimeSpent {
public:
    explicit TimeSpent(int who) : who_(who) {}
    template <class F>
    void measure(F&& run) {
        const ProcessorTime before = processorTime(who_);
        run();
        const ProcessorTime after = processorTime(who_);
        add(after.user - before.user, after.kernel - before.kernel);
    }
    void add(double user, double kernel) {
        total_.user += user;
        total_.kernel += kernel;
    }
    void report(benchmark::State& state) const {
        const double runs = static_cast<double>(state.iterations());
        state.counters["user_ms"] = total_.user * 1e3 / runs;
        state.counters["sys_ms"] = total_.kernel * 1e3 / runs;
    }

private:
    int who_;
    ProcessorTime total_;
};

void setRates(benchmark::State& state, const Drawing& d) {
    const double iterations = static_cast<double>(state.iterations());
    state.counters["entities/s"] = benchmark::Counter(static_cast<double>(d.segments) * iterations,
                                                      benchmark::Counter::kIsRate);
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(d.bytes) * iterations / 1e6, benchmark::Counter::kIsRate);
    state.counters["entities"] = static_cast<double>(d.segments);
    state.counters["bytes"] = static_cast<double>(d.bytes);
}

void BM_WriteDrawing(benchmark::State& state) {
    Drawing& d = drawing();
    TimeSpent spent(RUSAGE_SELF);
    for (auto _ : state) {
        prepare(d.path, state);
        spent.measure([&] { writeOnce(d.beam); });
    }
    setRates(state, d);
    spent.report(state);
}

void BM_CatCopy(benchmark::State& state) {
    Drawing& d = drawing();
    const std::string command = "cat '" + d.path + "' > '" + d.dir.file("COPY.DXF") + "'";
    TimeSpent spent(RUSAGE_CHILDREN);
    for (auto _ : state) {
        prepare(d.dir.file("COPY.DXF"), state);
        spent.measure([&] {
            if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
        });
    }
    setRates(state, d);
    spent.report(state);
}

// `veldra disegna` as a whole process, from reading the data file to the renamed
// drawing, started through the shell as the cat copy is.
void BM_DisegnaProcess(benchmark::State& state) {
    Drawing& d = drawing();
    const std::string data = d.dir.file("BENCH.cad");
    if (!std::filesystem::exists(data)) std::ofstream(data, std::ios::binary) << dataFileBytes(d.beam);
    const std::string command =
        std::string("'") + VELDRA_BINARY + "' disegna '" + data + "' -o '" + d.dir.file("DISEGNA.DXF") + "'";
    TimeSpent spent(RUSAGE_CHILDREN);
    for (auto _ : state) {
        prepare(d.dir.file("DISEGNA.DXF"), state);
        spent.measure([&] {
            if (std::system(command.c_str()) != 0) state.SkipWithError("veldra disegna failed");
        });
    }
    setRates(state, d);
    spent.report(state);
}

// The segments as the writer leaves them (rounded), four singles each, for ezdxf.
std::string segmentFile(Drawing& d) {
    const std::string path = d.dir.file("segments.f32");
    if (std::filesystem::exists(path)) return path;
    std::ofstream out(path, std::ios::binary);
    struct Dump {
        std::ofstream& out;
        void operator()(SegmentKind, float& x1, float& y1, float& x2, float& y2) {
            for (float* v : {&x1, &y1, &x2, &y2}) {
                *v = roundToThousandths(*v);
                out.write(reinterpret_cast<const char*>(v), sizeof(float));
            }
        }
    } dump{out};
    evaluateDiagrams(d.beam, dump);
    return path;
}

void BM_EzdxfR12Writer(benchmark::State& state) {
    Drawing& d = drawing();
    const std::string script = std::filesystem::path(__FILE__).parent_path() / "ezdxf_r12.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + segmentFile(d) + "' '" +
                                d.dir.file("EZDXF.DXF") + "'";
    TimeSpent spent(RUSAGE_CHILDREN);
    for (auto _ : state) {
        prepare(d.dir.file("EZDXF.DXF"), state);
        // The script times its writing alone (not the start of Python nor the
        // reading of the segments) and prints the seconds, and the processor's
        // seconds in user space and in the kernel.
        FILE* pipe = ::popen(command.c_str(), "r");
        double elapsed = 0, user = 0, kernel = 0;
        if (pipe == nullptr || std::fscanf(pipe, "%lf %lf %lf", &elapsed, &user, &kernel) != 3)
            state.SkipWithError("ezdxf did not run");
        if (pipe != nullptr) ::pclose(pipe);
        state.SetIterationTime(elapsed);
        spent.add(user, kernel);
    }
    setRates(state, d);
    spent.report(state);
}
}  // namespace

BENCHMARK(BM_WriteDrawing)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->ArgName("new")->Arg(newFile)->Arg(overwrite);
BENCHMARK(BM_DisegnaProcess)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->ArgName("new")->Arg(newFile)->Arg(overwrite);
BENCHMARK(BM_CatCopy)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->ArgName("new")->Arg(newFile)->Arg(overwrite);
BENCHMARK(BM_EzdxfR12Writer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->ArgName("new")->Arg(newFile)->Arg(overwrite);

BENCHMARK_MAIN();
