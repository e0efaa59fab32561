// The reactions, deflections and concomitant values of `veldra calcola` and
// `veldra combina`, run as a process on beam files and data files: --viscosita's
// refusals and what the table says of the deflections in each state.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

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
        "Frecce: non calcolate, le rigidezze sono relative: servono le EI in kNm² (la chiave ei di un file di trave).\n";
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
