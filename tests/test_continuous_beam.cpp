// Support moments against textbook coefficients, hand solutions of the three-moment
// equation, and for random beams the compatibility of the span end rotations
// worked out span by span from the moments found.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis/continuous_beam.h"
#include "base/number_text.h"
#include "beam/beam_gate.h"
#include "beam/beam_model.h"
#include "beam/condition_fields.h"
#include "tests/support/beam_samples.h"
#include "tests/reference/stiffness_beam.h"
#include "tests/support/random_loading.h"

namespace {

constexpr BeamEnd pinned = BeamEnd::pinned;
constexpr BeamEnd fixed = BeamEnd::fixed;
constexpr BeamEnd cantilever = BeamEnd::cantilever;

void expectSupportMoments(const Outcome<BeamSolution>& solved, const std::vector<double>& expected) {
    ASSERT_TRUE(solved) << solved.refusal();
    const BeamSolution& solution = *solved;
    ASSERT_EQ(solution.supportMoment.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(solution.supportMoment[k], expected[k], 1e-9 * (1 + std::fabs(expected[k]))) << "support " << k;
    ASSERT_EQ(solution.spanEnds.size(), expected.size() - 1);
    for (std::size_t s = 0; s + 1 < expected.size(); ++s) {
        EXPECT_EQ(solution.spanEnds[s].ms, solution.supportMoment[s]);
        EXPECT_EQ(solution.spanEnds[s].md, solution.supportMoment[s + 1]);
    }
}

// Equal spans of L = 6 m under q = 10 kN/m; moments as coefficients of q L^2.
struct TextbookCase {
    const char* name;
    int spans;
    BeamEnds ends;
    // One value per support from left to right, so spans + 1 of them. With q L^2 = 360 the -1/8 of
    // two equal spans is -45 kNm; negative moments pull on the upper side.
    std::vector<double> coefficient;
};

TEST(ContinuousBeam, EqualSpansGiveTheTextbookCoefficients) {
    const TextbookCase cases[] = {
        {"one span simply supported", 1, {pinned, pinned}, {0, 0}},
        {"two equal spans", 2, {pinned, pinned}, {0, -1.0 / 8, 0}},
        {"three equal spans", 3, {pinned, pinned}, {0, -0.1, -0.1, 0}},
        {"four equal spans", 4, {pinned, pinned}, {0, -3.0 / 28, -2.0 / 28, -3.0 / 28, 0}},
        {"five equal spans", 5, {pinned, pinned}, {0, -4.0 / 38, -3.0 / 38, -3.0 / 38, -4.0 / 38, 0}},
        {"one span fixed at both ends", 1, {fixed, fixed}, {-1.0 / 12, -1.0 / 12}},
        {"one span pinned and fixed", 1, {pinned, fixed}, {0, -1.0 / 8}},
        {"one span fixed and pinned", 1, {fixed, pinned}, {-1.0 / 8, 0}},
        {"two spans fixed at both ends", 2, {fixed, fixed}, {-1.0 / 12, -1.0 / 12, -1.0 / 12}},
        {"cantilever fixed on the right", 1, {cantilever, fixed}, {0, -1.0 / 2}},
        {"cantilever fixed on the left", 1, {fixed, cantilever}, {-1.0 / 2, 0}},
        {"a span between two overhangs", 3, {cantilever, cantilever}, {0, -1.0 / 2, -1.0 / 2, 0}},
        {"an overhang and a pinned span", 2, {cantilever, pinned}, {0, -1.0 / 2, 0}},
        {"a pinned span and an overhang", 2, {pinned, cantilever}, {0, -1.0 / 2, 0}},
    };
    const double q = 10;
    const double l = 6;
    for (const TextbookCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty list of stiffnesses stands for spans that are all equally stiff, which the
        // textbook coefficients assume.
        const ContinuousBeam beam{std::vector<double>(static_cast<std::size_t>(c.spans), l), {}, c.ends};
        std::vector<double> expected;
        for (double k : c.coefficient) expected.push_back(k * q * l * l);
        expectSupportMoments(solveContinuousBeam(beam, std::vector<double>(static_cast<std::size_t>(c.spans), q)),
                             expected);
    }
}

// Half of the -1/8 that both loaded spans give, as superposition demands. The equation at the
// middle support is 4 L M = -q L^3 / 4, so M = -8 x 25 / 16 = -12.5.
TEST(ContinuousBeam, OneLoadedSpanOfTwoGivesASixteenth) {
    const ContinuousBeam beam{{5, 5}, {}, {pinned, pinned}};
    expectSupportMoments(solveContinuousBeam(beam, {8, 0}), {0, -8 * 25.0 / 16, 0});
}

// An overhang a = 2 m then two spans of 6 m, q = 10 everywhere. At support 2:
// L M1 + 4 L M2 = -2 q L^3 / 4 with M1 = -q a^2 / 2 known, so
// M2 = -q L^2 / 8 + q a^2 / 8 = -45 + 5 = -40.
TEST(ContinuousBeam, AnOverhangCarriesItsMomentIntoTheBeam) {
    const ContinuousBeam beam{{2, 6, 6}, {}, {cantilever, pinned}};
    expectSupportMoments(solveContinuousBeam(beam, {10, 10, 10}), {0, -20, -40, 0});
}

// L1 = 4, EI1 = 1, q1 = 10; L2 = 6, EI2 = 2, q2 = 20. Flexibilities 4 and 3.
TEST(ContinuousBeam, UnequalStiffnessesFollowTheHandSolution) {
    // Pinned ends: 2 (4 + 3) M1 = -(10 x 64 / 4 + 20 x 216 / 8) = -700, M1 = -50.
    expectSupportMoments(solveContinuousBeam({{4, 6}, {1, 2}, {pinned, pinned}}, {10, 20}), {0, -50, 0});
    // Fixed left end: 8 M0 + 4 M1 = -160 and 4 M0 + 14 M1 = -700, so by Cramer
    // M0 = (-160 x 14 + 700 x 4) / 96 = 35 / 6 and M1 = (-700 x 8 + 160 x 4) / 96 = -155 / 3.
    expectSupportMoments(solveContinuousBeam({{4, 6}, {1, 2}, {fixed, pinned}}, {10, 20}), {35.0 / 6, 0 - 155.0 / 3, 0});
    // Only the ratio of the stiffnesses counts.
    expectSupportMoments(solveContinuousBeam({{4, 6}, {3, 6}, {pinned, pinned}}, {10, 20}), {0, -50, 0});
}

// Rotations of the span ends (slope of the deflection, downwards positive) from
// the span's own load and end moments: v'' = -M / EI on a simply supported span.
struct EndRotations {
    double left;
    double right;
};

// A uniform load turns the ends of a simple span by q L^3 / 24 EI in opposite senses; an end
// moment adds M L / 3 EI at its own end and half as much at the far one. With both moments at -q
// L^2 / 12 the left end gives q L^3 / 24 EI - q L^3 / 24 EI = 0, as a fixed end should.
EndRotations endRotations(double l, double ei, double q, double ms, double md) {
    return {q * l * l * l / (24 * ei) + l * (2 * ms + md) / (6 * ei),
            -q * l * l * l / (24 * ei) - l * (ms + 2 * md) / (6 * ei)};
}

TEST(ContinuousBeam, RandomBeamsTurnAlikeOnBothSidesOfEverySupport) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> spanCount(1, maxSpans);
    std::uniform_int_distribution<int> endKind(0, 2);
    std::uniform_real_distribution<double> length(0.5, 12);
    std::uniform_real_distribution<double> stiffness(0.2, 5);
    std::uniform_real_distribution<double> load(-5, 50);
    const BeamEnd kinds[] = {pinned, fixed, cantilever};
    int solved = 0;
    while (solved < 500) {
        const int n = spanCount(random);
        ContinuousBeam beam{{}, {}, {kinds[endKind(random)], kinds[endKind(random)]}};
        std::vector<double> q;
        for (int s = 0; s < n; ++s) {
            beam.length.push_back(length(random));
            beam.stiffness.push_back(stiffness(random));
            q.push_back(load(random));
        }
        const Outcome<BeamSolution> outcome = solveContinuousBeam(beam, q);
        if (!outcome) continue;  // the mechanisms, checked on their own
        const BeamSolution& solution = *outcome;
        ++solved;
        ASSERT_EQ(solution.spanEnds.size(), static_cast<std::size_t>(n));

        std::vector<EndRotations> rotation;
        double scale = 0;
        for (int s = 0; s < n; ++s) {
            const EndMoments& e = solution.spanEnds[static_cast<std::size_t>(s)];
            rotation.push_back(endRotations(beam.length[s], beam.stiffness[s], q[s], e.ms, e.md));
            scale = std::max(scale, std::fabs(q[s]) * std::pow(beam.length[s], 3) / beam.stiffness[s]);
        }
        const double tolerance = 1e-10 * scale;
        const bool leftCantilever = beam.ends.left == cantilever;
        const bool rightCantilever = beam.ends.right == cantilever;
        for (int k = 1; k < n; ++k) {
            if ((k == 1 && leftCantilever) || (k == n - 1 && rightCantilever)) continue;
            EXPECT_NEAR(rotation[static_cast<std::size_t>(k - 1)].right, rotation[static_cast<std::size_t>(k)].left,
                        tolerance)
                << n << " spans, support " << k;
        }
        const EndMoments& first = solution.spanEnds.front();
        const EndMoments& last = solution.spanEnds.back();
        // A fixed end does not turn; the span formulas hold only for a span with two
        // supports, not for a single cantilever on its clamp.
        if (beam.ends.left == fixed && !rightCantilever) {
            EXPECT_NEAR(rotation.front().left, 0, tolerance);
        }
        if (beam.ends.right == fixed && !leftCantilever) {
            EXPECT_NEAR(rotation.back().right, 0, tolerance);
        }
        if (beam.ends.left != fixed) {
            EXPECT_EQ(first.ms, 0);
        }
        if (beam.ends.right != fixed) {
            EXPECT_EQ(last.md, 0);
        }
        if (leftCantilever) {
            EXPECT_DOUBLE_EQ(first.md, -q.front() * beam.length.front() * beam.length.front() / 2);
        }
        if (rightCantilever) {
            EXPECT_DOUBLE_EQ(last.ms, -q.back() * beam.length.back() * beam.length.back() / 2);
        }
        for (int s = 1; s < n; ++s)
            EXPECT_EQ(solution.spanEnds[static_cast<std::size_t>(s - 1)].md, solution.spanEnds[static_cast<std::size_t>(s)].ms);
    }
}

// Every combination of ends for 1 to 3 spans; only these turn freely.
TEST(ContinuousBeam, RefusesExactlyTheMechanisms) {
    struct Mechanism {
        int spans;
        BeamEnds ends;
        const char* reason;
    };
    const Mechanism mechanisms[] = {
        {1, {cantilever, pinned}, "una campata con uno sbalzo e un appoggio è un meccanismo"},
        {1, {pinned, cantilever}, "una campata con uno sbalzo e un appoggio è un meccanismo"},
        {1, {cantilever, cantilever}, "una campata con due sbalzi non ha appoggi"},
        {2, {cantilever, cantilever}, "due campate entrambe a sbalzo sono un meccanismo"},
    };
    for (int n = 1; n <= 3; ++n)
        for (BeamEnd left : {pinned, fixed, cantilever})
            for (BeamEnd right : {pinned, fixed, cantilever}) {
                std::string expected;
                for (const Mechanism& m : mechanisms)
                    if (m.spans == n && m.ends.left == left && m.ends.right == right) expected = m.reason;
                const ContinuousBeam beam{std::vector<double>(static_cast<std::size_t>(n), 4), {}, {left, right}};
                const Outcome<BeamSolution> solution =
                    solveContinuousBeam(beam, std::vector<double>(static_cast<std::size_t>(n), 1));
                SCOPED_TRACE(std::to_string(n) + " spans, " + std::string(italianName(left)) + " - " +
                             std::string(italianName(right)));
                if (expected.empty()) {
                    EXPECT_TRUE(solution) << solution.refusal();
                    EXPECT_EQ(solution.refusal(), "");
                } else {
                    EXPECT_FALSE(solution);
                    EXPECT_NE(solution.refusal().find(expected), std::string::npos) << solution.refusal();
                }
            }
}

TEST(ContinuousBeam, RefusesBadSpansNamingThem) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct BadCase {
        std::vector<double> length;
        std::vector<double> stiffness;
        std::vector<double> load;
        const char* reason;
    };
    const BadCase cases[] = {
        {{4, 0, 4}, {}, {1, 1, 1}, "campata 2: la lunghezza deve essere positiva"},
        {{4, 4, -3}, {}, {1, 1, 1}, "campata 3: la lunghezza deve essere positiva"},
        {{nan, 4}, {}, {1, 1}, "campata 1: la lunghezza deve essere positiva"},
        {{4, inf}, {}, {1, 1}, "campata 2: la lunghezza deve essere positiva"},
        {{4, 4}, {1, 0}, {1, 1}, "campata 2: la rigidezza EI deve essere positiva"},
        {{4, 4}, {-1, 1}, {1, 1}, "campata 1: la rigidezza EI deve essere positiva"},
        {{4, 4}, {inf, 1}, {1, 1}, "campata 1: la rigidezza EI deve essere positiva"},
        {{4, 4}, {1, nan}, {1, 1}, "campata 2: la rigidezza EI deve essere positiva"},
        // a flexibility of 4 / 1e-308 overflows, and the moments are no numbers
        {{4, 4}, {1e-308, 1}, {1, 1}, "campata 1: la rigidezza EI deve essere da 1e-15 a 1e15"},
        {{4, 4}, {1, 2e15}, {1, 1}, "campata 2: la rigidezza EI deve essere da 1e-15 a 1e15"},
        {{4, 4}, {}, {1, inf}, "campata 2: il carico deve essere un numero finito"},
        {{}, {}, {}, "la trave deve avere da 1 a 19 campate"},
        {std::vector<double>(20, 1), {}, std::vector<double>(20, 1), "la trave deve avere da 1 a 19 campate"},
        {{4, 4}, {1}, {1, 1}, "ci vuole una rigidezza per ogni campata"},
        {{4, 4}, {}, {1}, "ci vuole un carico per ogni campata"},
    };
    for (const BadCase& c : cases) {
        const Outcome<BeamSolution> solution = solveContinuousBeam({c.length, c.stiffness, {pinned, pinned}}, c.load);
        EXPECT_FALSE(solution);
        EXPECT_EQ(solution.refusal(), c.reason);
    }
}

