// The legend of the written conditions with settlements: each settlement's factor in
// every condition, as the arrangement has it, and the legend's lines read back as a
// sheet's table (a legend file under disegna) give the table the sheet of the
// combination draws.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/exact_envelope.h"
#include "cli/ntc_report.h"

namespace {

std::vector<SpanLoading> uniformLoads(const std::vector<double>& q) {
    std::vector<SpanLoading> loads;
    for (double v : q) loads.push_back({v});
    return loads;
}

// Two spans of EI 3e4 kNm^2, G1 and Q, the given settlements.
CombinedBeam settlingBeam(const std::vector<SupportSettlement>& settlements) {
    BeamActions input{{{5, 6}, {3e4, 3e4}, {BeamEnd::fixed, BeamEnd::pinned}, true, {}},
                      {*actionNamed("G1"), *actionNamed("Q")},
                      {uniformLoads({10, 12}), uniformLoads({8, 8})},
                      settlements};
    return *combineActions(input, {});
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string factorWords(double f) { return f == 1.3 ? "×1,3" : f == 1 ? "×1" : "?"; }

TEST(CombinationLegend, EachSettlementsFactorIsTheArrangementsAndReadsBackAsTheSheetsTable) {
    const CombinedBeam beam = settlingBeam({{1, 0.012}, {2, -0.004}});
    const std::vector<CriticalArrangement> critical = criticalArrangements(beam, exactEnvelope(beam));
    ASSERT_GE(critical.size(), 2u);
    const std::vector<std::string> lines = linesOf(combinationLegend(beam, critical));
    ASSERT_EQ(lines.size(), critical.size() + 1);
    EXPECT_EQ(lines[0], "Condizioni scritte: il fattore di ogni azione, campata per campata, e di ogni cedimento.");
    bool bothFactors[2] = {false, false};
    for (std::size_t w = 0; w < critical.size(); ++w) {
        const std::vector<double>& f = critical[w].arrangement.settlementFactor;
        const std::string tail = " | cedimento appoggio 1 " + factorWords(f[0]) + " | cedimento appoggio 2 " +
                                 factorWords(f[1]);
        ASSERT_GE(lines[w + 1].size(), tail.size());
        EXPECT_EQ(lines[w + 1].substr(lines[w + 1].size() - tail.size()), tail);
        bothFactors[f[0] == 1.3] = true;
    }
    // The conditions take the settlement on support 1 both ways: the legend tells them apart.
    EXPECT_TRUE(bothFactors[0] && bothFactors[1]);

    const SheetTable table = combinationLegendTable(beam, critical);
    EXPECT_EQ(table.headings, (std::vector<std::string>{"Condizione", "Dà", "G1", "Q", "cedimento", "cedimento"}));
    const SheetTable readBack = legendTableOfLines(lines);
    EXPECT_EQ(readBack.above, table.above);
    EXPECT_EQ(readBack.headings, table.headings);
    EXPECT_EQ(readBack.rows, table.rows);
}

TEST(CombinationLegend, WithoutSettlementsTheLegendIsAsItWas) {
    const CombinedBeam beam = settlingBeam({});
    const std::vector<CriticalArrangement> critical = criticalArrangements(beam, exactEnvelope(beam));
    const std::string legend = combinationLegend(beam, critical);
    EXPECT_EQ(linesOf(legend).front(), "Condizioni scritte: il fattore di ogni azione, campata per campata.");
    EXPECT_EQ(legend.find("cedimento"), std::string::npos);
    EXPECT_EQ(combinationLegendTable(beam, critical).headings, (std::vector<std::string>{"Condizione", "Dà", "G1", "Q"}));
}

}  // namespace
