// The edge where computed conditions become a record's six-cell fields: what is
// copied, what each field and its twin hold, and which refusal comes first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/number_text.h"
#include "beam/condition_fields.h"

namespace {

// The record the tests start from. Its texts, such as "  4 m", "6.50" and "10.0", are not in the
// form the writer gives numbers here (10.004 becomes "10"), so a field copied whole can be told
// from one formatted anew.
BeamData inputRecord() {
    BeamData beam;
    beam.spanCount = 2;
    beam.spanCountText = "2";
    beam.conditionCount = 2;
    beam.conditionCountText = "2";
    beam.spanLength[1] = 4;
    beam.spanLengthText[1] = "  4 m";
    beam.spanLength[2] = 6.5f;
    beam.spanLengthText[2] = "6.50";
    // In the order q, MS, MD, each number followed by its text. The moments are not zero, so one
    // carried over by mistake shows up where zero and an empty text are expected.
    for (int s = 1; s <= 2; ++s)
        for (int c = 1; c <= 2; ++c) beam.loads(s, c) = {10, "10.0", 1, "1", 2, "2"};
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

// Checks a number against its text by reading the text back. The comparison is exact: the number
// must be the single the text reads as, not the value before rounding, so 0.125 written as "0.13"
// must be held as 0.13. The six characters include sign and point. A failed ASSERT here leaves
// only this helper, and the calling test goes on.
void expectTwins(const std::string& text, float value) {
    float parsed = 0;
    ASSERT_TRUE(parseSingle(text, parsed)) << text;
    EXPECT_EQ(value, parsed) << text;
    EXPECT_LE(text.size(), 6u) << text;
}

TEST(RecordWithLoads, CopiesEverythingButTheLoads) {
    const BeamData input = inputRecord();
    // 1.3 x 12 + 1.5 x 5 = 23.1, 1.3 x 12 = 15.6, and one with more decimals than fit.
    const Outcome<BeamData> written = recordWithLoads(input, {{13, 23.1}, {19, 15.6}, {0.125, -1234.567}}, "schema di carico");
    // Stops the test on a refusal, before the record is dereferenced below.
    ASSERT_TRUE(written) << written.refusal();
    const BeamData& beam = *written;
    EXPECT_EQ(beam.spanCount, input.spanCount);
    EXPECT_EQ(beam.spanCountText, input.spanCountText);
    // The three conditions passed in replace the two of the input, in the number and in its text.
    EXPECT_EQ(beam.conditionCount, 3);
    EXPECT_EQ(beam.conditionCountText, "3");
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
    // Indexed by condition, then span, from zero, whereas loads() takes the span first and counts
    // from one. Decimals give way to width: -1234.567 would need seven characters as "-1234.6", so
    // it becomes "-1235". 0.125 lies exactly halfway and goes to "0.13".
    const char* expected[3][2] = {{"13", "23.1"}, {"19", "15.6"}, {"0.13", "-1235"}};
    for (int c = 1; c <= 3; ++c)
        for (int s = 1; s <= 2; ++s) {
            SCOPED_TRACE("condition " + std::to_string(c) + ", span " + std::to_string(s));
            const SpanLoad& load = beam.loads(s, c);
            EXPECT_EQ(load.qText, expected[c - 1][s - 1]);
            expectTwins(load.qText, load.q);
            // The moments are the solve's to write.
            EXPECT_EQ(load.ms, 0);
            EXPECT_EQ(load.msText, "");
        }
    EXPECT_EQ(beam.loads(1, 4).qText, "");  // past the new conditions nothing is written
}

TEST(RecordWithLoads, RefusesTheFirstQThatDoesNotFitNamingItsPlace) {
    const Outcome<BeamData> written =
        recordWithLoads(inputRecord(), {{1, 2}, {3, 1040006}, {-9999999, 1}}, "schema di carico");
    EXPECT_FALSE(written);
    // Places are counted from one, and the noun is the caller's third argument. Condition 3 also
    // holds a q too wide, -9999999, so the text shows that the earlier one is reported.
    EXPECT_EQ(written.refusal(),
              "schema di carico 2, campata 2: q = 1040006,00 kN/m non entra nei sei caratteri del suo campo");
}

TEST(RecordWithEndMoments, WritesMsAndMdOnlyAndLeavesTheInputAsItWas) {
    const BeamData input = inputRecord();
    // The q given are not read: the record keeps its own.
    const std::vector<std::vector<SpanLoadValues>> moments = {{{99, 0, -47.4999}, {99, -47.5, -0.004}},
                                                              {{99, -12345.5, 0.125}, {99, 2.675, 0}}};
    const Outcome<BeamData> written = recordWithEndMoments(input, moments, "condizione di carico");
    ASSERT_TRUE(written) << written.refusal();
    // By condition, span, then MS and MD. -47.4999 rounds to -47.50 and drops its zero; -0.004
    // becomes "0" with no minus sign; "-12346" just fills the six cells. 2.675 gives "2.67"
    // because the nearest double lies slightly below the half.
    const char* expected[2][2][2] = {{{"0", "-47.5"}, {"-47.5", "0"}}, {{"-12346", "0.13"}, {"2.67", "0"}}};
    for (int c = 1; c <= 2; ++c)
        for (int s = 1; s <= 2; ++s) {
            SCOPED_TRACE("condition " + std::to_string(c) + ", span " + std::to_string(s));
            const SpanLoad& load = written->loads(s, c);
            EXPECT_EQ(load.msText, expected[c - 1][s - 1][0]);
            EXPECT_EQ(load.mdText, expected[c - 1][s - 1][1]);
            expectTwins(load.msText, load.ms);
            expectTwins(load.mdText, load.md);
            EXPECT_EQ(load.q, 10);
            EXPECT_EQ(load.qText, "10.0");
        }
    EXPECT_EQ(written->spanLengthText[1], "  4 m");
    EXPECT_EQ(input.loads(1, 1).msText, "1");
}

TEST(RecordWithEndMoments, RefusesMsBeforeMdAndAnEarlierConditionFirst) {
    const BeamData input = inputRecord();
    struct Case {
        std::vector<std::vector<SpanLoadValues>> moments;
        const char* refusal;
    };
    // In the first case both moments of one span are too wide and MS is named. In the second an MD
    // of condition 1 comes before an MS of condition 2, so the order of conditions outweighs that
    // of MS and MD. In the third only the last moment fails, so the check must reach the end.
    const Case cases[] = {
        {{{{0, -675000, -675000}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}},
         "condizione di carico 1, campata 1: MS = -675000,00 kNm non entra nei sei caratteri del suo campo"},
        {{{{0, 0, 0}, {0, 1, 1e7}}, {{0, -1e9, 0}, {0, 0, 0}}},
         "condizione di carico 1, campata 2: MD = 10000000,00 kNm non entra nei sei caratteri del suo campo"},
        {{{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, -315000}}},
         "condizione di carico 2, campata 2: MD = -315000,00 kNm non entra nei sei caratteri del suo campo"},
    };
    for (const Case& c : cases) {
        const Outcome<BeamData> written = recordWithEndMoments(input, c.moments, "condizione di carico");
        EXPECT_FALSE(written) << c.refusal;
        EXPECT_EQ(written.refusal(), c.refusal);
    }
}

// The loads of every condition first, then the moments, as a solve of the written
// file would meet them: a q too wide in condition 2 is told before a moment too wide
// in condition 1.
TEST(RecordWithConditions, WritesEveryLoadBeforeAnyMoment) {
    // Without decimals -675000 still takes seven characters, and so does 1040001.5, so either
    // value alone would be refused.
    const std::vector<std::vector<SpanLoadValues>> conditions = {{{28, 0, -87.5}, {28, -87.5, -675000}},
                                                                 {{28, 0, -59.375}, {1040001.5, -59.375, 0}}};
    const Outcome<BeamData> refused = recordWithConditions(inputRecord(), conditions, "condizione di carico");
    EXPECT_EQ(refused.refusal(),
              "condizione di carico 2, campata 2: q = 1040001,50 kN/m non entra nei sei caratteri del suo campo");

    // The moment over the middle support is given twice, as MD of span 1 and MS of span 2, and
    // both fields must get the same text. -59.375 is exact in binary, a true half, and goes to
    // "-59.38", six characters with its sign.
    const std::vector<std::vector<SpanLoadValues>> fitting = {{{28, 0, -87.5}, {28, -87.5, 0}},
                                                              {{10.004, 0, -59.375}, {28, -59.375, 0}}};
    const Outcome<BeamData> written = recordWithConditions(inputRecord(), fitting, "condizione di carico");
    ASSERT_TRUE(written) << written.refusal();
    EXPECT_EQ(written->conditionCount, 2);
    EXPECT_EQ(written->loads(1, 2).qText, "10");
    EXPECT_EQ(written->loads(1, 2).mdText, "-59.38");
    EXPECT_EQ(written->loads(2, 2).msText, "-59.38");
    EXPECT_EQ(written->loads(2, 1).qText, "28");
    // The stored moment must be the single read from "-59.38", no longer the -59.375 passed in.
    expectTwins(written->loads(1, 2).mdText, written->loads(1, 2).md);
}

}  // namespace
