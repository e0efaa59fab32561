// The report and the sheet of a combination on beams of absolute stiffness, the
// engine's results as calcola hands them over (combinationReport, sheetResultsOf):
// a reaction and a deflection in the CSV against the closed forms of the smallest
// beams that show them (qL/2 and 5qL^4/384EI on a simply supported span, qL and
// qL^4/8EI at a cantilever, twice its length as its L), the long term times
// 1 + phi; the sheet's FRECCE layer and reactions read back by ezdxf
// (tests/reference/check_labelled_dxf.py supports) from the DXF it writes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/exact_envelope.h"
#include "beam/beam_data.h"
#include "cli/ntc_report.h"
#include "cli/sheet_job.h"
#include "drawing/labelled_sheet.h"
#include "drawing/layered_dxf.h"
#include "files/byte_sink.h"
#include "tests/support/outside_programs.h"
#include "tests/support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

constexpr double EI = 30000;  // kNm^2

// One span of length L, G1 10 kN/m and Q 5 kN/m (category A), EI absolute.
CombinedBeam oneSpan(double L, BeamEnds ends, LimitState state) {
    BeamActions input;
    input.beam = {{L}, {EI}, ends, true};
    input.actions = {*actionNamed("G1"), *actionNamed("Q")};
    EXPECT_EQ(withCategories(input.actions, std::nullopt), "");
    input.loads = {{{10}}, {{5}}};
    EnvelopeRules rules;
    rules.combination.state = state;
    Outcome<CombinedBeam> combined = combineActions(input, rules);
    EXPECT_TRUE(combined) << combined.refusal();
    return *combined;
}

CombinationReport reportOf(const CombinedBeam& beam, std::optional<double> creep = std::nullopt) {
    const ExactEnvelope exact = exactEnvelope(beam);
    return combinationReport(beam, exact, criticalArrangements(beam, exact), creep);
}

