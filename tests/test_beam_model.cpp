// The typed model of a record: whole counts, tables from 0 holding the record's
// from 1, singles as the doubles they are, answers in either case, and no model of
// a record past no gate.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/program_end.h"
#include "beam/beam_gate.h"
#include "beam/beam_model.h"

namespace {

// Every number of span s in condition c distinct, so a swapped index shows.
float qOf(int s, int c) { return static_cast<float>(s) + 0.1f * static_cast<float>(c); }

BeamData recordOf(int spans, int conditions) {
    BeamData beam;
    beam.spanCount = static_cast<float>(spans);
    beam.spanCountText = "texts are not read";
    beam.conditionCount = static_cast<float>(conditions);
    for (int s = 1; s <= maxSpans; ++s) {
        beam.spanLength[s] = 1.5f * static_cast<float>(s);
        beam.spanLengthText[s] = "9";
        for (int c = 1; c <= maxConditions; ++c)
            beam.loads(s, c) = {qOf(s, c), "1", -qOf(s, c), "2", -2 * qOf(s, c), "3"};
    }
    beam.options.momentScale = 20.5f;
    beam.options.momentScaleText = "99";
    beam.options.shearScale = 15;
    beam.options.lengthScale = 50;
    beam.options.axisDistance = 400;
    beam.options.dxfFileName = "TRAVE";
    return beam;
}

TEST(ModelOf, TheCountsBoundTheTablesFromZero) {
    struct Case {
        int spans;
        int conditions;
    };
    for (const Case c : {Case{1, 1}, Case{3, 2}, Case{19, 57}}) {
        SCOPED_TRACE(std::to_string(c.spans) + " spans, " + std::to_string(c.conditions) + " conditions");
        const BeamData record = recordOf(c.spans, c.conditions);
        const BeamModel model = modelOf(record);
        ASSERT_EQ(model.spanCount(), c.spans);
        ASSERT_EQ(model.conditionCount(), c.conditions);
        ASSERT_EQ(model.length.size(), static_cast<std::size_t>(c.spans));
        for (int s = 1; s <= c.spans; ++s)
            EXPECT_EQ(model.length[static_cast<std::size_t>(s - 1)], 1.5 * s) << "span " << s;
        for (int cond = 1; cond <= c.conditions; ++cond) {
            ASSERT_EQ(model.condition[static_cast<std::size_t>(cond - 1)].size(), static_cast<std::size_t>(c.spans));
            for (int s = 1; s <= c.spans; ++s) {
                const SpanLoadValues& v = model.condition[static_cast<std::size_t>(cond - 1)][static_cast<std::size_t>(s - 1)];
                // The single itself, not the text nor a rounding of it.
                EXPECT_EQ(v.q, static_cast<double>(qOf(s, cond))) << s << ", " << cond;
                EXPECT_EQ(v.ms, static_cast<double>(-qOf(s, cond)));
                EXPECT_EQ(v.md, static_cast<double>(-2 * qOf(s, cond)));
                EXPECT_EQ(&model.load(s, cond), &v);  // load(s, c) counts from 1
            }
        }
    }
}

TEST(ModelOf, TheDrawingOptionsAsNumbersAndAnswers) {
    struct Case {
        const char* shear;
        const char* hatched;
        bool drawsShear;
        bool hatches;
    };
    const Case cases[] = {
        {"S", "S", true, true}, {"s", "s", true, true}, {"N", "n", false, false}, {"S", "N", true, false},
        {"", "", false, false}, {"SI", "x", false, false},  // only a one-letter yes is a yes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.shear + "\", \"" + c.hatched + "\"");
        BeamData record = recordOf(2, 1);
        record.options.drawShear = c.shear;
        record.options.hatched = c.hatched;
        const DrawingChoices d = modelOf(record).drawing;
        EXPECT_EQ(d.shear, c.drawsShear);
        EXPECT_EQ(d.hatched, c.hatches);
        EXPECT_EQ(d.momentScale, 20.5);
        EXPECT_EQ(d.shearScale, 15);
        EXPECT_EQ(d.lengthScale, 50);
        EXPECT_EQ(d.axisDistance, 400);
        EXPECT_EQ(d.dxfName, "TRAVE");
    }
}

TEST(ModelOf, ARecordPastNoGateHasNoModel) {
    for (const auto& [spans, conditions] : {std::pair{0.0f, 1.0f}, {2.5f, 1.0f}, {20.0f, 1.0f}, {2.0f, 0.0f},
                                            {2.0f, 58.0f}, {NAN, 1.0f}}) {
        BeamData record = recordOf(2, 1);
        record.spanCount = spans;
        record.conditionCount = conditions;
        ASSERT_FALSE(hasUsableCounts(record));
        EXPECT_THROW(modelOf(record), FatalError) << spans << " spans, " << conditions << " conditions";
    }
    // A span of no positive length passes the drawing's gate and is kept as it is.
    BeamData zero = recordOf(2, 1);
    zero.spanLength[2] = 0;
    EXPECT_EQ(modelOf(zero).length[1], 0);
}

TEST(ModelOf, LoadBeyondTheModelEndsWithTheStandardReport) {
    const BeamModel model = modelOf(recordOf(2, 3));
    EXPECT_THROW(model.load(3, 1), FatalError);
    EXPECT_THROW(model.load(0, 1), FatalError);
    EXPECT_THROW(model.load(1, 4), FatalError);
    EXPECT_NO_THROW(model.load(2, 3));
}

}  // namespace
