// Reactions, deflections and the concomitant values beside the envelope's extremes:
// closed forms of the textbook beams, every arrangement tried one by one (each
// solved afresh by the three-moment equation, its reactions read from the jump of
// the shear at each support), and random beams against the direct stiffness method
// of tests/reference/stiffness_beam.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/support_results.h"
#include "tests/reference/stiffness_beam.h"
#include "tests/support/random_loading.h"

namespace {

constexpr BeamEnd pinned = BeamEnd::pinned;
constexpr BeamEnd fixed = BeamEnd::fixed;
constexpr BeamEnd cantilever = BeamEnd::cantilever;

std::vector<Action> actionsNamed(const std::vector<std::string>& names) {
    std::vector<Action> actions;
    for (const std::string& n : names) {
        Action a = *actionNamed(n);
        if (isVariable(a)) a.psi = {0.7, 0.5, 0.3};
        actions.push_back(a);
    }
    return actions;
}

EnvelopeRules inState(LimitState state) {
    EnvelopeRules rules;
    rules.combination.state = state;
    return rules;
}

// One action G1 in the characteristic state, factor 1 wherever it stands: every
// arrangement is the loading itself.
CombinedBeam alone(const ContinuousBeam& beam, const std::vector<SpanLoading>& loads) {
    return *combineActions({beam, actionsNamed({"G1"}), {loads}}, inState(LimitState::characteristic));
}

std::vector<SpanLoading> uniformLoads(const std::vector<double>& q) {
    std::vector<SpanLoading> loads;
    for (double v : q) loads.push_back({v, {}, {}});
    return loads;
}

// The loads of every span under an arrangement.
std::vector<SpanLoading> loadsUnder(const BeamActions& input, const Arrangement& a) {
    std::vector<SpanLoading> loads(input.beam.length.size());
    for (std::size_t s = 0; s < loads.size(); ++s)
        for (std::size_t i = 0; i < input.actions.size(); ++i) addTo(loads[s], scaled(input.loads[i][s], a.factor[i][s]));
    return loads;
}

// Span s of the arrangement's loads solved on their own, not by superposition.
std::vector<LoadedSpan> solvedAfresh(const BeamActions& input, const Arrangement& a) {
    const std::vector<SpanLoading> loads = loadsUnder(input, a);
    const BeamSolution solution = *solveContinuousBeam(input.beam, loads);
    std::vector<LoadedSpan> spans;
    for (std::size_t s = 0; s < loads.size(); ++s)
        spans.push_back({input.beam.length[s], loads[s], solution.supportMoment[s], solution.supportMoment[s + 1]});
    return spans;
}

// Support k's reaction as the jump of the shear there, with the point loads that
// stand on the support itself (which the shear inside either span leaves out).
double reactionFromShear(const std::vector<LoadedSpan>& spans, std::size_t k) {
    double r = 0;
    if (k >= 1) {
        const LoadedSpan& left = spans[k - 1];
        r -= shearLeftOf(left, left.length);
        for (const PointLoad& p : left.loading.points)
            if (p.distance == left.length) r += p.force;
    }
    if (k < spans.size()) {
        const LoadedSpan& right = spans[k];
        r += shearRightOf(right, 0);
        for (const PointLoad& p : right.loading.points)
            if (p.distance == 0) r += p.force;
    }
    return r;
}

double totalLoad(const std::vector<LoadedSpan>& spans) {
    double sum = 0;
    for (const LoadedSpan& s : spans) {
        sum += s.loading.uniform * s.length;
        for (const PointLoad& p : s.loading.points) sum += p.force;
        for (const PatchLoad& p : s.loading.patches) sum += p.load * (p.to - p.from);
        for (const TrapezoidLoad& t : s.loading.trapezoids) sum += (t.loadFrom + t.loadTo) / 2 * (t.to - t.from);
    }
    return sum;
}

// Every arrangement of the terms' two factors under every leader.
std::vector<Arrangement> everyArrangement(const CombinedBeam& beam) {
    std::vector<Arrangement> out;
    const std::size_t terms = beam.terms.size();
    for (std::size_t l = 0; l < beam.leaders.size(); ++l)
        for (unsigned long bits = 0; bits < (1ul << terms); ++bits) {
            TermPick pick{0, beam.leaders[l], {}};
            for (std::size_t t = 0; t < terms; ++t) {
                const FactorPair& f = beam.termFactors[l][t];
                pick.factor.push_back((bits >> t) & 1 ? f.unfavourable : f.favourable);
            }
            out.push_back(arrangementOf(beam, pick));
        }
    return out;
}

BeamEnds randomEnds(std::mt19937& random, int spans) {
    const BeamEnd kinds[] = {pinned, fixed, cantilever};
    std::uniform_int_distribution<int> kind(0, 2);
    for (;;) {
        const BeamEnds ends{kinds[kind(random)], kinds[kind(random)]};
        if (solveContinuousBeam({std::vector<double>(spans, 4), {}, ends}, std::vector<double>(spans, 0))) return ends;
    }
}

// A small random beam: 1 to 3 spans, the actions named (G1, G2 and Q unless told)
// with every kind of load, a point load or a couple on a support now and then. A second
// variable action is of category E, so that which one leads matters.
BeamActions randomBeam(std::mt19937& random, int trial, const std::vector<std::string>& names = {"G1", "G2", "Q"}) {
    std::uniform_real_distribution<double> unit(0, 1);
    const int n = 1 + trial % 3;
    ContinuousBeam beam{{}, {}, randomEnds(random, n)};
    for (int s = 0; s < n; ++s) {
        beam.length.push_back(2 + 6 * unit(random));
        beam.stiffness.push_back(0.5 + 1.5 * unit(random));
    }
    BeamActions input{beam, actionsNamed(names), {}};
    if (names.back() == "Q2") input.actions.back().psi = categoryNamed("E")->psi;
    for (int a = 0; a < static_cast<int>(names.size()); ++a) {
        std::vector<SpanLoading> row;
        for (int s = 0; s < n; ++s) {
            const double l = beam.length[s];
            SpanLoading load = randomLoading(random, l, a == 0 ? -5 : 0, 40);
            if ((trial + s + a) % 5 == 1) load.points.push_back({0, 20 * unit(random)});
            if ((trial + s + a) % 5 == 3) load.points.push_back({l, 20 * unit(random)});
            // Now and then a permanent load lifts part of a span: its deflection there
            // changes sign, and so does its worse factor.
            if (a == 0 && (trial + s) % 3 == 0) load.points.push_back({l * unit(random), -60});
            if ((trial + s + a) % 4 == 2) {
                const double c = l * unit(random), d = l * unit(random);
                if (c != d) load.trapezoids.push_back({std::min(c, d), std::max(c, d), 40 * unit(random), 40 * unit(random)});
            }
            // A couple inside the span, or on one of its supports.
            if ((trial + s + a) % 3 == 1) {
                const double where = (trial + a) % 4 == 0 ? 0 : (trial + a) % 4 == 1 ? l : l * unit(random);
                load.couples.push_back({where, 60 * unit(random) - 30});
            }
            row.push_back(load);
        }
        input.loads.push_back(row);
    }
    return input;
}

// --- reactions -------------------------------------------------------------------

TEST(Reactions, TheTextbookBeams) {
    const double q = 10, l = 6, p = 30;
    struct Case {
        const char* name;
        ContinuousBeam beam;
        std::vector<SpanLoading> loads;
        std::vector<int> supports;  // those that hold the beam
        std::vector<double> reaction;
    };
    const SpanLoading none{};
    const Case cases[] = {
        {"simply supported, qL/2", {{l}, {}, {pinned, pinned}}, uniformLoads({q}), {0, 1}, {q * l / 2, q * l / 2}},
        {"two equal spans, 3qL/8 and 10qL/8",
         {{l, l}, {}, {pinned, pinned}},
         uniformLoads({q, q}),
         {0, 1, 2},
         {3 * q * l / 8, 10 * q * l / 8, 3 * q * l / 8}},
        {"propped cantilever, 5qL/8 at the fixed end",
         {{l}, {}, {fixed, pinned}},
         uniformLoads({q}),
         {0, 1},
         {5 * q * l / 8, 3 * q * l / 8}},
        {"cantilever, qL at its fixed end", {{l}, {}, {fixed, cantilever}}, uniformLoads({q}), {0}, {q * l}},
        {"cantilever on the left", {{l}, {}, {cantilever, fixed}}, uniformLoads({q}), {1}, {q * l}},
        // R_A = q (L^2 - a^2) / 2L, R_B = q (L + a)^2 / 2L.
        {"overhang of 2 m",
         {{l, 2}, {}, {pinned, cantilever}},
         uniformLoads({q, q}),
         {0, 1},
         {q * (l * l - 4) / (2 * l), q * (l + 2) * (l + 2) / (2 * l)}},
        {"point load at midspan", {{l}, {}, {pinned, pinned}}, {{0, {{l / 2, p}}, {}}}, {0, 1}, {p / 2, p / 2}},
        {"point load at a third", {{l}, {}, {pinned, pinned}}, {{0, {{l / 3, p}}, {}}}, {0, 1}, {2 * p / 3, p / 3}},
        {"point load on the middle support",
         {{l, l}, {}, {pinned, pinned}},
         {{0, {{l, p}}, {}}, none},
         {0, 1, 2},
         {0, p, 0}},
        {"point load on the left end", {{l, l}, {}, {pinned, pinned}}, {{0, {{0, p}}, {}}, none}, {0, 1, 2}, {p, 0, 0}},
        // A clockwise couple C: RA = -C / L, RB = C / L, wherever it stands.
        {"couple inside the span", {{l}, {}, {pinned, pinned}}, {{0, {}, {}, {}, {{2, 12}}}}, {0, 1}, {-12 / l, 12 / l}},
        {"couple on the right support", {{l}, {}, {pinned, pinned}}, {{0, {}, {}, {}, {{l, 12}}}}, {0, 1}, {-12 / l, 12 / l}},
        // A triangle rising to q: qL/6 and qL/3.
        {"triangular load", {{l}, {}, {pinned, pinned}}, {{0, {}, {}, {{0, l, 0, q}}}}, {0, 1}, {q * l / 6, q * l / 3}},
        {"point load on a cantilever's tip",
         {{2, l}, {}, {cantilever, pinned}},
         {{0, {{0, p}}, {}}, none},
         {1, 2},
         {p * (l + 2) / l, -p * 2 / l}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CombinedBeam beam = alone(c.beam, c.loads);
        const std::vector<ReactionEnvelope> r = reactionEnvelope(beam, {});
        ASSERT_EQ(r.size(), c.supports.size());
        for (std::size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].support, c.supports[i]);
            EXPECT_NEAR(r[i].greatest.value, c.reaction[i], 1e-9);
            EXPECT_NEAR(r[i].least.value, c.reaction[i], 1e-9);
            EXPECT_EQ(r[i].greatest.condition, 0);
        }
    }
}

