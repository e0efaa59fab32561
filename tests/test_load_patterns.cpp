// Load patterns: the set and its order, the factored loads, and the combined beam
// solved against three-moment solutions worked by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/continuous_beam.h"
#include "analysis/load_patterns.h"
#include "base/number_text.h"

namespace {

// A pattern as its kind, its support and its loaded spans written "1" and "0".
std::string describe(const LoadPattern& p) {
    // The kind without a name of its own ends in a space because the support number is appended to
    // it.
    const char* kind = p.kind == PatternKind::allSpans    ? "all"
                       : p.kind == PatternKind::oddSpans  ? "odd"
                       : p.kind == PatternKind::evenSpans ? "even"
                                                          : "support ";
    std::string text = kind;
    // The number is written for this kind alone; the others read like "odd 101", without a
    // support.
    if (p.kind == PatternKind::besideSupport) text += std::to_string(p.support);
    text += " ";
    // Span 1 comes first, so "110" means spans 1 and 2 loaded and span 3 not.
    for (bool loaded : p.loaded) text += loaded ? '1' : '0';
    return text;
}

// Keeps the order of the patterns, so one vector comparison checks order, repeats and count
// together.
std::vector<std::string> describeAll(const std::vector<LoadPattern>& patterns) {
    std::vector<std::string> texts;
    for (const LoadPattern& p : patterns) texts.push_back(describe(p));
    return texts;
}

TEST(LoadPatterns, ComeInOrderWithoutRepeatsOrEmptyOnes) {
    struct PatternCase {
        int spans;
        std::vector<std::string> expected;
    };
    // Patterns that would repeat an earlier one are left out. With two spans the pair beside
    // support 1 would be 11, the same as all; with one span odd equals all and even would load
    // nothing.
    const PatternCase cases[] = {
        {1, {"all 1"}},
        {2, {"all 11", "odd 10", "even 01"}},
        {3, {"all 111", "odd 101", "even 010", "support 1 110", "support 2 011"}},
        {4, {"all 1111", "odd 1010", "even 0101", "support 1 1100", "support 2 0110", "support 3 0011"}},
    };
    for (const PatternCase& c : cases) EXPECT_EQ(describeAll(loadPatterns(c.spans)), c.expected) << c.spans << " spans";
    EXPECT_TRUE(loadPatterns(0).empty());
}

// The largest beam gives 3 + 18 = 21 patterns, one pair for each inner support.
TEST(LoadPatterns, NineteenSpansGiveAllOddEvenAndEighteenPairs) {
    std::vector<std::string> expected = {"all " + std::string(19, '1'), "odd 1010101010101010101",
                                         "even 0101010101010101010"};
    for (int j = 1; j <= 18; ++j) {
        std::string loaded(19, '0');
        // Support j stands between spans j and j + 1, which are indices j - 1 and j of the string.
        // Support 1 therefore marks the first two characters.
        loaded[static_cast<std::size_t>(j - 1)] = '1';
        loaded[static_cast<std::size_t>(j)] = '1';
        expected.push_back("support " + std::to_string(j) + " " + loaded);
    }
    EXPECT_EQ(describeAll(loadPatterns(19)), expected);
}

// G = 10 and Q = 4 on every span.
TEST(FactoredLoads, LoadedSpansTakeBothLoadsAndTheOthersThePermanentOne) {
    // One set of factors with the loads it must give on a loaded and on an unloaded span.
    struct FactorCase {
        const char* name;
        PartialFactors factors;
        double loaded;
        double unloaded;
    };
    // Without a favourable factor the unloaded spans take gammaG too: 1.3 x 10 = 13 by default,
    // and 1.0 x 10 = 10 in the third row. Where one is given it replaces gammaG on unloaded spans
    // alone, so the second row has 13 + 6 = 19 loaded but 1.0 x 10 = 10 unloaded.
    const FactorCase cases[] = {
        {"defaults", {}, 1.3 * 10 + 1.5 * 4, 1.3 * 10},
        {"favourable permanent factor", {1.3, 1.5, 1.0}, 19, 10},
        {"unloaded spans follow gammaG", {1.0, 1.5, std::nullopt}, 16, 10},
        {"other factors", {1.35, 1.5, 1.0}, 19.5, 10},
    };
    // Index 1 is the odd pattern, 101, which puts both kinds of span in one result; this relies on
    // the order checked above.
    const LoadPattern odd = loadPatterns(3)[1];
    for (const FactorCase& c : cases) {
        const std::vector<double> q = factoredLoads(odd, {10, 10, 10}, {4, 4, 4}, c.factors);
        EXPECT_EQ(q, (std::vector<double>{c.loaded, c.unloaded, c.loaded})) << c.name;
    }
}

// G in condition 1 and Q in condition 2 of a model, on spans of the lengths given.
BeamModel inputModel(const std::vector<double>& lengths, const std::vector<double>& g, const std::vector<double>& q) {
    BeamModel beam;
    beam.length = lengths;
    beam.condition.resize(2);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        beam.condition[0].push_back({g[i], 1, 2});
        beam.condition[1].push_back({q[i], 3, 4});
    }
    return beam;
}

