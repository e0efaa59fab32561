// `veldra risolvi` and `veldra combina` run as processes on real data files in a
// temporary directory: the support moments they write against textbook and hand
// solutions, the fields they leave alone, the load patterns of a combination, the
// refusals (status, message, nothing written), the help texts, and a solved file
// drawn by the drawing code the interactive program uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "beam/data_file_format.h"
#include "drawing/dxf_writer.h"
#include "files/byte_sink.h"
#include "tests/support/beam_samples.h"
#include "tests/support/manual_runs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;

ProcessResult veldra(const TempDir& dir, const std::vector<std::string>& arguments) {
    return runProgram(VELDRA_BINARY, arguments, dir.path().string());
}

void writeBeam(const std::string& path, const BeamData& beam) { writeWholeFile(path, dataFileBytes(beam)); }

BeamData readBeam(const std::string& path) {
    BeamData beam;
    readDataBytes(readWholeFile(path), path, beam);
    return beam;
}

// The moments of support k (0: the left end) in one condition as the file holds
// them: MD of span k and MS of span k + 1, which must agree.
void expectSupportMoments(const BeamData& beam, int condition, const std::vector<double>& expected) {
    const int spans = static_cast<int>(beam.spanCount);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(spans) + 1);
    for (int s = 1; s <= spans; ++s) {
        const SpanLoad& load = beam.loads(s, condition);
        SCOPED_TRACE("condition " + std::to_string(condition) + ", span " + std::to_string(s));
        EXPECT_NEAR(load.ms, expected[static_cast<std::size_t>(s - 1)], 0.005);
        EXPECT_NEAR(load.md, expected[static_cast<std::size_t>(s)], 0.005);
        float twin = 0;
        ASSERT_TRUE(parseSingle(load.msText, twin)) << load.msText;
        EXPECT_EQ(twin, load.ms) << load.msText;
        ASSERT_TRUE(parseSingle(load.mdText, twin)) << load.mdText;
        EXPECT_EQ(twin, load.md) << load.mdText;
    }
}

// Only MS, MD and their texts may differ between the file read and the file written.
void expectOnlyMomentsDiffer(const BeamData& before, const BeamData& after) {
    for (const std::string& field : storedDifferences(before, after))
        EXPECT_TRUE(field.rfind("ms", 0) == 0 || field.rfind("md", 0) == 0) << field << " changed";
}

// --- risolvi against textbook coefficients ------------------------------------

