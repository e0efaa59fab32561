// `veldra combina` with the NTC 2018 combinations, run as a process in a temporary
// directory: the hand case of the manual (its output, the data file and the CSV
// file byte for byte), the states and the redistribution on the same beam worked by
// hand, every refusal (status 2 or 1, its message, nothing written), the outputs
// written together or not at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "beam/data_file_format.h"
#include "tests/support/manual_runs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;

const fs::path source = VELDRA_SOURCE_DIR;

ProcessResult veldra(const TempDir& dir, const std::vector<std::string>& arguments) {
    return runProgram(VELDRA_BINARY, arguments, dir.path().string());
}

// Two spans of 5 m, G1 10 and Q 10 kN/m in conditions 1 and 2, pinned.
void copyHandCase(const TempDir& dir) { fs::copy_file(source / "esempi" / "NTC.cad", dir.path() / "NTC.cad"); }

// The lines of a text, each with its runs of blanks squeezed to one and none at the ends.
std::vector<std::string> squeezedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string squeezed;
        for (std::string w; words >> w;) squeezed += (squeezed.empty() ? "" : " ") + w;
        lines.push_back(squeezed);
    }
    return lines;
}

// Both spans at 1.3 10 + 1.5 10 = 28 (MB = -87.5), then each span at 28 beside the
// other at 1.0 10 (MB = -(28 + 10) 25 / 16 = -59.375).
TEST(CombineNtc, TheHandCaseAsTheManualShowsIt) {
    TempDir dir;
    copyHandCase(dir);
    const ProcessResult run = veldra(dir, {"combina", "NTC", "-o", "COMBINATA", "--csv", "INVILUPPO.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, shownByTheManual(source.string(), "veldra combina NTC -o COMBINATA --csv INVILUPPO.csv"));
    EXPECT_EQ(readWholeFile(dir.file("COMBINATA.cad")),
              " 2 ,2, 3 ,3, 5 ,5, 5 ,5, 28 ,28, 0 ,0,-87.5 ,-87.5, 28 ,28,-87.5 ,-87.5, 0 ,0,"
              " 28 ,28, 0 ,0,-59.38 ,-59.38, 10 ,10,-59.38 ,-59.38, 0 ,0,"
              " 10 ,10, 0 ,0,-59.38 ,-59.38, 28 ,28,-59.38 ,-59.38, 0 ,0,"
              " 20 ,20, 50 ,50, 0 ,NTC,S, 200 ,200, 20 ,20,EOF");
    // The concomitants: V = 0 at a span's greatest moment, M = 0 beside an end shear
    // of a pinned end; at support 1 both spans at 28 give V = -70 - 87.5 / 5 = -87.5.
    // Support 0 takes no moment: its arrangement is the favourable one, both spans at
    // 10, MB = -31.25, V = 25 - 6.25 = 18.75. The reactions: 58.13 at the ends as the
    // end shears; at B both spans at 28 give 2 87.5 = 175, both at 10 give 2 (25 +
    // 6.25) = 62.5.
    EXPECT_EQ(readWholeFile(dir.file("INVILUPPO.csv")),
              "Grandezza;Appoggio;Campata;x [m];Valore;Unità;Concomitante;Condizione\r\n"
              "Mmin;0;;;0,00;kNm;18,75;1\r\n"
              "Mmin;1;;;-87,50;kNm;-87,50;1\r\n"
              "Mmin;2;;;0,00;kNm;-18,75;1\r\n"
              "Mmax;;1;2,08;60,33;kNm;0,00;2\r\n"
              "Mmin;;1;5,00;-87,50;kNm;-87,50;1\r\n"
              "Mmax;;2;2,92;60,33;kNm;0,00;3\r\n"
              "Mmin;;2;0,00;-87,50;kNm;87,50;1\r\n"
              "Vmax;;1;0,00;58,13;kN;0,00;2\r\n"
              "Vmin;;1;0,00;13,13;kN;0,00;3\r\n"
              "Vmax;;1;5,00;-31,25;kN;-31,25;\r\n"
              "Vmin;;1;5,00;-87,50;kN;-87,50;1\r\n"
              "Vmax;;2;0,00;87,50;kN;-87,50;1\r\n"
              "Vmin;;2;0,00;31,25;kN;-31,25;\r\n"
              "Vmax;;2;5,00;-13,13;kN;0,00;2\r\n"
              "Vmin;;2;5,00;-58,13;kN;0,00;3\r\n"
              "Rmax;0;;;58,13;kN;;2\r\n"
              "Rmin;0;;;13,13;kN;;3\r\n"
              "Rmax;1;;;175,00;kN;;1\r\n"
              "Rmin;1;;;62,50;kN;;\r\n"
              "Rmax;2;;;58,13;kN;;3\r\n"
              "Rmin;2;;;13,13;kN;;2\r\n");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"NTC.cad", "COMBINATA.cad", "INVILUPPO.csv"}));
}

