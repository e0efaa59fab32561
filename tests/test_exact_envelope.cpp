// The exact envelope by superposition: the hand case, then against a brute-force
// search over every arrangement of every action's factors (each solved on its own
// by the three-moment equation, its span extremes by the closed form of a uniformly
// loaded span), for 1 to 4 spans, 2 to 4 actions, every state and both rules of the
// permanent actions; with point and patch loads against every arrangement sampled
// densely along the spans.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/exact_envelope.h"
#include "analysis/span_results.h"
#include "tests/support/random_loading.h"

// A beam the engine refuses, read as solved (*combineActions(...)), throws the
// standard report with the refusal: the test fails saying why.

namespace {

// Short names for the ends, so that a beam can be written in braces as span lengths, stiffnesses
// and the two ends. An empty stiffness list is accepted, as the hand case shows.
constexpr BeamEnd pinned = BeamEnd::pinned;
constexpr BeamEnd fixed = BeamEnd::fixed;
constexpr BeamEnd cantilever = BeamEnd::cantilever;

// Builds the list in the order of the names. That order matters: the rows of loads and the rows of
// factors are both indexed by an action's place in this list.
std::vector<Action> actionsNamed(const std::vector<std::string>& names, Psi psi = {0.7, 0.5, 0.3}) {
    std::vector<Action> actions;
    for (const std::string& n : names) {
        Action a = *actionNamed(n);
        // Only the variable actions take the given psi, and all of them take the same one. A test
        // that needs two variable actions to combine differently must change one afterwards.
        if (isVariable(a)) a.psi = psi;
        actions.push_back(a);
    }
    return actions;
}

// Uniform loads: q[action][span - 1].
BeamActions uniformBeam(ContinuousBeam beam, std::vector<Action> actions, const std::vector<std::vector<double>>& q) {
    // Row a of q becomes the loads of action a, each span with a uniform load and no points or
    // patches. Neither the number of rows nor their length is checked here; combineActions refuses
    // a mismatch.
    BeamActions b{std::move(beam), std::move(actions), {}};
    for (const auto& row : q) {
        std::vector<SpanLoading> loads;
        for (double v : row) loads.push_back({v, {}, {}});
        b.loads.push_back(loads);
    }
    return b;
}

// Two spans of 5 m, G1 10 and Q 10 kN/m, pinned: both spans at 1.3 10 + 1.5 10 = 28
// give MB = -28 25 / 8 = -87.5; span 1 at 28 beside span 2 at 10 gives
// MB = -(28 + 10) 25 / 16 = -59.375, VA = 70 - 11.875 = 58.125 and the largest
// moment 58.125^2 / 56 = 60.33 at 58.125 / 28 m.
TEST(ExactEnvelope, TheHandCase) {
    // Default rules. The factors expected below show what they must mean here: 1.3 or 1.0 for G1,
    // 1.5 or 0 for Q, with G1 free to change from one span to the next.
    const CombinedBeam beam = *combineActions(
        uniformBeam({{5, 5}, {}, {pinned, pinned}}, actionsNamed({"G1", "Q"}), {{10, 10}, {10, 10}}), {});
    // The envelope comes in two parallel parts: e.values holds the numbers and their places,
    // e.support and e.span hold the arrangement of factors that gives each number.
    const ExactEnvelope e = exactEnvelope(beam);
    EXPECT_NEAR(e.values.support[1].value, -87.5, 1e-9);
    // Factors are indexed by action, then by span - 1. They are compared exactly because they must
    // be the coefficients themselves, not results of arithmetic.
    EXPECT_EQ(e.support[1].factor, (std::vector<std::vector<double>>{{1.3, 1.3}, {1.5, 1.5}}));
    EXPECT_EQ(e.values.support[0].value, 0);
    EXPECT_NEAR(e.values.span[0].greatestMoment->value, 58.125 * 58.125 / 56, 1e-9);
    EXPECT_NEAR(e.values.span[0].greatestMoment->at, 58.125 / 28, 1e-9);
    EXPECT_EQ(e.span[0].greatestMoment.factor, (std::vector<std::vector<double>>{{1.3, 1.0}, {1.5, 0}}));
    // The end moment that goes with the largest span moment is that of its own arrangement,
    // -59.375, and not the envelope's -87.5 at the same support. Mixing the two would give a span
    // that is not in equilibrium.
    EXPECT_NEAR(spanUnder(beam, e.span[0].greatestMoment, 1).md, -59.375, 1e-9);
    EXPECT_NEAR(e.values.span[0].left.greatestShear->value, 58.125, 1e-9);
    // The beam and its loads are symmetrical, so span 2 mirrors span 1: the same value, at 5 -
    // 2.076 = 2.924 m from its left end.
    EXPECT_NEAR(e.values.span[1].greatestMoment->value, e.values.span[0].greatestMoment->value, 1e-9);
    EXPECT_NEAR(e.values.span[1].greatestMoment->at, 5 - 58.125 / 28, 1e-9);
    // The least shear at the right end of span 1: both spans at 28, VB = -70 - 17.5.
    EXPECT_NEAR(e.values.span[0].right.leastShear->value, -87.5, 1e-9);

    // Three arrangements are left: full load for the middle support, and one for each span. The
    // pinned ends have no moment and add none. The checks below also fix the order, support first
    // and then the spans from left to right.
    const std::vector<CriticalArrangement> critical = criticalArrangements(beam, e);
    ASSERT_EQ(critical.size(), 3u);
    EXPECT_EQ(critical[0].supports, std::vector<int>{1});
    EXPECT_EQ(critical[1].spans, std::vector<int>{1});
    EXPECT_EQ(critical[2].spans, std::vector<int>{2});
}

TEST(ExactEnvelope, RepeatedArrangementsAreWrittenOnce) {
    // One span fixed at both ends: the same arrangement gives both end moments and
    // the span's largest moment.
    const CombinedBeam beam =
        *combineActions(uniformBeam({{6}, {}, {fixed, fixed}}, actionsNamed({"G1", "G2", "Q"}), {{10}, {3}, {5}}), {});
    // Every load adds to both end moments and to the sagging, so all factors are the unfavourable
    // ones: q = 1.3 10 + 1.5 3 + 1.5 5 = 25 kN/m, which gives -25 36 / 12 = -75 at the ends and 25
    // 36 / 24 = 37.5 at midspan from one arrangement.
    const std::vector<CriticalArrangement> critical = criticalArrangements(beam, exactEnvelope(beam));
    ASSERT_EQ(critical.size(), 1u);
    EXPECT_EQ(critical[0].supports, (std::vector<int>{0, 1}));
    EXPECT_EQ(critical[0].spans, std::vector<int>{1});
    EXPECT_EQ(critical[0].arrangement.factor, (std::vector<std::vector<double>>{{1.3}, {1.5}, {1.5}}));
}

TEST(ExactEnvelope, ACantileverThatOnlyHogsGetsNoArrangementOfItsOwn) {
    // 5 m and a 2 m cantilever, G1 10 and Q 10 kN/m: the cantilever's moment is
    // -q x^2 / 2 from its tip under every arrangement, its greatest 0 at the tip; the
    // span beside it sags. Written: support 1's least moment and span 1's greatest.
    const CombinedBeam beam = *combineActions(
        uniformBeam({{5, 2}, {}, {pinned, cantilever}}, actionsNamed({"G1", "Q"}), {{10, 10}, {10, 10}}), {});
    const ExactEnvelope e = exactEnvelope(beam);
    // Stops the test here if the extreme is absent, since the next line reads through it.
    ASSERT_TRUE(e.values.span[1].greatestMoment);
    EXPECT_NEAR(e.values.span[1].greatestMoment->value, 0, 1e-9);
    // 28 kN/m on 2 m has its resultant 1 m from the support, so the moment is -56. Statics alone
    // fixes it, whatever the load on the 5 m span.
    EXPECT_NEAR(e.values.support[1].value, -28 * 4 / 2.0, 1e-9) << "1,3 10 + 1,5 10 on 2 m";
    const std::vector<CriticalArrangement> critical = criticalArrangements(beam, e);
    // One arrangement may serve several supports and spans, so the names are gathered from all of
    // them. The check is then on what is covered, not on how it is grouped.
    std::vector<int> supports, spans;
    for (const CriticalArrangement& c : critical) {
        supports.insert(supports.end(), c.supports.begin(), c.supports.end());
        spans.insert(spans.end(), c.spans.begin(), c.spans.end());
    }
    // Support 2 is the free tip and support 0 is pinned, so neither has a moment to cover. Span 2,
    // the cantilever, must be missing from the list of spans.
    EXPECT_EQ(supports, std::vector<int>{1});
    EXPECT_EQ(spans, std::vector<int>{1});
    // Turned round, the cantilever on the left, the same.
    const CombinedBeam mirrored = *combineActions(
        uniformBeam({{2, 5}, {}, {cantilever, pinned}}, actionsNamed({"G1", "Q"}), {{10, 10}, {10, 10}}), {});
    // The list is used again, so the first beam's spans must go. Only the spans are compared this
    // time; the 5 m span is now span 2.
    spans.clear();
    for (const CriticalArrangement& c : criticalArrangements(mirrored, exactEnvelope(mirrored)))
        spans.insert(spans.end(), c.spans.begin(), c.spans.end());
    EXPECT_EQ(spans, std::vector<int>{2});
}

// --- the brute force -------------------------------------------------------------

struct BruteExtremes {
    // One entry per support, ends included, so n + 1 of them. Only the least moment is kept, as
    // this is the one the envelope gives at a support.
    std::vector<double> supportMin;
    // One entry per span at index span - 1. Left and right are the shears at the two ends of the
    // span.
    std::vector<double> spanMax, spanMin, leftMax, leftMin, rightMax, rightMin;
};

// Every leader (each variable action, or none) times every choice of favourable or
// unfavourable factor for every action on every span (a permanent action under the
// whole-beam rule choosing once for all its spans). Each arrangement is solved on its
// own and its span extremes taken from the closed form of the uniformly loaded span.
BruteExtremes bruteForce(const BeamActions& input, const EnvelopeRules& rules) {
    const int n = static_cast<int>(input.beam.length.size());
    const int actions = static_cast<int>(input.actions.size());
    std::vector<int> leaders;
    for (int a = 0; a < actions; ++a)
        if (isVariable(input.actions[a])) leaders.push_back(a);
    // With permanent actions only, one pass is still needed. The leader -1 equals no action's
    // index, so nobody leads; with an empty list the loops would not run and the extremes would
    // stay infinite.
    if (leaders.empty()) leaders.push_back(-1);

    // The choices: (action, span) pairs, span 0 meaning every span.
    std::vector<std::pair<int, int>> choices;
    // Each choice doubles the work. Four actions on four spans, chosen span by span, make 16
    // choices and 65536 arrangements for each leader; with two permanent actions under the
    // whole-beam rule there are 2 + 8 = 10 choices and 1024 arrangements.
    for (int a = 0; a < actions; ++a) {
        const bool once = !isVariable(input.actions[a]) && rules.combination.permanents == PermanentRule::wholeBeam;
        if (once)
            choices.push_back({a, 0});
        else
            for (int s = 1; s <= n; ++s) choices.push_back({a, s});
    }
    BruteExtremes b;
    // Minima start at plus infinity and maxima at minus infinity, so the first arrangement
    // replaces them all and no made-up zero can win.
    b.supportMin.assign(n + 1, HUGE_VAL);
    for (auto* v : {&b.spanMin, &b.leftMin, &b.rightMin}) v->assign(n, HUGE_VAL);
    for (auto* v : {&b.spanMax, &b.leftMax, &b.rightMax}) v->assign(n, -HUGE_VAL);
    // The support of an overhang keeps its moment: statics fixes it.
    auto redistributed = [&](int k) {
        // The end supports keep the solved moment, a fixed end included; only supports between two
        // spans can be reduced.
        if (k <= 0 || k >= n) return false;
        // Support 1 carries a left overhang. With three spans and only the left end a cantilever,
        // support 2 is then the one support redistributed.
        if (k == 1 && input.beam.ends.left == cantilever) return false;
        return !(k == n - 1 && input.beam.ends.right == cantilever);
    };
    for (int leader : leaders)
        for (unsigned long bits = 0; bits < (1ul << choices.size()); ++bits) {
            // The loads are summed from zero for each arrangement, so nothing carries over from
            // the one before.
            std::vector<double> q(n, 0.0);
            for (std::size_t c = 0; c < choices.size(); ++c) {
                const auto [a, span] = choices[c];
                // The pair depends on whether this action leads, so it is looked up under the
                // current leader and not once for all.
                const FactorPair f = factorsOf(rules.combination, input.actions[a], a == leader);
                // Bit c decides choice c: with bits = 5, binary 101, choices 0 and 2 take the
                // unfavourable factor and choice 1 the favourable one. Both are tried whatever the
                // sign of the load, so it does not matter which of them is really adverse at a
                // given section.
                const double factor = (bits >> c) & 1 ? f.unfavourable : f.favourable;
                for (int s = 1; s <= n; ++s)
                    if (span == 0 || span == s) q[s - 1] += factor * input.loads[a][s - 1].uniform;
            }
            // The solver receives plain uniform loads with the factors already in them, so this
            // path shares no superposition with the envelope under test.
            BeamSolution solution = *solveContinuousBeam(input.beam, q);
            for (int k = 0; k <= n; ++k) {
                // The moment is reduced before the spans are read, and the loop finishes all
                // supports first. Each span's moments and shears then follow from the reduced end
                // moments and stay in equilibrium with its load.
                if (redistributed(k)) solution.supportMoment[k] *= rules.redistribution;
                b.supportMin[k] = std::min(b.supportMin[k], solution.supportMoment[k]);
            }
            for (int s = 0; s < n; ++s) {
                // Load and end moments come from the same arrangement. Taking the worst end
                // moments found so far would give extremes that no arrangement reaches.
                const SpanExtremes r = spanExtremes(
                    {input.beam.length[s], q[s], solution.supportMoment[s], solution.supportMoment[s + 1]});
                b.spanMax[s] = std::max(b.spanMax[s], r.largestMoment);
                b.spanMin[s] = std::min(b.spanMin[s], r.smallestMoment);
                b.leftMax[s] = std::max(b.leftMax[s], r.leftShear);
                b.leftMin[s] = std::min(b.leftMin[s], r.leftShear);
                b.rightMax[s] = std::max(b.rightMax[s], r.rightShear);
                b.rightMin[s] = std::min(b.rightMin[s], r.rightShear);
            }
        }
    return b;
}

// Every factor of the arrangement is one of its action's two under its leader.
void expectAnArrangement(const CombinedBeam& beam, const Arrangement& a) {
    // The comparison of factors is exact, with no tolerance: an interpolated or rounded factor
    // would not be a real arrangement. The index is cast to a signed type to be compared with the
    // leader.
    for (std::size_t i = 0; i < beam.input.actions.size(); ++i) {
        const FactorPair f = factorsOf(beam.rules.combination, beam.input.actions[i], static_cast<int>(i) == a.leader);
        for (double factor : a.factor[i]) {
            EXPECT_TRUE(factor == f.favourable || factor == f.unfavourable) << beam.input.actions[i].name << " " << factor;
        }
        // Under the whole-beam rule a permanent action has one factor for all its spans, so each
        // is compared with the first.
        if (!isVariable(beam.input.actions[i]) && beam.rules.combination.permanents == PermanentRule::wholeBeam) {
            EXPECT_TRUE(std::all_of(a.factor[i].begin(), a.factor[i].end(), [&](double v) { return v == a.factor[i][0]; }));
        }
    }
}

// Checks one beam in two ways: the envelope's numbers against the search, then each arrangement
// put back on the beam to see that it gives the number it is paired with. The scale is the size of
// moment to expect, and the tolerance is a billionth of it.
void expectEnvelopeIsTheBruteForce(const CombinedBeam& beam, const BruteExtremes& brute, double scale) {
    const ExactEnvelope e = exactEnvelope(beam);
    const int n = static_cast<int>(beam.input.beam.length.size());
    const double tolerance = 1e-9 * scale;
    for (int k = 0; k <= n; ++k) {
        EXPECT_NEAR(e.values.support[k].value, brute.supportMin[k], tolerance) << "support " << k;
        // An arrangement could have valid factors and still belong to another extreme; the moment
        // worked out under it shows that it belongs to this support.
        EXPECT_NEAR(supportMomentsUnder(beam, e.support[k])[k], e.values.support[k].value, tolerance);
        expectAnArrangement(beam, e.support[k]);
    }
    for (int s = 1; s <= n; ++s) {
        SCOPED_TRACE("span " + std::to_string(s));
        // Spans are numbered from 1 in the calls and messages and from 0 in the vectors, so both s
        // and i are kept.
        const std::size_t i = static_cast<std::size_t>(s - 1);
        const double l = beam.input.beam.length[i];
        EXPECT_NEAR(e.values.span[i].greatestMoment->value, brute.spanMax[i], tolerance);
        EXPECT_NEAR(e.values.span[i].leastMoment->value, brute.spanMin[i], tolerance);
        EXPECT_NEAR(e.values.span[i].left.greatestShear->value, brute.leftMax[i], tolerance);
        EXPECT_NEAR(e.values.span[i].left.leastShear->value, brute.leftMin[i], tolerance);
        EXPECT_NEAR(e.values.span[i].right.greatestShear->value, brute.rightMax[i], tolerance);
        EXPECT_NEAR(e.values.span[i].right.leastShear->value, brute.rightMin[i], tolerance);
        // Each extreme is given by its arrangement where it is said to be.
        const std::pair<const Extreme*, const Arrangement*> moments[] = {
            {&*e.values.span[i].greatestMoment, &e.span[i].greatestMoment},
            {&*e.values.span[i].leastMoment, &e.span[i].leastMoment}};
        for (const auto& [m, arrangement] : moments) {
            // The value is read at the place the envelope reports, so a wrong place fails even
            // when the value is right.
            EXPECT_NEAR(momentAt(spanUnder(beam, *arrangement, s), m->at), m->value, tolerance);
            expectAnArrangement(beam, *arrangement);
        }
        // The least end moments are the supports'.
        EXPECT_EQ(e.values.span[i].left.leastMoment.value, e.values.support[i].value);
        EXPECT_EQ(e.values.span[i].right.leastMoment.value, e.values.support[i + 1].value);
        // Exact, since the place of the right end is the span length itself and not something
        // computed.
        EXPECT_EQ(e.values.span[i].right.leastMoment.at, l);
        // At the left end the shear is taken just right of 0 and at the right end just left of l,
        // the sides that lie inside the span.
        EXPECT_NEAR(shearRightOf(spanUnder(beam, e.span[i].leftGreatestShear, s), 0), e.values.span[i].left.greatestShear->value, tolerance);
        EXPECT_NEAR(shearRightOf(spanUnder(beam, e.span[i].leftLeastShear, s), 0), e.values.span[i].left.leastShear->value, tolerance);
        EXPECT_NEAR(shearLeftOf(spanUnder(beam, e.span[i].rightGreatestShear, s), l), e.values.span[i].right.greatestShear->value,
                    tolerance);
        EXPECT_NEAR(shearLeftOf(spanUnder(beam, e.span[i].rightLeastShear, s), l), e.values.span[i].right.leastShear->value,
                    tolerance);
    }
}

// Draws both ends at random until the solver accepts them; two spans that are both cantilevers,
// for one, are refused as a mechanism.
BeamEnds randomEnds(std::mt19937& random, int spans) {
    const BeamEnd kinds[] = {pinned, fixed, cantilever};
    std::uniform_int_distribution<int> kind(0, 2);
    for (;;) {
        const BeamEnds ends{kinds[kind(random)], kinds[kind(random)]};
        // The ends are tried on equal 4 m spans with no load, before the caller has drawn its own
        // lengths. A refused pair uses up draws, so it also shifts the numbers that follow.
        if (solveContinuousBeam({std::vector<double>(spans, 4), {}, ends}, std::vector<double>(spans, 0)))
            return ends;
    }
}

TEST(ExactEnvelope, EqualsTheBruteForceOverEveryArrangement) {
    // With 1 to 4 spans, four states and two rules, these four sets make 128 beams.
    const std::vector<std::vector<std::string>> actionSets = {
        {"G1", "Q"}, {"G1", "G2", "Q"}, {"G1", "Q1", "Q2"}, {"G1", "G2", "Q1", "Q2"}};
    const LimitState states[] = {LimitState::ultimate, LimitState::characteristic, LimitState::frequent,
                                 LimitState::quasiPermanent};
    // One generator with a fixed seed serves the whole test, so a failure can be repeated. A draw
    // added or moved changes every beam after it.
    std::mt19937 random(18);
    std::uniform_real_distribution<double> length(1, 9);
    // The range reaches below zero, so some permanent loads push upwards and their larger factor
    // helps where a downward load would harm.
    std::uniform_real_distribution<double> permanent(-4, 30);
    std::uniform_real_distribution<double> variable(0, 25);
    std::uniform_real_distribution<double> stiffness(0.5, 2);
    for (int n = 1; n <= 4; ++n)
        for (const auto& names : actionSets)
            for (LimitState state : states)
                for (PermanentRule permanents : {PermanentRule::perSpan, PermanentRule::wholeBeam}) {
                    // The ends are drawn first, then a length and a stiffness in turn for each
                    // span; the two lists must end up equally long.
                    ContinuousBeam beam{{}, {}, randomEnds(random, n)};
                    for (int s = 0; s < n; ++s) {
                        beam.length.push_back(length(random));
                        beam.stiffness.push_back(stiffness(random));
                    }
                    // The second variable action of another category, so leading matters.
                    std::vector<Action> actions = actionsNamed(names);
                    if (names.back() == "Q2") actions.back().psi = categoryNamed("E")->psi;
                    std::vector<std::vector<double>> q;
                    for (const Action& a : actions) {
                        std::vector<double> row;
                        for (int s = 0; s < n; ++s) row.push_back(isVariable(a) ? variable(random) : permanent(random));
                        q.push_back(row);
                    }
                    EnvelopeRules rules;
                    rules.combination.state = state;
                    rules.combination.permanents = permanents;
                    // Set for three spans only, so both values of the flag meet every set of
                    // actions, state and rule.
                    rules.combination.g2Defined = n == 3;
                    // Redistribution is tried at the ultimate state on the longer beams; the other
                    // cases keep the default.
                    if (state == LimitState::ultimate && n >= 3) rules.redistribution = 0.8;
                    SCOPED_TRACE(std::to_string(n) + " spans, " + std::to_string(names.size()) + " actions, " +
                                 std::string(italianName(state)) +
                                 (permanents == PermanentRule::perSpan ? ", campata" : ", uniforme") + ", ends " +
                                 std::string(italianName(beam.ends.left)) + "-" + std::string(italianName(beam.ends.right)));
                    const BeamActions input = uniformBeam(beam, actions, q);
                    // The search takes the raw input and rules, not the combined beam, so a
                    // mistake made while combining cannot appear on both sides.
                    const CombinedBeam combined = *combineActions(input, rules);
                    // Loads near 100 kN/m on spans up to 9 m give a scale of 8100 and a tolerance
                    // of 8.1e-6.
                    expectEnvelopeIsTheBruteForce(combined, bruteForce(input, rules), 100 * 9 * 9);
                }
}

// --- point and patch loads ------------------------------------------------------------

// With point and patch loads every arrangement of a small beam is solved and sampled
// at many points and at every load: none goes beyond the envelope there, and the
// envelope's extremes are reached by their arrangements; the envelope at a point is
// the greatest and least of the arrangements there.
TEST(ExactEnvelope, PointAndPatchLoadsStayInsideTheEnvelope) {
    std::mt19937 random(21);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_real_distribution<double> value(0, 40);
    for (int trial = 0; trial < 12; ++trial) {
        // The number of spans repeats every 3 trials and the rule of the permanent actions every
        // 2, so the 12 trials meet each of the six pairs twice.
        const int n = 1 + trial % 3;
        ContinuousBeam beam{{}, {}, randomEnds(random, n)};
        for (int s = 0; s < n; ++s) beam.length.push_back(2 + 6 * unit(random));
        BeamActions input{beam, actionsNamed({"G1", "G2", "Q"}), {}};
        for (std::size_t a = 0; a < input.actions.size(); ++a) {
            std::vector<SpanLoading> row;
            for (int s = 0; s < n; ++s) {
                const double l = beam.length[s];
                // Only the first action has a uniform load; each action has at least one point
                // load on each span.
                SpanLoading load{a == 0 ? value(random) : 0, {{l * unit(random), value(random)}}, {}};
                // Now and then a point load on a support, which only its end shear feels.
                if ((trial + s) % 4 == 1) load.points.push_back({0, value(random)});
                if ((trial + s) % 4 == 3) load.points.push_back({l, value(random)});
                // Two draws give the ends of a patch in either order and are sorted below. If they
                // coincide no patch is added, so each patch has some length.
                const double c = l * unit(random);
                const double d = l * unit(random);
                if (c != d) load.patches.push_back({std::min(c, d), std::max(c, d), value(random)});
                row.push_back(load);
            }
            input.loads.push_back(row);
        }
        // Redistribution stays at its default. The search below uses the moments just as solved,
        // so the comparison holds only while that default leaves them alone.
        EnvelopeRules rules;
        rules.combination.permanents = trial % 2 == 0 ? PermanentRule::perSpan : PermanentRule::wholeBeam;
        const CombinedBeam combined = *combineActions(input, rules);
        const ExactEnvelope e = exactEnvelope(combined);
        const double tolerance = 1e-9 * 1e4;

        // The places to look at: a fine grid, every load's position, the extremes.
        std::vector<std::vector<double>> places(n);
        // The places are fixed before any arrangement is solved and are the same for all, so the
        // extremes can be kept by index. Load positions are added to the grid because the shear
        // jumps at a point load and the curves change form at the ends of a patch.
        for (int s = 0; s < n; ++s) {
            const double l = beam.length[s];
            for (int i = 0; i <= 400; ++i) places[s].push_back(l * i / 400);
            for (const auto& row : input.loads) {
                for (const PointLoad& p : row[s].points) places[s].push_back(p.distance);
                for (const PatchLoad& p : row[s].patches) {
                    places[s].push_back(p.from);
                    places[s].push_back(p.to);
                }
            }
        }
        // The combined beam's own terms are the choices here, each an action on one span or, with
        // span 0, on all. Nine terms would mean 512 arrangements.
        const int terms = static_cast<int>(combined.terms.size());
        // The greatest and least moment, shear just left and shear just right at each place.
        std::vector<std::vector<double>> greatest(n), least(n), leftMax(n), leftMin(n), rightMax(n), rightMin(n);
        for (int s = 0; s < n; ++s) {
            for (auto* v : {&greatest, &leftMax, &rightMax}) (*v)[s].assign(places[s].size(), -HUGE_VAL);
            for (auto* v : {&least, &leftMin, &rightMin}) (*v)[s].assign(places[s].size(), HUGE_VAL);
        }
        for (unsigned long bits = 0; bits < (1ul << terms); ++bits) {
            // Q is the only variable action, so the first leader is enough. The factors start at
            // 0, and an action on a span that no term covers would keep that 0.
            Arrangement a{combined.leaders.front(), std::vector<std::vector<double>>(3, std::vector<double>(n))};
            for (int t = 0; t < terms; ++t) {
                const EnvelopeTerm term = combined.terms[t];
                const FactorPair f = factorsOf(rules.combination, input.actions[term.action], term.action == a.leader);
                for (int s = 1; s <= n; ++s)
                    if (term.span == 0 || term.span == s)
                        a.factor[term.action][s - 1] = (bits >> t) & 1 ? f.unfavourable : f.favourable;
            }
            // The three actions are scaled and added into one loading per span, which is then
            // solved as a single case.
            std::vector<SpanLoading> loads(n);
            for (int s = 0; s < n; ++s)
                for (int i = 0; i < 3; ++i) addTo(loads[s], scaled(input.loads[i][s], a.factor[i][s]));
            // The outcome is kept and tested before it is read, so that a refusal is printed as
            // the reason of the failure.
            const Outcome<BeamSolution> solved = solveContinuousBeam(beam, loads);
            ASSERT_TRUE(solved) << solved.refusal();
            const BeamSolution& solution = *solved;
            for (int s = 0; s < n; ++s) {
                const LoadedSpan span{beam.length[s], loads[s], solution.supportMoment[s], solution.supportMoment[s + 1]};
                for (std::size_t i = 0; i < places[s].size(); ++i) {
                    const double m = momentAt(span, places[s][i]);
                    greatest[s][i] = std::max(greatest[s][i], m);
                    least[s][i] = std::min(least[s][i], m);
                    // The two shears differ only where a point load stands: a load of 10 kN leaves
                    // the right one 10 kN below the left one. Keeping one side only would miss
                    // half of the envelope there.
                    const double vl = shearLeftOf(span, places[s][i]);
                    const double vr = shearRightOf(span, places[s][i]);
                    leftMax[s][i] = std::max(leftMax[s][i], vl);
                    leftMin[s][i] = std::min(leftMin[s][i], vl);
                    rightMax[s][i] = std::max(rightMax[s][i], vr);
                    rightMin[s][i] = std::min(rightMin[s][i], vr);
                }
            }
        }
        for (int s = 1; s <= n; ++s) {
            SCOPED_TRACE("trial " + std::to_string(trial) + ", span " + std::to_string(s));
            // One result per place, in the order given. The size is asserted because the loop
            // below pairs the two lists by index.
            const std::vector<EnvelopeAt> along = envelopeAlong(combined, s, places[s - 1]);
            ASSERT_EQ(along.size(), places[s - 1].size());
            for (std::size_t i = 0; i < places[s - 1].size(); ++i) {
                const double x = places[s - 1][i];
                // Only a bound: the true extreme may fall between two places of the grid, so the
                // sampled value can stay a little under it. At the places themselves equality is
                // required, just below.
                EXPECT_LE(greatest[s - 1][i], e.values.span[s - 1].greatestMoment->value + tolerance) << x;
                EXPECT_GE(least[s - 1][i], e.values.span[s - 1].leastMoment->value - tolerance) << x;
                const EnvelopeAt& at = along[i];
                EXPECT_NEAR(at.momentMax, greatest[s - 1][i], tolerance) << x;
                EXPECT_NEAR(at.momentMin, least[s - 1][i], tolerance) << x;
                EXPECT_NEAR(at.shearLeftMax, leftMax[s - 1][i], tolerance) << x;
                EXPECT_NEAR(at.shearLeftMin, leftMin[s - 1][i], tolerance) << x;
                EXPECT_NEAR(at.shearRightMax, rightMax[s - 1][i], tolerance) << x;
                EXPECT_NEAR(at.shearRightMin, rightMin[s - 1][i], tolerance) << x;
                // Asking for one place must give the very same number as asking for the whole
                // list, hence no tolerance.
                EXPECT_EQ(envelopeAt(combined, s, x).momentMax, at.momentMax) << x;
            }
            const SpanEnvelope& values = e.values.span[s - 1];
            // The bound above would also hold for an envelope that is too wide; this shows that
            // the extremes are really reached.
            EXPECT_NEAR(momentAt(spanUnder(combined, e.span[s - 1].greatestMoment, s), values.greatestMoment->at),
                        values.greatestMoment->value, tolerance);
            EXPECT_NEAR(momentAt(spanUnder(combined, e.span[s - 1].leastMoment, s), values.leastMoment->at),
                        values.leastMoment->value, tolerance);
        }
    }
}

// The loads of a span listed in another order are the same beam: every value of the
// envelope, the arrangements, the point-load shears and the pieces to draw come out
// to the bit, many loads on a span among them.
TEST(ExactEnvelope, TheOrderTheLoadsAreListedInChangesNothing) {
    std::mt19937 random(33);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_real_distribution<double> value(0, 40);
    for (int trial = 0; trial < 6; ++trial) {
        const int n = 1 + trial % 3;
        ContinuousBeam beam{{}, {}, randomEnds(random, n)};
        for (int s = 0; s < n; ++s) beam.length.push_back(2 + 6 * unit(random));
        BeamActions input{beam, actionsNamed({"G1", "Q1", "Q2"}), {}};
        for (std::size_t a = 0; a < input.actions.size(); ++a) {
            std::vector<SpanLoading> row;
            for (int s = 0; s < n; ++s) {
                SpanLoading load = randomLoading(random, beam.length[s], 0, 40);
                // Thirty more loads on each span make long sums, in which a different order of
                // adding is likely to show in the last digits.
                for (int i = 0; i < 30; ++i) load.points.push_back({beam.length[s] * unit(random), value(random)});
                row.push_back(load);
            }
            input.loads.push_back(row);
        }
        // The copy differs only in the order inside each span's lists: no load moves to another
        // span or action.
        BeamActions shuffled = input;
        for (auto& row : shuffled.loads)
            for (SpanLoading& load : row) {
                std::shuffle(load.points.begin(), load.points.end(), random);
                std::shuffle(load.patches.begin(), load.patches.end(), random);
            }
        const EnvelopeRules rules;
        const CombinedBeam one = *combineActions(input, rules), other = *combineActions(shuffled, rules);
        const ExactEnvelope e = exactEnvelope(one), f = exactEnvelope(other);
        // Compared without tolerance. Floating-point sums depend on their order: 1e16 + 1 - 1e16
        // gives 0, while 1e16 - 1e16 + 1 gives 1. Equality to the bit therefore needs results that
        // do not depend on the order of the lists.
        EXPECT_EQ(e.support, f.support);
        ASSERT_EQ(e.span.size(), f.span.size());
        for (int s = 0; s < n; ++s) {
            SCOPED_TRACE("trial " + std::to_string(trial) + ", span " + std::to_string(s + 1));
            EXPECT_EQ(e.span[s].greatestMoment, f.span[s].greatestMoment);
            EXPECT_EQ(e.span[s].leastMoment, f.span[s].leastMoment);
            EXPECT_EQ(e.values.span[s].greatestMoment->value, f.values.span[s].greatestMoment->value);
            EXPECT_EQ(e.values.span[s].greatestMoment->at, f.values.span[s].greatestMoment->at);
            EXPECT_EQ(e.values.span[s].leastMoment->value, f.values.span[s].leastMoment->value);
            EXPECT_EQ(e.values.span[s].left.greatestShear->value, f.values.span[s].left.greatestShear->value);
            EXPECT_EQ(e.values.span[s].right.leastShear->value, f.values.span[s].right.leastShear->value);
        }
        const std::vector<CriticalArrangement> critical = criticalArrangements(one, e);
        // Each beam uses critical arrangements from its own envelope, so the whole chain is
        // repeated on the shuffled loads and not only its last step.
        const std::vector<PointShearEnvelope> p = pointLoadShears(one, critical),
                                              q = pointLoadShears(other, criticalArrangements(other, f));
        ASSERT_EQ(p.size(), q.size());
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].at, q[i].at);
            EXPECT_EQ(p[i].leftGreatest.value, q[i].leftGreatest.value);
            EXPECT_EQ(p[i].rightLeast.value, q[i].rightLeast.value);
            // The condition is a position in the list of critical arrangements, so it would differ
            // if rounding broke a tie another way or changed that list.
            EXPECT_EQ(p[i].rightLeast.condition, q[i].rightLeast.condition);
        }
        const std::vector<SpanEnvelopeCurves> b = envelopeBranchesOf(one), c = envelopeBranchesOf(other);
        for (int s = 0; s < n; ++s) {
            // The number of pieces must agree before they are compared one by one; for each piece
            // the end and the coefficients c0 and c1 are checked.
            ASSERT_EQ(b[s].greatestMoment.size(), c[s].greatestMoment.size());
            for (std::size_t i = 0; i < b[s].greatestMoment.size(); ++i) {
                EXPECT_EQ(b[s].greatestMoment[i].to, c[s].greatestMoment[i].to);
                EXPECT_EQ(b[s].greatestMoment[i].value.c0, c[s].greatestMoment[i].value.c0);
                EXPECT_EQ(b[s].greatestMoment[i].value.c1, c[s].greatestMoment[i].value.c1);
            }
        }
    }
}