// Two spans of 5 m, G1 10 and Q 10 kN/m at the ultimate state, pinned: RA at most
// with span 1 at 28 and span 2 at 10 (58,125, span 1's arrangement), at least the
// other way (25 - 38 5 / 16 = 13,125, span 2's); RB at most with both at 28
// (1,25 28 5 = 175, support 1's), at least with both at 10 (62,5, no condition's).
TEST(Reactions, TheHandCaseWithItsArrangementsAndConditions) {
    const CombinedBeam beam =
        *combineActions({{{5, 5}, {}, {pinned, pinned}}, actionsNamed({"G1", "Q"}), {uniformLoads({10, 10}), uniformLoads({10, 10})}},
                        {});
    const std::vector<CriticalArrangement> critical = criticalArrangements(beam, exactEnvelope(beam));
    ASSERT_EQ(critical.size(), 3u);
    const std::vector<ReactionEnvelope> r = reactionEnvelope(beam, critical);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[0].greatest.value, 58.125, 1e-9);
    EXPECT_EQ(r[0].greatest.condition, 2);
    EXPECT_NEAR(r[0].least.value, 13.125, 1e-9);
    EXPECT_EQ(r[0].least.condition, 3);
    EXPECT_EQ(r[0].leastArrangement.factor, (std::vector<std::vector<double>>{{1.0, 1.3}, {0, 1.5}}));
    EXPECT_NEAR(r[1].greatest.value, 175, 1e-9);
    EXPECT_EQ(r[1].greatest.condition, 1);
    EXPECT_NEAR(r[1].least.value, 62.5, 1e-9);
    EXPECT_EQ(r[1].least.condition, 0);
    EXPECT_EQ(r[1].leastArrangement.factor, (std::vector<std::vector<double>>{{1.0, 1.0}, {0, 0}}));
    EXPECT_NEAR(r[2].greatest.value, 58.125, 1e-9);
    for (const ReactionEnvelope& e : r) {
        EXPECT_NEAR(reactionsUnder(beam, e.greatestArrangement)[e.support], e.greatest.value, 1e-9);
        EXPECT_NEAR(reactionsUnder(beam, e.leastArrangement)[e.support], e.least.value, 1e-9);
        EXPECT_FALSE(e.greatest.concomitant);
    }
}

