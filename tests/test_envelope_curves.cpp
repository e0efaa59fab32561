// The envelope curves a drawing draws, against brute force: the greatest and least
// over every load condition, and over every arrangement of an NTC combination each
// solved on its own by the stiffness method (tests/reference/stiffness_beam.h), M and
// V by statics here. Polylines against their branches and the tolerance; the shifted
// envelope against closed forms and a dense search of its window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "analysis/envelope_curves.h"
#include "analysis/exact_envelope.h"
#include "analysis/span_state.h"
#include "beam/beam_model.h"
#include "tests/reference/stiffness_beam.h"

namespace {

constexpr BeamEnd pinned = BeamEnd::pinned;
constexpr BeamEnd fixed = BeamEnd::fixed;
constexpr BeamEnd cantilever = BeamEnd::cantilever;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The i-th of n steps over [0, length], the last one length itself (length * n / n
// may not be).
double step(double length, int i, int n) { return i == n ? length : length * i / n; }

// --- reading a branch ------------------------------------------------------------------

enum class Side { left, right };

// The piece that holds x seen from its left (from < x <= to) or from its right
// (from <= x < to); at the span's ends the one inside.
const EnvelopePiece& pieceAt(const EnvelopeBranch& branch, double x, Side side) {
    for (const EnvelopePiece& p : branch)
        if (side == Side::left ? (x > p.from && x <= p.to) : (x >= p.from && x < p.to)) return p;
    return side == Side::left ? branch.front() : branch.back();
}

double valueAt(const EnvelopeBranch& branch, double x, Side side) { return pieceAt(branch, x, side).value.at(x); }

// The pieces follow each other end to end from 0 to L.
void expectEndToEnd(const EnvelopeBranch& branch, double length) {
    ASSERT_FALSE(branch.empty());
    EXPECT_EQ(branch.front().from, 0);
    EXPECT_EQ(branch.back().to, length);
    for (std::size_t i = 0; i < branch.size(); ++i) {
        EXPECT_LT(branch[i].from, branch[i].to) << "piece " << i;
        if (i + 1 < branch.size()) {
            EXPECT_EQ(branch[i].to, branch[i + 1].from) << "piece " << i;
        }
    }
}

void expectAllEndToEnd(const SpanEnvelopeCurves& c, double length) {
    for (const EnvelopeBranch* b : {&c.greatestMoment, &c.leastMoment, &c.greatestShear, &c.leastShear})
        expectEndToEnd(*b, length);
}

// --- random loaded spans (the data-file route) -------------------------------------------

SpanLoading randomLoading(std::mt19937& random, double length, const std::vector<double>& sharedPlaces) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_real_distribution<double> force(-10, 60);
    SpanLoading load;
    load.uniform = unit(random) < 0.8 ? -5 + 35 * unit(random) : 0;
    for (double place : sharedPlaces)
        if (unit(random) < 0.5) load.points.push_back({place, force(random)});
    if (unit(random) < 0.5) load.points.push_back({length * unit(random), force(random)});
    if (unit(random) < 0.6) {
        const double a = length * unit(random), b = length * unit(random);
        if (a != b) load.patches.push_back({std::min(a, b), std::max(a, b), -5 + 40 * unit(random)});
    }
    return load;
}

struct Conditions {
    std::vector<double> lengths;
    std::vector<std::vector<LoadedSpan>> spans;  // [condition][s - 1]
};

// Conditions on common spans. Point loads stand now and then at places the
// conditions share and on the supports. With continuous the end moments of
// neighbouring spans agree (a solved beam); otherwise each end has its own.
Conditions randomConditions(std::mt19937& random, int spanCount, int conditionCount, bool continuous) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_real_distribution<double> moment(-90, 15);
    Conditions out;
    std::vector<std::vector<double>> places;
    for (int s = 0; s < spanCount; ++s) {
        const double l = 1 + 8 * unit(random);
        out.lengths.push_back(l);
        std::vector<double> p = {l * unit(random), l * unit(random)};
        if (unit(random) < 0.3) p.push_back(0);
        if (unit(random) < 0.3) p.push_back(l);
        places.push_back(p);
    }
    for (int c = 0; c < conditionCount; ++c) {
        std::vector<double> support;
        for (int k = 0; k <= spanCount; ++k) support.push_back(moment(random));
        std::vector<LoadedSpan> row;
        for (int s = 0; s < spanCount; ++s) {
            LoadedSpan span;
            span.length = out.lengths[at(s)];
            span.loading = randomLoading(random, span.length, places[at(s)]);
            span.ms = continuous ? support[at(s)] : moment(random);
            span.md = continuous ? support[at(s) + 1] : moment(random);
            row.push_back(span);
        }
        out.spans.push_back(row);
    }
    return out;
}

// Where to look along a span: a grid, every load's place and both sides of it.
std::vector<double> placesOn(double length, const std::vector<const SpanLoading*>& loads, int grid = 400) {
    std::vector<double> x;
    for (int i = 0; i <= grid; ++i) x.push_back(step(length, i, grid));
    const auto near = [&](double v) {
        for (double u : {v, v - 1e-7, v + 1e-7})
            if (u >= 0 && u <= length) x.push_back(u);
    };
    for (const SpanLoading* l : loads) {
        for (const PointLoad& p : l->points) near(p.distance);
        for (const PatchLoad& p : l->patches) {
            near(p.from);
            near(p.to);
        }
    }
    std::sort(x.begin(), x.end());
    x.erase(std::unique(x.begin(), x.end()), x.end());
    return x;
}

std::vector<const SpanLoading*> loadsOn(const std::vector<std::vector<LoadedSpan>>& conditions, int s) {
    std::vector<const SpanLoading*> loads;
    for (const auto& c : conditions) loads.push_back(&c[at(s)].loading);
    return loads;
}

// The greatest and least at one place over a set of cases.
struct Extremes {
    double momentMax = -HUGE_VAL, momentMin = HUGE_VAL;
    double leftMax = -HUGE_VAL, leftMin = HUGE_VAL;    // V just left of x
    double rightMax = -HUGE_VAL, rightMin = HUGE_VAL;  // V just right of x
    void take(double m, double vl, double vr) {
        momentMax = std::max(momentMax, m);
        momentMin = std::min(momentMin, m);
        leftMax = std::max(leftMax, vl);
        leftMin = std::min(leftMin, vl);
        rightMax = std::max(rightMax, vr);
        rightMin = std::min(rightMin, vr);
    }
};