TEST(SolveTool, WritesTheTextbookSupportMomentsOfEveryCondition) {
    struct TextbookCase {
        const char* name;
        std::vector<std::string> ends;  // extra words after NOME
        std::vector<float> lengths;
        std::vector<std::vector<float>> q;
        std::vector<std::vector<double>> supportMoments;  // per condition, supports 0..n
    };
    const TextbookCase cases[] = {
        // -qL^2/8 = -10 x 16 / 8; the second condition at 2.5 kN/m
        {"two equal spans", {}, {4, 4}, {{10, 10}, {2.5f, 2.5f}}, {{0, -20, 0}, {0, -5, 0}}},
        // -0.1 qL^2 at both interior supports
        {"three equal spans", {}, {4, 4, 4}, {{10, 10, 10}, {2.5f, 2.5f, 2.5f}}, {{0, -16, -16, 0}, {0, -4, -4, 0}}},
        // -qL^2/12 = -10 x 36 / 12 at both ends
        {"fixed at both ends", {"--estremi", "incastro,incastro"}, {6}, {{10}, {-5}}, {{-30, -30}, {15, 15}}},
        // -qL^2/8 at the fixed end
        {"pinned and fixed", {"--estremi", "appoggio,incastro"}, {4}, {{10}, {2.5f}}, {{0, -20}, {0, -5}}},
        {"fixed and pinned", {"--estremi=INCASTRO,Appoggio"}, {4}, {{10}, {2.5f}}, {{-20, 0}, {-5, 0}}},
        // an overhang of a = 2 m: -qa^2/2 over its support, 0 at its free end; the pinned
        // span beyond carries nothing else
        {"overhang on the left", {"--estremi", "sbalzo,appoggio"}, {2, 6}, {{10, 0}, {4, 0}}, {{0, -20, 0}, {0, -8, 0}}},
        {"overhang on the right", {"--estremi", "appoggio,sbalzo"}, {6, 2}, {{0, 10}, {0, 4}}, {{0, -20, 0}, {0, -8, 0}}},
        // a bracket of 3 m fixed at its root: -qa^2/2 = -45
        {"bracket", {"--estremi", "sbalzo,incastro"}, {3}, {{10}, {1}}, {{0, -45}, {0, -4.5}}},
        // two equal spans, the second twice as stiff: 2 M (L/1 + L/2) = -q L^3 (1/1 + 1/2) / 4 gives -qL^2/8 still;
        // with only span 1 loaded M = -q L^2 / 4 / (2 x 1.5) = -10 x 16 / 12
        {"stiffer second span", {"--rigidezze", "1,2"}, {4, 4}, {{10, 10}, {10, 0}}, {{0, -20, 0}, {0, -13.33, 0}}},
        // the bounds of the stiffness: the second span 10^30 times stiffer holds the
        // first as a fixed end, -qL^2/8, and takes its own load alone
        {"stiffness at its bounds", {"--rigidezze", "1e-15,1e15"}, {4, 4}, {{10, 0}, {0, 10}}, {{0, -20, 0}, {0, 0, 0}}},
    };
    for (const TextbookCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const BeamData input = beamOf(c.lengths, c.q);
        writeBeam(dir.file("TRAVE.cad"), input);
        std::vector<std::string> arguments = {"risolvi", "TRAVE"};
        arguments.insert(arguments.end(), c.ends.begin(), c.ends.end());
        const ProcessResult run = veldra(dir, arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const BeamData output = readBeam(dir.file("TRAVE.cad"));
        for (std::size_t cond = 0; cond < c.supportMoments.size(); ++cond)
            expectSupportMoments(output, static_cast<int>(cond) + 1, c.supportMoments[cond]);
        expectOnlyMomentsDiffer(input, output);
    }
}

// Half a unit of the last decimal of a field's text: how far rounding may have moved it.
double roundingOf(const std::string& text) {
    const std::size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    return 0.5 * std::pow(10.0, -decimals);
}

// The largest file: 19 spans of different lengths, 57 conditions of different loads,
// a DXF name with blanks and a backslash, every number with the text it was typed
// as. Every written pair of moments satisfies the three-moment equation of its
// support (to the rounding of two decimals), and every field but MS and MD reads
// back as it was.
TEST(SolveTool, SolvesTheLargestFileAndKeepsEveryOtherField) {
    TempDir dir;
    const BeamData input = withAgreeingTexts(withEndMoments(variedBeam(19, 57), 999));
    writeBeam(dir.file("GRANDE.cad"), input);
    const ProcessResult run = veldra(dir, {"risolvi", "GRANDE.cad"});
    ASSERT_EQ(run.status, 0) << run.err;
    const BeamData output = readBeam(dir.file("GRANDE.cad"));
    const auto differences = storedDifferences(input, output);
    EXPECT_EQ(differences.size(), 19u * 57u * 4u);  // every MS, MD and text: none held a solved value
    expectOnlyMomentsDiffer(input, output);
    for (int c = 1; c <= 57; ++c) {
        EXPECT_EQ(output.loads(1, c).ms, 0);
        EXPECT_EQ(output.loads(19, c).md, 0);
        for (int k = 1; k < 19; ++k) {
            const double l1 = output.spanLength[k];
            const double l2 = output.spanLength[k + 1];
            const double left = output.loads(k, c).ms;
            const double mid = output.loads(k, c).md;
            const double right = output.loads(k + 1, c).md;
            EXPECT_EQ(output.loads(k + 1, c).ms, output.loads(k, c).md);
            const double residual = left * l1 + 2 * mid * (l1 + l2) + right * l2 +
                                    (output.loads(k, c).q * l1 * l1 * l1 + output.loads(k + 1, c).q * l2 * l2 * l2) / 4;
            // each moment off by at most half a unit of its text's last decimal
            const double bound = roundingOf(output.loads(k, c).msText) * l1 +
                                 roundingOf(output.loads(k, c).mdText) * 2 * (l1 + l2) +
                                 roundingOf(output.loads(k + 1, c).mdText) * l2;
            EXPECT_LE(std::fabs(residual), bound + 1e-6) << "condition " << c << ", support " << k;
        }
    }
    // The table on stdout: a heading and one row per condition and support.
    std::istringstream lines(run.out);
    std::string line;
    int rows = 0;
    bool headingSeen = false;
    while (std::getline(lines, line)) {
        if (line.find("Condizione  Appoggio  Momento [kNm]") != std::string::npos) headingSeen = true;
        else if (headingSeen && !line.empty()) ++rows;
    }
    EXPECT_TRUE(headingSeen) << run.out;
    EXPECT_EQ(rows, 57 * 20);
}

TEST(SolveTool, PrintsTheSupportMomentsWithTheDecimalComma) {
    TempDir dir;
    writeBeam(dir.file("TRAVE.cad"), beamOf({5, 5}, {{10, 10}}));
    const ProcessResult run = veldra(dir, {"risolvi", "TRAVE"});
    ASSERT_EQ(run.status, 0) << run.err;
    // -10 x 25 / 8 = -31.25
    EXPECT_NE(run.out.find("Condizione  Appoggio  Momento [kNm]\n"
                           "         1         0           0,00\n"
                           "         1         1         -31,25\n"
                           "         1         2           0,00\n"),
              std::string::npos)
        << run.out;
}

// --- where risolvi writes ------------------------------------------------------

TEST(SolveTool, WritesInPlaceOrIntoTheOtherFile) {
    struct PlaceCase {
        std::vector<std::string> arguments;
        const char* written;    // the file that gets the moments
        const char* untouched;  // the input when it is not the one written, else nullptr
    };
    const PlaceCase cases[] = {
        {{"risolvi", "TRAVE"}, "TRAVE.cad", nullptr},
        {{"risolvi", "TRAVE.cad"}, "TRAVE.cad", nullptr},
        {{"risolvi", "TRAVE", "-o", "ALTRO"}, "ALTRO.cad", "TRAVE.cad"},
        {{"risolvi", "-o", "ALTRO.cad", "TRAVE"}, "ALTRO.cad", "TRAVE.cad"},
        {{"risolvi", "TRAVE", "-o=sotto/ALTRO"}, "sotto/ALTRO.cad", "TRAVE.cad"},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        TempDir dir;
        fs::create_directory(dir.path() / "sotto");
        const BeamData input = beamOf({4, 4}, {{10, 10}});
        writeBeam(dir.file("TRAVE.cad"), input);
        const std::string inputBytes = readWholeFile(dir.file("TRAVE.cad"));
        const ProcessResult run = veldra(dir, c.arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        expectSupportMoments(readBeam(dir.file(c.written)), 1, {0, -20, 0});
        if (c.untouched != nullptr) {
            EXPECT_EQ(readWholeFile(dir.file(c.untouched)), inputBytes);
        }
        std::set<std::string> expected = {"TRAVE.cad", "sotto"};
        if (std::string(c.written) == "ALTRO.cad") expected.insert("ALTRO.cad");
        EXPECT_EQ(namesIn(dir), expected);
    }
}

// --- combina: the patterns -----------------------------------------------------

// G = 10 and Q = 5 on every span of 5 m: a loaded span carries 1.3 x 10 + 1.5 x 5 = 20.5,
// an unloaded one 1.3 x 10 = 13.
TEST(CombineTool, WritesOneConditionPerPatternInOrder) {
    struct PatternCase {
        int spans;
        std::vector<std::set<int>> loaded;  // the spans carrying 20.5 in each condition
    };
    std::vector<std::set<int>> nineteen = {{}, {}, {}};
    for (int s = 1; s <= 19; ++s) nineteen[s % 2 == 1 ? 1 : 2].insert(s), nineteen[0].insert(s);
    for (int j = 1; j <= 18; ++j) nineteen.push_back({j, j + 1});
    const PatternCase cases[] = {
        {1, {{1}}},
        {2, {{1, 2}, {1}, {2}}},  // the two spans beside support 1 are all spans
        {3, {{1, 2, 3}, {1, 3}, {2}, {1, 2}, {2, 3}}},
        {4, {{1, 2, 3, 4}, {1, 3}, {2, 4}, {1, 2}, {2, 3}, {3, 4}}},
        {19, nineteen},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.spans) + " spans");
        TempDir dir;
        const std::vector<float> lengths(static_cast<std::size_t>(c.spans), 5);
        const BeamData input =
            beamOf(lengths, {std::vector<float>(lengths.size(), 10), std::vector<float>(lengths.size(), 5)});
        writeBeam(dir.file("TRAVE.cad"), input);
        const ProcessResult run = veldra(dir, {"combina", "TRAVE", "-o", "COMBINATA", "--disposizioni", "semplificate"});
        ASSERT_EQ(run.status, 0) << run.err;
        const BeamData output = readBeam(dir.file("COMBINATA.cad"));
        ASSERT_EQ(output.conditionCount, static_cast<float>(c.loaded.size()));
        EXPECT_EQ(output.conditionCountText, std::to_string(c.loaded.size()));
        EXPECT_EQ(output.spanCount, input.spanCount);
        for (std::size_t p = 0; p < c.loaded.size(); ++p)
            for (int s = 1; s <= c.spans; ++s) {
                const SpanLoad& load = output.loads(s, static_cast<int>(p) + 1);
                const bool loaded = c.loaded[p].count(s) > 0;
                EXPECT_EQ(load.q, loaded ? 20.5f : 13.0f) << "condition " << p + 1 << ", span " << s;
                EXPECT_EQ(load.qText, loaded ? "20.5" : "13") << "condition " << p + 1 << ", span " << s;
            }
        for (int s = 1; s <= c.spans; ++s) {
            EXPECT_EQ(output.spanLength[s], input.spanLength[s]);
            EXPECT_EQ(output.spanLengthText[s], input.spanLengthText[s]);
        }
        EXPECT_EQ(output.options.dxfFileName, "TRAVE");
        EXPECT_EQ(output.options.reservedValue, 4.5f);
        EXPECT_EQ(output.options.lengthScaleText, "50");
    }
}