// Every arrangement of random beams solved afresh: its reactions (the jumps of its
// shear) add up to its load and are the engine's; the envelope is their greatest
// and least, named by the first condition that gives it.
TEST(Reactions, EveryArrangementTriedOneByOne) {
    std::mt19937 random(5);
    for (int trial = 0; trial < 24; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const BeamActions input = randomBeam(random, trial);
        EnvelopeRules rules;
        rules.combination.permanents = trial % 2 == 0 ? PermanentRule::perSpan : PermanentRule::wholeBeam;
        rules.combination.state = trial % 4 == 3 ? LimitState::characteristic : LimitState::ultimate;
        const CombinedBeam beam = *combineActions(input, rules);
        const std::vector<CriticalArrangement> critical = criticalArrangements(beam, exactEnvelope(beam));
        const std::vector<ReactionEnvelope> envelope = reactionEnvelope(beam, critical);
        const std::size_t supports = input.beam.length.size() + 1;
        std::vector<double> greatest(supports, -HUGE_VAL), least(supports, HUGE_VAL);
        for (const Arrangement& a : everyArrangement(beam)) {
            const std::vector<LoadedSpan> spans = solvedAfresh(input, a);
            const std::vector<double> engine = reactionsUnder(beam, a);
            double sum = 0;
            for (std::size_t k = 0; k < supports; ++k) {
                const double r = reactionFromShear(spans, k);
                EXPECT_NEAR(engine[k], r, 1e-9 * 1e3) << "support " << k;
                sum += engine[k];
                greatest[k] = std::max(greatest[k], r);
                least[k] = std::min(least[k], r);
            }
            EXPECT_NEAR(sum, totalLoad(spans), 1e-9 * 1e3);
        }
        const BeamEnds ends = input.beam.ends;
        std::size_t i = 0;
        for (std::size_t k = 0; k < supports; ++k) {
            const bool freeEnd = (k == 0 && ends.left == cantilever) || (k == supports - 1 && ends.right == cantilever);
            if (freeEnd) continue;
            ASSERT_LT(i, envelope.size());
            const ReactionEnvelope& r = envelope[i++];
            EXPECT_EQ(r.support, static_cast<int>(k));
            EXPECT_NEAR(r.greatest.value, greatest[k], 1e-9 * 1e3) << "support " << k;
            EXPECT_NEAR(r.least.value, least[k], 1e-9 * 1e3) << "support " << k;
            for (const auto& [e, arrangement] : {std::pair{&r.greatest, &r.greatestArrangement}, std::pair{&r.least, &r.leastArrangement}}) {
                EXPECT_NEAR(reactionFromShear(solvedAfresh(input, *arrangement), k), e->value, 1e-9 * 1e3);
                int first = 0;
                for (std::size_t w = 0; w < critical.size() && first == 0; ++w)
                    if (std::fabs(reactionsUnder(beam, critical[w].arrangement)[k] - e->value) <= 1e-9 * (1 + std::fabs(e->value)))
                        first = static_cast<int>(w) + 1;
                EXPECT_EQ(e->condition, first);
            }
        }
        EXPECT_EQ(i, envelope.size());
    }
}

// --- concomitants ----------------------------------------------------------------

// The hand case of the reactions: span 1's greatest moment stands where its shear
// is 0; support 1's least moment, both spans at 28, has -87,5 on its left and +87,5
// on its right (equal: the left one); the greatest shear at A meets no moment at a
// pinned end; the least at B's left meets MB = -87,5.
TEST(Concomitants, TheHandCase) {
    const CombinedBeam beam =
        *combineActions({{{5, 5}, {}, {pinned, pinned}}, actionsNamed({"G1", "Q"}), {uniformLoads({10, 10}), uniformLoads({10, 10})}},
                        {});
    const ExactEnvelope e = exactEnvelope(beam);
    EXPECT_NEAR(*e.values.span[0].greatestMoment->concomitant, 0, 1e-9);
    EXPECT_NEAR(*e.values.support[1].concomitant, -87.5, 1e-9);
    // Support 0 takes no moment: every term at its favourable factor, 3 10 5 / 8.
    EXPECT_NEAR(*e.values.support[0].concomitant, 18.75, 1e-9);
    EXPECT_NEAR(*e.values.span[0].left.greatestShear->concomitant, 0, 1e-9);
    EXPECT_NEAR(*e.values.span[0].right.leastShear->concomitant, -87.5, 1e-9);
    EXPECT_NEAR(*e.values.span[1].left.greatestShear->concomitant, -87.5, 1e-9);
    // Span 2's left end is support 1 seen from span 2: the shear on its side.
    EXPECT_NEAR(*e.values.span[1].left.leastMoment.concomitant, 87.5, 1e-9);
    EXPECT_NEAR(*e.values.span[0].right.leastMoment.concomitant, -87.5, 1e-9);

    // The tables read them from the named envelope.
    const Envelope named = envelopeOfConditions(beam, e, criticalArrangements(beam, e));
    EXPECT_EQ(named.support[1].concomitant, e.values.support[1].concomitant);
    EXPECT_EQ(named.span[0].greatestMoment->concomitant, e.values.span[0].greatestMoment->concomitant);
    EXPECT_EQ(named.span[1].right.leastShear->concomitant, e.values.span[1].right.leastShear->concomitant);
}

// A point load at a third of a simply supported span: the greatest moment is under
// it, where the shear jumps from 2P/3 to -P/3; the larger side is taken. Beside the
// shears on either side of it the moment 2PL/9.
TEST(Concomitants, UnderAPointLoadTheLargerSide) {
    const double l = 6, p = 30;
    const CombinedBeam beam = alone({{l}, {}, {pinned, pinned}}, {{0, {{l / 3, p}}, {}}});
    const ExactEnvelope e = exactEnvelope(beam);
    EXPECT_NEAR(e.values.span[0].greatestMoment->at, l / 3, 1e-12);
    EXPECT_NEAR(*e.values.span[0].greatestMoment->concomitant, 2 * p / 3, 1e-9);
    const std::vector<PointShearEnvelope> shears = pointLoadShears(beam, criticalArrangements(beam, e));
    ASSERT_EQ(shears.size(), 1u);
    for (const Extreme* x : {&shears[0].leftGreatest, &shears[0].leftLeast, &shears[0].rightGreatest, &shears[0].rightLeast})
        EXPECT_NEAR(*x->concomitant, 2 * p * l / 9, 1e-9);
    // Moved to two thirds the right side is the larger.
    const CombinedBeam mirrored = alone({{l}, {}, {pinned, pinned}}, {{0, {{2 * l / 3, p}}, {}}});
    EXPECT_NEAR(*exactEnvelope(mirrored).values.span[0].greatestMoment->concomitant, -2 * p / 3, 1e-9);
}