// The branches equal the extremes at every place, each shear read from its side.
void expectBranchesAre(const SpanEnvelopeCurves& c, const std::vector<double>& places,
                       const std::vector<Extremes>& expected, double momentScale, double shearScale) {
    const double mt = 1e-9 * momentScale, vt = 1e-9 * shearScale;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const double x = places[i];
        const Extremes& e = expected[i];
        EXPECT_NEAR(valueAt(c.greatestMoment, x, Side::left), e.momentMax, mt) << "x " << x;
        EXPECT_NEAR(valueAt(c.greatestMoment, x, Side::right), e.momentMax, mt) << "x " << x;
        EXPECT_NEAR(valueAt(c.leastMoment, x, Side::left), e.momentMin, mt) << "x " << x;
        EXPECT_NEAR(valueAt(c.leastMoment, x, Side::right), e.momentMin, mt) << "x " << x;
        EXPECT_NEAR(valueAt(c.greatestShear, x, Side::left), e.leftMax, vt) << "x " << x;
        EXPECT_NEAR(valueAt(c.leastShear, x, Side::left), e.leftMin, vt) << "x " << x;
        EXPECT_NEAR(valueAt(c.greatestShear, x, Side::right), e.rightMax, vt) << "x " << x;
        EXPECT_NEAR(valueAt(c.leastShear, x, Side::right), e.rightMin, vt) << "x " << x;
    }
}

double momentScaleOf(const std::vector<Extremes>& e) {
    double s = 1;
    for (const Extremes& v : e) s = std::max({s, std::fabs(v.momentMax), std::fabs(v.momentMin)});
    return s;
}

double shearScaleOf(const std::vector<Extremes>& e) {
    double s = 1;
    for (const Extremes& v : e)
        s = std::max({s, std::fabs(v.leftMax), std::fabs(v.leftMin), std::fabs(v.rightMax), std::fabs(v.rightMin)});
    return s;
}

// The envelope over conditions at x, brute force.
Extremes conditionExtremes(const std::vector<std::vector<LoadedSpan>>& conditions, int s, double x) {
    Extremes e;
    for (const auto& c : conditions) {
        const LoadedSpan& span = c[at(s)];
        e.take(momentAt(span, x), shearLeftOf(span, x), shearRightOf(span, x));
    }
    return e;
}

// --- 1. upperEnvelope -------------------------------------------------------------------

struct UpperCase {
    const char* name;
    std::vector<Polynomial> candidates;
    double from, to;
    std::size_t greatestPieces, leastPieces;
    std::vector<double> cuts;  // where the greatest changes candidate
};

TEST(UpperEnvelope, IsTheDenseGreatestAndLeastOfItsCandidates) {
    const UpperCase cases[] = {
        {"two lines crossing at 1", {{0, 1, 0}, {2, -1, 0}}, 0, 2, 2, 2, {1}},
        // -x^2 + 4x over x + 1.5: they cross at 0.5 and 3 (x^2 - 3x + 1.5 = 0 has 1.5 -+ sqrt(0.75)).
        {"a parabola over a line twice", {{0, 4, -1}, {1.5, 1, 0}}, 0, 4, 3, 3,
         {1.5 - std::sqrt(0.75), 1.5 + std::sqrt(0.75)}},
        {"identical candidates", {{1, -2, 3}, {1, -2, 3}, {1, -2, 3}}, -1, 2, 1, 1, {}},
        // The third stays below the first everywhere and above the least nowhere.
        {"one never on top", {{0, 1, 0}, {2, -1, 0}, {-5, 0, -1}}, 0, 2, 2, 1, {1}},
        {"a single candidate", {{3, -1, 0.5}}, 0.5, 7, 1, 1, {}},
        // Touching at 1 without crossing: one piece each.
        {"a parabola tangent to a line", {{1, 0, 0}, {2, -2, 1}}, 0, 3, 1, 1, {}},
        // x^3 - x over 0: they cross at -1, 0 and 1.
        {"a cubic crossing a line three times", {{0, -1, 0, 1}, {0, 0, 0, 0}}, -2, 2, 4, 4, {-1, 0, 1}},
        // (x - 1)(x - 1.001)(x - 3) over 0: two crossings a thousandth apart.
        {"a cubic crossing twice close together", {{-3.003, 7.004, -5.001, 1}, {}}, 0, 4, 4, 4, {1, 1.001, 3}},
        // Two cubics that differ by a parabola: they cross where it is 0, x = -+1.
        {"two cubics", {{1, 0, -1, 2}, {0, 0, 0, 2}}, -3, 3, 3, 3, {-1, 1}},
    };
    for (const UpperCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool greatest : {true, false}) {
            SCOPED_TRACE(greatest ? "greatest" : "least");
            EnvelopeBranch out;
            upperEnvelope(c.candidates, c.from, c.to, greatest, out);
            ASSERT_FALSE(out.empty());
            EXPECT_EQ(out.front().from, c.from);
            EXPECT_EQ(out.back().to, c.to);
            EXPECT_EQ(out.size(), greatest ? c.greatestPieces : c.leastPieces);
            for (std::size_t i = 0; i + 1 < out.size(); ++i) {
                EXPECT_EQ(out[i].to, out[i + 1].from);
                // Neighbours of one candidate are joined.
                const Polynomial &a = out[i].value, &b = out[i + 1].value;
                EXPECT_FALSE(a == b) << "piece " << i;
                if (greatest && i < c.cuts.size()) {
                    EXPECT_NEAR(out[i].to, c.cuts[i], 1e-12);
                }
            }
            for (int k = 0; k <= 2000; ++k) {
                const double x = c.from + (c.to - c.from) * k / 2000;
                double brute = greatest ? -HUGE_VAL : HUGE_VAL;
                for (const Polynomial& q : c.candidates) brute = greatest ? std::max(brute, q.at(x)) : std::min(brute, q.at(x));
                EXPECT_NEAR(valueAt(out, x, Side::right), brute, 1e-12) << x;
                EXPECT_NEAR(valueAt(out, x, Side::left), brute, 1e-12) << x;
            }
            // Every piece is one of the candidates.
            for (const EnvelopePiece& p : out) {
                const bool found = std::any_of(c.candidates.begin(), c.candidates.end(), [&](const Polynomial& q) {
                    return q == p.value;
                });
                EXPECT_TRUE(found) << p.from << " to " << p.to;
            }
        }
    }
}

TEST(UpperEnvelope, GoesOnWithTheLastPieceWhenItsPolynomialGoesOn) {
    const std::vector<Polynomial> lines = {{0, 1, 0}, {2, -1, 0}};
    EnvelopeBranch out;
    upperEnvelope(lines, 0, 0.5, true, out);  // the second on top
    upperEnvelope(lines, 0.5, 0.8, true, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].from, 0);
    EXPECT_EQ(out[0].to, 0.8);
    upperEnvelope(lines, 0.8, 2, true, out);  // the first overtakes at 1
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].to, 2);
    // An empty interval or no candidates add nothing.
    upperEnvelope(lines, 2, 2, true, out);
    upperEnvelope({}, 2, 3, true, out);
    EXPECT_EQ(out.size(), 2u);
}

// --- 2. the data-file route ----------------------------------------------------------------