TEST(BeamEndWords, ReadTheItalianWordsInEitherCase) {
    struct WordCase {
        const char* word;
        bool known;
        BeamEnd end;
    };
    // The whole word has to match, in either case: a word cut short, an empty one or one with a
    // trailing space is unknown, and so is the English name.
    const WordCase cases[] = {{"appoggio", true, pinned},   {"INCASTRO", true, fixed}, {"Sbalzo", true, cantilever},
                              {"incastr", false, pinned},   {"", false, pinned},       {"sbalzo ", false, pinned},
                              {"pinned", false, pinned}};
    for (const WordCase& c : cases) {
        BeamEnd end = BeamEnd::pinned;
        EXPECT_EQ(parseBeamEnd(c.word, end), c.known) << c.word;
        if (c.known) {
            EXPECT_EQ(end, c.end) << c.word;
        }
    }
    for (BeamEnd end : {pinned, fixed, cantilever}) {
        // Starts from an end other than the expected one, so a parser that reported success
        // without writing its result would be caught.
        BeamEnd back = end == pinned ? fixed : pinned;
        ASSERT_TRUE(parseBeamEnd(italianName(end), back));
        EXPECT_EQ(back, end);
    }
}

// A record whose moments hold the marks 999 and "old", so a test can see whether a solve wrote
// them. The length texts, the DXF name, the reserved value and the save name are filled only to
// show later that they were left alone.
BeamData beamWithEqualSpans(int spans, float length, std::vector<float> qOfCondition) {
    BeamData beam;
    beam.spanCount = static_cast<float>(spans);
    beam.spanCountText = std::to_string(spans);
    beam.conditionCount = static_cast<float>(qOfCondition.size());
    beam.conditionCountText = std::to_string(qOfCondition.size());
    for (int s = 1; s <= spans; ++s) {
        beam.spanLength[s] = length;
        beam.spanLengthText[s] = "L" + std::to_string(s);
        // Conditions are counted from 0 in the vector and from 1 in the record: the load with the
        // text "q0" belongs to condition 1.
        for (std::size_t c = 0; c < qOfCondition.size(); ++c)
            beam.loads(s, static_cast<int>(c) + 1) = {qOfCondition[c], "q" + std::to_string(c), 999, "old", 999, "old"};
    }
    beam.options.dxfFileName = "TRAVE";
    beam.options.reservedValue = 3;
    beam.saveFileName = "SALVA";
    return beam;
}