// The same beam under each state and with the redistribution, the support moment and
// the span moment worked by hand (G1 factor 1 in the states of service, Q 0 where it
// helps; category A: psi1 0.5, psi2 0.3).
TEST(CombineNtc, StatesAndRedistributionOnTheHandCase) {
    struct StateCase {
        std::vector<std::string> options;
        const char* supportRow;  // the line of support 1, its blanks squeezed
        const char* spanRow;     // the line of span 1's greatest moment
    };
    // rara: both at 20: -62.5; span 1 at 20 beside 10: MB = -30 25 / 16 = -46.875,
    //   VA = 50 - 9.375 = 40.625, M = 40.625^2 / 40 = 41.26 at 2.03 m.
    // frequente: 10 + 0.5 10 = 15: -46.875; MB = -25 25 / 16 = -39.0625, VA = 37.5 - 7.8125
    //   = 29.6875, M = 29.6875^2 / 30 = 29.38 at 1.98 m.
    // quasi-permanente: 13: -40.625; MB = -23 25 / 16 = -35.9375, VA = 32.5 - 7.1875 = 25.3125,
    //   M = 25.3125^2 / 26 = 24.64 at 1.95 m.
    // slu with D = 0.8: -87.5 0.8 = -70; MB = -59.375 0.8 = -47.5, VA = 70 - 9.5 = 60.5,
    //   M = 60.5^2 / 56 = 65.36 at 2.16 m.
    // slu with D at its bounds, both taken: 0.70: -87.5 0.7 = -61.25; MB = -59.375 0.7 =
    //   -41.5625, VA = 70 - 8.3125 = 61.6875, M = 61.6875^2 / 56 = 67.95 at 2.20 m; 1: the
    //   hand case itself.
    // slu, G1 one factor on the whole beam: for span 1 G1 1.3 on both spans (28 beside
    //   13): MB = -41 25 / 16 = -64.0625, VA = 70 - 12.8125 = 57.1875, M = 57.1875^2 / 56
    //   = 58.40 at 2.04 m, more than with G1 1.0 on both (53.17).
    // The concomitant shear: 0 at the span's greatest moment; at support 1 both spans
    //   at q give V = -q 5 / 2 + MB / 5, -3,125 q = MB unredistributed (-62,50 at q = 20),
    //   -70 - 70 / 5 = -84 with D = 0.8, -70 - 61.25 / 5 = -82.25 with D = 0.70.
    const StateCase cases[] = {
        {{"--stato", "rara"}, "Mmin 1 -62,50 kNm -62,50 1", "Mmax 1 2,03 41,26 kNm 0,00 2"},
        {{"--stato", "frequente"}, "Mmin 1 -46,88 kNm -46,88 1", "Mmax 1 1,98 29,38 kNm 0,00 2"},
        {{"--stato", "quasi-permanente"}, "Mmin 1 -40,63 kNm -40,63 1", "Mmax 1 1,95 24,64 kNm 0,00 2"},
        {{"--ridistribuzione", "0,8"}, "Mmin 1 -70,00 kNm -84,00 1", "Mmax 1 2,16 65,36 kNm 0,00 2"},
        {{"--ridistribuzione", "0,70"}, "Mmin 1 -61,25 kNm -82,25 1", "Mmax 1 2,20 67,95 kNm 0,00 2"},
        {{"--ridistribuzione", "1"}, "Mmin 1 -87,50 kNm -87,50 1", "Mmax 1 2,08 60,33 kNm 0,00 2"},
        {{"--permanenti", "uniforme"}, "Mmin 1 -87,50 kNm -87,50 1", "Mmax 1 2,04 58,40 kNm 0,00 2"},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.options.front() + " " + c.options.back());
        TempDir dir;
        copyHandCase(dir);
        std::vector<std::string> arguments = {"combina", "NTC", "-o", "ALTRO"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProcessResult run = veldra(dir, arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = squeezedLines(run.out);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.supportRow), lines.end()) << run.out;
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.spanRow), lines.end()) << run.out;
    }
    // The redistributed moments are the ones written.
    TempDir dir;
    copyHandCase(dir);
    ASSERT_EQ(veldra(dir, {"combina", "NTC", "-o", "ALTRO", "--ridistribuzione", "0.8"}).status, 0);
    BeamData written;
    readDataBytes(readWholeFile(dir.file("ALTRO.cad")), "ALTRO.cad", written);
    EXPECT_EQ(written.loads(1, 1).mdText, "-70");
    EXPECT_EQ(written.loads(2, 1).msText, "-70");
    EXPECT_EQ(written.loads(1, 2).mdText, "-47.5");
}