TEST(ConditionEnvelope, EqualsTheGreatestAndLeastOfEveryConditionEverywhere) {
    std::mt19937 random(2024);
    for (int trial = 0; trial < 40; ++trial) {
        const int spans = 1 + trial % 3, count = 1 + trial % 5;
        const Conditions c = randomConditions(random, spans, count, trial % 2 == 0);
        const std::vector<SpanEnvelopeCurves> curves = envelopeBranchesOf(c.spans);
        ASSERT_EQ(curves.size(), at(spans));
        for (int s = 0; s < spans; ++s) {
            SCOPED_TRACE("trial " + std::to_string(trial) + ", span " + std::to_string(s + 1));
            const double l = c.lengths[at(s)];
            expectAllEndToEnd(curves[at(s)], l);
            const std::vector<double> places = placesOn(l, loadsOn(c.spans, s));
            std::vector<Extremes> expected;
            for (double x : places) expected.push_back(conditionExtremes(c.spans, s, x));
            expectBranchesAre(curves[at(s)], places, expected, momentScaleOf(expected), shearScaleOf(expected));
        }
    }
}

// A data file's conditions: uniform loads and end moments, read by
// loadedConditionsOf, against the drawing's own formulas (analysis/span_state.h).
TEST(ConditionEnvelope, OfADataFileIsTheEnvelopeOfItsConditions) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 12; ++trial) {
        BeamData record;
        const int spans = 1 + trial % 4, conditions = 1 + trial % 6;
        record.spanCount = static_cast<float>(spans);
        record.conditionCount = static_cast<float>(conditions);
        for (int s = 1; s <= spans; ++s) record.spanLength[s] = static_cast<float>(1 + 7 * unit(random));
        for (int c = 1; c <= conditions; ++c)
            for (int s = 1; s <= spans; ++s) {
                SpanLoad& load = record.loads(s, c);
                load.q = static_cast<float>(-3 + 40 * unit(random));
                load.ms = static_cast<float>(-80 * unit(random));
                load.md = static_cast<float>(-80 * unit(random));
            }
        const std::vector<std::vector<LoadedSpan>> loaded = loadedConditionsOf(modelOf(record));
        ASSERT_EQ(loaded.size(), at(conditions));
        const std::vector<SpanEnvelopeCurves> curves = envelopeBranchesOf(loaded);
        ASSERT_EQ(curves.size(), at(spans));
        for (int s = 1; s <= spans; ++s) {
            SCOPED_TRACE("trial " + std::to_string(trial) + ", span " + std::to_string(s));
            const double l = record.spanLength[s];
            expectAllEndToEnd(curves[at(s - 1)], l);
            std::vector<double> places;
            std::vector<Extremes> expected;
            for (int i = 0; i <= 300; ++i) {
                const double x = step(l, i, 300);
                places.push_back(x);
                Extremes e;
                for (int c = 1; c <= conditions; ++c) {
                    const SpanState state = spanState(record, s, c);
                    e.take(momentAt(state, x), shearAt(state, x), shearAt(state, x));
                }
                expected.push_back(e);
            }
            expectBranchesAre(curves[at(s - 1)], places, expected, momentScaleOf(expected), shearScaleOf(expected));
        }
    }
}

TEST(ConditionEnvelope, ASpanOfLengthZeroHasNoPieces) {
    const std::vector<std::vector<LoadedSpan>> conditions = {
        {{4, {10, {}, {}}, 0, -20}, {0, {}, 0, 0}, {4, {10, {}, {}}, -20, 0}}};
    const std::vector<SpanEnvelopeCurves> curves = envelopeBranchesOf(conditions);
    ASSERT_EQ(curves.size(), 3u);
    expectAllEndToEnd(curves[0], 4);
    EXPECT_TRUE(curves[1].greatestMoment.empty() && curves[1].leastMoment.empty() && curves[1].greatestShear.empty() &&
                curves[1].leastShear.empty());
    expectAllEndToEnd(curves[2], 4);
    EXPECT_TRUE(envelopeBranchesOf(std::vector<std::vector<LoadedSpan>>{}).empty());
}

// --- 3. the NTC route, against every arrangement -----------------------------------------

stiffness_reference::End referenceEnd(BeamEnd end) {
    return end == fixed ? stiffness_reference::End::fixed
           : end == pinned ? stiffness_reference::End::pinned
                           : stiffness_reference::End::free;
}

// M(x) and the shear just left and right of x of a span under its loads and end
// moments, by statics on the span from its left end. At x = 0 a point load on the
// support is already passed, at x = L one on the other support not yet.
Extremes staticsAt(const stiffness_reference::Element& e, double ms, double md, double x) {
    const double l = e.length;
    double moment = e.uniform * l * l / 2;  // of the loads about the right end
    for (const auto& p : e.points) moment += p.force * (l - p.distance);
    for (const auto& p : e.patches) moment += p.load * (p.to - p.from) * (l - (p.from + p.to) / 2);
    const double va = moment / l + (md - ms) / l;
    double m = ms + va * x - e.uniform * x * x / 2;
    double passedLeft = e.uniform * x, passedRight = e.uniform * x;
    for (const auto& p : e.points) {
        if (p.distance < x) m -= p.force * (x - p.distance);
        if (p.distance < x || (x == 0 && p.distance == 0)) passedLeft += p.force;
        if ((p.distance <= x && x < l) || p.distance < x) passedRight += p.force;
    }
    for (const auto& p : e.patches)
        if (x > p.from) {
            const double end = std::min(x, p.to);
            const double w = p.load * (end - p.from);
            m -= w * (x - (p.from + end) / 2);
            passedLeft += w;
            passedRight += w;
        }
    Extremes out;
    out.take(m, va - passedLeft, va - passedRight);
    return out;
}

// Every arrangement: each variable action leading in turn (none when there is
// none), each action on each span at its favourable or unfavourable factor (a
// permanent action under the whole-beam rule at one factor on every span). Each is
// solved on its own by the stiffness method and redistributed; visit gets the
// spans with their end moments.
struct SolvedSpan {
    stiffness_reference::Element element;
    double ms = 0, md = 0;
};

