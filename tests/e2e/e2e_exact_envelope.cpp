// The envelope the labelled sheet draws, held to the exact envelope of every
// arrangement of the NTC 2018 factors: tests/e2e/exact_envelope_sheet.py runs the
// real program on seeded random beams and reads its DXF back with ezdxf, against
// an independent solver (tests/reference/envelope_reference.py). The reference is
// first held to closed forms and to every arrangement tried one by one.
// `veldra combina --dxf` and `veldra disegna --etichette` draw the same kind of
// sheet from data files and are held the same way.
//   ctest -R ExactEnvelopeSheet
//   python3 tests/e2e/exact_envelope_sheet.py sheets build/veldra --route R --only K --keep DIR   (one beam)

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

// The checking script, run in a directory of its own (it makes each beam's files there).
ProcessResult runCheck(const std::vector<std::string>& arguments) {
    TempDir dir;
    std::vector<std::string> words = {(fs::path(VELDRA_SOURCE_DIR) / "tests" / "e2e" / "exact_envelope_sheet.py").string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return runProgram(python, words, dir.path().string());
}

// The reference's solver on the textbook's closed forms (-qL^2/8 over two spans,
// -qL^2/12 fixed at both ends, PL/4 under a point load), on the manual's worked
// example (esempi/NTC.cad), the slope continuous at every support by virtual work,
// its envelope term by term equal to every arrangement tried, its shifted envelope
// equal to a dense search; its reading of a data file and the envelope of the file's
// conditions on the data file combina writes of that example, worked by hand.
TEST(ExactEnvelopeSheet, TheReferenceMeetsClosedFormsAndEveryArrangement) {
    if (!pythonHas("numpy")) GTEST_SKIP() << "python3 with numpy is not installed";
    const ProcessResult run = runCheck({"self-test"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("self-test: 0 problems"), std::string::npos) << run.out << run.err;
}

// 100 seeded beams (1 to 4 spans, cantilevers and fixed ends, G1, G2, Q or Q1 and
// Q2 with categories, uniform, point and partial loads, the states and rules of
// NTC 2018) through `veldra calcola`, plain, with --traslazione and at --stato
// rara: every vertex of INVILUPPO and TRASLATO within 0.01 (plus the drawing's
// rounding) of the exact envelope, every value label equal to the CSV, the CSV
// equal to the exact envelope. The measured differences are printed either way.
TEST(ExactEnvelopeSheet, CalcolaDrawsTheExactEnvelopeOfEveryArrangement) {
    if (!pythonHas("ezdxf, numpy")) GTEST_SKIP() << "python3 with ezdxf and numpy is not installed";
    const ProcessResult run = runCheck({"sheets", VELDRA_BINARY, "--route", "calcola", "--beams", "100", "--seed", "1000"});
    std::cout << run.out;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("100 beams through veldra calcola"), std::string::npos) << run.out << run.err;
}

// 100 seeded data files of uniform loads, one load condition per action (1 to 4
// spans, pinned, fixed and cantilever ends by --estremi, G1,G2,Q or G1,Q1,Q2 with
// categories, the states and rules of NTC 2018), through `veldra combina --dxf`,
// plain and with --traslazione: the sheet held to the exact envelope as calcola's
// is, its labels to the CSV; and the data file it writes holds at every support the
// exact minimum to half the last decimal of its six-character field, the CSV's too.
TEST(ExactEnvelopeSheet, CombinaDrawsTheExactEnvelopeAndWritesItsSupportMinima) {
    if (!pythonHas("ezdxf, numpy")) GTEST_SKIP() << "python3 with ezdxf and numpy is not installed";
    const ProcessResult run = runCheck({"sheets", VELDRA_BINARY, "--route", "combina", "--beams", "100", "--seed", "2000"});
    std::cout << run.out;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("100 beams through veldra combina"), std::string::npos) << run.out << run.err;
}

// The data files combina writes of the same kind of beams, drawn by `veldra disegna
// --etichette`, plain and with --traslazione: the envelope of the file's own
// conditions (each M = MS + (MD - MS) x/L + q x (L - x)/2 as its fields read), not
// of the combinations, and the title says so; every label a value of `veldra
// tabella --csv` of the same file, whose envelope rows meet the same reference.
TEST(ExactEnvelopeSheet, DisegnaDrawsTheEnvelopeOfTheFilesConditions) {
    if (!pythonHas("ezdxf, numpy")) GTEST_SKIP() << "python3 with ezdxf and numpy is not installed";
    const ProcessResult run = runCheck({"sheets", VELDRA_BINARY, "--route", "disegna", "--beams", "100", "--seed", "3000"});
    std::cout << run.out;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("100 beams through veldra disegna"), std::string::npos) << run.out << run.err;
}
}  // namespace