// Two spans of 5 m, G = 10, Q = 5: all spans 20.5 gives -20.5 x 25 / 8 = -64.06; one
// span loaded gives -(20.5 + 13) x 25 / 16 = -52.34.
TEST(CombineTool, SolvesEveryPatternOfTwoSpans) {
    TempDir dir;
    writeBeam(dir.file("TRAVE.cad"), beamOf({5, 5}, {{10, 10}, {5, 5}}));
    const ProcessResult run = veldra(dir, {"combina", "TRAVE", "-o", "COMBINATA", "--disposizioni", "semplificate"});
    ASSERT_EQ(run.status, 0) << run.err;
    const BeamData output = readBeam(dir.file("COMBINATA.cad"));
    expectSupportMoments(output, 1, {0, -64.06, 0});
    expectSupportMoments(output, 2, {0, -52.34, 0});
    expectSupportMoments(output, 3, {0, -52.34, 0});
    EXPECT_EQ(output.loads(1, 1).mdText, "-64.06");
}

// The words of the line of stdout whose first word is `first`, after the line that
// holds `heading`.
std::vector<std::string> rowAfter(const std::string& out, const std::string& heading, const std::string& first) {
    const std::size_t start = out.find(heading);
    if (start == std::string::npos) return {};
    std::istringstream lines(out.substr(start));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line) && !line.empty()) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        if (!row.empty() && row[0] == first) return row;
    }
    return {};
}

