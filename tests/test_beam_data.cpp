/*
 * Checks that a BeamData record starts with zeros and empty texts, that its one-based tables keep
 * entries apart up to the last span and condition, and that an index outside them throws a
 * FatalError stating the kind of index, its value and the largest allowed. Each test builds its
 * own record, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "beam/beam_data.h"

TEST(BeamData, FreshRecordHoldsZerosAndEmptyTexts) {
    BeamData beam;
    EXPECT_EQ(beam.spanCount, 0);
    EXPECT_EQ(beam.conditionCountText, "");
    for (int s = 1; s <= maxSpans; ++s) {
        EXPECT_EQ(beam.spanLength[s], 0);
        EXPECT_EQ(beam.spanLengthText[s], "");
        for (int c = 1; c <= maxConditions; ++c) {
            const SpanLoad& load = beam.loads(s, c);
            // ASSERT stops at the first bad cell; EXPECT could report up to 19 x 57 = 1083 of
            // them.
            ASSERT_EQ(load.q, 0);
            ASSERT_EQ(load.mdText, "");
        }
    }
    EXPECT_EQ(beam.options.reservedValue, 0);
}

TEST(BeamData, TablesAreOneBasedAndKeepTheirEntriesApart) {
    BeamData beam;
    beam.spanLength[1] = 5;
    beam.spanLength[19] = 4.5f;
    beam.loads(19, 57).md = -20;
    beam.loads(1, 57).q = 10;
    beam.loads(19, 1).ms = 3;
    EXPECT_EQ(beam.spanLength[1], 5);
    EXPECT_EQ(beam.spanLength[19], 4.5f);
    EXPECT_EQ(beam.loads(19, 57).md, -20);
    EXPECT_EQ(beam.loads(1, 57).q, 10);
    EXPECT_EQ(beam.loads(19, 1).ms, 3);
    EXPECT_EQ(beam.loads(18, 57).md, 0);
}

TEST(BeamData, IndexBeyondTheCapacityIsTheStandardReport) {
    BeamData beam;
    struct Case {
        const char* name;
        std::function<void()> access;
        const char* message;
    } cases[] = {
        {"span length 20", [&] { (void)beam.spanLength[20]; }, "indice fuori dai limiti: tabella 20 (al massimo 19)"},
        {"span length 0", [&] { (void)beam.spanLengthText[0]; }, "indice fuori dai limiti: tabella 0 (al massimo 19)"},
        {"span 20", [&] { (void)beam.loads(20, 1); }, "indice fuori dai limiti: campata 20 (al massimo 19)"},
        {"condition 58", [&] { (void)beam.loads(1, 58); }, "indice fuori dai limiti: condizione di carico 58 (al massimo 57)"},
        {"condition 0", [&] { (void)beam.loads(1, 0); }, "indice fuori dai limiti: condizione di carico 0 (al massimo 57)"},
    };
    for (const Case& c : cases) {
        try {
            c.access();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FatalError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.name;
        }
    }
}