// Random beams: beside every extreme the other quantity of its arrangement solved
// afresh, at its abscissa, the larger side of a jump; beside the point-load shears
// the moment of an arrangement that gives the shear.
TEST(Concomitants, EachSideOfAPointLoadWithACoupleTakesItsOwnMoment) {
    // 4 m simply supported, 10 kN/m, 30 kN and a couple of -20 kNm at 1 m: RA = 47,5,
    // V = 37,5 just left, 7,5 just right; M = 42,5 just left, 22,5 just right.
    SpanLoading loading{10, {{1, 30}}, {}, {}, {{1, -20}}};
    const CombinedBeam beam = alone({{4}, {}, {pinned, pinned}}, {loading});
    const std::vector<PointShearEnvelope> shears = pointLoadShears(beam, {});
    ASSERT_EQ(shears.size(), 1u);
    const PointShearEnvelope& p = shears[0];
    EXPECT_NEAR(p.leftGreatest.value, 37.5, 1e-9);
    EXPECT_NEAR(p.rightGreatest.value, 7.5, 1e-9);
    EXPECT_NEAR(*p.leftGreatest.concomitant, 42.5, 1e-9);
    EXPECT_NEAR(*p.leftLeast.concomitant, 42.5, 1e-9);
    EXPECT_NEAR(*p.rightGreatest.concomitant, 22.5, 1e-9);
    EXPECT_NEAR(*p.rightLeast.concomitant, 22.5, 1e-9);
}

TEST(Concomitants, AreTheArrangementsOwnValues) {
    std::mt19937 random(12);
    for (int trial = 0; trial < 18; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const BeamActions input = randomBeam(random, trial);
        const CombinedBeam beam = *combineActions(input, {});
        const ExactEnvelope e = exactEnvelope(beam);
        const int n = static_cast<int>(input.beam.length.size());
        const double tolerance = 1e-9 * 1e3;
        const auto larger = [](double a, double b) { return std::fabs(b) > std::fabs(a) ? b : a; };
        for (int k = 0; k <= n; ++k) {
            const std::vector<LoadedSpan> spans = solvedAfresh(input, e.support[k]);
            double shear = k == 0 ? shearRightOf(spans[0], 0) : shearLeftOf(spans[k - 1], spans[k - 1].length);
            if (k > 0 && k < n) shear = larger(shear, shearRightOf(spans[k], 0));
            ASSERT_TRUE(e.values.support[k].concomitant);
            EXPECT_NEAR(*e.values.support[k].concomitant, shear, tolerance) << "support " << k;
        }
        for (int s = 1; s <= n; ++s) {
            const SpanEnvelope& v = e.values.span[s - 1];
            const SpanArrangements& a = e.span[s - 1];
            const double l = input.beam.length[s - 1];
            for (const auto& [m, arrangement] : {std::pair{&*v.greatestMoment, &a.greatestMoment}, std::pair{&*v.leastMoment, &a.leastMoment}}) {
                const LoadedSpan span = solvedAfresh(input, *arrangement)[s - 1];
                EXPECT_NEAR(*m->concomitant, larger(shearLeftOf(span, m->at), shearRightOf(span, m->at)), tolerance);
            }
            const struct {
                const std::optional<Extreme>& shear;
                const Arrangement& arrangement;
                double x;
            } shears[] = {{v.left.greatestShear, a.leftGreatestShear, 0},
                          {v.left.leastShear, a.leftLeastShear, 0},
                          {v.right.greatestShear, a.rightGreatestShear, l},
                          {v.right.leastShear, a.rightLeastShear, l}};
            for (const auto& c : shears)
                EXPECT_NEAR(*c.shear->concomitant, momentAt(solvedAfresh(input, c.arrangement)[s - 1], c.x), tolerance);
        }
        // At the point loads: some arrangement tried one by one gives the shear and,
        // with it, the moment said.
        const std::vector<Arrangement> every = everyArrangement(beam);
        for (const PointShearEnvelope& p : pointLoadShears(beam, criticalArrangements(beam, e))) {
            for (const Extreme* x : {&p.leftGreatest, &p.leftLeast, &p.rightGreatest, &p.rightLeast}) {
                const bool left = x == &p.leftGreatest || x == &p.leftLeast;
                bool met = false;
                for (const Arrangement& arrangement : every) {
                    const LoadedSpan span = spanUnder(beam, arrangement, p.span);
                    const double v = left ? shearLeftOf(span, p.at) : shearRightOf(span, p.at);
                    met = met || (std::fabs(v - x->value) <= tolerance &&
                                  std::fabs(momentAt(span, p.at) - *x->concomitant) <= tolerance);
                }
                EXPECT_TRUE(met) << "span " << p.span << " at " << p.at;
            }
        }
    }
}

// --- deflections -----------------------------------------------------------------

constexpr double ei = 20000;  // kNm^2

ContinuousBeam elastic(std::vector<double> lengths, BeamEnds ends) {
    const std::size_t n = lengths.size();
    return {std::move(lengths), std::vector<double>(n, ei), ends, true, {}};
}

// The integral of f over [a, b] by Gauss and Legendre's three points: exact for a
// polynomial of degree 5.
template <class F>
double gauss(const F& f, double a, double b) {
    const double h = (b - a) / 2, m = (a + b) / 2, r = std::sqrt(0.6);
    return h * (5 * f(m - h * r) + 8 * f(m) + 5 * f(m + h * r)) / 9;
}

// The integral of M(xi) g(xi) over [a, b] of a span, cut wherever M changes its
// formula (or jumps, at a couple) and at x, where the weight g does.
template <class G>
double momentIntegral(const LoadedSpan& s, double a, double b, double x, const G& g) {
    std::vector<double> cut = {a, b};
    const auto add = [&](double v) {
        if (v > a && v < b) cut.push_back(v);
    };
    add(x);
    for (const PointLoad& p : s.loading.points) add(p.distance);
    for (const PatchLoad& p : s.loading.patches) {
        add(p.from);
        add(p.to);
    }
    for (const TrapezoidLoad& t : s.loading.trapezoids) {
        add(t.from);
        add(t.to);
    }
    for (const ConcentratedMoment& c : s.loading.couples) add(c.distance);
    std::sort(cut.begin(), cut.end());
    double sum = 0;
    for (std::size_t i = 0; i + 1 < cut.size(); ++i)
        sum += gauss([&](double xi) { return momentAt(s, xi) * g(xi); }, cut[i], cut[i + 1]);
    return sum;
}