// The point-load shears are the envelope's on either side of every place, each named
// by the first condition whose shear there is it: against the shear of each
// condition's span worked out at the place.
TEST(ExactEnvelope, ThePointLoadShearsAreTheEnvelopeOnEitherSide) {
    std::mt19937 random(8);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_real_distribution<double> value(0, 40);
    ContinuousBeam beam{{5, 6.5, 4}, {}, {pinned, pinned}};
    BeamActions input{beam, actionsNamed({"G1", "G2", "Q"}), {}};
    for (std::size_t a = 0; a < 3; ++a) {
        std::vector<SpanLoading> row;
        for (double l : beam.length) {
            // Uniform load plus a patch over the middle half of the span, from 1 to 3.5 m on the 5
            // m one, so the shear also varies between the point loads.
            SpanLoading load{value(random), {}, {{0.2 * l, 0.7 * l, value(random)}}};
            for (int i = 0; i < 40; ++i) load.points.push_back({l * unit(random), value(random)});
            row.push_back(load);
        }
        input.loads.push_back(row);
    }
    const CombinedBeam combined = *combineActions(input, {});
    const std::vector<CriticalArrangement> critical = criticalArrangements(combined, exactEnvelope(combined));
    const std::vector<PointShearEnvelope> shears = pointLoadShears(combined, critical);
    // 3 actions on 3 spans with 40 point loads each: 360 entries, one for each load.
    EXPECT_EQ(shears.size(), 3u * 3 * 40);
    for (const PointShearEnvelope& p : shears) {
        const EnvelopeAt at = envelopeAt(combined, p.span, p.at);
        // Exact equality with the envelope worked out afresh at that single place.
        EXPECT_EQ(p.leftGreatest.value, at.shearLeftMax);
        EXPECT_EQ(p.rightLeast.value, at.shearRightMin);
        for (const Extreme* e : {&p.leftGreatest, &p.leftLeast, &p.rightGreatest, &p.rightLeast}) {
            // The pointer itself tells which side of the load the extreme belongs to, and so which
            // shear to work out below.
            const bool left = e == &p.leftGreatest || e == &p.leftLeast;
            // Conditions count from 1. It stays 0 when no critical arrangement gives this shear,
            // which can happen because the envelope covers every arrangement and the list only a
            // few.
            int first = 0;
            // The search stops at the first match, so of several conditions with the same shear
            // the lowest number is expected.
            for (std::size_t w = 0; w < critical.size() && first == 0; ++w) {
                const LoadedSpan span = spanUnder(combined, critical[w].arrangement, p.span);
                const double v = left ? shearLeftOf(span, p.at) : shearRightOf(span, p.at);
                // The tolerance grows with the value, and the 1 keeps it from vanishing near zero:
                // 1e-9 at 0 and about 1e-7 at 100.
                if (std::fabs(v - e->value) <= 1e-9 * (1 + std::fabs(e->value))) first = static_cast<int>(w) + 1;
            }
            EXPECT_EQ(e->condition, first) << "span " << p.span << " at " << p.at;
        }
    }
}