TEST(PatternLoads, ReadGAndQFromTheFirstTwoConditions) {
    BeamModel beam = inputModel({5, 5}, {10, 20}, {4, 2});
    beam.condition.push_back({{100, 0, 0}, {100, 0, 0}});  // a third condition is no load of the patterns
    const Outcome<std::vector<PatternLoads>> loads = patternLoads(beam, {});
    ASSERT_TRUE(loads) << loads.refusal();
    ASSERT_EQ(loads->size(), 3u);
    EXPECT_EQ(describe((*loads)[1].pattern), "odd 10");
    EXPECT_EQ((*loads)[0].q, (std::vector<double>{1.3 * 10 + 1.5 * 4, 1.3 * 20 + 1.5 * 2}));
    EXPECT_EQ((*loads)[1].q, (std::vector<double>{1.3 * 10 + 1.5 * 4, 1.3 * 20}));
    EXPECT_EQ((*loads)[2].q, (std::vector<double>{1.3 * 10, 1.3 * 20 + 1.5 * 2}));
}

TEST(PatternLoads, OneLoadConditionIsRefused) {
    BeamModel beam = inputModel({5, 5}, {10, 20}, {4, 2});
    beam.condition.pop_back();
    const Outcome<std::vector<PatternLoads>> loads = patternLoads(beam, {});
    EXPECT_FALSE(loads);
    EXPECT_EQ(loads.refusal(), "servono due condizioni di carico: il permanente G nella 1 e il variabile Q nella 2");
}

// The patterns' loads as the conditions of a model, solved.
Outcome<BeamModel> solvedPatterns(const BeamModel& input, BeamEnds ends, const PartialFactors& factors = {}) {
    const Outcome<std::vector<PatternLoads>> loads = patternLoads(input, factors);
    if (!loads) return loads.refused();
    BeamModel patterns;
    patterns.length = input.length;
    for (const PatternLoads& l : *loads) {
        std::vector<SpanLoadValues>& row = patterns.condition.emplace_back();
        for (double q : l.q) row.push_back({q, 0, 0});
    }
    return solveLoadConditions(patterns, ends);
}

// Three spans of 5 m, G = 10 and Q = 4: loaded 19 kN/m, unloaded 13. With equal
// spans the three-moment equations at supports 1 and 2, divided by L, read
// 4 M1 + M2 = -(q1 + q2) L^2 / 4 and M1 + 4 M2 = -(q2 + q3) L^2 / 4.
//   all loaded (19, 19, 19): M1 = M2 = -0.1 x 19 x 25 = -47.5
//   odd (19, 13, 19) and even (13, 19, 13): 5 M = -32 x 25 / 4, M1 = M2 = -40
//   beside support 1 (19, 19, 13): 4 M1 + M2 = -237.5, M1 + 4 M2 = -200: M1 = -50, M2 = -37.5
TEST(PatternLoads, SolveEveryPatternOfThreeSpans) {
    const Outcome<BeamModel> solved = solvedPatterns(inputModel({5, 5, 5}, {10, 10, 10}, {4, 4, 4}),
                                                     {BeamEnd::pinned, BeamEnd::pinned});
    ASSERT_TRUE(solved) << solved.refusal();
    ASSERT_EQ(solved->conditionCount(), 5);
    struct Expected {
        double q[3];
        double support[4];
    };
    const Expected expected[] = {
        {{19, 19, 19}, {0, -47.5, -47.5, 0}},
        {{19, 13, 19}, {0, -40, -40, 0}},
        {{13, 19, 13}, {0, -40, -40, 0}},
        {{19, 19, 13}, {0, -50, -37.5, 0}},
        {{13, 19, 19}, {0, -37.5, -50, 0}},
    };
    for (int c = 1; c <= 5; ++c)
        for (int s = 1; s <= 3; ++s) {
            SCOPED_TRACE("pattern " + std::to_string(c) + ", span " + std::to_string(s));
            const SpanLoadValues& load = solved->load(s, c);
            const Expected& e = expected[c - 1];
            EXPECT_NEAR(load.q, e.q[s - 1], 1e-12);
            EXPECT_NEAR(load.ms, e.support[s - 1], 1e-12);
            EXPECT_NEAR(load.md, e.support[s], 1e-12);
        }
}

TEST(PatternLoads, OneSpanHasOnlyTheFullyLoadedPattern) {
    const Outcome<BeamModel> solved =
        solvedPatterns(inputModel({6}, {10}, {10}), {BeamEnd::fixed, BeamEnd::fixed}, {1.0, 1.0, 1.0});
    ASSERT_TRUE(solved) << solved.refusal();
    ASSERT_EQ(solved->conditionCount(), 1);
    EXPECT_EQ(solved->load(1, 1).q, 20);
    EXPECT_NEAR(solved->load(1, 1).ms, -60, 1e-12);  // -q L^2 / 12
    EXPECT_NEAR(solved->load(1, 1).md, -60, 1e-12);
}

}  // namespace