// The deflection (mm, downwards) of span s (from 0) at x of a beam on rigid supports
// solved afresh, by virtual work: the span's Green's function between its supports,
// a cantilever's from its support, turning as its neighbour's end turns.
double deflectionByVirtualWork(const std::vector<LoadedSpan>& spans, const ContinuousBeam& beam, std::size_t s,
                               double x) {
    const std::size_t n = spans.size();
    const LoadedSpan& span = spans[s];
    const double l = span.length;
    const auto slopeAtLeft = [&](std::size_t t) {
        const double lt = spans[t].length;
        return momentIntegral(spans[t], 0, lt, 0, [&](double xi) { return (lt - xi) / lt; }) / beam.stiffness[t];
    };
    const auto slopeAtRight = [&](std::size_t t) {
        const double lt = spans[t].length;
        return -momentIntegral(spans[t], 0, lt, 0, [&](double xi) { return xi / lt; }) / beam.stiffness[t];
    };
    double w = 0;
    if (s == 0 && beam.ends.left == cantilever) {
        const double turn = n > 1 ? slopeAtLeft(1) : 0;
        w = turn * (x - l) - momentIntegral(span, x, l, x, [&](double xi) { return xi - x; }) / beam.stiffness[s];
    } else if (s == n - 1 && beam.ends.right == cantilever) {
        const double turn = n > 1 ? slopeAtRight(n - 2) : 0;
        w = turn * x - momentIntegral(span, 0, x, x, [&](double xi) { return x - xi; }) / beam.stiffness[s];
    } else {
        w = momentIntegral(span, 0, l, x, [&](double xi) { return xi <= x ? xi * (l - x) / l : x * (l - xi) / l; }) /
            beam.stiffness[s];
    }
    return 1000 * w;
}

