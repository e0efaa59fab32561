// What risolvi and combina's simplified patterns write: the engine's values put
// into a record's fields, checked against three-moment solutions worked by hand,
// with the refusals in the order the tools give them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/number_text.h"
#include "beam/beam_model.h"
#include "cli/beam_job.h"
#include "cli/tool_support.h"

namespace {

BeamData inputBeam(const std::vector<float>& lengths, const std::vector<float>& g, const std::vector<float>& q) {
    BeamData beam;
    beam.spanCount = static_cast<float>(lengths.size());
    beam.spanCountText = std::to_string(lengths.size());
    beam.conditionCount = 2;
    beam.conditionCountText = "2";
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const int s = static_cast<int>(i) + 1;
        beam.spanLength[s] = lengths[i];
        beam.spanLengthText[s] = "  " + std::to_string(s) + " m";
        beam.loads(s, 1) = {g[i], "G", 1, "1", 2, "2"};
        beam.loads(s, 2) = {q[i], "Q", 3, "3", 4, "4"};
    }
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

BeamJob jobWith(BeamEnds ends) {
    BeamJob job;
    job.input = "IN.cad";
    job.ends = ends;
    return job;
}

// As combina --disposizioni semplificate: the patterns of the record's model written.
BeamData patternsOf(const BeamData& input, BeamEnds ends, const PartialFactors& factors = {}) {
    const BeamJob job = jobWith(ends);
    return patternsRecord(input, valueOrFailure(patternLoads(modelOf(input), factors), job.input), job);
}

// The message of the WorkFailed that writing the patterns throws, "" when none.
std::string failureOf(const BeamData& input, BeamEnds ends) {
    try {
        patternsOf(input, ends);
    } catch (const WorkFailed& failed) {
        return failed.what();
    }
    return "";
}

// Three spans of 5 m, G = 10 and Q = 4: loaded 19 kN/m, unloaded 13.
//   all loaded (19, 19, 19): M1 = M2 = -0.1 x 19 x 25 = -47.5
//   odd (19, 13, 19) and even (13, 19, 13): 5 M = -32 x 25 / 4, M1 = M2 = -40
//   beside support 1 (19, 19, 13): 4 M1 + M2 = -237.5, M1 + 4 M2 = -200: M1 = -50, M2 = -37.5
TEST(PatternsRecord, WritesEveryPatternOfThreeSpansWithItsTexts) {
    const BeamData beam = patternsOf(inputBeam({5, 5, 5}, {10, 10, 10}, {4, 4, 4}), {BeamEnd::pinned, BeamEnd::pinned});
    EXPECT_EQ(beam.conditionCount, 5);
    EXPECT_EQ(beam.conditionCountText, "5");
    struct Expected {
        const char* q[3];
        const char* support[4];
    };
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
            const Expected& e = expected[c - 1];
            EXPECT_EQ(load.qText, e.q[s - 1]);
            EXPECT_EQ(load.msText, e.support[s - 1]);
            EXPECT_EQ(load.mdText, e.support[s]);
            for (auto [text, value] : {std::pair{load.qText, load.q}, std::pair{load.msText, load.ms},
                                       std::pair{load.mdText, load.md}}) {
                float parsed = 0;
                ASSERT_TRUE(parseSingle(text, parsed)) << text;
                EXPECT_EQ(value, parsed) << text;
            }
        }
}

TEST(PatternsRecord, CopiesEverythingButTheLoads) {
    const BeamData input = inputBeam({4, 6.5f}, {10, 12}, {5, 5});
    const BeamData beam = patternsOf(input, {BeamEnd::fixed, BeamEnd::pinned});
    EXPECT_EQ(beam.spanCount, input.spanCount);
    EXPECT_EQ(beam.conditionCount, 3);
    for (int s = 1; s <= 2; ++s) EXPECT_EQ(beam.spanLengthText[s], input.spanLengthText[s]);
    EXPECT_EQ(beam.options.hatched, "s");
    EXPECT_EQ(beam.options.dxfFileName, "COMBO");
    EXPECT_EQ(beam.options.reservedValue, 7);
    EXPECT_EQ(beam.saveFileName, "OUT");
    // 1.3 x 12 + 1.5 x 5 = 23.1 on span 2 of pattern 1; 1.3 x 12 = 15.6 where unloaded.
    EXPECT_EQ(beam.loads(2, 1).qText, "23.1");
    EXPECT_EQ(beam.loads(2, 2).qText, "15.6");
    EXPECT_EQ(beam.loads(1, 3).qText, "13");
    EXPECT_EQ(beam.loads(1, 4).qText, "");  // past the patterns nothing is written
}