// What risolvi does with a record past the gate: its model solved, the moments
// written back into its six-cell fields (beam/condition_fields.h).
Outcome<BeamData> solvedRecord(const BeamData& record, BeamEnds ends, const std::vector<double>& stiffness = {}) {
    const Outcome<BeamModel> solved = solveLoadConditions(modelOf(record), ends, stiffness);
    if (!solved) return solved.refused();
    return recordWithEndMoments(record, solved->condition, "condizione di carico");
}

// Three spans of 5 m: -0.1 q L^2 at both interior supports, exact in the model.
TEST(SolveLoadConditions, SolvesEveryConditionOfTheModelAndKeepsItsLoads) {
    const BeamModel beam = modelOf(beamWithEqualSpans(3, 5, {10, 12.3f}));
    const Outcome<BeamModel> solved = solveLoadConditions(beam, {pinned, pinned});
    ASSERT_TRUE(solved) << solved.refusal();
    const double q2 = 12.3f;  // the single the record holds
    const double expected[2][4] = {{0, -25, -25, 0}, {0, -0.1 * q2 * 25, -0.1 * q2 * 25, 0}};
    ASSERT_EQ(solved->conditionCount(), 2);
    ASSERT_EQ(solved->spanCount(), 3);
    for (int c = 1; c <= 2; ++c)
        for (int s = 1; s <= 3; ++s) {
            SCOPED_TRACE("condition " + std::to_string(c) + ", span " + std::to_string(s));
            EXPECT_NEAR(solved->load(s, c).ms, expected[c - 1][s - 1], 1e-12);
            EXPECT_NEAR(solved->load(s, c).md, expected[c - 1][s], 1e-12);
            EXPECT_EQ(solved->load(s, c).q, beam.load(s, c).q);
        }
    EXPECT_EQ(solved->length, beam.length);
    EXPECT_EQ(solved->drawing.dxfName, "TRAVE");
}

