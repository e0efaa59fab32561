// The envelope for the relazione, run as processes in a temporary directory: the
// unit of every row of the envelope's CSV; the same envelope one row per span
// (`combina --relazione`, calcola's BASE-campate.csv, `--per-campata` on the
// screen) read back and held to the flat CSV of the same beam, each file read
// here on its own, on the manual's hand case and on seeded random beams; the
// outputs written together or not at all.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "beam/beam_data.h"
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

using Cells = std::vector<std::string>;

const Cells flatHeadings = {"Grandezza", "Appoggio", "Campata",      "x [m]",
                            "Valore",    "Unit\u00e0", "Concomitante", "Condizione"};
const Cells spanHeadings = {"Campata",  "L [m]",           "M- sinistra [kNm]", "M+ [kNm]",
                            "x M+ [m]", "M- destra [kNm]", "V sinistra [kN]",   "V destra [kN]"};

// The lines of a CSV file split at ";", the heading first; a line that does not
// end in CRLF is a failure.
std::vector<Cells> csvCells(const std::string& bytes) {
    std::vector<Cells> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", from);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CRLF: \"" << bytes.substr(from) << '"';
            break;
        }
        const std::string line = bytes.substr(from, end - from);
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        Cells cells;
        std::size_t at = 0;
        for (std::size_t semi; (semi = line.find(';', at)) != std::string::npos; at = semi + 1)
            cells.push_back(line.substr(at, semi - at));
        cells.push_back(line.substr(at));
        lines.push_back(cells);
        from = end + 2;
    }
    return lines;
}

// The per-span rows the flat CSV implies, worked from its rows alone: L the
// abscissa of the span's right end (its second Vmax), M- at each end the Mmin of
// that end's support, M+ and its x the span's Mmax, V sinistra the Vmax of its left
// end (the first Vmax row of the span), V destra the Vmin of its right end (the
// second). Every unit is checked on the way.
std::vector<Cells> spanRowsOfTheFlatCsv(const std::vector<Cells>& flat) {
    EXPECT_FALSE(flat.empty());
    if (flat.empty()) return {};
    EXPECT_EQ(flat[0], flatHeadings);
    std::map<int, std::string> support;
    struct Span {
        std::string length, greatest, at, leftShear, rightShear;
        int greatestShears = 0, leastShears = 0;
    };
    std::map<int, Span> spans;
    for (std::size_t i = 1; i < flat.size(); ++i) {
        const Cells& r = flat[i];
        EXPECT_EQ(r.size(), flatHeadings.size()) << "row " << i;
        if (r.size() != flatHeadings.size()) continue;
        const std::string& what = r[0];
        EXPECT_EQ(r[5], what[0] == 'M' ? "kNm" : what[0] == 'f' ? "mm" : "kN") << "row " << i << ": " << what;
        // The reactions and deflections have no column of their own per span.
        if (what == "Rmax" || what == "Rmin" || what == "fmax") continue;
        if (what == "Mmin" && !r[1].empty()) {
            support[std::stoi(r[1])] = r[4];
            continue;
        }
        Span& s = spans[std::stoi(r[2])];
        if (what == "Mmax") {
            s.greatest = r[4];
            s.at = r[3];
        } else if (what == "Vmax") {
            if (++s.greatestShears == 1) s.leftShear = r[4];
            else s.length = r[3];
        } else if (what == "Vmin") {
            if (++s.leastShears == 2) s.rightShear = r[4];
        }
    }
    std::vector<Cells> rows;
    for (const auto& [number, s] : spans) {
        EXPECT_EQ(s.greatestShears, 2) << "span " << number;
        EXPECT_EQ(s.leastShears, 2) << "span " << number;
        rows.push_back({std::to_string(number), s.length, support[number - 1], s.greatest, s.at, support[number],
                        s.leftShear, s.rightShear});
    }
    EXPECT_EQ(support.size(), spans.size() + 1);
    return rows;
}

