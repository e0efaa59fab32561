// Load patterns: the set and its order, the factored loads, and the combined beam
// checked against three-moment solutions worked by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Builds a record with G in condition 1 and Q in condition 2. The three vectors run in parallel,
// one entry per span, and g and q must be at least as long as lengths because they are indexed
// without a check.
BeamData inputBeam(const std::vector<float>& lengths, const std::vector<float>& g, const std::vector<float>& q) {
    BeamData beam;
    beam.spanCount = static_cast<float>(lengths.size());
    beam.spanCountText = std::to_string(lengths.size());
    beam.conditionCount = 2;
    beam.conditionCountText = "2";
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const int s = static_cast<int>(i) + 1;
        beam.spanLength[s] = lengths[i];
        // The text is not what formatting the number would give, so a test can tell a copied text
        // from a rewritten one.
        beam.spanLengthText[s] = "  " + std::to_string(s) + " m";
        // The load texts are letters, so the right factored loads can come from the numbers alone.
        // The moments 1 to 4 are markers that must not turn up among the combined results.
        beam.loads(s, 1) = {g[i], "G", 1, "1", 2, "2"};
        beam.loads(s, 2) = {q[i], "Q", 3, "3", 4, "4"};
    }
    // Recognisable values for the fields that take no part in the calculation; the copy test looks
    // for them again.
    beam.options.drawShear = "S";
    beam.options.momentScale = 100;
    beam.options.momentScaleText = "100";
    beam.options.hatched = "s";
    beam.options.dxfFileName = "COMBO";
    beam.options.reservedValue = 7;
    beam.useDataFile = "N";
    beam.saveDataFile = "S";
    beam.loadFileName = "IN";
    beam.saveFileName = "OUT";
    return beam;
}

TEST(PatternLoads, ReadGAndQFromTheFirstTwoConditions) {
    // Different loads on the two spans show up any mix-up between spans: fully loaded, span 1 gets
    // 13 + 6 = 19 and span 2 gets 26 + 3 = 29.
    const std::vector<PatternLoads> loads = patternLoads(inputBeam({5, 5}, {10, 20}, {4, 2}), {});
    // An assertion and not an expectation, because the lines below index three entries.
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[0].q, (std::vector<double>{1.3 * 10 + 1.5 * 4, 1.3 * 20 + 1.5 * 2}));
    EXPECT_EQ(loads[1].q, (std::vector<double>{1.3 * 10 + 1.5 * 4, 1.3 * 20}));
    EXPECT_EQ(loads[2].q, (std::vector<double>{1.3 * 10, 1.3 * 20 + 1.5 * 2}));
    BeamData oneCondition = inputBeam({5, 5}, {10, 20}, {4, 2});
    // The loads of condition 2 are still in the record; the lowered count alone must make the
    // result empty.
    oneCondition.conditionCount = 1;
    EXPECT_TRUE(patternLoads(oneCondition, {}).empty());
}

// Three spans of 5 m, G = 10 and Q = 4: loaded 19 kN/m, unloaded 13. With equal
// spans the three-moment equations at supports 1 and 2, divided by L, read
// 4 M1 + M2 = -(q1 + q2) L^2 / 4 and M1 + 4 M2 = -(q2 + q3) L^2 / 4.
//   all loaded (19, 19, 19): M1 = M2 = -0.1 x 19 x 25 = -47.5
//   odd (19, 13, 19) and even (13, 19, 13): 5 M = -32 x 25 / 4, M1 = M2 = -40
//   beside support 1 (19, 19, 13): 4 M1 + M2 = -237.5, M1 + 4 M2 = -200: M1 = -50, M2 = -37.5
TEST(CombineLoadPatterns, SolvesEveryPatternOfThreeSpans) {
    const BeamData input = inputBeam({5, 5, 5}, {10, 10, 10}, {4, 4, 4});
    // Pinned ends carry no moment, which gives the zeros at both ends of the expected rows.
    const Combination combination = combineLoadPatterns(input, {BeamEnd::pinned, BeamEnd::pinned});
    ASSERT_EQ(combination.refusal, "");
    const BeamData& beam = combination.beam;
    EXPECT_EQ(describeAll(combination.patterns), describeAll(loadPatterns(3)));
    // Each pattern becomes a load condition of the result, so the two input conditions turn into
    // five.
    EXPECT_EQ(beam.conditionCount, 5);
    EXPECT_EQ(beam.conditionCountText, "5");

    // Texts as they stand in the record: one q per span and one moment per support, hence four
    // moments for three spans.
    struct Expected {
        const char* q[3];
        const char* support[4];
    };
    // The rows follow the pattern order: all, odd, even, beside support 1, beside support 2. The
    // last is the mirror image of the one before it, so its moments are the same two swapped.
    const Expected expected[] = {
        {{"19", "19", "19"}, {"0", "-47.5", "-47.5", "0"}},
        {{"19", "13", "19"}, {"0", "-40", "-40", "0"}},
        {{"13", "19", "13"}, {"0", "-40", "-40", "0"}},
        {{"19", "19", "13"}, {"0", "-50", "-37.5", "0"}},
        {{"13", "19", "19"}, {"0", "-37.5", "-50", "0"}},
    };
    for (int c = 1; c <= 5; ++c)
        for (int s = 1; s <= 3; ++s) {
            SCOPED_TRACE("pattern " + std::to_string(c) + ", span " + std::to_string(s));
            const SpanLoad& load = beam.loads(s, c);
            // Conditions and spans count from 1, the table from 0. Span s has its MS at support[s
            // - 1] and its MD at support[s]: span 2 of pattern 4 reads -50 and -37.5, and
            // neighbouring spans share the moment between them.
            const Expected& e = expected[c - 1];
            EXPECT_EQ(load.qText, e.q[s - 1]);
            EXPECT_EQ(load.msText, e.support[s - 1]);
            EXPECT_EQ(load.mdText, e.support[s]);
            // The number stored must be the one its text reads back as, not the value before it
            // was shortened to fit, so that number and text never disagree.
            for (auto [text, value] : {std::pair{load.qText, load.q}, std::pair{load.msText, load.ms},
                                       std::pair{load.mdText, load.md}}) {
                float parsed = 0;
                ASSERT_TRUE(parseSingle(text, parsed)) << text;
                EXPECT_EQ(value, parsed) << text;
            }
        }
}