// Interior supports times the redistribution; the ends of the beam and the spans'
// loads as they were.
TEST(SolveLoadConditions, RedistributesOnlyTheInteriorSupports) {
    const BeamModel beam = modelOf(beamWithEqualSpans(3, 5, {10}));
    const Outcome<BeamModel> solved = solveLoadConditions(beam, {fixed, pinned}, {}, 0.8);
    const Outcome<BeamModel> plain = solveLoadConditions(beam, {fixed, pinned});
    ASSERT_TRUE(solved && plain);
    const std::vector<SpanLoadValues>& r = solved->condition[0];
    const std::vector<SpanLoadValues>& p = plain->condition[0];
    EXPECT_EQ(r[0].ms, p[0].ms);  // the fixed end
    EXPECT_EQ(r[2].md, p[2].md);
    for (std::size_t s = 0; s < 2; ++s) {
        EXPECT_DOUBLE_EQ(r[s].md, 0.8 * p[s].md);
        EXPECT_DOUBLE_EQ(r[s + 1].ms, 0.8 * p[s + 1].ms);
    }
}

// The solved model written back: the texts of the moments, their twins, and
// nothing else of the record changed.
TEST(SolveLoadConditions, WrittenBackEveryConditionsMomentsAndTheirTexts) {
    const BeamData before = beamWithEqualSpans(3, 5, {10, 12.3f});
    const Outcome<BeamData> solved = solvedRecord(before, {pinned, pinned});
    ASSERT_TRUE(solved) << solved.refusal();
    const BeamData& beam = *solved;
    const char* expected[2][4] = {{"0", "-25", "-25", "0"}, {"0", "-30.75", "-30.75", "0"}};
    for (int c = 1; c <= 2; ++c)
        for (int s = 1; s <= 3; ++s) {
            SCOPED_TRACE("condition " + std::to_string(c) + ", span " + std::to_string(s));
            const SpanLoad& load = beam.loads(s, c);
            EXPECT_EQ(load.msText, expected[c - 1][s - 1]);
            EXPECT_EQ(load.mdText, expected[c - 1][s]);
            float ms = 0;
            float md = 0;
            ASSERT_TRUE(parseSingle(load.msText, ms));
            ASSERT_TRUE(parseSingle(load.mdText, md));
            EXPECT_EQ(load.ms, ms);
            EXPECT_EQ(load.md, md);
            EXPECT_EQ(load.q, before.loads(s, c).q);
            EXPECT_EQ(load.qText, before.loads(s, c).qText);
        }
    EXPECT_EQ(beam.loads(1, 3).msText, "");  // beyond the conditions nothing is written
    EXPECT_EQ(beam.spanLengthText[2], "L2");
    EXPECT_EQ(beam.options.dxfFileName, "TRAVE");
    EXPECT_EQ(beam.options.reservedValue, 3);
    EXPECT_EQ(beam.saveFileName, "SALVA");
}