TEST(Deflections, TheTextbookBeams) {
    const double q = 10, l = 6, p = 30, a = 2;
    const double f = 1000 / ei;  // m to mm, over EI
    // The propped cantilever from its pin: w = q x (L^3 - 3 L x^2 + 2 x^3) / 48 EI,
    // greatest at x = L (1 + sqrt 33) / 16.
    const double propped = l * (1 + std::sqrt(33.0)) / 16;
    const double proppedMax = q * propped * (l * l * l - 3 * l * propped * propped + 2 * propped * propped * propped) / 48;
    const double triangleAt = l * std::sqrt(1 - std::sqrt(8.0 / 15));
    const double triangleMax = q * triangleAt *
                               (7 * std::pow(l, 4) - 10 * l * l * triangleAt * triangleAt + 3 * std::pow(triangleAt, 4)) /
                               (360 * l);
    struct Case {
        const char* name;
        ContinuousBeam beam;
        std::vector<SpanLoading> loads;
        int span;
        double fmax;  // mm
        double at;    // m
    };
    const SpanLoading none{};
    const Case cases[] = {
        {"simply supported, 5qL^4/384EI", elastic({l}, {pinned, pinned}), uniformLoads({q}), 1,
         5 * q * l * l * l * l / 384 * f, l / 2},
        {"point load at midspan, PL^3/48EI", elastic({l}, {pinned, pinned}), {{0, {{l / 2, p}}, {}}}, 1,
         p * l * l * l / 48 * f, l / 2},
        {"propped cantilever, pinned on the right", elastic({l}, {fixed, pinned}), uniformLoads({q}), 1, proppedMax * f,
         l - propped},
        {"propped cantilever, pinned on the left", elastic({l}, {pinned, fixed}), uniformLoads({q}), 1, proppedMax * f,
         propped},
        {"cantilever's tip, qL^4/8EI", elastic({l}, {fixed, cantilever}), uniformLoads({q}), 1, q * l * l * l * l / 8 * f, l},
        {"cantilever's tip on the left", elastic({l}, {cantilever, fixed}), uniformLoads({q}), 1,
         q * l * l * l * l / 8 * f, 0},
        {"cantilever's tip, PL^3/3EI", elastic({l}, {fixed, cantilever}), {{0, {{l, p}}, {}}}, 1, p * l * l * l / 3 * f, l},
        // q a^4 / 8EI and the support's turn q a^2 L / 6EI over a.
        {"overhang's tip, its support turning", elastic({l, a}, {pinned, cantilever}), {none, {q, {}, {}}}, 2,
         q * a * a * a * (3 * a + 4 * l) / 24 * f, a},
        {"overhang on the left", elastic({a, l}, {cantilever, pinned}), {{q, {}, {}}, none}, 1,
         q * a * a * a * (3 * a + 4 * l) / 24 * f, 0},
        // w = q x (7L^4 - 10L^2 x^2 + 3x^4) / 360 L EI, greatest at L sqrt(1 - sqrt(8/15)).
        {"triangular load rising to the right", elastic({l}, {pinned, pinned}), {{0, {}, {}, {{0, l, 0, q}}}}, 1,
         triangleMax * f, triangleAt},
        // A couple C at the tip: M = -C all along, C L^2 / 2EI.
        {"cantilever's tip under a couple", elastic({l}, {fixed, cantilever}), {{0, {}, {}, {}, {{l, 12}}}}, 1,
         12 * l * l / 2 * f, l},
        {"overhang's tip, its span loaded too: the turn back up", elastic({l, a}, {pinned, cantilever}), {none, {p, {}, {}}},
         2, p * a * a * a * (3 * a + 4 * l) / 24 * f, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CombinedBeam beam = alone(c.beam, c.loads);
        const std::vector<SpanDeflection> d = deflectionEnvelope(beam, {});
        ASSERT_EQ(d.size(), c.beam.length.size());
        const SpanDeflection& span = d[c.span - 1];
        EXPECT_EQ(span.span, c.span);
        EXPECT_NEAR(span.greatest.value, c.fmax, 1e-9 * c.fmax);
        EXPECT_NEAR(span.greatest.at, c.at, 1e-7);
        EXPECT_FALSE(span.greatest.concomitant);
        EXPECT_NEAR(deflectionUnder(beam, span.arrangement, c.span, span.greatest.at), span.greatest.value, 1e-9 * c.fmax);
    }
    // The propped cantilever's greatest, qL^4/185EI as the handbooks round it.
    const CombinedBeam beam = alone(elastic({l}, {fixed, pinned}), uniformLoads({q}));
    EXPECT_NEAR(deflectionEnvelope(beam, {})[0].greatest.value / (q * l * l * l * l / 185 * f), 1, 0.003);
    EXPECT_NEAR((l - deflectionEnvelope(beam, {})[0].greatest.at) / l, 0.4215, 5e-5);
    // The overhang with both spans loaded: the span's load lifts the tip by qL^3 a / 24EI.
    const CombinedBeam both = alone(elastic({l, a}, {pinned, cantilever}), uniformLoads({q, q}));
    const double tip = (q * a * a * a * (3 * a + 4 * l) - q * l * l * l * a) / 24 * f;
    const std::vector<SpanDeflectionCurves> curves = deflectionCurves(both, 1e-3);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_NEAR(curves[1].greatest.back().value, tip, 1e-9);
    EXPECT_EQ(curves[1].greatest.back().x, a);
    EXPECT_NEAR(deflectionUnder(both, exactEnvelope(both).support[1], 2, a), tip, 1e-9);
}

TEST(Deflections, CreepTheReferenceLengthAndNoneWithoutAbsoluteStiffness) {
    const CombinedBeam beam = alone(elastic({6, 2}, {pinned, cantilever}), uniformLoads({10, 10}));
    const double elasticValue = deflectionEnvelope(beam, {})[0].greatest.value;
    EXPECT_NEAR(deflectionEnvelope(beam, {}, 1.5)[0].greatest.value, 2.5 * elasticValue, 1e-12);
    // One arrangement only (G1 at 1): the curves are its deflection.
    const Arrangement only = exactEnvelope(beam).support[0];
    const std::vector<SpanDeflectionCurves> crept = deflectionCurves(beam, 0.01, 1.5);
    ASSERT_EQ(crept.size(), 2u);
    for (int s = 1; s <= 2; ++s)
        for (const CurvePoint& p : crept[s - 1].greatest)
            EXPECT_NEAR(p.value, 2.5 * deflectionUnder(beam, only, s, p.x), 1e-12) << p.x;
    EXPECT_EQ(deflectionReferenceLength(beam.input.beam, 1), 6);
    EXPECT_EQ(deflectionReferenceLength(beam.input.beam, 2), 4);
    EXPECT_EQ(deflectionReferenceLength(elastic({2, 5}, {cantilever, fixed}), 1), 4);

    ContinuousBeam relative = beam.input.beam;
    relative.absoluteStiffness = false;
    const CombinedBeam plainBeam = alone(relative, uniformLoads({10, 10}));
    EXPECT_TRUE(deflectionEnvelope(plainBeam, {}).empty());
    EXPECT_TRUE(deflectionCurves(plainBeam, 0.01).empty());
    EXPECT_EQ(deflectionUnder(plainBeam, exactEnvelope(plainBeam).support[1], 1, 3), 0);
}

// Every arrangement of random beams solved afresh, its deflection by virtual work:
// none goes past fmax anywhere, fmax's own arrangement reaches it where it is said
// to be, and every vertex of the curves is the greatest (least) of the arrangements
// there; between vertices the curve strays from that by less than the tolerance.
TEST(Deflections, CreepMakesTheBeamBendMoreButNotItsSupportsSettleMore) {
    // A fixed span whose right end settles, unloaded: its deflected shape does not
    // depend on EI (the settlement's moments do, and creep relaxes them), so the long
    // term by the effective modulus is the short term.
    {
        BeamActions input{elastic({5}, {fixed, fixed}), actionsNamed({"G1"}), {uniformLoads({0})}, {{1, 0.008}}};
        const CombinedBeam beam = *combineActions(input, inState(LimitState::quasiPermanent));
        const std::vector<SpanDeflectionCurves> shortTerm = deflectionCurves(beam, 1e-4);
        const std::vector<SpanDeflectionCurves> longTerm = deflectionCurves(beam, 1e-4, 3);
        ASSERT_EQ(shortTerm.at(0).greatest.size(), longTerm.at(0).greatest.size());
        for (std::size_t i = 0; i < shortTerm[0].greatest.size(); ++i)
            EXPECT_NEAR(longTerm[0].greatest[i].value, shortTerm[0].greatest[i].value, 1e-9);
        EXPECT_NEAR(deflectionEnvelope(beam, {}, 3).at(0).greatest.value, 8, 1e-9);
    }
    // A simple span whose right support settles 10 mm: the long-term deflection is
    // (1 + phi) times the bending plus the settlement's chord, unchanged.
    const double l = 6, settled = 10;  // m, mm
    BeamActions input{elastic({l}, {pinned, pinned}), actionsNamed({"G1"}), {uniformLoads({10})}, {{1, settled / 1000}}};
    const CombinedBeam beam = *combineActions(input, inState(LimitState::quasiPermanent));
    const Arrangement only = exactEnvelope(beam).support[0];
    const double phi = 2;
    double best = -1, bestX = 0;
    for (int i = 0; i <= 6000; ++i) {
        const double x = l * i / 6000, chord = settled * x / l;
        const double longTerm = (1 + phi) * (deflectionUnder(beam, only, 1, x) - chord) + chord;
        if (longTerm > best) best = longTerm, bestX = x;
    }
    const SpanDeflection f = deflectionEnvelope(beam, {}, phi).at(0);
    EXPECT_NEAR(f.greatest.value, best, 1e-6);
    EXPECT_NEAR(f.greatest.at, bestX, 2e-3);
    // The curves follow the same rule: the settled end stays 10 mm down.
    const std::vector<SpanDeflectionCurves> curves = deflectionCurves(beam, 1e-3, phi);
    EXPECT_NEAR(curves.at(0).greatest.back().value, settled, 1e-9);
    EXPECT_NEAR(curves.at(0).greatest.front().value, 0, 1e-9);
}

TEST(Deflections, ASpanThatOnlyRisesIsDrawnWithBoundedVertices) {
    // The right end of a fixed span rises 10 mm under a slight load: no point goes
    // down, so a tolerance taken from fmax (nil) would ask for vertices without end.
    BeamActions input{elastic({4}, {fixed, fixed}), actionsNamed({"G1"}), {uniformLoads({1})}, {{1, -0.010}}};
    const CombinedBeam beam = *combineActions(input, inState(LimitState::characteristic));
    const std::vector<SpanDeflection> f = deflectionEnvelope(beam, {});
    ASSERT_EQ(f.size(), 1u);
    EXPECT_LT(f[0].greatest.value, 1e-9);
    const std::vector<SpanDeflectionCurves> curves = deflectionCurves(beam, 1e-300);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_LT(curves[0].least.size(), 100000u);
    EXPECT_LT(curves[0].greatest.size(), 100000u);
    // The rising end is the least branch's far point: the settlement itself.
    EXPECT_NEAR(curves[0].least.back().value, -10, 1e-9);
}

TEST(Deflections, EveryArrangementTriedOneByOne) {
    std::mt19937 random(3);
    const double tolerance = 0.05;  // mm
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        BeamActions input = randomBeam(random, trial, {"G1", "Q1", "Q2"});
        input.beam.absoluteStiffness = true;
        for (double& e : input.beam.stiffness) e *= ei;
        const std::size_t n = input.beam.length.size();
        EnvelopeRules rules;
        const LimitState states[] = {LimitState::characteristic, LimitState::ultimate, LimitState::frequent,
                                     LimitState::quasiPermanent};
        rules.combination.state = states[trial % 4];
        // G1 span by span where its factors differ (the ultimate state), else once
        // for the whole beam: fewer arrangements to try.
        rules.combination.permanents =
            rules.combination.state == LimitState::ultimate ? PermanentRule::perSpan : PermanentRule::wholeBeam;
        const CombinedBeam beam = *combineActions(input, rules);
        const std::vector<CriticalArrangement> critical = criticalArrangements(beam, exactEnvelope(beam));
        const std::vector<SpanDeflection> fmax = deflectionEnvelope(beam, critical);
        const std::vector<SpanDeflectionCurves> curves = deflectionCurves(beam, tolerance);
        ASSERT_EQ(fmax.size(), n);
        ASSERT_EQ(curves.size(), n);
        std::vector<std::vector<LoadedSpan>> every;
        for (const Arrangement& a : everyArrangement(beam)) every.push_back(solvedAfresh(input, a));
        const auto deflection = [&](const std::vector<LoadedSpan>& spans, std::size_t s, double x) {
            return deflectionByVirtualWork(spans, input.beam, s, x);
        };
        for (std::size_t s = 0; s < n; ++s) {
            SCOPED_TRACE("span " + std::to_string(s + 1));
            const double l = input.beam.length[s];
            const double scale = 1 + std::fabs(fmax[s].greatest.value);
            for (int i = 0; i <= 40; ++i) {
                const double x = l * i / 40;
                for (const auto& spans : every) EXPECT_LE(deflection(spans, s, x), fmax[s].greatest.value + 1e-9 * scale) << x;
            }
            EXPECT_NEAR(deflection(solvedAfresh(input, fmax[s].arrangement), s, fmax[s].greatest.at),
                        fmax[s].greatest.value, 1e-9 * scale);
            int first = 0;
            for (std::size_t w = 0; w < critical.size() && first == 0; ++w)
                if (std::fabs(deflectionUnder(beam, critical[w].arrangement, s + 1, fmax[s].greatest.at) -
                              fmax[s].greatest.value) <= 1e-9 * scale)
                    first = static_cast<int>(w) + 1;
            EXPECT_EQ(fmax[s].greatest.condition, first);

            for (const bool greatest : {true, false}) {
                const std::vector<CurvePoint>& curve = greatest ? curves[s].greatest : curves[s].least;
                ASSERT_GE(curve.size(), 2u);
                EXPECT_EQ(curve.front().x, 0);
                EXPECT_EQ(curve.back().x, l);
                // No segment of no length: a term's or a leader's noise about zero at
                // a support cuts nothing.
                for (std::size_t i = 0; i + 1 < curve.size(); ++i)
                    EXPECT_GT(curve[i + 1].x - curve[i].x, 1e-9 * l) << curve[i].x;
                const auto envelopeAtX = [&](double x) {
                    double v = greatest ? -HUGE_VAL : HUGE_VAL;
                    for (const auto& spans : every) {
                        const double w = deflection(spans, s, x);
                        v = greatest ? std::max(v, w) : std::min(v, w);
                    }
                    return v;
                };
                // Every third vertex and the chord after it: the two cases below look
                // at each one where a factor flips and where the leader changes.
                for (std::size_t i = 0; i < curve.size(); i += 3) {
                    EXPECT_NEAR(curve[i].value, envelopeAtX(curve[i].x), 1e-9 * scale) << curve[i].x;
                    if (i + 1 < curve.size()) {
                        const double mid = (curve[i].x + curve[i + 1].x) / 2;
                        EXPECT_LT(std::fabs((curve[i].value + curve[i + 1].value) / 2 - envelopeAtX(mid)), tolerance) << mid;
                    }
                }
                if (greatest) {
                    double top = -HUGE_VAL;
                    for (const CurvePoint& p : curve) top = std::max(top, p.value);
                    EXPECT_LE(top, fmax[s].greatest.value + 1e-9 * scale);
                }
            }
        }
    }
}

