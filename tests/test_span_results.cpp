// Span results against closed forms worked by hand and against a fine sampling of
// M(x); the envelope of a small beam whose extremes are worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "analysis/span_results.h"
#include "base/program_end.h"
#include "beam/beam_gate.h"
#include "beam/beam_model.h"

namespace {

struct SpanCase {
    const char* name;
    SpanState span;
    SpanExtremes expected;
};

TEST(SpanExtremes, MatchTheClosedForms) {
    // Vertex moments from (MS + MD) / 2 + q L^2 / 8 + (MD - MS)^2 / (2 q L^2).
    const SpanCase cases[] = {
        {"simply supported", {6, 10, 0, 0}, {45, 3, 0, 0, 30, -30}},
        {"fixed at both ends", {6, 10, -30, -30}, {15, 3, -30, 0, 30, -30}},
        {"propped, 9 q L^2 / 128 at 3 L / 8", {8, 10, 0, -80}, {45, 3, -80, 8, 30, -50}},
        {"a cantilever from its free end", {2, 10, 0, -20}, {0, 0, -20, 2, 0, -20}},
        {"no load", {4, 0, -10, 6}, {6, 4, -10, 0, 4, 4}},
        {"an upward load", {4, -8, 0, 0}, {0, 0, -16, 2, -16, 16}},
        {"the vertex beyond the span", {4, 1, 0, 100}, {100, 4, 0, 0, 27, 23}},
        {"unequal end moments", {5, 12, -20, -35}, {-27.5 + 37.5 + 225.0 / 600, 2.25, -35, 5, 27, -33}},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SpanExtremes r = spanExtremes(c.span);
        EXPECT_NEAR(r.largestMoment, c.expected.largestMoment, 1e-12);
        EXPECT_NEAR(r.largestAt, c.expected.largestAt, 1e-12);
        EXPECT_NEAR(r.smallestMoment, c.expected.smallestMoment, 1e-12);
        EXPECT_NEAR(r.smallestAt, c.expected.smallestAt, 1e-12);
        EXPECT_NEAR(r.leftShear, c.expected.leftShear, 1e-12);
        EXPECT_NEAR(r.rightShear, c.expected.rightShear, 1e-12);
    }
}

// The drawing's own form of the same curve: ((MD - MS) / L + q L / 2) x + MS - q x^2 / 2.
double drawingMoment(const SpanState& s, double x) {
    return ((s.md - s.ms) / s.length + s.q * s.length / 2) * x + s.ms - s.q * x * x / 2;
}

TEST(SpanExtremes, AgreeWithAFineSamplingOfTheMomentCurve) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> length(0.3, 15);
    std::uniform_real_distribution<double> load(-30, 60);
    std::uniform_real_distribution<double> moment(-400, 150);
    std::uniform_real_distribution<double> unit(0, 1);
    constexpr int samples = 20000;
    for (int trial = 0; trial < 200; ++trial) {
        const SpanState s{length(random), trial % 10 == 0 ? 0 : load(random), moment(random), moment(random)};
        const SpanExtremes r = spanExtremes(s);
        const double h = s.length / samples;
        double sampledLargest = -HUGE_VAL;
        double sampledSmallest = HUGE_VAL;
        for (int i = 0; i <= samples; ++i) {
            const double x = i == samples ? s.length : i * h;
            const double m = drawingMoment(s, x);
            sampledLargest = std::max(sampledLargest, m);
            sampledSmallest = std::min(sampledSmallest, m);
        }
        const double roundOff = 1e-9 * (std::fabs(s.ms) + std::fabs(s.md) + std::fabs(s.q) * s.length * s.length);
        // Between samples a parabola strays at most |q| h^2 / 8 from its nearest sample.
        const double gap = std::fabs(s.q) * h * h / 8 + roundOff;
        EXPECT_LE(sampledLargest, r.largestMoment + roundOff);
        EXPECT_GE(sampledLargest, r.largestMoment - gap);
        EXPECT_GE(sampledSmallest, r.smallestMoment - roundOff);
        EXPECT_LE(sampledSmallest, r.smallestMoment + gap);
        ASSERT_GE(r.largestAt, 0);
        ASSERT_LE(r.largestAt, s.length);
        ASSERT_GE(r.smallestAt, 0);
        ASSERT_LE(r.smallestAt, s.length);
        EXPECT_NEAR(drawingMoment(s, r.largestAt), r.largestMoment, roundOff);
        EXPECT_NEAR(drawingMoment(s, r.smallestAt), r.smallestMoment, roundOff);
        // The shear is the slope of the moment curve; its ends by a central difference
        // just inside the span.
        const double d = s.length * 1e-5;
        EXPECT_NEAR((drawingMoment(s, 2 * d) - drawingMoment(s, 0)) / (2 * d), r.leftShear,
                    1e-6 * (1 + std::fabs(r.leftShear)) + std::fabs(s.q) * d * 2);
        EXPECT_NEAR((drawingMoment(s, s.length) - drawingMoment(s, s.length - 2 * d)) / (2 * d), r.rightShear,
                    1e-6 * (1 + std::fabs(r.rightShear)) + std::fabs(s.q) * d * 2);
        for (int i = 0; i < 5; ++i) {
            const double x = unit(random) * s.length;
            EXPECT_NEAR(momentAt(s, x), drawingMoment(s, x), roundOff);
        }
    }
}