// One span of 30 m fixed at both ends under 9000 kN/m: -675000 kNm needs 7 cells.
// The engine has the moment; the field refuses it, and the record stays as it was.
TEST(SolveLoadConditions, AMomentTooWideIsRefusedAtTheField) {
    const BeamData beam = beamWithEqualSpans(1, 30, {10, 9000});
    const Outcome<BeamModel> solved = solveLoadConditions(modelOf(beam), {fixed, fixed});
    ASSERT_TRUE(solved) << solved.refusal();
    EXPECT_NEAR(solved->load(1, 2).ms, -675000, 1e-6);
    const Outcome<BeamData> written = recordWithEndMoments(beam, solved->condition, "condizione di carico");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.refusal(),
              "condizione di carico 2, campata 1: MS = -675000,00 kNm non entra nei sei caratteri del suo campo");
    EXPECT_EQ(beam.loads(1, 1).msText, "old");
    EXPECT_EQ(beam.loads(1, 1).ms, 999);
}

TEST(SolveLoadConditions, RefusesTheBeamItselfWithoutNamingACondition) {
    BeamData beam = beamWithEqualSpans(2, 4, {1});
    const auto refusalOf = [&](BeamEnds ends, std::vector<double> stiffness = {}) {
        const Outcome<BeamModel> solved = solveLoadConditions(modelOf(beam), ends, stiffness);
        EXPECT_FALSE(solved);
        return solved.refusal();
    };
    EXPECT_EQ(refusalOf({cantilever, cantilever}),
              "due campate entrambe a sbalzo sono un meccanismo: ruotano attorno al loro unico appoggio");
    beam.spanLength[2] = 0;
    EXPECT_EQ(refusalOf({pinned, pinned}), "campata 2: la lunghezza deve essere positiva");
    beam.spanLength[2] = 4;
    EXPECT_EQ(refusalOf({pinned, pinned}, {1, 0}), "campata 2: la rigidezza EI deve essere positiva");
    // A load that is no number is the condition's, named.
    beam.loads(2, 1).q = std::numeric_limits<float>::infinity();
    EXPECT_EQ(refusalOf({pinned, pinned}), "condizione di carico 1, campata 2: il carico deve essere un numero finito");
}

// Random beams through the record: every text is a six-cell field that reads back
// as its number, and each number lies within the rounding of the moment found by
// the plain solve.
TEST(SolveLoadConditions, EveryStoredMomentIsWhatItsTextReads) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> spanCount(2, maxSpans);
    std::uniform_real_distribution<float> length(0.5f, 15);
    std::uniform_real_distribution<float> load(-10, 200);
    for (int trial = 0; trial < 40; ++trial) {
        const int n = spanCount(random);
        BeamData input;
        input.spanCount = static_cast<float>(n);
        input.conditionCount = 3;
        ContinuousBeam plain{{}, {}, {fixed, cantilever}};
        for (int s = 1; s <= n; ++s) {
            input.spanLength[s] = length(random);
            plain.length.push_back(input.spanLength[s]);
            for (int c = 1; c <= 3; ++c) input.loads(s, c).q = load(random);
        }
        const Outcome<BeamData> solved = solvedRecord(input, plain.ends);
        ASSERT_TRUE(solved) << solved.refusal();
        const BeamData& beam = *solved;
        for (int c = 1; c <= 3; ++c) {
            std::vector<double> q;
            for (int s = 1; s <= n; ++s) q.push_back(beam.loads(s, c).q);
            const Outcome<BeamSolution> solution = solveContinuousBeam(plain, q);
            ASSERT_TRUE(solution) << solution.refusal();
            for (int s = 1; s <= n; ++s) {
                const SpanLoad& l = beam.loads(s, c);
                const EndMoments& e = solution->spanEnds[static_cast<std::size_t>(s - 1)];
                for (auto [text, value, exact] : {std::tuple{l.msText, l.ms, e.ms}, std::tuple{l.mdText, l.md, e.md}}) {
                    ASSERT_LE(text.size(), 6u);
                    float parsed = 0;
                    ASSERT_TRUE(parseSingle(text, parsed)) << text;
                    EXPECT_EQ(value, parsed) << text;
                    const std::size_t point = text.find('.');
                    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
                    // Rounded at the text's last decimal or further (its trailing zeros dropped).
                    const double halfStep = 0.5 * std::pow(10.0, -decimals);
                    EXPECT_LE(std::fabs(value - exact), halfStep * 1.0001) << text << " for " << exact;
                }
            }
        }
    }
}