void forEveryArrangement(const BeamActions& input, const EnvelopeRules& rules,
                         const std::function<void(const std::vector<SolvedSpan>&)>& visit) {
    const int n = static_cast<int>(input.beam.length.size());
    const int actions = static_cast<int>(input.actions.size());
    std::vector<int> leaders;
    for (int a = 0; a < actions; ++a)
        if (isVariable(input.actions[at(a)])) leaders.push_back(a);
    if (leaders.empty()) leaders.push_back(-1);
    std::vector<std::pair<int, int>> choices;  // (action, span), span 0: every span
    for (int a = 0; a < actions; ++a) {
        if (!isVariable(input.actions[at(a)]) && rules.combination.permanents == PermanentRule::wholeBeam)
            choices.push_back({a, 0});
        else
            for (int s = 1; s <= n; ++s) choices.push_back({a, s});
    }
    const auto redistributed = [&](int k) {
        if (k <= 0 || k >= n) return false;
        if (k == 1 && input.beam.ends.left == cantilever) return false;
        return !(k == n - 1 && input.beam.ends.right == cantilever);
    };
    for (int leader : leaders)
        for (unsigned long bits = 0; bits < (1ul << choices.size()); ++bits) {
            std::vector<std::vector<double>> factor(at(actions), std::vector<double>(at(n), 0.0));
            for (std::size_t c = 0; c < choices.size(); ++c) {
                const auto [a, span] = choices[c];
                const FactorPair f = factorsOf(rules.combination, input.actions[at(a)], a == leader);
                for (int s = 1; s <= n; ++s)
                    if (span == 0 || span == s) factor[at(a)][at(s - 1)] = (bits >> c) & 1 ? f.unfavourable : f.favourable;
            }
            std::vector<stiffness_reference::Element> elements;
            for (int s = 0; s < n; ++s) {
                stiffness_reference::Element e{input.beam.length[at(s)],
                                               input.beam.stiffness.empty() ? 1.0 : input.beam.stiffness[at(s)],
                                               0,
                                               {},
                                               {}};
                for (int a = 0; a < actions; ++a) {
                    const double f = factor[at(a)][at(s)];
                    const SpanLoading& load = input.loads[at(a)][at(s)];
                    e.uniform += f * load.uniform;
                    for (const PointLoad& p : load.points) e.points.push_back({p.distance, f * p.force});
                    for (const PatchLoad& p : load.patches) e.patches.push_back({p.from, p.to, f * p.load});
                }
                elements.push_back(e);
            }
            const auto ends =
                stiffness_reference::solve(elements, referenceEnd(input.beam.ends.left), referenceEnd(input.beam.ends.right));
            std::vector<SolvedSpan> spans;
            for (int s = 0; s < n; ++s) {
                SolvedSpan span{elements[at(s)], ends[at(s)].first, ends[at(s)].second};
                if (redistributed(s)) span.ms *= rules.redistribution;
                if (redistributed(s + 1)) span.md *= rules.redistribution;
                spans.push_back(span);
            }
            visit(spans);
        }
}

std::vector<Action> actionsNamed(const std::vector<std::string>& names) {
    std::vector<Action> actions;
    for (const std::string& n : names) {
        Action a = *actionNamed(n);
        if (isVariable(a)) a.psi = n == "Q2" ? categoryNamed("E")->psi : Psi{0.7, 0.5, 0.3};
        actions.push_back(a);
    }
    return actions;
}

// Every action on every span: a uniform load (a permanent one now and then upwards,
// a variable one now and then absent), a point load (sometimes on a support, or
// where another action's stands) and a partial load.
BeamActions randomActions(std::mt19937& random, ContinuousBeam beam, const std::vector<std::string>& names) {
    std::uniform_real_distribution<double> unit(0, 1);
    const int n = static_cast<int>(beam.length.size());
    for (int s = 0; s < n; ++s) {
        beam.length[at(s)] = 2 + 6 * unit(random);
        beam.stiffness.push_back(0.5 + 1.5 * unit(random));
    }
    std::vector<double> shared;
    for (int s = 0; s < n; ++s) shared.push_back(beam.length[at(s)] * unit(random));
    BeamActions input{beam, actionsNamed(names), {}};
    for (const Action& a : input.actions) {
        std::vector<SpanLoading> row;
        for (int s = 0; s < n; ++s) {
            const double l = beam.length[at(s)];
            SpanLoading load;
            load.uniform = isVariable(a) ? (unit(random) < 0.25 ? 0 : 25 * unit(random)) : -4 + 30 * unit(random);
            const double r = unit(random);
            const double place = r < 0.15 ? 0 : r < 0.3 ? l : r < 0.6 ? shared[at(s)] : l * unit(random);
            load.points.push_back({place, 5 + 40 * unit(random)});
            const double c = l * unit(random), d = l * unit(random);
            if (c != d && unit(random) < 0.7) load.patches.push_back({std::min(c, d), std::max(c, d), 30 * unit(random)});
            row.push_back(load);
        }
        input.loads.push_back(row);
    }
    return input;
}

struct CombinationCase {
    const char* name;
    int spans;
    BeamEnds ends;
    std::vector<std::string> actions;
    LimitState state;
    PermanentRule permanents;
    bool g2Defined;
    double redistribution;
};

TEST(CombinationEnvelope, IsTheEnvelopeOfEveryArrangementSolvedOnItsOwn) {
    const CombinationCase cases[] = {
        {"2 spans, G1 G2 Q, slu", 2, {pinned, pinned}, {"G1", "G2", "Q"}, LimitState::ultimate, PermanentRule::perSpan,
         false, 1},
        {"3 spans, two variables, slu, whole beam, redistributed", 3, {fixed, pinned}, {"G1", "G2", "Q1", "Q2"},
         LimitState::ultimate, PermanentRule::wholeBeam, false, 0.8},
        {"3 spans, two variables, frequente, overhang on the left", 3, {cantilever, pinned}, {"G1", "G2", "Q1", "Q2"},
         LimitState::frequent, PermanentRule::perSpan, false, 1},
        {"2 spans, two variables, rara, fixed ends", 2, {fixed, fixed}, {"G1", "G2", "Q1", "Q2"},
         LimitState::characteristic, PermanentRule::perSpan, false, 1},
        {"3 spans, G2 defined, slu, overhang on the right, redistributed", 3, {pinned, cantilever}, {"G1", "G2", "Q"},
         LimitState::ultimate, PermanentRule::perSpan, true, 0.85},
        {"3 spans, quasi-permanente, two overhangs", 3, {cantilever, cantilever}, {"G1", "Q1", "Q2"},
         LimitState::quasiPermanent, PermanentRule::wholeBeam, false, 1},
        {"2 spans, two variables, fixed end and overhang, slu, whole beam", 2, {fixed, cantilever}, {"G1", "G2", "Q1", "Q2"},
         LimitState::ultimate, PermanentRule::wholeBeam, true, 1},
    };
    std::mt19937 random(4141);
    for (const CombinationCase& c : cases)
        for (int trial = 0; trial < 3; ++trial) {
            SCOPED_TRACE(std::string(c.name) + ", trial " + std::to_string(trial));
            const BeamActions input = randomActions(random, {std::vector<double>(at(c.spans)), {}, c.ends}, c.actions);
            EnvelopeRules rules;
            rules.combination.state = c.state;
            rules.combination.permanents = c.permanents;
            rules.combination.g2Defined = c.g2Defined;
            rules.redistribution = c.redistribution;
            const Outcome<CombinedBeam> combined = combineActions(input, rules);
            ASSERT_TRUE(combined) << combined.refusal();
            const CombinedBeam& beam = *combined;

            std::vector<std::vector<double>> places;
            for (int s = 0; s < c.spans; ++s) {
                std::vector<const SpanLoading*> loads;
                for (const auto& row : input.loads) loads.push_back(&row[at(s)]);
                places.push_back(placesOn(input.beam.length[at(s)], loads, 240));
            }
            std::vector<std::vector<Extremes>> brute(at(c.spans));
            for (int s = 0; s < c.spans; ++s) brute[at(s)].resize(places[at(s)].size());
            forEveryArrangement(input, rules, [&](const std::vector<SolvedSpan>& spans) {
                for (int s = 0; s < c.spans; ++s) {
                    const SolvedSpan& span = spans[at(s)];
                    for (std::size_t i = 0; i < places[at(s)].size(); ++i) {
                        const Extremes e = staticsAt(span.element, span.ms, span.md, places[at(s)][i]);
                        brute[at(s)][i].take(e.momentMax, e.leftMax, e.rightMax);
                    }
                }
            });
            const std::vector<SpanEnvelopeCurves> curves = envelopeBranchesOf(beam);
            ASSERT_EQ(curves.size(), at(c.spans));
            for (int s = 0; s < c.spans; ++s) {
                SCOPED_TRACE("span " + std::to_string(s + 1));
                expectAllEndToEnd(curves[at(s)], input.beam.length[at(s)]);
                expectBranchesAre(curves[at(s)], places[at(s)], brute[at(s)], momentScaleOf(brute[at(s)]),
                                  shearScaleOf(brute[at(s)]));
            }
        }
}

