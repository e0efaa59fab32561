// The reactions, deflections and concomitant values of `veldra calcola` and
// `veldra combina`, run as a process on beam files and data files: the CSV and the
// table of a span worked by hand, --viscosita's refusals and what the table says of
// the deflections in each state.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/outside_programs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;

const fs::path source = VELDRA_SOURCE_DIR;

ProcessResult veldra(const TempDir& dir, const std::vector<std::string>& arguments) {
    return runProgram(VELDRA_BINARY, arguments, dir.path().string());
}

// Two spans of 5 m, G1 and Q 10 kN/m each: the manual's hand case as a beam file,
// its stiffness relative.
const char* const handCase =
    "nome = \"B\"\ncampate = [5, 5]\n[[azione]]\ntipo = \"G1\"\nuniforme = [10, 10]\n"
    "[[azione]]\ntipo = \"Q\"\nuniforme = [10, 10]\n";

// A tool's command line on the hand case: calcola on its beam file, combina on the
// data file of the samples.
std::vector<std::string> commandOf(const std::string& tool, std::vector<std::string> options) {
    std::vector<std::string> words =
        tool == "calcola" ? std::vector<std::string>{"calcola", "B.toml"} : std::vector<std::string>{"combina", "NTC", "-o", "C", "--csv", "C.csv"};
    words.insert(words.end(), options.begin(), options.end());
    return words;
}

void handCaseIn(const TempDir& dir) {
    writeWholeFile(dir.file("B.toml"), handCase);
    fs::copy_file(source / "esempi" / "NTC.cad", dir.path() / "NTC.cad");
}