// --- point and partial loads ----------------------------------------------------

namespace loads {

// One span fixed at both ends (or pinned and fixed) under a single load: the
// textbook end moments. A point load P at a, b = L - a: MS = -P a b^2 / L^2,
// MD = -P a^2 b / L^2; propped (pinned at x = 0, fixed at L): MD = -P a b (L + a) / 2L^2.
// A patch w from c to d, the point formulas integrated in closed form:
// MS = -w / L^2 [L^2 x^2 / 2 - 2 L x^3 / 3 + x^4 / 4], MD = -w / L^2 [L x^3 / 3 - x^4 / 4],
// between c and d.
double patchFixedLeft(double l, double c, double d, double w) {
    // The antiderivative of x (L - x)^2, the a b^2 of the point formula. From 0 to L it gives L^4
    // (1/2 - 2/3 + 1/4) = L^4 / 12, hence the -w L^2 / 12 of a uniform load.
    auto f = [&](double x) { return l * l * x * x / 2 - 2 * l * x * x * x / 3 + x * x * x * x / 4; };
    return -w / (l * l) * (f(d) - f(c));
}
double patchFixedRight(double l, double c, double d, double w) {
    // The antiderivative of x^2 (L - x), the a^2 b of the point formula; over the whole span it
    // also gives L^4 / 12.
    auto f = [&](double x) { return l * x * x * x / 3 - x * x * x * x / 4; };
    return -w / (l * l) * (f(d) - f(c));
}

TEST(ContinuousBeamLoads, FixedEndMomentsAreTheTextbookOnes) {
    struct FixedEndCase {
        const char* name;
        BeamEnds ends;
        SpanLoading loading;
        double ms;
        double md;
    };
    const double l = 6;
    const FixedEndCase cases[] = {
        {"point load at a third", {fixed, fixed}, {0, {{2, 30}}, {}}, -30 * 2 * 16 / 36.0, -30 * 4 * 4 / 36.0},
        {"point load at midspan", {fixed, fixed}, {0, {{3, 30}}, {}}, -30 * 6 / 8.0, -30 * 6 / 8.0},
        {"point load at the left support", {fixed, fixed}, {0, {{0, 30}}, {}}, 0, 0},
        {"point load at the right support", {fixed, fixed}, {0, {{6, 30}}, {}}, 0, 0},
        {"two point loads", {fixed, fixed}, {0, {{1, 10}, {4.5, 20}}, {}},
         -(10 * 1 * 25 + 20 * 4.5 * 1.5 * 1.5) / 36, -(10 * 1 * 1 * 5 + 20 * 4.5 * 4.5 * 1.5) / 36},
        {"propped, point load", {pinned, fixed}, {0, {{2, 30}}, {}}, 0, -30 * 2 * 4 * (6 + 2) / (2 * 36.0)},
        {"patch over the left half", {fixed, fixed}, {0, {}, {{0, 3, 8}}}, patchFixedLeft(l, 0, 3, 8),
         patchFixedRight(l, 0, 3, 8)},
        {"patch inside the span", {fixed, fixed}, {0, {}, {{1.5, 4, 12}}}, patchFixedLeft(l, 1.5, 4, 12),
         patchFixedRight(l, 1.5, 4, 12)},
        {"patch up to the right end", {fixed, fixed}, {0, {}, {{5, 6, -4}}}, patchFixedLeft(l, 5, 6, -4),
         patchFixedRight(l, 5, 6, -4)},
        {"uniform, patch and point together", {fixed, fixed}, {5, {{2, 30}}, {{1.5, 4, 12}}},
         -5 * 36 / 12.0 - 30 * 2 * 16 / 36.0 + patchFixedLeft(l, 1.5, 4, 12),
         -5 * 36 / 12.0 - 30 * 4 * 4 / 36.0 + patchFixedRight(l, 1.5, 4, 12)},
    };
    for (const FixedEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome<BeamSolution> s = solveContinuousBeam({{l}, {}, c.ends}, std::vector<SpanLoading>{c.loading});
        ASSERT_TRUE(s) << s.refusal();
        EXPECT_NEAR(s->spanEnds[0].ms, c.ms, 1e-12 * 100);
        EXPECT_NEAR(s->spanEnds[0].md, c.md, 1e-12 * 100);
    }
    // The patch over the whole span is the uniform load: w L^2 / 12 at both ends.
    EXPECT_NEAR(patchFixedLeft(l, 0, l, 8), -8 * l * l / 12, 1e-12);
    EXPECT_NEAR(patchFixedRight(l, 0, l, 8), -8 * l * l / 12, 1e-12);
}

// An overhang hangs the moment of its loads about its support.
TEST(ContinuousBeamLoads, AnOverhangCarriesTheMomentOfItsPointAndPatchLoads) {
    const SpanLoading overhang{2, {{0.5, 10}}, {{1, 3, 4}}};  // 3 m long
    const double moment = -(2 * 9 / 2.0 + 10 * 2.5 + 4 * 2 * 1.0);
    const Outcome<BeamSolution> left = solveContinuousBeam({{3, 5}, {}, {cantilever, pinned}}, {overhang, SpanLoading{}});
    ASSERT_TRUE(left) << left.refusal();
    EXPECT_DOUBLE_EQ(left->supportMoment[1], moment);
    // The same overhang on the right, mirrored: the point at 2.5 m, the patch from 0 to 2.
    const SpanLoading mirrored{2, {{2.5, 10}}, {{0, 2, 4}}};
    const Outcome<BeamSolution> right = solveContinuousBeam({{5, 3}, {}, {pinned, cantilever}}, {SpanLoading{}, mirrored});
    ASSERT_TRUE(right) << right.refusal();
    EXPECT_DOUBLE_EQ(right->supportMoment[1], moment);
}

// Translates the kind of end for the reference solver, which calls the outer end of a cantilever
// free.
stiffness_reference::End referenceEnd(BeamEnd end) {
    return end == fixed ? stiffness_reference::End::fixed
           : end == pinned ? stiffness_reference::End::pinned
                           : stiffness_reference::End::free;
}

// The three-moment equation with the load terms of point and patch loads against
// the direct stiffness method, on random beams of every kind of end.
TEST(ContinuousBeamLoads, RandomBeamsAgreeWithTheStiffnessMethod) {
    std::mt19937 random(2018);
    std::uniform_int_distribution<int> spanCount(1, 8);
    std::uniform_int_distribution<int> endKind(0, 2);
    std::uniform_real_distribution<double> length(0.5, 12);
    std::uniform_real_distribution<double> stiffness(0.2, 5);
    const BeamEnd kinds[] = {pinned, fixed, cantilever};
    int solved = 0;
    while (solved < 300) {
        const int n = spanCount(random);
        ContinuousBeam beam{{}, {}, {kinds[endKind(random)], kinds[endKind(random)]}};
        std::vector<SpanLoading> loading;
        std::vector<stiffness_reference::Element> elements;
        double scale = 0;
        for (int s = 0; s < n; ++s) {
            const double l = length(random);
            beam.length.push_back(l);
            beam.stiffness.push_back(stiffness(random));
            loading.push_back(randomLoading(random, l, -10, 60));
            stiffness_reference::Element e{l, beam.stiffness.back(), loading.back().uniform, {}, {}};
            for (const PointLoad& p : loading.back().points) e.points.push_back({p.distance, p.force});
            for (const PatchLoad& p : loading.back().patches) e.patches.push_back({p.from, p.to, p.load});
            elements.push_back(e);
            scale += 60 * l * l * 4;
        }
        const Outcome<BeamSolution> outcome = solveContinuousBeam(beam, loading);
        if (!outcome) continue;  // the mechanisms
        const BeamSolution& solution = *outcome;
        ++solved;
        const auto reference = stiffness_reference::solve(elements, referenceEnd(beam.ends.left), referenceEnd(beam.ends.right));
        for (int s = 0; s < n; ++s) {
            SCOPED_TRACE(std::to_string(n) + " spans, span " + std::to_string(s + 1));
            EXPECT_NEAR(solution.spanEnds[static_cast<std::size_t>(s)].ms, reference[static_cast<std::size_t>(s)].first,
                        1e-9 * scale);
            EXPECT_NEAR(solution.spanEnds[static_cast<std::size_t>(s)].md, reference[static_cast<std::size_t>(s)].second,
                        1e-9 * scale);
        }
    }
}

// A uniform load written as a patch over the whole span, or as patches that tile
// it, gives the same moments as the uniform load.
TEST(ContinuousBeamLoads, AUniformLoadAsAPatchIsTheUniformLoad) {
    std::mt19937 random(21);
    std::uniform_real_distribution<double> length(1, 10);
    std::uniform_real_distribution<double> load(-5, 40);
    std::uniform_real_distribution<double> unit(0.05, 0.95);
    for (int trial = 0; trial < 50; ++trial) {
        ContinuousBeam beam{{length(random), length(random), length(random)}, {1, 2, 0.5}, {fixed, cantilever}};
        std::vector<double> q;
        std::vector<SpanLoading> whole;
        std::vector<SpanLoading> tiled;
        for (double l : beam.length) {
            q.push_back(load(random));
            whole.push_back({0, {}, {{0, l, q.back()}}});
            const double cut = l * unit(random);
            tiled.push_back({0, {}, {{0, cut, q.back()}, {cut, l, q.back()}}});
        }
        const Outcome<BeamSolution> u = solveContinuousBeam(beam, q);
        const Outcome<BeamSolution> w = solveContinuousBeam(beam, whole);
        const Outcome<BeamSolution> t = solveContinuousBeam(beam, tiled);
        ASSERT_TRUE(u) << u.refusal();
        ASSERT_TRUE(w) << w.refusal();
        ASSERT_TRUE(t) << t.refusal();
        for (std::size_t k = 0; k < u->supportMoment.size(); ++k) {
            EXPECT_NEAR(w->supportMoment[k], u->supportMoment[k], 1e-11 * 4000) << "support " << k;
            EXPECT_NEAR(t->supportMoment[k], u->supportMoment[k], 1e-11 * 4000) << "support " << k;
        }
    }
}

// A patch P / e wide e around a, narrowing, tends to the point load P at a: the
// difference in the support moments falls as e^2.
TEST(ContinuousBeamLoads, APointLoadIsTheLimitOfANarrowPatch) {
    const ContinuousBeam beam{{4, 6, 5}, {}, {fixed, pinned}};
    for (double a : {0.0, 0.7, 3.0, 5.9}) {
        const Outcome<BeamSolution> point =
            solveContinuousBeam(beam, {SpanLoading{}, SpanLoading{0, {{a, 50}}, {}}, SpanLoading{}});
        ASSERT_TRUE(point) << point.refusal();
        double previous = 0;
        for (double e : {0.1, 0.01, 0.001}) {
            const double from = std::clamp(a - e / 2, 0.0, 6 - e);
            const Outcome<BeamSolution> patch =
                solveContinuousBeam(beam, {SpanLoading{}, SpanLoading{0, {}, {{from, from + e, 50 / e}}}, SpanLoading{}});
            ASSERT_TRUE(patch) << patch.refusal();
            double difference = 0;
            for (std::size_t k = 0; k < point->supportMoment.size(); ++k)
                difference = std::max(difference, std::fabs(patch->supportMoment[k] - point->supportMoment[k]));
            SCOPED_TRACE("a = " + std::to_string(a) + ", e = " + std::to_string(e));
            // A patch centred on a differs at second order, one pushed off an end at first.
            const bool centred = from == a - e / 2;
            EXPECT_LE(difference, (centred ? 0.5 * e * e : 30 * e) * 50);
            if (previous > 0) {
                EXPECT_LT(difference, previous / (centred ? 50 : 5));
            }
            previous = difference;
        }
    }
}

TEST(ContinuousBeamLoads, RefusesALoadOffItsSpan) {
    struct OffCase {
        SpanLoading loading;
        const char* reason;
    };
    const OffCase cases[] = {
        {{0, {{-0.1, 5}}, {}}, "campata 2: il carico concentrato a -0,10 m è fuori dalla campata, lunga 4,00 m"},
        {{0, {{4.5, 5}}, {}}, "campata 2: il carico concentrato a 4,50 m è fuori dalla campata, lunga 4,00 m"},
        {{0, {}, {{3, 2, 1}}}, "campata 2: il carico distribuito da 3,00 m a 2,00 m deve finire dopo l'inizio"},
        {{0, {}, {{2, 2, 1}}}, "campata 2: il carico distribuito da 2,00 m a 2,00 m deve finire dopo l'inizio"},
        {{0, {}, {{1, 5, 1}}}, "campata 2: il carico distribuito da 1,00 m a 5,00 m è fuori dalla campata, lunga 4,00 m"},
        {{0, {{1, std::nan("")}}, {}}, "campata 2: un carico concentrato deve avere forza e distanza finite"},
        {{0, {}, {{0, 1, HUGE_VAL}}}, "campata 2: un carico distribuito deve avere carico ed estremi finiti"},
    };
    for (const OffCase& c : cases) {
        const Outcome<BeamSolution> s = solveContinuousBeam({{4, 4}, {}, {pinned, pinned}}, {SpanLoading{}, c.loading});
        EXPECT_FALSE(s);
        EXPECT_EQ(s.refusal(), c.reason);
    }
}

}  // namespace loads