// --- 4. polylines ---------------------------------------------------------------------------

// The roots of a piece strictly inside it, where it changes sign from a value above
// noise to one of the other sign: by bisection. (A piece that only wavers about 0 by
// the rounding of its sums has none.)
std::vector<double> signChanges(const EnvelopePiece& p, double noise) {
    std::vector<double> roots;
    const int n = 400;
    for (int i = 0; i < n; ++i) {
        double a = p.from + (p.to - p.from) * i / n, b = p.from + (p.to - p.from) * (i + 1) / n;
        if (!(p.value.at(a) * p.value.at(b) < 0) || std::fabs(p.value.at(a)) < noise || std::fabs(p.value.at(b)) < noise)
            continue;
        for (int k = 0; k < 200 && a < b; ++k) {
            const double m = (a + b) / 2;
            if (m == a || m == b) break;
            (p.value.at(a) * p.value.at(m) <= 0 ? b : a) = m;
        }
        if (a > p.from && b < p.to) roots.push_back((a + b) / 2);
    }
    return roots;
}

double largestOf(const EnvelopeBranch& branch) {
    double largest = 0;
    for (const EnvelopePiece& p : branch)
        for (int i = 0; i <= 1000; ++i) largest = std::max(largest, std::fabs(p.value.at(p.from + (p.to - p.from) * i / 1000)));
    return largest;
}

// The greatest distance of the chords from the branch, between every two vertices.
double chordError(const EnvelopeBranch& branch, const std::vector<CurvePoint>& line) {
    double worst = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const CurvePoint a = line[i], b = line[i + 1];
        if (!(b.x > a.x)) continue;
        for (int k = 1; k < 64; ++k) {
            const double x = a.x + (b.x - a.x) * k / 64;
            const double chord = a.value + (b.value - a.value) * (x - a.x) / (b.x - a.x);
            worst = std::max(worst, std::fabs(chord - valueAt(branch, x, Side::right)));
        }
    }
    return worst;
}

void expectPolylineOf(const EnvelopeBranch& branch, double tolerance) {
    const std::vector<CurvePoint> line = polylineOf(branch, tolerance);
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.front().x, branch.front().from);
    EXPECT_EQ(line.back().x, branch.back().to);
    const double scale = std::max(1.0, largestOf(branch));
    // Two pieces that meet at one value but for the rounding of their sums share a
    // vertex: the first at x whose value is that one.
    const auto sameValue = [&](double a, double b) { return std::fabs(a - b) <= 1e-9 * (1 + std::fabs(b)); };
    const auto indexOf = [&](double x, double v) {
        return std::find_if(line.begin(), line.end(), [&](const CurvePoint& p) { return p.x == x && sameValue(p.value, v); }) -
               line.begin();
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const CurvePoint v = line[i];
        if (i + 1 < line.size()) {
            EXPECT_LE(v.x, line[i + 1].x) << "vertex " << i;
            if (v.x == line[i + 1].x) {
                EXPECT_FALSE(sameValue(v.value, line[i + 1].value)) << "a repeated vertex at " << v.x;
            }
        }
        // The value of a piece that holds it.
        const bool onBranch = std::any_of(branch.begin(), branch.end(), [&](const EnvelopePiece& p) {
            return v.x >= p.from && v.x <= p.to && p.value.at(v.x) == v.value;
        });
        EXPECT_TRUE(onBranch) << "vertex " << i << " at " << v.x << ", " << v.value;
    }
    const long count = static_cast<long>(line.size());
    for (std::size_t k = 0; k < branch.size(); ++k) {
        const EnvelopePiece& p = branch[k];
        const long from = indexOf(p.from, p.value.at(p.from)), to = indexOf(p.to, p.value.at(p.to));
        EXPECT_LT(from, count) << "the start of piece " << k << " at " << p.from;
        EXPECT_LT(to, count) << "the end of piece " << k << " at " << p.to;
        EXPECT_LT(from, to);
        // Where the branch jumps, the value of the left piece first.
        if (k + 1 < branch.size()) {
            EXPECT_LE(to, indexOf(p.to, branch[k + 1].value.at(p.to))) << "at " << p.to;
        }
        for (double r : signChanges(p, 1e-10 * scale)) {
            const bool vertex = std::any_of(line.begin(), line.end(), [&](const CurvePoint& v) {
                return std::fabs(v.x - r) <= 1e-9 * (1 + p.to) && std::fabs(v.value) <= 1e-9 * scale;
            });
            EXPECT_TRUE(vertex) << "no vertex at the root " << r << " of piece " << k;
        }
    }
    EXPECT_LT(chordError(branch, line), tolerance);
}

TEST(Polyline, HoldsItsVerticesOnTheBranchAndItsChordsWithinTheTolerance) {
    std::mt19937 random(99);
    const double shares[] = {0.05, 0.005, 1e-4};
    for (int trial = 0; trial < 20; ++trial) {
        const Conditions c = randomConditions(random, 1 + trial % 3, 1 + trial % 4, trial % 2 == 1);
        const std::vector<SpanEnvelopeCurves> curves = envelopeBranchesOf(c.spans);
        for (std::size_t s = 0; s < curves.size(); ++s)
            for (const EnvelopeBranch* b : {&curves[s].greatestMoment, &curves[s].leastMoment, &curves[s].greatestShear,
                                            &curves[s].leastShear})
                for (double share : shares) {
                    SCOPED_TRACE("trial " + std::to_string(trial) + ", span " + std::to_string(s + 1) + ", share " +
                                 std::to_string(share));
                    expectPolylineOf(*b, share * std::max(1.0, largestOf(*b)));
                }
    }
}