// Three spans of 4 m, G = 10, Q = 10: loaded 28, unloaded 13. By the three-moment
// equation of equal spans, 4 M1 + M2 = -(q1 + q2) L^2 / 4 and M1 + 4 M2 = -(q2 + q3) L^2 / 4:
//   1 all spans:   M1 = M2 = -0.1 x 28 x 16 = -44.8
//   2 spans 1, 3:  both sums 41 x 4: M1 = M2 = -164 / 5 = -32.8
//   3 span 2:      the same, -32.8
//   4 spans 1, 2:  4 M1 + M2 = -224, M1 + 4 M2 = -164: M1 = -48.8, M2 = -28.8
//   5 spans 2, 3:  M1 = -28.8, M2 = -48.8
// Span 1 is largest in 2: V = 28 x 2 - 32.8 / 4 = 47.8, M = 47.8^2 / 56 = 40.80 at
// 47.8 / 28 = 1.71 m; span 2 in 3: 28 x 16 / 8 - 32.8 = 23.2 at 2 m; span 3 mirrors span 1.
TEST(CombineTool, ThreeSpansByHand) {
    TempDir dir;
    writeBeam(dir.file("TRAVE.cad"), beamOf({4, 4, 4}, {{10, 10, 10}, {10, 10, 10}}));
    const ProcessResult run = veldra(dir, {"combina", "TRAVE", "-o", "COMBINATA", "--disposizioni", "semplificate"});
    ASSERT_EQ(run.status, 0) << run.err;
    const BeamData output = readBeam(dir.file("COMBINATA.cad"));
    ASSERT_EQ(output.conditionCount, 5);
    const std::vector<std::vector<double>> expected = {
        {0, -44.8, -44.8, 0}, {0, -32.8, -32.8, 0}, {0, -32.8, -32.8, 0}, {0, -48.8, -28.8, 0}, {0, -28.8, -48.8, 0}};
    for (int c = 1; c <= 5; ++c) expectSupportMoments(output, c, expected[static_cast<std::size_t>(c - 1)]);

    const std::string supports = "Appoggio  Momento minimo [kNm]  Condizione";
    EXPECT_EQ(rowAfter(run.out, supports, "0"), (std::vector<std::string>{"0", "0,00", "1"})) << run.out;
    EXPECT_EQ(rowAfter(run.out, supports, "1"), (std::vector<std::string>{"1", "-48,80", "4"})) << run.out;
    EXPECT_EQ(rowAfter(run.out, supports, "2"), (std::vector<std::string>{"2", "-48,80", "5"})) << run.out;
    const std::string spans = "Campata  Momento massimo [kNm]  Ascissa [m]  Condizione";
    EXPECT_EQ(rowAfter(run.out, spans, "1"), (std::vector<std::string>{"1", "40,80", "1,71", "2"})) << run.out;
    EXPECT_EQ(rowAfter(run.out, spans, "2"), (std::vector<std::string>{"2", "23,20", "2,00", "3"})) << run.out;
    EXPECT_EQ(rowAfter(run.out, spans, "3"), (std::vector<std::string>{"3", "40,80", "2,29", "2"})) << run.out;
    const std::string patterns = "Condizione  Campate caricate";
    EXPECT_EQ(rowAfter(run.out, patterns, "2"), (std::vector<std::string>{"2", "dispari:", "1,", "3"})) << run.out;
    EXPECT_EQ(rowAfter(run.out, patterns, "5"),
              (std::vector<std::string>{"5", "accanto", "all'appoggio", "2:", "2,", "3"}))
        << run.out;
}