// Two spans of 4 m and 5 m, three conditions (q, MS, MD per span):
//   1: (10, 0, -20)  (10, -20, 0)
//   2: (10, 0, -30)  ( 0, -30, 0)
//   3: ( 0, 0, -30)  (20, -30, -5)
// Span 1: 11.25 at 1.5 in 1 (7.8125 in 2, 0 in 3). Span 2: 22.05 at 2.9 in 1, 0 in 2,
// 45.625 at 2.75 in 3. Support 0 is 0 in every condition, support 1 is -30 in 2
// and 3, support 2 is -5 in 3.
BeamData envelopeBeam() {
    BeamData beam;
    beam.spanCount = 2;
    beam.conditionCount = 3;
    beam.spanLength[1] = 4;
    beam.spanLength[2] = 5;
    beam.loads(1, 1) = {10, "", 0, "", -20, ""};
    beam.loads(2, 1) = {10, "", -20, "", 0, ""};
    beam.loads(1, 2) = {10, "", 0, "", -30, ""};
    beam.loads(2, 2) = {0, "", -30, "", 0, ""};
    beam.loads(1, 3) = {0, "", 0, "", -30, ""};
    beam.loads(2, 3) = {20, "", -30, "", -5, ""};
    return beam;
}

TEST(Envelope, TakesTheWorstOfEveryConditionAndTheFirstOfEqualOnes) {
    const Envelope e = envelopeOf(modelOf(envelopeBeam()));
    ASSERT_EQ(recordRefusal(envelopeBeam(), Lengths::positive), "");
    ASSERT_EQ(e.support.size(), 3u);
    ASSERT_EQ(e.span.size(), 2u);
    struct SupportCase {
        double moment;
        int condition;
    };
    const SupportCase supports[] = {{0, 1}, {-30, 2}, {-5, 3}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(e.support[k].value, supports[k].moment) << "support " << k;
        EXPECT_EQ(e.support[k].condition, supports[k].condition) << "support " << k;
    }
    const Extreme spans[] = {{11.25, 1.5, 1}, {45.625, 2.75, 3}};
    for (std::size_t s = 0; s < 2; ++s) {
        ASSERT_TRUE(e.span[s].greatestMoment) << "span " << s + 1;
        EXPECT_NEAR(e.span[s].greatestMoment->value, spans[s].value, 1e-12) << "span " << s + 1;
        EXPECT_NEAR(e.span[s].greatestMoment->at, spans[s].at, 1e-12) << "span " << s + 1;
        EXPECT_EQ(e.span[s].greatestMoment->condition, spans[s].condition) << "span " << s + 1;
    }
}

// Every value of a span's envelope, worked by hand from the three conditions of
// envelopeBeam(): V(0) = (MD - MS) / L + q L / 2, V(L) = V(0) - q L.
//   span 1: V(0) 15, 12.5, -7.5; V(L) -25, -27.5, -7.5; least M -20, -30, -30 at 4 m
//   span 2: V(0) 29, 6, 55; V(L) -21, 6, -45; least M -20, -30, -30 at 0 m
TEST(Envelope, HoldsEveryExtremeOfEverySpanWithItsPlaceAndCondition) {
    const Envelope e = envelopeOf(modelOf(envelopeBeam()));
    ASSERT_EQ(e.span.size(), 2u);
    struct Row {
        const char* what;
        int span;
        std::optional<Extreme> value;
        Extreme expected;
    };
    const SpanEnvelope& one = e.span[0];
    const SpanEnvelope& two = e.span[1];
    const Row rows[] = {
        {"Mmin", 1, one.leastMoment, {-30, 4, 2}},
        {"Mmin", 2, two.leastMoment, {-30, 0, 2}},
        {"Mmin left end", 1, one.left.leastMoment, {0, 0, 1}},
        {"Mmin right end", 1, one.right.leastMoment, {-30, 4, 2}},
        {"Mmin left end", 2, two.left.leastMoment, {-30, 0, 2}},
        {"Mmin right end", 2, two.right.leastMoment, {-5, 5, 3}},
        {"Vmax left end", 1, one.left.greatestShear, {15, 0, 1}},
        {"Vmin left end", 1, one.left.leastShear, {-7.5, 0, 3}},
        {"Vmax right end", 1, one.right.greatestShear, {-7.5, 4, 3}},
        {"Vmin right end", 1, one.right.leastShear, {-27.5, 4, 2}},
        {"Vmax left end", 2, two.left.greatestShear, {55, 0, 3}},
        {"Vmin left end", 2, two.left.leastShear, {6, 0, 2}},
        {"Vmax right end", 2, two.right.greatestShear, {6, 5, 2}},
        {"Vmin right end", 2, two.right.leastShear, {-45, 5, 3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.what) + ", span " + std::to_string(r.span));
        ASSERT_TRUE(r.value);
        EXPECT_NEAR(r.value->value, r.expected.value, 1e-12);
        EXPECT_EQ(r.value->at, r.expected.at);
        EXPECT_EQ(r.value->condition, r.expected.condition);
    }
}