// The pieces of a combination cut where a factor flips and where leaders overtake
// each other: many short pieces, roots among them.
TEST(Polyline, OfTheCombinationEnvelopeHoldsToo) {
    std::mt19937 random(31);
    const BeamEnds ends[] = {{pinned, pinned}, {fixed, cantilever}, {cantilever, fixed}};
    for (int trial = 0; trial < 6; ++trial) {
        const BeamActions input =
            randomActions(random, {std::vector<double>(at(2 + trial % 2)), {}, ends[trial % 3]}, {"G1", "G2", "Q1", "Q2"});
        const Outcome<CombinedBeam> combined = combineActions(input, {});
        ASSERT_TRUE(combined) << combined.refusal();
        const CombinedBeam& beam = *combined;
        const std::vector<SpanEnvelopeCurves> curves = envelopeBranchesOf(beam);
        for (std::size_t s = 0; s < curves.size(); ++s)
            for (const EnvelopeBranch* b : {&curves[s].greatestMoment, &curves[s].leastMoment, &curves[s].greatestShear,
                                            &curves[s].leastShear}) {
                SCOPED_TRACE("trial " + std::to_string(trial) + ", span " + std::to_string(s + 1));
                expectPolylineOf(*b, chordErrorShare * std::max(1.0, largestOf(*b)));
            }
    }
}

// One span of 5 m: 10 kN/m and 30 kN at 2 m, or 50 kN alone at 2 m. Left of the load
// the shear is 43 - 20 = 23 or 30; right of it -7 or -20.
TEST(Polyline, TakesTwoVerticesWhereTheShearJumps) {
    const std::vector<std::vector<LoadedSpan>> conditions = {{{5, {10, {{2, 30}}, {}}, 0, 0}},
                                                             {{5, {0, {{2, 50}}, {}}, 0, 0}}};
    const SpanEnvelopeCurves c = envelopeBranchesOf(conditions).front();
    struct JumpCase {
        const EnvelopeBranch* branch;
        double left, right;
    };
    for (const JumpCase& j : {JumpCase{&c.greatestShear, 30, -7}, JumpCase{&c.leastShear, 23, -20}}) {
        const std::vector<CurvePoint> line = polylineOf(*j.branch, 0.01);
        const auto left = std::find_if(line.begin(), line.end(), [](const CurvePoint& p) { return p.x == 2; });
        ASSERT_NE(left, line.end());
        ASSERT_NE(left + 1, line.end());
        EXPECT_NEAR(left->value, j.left, 1e-12);
        EXPECT_EQ((left + 1)->x, 2);
        EXPECT_NEAR((left + 1)->value, j.right, 1e-12);
        expectPolylineOf(*j.branch, 0.01);
    }
    // The moment only bends there: one vertex.
    const std::vector<CurvePoint> moment = polylineOf(c.greatestMoment, 0.01);
    EXPECT_EQ(std::count_if(moment.begin(), moment.end(), [](const CurvePoint& p) { return p.x == 2; }), 1);
}

// --- 5. the shifted envelope ----------------------------------------------------------------

// The envelope over the conditions at x along the beam (both spans' ends at a support).
Extremes beamEnvelopeAt(const Conditions& c, double along) {
    Extremes e;
    double start = 0;
    for (std::size_t s = 0; s < c.lengths.size(); ++s) {
        const double l = c.lengths[s];
        const double x = along - start;
        if (x >= -1e-12 && x <= l + 1e-12) {
            const Extremes here = conditionExtremes(c.spans, static_cast<int>(s), std::clamp(x, 0.0, l));
            e.take(here.momentMax, 0, 0);
            e.take(here.momentMin, 0, 0);
            // Where a couple stands M jumps: the side left of it too.
            for (const auto& condition : c.spans) e.take(momentLeftOf(condition[s], std::clamp(x, 0.0, l)), 0, 0);
        }
        start += l;
    }
    return e;
}

// The greatest (least) of the envelope over [x - a1, x + a1] clipped to the beam, by a
// dense search that also looks at the window's ends, the supports and the loads.
double denseShifted(const Conditions& c, double x, double a1, bool sagging, int samples = 1200) {
    double total = 0;
    for (double l : c.lengths) total += l;
    const double from = std::max(0.0, x - a1), to = std::min(total, x + a1);
    std::vector<double> look = {from, to};
    for (int i = 1; i < samples; ++i) look.push_back(from + (to - from) * i / samples);
    double start = 0;
    for (std::size_t s = 0; s < c.lengths.size(); ++s) {
        const auto add = [&](double u) {
            if (start + u >= from && start + u <= to) look.push_back(start + u);
        };
        add(0);
        for (const auto* l : loadsOn(c.spans, static_cast<int>(s))) {
            for (const PointLoad& p : l->points) add(p.distance);
            // Both sides of a couple's jump, which the rounding of start + u may not keep.
            for (const ConcentratedMoment& m : l->couples)
                for (double u : {m.distance - 1e-9, m.distance, m.distance + 1e-9}) add(u);
        }
        start += c.lengths[s];
    }
    double best = sagging ? -HUGE_VAL : HUGE_VAL;
    for (double u : look) {
        const Extremes e = beamEnvelopeAt(c, u);
        best = sagging ? std::max(best, e.momentMax) : std::min(best, e.momentMin);
    }
    return best;
}

struct ClosedFormCase {
    const char* name;
    double x;  // along the beam
    bool sagging;
    double expected;
};

TEST(ShiftedEnvelope, MatchesTheClosedFormsOfASimpleSpanAndACantilever) {
    // A pinned span of 6 m under 10 kN/m, a1 = 0.5.
    const double l = 6, q = 10, a1 = 0.5;
    const auto m = [&](double x) { return q * x * (l - x) / 2; };
    const std::vector<std::vector<LoadedSpan>> simple = {{{l, {q, {}, {}}, 0, 0}}};
    const std::vector<SpanEnvelopeCurves> pinnedSpan = envelopeBranchesOf(simple);
    // A cantilever free at the left, fixed at 6 m, as a data file holds it: M = -5 x^2.
    BeamData record;
    record.spanCount = 1;
    record.conditionCount = 1;
    record.spanLength[1] = 6;
    record.loads(1, 1).q = 10;
    record.loads(1, 1).md = -180;
    const std::vector<SpanEnvelopeCurves> overhang = envelopeBranchesOf(loadedConditionsOf(modelOf(record)));
    const auto mc = [](double x) { return -5 * x * x; };
    for (int i = 0; i <= 600; ++i) {
        const double x = step(l, i, 600);
        SCOPED_TRACE("x " + std::to_string(x));
        const double sagging = x < l / 2 - a1 ? m(x + a1) : x > l / 2 + a1 ? m(x - a1) : q * l * l / 8;
        EXPECT_NEAR(shiftedMomentAt(pinnedSpan, {l}, x, a1, true), sagging, 1e-9);
        EXPECT_NEAR(shiftedMomentAt(pinnedSpan, {l}, x, a1, false),
                    std::min(m(std::max(0.0, x - a1)), m(std::min(l, x + a1))), 1e-9);
        EXPECT_NEAR(shiftedMomentAt(overhang, {l}, x, a1, false), mc(std::min(l, x + a1)), 1e-9);
        EXPECT_NEAR(shiftedMomentAt(overhang, {l}, x, a1, true), mc(std::max(0.0, x - a1)), 1e-9);
    }
}