TEST(CombineNtc, RefusesAndWritesNothing) {
    // Two spans and three load conditions: G1, G2, Q by default.
    const std::string three =
        " 2 ,2, 3 ,3, 5 ,5, 5 ,5, 10 ,10, 0 ,0, 0 ,0, 10 ,10, 0 ,0, 0 ,0, 2 ,2, 0 ,0, 0 ,0, 2 ,2, 0 ,0, 0 ,0,"
        " 10 ,10, 0 ,0, 0 ,0, 10 ,10, 0 ,0, 0 ,0, 20 ,20, 50 ,50, 0 ,T,S, 200 ,200, 20 ,20,EOF";
    const std::string four =
        " 1 ,1, 4 ,4, 5 ,5, 1 ,1, 0 ,0, 0 ,0, 1 ,1, 0 ,0, 0 ,0, 1 ,1, 0 ,0, 0 ,0, 1 ,1, 0 ,0, 0 ,0,"
        " 20 ,20, 50 ,50, 0 ,T,S, 200 ,200, 20 ,20,EOF";
    const std::string two = readWholeFile((source / "esempi" / "NTC.cad").string());
    struct RefusalCase {
        const char* name;
        const std::string& input;
        std::vector<std::string> options;
        int status;
        const char* message;
    };
    const RefusalCase cases[] = {
        {"fewer actions than conditions", three, {"--azioni", "G1,Q"}, 2,
         "--azioni: 2 azioni, ma TRAVE.cad ha 3 condizioni di carico"},
        {"four conditions need the roles", four, {}, 2,
         "TRAVE.cad ha 4 condizioni di carico: --azioni dice l'azione di ciascuna"},
        {"an unknown action", two, {"--azioni", "G1,P"}, 2, "--azioni: \"P\" non è un'azione: G1, G2, Q, Q1, Q2, Q3"},
        {"a repeated action", two, {"--azioni", "Q1,q1"}, 2, "--azioni: Q1 è data due volte"},
        {"Q beside Q1", three, {"--azioni", "G1,Q,Q1"}, 2, "--azioni: Q è l'unica azione variabile"},
        {"an unknown category", two, {"--categorie", "Z"}, 2, "--categorie: \"Z\" non è una categoria: A, B, C"},
        {"a category too many", two, {"--categorie", "A,B"}, 2, "--categorie: 2 categorie, ma le azioni variabili sono 1"},
        {"an unknown state", two, {"--stato", "sle"}, 2,
         "--stato: \"sle\" non è slu, rara, frequente né quasi-permanente"},
        {"an unknown rule of the permanent actions", two, {"--permanenti", "tutte"}, 2,
         "--permanenti: \"tutte\" non è campata né uniforme"},
        {"an unknown set of arrangements", two, {"--disposizioni", "tutte"}, 2,
         "--disposizioni: \"tutte\" non è esatte né semplificate"},
        {"a redistribution below 0.70", two, {"--ridistribuzione", "0,69"}, 2, "--ridistribuzione: D va da 0,70 a 1"},
        {"a redistribution above 1", two, {"--ridistribuzione", "1.01"}, 2, "--ridistribuzione: D va da 0,70 a 1"},
        {"a redistribution in service", two, {"--ridistribuzione", "0.9", "--stato", "rara"}, 2,
         "--ridistribuzione vale solo allo slu"},
        {"G2 defined without a G2", two, {"--g2-definiti"}, 2, "--g2-definiti, ma tra le azioni non c'è G2"},
        {"G2 defined in service", three, {"--g2-definiti", "--stato", "frequente"}, 2, "--g2-definiti vale solo allo slu"},
        {"a partial factor with the exact arrangements", two, {"--gamma-g", "1,35"}, 2,
         "--gamma-g vale solo con --disposizioni semplificate"},
        {"an NTC option with the simplified patterns", two, {"--disposizioni", "semplificate", "--stato", "rara"}, 2,
         "--stato vale solo con le disposizioni esatte"},
        {"a CSV file with the simplified patterns", two, {"--disposizioni", "semplificate", "--csv", "X.csv"}, 2,
         "--csv vale solo con le disposizioni esatte"},
        {"a CSV file where none can be", two, {"--csv", "manca/X.csv"}, 1, "manca/X.csv: percorso non trovato"},
        {"a table per span with the simplified patterns", two, {"--disposizioni", "semplificate", "--relazione", "X.csv"},
         2, "--relazione vale solo con le disposizioni esatte"},
        {"a printed table per span with the simplified patterns", two, {"--disposizioni", "semplificate", "--per-campata"},
         2, "--per-campata vale solo con le disposizioni esatte"},
        {"a table per span where none can be", two, {"--relazione", "manca/X.csv"}, 1, "manca/X.csv: percorso non trovato"},
        {"a table per span over the data file", two, {"--relazione", "TRAVE.cad"}, 2, "è il file di dati"},
        {"a table per span over the CSV file", two, {"--csv", "X.csv", "--relazione", "./X.csv"}, 2,
         "--csv e --relazione nominano lo stesso file"},
        {"a drawing with the simplified patterns", two, {"--disposizioni", "semplificate", "--dxf", "X.DXF"}, 2,
         "--dxf e --svg valgono solo con le disposizioni esatte"},
        {"a shift without a drawing", two, {"--traslazione", "0,5"}, 2, "--traslazione vale con --dxf o --svg"},
        {"a drawing where none can be", two, {"--dxf", "manca/X.DXF"}, 1, "manca/X.DXF: percorso non trovato"},
        {"a drawing over the data file written", two, {"--dxf", "ALTRO.cad"}, 2, "ALTRO.cad"},
        // 30 m spans at 1.3 10 + 1.5 5000 = 7513: MB = -7513 900 / 8 = -845212 kNm, seven cells.
        {"a moment too wide", " 2 ,2, 2 ,2, 30 ,30, 30 ,30, 10 ,10, 0 ,0, 0 ,0, 10 ,10, 0 ,0, 0 ,0, 5000 ,5000, 0 ,0, 0 ,0,"
                               " 5000 ,5000, 0 ,0, 0 ,0, 20 ,20, 50 ,50, 0 ,T,S, 200 ,200, 20 ,20,EOF",
         {}, 1, "veldra: TRAVE.cad: condizione di carico 1, campata 1: MD = "},
    };
    const std::string earlier = " an earlier ALTRO.cad, to be kept,EOF";
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directory(dir.path() / "sotto");
        writeWholeFile(dir.file("TRAVE.cad"), c.input);
        writeWholeFile(dir.file("ALTRO.cad"), earlier);
        const std::set<std::string> before = namesIn(dir);
        std::vector<std::string> arguments = {"combina", "TRAVE", "-o", "ALTRO"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProcessResult run = veldra(dir, arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.status == 2) {
            EXPECT_NE(run.err.find("Prova: veldra combina --help"), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(readWholeFile(dir.file("ALTRO.cad")), earlier);
        EXPECT_EQ(namesIn(dir), before);
    }
}

TEST(CombineNtc, TheHelpNamesEveryRuleWithItsClause) {
    TempDir dir;
    const ProcessResult run = veldra(dir, {"combina", "--help"});
    ASSERT_EQ(run.status, 0);
    for (const char* text : {"--azioni A1,A2,...", "--categorie C1,...", "--stato STATO", "--permanenti campata|uniforme",
                             "--g2-definiti", "--ridistribuzione D", "--csv FILE", "--disposizioni esatte|semplificate",
                             "Tab. 2.6.I", "Tab. 2.5.I", "2.5.3", "4.1.1.1", "Tab. A1.2(B)", "2.6.1"}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
    }
}

}  // namespace