TEST(Envelope, ASpanOfLengthZeroHasItsEndMomentsOnly) {
    BeamData beam = envelopeBeam();
    beam.spanLength[2] = 0;
    const Envelope e = envelopeOf(modelOf(beam));
    ASSERT_EQ(e.span.size(), 2u);
    const SpanEnvelope& s = e.span[1];
    EXPECT_FALSE(s.greatestMoment || s.leastMoment);
    EXPECT_FALSE(s.left.greatestShear || s.left.leastShear || s.right.greatestShear || s.right.leastShear);
    EXPECT_EQ(s.left.leastMoment.value, -30);
    EXPECT_EQ(s.right.leastMoment.value, -5);
    EXPECT_EQ(s.right.leastMoment.at, 0);
    // A negative length still has end shears (the drawing draws its shear lines).
    beam.spanLength[2] = -1;
    EXPECT_TRUE(envelopeOf(modelOf(beam)).span[1].left.greatestShear);
    EXPECT_FALSE(envelopeOf(modelOf(beam)).span[1].greatestMoment);
}

TEST(Envelope, TakesTheMoreNegativeOfTwoTypedEndsOfOneSupport) {
    BeamData beam = envelopeBeam();
    beam.conditionCount = 1;
    beam.loads(1, 1).md = -10;
    beam.loads(2, 1).ms = -12;
    EXPECT_EQ(envelopeOf(modelOf(beam)).support[1].value, -12);
    beam.loads(1, 1).md = -14;
    EXPECT_EQ(envelopeOf(modelOf(beam)).support[1].value, -14);
}

// The tables take a record past the gate with positive lengths; the drawing takes
// one with any length, whose span of no positive length has its end moments but no
// moment along it. A record past no gate has no model.
TEST(Envelope, TheGateOfTheTablesAndOfTheDrawing) {
    struct RefusalCase {
        float spanCount;
        float conditionCount;
        float secondLength;
        const char* reason;
    };
    const RefusalCase cases[] = {
        {0, 3, 5, "il numero delle campate deve essere un intero da 1 a 19"},
        {20, 3, 5, "il numero delle campate deve essere un intero da 1 a 19"},
        {2, 0, 5, "il numero delle condizioni di carico deve essere un intero da 1 a 57"},
        {2, 1.5f, 5, "il numero delle condizioni di carico deve essere un intero da 1 a 57"},
        {2, 3, 0, "campata 2: la lunghezza deve essere positiva"},
        {2, 3, -1, "campata 2: la lunghezza deve essere positiva"},
        {2, 3, INFINITY, "campata 2: la lunghezza deve essere positiva"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.reason);
        BeamData beam = envelopeBeam();
        beam.spanCount = c.spanCount;
        beam.conditionCount = c.conditionCount;
        beam.spanLength[2] = c.secondLength;
        EXPECT_EQ(recordRefusal(beam, Lengths::positive), c.reason);
        if (c.spanCount != 2 || c.conditionCount != 3) {
            EXPECT_THROW(modelOf(beam), FatalError);
        } else {
            EXPECT_EQ(recordRefusal(beam, Lengths::asTyped), "");
            const Envelope e = envelopeOf(modelOf(beam));
            ASSERT_EQ(e.span.size(), 2u);
            EXPECT_FALSE(e.span[1].greatestMoment);
            EXPECT_FALSE(e.span[1].leastMoment);
            EXPECT_TRUE(e.span[0].greatestMoment);
        }
    }
}

}  // namespace