// rara: q = 15, R = 15 6 / 2 = 45, Rmin with Q off 10 6 / 2 = 30; f = 5 15 6^4 / (384
// 30000) m = 8,4375 mm at mid-span, L/f = 711, L/250 = 24 mm. slu: Rmax = (13 + 7,5) 3 =
// 61,5, and no deflections. quasi permanente: q = 10 + 0,3 5 = 11,5, f = 6,46875 mm, with
// phi = 2 three times it, 19,41 mm. The cantilever of 2 m fixed at its left end: R = qL
// = 30 (20 with Q off), the tip's qL^4 / 8EI = 15 16 / 240000 m = 1 mm, L = 4 m, L/f =
// 4000, L/250 = 16 mm.
TEST(SupportReport, AReactionAndADeflectionMeetTheirClosedForms) {
    const BeamEnds pinned{BeamEnd::pinned, BeamEnd::pinned}, cantilever{BeamEnd::fixed, BeamEnd::cantilever};
    const struct {
        double length;
        BeamEnds ends;
        LimitState state;
        std::optional<double> creep;
        std::vector<std::string> rows;   // whole CSV rows
        std::vector<std::string> lines;  // lines of the printed table
    } cases[] = {
        {6, pinned, LimitState::characteristic, std::nullopt,
         {"Rmax;0;;;45,00;kN;;1", "Rmin;0;;;30,00;kN;;", "Rmax;1;;;45,00;kN;;1", "fmax;;1;3,00;8,44;mm;;1"},
         {"Frecce SLE rara: elastiche, sulla sezione non fessurata, a breve termine.",
          "      1   6,00       8,44  711       24,00       12,00"}},
        {6, pinned, LimitState::ultimate, std::nullopt, {"Rmax;0;;;61,50;kN;;1", "Rmin;1;;;30,00;kN;;"}, {}},
        {6, pinned, LimitState::quasiPermanent, std::nullopt, {"fmax;;1;3,00;6,47;mm;;1"}, {}},
        {6, pinned, LimitState::quasiPermanent, 2, {"fmax;;1;3,00;19,41;mm;;1"},
         {"Frecce SLE quasi permanente a lungo termine: EI / (1 + φ) con φ = 2 (--viscosita), sulla sezione non "
          "fessurata, molle e cedimenti come sono."}},
        {2, cantilever, LimitState::characteristic, std::nullopt,
         {"Rmax;0;;;30,00;kN;;1", "Rmin;0;;;20,00;kN;;", "fmax;;1;2,00;1,00;mm;;1"},
         {"      1   4,00       1,00  4000       16,00        8,00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " m, state " + std::to_string(static_cast<int>(c.state)));
        const CombinationReport report = reportOf(oneSpan(c.length, c.ends, c.state), c.creep);
        const std::string csv = envelopeCsvText(report);
        for (const std::string& row : c.rows)
            EXPECT_NE(csv.find("\r\n" + row + "\r\n"), std::string::npos) << row << "\n" << csv;
        // No reaction at the free end.
        EXPECT_EQ(csv.find("\r\nRmax;1;") == std::string::npos, c.ends.right == BeamEnd::cantilever) << csv;
        EXPECT_EQ(csv.find("\r\nfmax") == std::string::npos, c.state == LimitState::ultimate) << csv;
        const std::string table = envelopeTableText(report);
        for (const std::string& line : c.lines) EXPECT_NE(table.find(line + "\n"), std::string::npos) << line << "\n" << table;
    }
}

// The sheet calcola draws of the simply supported span under the rara combination,
// read back by ezdxf: the reactions of the CSV under the support numbers, the
// deflections on FRECCE under the shear side, 8,44 mm deep at the scale asked and at
// the round one (8,4375 / 2 = 4,2 mm a cm wanted: 5).
TEST(SupportReport, TheSheetsDeflectionsAndReactionsReadBackAgainstTheCsv) {
    if (!pythonHas("ezdxf")) GTEST_SKIP() << "python3 with ezdxf is not installed";
    const CombinedBeam beam = oneSpan(6, {BeamEnd::pinned, BeamEnd::pinned}, LimitState::characteristic);
    const ExactEnvelope exact = exactEnvelope(beam);
    const std::vector<CriticalArrangement> critical = criticalArrangements(beam, exact);
    const CombinationReport report = combinationReport(beam, exact, critical);
    BeamData record;
    record.spanCount = 1;
    record.spanCountText = "1";
    record.conditionCount = static_cast<float>(critical.size());
    record.conditionCountText = std::to_string(critical.size());
    record.spanLength[1] = 6;
    record.spanLengthText[1] = "6";
    DrawingOptions& o = record.options;
    o.momentScale = o.shearScale = 20;
    o.momentScaleText = o.shearScaleText = "20";
    o.lengthScale = 50;
    o.lengthScaleText = "50";
    o.axisDistance = 400;
    o.axisDistanceText = "400";
    o.drawShear = "S";
    o.hatched = "S";
    o.dxfFileName = "B";
    for (const auto& [scale, words] : {std::pair{std::optional<double>{}, "5"}, std::pair{std::optional<double>{2.5}, "2.5"}}) {
        SCOPED_TRACE(words);
        SheetRequest request;
        request.automaticAxisDistance = true;
        request.state = "SLE rara";
        request.deflectionCaption = deflectionCaption(report.deflections);
        request.deflectionScale = scale;
        const LabelledSheet sheet = labelledSheet(
            record, sheetResultsOf(beam, report, sheetCurvesOf(spansUnderEach(beam, critical), envelopeBranchesOf(beam), 0)),
            request);
        TempDir dir;
        StringSink dxf;
        EXPECT_EQ(writeLabelledDxf(dxf, sheet.layout, sheet), 0u);
        writeWholeFile(dir.file("B.DXF"), dxf.text);
        writeWholeFile(dir.file("B.csv"), envelopeCsvText(report));
        const std::string command = std::string(python) + " '" +
                                    (fs::path(VELDRA_SOURCE_DIR) / "tests" / "reference" / "check_labelled_dxf.py").string() +
                                    "' supports '" + dir.file("B.DXF") + "' '" + dir.file("B.csv") + "' 6 50 " + words +
                                    " > '" + dir.file("report.txt") + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << readWholeFile(dir.file("report.txt"));
        EXPECT_EQ(readWholeFile(dir.file("report.txt")), "ok\n");
    }
}

}  // namespace