// The per-span table as the tool prints it: the lines from its heading to the
// first empty one. Each column right-aligned under its heading: every cell ends
// where its heading ends, two blanks at least between columns.
std::vector<Cells> printedSpanTable(const std::string& out) {
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line) && line.rfind("Campata  L [m]", 0) != 0) {
    }
    EXPECT_EQ(line.rfind("Campata  L [m]", 0), 0u) << "no per-span table in:\n" << out;
    // The heading's cells: runs of characters split by two blanks or more.
    const auto cellsAndEnds = [](const std::string& text) {
        std::vector<std::pair<std::string, std::size_t>> cells;
        std::size_t at = text.find_first_not_of(' ');
        while (at != std::string::npos) {
            std::size_t end = text.find("  ", at);
            if (end == std::string::npos) end = text.size();
            cells.push_back({text.substr(at, end - at), end});
            at = text.find_first_not_of(' ', end);
        }
        return cells;
    };
    std::vector<Cells> table;
    const auto heading = cellsAndEnds(line);
    Cells headings;
    for (const auto& [cell, end] : heading) headings.push_back(cell);
    table.push_back(headings);
    while (std::getline(in, line) && !line.empty()) {
        const auto row = cellsAndEnds(line);
        EXPECT_EQ(row.size(), heading.size()) << line;
        Cells cells;
        for (std::size_t i = 0; i < row.size(); ++i) {
            cells.push_back(row[i].first);
            if (i < heading.size()) {
                EXPECT_EQ(row[i].second, heading[i].second) << "column " << i << ": " << line;
            }
        }
        table.push_back(cells);
    }
    return table;
}

// --- the manual's hand case ------------------------------------------------------------

// Two spans of 5 m, G1 10 and Q 10 kN/m, pinned: both spans at 28 kN/m give MB =
// -28 25 / 8 = -87.50 and at B the shears 28 5 / 2 + 87.5 / 5 = 87.50 (span 2's left,
// span 1's right, mirrored); span 1 at 28 beside 10 gives MB = -59.375, VA = 70 -
// 11.875 = 58.125 and M+ = 58.125^2 / 56 = 60.33 at 58.125 / 28 = 2.08 m; span 2 the
// mirror, at 5 - 2.08 = 2.92 m.
const std::string handCaseRows =
    "Campata;L [m];M- sinistra [kNm];M+ [kNm];x M+ [m];M- destra [kNm];V sinistra [kN];V destra [kN]\r\n"
    "1;5,00;0,00;60,33;2,08;-87,50;58,13;-87,50\r\n"
    "2;5,00;-87,50;60,33;2,92;0,00;87,50;-58,13\r\n";

TEST(SpanTable, TheHandCaseInEveryRouteAsTheManualShowsIt) {
    TempDir dir;
    fs::copy_file(source / "esempi" / "NTC.cad", dir.path() / "NTC.cad");
    const std::string command = "veldra combina NTC -o COMBINATA --relazione CAMPATE.csv --per-campata";
    const ProcessResult run = veldra(dir, {"combina", "NTC", "-o", "COMBINATA", "--relazione", "CAMPATE.csv",
                                           "--per-campata"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, shownByTheManual(source.string(), command));
    EXPECT_EQ(readWholeFile(dir.file("CAMPATE.csv")), handCaseRows);
    EXPECT_EQ(printedSpanTable(run.out), csvCells(handCaseRows));
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"NTC.cad", "COMBINATA.cad", "CAMPATE.csv"}));

    // The flat CSV of the same beam, read on its own, gives the same rows.
    const ProcessResult flat = veldra(dir, {"combina", "NTC", "-o", "FLAT", "--csv", "FLAT.csv"});
    ASSERT_EQ(flat.status, 0) << flat.err;
    std::vector<Cells> expected = {spanHeadings};
    for (const Cells& row : spanRowsOfTheFlatCsv(csvCells(readWholeFile(dir.file("FLAT.csv"))))) expected.push_back(row);
    EXPECT_EQ(csvCells(handCaseRows), expected);

    // The beam file of the same beam through calcola.
    writeWholeFile(dir.file("NTC.toml"), "nome = \"B\"\ncampate = [5, 5]\n[[azione]]\ntipo = \"G1\"\nuniforme = [10, 10]\n"
                                         "[[azione]]\ntipo = \"Q\"\nuniforme = [10, 10]\n");
    const ProcessResult computed = veldra(dir, {"calcola", "NTC.toml", "--per-campata"});
    ASSERT_EQ(computed.status, 0) << computed.err;
    EXPECT_EQ(computed.out.rfind("B.DXF, B.svg, B.pdf, B.csv, B-campate.csv, B.cad: ", 0), 0u) << computed.out;
    EXPECT_EQ(readWholeFile(dir.file("B-campate.csv")), handCaseRows);
    EXPECT_EQ(printedSpanTable(computed.out), csvCells(handCaseRows));
    EXPECT_EQ(computed.out.find("Grandezza"), std::string::npos) << "the flat table printed too:\n" << computed.out;
}

