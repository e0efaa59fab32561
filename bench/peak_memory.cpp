// Prints in kilobytes the peak resident memory of one drawing:
//   peak_memory stage SPAN      writeDrawing in this process, the benchmark drawing
//                               with spans of SPAN metres
//   peak_memory disegna SPAN    a `veldra disegna` process of that drawing, to a file
//   peak_memory huge            a `veldra disegna` process of two spans of 999,999 m
//                               in one condition, to its standard output, counted
//                               here: prints the kilobytes and the bytes drawn

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "beam/data_file_format.h"
#include "bench_beam.h"
#include "control/file_stages.h"
#include "tests/support/scripted_terminal.h"

namespace {
long ownPeak() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The peak of a child process running veldra with the arguments; -1 when it fails.
// The bytes it writes on its standard output are counted into drawn.
long processPeak(std::vector<std::string> words, unsigned long long& drawn) {
    words.insert(words.begin(), VELDRA_BINARY);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int output[2];
    if (::pipe(output) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    static char bytes[1 << 16];
    for (ssize_t got; (got = ::read(output[0], bytes, sizeof bytes)) != 0;)
        if (got > 0) drawn += static_cast<unsigned long long>(got);
        else if (errno != EINTR) break;
    ::close(output[0]);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}
}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "stage";
    const float spanLength = argc > 2 ? std::strtof(argv[2], nullptr) : 10.0f;
    BenchDir dir;
    long peak = -1;
    unsigned long long drawn = 0;
    if (what == "stage") {
        const BeamData beam = largestDrawingBeam(spanLength, dir.file("MEMORY"));
        ScriptedTerminal terminal;
        TextScreen screen(terminal);
        FlowState flow;
        writeDrawing(screen, beam, flow);
        peak = ownPeak();
    } else if (what == "disegna" || what == "huge") {
        BeamData beam = largestDrawingBeam(spanLength, "MEMORY");
        std::string output = dir.file("MEMORY.DXF");
        if (what == "huge") {
            beam = exampleBeam();
            // The longest span a length field holds: the screens take the number from
            // its text.
            beam.spanLength[1] = beam.spanLength[2] = 999999;
            beam.spanLengthText[1] = beam.spanLengthText[2] = "999999";
            output = "/dev/stdout";
        }
        std::ofstream(dir.file("MEMORY.cad"), std::ios::binary) << dataFileBytes(beam);
        peak = processPeak({"disegna", dir.file("MEMORY.cad"), "-o", output}, drawn);
    }
    if (peak < 0) {
        std::fprintf(stderr, "peak_memory: %s did not draw\n", what.c_str());
        return 1;
    }
    if (what == "huge")
        std::printf("%ld %llu\n", peak, drawn);
    else
        std::printf("%ld\n", peak);
    return 0;
}