TEST(CombineLoadPatterns, CopiesEverythingButTheLoads) {
    const BeamData input = inputBeam({4, 6.5f}, {10, 12}, {5, 5});
    const Combination combination = combineLoadPatterns(input, {BeamEnd::fixed, BeamEnd::pinned});
    ASSERT_EQ(combination.refusal, "");
    const BeamData& beam = combination.beam;
    EXPECT_EQ(beam.spanCount, input.spanCount);
    EXPECT_EQ(beam.spanCountText, input.spanCountText);
    // Two spans give the patterns all, odd and even, so this count is one of the few fields that
    // must differ from the input.
    EXPECT_EQ(beam.conditionCount, 3);
    for (int s = 1; s <= 2; ++s) {
        EXPECT_EQ(beam.spanLength[s], input.spanLength[s]);
        EXPECT_EQ(beam.spanLengthText[s], input.spanLengthText[s]);
    }
    EXPECT_EQ(beam.options.drawShear, "S");
    EXPECT_EQ(beam.options.momentScale, 100);
    EXPECT_EQ(beam.options.momentScaleText, "100");
    EXPECT_EQ(beam.options.hatched, "s");
    EXPECT_EQ(beam.options.dxfFileName, "COMBO");
    EXPECT_EQ(beam.options.reservedValue, 7);
    EXPECT_EQ(beam.useDataFile, "N");
    EXPECT_EQ(beam.saveDataFile, "S");
    EXPECT_EQ(beam.loadFileName, "IN");
    EXPECT_EQ(beam.saveFileName, "OUT");
    // 1.3 x 12 + 1.5 x 5 = 23.1 on span 2 of pattern 1; 1.3 x 12 = 15.6 where unloaded.
    EXPECT_EQ(beam.loads(2, 1).qText, "23.1");
    EXPECT_EQ(beam.loads(2, 2).qText, "15.6");
    // Pattern 3 is the even one and leaves span 1 unloaded: 1.3 x 10 = 13.
    EXPECT_EQ(beam.loads(1, 3).qText, "13");
    EXPECT_EQ(beam.loads(1, 4).qText, "");  // past the patterns nothing is written
}

TEST(CombineLoadPatterns, OneSpanHasOnlyTheFullyLoadedPattern) {
    const Combination combination =
        combineLoadPatterns(inputBeam({6}, {10}, {10}), {BeamEnd::fixed, BeamEnd::fixed}, {}, {1.0, 1.0, 1.0});
    ASSERT_EQ(combination.refusal, "");
    EXPECT_EQ(combination.beam.conditionCount, 1);
    // With all factors at 1.0, q is 10 + 10 = 20, and the fixed-end moments below are 20 x 36 / 12
    // = 60, equal at both ends by symmetry.
    EXPECT_EQ(combination.beam.loads(1, 1).qText, "20");
    EXPECT_EQ(combination.beam.loads(1, 1).msText, "-60");  // -q L^2 / 12
    EXPECT_EQ(combination.beam.loads(1, 1).mdText, "-60");
}

TEST(CombineLoadPatterns, Refusals) {
    struct RefusalCase {
        const char* name;
        BeamData input;
        BeamEnds ends;
        // The complete message is compared, including the condition, span and value it names.
        const char* reason;
    };
    BeamData oneCondition = inputBeam({5, 5}, {10, 10}, {4, 4});
    oneCondition.conditionCount = 1;
    BeamData noSpans = inputBeam({5}, {10}, {4});
    // The count text still says 1, so the refusal has to come from the number.
    noSpans.spanCount = 0;
    // The wide q is 1.3 x 800000 + 1.5 x 4 = 1040006, seven digits for a field of six. In the
    // moment row q = 2800 still fits, but one end fixed gives -2800 x 900 / 8 = -315000, which
    // needs seven characters with its sign; that refusal can come only after the beam is solved.
    const RefusalCase cases[] = {
        {"one load condition", oneCondition, {}, "servono due condizioni di carico: il permanente G nella 1 e il variabile Q nella 2"},
        {"no spans", noSpans, {}, "il numero delle campate deve essere un intero da 1 a 19"},
        {"a q too wide", inputBeam({5, 5}, {10, 800000}, {4, 4}), {},
         "schema di carico 1, campata 2: q = 1040006,00 kN/m non entra nei sei caratteri del suo campo"},
        {"a moment too wide", inputBeam({30}, {1000}, {1000}), {BeamEnd::pinned, BeamEnd::fixed},
         "condizione di carico 1, campata 1: MD = -315000,00 kNm non entra nei sei caratteri del suo campo"},
        {"a mechanism", inputBeam({5, 5}, {10, 10}, {4, 4}), {BeamEnd::cantilever, BeamEnd::cantilever},
         "due campate entrambe a sbalzo sono un meccanismo: ruotano attorno al loro unico appoggio"},
    };
    for (const RefusalCase& c : cases)
        EXPECT_EQ(combineLoadPatterns(c.input, c.ends).refusal, c.reason) << c.name;
}

}  // namespace