// --- seeded random beams ------------------------------------------------------------

std::string twoPlaces(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// A beam file of 1 to 4 spans, each end pinned, fixed or free (free at one end
// only, and only beside two spans or more), G1, G2 and Q with uniform loads, and on
// some spans a point load or a partial load.
std::string randomBeamFile(std::mt19937& random) {
    std::uniform_int_distribution<int> spanCount(1, 4);
    std::uniform_real_distribution<double> length(1.5, 7), load(0, 30), unit(0.05, 0.95);
    const int n = spanCount(random);
    const char* ends[] = {"appoggio", "incastro", "sbalzo"};
    const int left = static_cast<int>(random() % (n >= 2 ? 3 : 2));
    int right = static_cast<int>(random() % (n >= 2 ? 3 : 2));
    if (left == 2 && right == 2) right = static_cast<int>(random() % 2);
    std::vector<double> lengths;
    std::string text = "nome = \"B\"\nestremi = [\"" + std::string(ends[left]) + "\", \"" + ends[right] +
                       "\"]\ncampate = [";
    for (int s = 0; s < n; ++s) {
        lengths.push_back(std::stod(twoPlaces(length(random))));
        text += (s ? ", " : "") + twoPlaces(lengths.back());
    }
    text += "]\n";
    for (const char* action : {"G1", "G2", "Q"}) {
        text += "[[azione]]\ntipo = \"" + std::string(action) + "\"\nuniforme = [";
        for (int s = 0; s < n; ++s) text += (s ? ", " : "") + twoPlaces(load(random));
        text += "]\n";
        for (int s = 0; s < n; ++s) {
            const double L = lengths[static_cast<std::size_t>(s)];
            if (random() % 3 == 0)
                text += "[[azione.concentrato]]\ncampata = " + std::to_string(s + 1) + "\ndistanza = " +
                        twoPlaces(L * unit(random)) + "\nforza = " + twoPlaces(load(random) * 2) + "\n";
            if (random() % 4 == 0) {
                const double a = L * unit(random) / 2, b = L / 2 + L * unit(random) / 2;
                text += "[[azione.distribuito]]\ncampata = " + std::to_string(s + 1) + "\nda = " + twoPlaces(a) +
                        "\na = " + twoPlaces(b) + "\ncarico = " + twoPlaces(load(random)) + "\n";
            }
        }
    }
    return text;
}

// A data file of 1 to 4 spans and 2 or 3 load conditions (G1,Q or G1,G2,Q), every
// number with two decimals at most, as its field holds it.
BeamData randomDataFile(std::mt19937& random, int conditions) {
    std::uniform_int_distribution<int> spanCount(1, 4);
    std::uniform_int_distribution<int> centimetres(150, 700), load(0, 3000);
    BeamData b;
    const auto set = [](float& value, std::string& text, const std::string& typed) {
        text = typed;
        value = std::stof(typed);
    };
    const int n = spanCount(random);
    set(b.spanCount, b.spanCountText, std::to_string(n));
    set(b.conditionCount, b.conditionCountText, std::to_string(conditions));
    for (int s = 1; s <= n; ++s) {
        set(b.spanLength[s], b.spanLengthText[s], twoPlaces(centimetres(random) / 100.0));
        for (int c = 1; c <= conditions; ++c) {
            SpanLoad& l = b.loads(s, c);
            set(l.q, l.qText, twoPlaces(load(random) / 100.0));
            set(l.ms, l.msText, "0");
            set(l.md, l.mdText, "0");
        }
    }
    DrawingOptions& o = b.options;
    set(o.momentScale, o.momentScaleText, "20");
    set(o.shearScale, o.shearScaleText, "25");
    set(o.lengthScale, o.lengthScaleText, "50");
    set(o.axisDistance, o.axisDistanceText, "300");
    o.drawShear = "S";
    o.dxfFileName = "D";
    return b;
}

// calcola's BASE-campate.csv and --per-campata against its BASE.csv, on beams with
// point and partial loads and every kind of end.
TEST(SpanTable, CalcolasRowsPerSpanAreItsFlatRowsOnRandomBeams) {
    std::mt19937 random(20260315);
    for (int trial = 0; trial < 25; ++trial) {
        const std::string beam = randomBeamFile(random);
        SCOPED_TRACE("trial " + std::to_string(trial) + "\n" + beam);
        TempDir dir;
        writeWholeFile(dir.file("B.toml"), beam);
        const ProcessResult run = veldra(dir, {"calcola", "B.toml", "--per-campata"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<Cells> perSpan = csvCells(readWholeFile(dir.file("B-campate.csv")));
        std::vector<Cells> expected = {spanHeadings};
        for (const Cells& row : spanRowsOfTheFlatCsv(csvCells(readWholeFile(dir.file("B.csv"))))) expected.push_back(row);
        EXPECT_EQ(perSpan, expected);
        EXPECT_EQ(printedSpanTable(run.out), perSpan);
    }
}

// combina --relazione and --per-campata against its --csv, on data files under
// every kind of end.
TEST(SpanTable, CombinasRowsPerSpanAreItsFlatRowsOnRandomDataFiles) {
    std::mt19937 random(7031);
    const char* ends[] = {"appoggio,appoggio", "incastro,appoggio", "appoggio,incastro", "incastro,incastro",
                          "sbalzo,appoggio",   "appoggio,sbalzo"};
    for (int trial = 0; trial < 25; ++trial) {
        const int conditions = 2 + trial % 2;
        const BeamData data = randomDataFile(random, conditions);
        std::string end = ends[random() % 6];
        if (data.spanCount < 2 && end.find("sbalzo") != std::string::npos) end = "incastro,appoggio";
        SCOPED_TRACE("trial " + std::to_string(trial) + ", " + end + ": " + dataFileBytes(data));
        TempDir dir;
        writeWholeFile(dir.file("D.cad"), dataFileBytes(data));
        const ProcessResult run = veldra(dir, {"combina", "D", "-o", "ALTRO", "--estremi", end, "--csv", "F.csv",
                                               "--relazione", "R.csv", "--per-campata"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<Cells> perSpan = csvCells(readWholeFile(dir.file("R.csv")));
        std::vector<Cells> expected = {spanHeadings};
        for (const Cells& row : spanRowsOfTheFlatCsv(csvCells(readWholeFile(dir.file("F.csv"))))) expected.push_back(row);
        EXPECT_EQ(perSpan, expected);
        EXPECT_EQ(perSpan.size(), static_cast<std::size_t>(data.spanCount) + 1);
        EXPECT_EQ(printedSpanTable(run.out), perSpan);
    }
}

// --- all or none ------------------------------------------------------------------------

// BASE-campate.csv that cannot be written (a directory of that name) leaves every
// earlier output of calcola as it was and writes no new one.
TEST(SpanTable, CalcolaWritesThePerSpanTableWithTheOthersOrNone) {
    TempDir dir;
    writeWholeFile(dir.file("T.toml"), "nome = \"B\"\ncampate = [4, 6]\n[[azione]]\ntipo = \"G1\"\nuniforme = [10, 10]\n");
    const std::vector<std::string> earlier = {"B.DXF", "B.svg", "B.pdf", "B.csv", "B.cad"};
    for (const std::string& name : earlier) writeWholeFile(dir.file(name), "earlier " + name);
    fs::create_directory(dir.path() / "B-campate.csv");
    const std::set<std::string> before = namesIn(dir);
    const ProcessResult run = veldra(dir, {"calcola", "T.toml"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("veldra: B-campate.csv: ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    for (const std::string& name : earlier) EXPECT_EQ(readWholeFile(dir.file(name)), "earlier " + name) << name;
    EXPECT_EQ(namesIn(dir), before);
    EXPECT_TRUE(fs::is_empty(dir.path() / "B-campate.csv"));
}

// The same for combina: a --relazione that cannot be written keeps the earlier data
// file and CSV.
TEST(SpanTable, CombinaWritesThePerSpanTableWithTheOthersOrNone) {
    TempDir dir;
    fs::copy_file(source / "esempi" / "NTC.cad", dir.path() / "NTC.cad");
    writeWholeFile(dir.file("ALTRO.cad"), "earlier ALTRO.cad");
    writeWholeFile(dir.file("F.csv"), "earlier F.csv");
    fs::create_directory(dir.path() / "R.csv");
    const std::set<std::string> before = namesIn(dir);
    const ProcessResult run = veldra(dir, {"combina", "NTC", "-o", "ALTRO", "--csv", "F.csv", "--relazione", "R.csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("veldra: R.csv: ", 0), 0u) << run.err;
    EXPECT_EQ(readWholeFile(dir.file("ALTRO.cad")), "earlier ALTRO.cad");
    EXPECT_EQ(readWholeFile(dir.file("F.csv")), "earlier F.csv");
    EXPECT_EQ(namesIn(dir), before);
}
}  // namespace