// The factors of the command line: with gamma-g-fav 1 an unloaded span carries G
// alone, 10; loaded spans 1.35 x 10 + 1.5 x 5 = 21 (the comma as decimal mark).
TEST(CombineTool, TakesThePartialFactorsOfTheCommandLine) {
    TempDir dir;
    writeBeam(dir.file("TRAVE.cad"), beamOf({5, 5}, {{10, 10}, {5, 5}}));
    const ProcessResult run =
        veldra(dir, {"combina", "TRAVE", "-o", "COMBINATA", "--gamma-g", "1,35", "--gamma-q=1.5", "--gamma-g-fav", "1",
                      "--disposizioni", "semplificate"});
    ASSERT_EQ(run.status, 0) << run.err;
    const BeamData output = readBeam(dir.file("COMBINATA.cad"));
    EXPECT_EQ(output.loads(1, 1).q, 21);
    EXPECT_EQ(output.loads(1, 2).q, 21);
    EXPECT_EQ(output.loads(2, 2).q, 10);
    EXPECT_EQ(output.loads(2, 2).qText, "10");
    // one span loaded: -(21 + 10) x 25 / 16 = -48.44
    expectSupportMoments(output, 2, {0, -48.44, 0});
}

// The sample of the manual, run as the manual says: its output is the one shown there.
TEST(CombineTool, GivesTheManualsOutputForTheSampleFile) {
    TempDir dir;
    const fs::path source = VELDRA_SOURCE_DIR;
    fs::copy_file(source / "esempi" / "CARICHI.cad", dir.path() / "CARICHI.cad");
    const ProcessResult run = veldra(dir, {"combina", "CARICHI", "-o", "COMBINATA", "--disposizioni", "semplificate"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              shownByTheManual(source.string(), "veldra combina CARICHI -o COMBINATA --disposizioni semplificate"));
}

// --- refusals --------------------------------------------------------------------

TEST(SolveAndCombineTools, RefuseAndWriteNothing) {
    const BeamData threeSpans = beamOf({4, 4, 4}, {{10, 10, 10}, {5, 5, 5}});
    BeamData zeroLength = threeSpans;
    zeroLength.spanLength[2] = 0;
    zeroLength.spanLengthText[2] = "0";
    BeamData negativeLength = threeSpans;
    negativeLength.spanLength[3] = -4;
    negativeLength.spanLengthText[3] = "-4";
    const BeamData oneCondition = beamOf({4, 4}, {{10, 10}});
    BeamData noCondition = oneCondition;
    noCondition.conditionCount = 0;
    noCondition.conditionCountText = "0";
    const std::string cutShort = dataFileBytes(threeSpans).substr(0, 40);
    struct RefusalCase {
        const char* name;
        std::string inputBytes;  // TRAVE.cad
        std::vector<std::string> arguments;
        int status;
        const char* message;  // a part of stderr
    };
    const std::string good = dataFileBytes(threeSpans);
    const RefusalCase cases[] = {
        {"no NOME", good, {"risolvi"}, 2, "veldra risolvi: manca NOME"},
        {"two names", good, {"risolvi", "TRAVE", "ALTRO"}, 2, "\"ALTRO\" è di troppo"},
        {"unknown option", good, {"risolvi", "TRAVE", "--estremo", "incastro,incastro"}, 2,
         "opzione sconosciuta: --estremo"},
        {"option without its value", good, {"risolvi", "TRAVE", "-o"}, 2, "l'opzione -o vuole un valore"},
        {"unknown end", good, {"risolvi", "TRAVE", "--estremi", "appoggio,cerniera"}, 2, "\"cerniera\""},
        {"one end only", good, {"risolvi", "TRAVE", "--estremi", "incastro"}, 2, "--estremi vuole due parole"},
        {"too few stiffnesses", good, {"risolvi", "TRAVE", "--rigidezze", "1,2"}, 2,
         "--rigidezze: 2 rigidezze, ma TRAVE.cad ha 3 campate"},
        {"too many stiffnesses", good, {"combina", "TRAVE", "-o", "ALTRO", "--rigidezze", "1;2;1;2"}, 2,
         "4 rigidezze, ma TRAVE.cad ha 3 campate"},
        {"a stiffness not a number", good, {"risolvi", "TRAVE", "--rigidezze", "1,x,1"}, 2, "\"x\" non è un numero"},
        // the flexibility 4 / 1e-308 overflows: the moments would be no numbers
        {"a stiffness too small to solve", good, {"risolvi", "TRAVE", "--rigidezze", "1e-308,1,1"}, 2,
         "veldra risolvi: --rigidezze: la rigidezza della campata 1 \u00e8 fuori da quelle che la soluzione tiene (da "
         "1e-15 a 1e15)\n"},
        {"a stiffness too large to solve", good, {"combina", "TRAVE", "-o", "ALTRO", "--rigidezze", "1;1;1e16"}, 2,
         "veldra combina: --rigidezze: la rigidezza della campata 3 \u00e8 fuori da quelle che la soluzione tiene (da "
         "1e-15 a 1e15)\n"},
        {"combina without -o", good, {"combina", "TRAVE"}, 2, "manca -o ALTRO"},
        {"combina over its input", good, {"combina", "TRAVE", "-o", "TRAVE"}, 2, "è il file di partenza"},
        {"combina over its input by another path", good, {"combina", "TRAVE.cad", "-o", "./sotto/../TRAVE"}, 2,
         "è il file di partenza"},
        {"a factor not a number", good, {"combina", "TRAVE", "-o", "ALTRO", "--gamma-q", "1.5x"}, 2,
         "--gamma-q: \"1.5x\" non è un numero"},
        {"a negative factor", good, {"combina", "TRAVE", "-o", "ALTRO", "--gamma-g-fav", "-1"}, 2,
         "--gamma-g-fav: il coefficiente non può essere negativo"},
        {"no such file", good, {"risolvi", "MANCA"}, 1, "veldra: MANCA.cad: file non trovato"},
        {"no such directory", good, {"risolvi", "TRAVE", "-o", "manca/ALTRO"}, 1, "manca/ALTRO.cad: percorso non trovato"},
        {"a file cut short", cutShort, {"risolvi", "TRAVE"}, 1, "veldra: TRAVE.cad: "},
        {"a span of length 0", dataFileBytes(zeroLength), {"risolvi", "TRAVE"}, 1,
         "veldra: TRAVE.cad: campata 2: la lunghezza deve essere positiva"},
        {"a negative span", dataFileBytes(negativeLength), {"combina", "TRAVE", "-o", "ALTRO"}, 1,
         "veldra: TRAVE.cad: campata 3: la lunghezza deve essere positiva"},
        {"a stiffness of 0", good, {"risolvi", "TRAVE", "--rigidezze", "1,0,1"}, 1,
         "veldra: TRAVE.cad: campata 2: la rigidezza EI deve essere positiva"},
        {"a negative stiffness", good, {"combina", "TRAVE", "-o", "ALTRO", "--rigidezze", "-1,1,1"}, 1,
         "veldra: TRAVE.cad: campata 1: la rigidezza EI deve essere positiva"},
        {"a mechanism", dataFileBytes(beamOf({4}, {{10}})), {"risolvi", "TRAVE", "--estremi", "sbalzo,appoggio"}, 1,
         "veldra: TRAVE.cad: una campata con uno sbalzo e un appoggio è un meccanismo"},
        {"two overhangs on one support", dataFileBytes(oneCondition), {"risolvi", "TRAVE", "--estremi", "sbalzo,sbalzo"},
         1, "due campate entrambe a sbalzo sono un meccanismo"},
        // 30 m fixed at both ends under 9000 kN/m: -675000 kNm needs seven cells
        {"a moment too wide", dataFileBytes(beamOf({30}, {{1}, {9000}})),
         {"risolvi", "TRAVE", "--estremi", "incastro,incastro"}, 1,
         "veldra: TRAVE.cad: condizione di carico 2, campata 1: MS = -675000,00 kNm non entra nei sei caratteri"},
        // 1.3 x 10 + 1.5 x 800000 = 1200013 needs seven cells
        {"a factored load too wide", dataFileBytes(beamOf({4, 4}, {{10, 10}, {5, 800000}})),
         {"combina", "TRAVE", "-o", "ALTRO", "--disposizioni", "semplificate"}, 1, "schema di carico 1, campata 2: q = 1200013,00 kN/m non entra"},
        {"a combined moment too wide", dataFileBytes(beamOf({30, 30}, {{10, 10}, {5000, 5000}})),
         {"combina", "TRAVE", "-o", "ALTRO", "--disposizioni", "semplificate"}, 1, "condizione di carico 1, campata 1: MD = "},
        {"combina with one condition", dataFileBytes(oneCondition), {"combina", "TRAVE", "-o", "ALTRO", "--disposizioni", "semplificate"}, 1,
         "veldra: TRAVE.cad: servono due condizioni di carico"},
        // the tools' one gate: at least one load condition, for risolvi too
        {"risolvi with no condition", dataFileBytes(noCondition), {"risolvi", "TRAVE"}, 1,
         "veldra: TRAVE.cad: il numero delle condizioni di carico deve essere un intero da 1 a 57"},
        {"combina with no condition", dataFileBytes(noCondition),
         {"combina", "TRAVE", "-o", "ALTRO", "--disposizioni", "semplificate"}, 1,
         "veldra: TRAVE.cad: il numero delle condizioni di carico deve essere un intero da 1 a 57"},
    };
    const std::string earlierOutput = " an earlier ALTRO.cad, to be kept,EOF";
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directory(dir.path() / "sotto");
        writeWholeFile(dir.file("TRAVE.cad"), c.inputBytes);
        writeWholeFile(dir.file("ALTRO.cad"), earlierOutput);
        const std::set<std::string> before = namesIn(dir);
        const ProcessResult run = veldra(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.status == 2) {
            EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(readWholeFile(dir.file("TRAVE.cad")), c.inputBytes);
        EXPECT_EQ(readWholeFile(dir.file("ALTRO.cad")), earlierOutput);
        EXPECT_EQ(namesIn(dir), before);  // no temporary file, no file half written
        EXPECT_TRUE(fs::is_empty(dir.path() / "sotto"));
    }
}

// --- the words of the program ----------------------------------------------------

TEST(SolveAndCombineTools, HelpVersionAndUnknownWords) {
    struct WordCase {
        std::vector<std::string> arguments;
        int status;
        const char* out;  // a part of stdout, or of stderr when the status is not 0
    };
    const WordCase cases[] = {
        {{"--help"}, 0, "  risolvi    "},
        {{"--help"}, 0, "  combina    "},
        {{"--version"}, 0, "veldra "},
        {{"risolvi", "--help"}, 0, "Uso: veldra risolvi NOME [-o ALTRO] [--estremi SX,DX] [--rigidezze EI1,...,EIn]\n"},
        {{"risolvi", "TRAVE", "-h"}, 0, "Esempio: veldra risolvi"},
        {{"combina", "--help"}, 0, "Uso: veldra combina NOME -o ALTRO"},
        {{"combina", "--help"}, 0, "--gamma-g-fav X"},
        {{"calcolo", "TRAVE"}, 2, "veldra: strumento sconosciuto: calcolo"},
        {{"--help"}, 0, "  calcola    "},
        {{"--help"}, 0, "  esporta    "},
        {{"calcola", "--help"}, 0, "Uso: veldra calcola TRAVE.toml [-o BASE]"},
        {{"esporta", "--help"}, 0, "Uso: veldra esporta NOME [--azioni A1,A2,...] [--categorie C1,...]\n"},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        TempDir dir;
        const ProcessResult run = veldra(dir, c.arguments);
        EXPECT_EQ(run.status, c.status);
        const std::string& text = c.status == 0 ? run.out : run.err;
        EXPECT_NE(text.find(c.out), std::string::npos) << text;
        if (c.status == 0) {
            EXPECT_EQ(run.err, "");
        }
        EXPECT_TRUE(namesIn(dir).empty());
    }
}

// --- a solved file drawn ---------------------------------------------------------

struct Line {
    float x1, y1, x2, y2;
};

// The LINE entities of a DXF file as the writer makes them: codes 10, 20, 11, 21.
std::vector<Line> linesOf(const std::string& dxf) {
    std::vector<Line> lines;
    std::istringstream in(dxf);
    std::string code;
    std::string value;
    std::map<std::string, float> current;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (code == "0" && (value == "LINE" || value == "ENDSEC") && current.size() == 4) {
            lines.push_back({current["10"], current["20"], current["11"], current["21"]});
            current.clear();
        }
        if (code == "10" || code == "20" || code == "11" || code == "21") current[code] = std::stof(value);
    }
    return lines;
}

