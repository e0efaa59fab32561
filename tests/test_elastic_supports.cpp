// The beam on springs and settling supports: a stiff spring against the rigid
// support and the closed form of a spring under two spans, settlements against the
// textbook moments, a spring's give against the reaction statics gives it, random
// beams against the stiffness method with springs and prescribed deflections, the
// moments against the scale of EI, the exact envelope with settlements against
// every arrangement solved on its own, and the refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/continuous_beam.h"
#include "analysis/exact_envelope.h"
#include "analysis/span_results.h"
#include "tests/reference/stiffness_beam.h"
#include "tests/support/random_loading.h"

namespace {

constexpr BeamEnd pinned = BeamEnd::pinned;
constexpr BeamEnd fixed = BeamEnd::fixed;
constexpr BeamEnd cantilever = BeamEnd::cantilever;

// Indices here are ints for the arithmetic on spans and supports. A negative one would turn into a
// huge subscript, so only indices already known to be 0 or more go through it.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// A beam of absolute EI (kNm^2) on the springs given (kN/m, 0 rigid; empty: none).
ContinuousBeam elasticBeam(std::vector<double> length, std::vector<double> ei, BeamEnds ends,
                           std::vector<double> spring = {}) {
    // The true is absoluteStiffness: the solver refuses springs and settlements on a beam whose EI
    // is only relative, so every beam built here can carry both. The springs, when given, are one
    // per support, which is one more than the spans.
    return {std::move(length), std::move(ei), ends, true, std::move(spring)};
}

std::vector<SpanLoading> uniformLoads(const std::vector<double>& q) {
    std::vector<SpanLoading> loads;
    for (double v : q) loads.push_back({v});
    return loads;
}

// A refusal is recorded as a failure without ending the test, and an empty solution comes back in
// its place. Callers that go through expectNearAll then fail on the size instead of reading past
// the end.
BeamSolution solved(const ContinuousBeam& beam, const std::vector<SpanLoading>& loads,
                    const std::vector<double>& settlement = {}) {
    const Outcome<BeamSolution> outcome = solveContinuousBeam(beam, loads, settlement);
    if (!outcome) ADD_FAILURE() << outcome.refusal();
    return outcome ? *outcome : BeamSolution{};
}

void expectNearAll(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
                   const char* what) {
    // The sizes are settled before any element is read. ASSERT_EQ returns from this helper alone,
    // so the calling test goes on to its next check.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << what << " " << k;
}

// Two spans of L under q on a spring k at the middle: the middle reaction is what
// closes the gap between the deflection of the 2L span under q and under R, less
// the spring's give R / k.
struct SpringUnderTwoSpans {
    double l, ei, q, k;
    // With l 5, ei 2e4 and q 10 the 10 m span would sink 0.0651 m without the middle support, and
    // gives 0.00104 m per kN of reaction. A rigid support then carries 62.5 kN, the textbook 1.25
    // q l; a spring of 1e3 kN/m carries 31.9 kN and gives 31.9 mm.
    double reaction() const {
        const double deflection = 5 * q * std::pow(2 * l, 4) / (384 * ei);
        const double flexibility = std::pow(2 * l, 3) / (48 * ei);
        return deflection / (flexibility + 1 / k);
    }
    // The moment of the span of 2L under q, less what the reaction at its middle takes off. For
    // the numbers above that is 125 - 156.25 = -31.25 kNm on a rigid support, which is -q l^2 / 8,
    // and about +45.3 kNm on a spring of 1e3: a soft spring turns hogging into sagging.
    double middleMoment() const { return q * (2 * l) * (2 * l) / 8 - reaction() * 2 * l / 4; }
};

TEST(ElasticSupports, ASpringUnderTwoSpansMeetsItsClosedFormAndTendsToTheRigidSupportAsOneOverK) {
    const double l = 5, ei = 2e4, q = 10;
    const double rigid = -q * l * l / 8;
    // At 1e30 the term 1 / k is lost against a flexibility of about 1e-3, so this reaction is the
    // rigid support's 62.5 kN.
    const SpringUnderTwoSpans stiffest{l, ei, q, 1e30};
    // M(k) - M(rigid) = (2L / 4) (R(rigid) - R(k)) -> (L / 2) R(rigid) / (flexibility k).
    const double flexibility = std::pow(2 * l, 3) / (48 * ei);
    // Here 2.5 * 62.5 / 0.00104167 = 1.5e5, so at k 1e6 the moment is still about 0.15 kNm away
    // from the rigid one.
    const double limit = l / 2 * stiffest.reaction() / flexibility;
    for (double k : {1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9}) {
        SCOPED_TRACE("k " + std::to_string(k));
        const SpringUnderTwoSpans closed{l, ei, q, k};
        const BeamSolution s = solved(elasticBeam({l, l}, {ei, ei}, {pinned, pinned}, {0, k, 0}), uniformLoads({q, q}));
        expectNearAll(s.supportMoment, {0, closed.middleMoment(), 0}, 1e-10 * q * l * l, "moment");
        expectNearAll(s.supportDisplacement, {0, closed.reaction() / k, 0}, 1e-12 * (1 + closed.reaction() / k),
                      "displacement");
        // The ratio to the limit is 1 / (1 + 1 / (flexibility k)), which reaches 1 only as k
        // grows. At 1e6 it falls short by about 1e-3, inside the tolerance of 2e-3; at 1e5 it
        // would fall short by nearly 1e-2 and fail.
        if (k >= 1e6) {
            EXPECT_NEAR((s.supportMoment[1] - rigid) * k / limit, 1, 2e-3);
        }
    }
}

// One span or two of EI 3e4 kNm^2, a settlement of 12 mm.
struct SettlementCase {
    const char* name;
    std::vector<double> length;
    BeamEnds ends;
    // One value per support, free ends included, positive downwards.
    std::vector<double> settlement;  // m
    // Positive is sagging. When the right end of a fixed span sinks, the left end hogs at -6 and
    // the right end sags at +6; a middle support sinking under two spans sags at +3, since it
    // stops holding the beam up.
    std::vector<double> coefficient;  // of EI delta / L^2
};

TEST(ElasticSupports, ASettlementGivesTheTextbookMoments) {
    const double ei = 3e4, d = 0.012, l = 6;
    const SettlementCase cases[] = {
        {"fixed at both ends, the right end settling", {l}, {fixed, fixed}, {0, d}, {-6, 6}},
        {"fixed at both ends, the left end settling", {l}, {fixed, fixed}, {d, 0}, {6, -6}},
        {"fixed at both ends, both settling alike: a translation", {l}, {fixed, fixed}, {d, d}, {0, 0}},
        {"fixed and pinned, the pinned end settling", {l}, {fixed, pinned}, {0, d}, {-3, 0}},
        {"pinned and fixed, the pinned end settling", {l}, {pinned, fixed}, {d, 0}, {0, -3}},
        {"one span simply supported: no moment", {l}, {pinned, pinned}, {d, 0}, {0, 0}},
        {"two equal spans, the middle support settling", {l, l}, {pinned, pinned}, {0, d, 0}, {0, 3, 0}},
        {"two equal spans, an end support settling", {l, l}, {pinned, pinned}, {d, 0, 0}, {0, -1.5, 0}},
        {"an overhang's support settling under two spans", {2, l, l}, {cantilever, pinned}, {0, d, 0, 0}, {0, 0, -1.5, 0}},
        {"an overhang carried rigidly on its settling beam", {l, l, 2}, {pinned, cantilever}, {d, d, d, 0}, {0, 0, 0, 0}},
    };
    for (const SettlementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same EI in each span, so the coefficients of the table hold as they are written.
        const std::vector<double> stiffness(c.length.size(), ei);
        const BeamSolution s =
            solved(elasticBeam(c.length, stiffness, c.ends), std::vector<SpanLoading>(c.length.size()), c.settlement);
        std::vector<double> expected;
        // The unit EI d / L^2 is 3e4 * 0.012 / 36 = 10 kNm, so a coefficient of -6 stands for -60
        // kNm and 3 for 30 kNm.
        for (double k : c.coefficient) expected.push_back(k * ei * d / (l * l));
        expectNearAll(s.supportMoment, expected, 1e-9 * ei * d / (l * l), "moment");
        // The tolerance is 0 because a rigid support must hand back its settlement unchanged. The
        // overhang's free end is listed as 0 and comes back as 0, even where the whole beam moves
        // down with its supports.
        expectNearAll(s.supportDisplacement, c.settlement, 0, "displacement");
        // Neighbouring spans share the moment of the support between them: span i takes its left
        // moment from support i and its right one from support i + 1, exactly, with no second
        // calculation that could round differently.
        for (std::size_t i = 0; i < s.spanEnds.size(); ++i) {
            EXPECT_EQ(s.spanEnds[i].ms, s.supportMoment[i]);
            EXPECT_EQ(s.spanEnds[i].md, s.supportMoment[i + 1]);
        }
    }
}

// Beams statics alone solves: each spring gives its reaction over k, and on a
// spring that settles the give adds to the settlement. The moments are statics'.
struct GiveCase {
    const char* name;
    std::vector<double> length;
    BeamEnds ends;
    // 0 is a rigid support, and also the entry a free end must have.
    std::vector<double> spring;
    std::vector<double> settlement;
    std::vector<SpanLoading> loads;
    // A negative reaction pulls the beam down. In the overhang case 12 kN at the tip, 2 m out,
    // needs -24 / 4 = -6 kN at the far support, and its spring of 1e3 kN/m goes up 6 mm: the
    // springs work both ways and do not let go of the beam.
    std::vector<double> reaction;  // kN upwards, statics
    std::vector<double> moment;    // kNm, statics
};

TEST(ElasticSupports, ASpringGivesItsReactionOverK) {
    const GiveCase cases[] = {
        {"a span on two springs under a point load",
         {6}, {pinned, pinned}, {2e3, 5e3}, {}, {{0, {{2, 30}}}}, {20, 10}, {0, 0}},
        {"a cantilever whose fixed end stands on a spring",
         {3}, {fixed, cantilever}, {4e3, 0}, {}, {{8}}, {24, 0}, {-36, 0}},
        {"a spring whose foot settles",
         {4}, {pinned, pinned}, {0, 1e3}, {0, 0.01}, {{5}}, {10, 10}, {0, 0}},
        {"an overhang lifting the far support off its spring",
         {2, 4}, {cantilever, pinned}, {0, 3e3, 1e3}, {}, {{0, {{0, 12}}}, {}}, {0, 18, -6}, {0, -24, 0}},
    };
    for (const GiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> ei(c.length.size(), 5e4);
        const BeamSolution s = solved(elasticBeam(c.length, ei, c.ends, c.spring), c.loads, c.settlement);
        // Settlement plus reaction over k, with a rigid support adding nothing so that nothing is
        // divided by 0. For the spring whose foot settles, 0.01 + 10 / 1e3 = 0.02 m; the span on
        // two springs goes down 20 / 2e3 = 10 mm on the left and 10 / 5e3 = 2 mm on the right.
        std::vector<double> expected;
        for (std::size_t k = 0; k < c.spring.size(); ++k)
            expected.push_back((c.settlement.empty() ? 0 : c.settlement[k]) +
                               (c.spring[k] > 0 ? c.reaction[k] / c.spring[k] : 0));
        expectNearAll(s.supportDisplacement, expected, 1e-12, "displacement");
        // These beams are statically determinate, so neither the springs nor the settlement may
        // show in the moments.
        expectNearAll(s.supportMoment, c.moment, 1e-9, "moment");
    }
}

// What is neither pinned nor fixed becomes free, so a new kind of BeamEnd would need its own
// branch here.
stiffness_reference::End referenceEnd(BeamEnd end) {
    return end == pinned ? stiffness_reference::End::pinned
           : end == fixed ? stiffness_reference::End::fixed
                          : stiffness_reference::End::free;
}

// Supports are numbered 0 to the number of spans, and a cantilever's tip keeps its number though
// nothing holds it there. The solver refuses a spring or a settlement at such a number, so the
// random test must skip it when it draws them.
bool isFreeEnd(const ContinuousBeam& beam, std::size_t k) {
    return (k == 0 && beam.ends.left == cantilever) || (k == beam.length.size() && beam.ends.right == cantilever);
}

// The three-moment equation with the chords' turn and the springs' system against
// the direct stiffness method with the springs on the nodes' deflections.
TEST(ElasticSupports, RandomBeamsOnSpringsAndSettlementsAgreeWithTheStiffnessMethod) {
    // A fixed seed draws the same beams on each run with the same standard library, so a failure
    // can be repeated. Adding, removing or moving a draw changes all the beams after it.
    std::mt19937 random(2027);
    std::uniform_int_distribution<int> spanCount(1, 6);
    std::uniform_int_distribution<int> endKind(0, 2);
    std::uniform_int_distribution<int> support(0, 2);  // rigid, spring, spring and settlement
    std::uniform_real_distribution<double> length(0.5, 10);
    std::uniform_real_distribution<double> exponent(0, 1);
    std::uniform_real_distribution<double> sink(-0.03, 0.03);
    const BeamEnd kinds[] = {pinned, fixed, cantilever};
    int checked = 0, withSprings = 0;
    // Refused beams do not count, so the loop goes on until 300 have been compared with the
    // reference.
    while (checked < 300) {
        const int n = spanCount(random);
        // Draws inside braces are made from left to right, so the left end always takes the first
        // number and the sequence does not depend on the compiler's order of evaluation.
        ContinuousBeam beam = elasticBeam({}, {}, {kinds[endKind(random)], kinds[endKind(random)]});
        std::vector<SpanLoading> loading;
        std::vector<stiffness_reference::Element> elements;
        for (int s = 0; s < n; ++s) {
            const double l = length(random);
            beam.length.push_back(l);
            // EI is spread evenly over its powers of ten, from 1e3 to 1e6, so that neighbouring
            // spans can differ widely in stiffness.
            beam.stiffness.push_back(std::pow(10, 3 + 3 * exponent(random)));
            loading.push_back(randomLoading(random, l, -10, 60));
            // The reference gets the same span copied field by field into its own types, so the
            // two solutions share the input and none of the solver's own structures.
            stiffness_reference::Element e{l, beam.stiffness.back(), loading.back().uniform, {}, {}};
            for (const PointLoad& p : loading.back().points) e.points.push_back({p.distance, p.force});
            for (const PatchLoad& p : loading.back().patches) e.patches.push_back({p.from, p.to, p.load});
            elements.push_back(e);
        }
        std::vector<double> settlement(at(n) + 1, 0.0);
        beam.spring.assign(at(n) + 1, 0.0);
        for (std::size_t k = 0; k <= at(n); ++k) {
            if (isFreeEnd(beam, k)) continue;
            const int kind = support(random);
            // Kind 0 is a rigid support that settles; kind 1 does not settle and kind 2 does, and
            // each of these two has a spring six times in ten. The spring goes from 1e2 to 1e7
            // kN/m, within the solver's bounds, so no beam is refused for its value.
            if (kind >= 1 && exponent(random) < 0.6) beam.spring[k] = std::pow(10, 2 + 5 * exponent(random));
            if (kind != 1) settlement[k] = sink(random);
        }
        const Outcome<BeamSolution> outcome = solveContinuousBeam(beam, loading, settlement);
        // The same spans and ends are tried again without springs, settlements or EI, and must be
        // refused too. A refusal caused by the elastic data would leave this second solve standing
        // and fail the test.
        if (!outcome) {
            // Only the mechanisms are refused.
            EXPECT_FALSE(solveContinuousBeam(ContinuousBeam{beam.length, {}, beam.ends}, loading)) << outcome.refusal();
            continue;
        }
        ++checked;
        if (std::any_of(beam.spring.begin(), beam.spring.end(), [](double k) { return k > 0; })) ++withSprings;
        const stiffness_reference::Solution reference = stiffness_reference::solveOnSupports(
            elements, referenceEnd(beam.ends.left), referenceEnd(beam.ends.right), beam.spring, settlement);
        // The tolerances are relative to the largest moment and deflection of the beam. The floors
        // of 1 kNm and 1 mm keep them from shrinking to nothing on a beam that hardly bends or
        // moves.
        double momentScale = 1, deflectionScale = 1e-3;
        for (const auto& [ms, md] : reference.moments) momentScale = std::max({momentScale, std::fabs(ms), std::fabs(md)});
        for (double d : reference.deflection) deflectionScale = std::max(deflectionScale, std::fabs(d));
        for (int s = 0; s < n; ++s) {
            SCOPED_TRACE(std::to_string(n) + " spans, span " + std::to_string(s + 1));
            EXPECT_NEAR(outcome->spanEnds[at(s)].ms, reference.moments[at(s)].first, 1e-8 * momentScale);
            EXPECT_NEAR(outcome->spanEnds[at(s)].md, reference.moments[at(s)].second, 1e-8 * momentScale);
        }
        for (std::size_t k = 0; k <= at(n); ++k) {
            // The solver does not report how far a cantilever's tip moves but leaves exactly 0
            // there, so the tip is not compared with the reference.
            if (isFreeEnd(beam, k)) {
                EXPECT_EQ(outcome->supportDisplacement[k], 0);
                continue;
            }
            EXPECT_NEAR(outcome->supportDisplacement[k], reference.deflection[k], 1e-8 * deflectionScale)
                << n << " spans, support " << k;
        }
    }
    // More than half of the beams must have had a spring; otherwise a change to the draws could
    // leave the test passing on rigid supports alone.
    EXPECT_GT(withSprings, 150);
}

// Random beams of relative stiffness and any loading, as the rigid solve takes them.
struct RigidBeam {
    ContinuousBeam beam;
    std::vector<SpanLoading> loads;
};

// Beams the solver refuses are dropped and drawn again, so callers get exactly count beams that
// can be solved. The absoluteStiffness flag is left at its default and the EI values of 0.2 to 5
// matter only as ratios.
std::vector<RigidBeam> randomRigidBeams(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> spanCount(1, 7);
    std::uniform_int_distribution<int> endKind(0, 2);
    std::uniform_real_distribution<double> length(0.5, 12);
    std::uniform_real_distribution<double> stiffness(0.2, 5);
    const BeamEnd kinds[] = {pinned, fixed, cantilever};
    std::vector<RigidBeam> beams;
    while (static_cast<int>(beams.size()) < count) {
        const int n = spanCount(random);
        RigidBeam b{{{}, {}, {kinds[endKind(random)], kinds[endKind(random)]}}, {}};
        for (int s = 0; s < n; ++s) {
            b.beam.length.push_back(length(random));
            b.beam.stiffness.push_back(stiffness(random));
            b.loads.push_back(randomLoading(random, b.beam.length.back(), -10, 60));
        }
        // The solve is only a filter and its result is thrown away; b is moved from after the
        // solve has finished with it.
        if (solveContinuousBeam(b.beam, b.loads)) beams.push_back(std::move(b));
    }
    return beams;
}

// Rigid supports said as springs of 0 and settlements of 0, with the stiffness
// absolute, are the rigid solve to the bit: the sheets compared byte for byte
// stand on it.
TEST(ElasticSupports, SpringsAndSettlementsOfZeroAreTheRigidSolveToTheBit) {
    for (const RigidBeam& b : randomRigidBeams(7, 200)) {
        const BeamSolution rigid = solved(b.beam, b.loads);
        // The numbers of the EI stay the same and only their meaning changes, from ratios to
        // kNm^2. The springs are a full list of zeros, not an empty one, so the test covers both
        // ways of saying that the supports are rigid.
        ContinuousBeam absolute = b.beam;
        absolute.absoluteStiffness = true;
        absolute.spring.assign(b.beam.length.size() + 1, 0.0);
        const BeamSolution same = solved(absolute, b.loads, std::vector<double>(b.beam.length.size() + 1, 0.0));
        // There is no tolerance: a term of 0 that changed the order of the operations, and with it
        // the rounding, would already fail here.
        EXPECT_EQ(same.supportMoment, rigid.supportMoment);
        // The rigid solve fills in the displacements as well, one 0 per support, so callers need
        // no special case for beams without springs.
        EXPECT_EQ(rigid.supportDisplacement, std::vector<double>(b.beam.length.size() + 1, 0.0));
        EXPECT_EQ(same.supportDisplacement, rigid.supportDisplacement);
    }
}

// Under loads on rigid supports the moments depend on the ratios between the spans' EI and not on
// their size. The three factors carry the values from 2e-4 up to 1.5e5.
TEST(ElasticSupports, TheScaleOfEveryStiffnessChangesNoMomentOfTheLoads) {
    for (const RigidBeam& b : randomRigidBeams(11, 200)) {
        const BeamSolution rigid = solved(b.beam, b.loads);
        double scale = 1;
        for (double m : rigid.supportMoment) scale = std::max(scale, std::fabs(m));
        for (double factor : {1024.0, 1e-3, 3e4}) {
            ContinuousBeam scaled = b.beam;
            for (double& ei : scaled.stiffness) ei *= factor;
            const BeamSolution s = solved(scaled, b.loads);
            // A power of two scales every step of the solve exactly.
            if (factor == 1024) {
                // 1024 is 2 to the 10th, so it changes only the exponents of the numbers and
                // leaves their digits, hence the exact comparison. The factors 1e-3 and 3e4 round,
                // and get the tolerance below.
                EXPECT_EQ(s.supportMoment, rigid.supportMoment);
            }
            expectNearAll(s.supportMoment, rigid.supportMoment, 1e-12 * scale, "moment");
        }
    }
}

// With springs and settlements the scale matters, as it should: a settlement's
// moments follow EI, and EI and every k scaled together leave the loads' moments
// and divide the springs' give.
TEST(ElasticSupports, ASettlementsMomentsFollowEIAndSpringsScaleWithIt) {
    // The beam has both a rigid support that settles, number 2, and springs at 1 and 3, so a
    // settlement also loads the springs and moves them.
    const ContinuousBeam beam = elasticBeam({4, 6, 5}, {2e4, 3e4, 1e4}, {fixed, pinned}, {0, 2e4, 0, 5e3});
    const std::vector<SpanLoading> loads = uniformLoads({10, 12, 8});
    const std::vector<double> settlement = {0, 0, 0.01, 0};
    const BeamSolution settling = solved(beam, std::vector<SpanLoading>(3), settlement);
    const BeamSolution loaded = solved(beam, loads);
    // EI and the springs grow together. Stiffening the beam alone would change how it shares the
    // load with the springs, and the loads' moments would move too.
    ContinuousBeam stiffer = beam;
    for (double& ei : stiffer.stiffness) ei *= 10;
    for (double& k : stiffer.spring) k *= 10;
    const BeamSolution settlingStiffer = solved(stiffer, std::vector<SpanLoading>(3), settlement);
    const BeamSolution loadedStiffer = solved(stiffer, loads);
    for (std::size_t k = 0; k < 4; ++k) {
        // A settlement imposes a shape, so ten times the EI takes ten times the moment. The
        // reactions grow tenfold with it and so do the springs, which leaves the displacements
        // where they were.
        EXPECT_NEAR(settlingStiffer.supportMoment[k], 10 * settling.supportMoment[k], 1e-9 * 1e3);
        EXPECT_NEAR(settlingStiffer.supportDisplacement[k], settling.supportDisplacement[k], 1e-12);
        // Loads impose forces: the moments and reactions stay the same, and the same reaction on a
        // spring ten times stiffer gives a tenth of the displacement.
        EXPECT_NEAR(loadedStiffer.supportMoment[k], loaded.supportMoment[k], 1e-9 * 1e2);
        EXPECT_NEAR(loadedStiffer.supportDisplacement[k], loaded.supportDisplacement[k] / 10, 1e-12);
    }
    // Not all zero: the case tells something.
    EXPECT_GT(std::fabs(settling.supportMoment[2]), 1);
    EXPECT_GT(loaded.supportDisplacement[1], 1e-4);
}

// Each name must be one that actionNamed knows, because its result is dereferenced without a
// check.
std::vector<Action> actionsNamed(const std::vector<std::string>& names) {
    std::vector<Action> actions;
    for (const std::string& n : names) actions.push_back(*actionNamed(n));
    return actions;
}

// Three spans fixed on the left, on a spring at support 2, G1, G2 and Q uniform on
// every span, support 1 settling 15 mm down and support 3 lifting 5 mm.
BeamActions settlingBeam() {
    BeamActions input;
    input.beam = elasticBeam({5, 6, 4}, {4e4, 4e4, 2e4}, {fixed, pinned}, {0, 0, 3e4, 0});
    input.actions = actionsNamed({"G1", "G2", "Q"});
    // The outer list follows the order of the actions and the inner one the spans: loads[2][1] is
    // Q on the second span, 6 kN/m.
    input.loads = {uniformLoads({12, 15, 10}), uniformLoads({3, 4, 2}), uniformLoads({8, 6, 9})};
    // Each pair is a support, counted from 0, and its movement in metres, positive downwards.
    input.settlements = {{1, 0.015}, {3, -0.005}};
    return input;
}

// Each settlement is a term of its own with G1's factors, solved alone on the
// unloaded beam, its moments redistributed as a load's and its displacements not;
// each action's give on the spring is kept span by span.
TEST(SettlementTerms, EachSettlementIsATermOfItsOwnSolvedAlone) {
    const BeamActions input = settlingBeam();
    // The combination is left at its defaults, whose factors for G1 are 1.0 and 1.3 as checked
    // below; 0.85 is what redistribution leaves of the moments at the inner supports.
    const EnvelopeRules rules{{}, 0.85};
    const CombinedBeam combined = *combineActions(input, rules);
    // Three actions on three spans make nine load terms, numbered 0 to 8, and the two settlements
    // follow as 9 and 10. A load term has -1 as its settlement, while a settlement's term has its
    // index in the input.
    ASSERT_EQ(combined.terms.size(), 3 * 3 + 2u);
    EXPECT_EQ(combined.terms[9].settlement, 0);
    EXPECT_EQ(combined.terms[10].settlement, 1);
    for (std::size_t t = 0; t < 9; ++t) EXPECT_EQ(combined.terms[t].settlement, -1);
    ASSERT_EQ(combined.termFactors.size(), 1u);
    for (std::size_t t : {9u, 10u}) {
        EXPECT_EQ(combined.termFactors[0][t].favourable, 1.0);
        EXPECT_EQ(combined.termFactors[0][t].unfavourable, 1.3);
    }
    const std::vector<SpanLoading> none(3);
    for (std::size_t i = 0; i < 2; ++i) {
        // One settlement at its full value, with no factor: the stored moments are per unit of
        // factor, and the factors come in only when terms are combined.
        std::vector<double> imposed(4, 0.0);
        imposed[at(input.settlements[i].support)] = input.settlements[i].value;
        const BeamSolution alone = solved(input.beam, none, imposed);
        for (int k = 0; k <= 3; ++k) {
            // Only the inner supports 1 and 2 are reduced. The fixed end at 0 keeps its whole
            // moment, and the pinned end at 3 has none to reduce.
            const double redistribution = (k == 1 || k == 2) ? 0.85 : 1;
            EXPECT_DOUBLE_EQ(combined.settlementMoment[i][at(k)], redistribution * alone.supportMoment[at(k)]);
            EXPECT_DOUBLE_EQ(termSupportMoment(combined, combined.terms[9 + i], k),
                             combined.settlementMoment[i][at(k)]);
        }
        // Exact equality, since the displacements are kept as solved: redistribution moves moments
        // and must not touch them.
        EXPECT_EQ(combined.settlementDisplacement[i], alone.supportDisplacement);
        EXPECT_GT(std::fabs(combined.settlementDisplacement[i][2]), 1e-5);  // the spring gives
    }
    for (std::size_t a = 0; a < 3; ++a)
        for (int s = 1; s <= 3; ++s) {
            // One action on one span and the rest unloaded, because the envelope chooses a factor
            // for each span separately and needs each give on its own.
            std::vector<SpanLoading> alone(3);
            alone[at(s - 1)] = input.loads[a][at(s - 1)];
            EXPECT_EQ(combined.unitDisplacement[a][at(s - 1)], solved(input.beam, alone).supportDisplacement);
        }
    // In service a settlement counts once.
    const CombinedBeam service = *combineActions(input, {{LimitState::characteristic}});
    EXPECT_EQ(service.termFactors[0][9].favourable, 1.0);
    EXPECT_EQ(service.termFactors[0][9].unfavourable, 1.0);
}

struct Brute {
    // Running extremes over all the arrangements. The moment over a support keeps only its
    // minimum, the one value the envelope gives for a support.
    std::vector<double> supportMin, displacementMax, displacementMin;
    std::vector<double> spanMax, spanMin, leftMax, leftMin, rightMax, rightMin;
};

// Every choice of the favourable or unfavourable factor of every action on every
// span and of every settlement, each arrangement solved at once on the beam (its
// loads summed, its settlements scaled), its span extremes by the closed form.
Brute everyArrangement(const BeamActions& input, const CombinationRules& rules) {
    const int n = static_cast<int>(input.beam.length.size());
    const std::size_t actions = input.actions.size(), settlements = input.settlements.size();
    // Each choice is one bit: action a on span s, counted from 0, has bit a * n + s, and the
    // settlements take the bits after those. On settlingBeam Q on the second span is bit 7, the
    // settlements are bits 9 and 10, and the 11 choices make 2048 solves. Each further choice
    // doubles them.
    const std::size_t choices = actions * at(n) + settlements;
    const Action g1 = *actionNamed("G1");
    Brute b;
    // Starting from the infinities lets the first arrangement set every extreme, whatever its
    // sign.
    b.supportMin.assign(at(n) + 1, HUGE_VAL);
    b.displacementMin.assign(at(n) + 1, HUGE_VAL);
    b.displacementMax.assign(at(n) + 1, -HUGE_VAL);
    for (auto* v : {&b.spanMin, &b.leftMin, &b.rightMin}) v->assign(at(n), HUGE_VAL);
    for (auto* v : {&b.spanMax, &b.leftMax, &b.rightMax}) v->assign(at(n), -HUGE_VAL);
    for (unsigned long bits = 0; bits < (1ul << choices); ++bits) {
        const auto factor = [&](std::size_t choice, const Action& action) {
            const FactorPair f = factorsOf(rules, action, isVariable(action));
            return (bits >> choice) & 1 ? f.unfavourable : f.favourable;
        };
        // The loads are factored and summed before the solve, so this path does not add up
        // separate terms as the envelope does. An error in that superposition would show as a
        // difference between the two.
        std::vector<double> q(at(n), 0.0);
        for (std::size_t a = 0; a < actions; ++a)
            for (int s = 0; s < n; ++s) q[at(s)] += factor(a * at(n) + at(s), input.actions[a]) * input.loads[a][at(s)].uniform;
        // Settlements are added to their support, so two of them on the same one count together,
        // each with its own factor. They take G1's pair of factors, like the envelope's terms.
        std::vector<double> settlement(at(n) + 1, 0.0);
        for (std::size_t i = 0; i < settlements; ++i)
            settlement[at(input.settlements[i].support)] += factor(actions * at(n) + i, g1) * input.settlements[i].value;
        const BeamSolution s = solved(input.beam, uniformLoads(q), settlement);
        for (int k = 0; k <= n; ++k) {
            b.supportMin[at(k)] = std::min(b.supportMin[at(k)], s.supportMoment[at(k)]);
            b.displacementMin[at(k)] = std::min(b.displacementMin[at(k)], s.supportDisplacement[at(k)]);
            b.displacementMax[at(k)] = std::max(b.displacementMax[at(k)], s.supportDisplacement[at(k)]);
        }
        for (int i = 0; i < n; ++i) {
            // Under a uniform load the two end moments fix the whole span, so its extremes come
            // from a formula and not from sampling points along it.
            const SpanExtremes r =
                spanExtremes({input.beam.length[at(i)], q[at(i)], s.supportMoment[at(i)], s.supportMoment[at(i) + 1]});
            b.spanMax[at(i)] = std::max(b.spanMax[at(i)], r.largestMoment);
            b.spanMin[at(i)] = std::min(b.spanMin[at(i)], r.smallestMoment);
            b.leftMax[at(i)] = std::max(b.leftMax[at(i)], r.leftShear);
            b.leftMin[at(i)] = std::min(b.leftMin[at(i)], r.leftShear);
            b.rightMax[at(i)] = std::max(b.rightMax[at(i)], r.rightShear);
            b.rightMin[at(i)] = std::min(b.rightMin[at(i)], r.rightShear);
        }
    }
    return b;
}

TEST(SettlementTerms, TheExactEnvelopeIsTheWorstOfEveryArrangementWithTheSettlementsFactors) {
    for (const LimitState state : {LimitState::ultimate, LimitState::characteristic}) {
        SCOPED_TRACE(state == LimitState::ultimate ? "slu" : "rara");
        const BeamActions input = settlingBeam();
        const EnvelopeRules rules{{state}};
        const CombinedBeam combined = *combineActions(input, rules);
        const ExactEnvelope e = exactEnvelope(combined);
        const Brute brute = everyArrangement(input, rules.combination);
        const double tolerance = 1e-9 * 1e3;
        std::vector<double> settlementFactors;
        for (int k = 0; k <= 3; ++k) {
            // The value is checked against the brute force, and then the arrangement said to cause
            // it is applied again and must give the same value. Either one could be wrong while
            // the other is right.
            EXPECT_NEAR(e.values.support[at(k)].value, brute.supportMin[at(k)], tolerance) << "support " << k;
            EXPECT_NEAR(supportMomentsUnder(combined, e.support[at(k)])[at(k)], e.values.support[at(k)].value, tolerance);
            const std::vector<double>& f = e.support[at(k)].settlementFactor;
            settlementFactors.insert(settlementFactors.end(), f.begin(), f.end());
            // The spring's displacement: each term's at its worse factor.
            std::vector<double> give;
            for (const EnvelopeTerm& t : combined.terms) give.push_back(termSupportDisplacement(combined, t, k));
            EXPECT_NEAR(worstPick(combined, give, true).value, brute.displacementMax[at(k)], 1e-12) << "support " << k;
            EXPECT_NEAR(worstPick(combined, give, false).value, brute.displacementMin[at(k)], 1e-12) << "support " << k;
        }
        for (int s = 1; s <= 3; ++s) {
            SCOPED_TRACE("span " + std::to_string(s));
            const std::size_t i = at(s - 1);
            const SpanEnvelope& v = e.values.span[i];
            EXPECT_NEAR(v.greatestMoment->value, brute.spanMax[i], tolerance);
            EXPECT_NEAR(v.leastMoment->value, brute.spanMin[i], tolerance);
            EXPECT_NEAR(v.left.greatestShear->value, brute.leftMax[i], tolerance);
            EXPECT_NEAR(v.left.leastShear->value, brute.leftMin[i], tolerance);
            EXPECT_NEAR(v.right.greatestShear->value, brute.rightMax[i], tolerance);
            EXPECT_NEAR(v.right.leastShear->value, brute.rightMin[i], tolerance);
            // The moment under the reported arrangement is read at the reported position, so the
            // place of the maximum is checked as well as its size.
            EXPECT_NEAR(momentAt(spanUnder(combined, e.span[i].greatestMoment, s), v.greatestMoment->at),
                        v.greatestMoment->value, tolerance);
            const std::vector<double>& f = e.span[i].greatestMoment.settlementFactor;
            settlementFactors.insert(settlementFactors.end(), f.begin(), f.end());
        }
        // Only the two values of the pair may appear, nothing between them. For the characteristic
        // state both are 1.0.
        for (double f : settlementFactors) EXPECT_TRUE(f == 1.0 || f == 1.3) << f;
        // Some extreme takes a settlement unfavourable, some favourable, at the ultimate state.
        if (state == LimitState::ultimate) {
            // Both factors must turn up among the extremes. If only one did, an envelope that gave
            // the settlements a fixed factor could pass as well.
            EXPECT_NE(std::find(settlementFactors.begin(), settlementFactors.end(), 1.3), settlementFactors.end());
            EXPECT_NE(std::find(settlementFactors.begin(), settlementFactors.end(), 1.0), settlementFactors.end());
        }

        // The written conditions give what they are said to give, the settlements in them.
        const std::vector<CriticalArrangement> critical = criticalArrangements(combined, e);
        const Envelope named = envelopeOfConditions(combined, e, critical);
        for (std::size_t w = 0; w < critical.size(); ++w) {
            for (std::size_t v = 0; v < w; ++v) EXPECT_FALSE(critical[w].arrangement == critical[v].arrangement);
            for (int k : critical[w].supports)
                EXPECT_NEAR(supportMomentsUnder(combined, critical[w].arrangement)[at(k)], e.values.support[at(k)].value,
                            tolerance);
        }
        // No support may be left with condition 0, which here means that no listed condition
        // accounts for its value.
        for (int k = 0; k <= 3; ++k) EXPECT_NE(named.support[at(k)].condition, 0) << "support " << k;
        const std::vector<std::vector<LoadedSpan>> spans = spansUnderEach(combined, critical);
        for (std::size_t w = 0; w < critical.size(); ++w)
            for (int s : critical[w].spans)
                EXPECT_NEAR(momentAt(spans[w][at(s - 1)], e.values.span[at(s - 1)].greatestMoment->at),
                            e.values.span[at(s - 1)].greatestMoment->value, tolerance);
    }
}

// Two arrangements alike but for a settlement's factor are two conditions.
TEST(SettlementTerms, ArrangementsThatDifferInASettlementsFactorAreNotTheSame) {
    const Arrangement a{-1, {{1.3, 1.3}}, {1.0}}, b{-1, {{1.3, 1.3}}, {1.3}};
    EXPECT_FALSE(a == b);
    // The first member is 0 here and -1 in a, yet the two are equal: it takes no part in the
    // comparison, which looks at the load factors and the settlement factors.
    EXPECT_TRUE(a == (Arrangement{0, {{1.3, 1.3}}, {1.0}}));
}

struct RefusalCase {
    const char* name;
    ContinuousBeam beam;
    std::vector<double> settlement;
    // A part of the message that must appear in the refusal, not the whole of it.
    const char* words;
};

TEST(ElasticSupports, RefusesSpringsAndSettlementsThatCannotStandNamingWhy) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    // Two spans of 4 m, EI 1e4 kNm^2 and 2e4, pinned, on the springs given.
    const auto onSprings = [](std::vector<double> spring) {
        return elasticBeam({4, 4}, {1e4, 2e4}, {pinned, pinned}, std::move(spring));
    };
    const ContinuousBeam rigid = onSprings({});
    ContinuousBeam relative = rigid, relativeOnSpring = onSprings({0, 1e4, 0});
    // Only the flag changes. The EI values are the same ones that are accepted as absolute, so the
    // refusal comes from the missing flag alone.
    relative.absoluteStiffness = relativeOnSpring.absoluteStiffness = false;
    const BeamEnds overhangLeft{cantilever, pinned}, overhangRight{pinned, cantilever};
    // Each beam breaks one rule. In the messages spans count from 1 and supports from 0, so the
    // second EI is campata 2 and the second spring appoggio 1. Springs of 1e-320 are above 0 and a
    // settlement of 1e306 is finite, so no bound on a single entry stops them: it is the sums that
    // overflow, as 1 / 1e-320 and 1e9 * 1e306 both do. In the last case one support under two
    // overhangs lets the beam tip over, with or without a spring.
    const RefusalCase cases[] = {
        {"a spring without absolute stiffness", relativeOnSpring, {}, "rigidezza EI assoluta"},
        {"a settlement without absolute stiffness", relative, {0, 0.01, 0}, "rigidezza EI assoluta"},
        {"absolute stiffness without EI", elasticBeam({4, 4}, {}, {pinned, pinned}), {},
         "una rigidezza per ogni campata"},
        {"EI above 1e9", elasticBeam({4, 4}, {1e4, 2e9}, {pinned, pinned}), {},
         "campata 2: la rigidezza EI deve essere maggiore di 0 e al più 1e9 kNm²"},
        {"EI of 0", elasticBeam({4, 4}, {1e4, 0}, {pinned, pinned}), {},
         "campata 2: la rigidezza EI deve essere positiva"},
        {"a spring under a left free end", elasticBeam({2, 4}, {1e4, 1e4}, overhangLeft, {1e4, 0, 0}), {},
         "appoggio 0: l'estremo libero di uno sbalzo non sta su una molla"},
        {"a spring under a right free end", elasticBeam({4, 2}, {1e4, 1e4}, overhangRight, {0, 0, 1e4}), {},
         "appoggio 2: l'estremo libero di uno sbalzo non sta su una molla"},
        {"a settlement under a free end", elasticBeam({4, 2}, {1e4, 1e4}, overhangRight), {0, 0, 0.01},
         "appoggio 2: l'estremo libero di uno sbalzo non ha cedimenti"},
        {"a spring below 0", onSprings({0, -5, 0}), {},
         "appoggio 1: la rigidezza della molla deve essere maggiore di 0 e al più 1e9 kN/m"},
        {"a spring above 1e9", onSprings({0, 0, 2e9}), {},
         "appoggio 2: la rigidezza della molla deve essere maggiore di 0 e al più 1e9 kN/m"},
        {"a spring not a number", onSprings({0, nan, 0}), {}, "appoggio 1: la rigidezza della molla non è un numero"},
        {"a spring not finite", onSprings({inf, 0, 0}), {}, "appoggio 0: la rigidezza della molla non è un numero"},
        {"a settlement not a number", rigid, {0, nan, 0}, "appoggio 1: il cedimento non è un numero"},
        {"a settlement not finite", rigid, {-inf, 0, 0}, "appoggio 0: il cedimento non è un numero"},
        {"springs not one per support", onSprings({0, 1e4}), {}, "una molla per ogni appoggio"},
        {"settlements not one per support", rigid, {0, 0.01}, "un cedimento per ogni appoggio"},
        {"springs too soft for the numbers", elasticBeam({4}, {1e4}, {pinned, pinned}, {1e-320, 1e-320}), {},
         "molle troppo cedevoli o cedimenti troppo grandi"},
        {"a settlement too large for the numbers", elasticBeam({4, 4}, {1e9, 1e9}, {pinned, pinned}), {0, 1e306, 0},
         "molle troppo cedevoli o cedimenti troppo grandi"},
        {"a mechanism on springs", elasticBeam({2, 4}, {1e4, 1e4}, {cantilever, cantilever}, {0, 1e4, 0}), {},
         "meccanismo"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every span is loaded, one load per span, so that the number of loads is never the cause
        // of a refusal and the softest springs have something to carry.
        const std::vector<SpanLoading> loads = uniformLoads(std::vector<double>(c.beam.length.size(), 10));
        const Outcome<BeamSolution> outcome = solveContinuousBeam(c.beam, loads, c.settlement);
        // The refusal's words can be read only if there is one, so an accepted beam ends the test
        // here.
        ASSERT_FALSE(outcome);
        EXPECT_NE(outcome.refusal().find(c.words), std::string::npos) << outcome.refusal();
    }
    // The relative EI keeps its own bounds: 2e9 is no absolute EI, but a ratio it takes.
    EXPECT_TRUE(solveContinuousBeam(ContinuousBeam{{4}, {2e9}, {pinned, pinned}}, std::vector<double>{1}));
}

TEST(SettlementTerms, RefusesASettlementOnNoSupportOrUnderAFreeEnd) {
    struct Case {
        const char* name;
        BeamEnds ends;
        bool absolute;
        SupportSettlement settlement;
        const char* words;
    };
    // The beam has two spans, so its supports are 0 to 2; 3 and -1 are the first numbers outside
    // on each side.
    const Case cases[] = {
        {"beyond the last support", {pinned, pinned}, true, {3, 0.01},
         "cedimento dell'appoggio 3: la trave ha gli appoggi da 0 a 2"},
        {"before the first", {pinned, pinned}, true, {-1, 0.01},
         "cedimento dell'appoggio -1: la trave ha gli appoggi da 0 a 2"},
        {"under a free end", {cantilever, pinned}, true, {0, 0.01},
         "cedimento dell'appoggio 0: è l'estremo libero di uno sbalzo, non un appoggio"},
        {"without absolute stiffness", {pinned, pinned}, false, {1, 0.01},
         "cedimento dell'appoggio 1, molle e cedimenti vogliono la rigidezza EI assoluta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeamActions input{{{3, 4}, {1e4, 1e4}, c.ends, c.absolute, {}}, actionsNamed({"G1"}),
                          {uniformLoads({5, 5})}, {c.settlement}};
        // The refusal must come already when the actions are combined, before any envelope is
        // asked for.
        const Outcome<CombinedBeam> combined = combineActions(input, {});
        ASSERT_FALSE(combined);
        // With position 0, rfind matches only at the very start: the message must open with the
        // support at fault, where the solver's refusals above may have the words anywhere.
        EXPECT_EQ(combined.refusal().rfind(c.words, 0), 0u) << combined.refusal();
    }
}

}  // namespace
