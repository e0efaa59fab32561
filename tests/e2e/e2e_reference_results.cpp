// What `veldra calcola` writes beside the envelope of the moments, held to a second
// independent solver: tests/e2e/reference_results.py runs the real program on
// seeded random beam files, at slu and in each service state, and reads its CSV
// back against tests/reference/beam_reference.py (the direct stiffness method,
// the span curves integrated exactly, every arrangement of the factors tried). The
// reference is first held to closed forms and to the slope-deflection solver.
//   ctest -R ReferenceResults
//   python3 tests/e2e/reference_results.py beams build/veldra --only K --keep DIR   (one beam)

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/outside_programs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;

ProcessResult runCheck(const std::vector<std::string>& arguments) {
    TempDir dir;
    std::vector<std::string> words = {(fs::path(VELDRA_SOURCE_DIR) / "tests" / "e2e" / "reference_results.py").string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return runProgram(python, words, dir.path().string());
}

// The solver on closed forms (5qL^4/384EI; the propped cantilever's 3qL/8, 5qL/8 and
// its fmax at 0.4215 L; a cantilever's and an overhang's tip; a triangle's
// wL^2/(9 sqrt 3) and its fixed-end moments; a fixed end settling, 6EI D/L^2; a
// couple on a simple span; a spring of huge k against the rigid support), on the
// slope-deflection solver of envelope_reference.py, on its own equilibrium and
// continuity in random beams of every new key, its long term (every EI over 1 + phi)
// against the same beam on springs 1 + phi times as stiff, and its envelope term by
// term equal to every arrangement tried.
TEST(ReferenceResults, TheSolverMeetsClosedFormsAndAnotherMethod) {
    if (!pythonHas("numpy")) GTEST_SKIP() << "python3 with numpy is not installed";
    const ProcessResult run = runCheck({"self-test"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("self-test: 0 problems"), std::string::npos) << run.out << run.err;
}

// 40 seeded beam files (1 to 3 spans, cantilevers and fixed ends, two or three
// actions; trapezoids, couples inside a span and on a support, ei or a section with
// its concrete, self weight, loads per area, springs, settlements) through `veldra
// calcola` at slu, rara, frequente and quasi-permanente (and its long term with
// --viscosita when there are deflections): every M, V, R and fmax of
// the CSV within 0.01 of the reference, the abscissa of every extreme where the
// envelope takes its value, every concomitant that of an arrangement reaching the
// extreme; every vertex of the FRECCE diagram against the greatest or least
// deflection. The measured differences are printed.
TEST(ReferenceResults, CalcolaWritesWhatEveryArrangementGives) {
    if (!pythonHas("numpy, ezdxf")) GTEST_SKIP() << "python3 with numpy and ezdxf is not installed";
    const ProcessResult run = runCheck({"beams", VELDRA_BINARY, "--beams", "40", "--seed", "5000"});
    std::cout << run.out;
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("40 beams through veldra calcola"), std::string::npos) << run.out << run.err;
}
}  // namespace