// ---- How the ends are held, read back from the solved moments --------------------

std::string nameOf(BeamEnd end) { return std::string(italianName(end)); }

TEST(EndsFromMoments, ReadsBackHowTheSolvedBeamIsHeld) {
    const BeamEnd all[] = {BeamEnd::pinned, BeamEnd::fixed, BeamEnd::cantilever};
    // Three spans, the variable load off the end spans in the second condition, and
    // large loads whose moments are kept to one decimal in six cells.
    const std::vector<std::vector<std::vector<float>>> loadings = {
        {{20, 25, 18}, {13, 40, 13}},
        {{80, 60, 95}},
    };
    for (const auto& q : loadings)
        for (BeamEnd left : all)
            for (BeamEnd right : all) {
                SCOPED_TRACE(nameOf(left) + "," + nameOf(right) + ", q " + std::to_string(q[0][0]));
                // Read from the moments as the written file holds them.
                const Outcome<BeamData> beam = solvedRecord(beamOf({4.5f, 6, 2.5f}, q), {left, right});
                ASSERT_TRUE(beam) << beam.refusal();
                const BeamEnds read = endsFromMoments(modelOf(*beam));
                EXPECT_EQ(read.left, left);
                EXPECT_EQ(read.right, right);
            }
}

TEST(EndsFromMoments, TypedBeamsThatSayNothingArePinned) {
    struct Case {
        const char* name;
        float q, ms, md;  // the one span
        BeamEnd left, right;
    };
    const Case cases[] = {
        {"simply supported", 10, 0, 0, BeamEnd::pinned, BeamEnd::pinned},
        {"no load at all: nothing tells a free end", 0, 0, 0, BeamEnd::pinned, BeamEnd::pinned},
        {"an end moment is a fixed end", 10, -20, 0, BeamEnd::fixed, BeamEnd::pinned},
        {"a moment under half a hundredth is none", 10, 0, -0.004f, BeamEnd::pinned, BeamEnd::pinned},
    };
    for (const Case& c : cases) {
        BeamData beam = beamOf({5}, {{c.q}});
        beam.loads(1, 1).ms = c.ms;
        beam.loads(1, 1).md = c.md;
        const BeamEnds read = endsFromMoments(modelOf(beam));
        EXPECT_EQ(read.left, c.left) << c.name;
        EXPECT_EQ(read.right, c.right) << c.name;
    }
}

}  // namespace