// The moments are solved from the q the file holds, not from the exact factored q:
// 1.3 x 1.33 = 1.729 is written 1.73, and -1.73 x 100 / 12 = -14.42 follows from it
// (the exact q would give -14.41).
TEST(PatternsRecord, SolvesTheQTheFileHolds) {
    const BeamData beam =
        patternsOf(inputBeam({10}, {1.33f}, {0}), {BeamEnd::fixed, BeamEnd::fixed}, {1.3, 1.5, std::nullopt});
    EXPECT_EQ(beam.loads(1, 1).qText, "1.73");
    EXPECT_EQ(beam.loads(1, 1).msText, "-14.42");
    EXPECT_EQ(beam.loads(1, 1).mdText, "-14.42");
}

TEST(PatternsRecord, OneSpanHasOnlyTheFullyLoadedPattern) {
    const BeamData beam = patternsOf(inputBeam({6}, {10}, {10}), {BeamEnd::fixed, BeamEnd::fixed}, {1.0, 1.0, 1.0});
    EXPECT_EQ(beam.conditionCount, 1);
    EXPECT_EQ(beam.loads(1, 1).qText, "20");
    EXPECT_EQ(beam.loads(1, 1).msText, "-60");  // -q L^2 / 12
    EXPECT_EQ(beam.loads(1, 1).mdText, "-60");
}

TEST(PatternsRecord, Refusals) {
    struct RefusalCase {
        const char* name;
        BeamData input;
        BeamEnds ends;
        const char* reason;
    };
    BeamData oneCondition = inputBeam({5, 5}, {10, 10}, {4, 4});
    oneCondition.conditionCount = 1;
    const RefusalCase cases[] = {
        {"one load condition", oneCondition, {},
         "IN.cad: servono due condizioni di carico: il permanente G nella 1 e il variabile Q nella 2"},
        {"a q too wide", inputBeam({5, 5}, {10, 800000}, {4, 4}), {},
         "IN.cad: schema di carico 1, campata 2: q = 1040006,00 kN/m non entra nei sei caratteri del suo campo"},
        {"a moment too wide", inputBeam({30}, {1000}, {1000}), {BeamEnd::pinned, BeamEnd::fixed},
         "IN.cad: condizione di carico 1, campata 1: MD = -315000,00 kNm non entra nei sei caratteri del suo campo"},
        {"a mechanism", inputBeam({5, 5}, {10, 10}, {4, 4}), {BeamEnd::cantilever, BeamEnd::cantilever},
         "IN.cad: due campate entrambe a sbalzo sono un meccanismo: ruotano attorno al loro unico appoggio"},
    };
    for (const RefusalCase& c : cases) EXPECT_EQ(failureOf(c.input, c.ends), c.reason) << c.name;
}

// risolvi: MS and MD written, the q and their texts as the file had them.
TEST(SolvedRecord, WritesTheMomentsAndKeepsTheLoadsTexts) {
    BeamData input = inputBeam({5, 5}, {10, 10}, {8, 0});
    input.loads(1, 1).qText = "10.0";
    BeamJob job = jobWith({BeamEnd::pinned, BeamEnd::pinned});
    const BeamData beam = solvedRecord(input, job);
    // Two spans of 5 m: -q L^2 / 8 under 10 on both, -8 x 25 / 16 under 8 on one.
    EXPECT_EQ(beam.loads(1, 1).mdText, "-31.25");
    EXPECT_EQ(beam.loads(2, 1).msText, "-31.25");
    EXPECT_EQ(beam.loads(1, 2).mdText, "-12.5");
    EXPECT_EQ(beam.loads(1, 1).qText, "10.0");
    EXPECT_EQ(beam.loads(1, 1).msText, "0");
    job.stiffness = {1, 0};
    try {
        solvedRecord(input, job);
        ADD_FAILURE() << "a stiffness of 0 solved";
    } catch (const WorkFailed& failed) {
        EXPECT_STREQ(failed.what(), "IN.cad: campata 2: la rigidezza EI deve essere positiva");
    }
}

}  // namespace
