// The springs and settlements of a beam file on calcola's sheet, read back by an
// independent reader (ezdxf, tests/reference/check_labelled_dxf.py gives): a
// zigzag under each support on a spring, under a fixed end's hatching too, an
// arrow beside each one that settles pointing its way, k and δ under the
// reactions clear of the other texts; none of it on the same beam held rigid.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/outside_programs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;

const fs::path sourceDir = VELDRA_SOURCE_DIR;

// Three spans, the right end fixed, absolute EI; what the supports do after it.
std::string beamFile(const std::string& supports) {
    return "nome = \"T\"\n"
           "estremi = [\"appoggio\", \"incastro\"]\n"
           "campate = [5.0, 6.0, 5.0]\n"
           "ei = [60000, 60000, 60000]\n"
           "[[azione]]\ntipo = \"G1\"\nuniforme = [20, 20, 20]\n"
           "[[azione]]\ntipo = \"Q\"\ncategoria = \"A\"\nuniforme = [10, 10, 10]\n" +
           supports;
}

// "ok" or what the checker finds wrong with the sheet of dir.
std::string checkedGives(const TempDir& dir, const std::string& gives) {
    const std::string command = std::string(python) + " '" +
                                (sourceDir / "tests" / "reference" / "check_labelled_dxf.py").string() + "' gives '" +
                                dir.file("T.DXF") + "' '" + gives + "' > '" + dir.file("report.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string report = readWholeFile(dir.file("report.txt"));
    return status == 0 ? report : "exit " + std::to_string(status) + ": " + report;
}

TEST(SupportSymbols, SpringsAndSettlementsAtTheirSupportsAndNowhereElse) {
    if (!pythonHas("ezdxf")) GTEST_SKIP() << "python3 with ezdxf is not installed";
    const struct {
        const char* what;
        std::string supports;
        std::string gives;            // as the checker takes them
        std::vector<std::string> svg; // texts the picture writes too
    } cases[] = {
        {"a spring and a settlement at interior supports, both on a fixed end, one upwards",
         "[[molla]]\nappoggio = 1\nk = 50000\n[[molla]]\nappoggio = 3\nk = 120000.5\n"
         "[[cedimento]]\nappoggio = 2\nvalore = 5\n[[cedimento]]\nappoggio = 3\nvalore = -2.5\n",
         "1:k=50000,2:d=5,3:k=120000.5:d=-2.5",
         {"k = 50 000 kN/m", "k = 120 000,5 kN/m", "δ = 5 mm", "δ = -2,5 mm"}},
        {"the left end on a soft spring and settling", "[[molla]]\nappoggio = 0\nk = 800\n"
         "[[cedimento]]\nappoggio = 0\nvalore = 12\n", "0:k=800:d=12", {"k = 800 kN/m", "δ = 12 mm"}},
        {"every support rigid and still", "", "-", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeWholeFile(dir.file("T.toml"), beamFile(c.supports));
        const ProcessResult run = runProgram(VELDRA_BINARY, {"calcola", "T.toml"}, dir.path().string());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(checkedGives(dir, c.gives), "ok\n");
        const std::string svg = readWholeFile(dir.file("T.svg"));
        for (const std::string& text : c.svg) EXPECT_NE(svg.find(text), std::string::npos) << text;
        if (c.svg.empty()) {
            EXPECT_EQ(svg.find(">k = "), std::string::npos);
            EXPECT_EQ(svg.find("δ ="), std::string::npos);
        }
    }
}
}  // namespace