// G1 lifting the left of a span and pressing the right: its deflection changes sign
// at midspan, and with it the worse of its factors 1,0 and 1,3 at the ultimate
// state. The greatest branch is 1,3 w where w sags and 1,0 w where it lifts, the
// least the other way round; fmax is 1,3 times the greatest sag.
TEST(Deflections, AFactorFlipsWhereATermChangesSign) {
    const double l = 6;
    const ContinuousBeam shape = elastic({l}, {pinned, pinned});
    const std::vector<SpanLoading> loads = {{0, {{1, -60}, {5, 60}}, {}}};
    const CombinedBeam beam = *combineActions({shape, actionsNamed({"G1"}), {loads}}, {});
    const std::vector<LoadedSpan> spans = {{l, loads[0], 0, 0}};
    const auto w = [&](double x) { return deflectionByVirtualWork(spans, shape, 0, x); };
    const std::vector<SpanDeflectionCurves> curves = deflectionCurves(beam, 0.001);
    ASSERT_EQ(curves.size(), 1u);
    for (const CurvePoint& p : curves[0].greatest) EXPECT_NEAR(p.value, w(p.x) * (w(p.x) > 0 ? 1.3 : 1.0), 1e-9) << p.x;
    for (const CurvePoint& p : curves[0].least) EXPECT_NEAR(p.value, w(p.x) * (w(p.x) > 0 ? 1.0 : 1.3), 1e-9) << p.x;
    double sag = 0, at = 0;
    for (int i = 0; i <= 6000; ++i)
        if (w(l * i / 6000) > sag) {
            sag = w(l * i / 6000);
            at = l * i / 6000;
        }
    const SpanDeflection d = deflectionEnvelope(beam, {})[0];
    EXPECT_NEAR(d.greatest.value, 1.3 * sag, 1e-6);
    EXPECT_NEAR(d.greatest.at, at, 1e-3);
    EXPECT_GT(d.greatest.at, 3);
    EXPECT_EQ(d.arrangement.factor, (std::vector<std::vector<double>>{{1.3}}));
}