TEST(ShiftedEnvelope, CrossesTheSupportOfTwoSpans) {
    // Two spans of 4 m: condition 1 10 kN/m on both, support -20; condition 2 on span 1
    // only, support -12.5. a1 = 0.6.
    BeamData record;
    record.spanCount = 2;
    record.conditionCount = 2;
    record.spanLength[1] = 4;
    record.spanLength[2] = 4;
    record.loads(1, 1) = {10, "", 0, "", -20, ""};
    record.loads(2, 1) = {10, "", -20, "", 0, ""};
    record.loads(1, 2) = {10, "", 0, "", -12.5f, ""};
    record.loads(2, 2) = {0, "", -12.5f, "", 0, ""};
    const std::vector<std::vector<LoadedSpan>> loaded = loadedConditionsOf(modelOf(record));
    const std::vector<SpanEnvelopeCurves> env = envelopeBranchesOf(loaded);
    const std::vector<double> lengths = {4, 4};
    const double a1 = 0.6;
    // Span 2 from its left end: condition 1 M = 20u - 5u^2 - 20 + 5u, condition 2 -12.5 (1 - u / 4).
    const auto span2 = [](double u) { return std::min(25 * u - 5 * u * u - 20, -12.5 * (1 - u / 4)); };
    const ClosedFormCase cases[] = {
        {"at the support", 4, false, -20},
        {"0.3 m into span 2", 4.3, false, -20},
        {"0.3 m before the support", 3.7, false, -20},
        {"1 m into span 2", 5, false, span2(0.4)},
        {"2 m into span 2", 6, false, span2(1.4)},
    };
    for (const ClosedFormCase& c : cases)
        EXPECT_NEAR(shiftedMomentAt(env, lengths, c.x, a1, c.sagging), c.expected, 1e-9) << c.name;
    // Round span 1's peak, against a dense search of the window.
    Conditions conditions{lengths, loaded};
    for (int i = 0; i <= 60; ++i) {
        const double x = 0.5 + 2.5 * i / 60;
        EXPECT_NEAR(shiftedMomentAt(env, lengths, x, a1, true), denseShifted(conditions, x, a1, true, 20000), 1e-6)
            << x;
        EXPECT_NEAR(shiftedMomentAt(env, lengths, x, a1, false), denseShifted(conditions, x, a1, false, 20000), 1e-6)
            << x;
    }
}

// Every vertex is the shifted value there, the polyline runs from end to end of its
// span, its chords stay within the tolerance, and the shifted value equals a dense
// search of its window and is never more favourable than the envelope itself. With
// continuous, the envelope does not jump at the supports and neither does this.
void expectShiftedEnvelope(const Conditions& c, double a1, double tolerance, bool continuous) {
    const std::vector<SpanEnvelopeCurves> env = envelopeBranchesOf(c.spans);
    const std::vector<ShiftedBranches> shifted = shiftedEnvelope(env, c.lengths, a1, tolerance);
    ASSERT_EQ(shifted.size(), c.lengths.size());
    double start = 0, scale = 1;
    for (std::size_t s = 0; s < c.lengths.size(); ++s)
        for (int i = 0; i <= 200; ++i) {
            const Extremes e = beamEnvelopeAt(c, start + step(c.lengths[s], i, 200));
            scale = std::max({scale, std::fabs(e.momentMax), std::fabs(e.momentMin)});
        }
    for (std::size_t s = 0; s < c.lengths.size(); ++s) {
        const double l = c.lengths[s];
        for (bool sagging : {true, false}) {
            SCOPED_TRACE("span " + std::to_string(s + 1) + (sagging ? ", sagging" : ", hogging"));
            const std::vector<CurvePoint>& line = sagging ? shifted[s].sagging : shifted[s].hogging;
            ASSERT_GE(line.size(), 2u);
            EXPECT_EQ(line.front().x, 0);
            EXPECT_EQ(line.back().x, l);
            const auto shiftedAt = [&](double x) { return shiftedMomentAt(env, c.lengths, start + x, a1, sagging); };
            double worst = 0, worstAt = 0;
            // Vertices a rounding apart stand at one x. Where the envelope jumps at a
            // support, the shifted one jumps where a window's end passes it: the
            // first vertex is the limit from the left, the last the one from the
            // right, and the closed window takes one of them (which, the rounding of
            // its ends decides).
            const double near = 1e-12 * (1 + l), h = 1e-9 * (1 + l);
            for (std::size_t i = 0; i < line.size();) {
                std::size_t last = i;
                while (last + 1 < line.size() && line[last + 1].x - line[i].x <= near) ++last;
                const double x = line[i].x;
                if (last == i || continuous) {
                    for (std::size_t j = i; j <= last; ++j)
                        EXPECT_NEAR(line[j].value, shiftedAt(line[j].x), 1e-12 * scale) << "vertex at " << line[j].x;
                } else {
                    const double left = shiftedAt(x - h), right = shiftedAt(line[last].x + h);
                    EXPECT_NEAR(line[i].value, left, 1e-6 * scale) << "vertex at " << x;
                    EXPECT_NEAR(line[last].value, right, 1e-6 * scale) << "vertex at " << x;
                    const double closed = shiftedAt(x);
                    EXPECT_TRUE(std::fabs(closed - left) <= 1e-6 * scale || std::fabs(closed - right) <= 1e-6 * scale)
                        << "at " << x << " " << closed << " is neither " << left << " nor " << right;
                }
                if (last + 1 == line.size()) break;
                const CurvePoint a = line[last], b = line[last + 1];
                EXPECT_LT(a.x, b.x);
                for (int k = 1; k < 40; ++k) {
                    const double u = a.x + (b.x - a.x) * k / 40;
                    const double error = std::fabs(a.value + (b.value - a.value) * (u - a.x) / (b.x - a.x) - shiftedAt(u));
                    if (error > worst) {
                        worst = error;
                        worstAt = u;
                    }
                }
                i = last + 1;
            }
            EXPECT_LT(worst, tolerance) << "the chord strays most at " << worstAt << " m, a1 " << a1;
            for (int i = 0; i <= 80; ++i) {
                const double x = step(l, i, 80);
                const double value = shiftedAt(x);
                const Extremes here = beamEnvelopeAt(c, start + x);
                if (sagging)
                    EXPECT_GE(value, here.momentMax - 1e-9 * scale) << x;
                else
                    EXPECT_LE(value, here.momentMin + 1e-9 * scale) << x;
                EXPECT_NEAR(value, denseShifted(c, start + x, a1, sagging), 1e-4 * scale) << x;
            }
        }
        start += l;
    }
}

TEST(ShiftedEnvelope, ItsPolylinesAreTheShiftedValuesWithinTheTolerance) {
    std::mt19937 random(1234);
    // Solved conditions, and conditions typed by hand whose end moments need not
    // agree at a support.
    for (bool continuous : {true, false})
        for (int trial = 0; trial < 18; ++trial) {
            const Conditions c = randomConditions(random, 1 + trial % 3, 2 + trial % 3, continuous);
            double largest = 0;
            for (const SpanEnvelopeCurves& e : envelopeBranchesOf(c.spans))
                largest = std::max({largest, largestMagnitude(e.greatestMoment), largestMagnitude(e.leastMoment)});
            for (double a1 : {0.3, 1.0, 2.5}) {
                SCOPED_TRACE(std::string(continuous ? "solved" : "by hand") + ", trial " + std::to_string(trial) +
                             ", a1 " + std::to_string(a1));
                expectShiftedEnvelope(c, a1, chordErrorShare * largest, continuous);
            }
        }
}