// Three equal spans of 4 m under 10 kN/m solved by risolvi, then drawn by the
// drawing code of the interactive program: every sample of the moment curve lies at
// y = 50 - M(x) x lengthScale / momentScale, M(x) the closed form with the textbook
// support moments -0.1 q L^2 = -16, x = (X - spanStart) / 100.
TEST(SolveTool, TheSolvedFileDrawsTheClosedFormMomentCurve) {
    TempDir dir;
    writeBeam(dir.file("TRAVE.cad"), beamOf({4, 4, 4}, {{10, 10, 10}}));
    const ProcessResult run = veldra(dir, {"risolvi", "TRAVE", "-o", "RISOLTA"});
    ASSERT_EQ(run.status, 0) << run.err;
    const BeamData solved = readBeam(dir.file("RISOLTA.cad"));
    StringSink dxf;
    writeDxf(dxf, solved);

    const double supportMoment[] = {0, -16, -16, 0};
    const double factor = 50.0 / 100.0;  // lengthScale / momentScale
    int samples[3] = {0, 0, 0};
    for (const Line& line : linesOf(dxf.text)) {
        if (line.x1 == line.x2) continue;                 // closing lines
        if (line.y1 == 50 && line.y2 == 50) continue;     // the axis
        const int span = std::min(2, static_cast<int>((line.x1 + line.x2) / 2 / 400));  // by the segment's middle
        const double x = (line.x2 - 400.0 * span) / 100;
        const double ms = supportMoment[span];
        const double md = supportMoment[span + 1];
        const double m = ms + (md - ms) * x / 4 + 10 * x * (4 - x) / 2;
        EXPECT_NEAR(line.y2, 50 - m * factor, 0.002) << "span " << span + 1 << ", x = " << x;
        ++samples[span];
    }
    for (int s = 0; s < 3; ++s) EXPECT_GE(samples[s], 80) << "span " << s + 1;  // 4 m in steps of 0.05 m
}

}  // namespace