// One span of 6 m, G1 10 kN/m and 40 kN at 2 m, at the rara combination (factor 1):
// RA = 30 + 40 4 / 6 = 56,67 and RB = 30 + 13,33 = 43,33, each qL/2 and Pb/L; M(2) =
// 56,67 2 - 10 2^2 / 2 = 93,33, the greatest, with V jumping from 36,67 to -3,33
// there: its concomitant the larger, the moment 93,33 beside all four shears at the
// load, 0 beside the end shears of the pinned ends, the end shears beside the ends'
// moments. The printed table holds the same cells.
TEST(SupportReport, CalcolasCsvAndTableHoldTheReactionsAndTheConcomitants) {
    TempDir dir;
    writeWholeFile(dir.file("B.toml"), "nome = \"B\"\ncampate = [6]\n[[azione]]\ntipo = \"G1\"\nuniforme = [10]\n"
                                       "[[azione.concentrato]]\ncampata = 1\ndistanza = 2\nforza = 40\n");
    const ProcessResult run = veldra(dir, {"calcola", "B.toml", "--stato", "rara"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string csv =
        "Grandezza;Appoggio;Campata;x [m];Valore;Unità;Concomitante;Condizione\r\n"
        "Mmin;0;;;0,00;kNm;56,67;1\r\n"
        "Mmin;1;;;0,00;kNm;-43,33;1\r\n"
        "Mmax;;1;2,00;93,33;kNm;36,67;1\r\n"
        "Mmin;;1;0,00;0,00;kNm;56,67;1\r\n"
        "Vmax;;1;0,00;56,67;kN;0,00;1\r\n"
        "Vmin;;1;0,00;56,67;kN;0,00;1\r\n"
        "Vmax sx;;1;2,00;36,67;kN;93,33;1\r\n"
        "Vmin sx;;1;2,00;36,67;kN;93,33;1\r\n"
        "Vmax dx;;1;2,00;-3,33;kN;93,33;1\r\n"
        "Vmin dx;;1;2,00;-3,33;kN;93,33;1\r\n"
        "Vmax;;1;6,00;-43,33;kN;0,00;1\r\n"
        "Vmin;;1;6,00;-43,33;kN;0,00;1\r\n"
        "Rmax;0;;;56,67;kN;;1\r\n"
        "Rmin;0;;;56,67;kN;;1\r\n"
        "Rmax;1;;;43,33;kN;;1\r\n"
        "Rmin;1;;;43,33;kN;;1\r\n";
    EXPECT_EQ(readWholeFile(dir.file("B.csv")), csv);
    // Each printed row, its blanks squeezed, is the CSV's row without its empty cells
    // ("Vmax sx" is one cell of two words).
    std::vector<std::string> printed, written;
    for (std::size_t at = run.out.find("Grandezza"); at != std::string::npos && run.out[at] != '\n';) {
        const std::size_t end = run.out.find('\n', at);
        std::string squeezed;
        for (std::size_t i = at; i < end; ++i)
            if (run.out[i] != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += run.out[i];
        printed.push_back(squeezed);
        at = end + 1;
    }
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find("\r\n", at);
        std::string cells;
        for (std::size_t from = at; from <= end;) {
            std::size_t semi = csv.find(';', from);
            if (semi == std::string::npos || semi > end) semi = end;
            if (semi > from) cells += (cells.empty() ? "" : " ") + csv.substr(from, semi - from);
            from = semi + 1;
        }
        written.push_back(cells);
        at = end + 2;
    }
    EXPECT_EQ(printed, written);
}

// The checker's supports mode on a sheet of dir against its CSV; "ok" or what is wrong.
std::string checkedSupports(const TempDir& dir, const std::string& base, const std::string& lengths,
                            const std::string& deflectionScale) {
    const std::string command = std::string(python) + " '" +
                                (source / "tests" / "reference" / "check_labelled_dxf.py").string() + "' supports '" +
                                dir.file(base + ".DXF") + "' '" + dir.file(base + ".csv") + "' " + lengths + " 50 " +
                                deflectionScale + " > '" + dir.file("report.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string report = readWholeFile(dir.file("report.txt"));
    return status == 0 ? report : "exit " + std::to_string(status) + ": " + report;
}

// The deflection scale the sheet's title block says, "2,5" read as "2.5".
std::string deflectionScaleWords(const TempDir& dir, const std::string& base) {
    const std::string dxf = readWholeFile(dir.file(base + ".DXF"));
    const std::string head = "Frecce: 1 cm = ";
    const std::size_t at = dxf.find(head);
    if (at == std::string::npos) return "none";
    std::string words = dxf.substr(at + head.size(), dxf.find(" mm", at) - at - head.size());
    for (char& c : words)
        if (c == ',') c = '.';
    return words;
}

// A span of 6 m with EI 30000 kNm^2 under G1 10 and Q 5 kN/m: at the rara combination
// 5 15 6^4 / (384 30000) m = 8,4375 mm at mid-span, L/f = 711; quasi permanent 10 +
// 0,3 5 = 11,5 kN/m, 6,47 mm, L/f = 928, with phi = 2 19,41 mm and L/f = 309. Then a
// cantilever of 2 m beside it (the right end free), whose L is 4 m. The sheet read
// back by ezdxf: the reactions of the CSV under the support numbers, the deflections
// on FRECCE under the shear at the round scale (8,44 / 2 wants 4,2 mm a cm: 5; 19,41
// / 2: 10) or at scala_frecce, none at the ultimate state; the SVG draws the same
// layer.
TEST(SupportReport, TheDeflectionsOfABeamFileWithEiInTheTableTheCsvAndTheSheet) {
    const std::string beam = "nome = \"B\"\ncampate = [6]\nei = [30000]\n[[azione]]\ntipo = \"G1\"\nuniforme = [10]\n"
                             "[[azione]]\ntipo = \"Q\"\nuniforme = [5]\n";
    const bool ezdxf = pythonHas("ezdxf");
    const struct {
        std::string drawing;  // the [disegno] table, if any
        std::vector<std::string> options;
        std::string fmaxRow, tableRow, scale;
    } cases[] = {
        {"", {"--stato", "rara"}, "fmax;;1;3,00;8,44;mm;;1", "      1   6,00       8,44  711       24,00       12,00", "5"},
        {"[disegno]\nscala_frecce = 2\n", {"--stato", "rara"}, "fmax;;1;3,00;8,44;mm;;1", "", "2"},
        {"", {"--stato", "quasi-permanente"}, "fmax;;1;3,00;6,47;mm;;1", "      1   6,00       6,47  928       24,00       12,00", "5"},
        {"", {"--stato", "quasi-permanente", "--viscosita", "2"}, "fmax;;1;3,00;19,41;mm;;1",
         "      1   6,00      19,41  309       24,00       12,00", "10"},
        {"", {}, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawing + (c.options.empty() ? "slu" : c.options.back()));
        TempDir dir;
        writeWholeFile(dir.file("B.toml"), beam + c.drawing);
        std::vector<std::string> arguments = {"calcola", "B.toml"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProcessResult run = veldra(dir, arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string csv = readWholeFile(dir.file("B.csv"));
        if (c.fmaxRow.empty()) {
            EXPECT_EQ(csv.find("fmax"), std::string::npos) << csv;
            EXPECT_EQ(run.out.find("Frecce"), std::string::npos) << run.out;
        } else {
            EXPECT_NE(csv.find("\r\n" + c.fmaxRow + "\r\n"), std::string::npos) << csv;
        }
        if (!c.tableRow.empty()) {
            EXPECT_NE(run.out.find("\n" + c.tableRow + "\n"), std::string::npos) << run.out;
        }
        EXPECT_EQ(readWholeFile(dir.file("B.svg")).find("class=\"FRECCE\"") != std::string::npos, !c.scale.empty());
        if (ezdxf) {
            EXPECT_EQ(checkedSupports(dir, "B", "6", c.scale), "ok\n");
        }
    }
    // --per-campata prints the deflections after the table one row per span.
    {
        TempDir dir;
        writeWholeFile(dir.file("B.toml"), beam);
        const ProcessResult run = veldra(dir, {"calcola", "B.toml", "--stato", "rara", "--per-campata"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::size_t perSpan = run.out.find("Campata  L [m]  M- sinistra [kNm]");
        const std::size_t deflections = run.out.find("\n      1   6,00       8,44  711       24,00       12,00\n");
        EXPECT_NE(perSpan, std::string::npos) << run.out;
        EXPECT_NE(deflections, std::string::npos) << run.out;
        EXPECT_LT(perSpan, deflections);
    }
    // The cantilever: its tip's L/f on twice its length, its free end without a reaction.
    TempDir dir;
    writeWholeFile(dir.file("S.toml"), "nome = \"S\"\ncampate = [6, 2]\nestremi = [\"appoggio\", \"sbalzo\"]\n"
                                       "ei = [30000, 30000]\n[[azione]]\ntipo = \"G1\"\nuniforme = [10, 10]\n");
    const ProcessResult run = veldra(dir, {"calcola", "S.toml", "--stato", "rara", "-o", "S"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\n      2   4,00 "), std::string::npos) << run.out;
    EXPECT_EQ(readWholeFile(dir.file("S.csv")).find("Rmax;2;"), std::string::npos);
    if (ezdxf) {
        EXPECT_EQ(checkedSupports(dir, "S", "6,2", deflectionScaleWords(dir, "S")), "ok\n");
    }
}

// combina's sheet of a data file writes the reactions of its CSV under the support
// numbers and, its EI relative, no deflections.
TEST(SupportReport, CombinasSheetWritesTheReactionsOfItsCsv) {
    if (!pythonHas("ezdxf")) GTEST_SKIP() << "python3 with ezdxf is not installed";
    for (const char* state : {"slu", "rara"}) {
        SCOPED_TRACE(state);
        TempDir dir;
        handCaseIn(dir);
        const ProcessResult run = veldra(dir, commandOf("combina", {"--stato", state, "--dxf", "C.DXF"}));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(checkedSupports(dir, "C", "5,5", ""), "ok\n");
    }
}

TEST(CreepOption, IsRefusedOutsideTheQuasiPermanentStateAndOutsideItsRange) {
    const struct {
        std::vector<std::string> options;
        const char* said;  // part of the usage error
    } refused[] = {
        {{"--viscosita", "2"}, "--viscosita vale solo con --stato quasi-permanente"},
        {{"--stato", "rara", "--viscosita", "2"}, "--viscosita vale solo con --stato quasi-permanente"},
        {{"--stato", "frequente", "--viscosita", "0"}, "--viscosita vale solo con --stato quasi-permanente"},
        {{"--stato", "quasi-permanente", "--viscosita", "5,01"}, "--viscosita: PHI va da 0 a 5, non 5,01"},
        {{"--stato", "quasi-permanente", "--viscosita", "-1"}, "--viscosita: PHI va da 0 a 5, non -1"},
        {{"--stato", "quasi-permanente", "--viscosita", "due"}, "--viscosita: \"due\" non è un numero"},
        {{"--stato", "quasi-permanente", "--viscosita", "nan"}, "--viscosita"},
        {{"--stato", "quasi-permanente", "--viscosita"}, "--viscosita"},
    };
    for (const char* tool : {"calcola", "combina"})
        for (const auto& c : refused) {
            SCOPED_TRACE(std::string(tool) + " " + c.options.back());
            TempDir dir;
            handCaseIn(dir);
            const std::set<std::string> before = namesIn(dir);
            const ProcessResult run = veldra(dir, commandOf(tool, c.options));
            EXPECT_EQ(run.status, 2) << run.err;
            EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(namesIn(dir), before);
        }
    // --disposizioni semplificate takes no NTC option.
    TempDir dir;
    handCaseIn(dir);
    const ProcessResult simplified = veldra(dir, {"combina", "NTC", "-o", "C", "--disposizioni", "semplificate",
                                                  "--stato", "quasi-permanente", "--viscosita", "2"});
    EXPECT_EQ(simplified.status, 2);
}

// With the stiffness relative (a beam file without ei, any data file) the states of
// service print why there are no deflections, in one line; the ultimate state says
// nothing of them.
TEST(CreepOption, IsTakenInTheQuasiPermanentStateAndTheTableSaysWhyThereAreNoDeflections) {
    const std::string none =
        "Frecce: non calcolate, le rigidezze sono relative: servono le EI in kNm² (ei, o la sezione con il calcestruzzo, in un file di trave).\n";
    const struct {
        std::vector<std::string> options;
        bool said;
    } cases[] = {
        {{"--stato", "quasi-permanente", "--viscosita", "2,5"}, true},
        {{"--stato", "quasi-permanente", "--viscosita", "0"}, true},
        {{"--stato", "quasi-permanente", "--viscosita=5"}, true},
        {{"--stato", "rara"}, true},
        {{}, false},
    };
    for (const char* tool : {"calcola", "combina"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(tool) + " " + (c.options.empty() ? "slu" : c.options.back()));
            TempDir dir;
            handCaseIn(dir);
            const ProcessResult run = veldra(dir, commandOf(tool, c.options));
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out.find(none) != std::string::npos, c.said) << run.out;
            EXPECT_EQ(run.out.find("fmax"), std::string::npos) << run.out;
            EXPECT_EQ(readWholeFile(dir.file(std::string(tool) == "calcola" ? "B.csv" : "C.csv")).find("fmax"),
                      std::string::npos);
        }
}

TEST(CreepOption, TheHelpOfBothToolsTellsIt) {
    for (const char* tool : {"calcola", "combina"}) {
        TempDir dir;
        const ProcessResult help = veldra(dir, {tool, "--help"});
        ASSERT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("--viscosita PHI"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("--viscosita PHI           con --stato quasi-permanente: la freccia a lungo"),
                  std::string::npos)
            << help.out;
    }
}

}  // namespace