// The same conditions with a trapezoid and a couple on every span of each: the
// moment pieces cubic, and jumping inside the spans.
Conditions withShapes(std::mt19937& random, Conditions c) {
    std::uniform_real_distribution<double> unit(0, 1), load(-10, 40), couple(-80, 80);
    for (auto& condition : c.spans)
        for (LoadedSpan& span : condition) {
            const double l = span.length, a = l * unit(random), b = l * unit(random);
            if (a != b) span.loading.trapezoids.push_back({std::min(a, b), std::max(a, b), load(random), load(random)});
            span.loading.couples.push_back({unit(random) < 0.2 ? 0 : l * unit(random), couple(random)});
        }
    return c;
}

TEST(ShiftedEnvelope, HoldsOnCubicPiecesAndWhereACoupleMakesTheEnvelopeJump) {
    std::mt19937 random(4321);
    for (int trial = 0; trial < 12; ++trial) {
        const Conditions c = withShapes(random, randomConditions(random, 1 + trial % 3, 2 + trial % 3, trial % 2 == 0));
        double largest = 0;
        for (const SpanEnvelopeCurves& e : envelopeBranchesOf(c.spans)) {
            largest = std::max({largest, largestMagnitude(e.greatestMoment), largestMagnitude(e.leastMoment)});
            for (const EnvelopeBranch* b : {&e.greatestMoment, &e.leastMoment, &e.greatestShear, &e.leastShear}) {
                SCOPED_TRACE("trial " + std::to_string(trial) + ", the polylines");
                expectPolylineOf(*b, chordErrorShare * std::max(1.0, largestOf(*b)));
            }
        }
        for (double a1 : {0.3, 1.0, 2.5}) {
            SCOPED_TRACE("trial " + std::to_string(trial) + ", a1 " + std::to_string(a1));
            expectShiftedEnvelope(c, a1, chordErrorShare * largest, false);
        }
    }
}

TEST(ShiftedEnvelope, NeedsAPositiveShiftAndALengthForEverySpan) {
    const std::vector<std::vector<LoadedSpan>> simple = {{{6, {10, {}, {}}, 0, 0}}};
    const std::vector<SpanEnvelopeCurves> env = envelopeBranchesOf(simple);
    EXPECT_TRUE(shiftedEnvelope(env, {6}, 0, 0.1).empty());
    EXPECT_TRUE(shiftedEnvelope(env, {6, 4}, 0.5, 0.1).empty());
    EXPECT_EQ(shiftedEnvelope(env, {6}, 0.5, 0.1).size(), 1u);
}

// --- 6. the sheet's curves ------------------------------------------------------------------

TEST(SheetCurves, KeepTheChordsWithinHalfOfOnePerCentOfTheLargestValue) {
    std::mt19937 random(555);
    for (int trial = 0; trial < 8; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const Conditions c = randomConditions(random, 2 + trial % 2, 3, true);
        const std::vector<SpanEnvelopeCurves> env = envelopeBranchesOf(c.spans);
        const double shift = 0.7;
        const SheetCurves sheet = sheetCurvesOf(c.spans, env, shift);
        EXPECT_EQ(sheet.lengths, c.lengths);
        ASSERT_EQ(sheet.conditions.size(), c.spans.size());
        ASSERT_EQ(sheet.envelope.size(), env.size());
        EXPECT_EQ(sheet.shift, shift);
        ASSERT_EQ(sheet.shifted.size(), env.size());

        // The largest moment and shear of any condition anywhere, densely.
        double moment = 0, shear = 0;
        for (std::size_t s = 0; s < c.lengths.size(); ++s)
            for (double x : placesOn(c.lengths[s], loadsOn(c.spans, static_cast<int>(s)), 20000)) {
                const Extremes e = conditionExtremes(c.spans, static_cast<int>(s), x);
                moment = std::max({moment, e.momentMax, -e.momentMin});
                shear = std::max({shear, e.leftMax, -e.leftMin, e.rightMax, -e.rightMin});
            }
        const double momentBound = 0.005 * moment * (1 + 1e-9), shearBound = 0.005 * shear * (1 + 1e-9);
        double worstMoment = 0;
        for (std::size_t s = 0; s < env.size(); ++s) {
            const SpanEnvelopePolylines& p = sheet.envelope[s];
            const double greatest = chordError(env[s].greatestMoment, p.greatestMoment);
            const double least = chordError(env[s].leastMoment, p.leastMoment);
            EXPECT_LT(greatest, momentBound) << "span " << s + 1;
            EXPECT_LT(least, momentBound) << "span " << s + 1;
            EXPECT_LT(chordError(env[s].greatestShear, p.greatestShear), shearBound) << "span " << s + 1;
            EXPECT_LT(chordError(env[s].leastShear, p.leastShear), shearBound) << "span " << s + 1;
            worstMoment = std::max({worstMoment, greatest, least});
            // Every end of a piece is a vertex.
            for (const EnvelopePiece& piece : env[s].greatestMoment)
                EXPECT_NE(std::find(p.greatestMoment.begin(), p.greatestMoment.end(), CurvePoint{piece.to, piece.value.at(piece.to)}),
                          p.greatestMoment.end());
        }
        // Not a tighter tolerance than that: some chord comes near it.
        EXPECT_GT(worstMoment, momentBound / 4.01);
        // The shifted branches within the moments' tolerance too.
        double start = 0;
        for (std::size_t s = 0; s < env.size(); ++s) {
            for (bool sagging : {true, false}) {
                const std::vector<CurvePoint>& line = sagging ? sheet.shifted[s].sagging : sheet.shifted[s].hogging;
                ASSERT_GE(line.size(), 2u);
                for (std::size_t i = 0; i + 1 < line.size(); ++i)
                    for (int k = 1; k < 20; ++k) {
                        const double x = line[i].x + (line[i + 1].x - line[i].x) * k / 20;
                        const double chord = line[i].value + (line[i + 1].value - line[i].value) * k / 20;
                        EXPECT_LT(std::fabs(chord - shiftedMomentAt(env, c.lengths, start + x, shift, sagging)), momentBound)
                            << "span " << s + 1 << (sagging ? " sagging" : " hogging") << " at " << x;
                    }
            }
            start += c.lengths[s];
        }
    }
    // No shift, no shifted envelope.
    const Conditions c = randomConditions(random, 2, 2, true);
    const SheetCurves plain = sheetCurvesOf(c.spans, envelopeBranchesOf(c.spans), 0);
    EXPECT_EQ(plain.shift, 0);
    EXPECT_TRUE(plain.shifted.empty());
    EXPECT_EQ(plain.envelope.size(), 2u);
}

}  // namespace