TEST(ExactEnvelope, RefusesActionsThatDoNotMatchTheBeam) {
    const ContinuousBeam beam{{4, 4}, {}, {pinned, pinned}};
    struct RefusalCase {
        BeamActions input;
        const char* reason;
    };
    // Each input breaks one condition: no actions, one row of loads for two actions, one span's
    // load for two spans, a point load at 5 m on a 4 m span, and ends that make a mechanism. Where
    // one action or span is at fault the message names it, counting spans from 1.
    const RefusalCase cases[] = {
        {{beam, {}, {}}, "non c'è nessuna azione"},
        {{beam, actionsNamed({"G1", "Q"}), {{SpanLoading{}, SpanLoading{}}}}, "ci vuole un carico per ogni azione"},
        {{beam, actionsNamed({"G1"}), {{SpanLoading{}}}}, "G1: ci vuole un carico per ogni campata"},
        {{beam, actionsNamed({"G1", "Q"}), {{SpanLoading{}, SpanLoading{}}, {SpanLoading{}, SpanLoading{0, {{5, 1}}, {}}}}},
         "Q, campata 2: il carico concentrato a 5,00 m è fuori dalla campata, lunga 4,00 m"},
        {{{{4, 4}, {}, {cantilever, cantilever}}, actionsNamed({"G1"}), {{SpanLoading{}, SpanLoading{}}}},
         "due campate entrambe a sbalzo sono un meccanismo: ruotano attorno al loro unico appoggio"},
    };
    for (const RefusalCase& c : cases) {
        // The outcome is not read through here, as that would throw; it is tested as false and its
        // text compared in full, decimal commas included.
        const Outcome<CombinedBeam> combined = combineActions(c.input, {});
        EXPECT_FALSE(combined);
        EXPECT_EQ(combined.refusal(), c.reason);
    }
}

}  // namespace
