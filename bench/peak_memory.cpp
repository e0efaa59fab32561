// Writes the benchmark drawing once with spans of the given length and prints the
// peak resident memory of this process in kilobytes.

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "bench_beam.h"
#include "control/file_stages.h"
#include "tests/support/scripted_terminal.h"

int main(int argc, char** argv) {
    const float spanLength = argc > 1 ? std::strtof(argv[1], nullptr) : 10.0f;
    BenchDir dir;
    const BeamData beam = largestDrawingBeam(spanLength, dir.file("MEMORY"));
    ScriptedTerminal terminal;
    TextScreen screen(terminal);
    FlowState flow;
    writeDrawing(screen, beam, flow);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}