// Q1 uniform over the span and Q2 a point load near its left end, both of psi0
// 0,7 in the characteristic state: Q2 leading sags the span more where its own
// deflection is the larger, Q1 leading elsewhere, the two crossing inside a piece.
// The greatest branch is the greater of w1 + 0,7 w2 and 0,7 w1 + w2 everywhere.
TEST(Deflections, TheLeaderChangesAlongASpan) {
    const double l = 6;
    const ContinuousBeam shape = elastic({l}, {pinned, pinned});
    const std::vector<SpanLoading> q1 = {{10, {}, {}}}, q2 = {{0, {{1, 90}}, {}}};
    const double tolerance = 0.001;
    const CombinedBeam beam =
        *combineActions({shape, actionsNamed({"Q1", "Q2"}), {q1, q2}}, inState(LimitState::characteristic));
    const auto w = [&](const std::vector<SpanLoading>& loads, double x) {
        return deflectionByVirtualWork({{l, loads[0], 0, 0}}, shape, 0, x);
    };
    const auto envelope = [&](double x) {
        return std::max(w(q1, x) + 0.7 * w(q2, x), 0.7 * w(q1, x) + w(q2, x));
    };
    const std::vector<CurvePoint> curve = deflectionCurves(beam, tolerance)[0].greatest;
    bool q1Leads = false, q2Leads = false;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        EXPECT_NEAR(curve[i].value, envelope(curve[i].x), 1e-9) << curve[i].x;
        (w(q1, curve[i].x) > w(q2, curve[i].x) ? q1Leads : q2Leads) = true;
        if (i + 1 < curve.size()) {
            const double mid = (curve[i].x + curve[i + 1].x) / 2;
            EXPECT_LT(std::fabs((curve[i].value + curve[i + 1].value) / 2 - envelope(mid)), tolerance) << mid;
        }
    }
    EXPECT_TRUE(q1Leads && q2Leads) << "the case needs both leaders";
    const SpanDeflection d = deflectionEnvelope(beam, {})[0];
    EXPECT_NEAR(d.greatest.value, envelope(d.greatest.at), 1e-9);
    for (int i = 0; i <= 600; ++i) EXPECT_LE(envelope(l * i / 600), d.greatest.value + 1e-9);
}

// --- against the stiffness method ------------------------------------------------

stiffness_reference::End referenceEnd(BeamEnd end) {
    return end == pinned ? stiffness_reference::End::pinned
                         : end == fixed ? stiffness_reference::End::fixed : stiffness_reference::End::free;
}

// Random beams on springs here and there, settling at a support or two: under the
// envelope's own arrangements and some others, the reactions and the deflection at
// eight points of every span are the stiffness method's, its elements cut there.
TEST(SupportResults, RandomBeamsOnSpringsAgainstTheStiffnessMethod) {
    std::mt19937 random(29);
    std::uniform_real_distribution<double> unit(0, 1);
    const std::size_t parts = 8;
    for (int trial = 0; trial < 24; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        BeamActions input = randomBeam(random, trial, {"G1", "G2", "Q"});
        const std::size_t n = input.beam.length.size();
        input.beam.absoluteStiffness = true;
        for (double& e : input.beam.stiffness) e *= ei;
        const BeamEnds ends = input.beam.ends;
        const auto freeEnd = [&](std::size_t k) {
            return (k == 0 && ends.left == cantilever) || (k == n && ends.right == cantilever);
        };
        input.beam.spring.assign(n + 1, 0.0);
        for (std::size_t k = 0; k <= n; ++k)
            if (!freeEnd(k) && unit(random) < 0.5) input.beam.spring[k] = 2000 + 40000 * unit(random);
        for (std::size_t k = 0; k <= n; ++k)
            if (!freeEnd(k) && unit(random) < 0.3)
                input.settlements.push_back({static_cast<int>(k), 0.002 + 0.02 * unit(random)});
        EnvelopeRules rules;
        rules.combination.state = trial % 2 == 0 ? LimitState::ultimate : LimitState::characteristic;
        const Outcome<CombinedBeam> combined = combineActions(input, rules);
        ASSERT_TRUE(combined) << combined.refusal();
        const CombinedBeam& beam = *combined;
        const std::vector<CriticalArrangement> critical = criticalArrangements(beam, exactEnvelope(beam));
        const std::vector<ReactionEnvelope> reactions = reactionEnvelope(beam, critical);
        const std::vector<SpanDeflection> fmax = deflectionEnvelope(beam, critical);
        ASSERT_EQ(fmax.size(), n);

        std::vector<Arrangement> tried;
        for (const ReactionEnvelope& r : reactions) {
            tried.push_back(r.greatestArrangement);
            tried.push_back(r.leastArrangement);
        }
        for (const SpanDeflection& d : fmax) tried.push_back(d.arrangement);
        const std::vector<Arrangement> every = everyArrangement(beam);
        for (int i = 0; i < 4; ++i) tried.push_back(every[static_cast<std::size_t>(unit(random) * every.size())]);
        for (std::size_t a = 0; a < tried.size(); ++a) {
            const Arrangement& arrangement = tried[a];
            const std::vector<SpanLoading> loads = loadsUnder(input, arrangement);
            std::vector<stiffness_reference::Element> elements;
            for (std::size_t s = 0; s < n; ++s) {
                stiffness_reference::Element e{input.beam.length[s], input.beam.stiffness[s], loads[s].uniform, {}, {}, {}, {}};
                for (const PointLoad& p : loads[s].points) e.points.push_back({p.distance, p.force});
                for (const PatchLoad& p : loads[s].patches) e.patches.push_back({p.from, p.to, p.load});
                for (const TrapezoidLoad& t : loads[s].trapezoids) e.trapezoids.push_back({t.from, t.to, t.loadFrom, t.loadTo});
                for (const ConcentratedMoment& c : loads[s].couples) e.couples.push_back({c.distance, c.moment});
                elements.push_back(e);
            }
            std::vector<double> settlement(n + 1, 0.0);
            for (std::size_t i = 0; i < input.settlements.size(); ++i)
                settlement[input.settlements[i].support] += arrangement.settlementFactor[i] * input.settlements[i].value;
            const stiffness_reference::Solution reference = stiffness_reference::solveAtInnerNodes(
                elements, referenceEnd(ends.left), referenceEnd(ends.right), input.beam.spring, settlement, parts);
            const std::vector<double> engine = reactionsUnder(beam, arrangement);
            for (std::size_t k = 0; k <= n; ++k)
                EXPECT_NEAR(engine[k], freeEnd(k) ? 0 : reference.reaction[k * parts], 1e-7) << "arrangement " << a << ", support " << k;
            for (std::size_t s = 0; s < n; ++s)
                for (std::size_t j = 0; j <= parts; ++j) {
                    const double x = input.beam.length[s] * static_cast<double>(j) / parts;
                    EXPECT_NEAR(deflectionUnder(beam, arrangement, static_cast<int>(s) + 1, x),
                                1000 * reference.deflection[s * parts + j], 1e-7)
                        << "arrangement " << a << ", span " << s + 1 << " at " << x;
                }
        }
        // The envelope's values are those of their arrangements.
        for (const ReactionEnvelope& r : reactions) {
            EXPECT_NEAR(reactionsUnder(beam, r.greatestArrangement)[r.support], r.greatest.value, 1e-9);
            EXPECT_NEAR(reactionsUnder(beam, r.leastArrangement)[r.support], r.least.value, 1e-9);
        }
    }
}

}  // namespace
