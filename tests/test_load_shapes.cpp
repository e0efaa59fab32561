// Trapezoidal loads and couples through the engine: the closed forms of a simply
// supported and a fixed span, a couple on a propped cantilever, on an overhang and
// at a continuous beam's support; the support moments against the independent
// stiffness solver; a trapezoid as the limit of ever more narrow uniform patches;
// the exact envelope and its curves against every arrangement solved on its own;
// the roots of a cubic.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/continuous_beam.h"
#include "analysis/exact_envelope.h"
#include "analysis/span_loading.h"
#include "tests/reference/stiffness_beam.h"

namespace {

constexpr BeamEnd pinned = BeamEnd::pinned;
constexpr BeamEnd fixed = BeamEnd::fixed;
constexpr BeamEnd cantilever = BeamEnd::cantilever;

SpanLoading trapezoid(double from, double to, double loadFrom, double loadTo) {
    SpanLoading l;
    l.trapezoids.push_back({from, to, loadFrom, loadTo});
    return l;
}

SpanLoading couple(double at, double moment) {
    SpanLoading l;
    l.couples.push_back({at, moment});
    return l;
}

// The greatest (least) of M over a span and where, from its pieces: their ends (both
// sides of a cut) and the roots of their slopes.
struct Peak {
    double value;
    double at;
};
Peak peakOf(const LoadedSpan& span, bool greatest) {
    Peak best{greatest ? -HUGE_VAL : HUGE_VAL, 0};
    const auto take = [&](const Polynomial& p, double x) {
        const double v = p.at(x);
        if (greatest ? v > best.value : v < best.value) best = {v, x};
    };
    for (const MomentPiece& piece : momentPieces(span)) {
        take(piece.moment, piece.from);
        take(piece.moment, piece.to);
        for (double x : stationaryPoints(piece.moment))
            if (x > piece.from && x < piece.to) take(piece.moment, x);
    }
    return best;
}

// --- closed forms ------------------------------------------------------------------------

// A simply supported span of 6 m. A triangle rising to w: reactions w L / 6 and
// w L / 3, Mmax = w L^2 / (9 sqrt 3) at L / sqrt 3; falling, the mirror. A couple C
// at a: reactions -C / L and C / L, M = -C x / L left of it and C (1 - x / L) right.
TEST(LoadShapes, ClosedFormsOfASimplySupportedSpan) {
    const double l = 6, w = 12, root3 = std::sqrt(3.0);
    struct TriangleCase {
        const char* name;
        SpanLoading loading;
        double left, right, peakAt;
    };
    const TriangleCase triangles[] = {
        {"rising", trapezoid(0, l, 0, w), w * l / 6, w * l / 3, l / root3},
        {"falling", trapezoid(0, l, w, 0), w * l / 3, w * l / 6, l - l / root3},
    };
    for (const TriangleCase& c : triangles) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(leftReaction(c.loading, l), c.left, 1e-12);
        EXPECT_NEAR(totalForce(c.loading, l) - leftReaction(c.loading, l), c.right, 1e-12);
        const LoadedSpan span{l, c.loading, 0, 0};
        EXPECT_NEAR(shearRightOf(span, 0), c.left, 1e-12);
        EXPECT_NEAR(shearLeftOf(span, l), -c.right, 1e-12);
        const Peak peak = peakOf(span, true);
        EXPECT_NEAR(peak.value, w * l * l / (9 * root3), 1e-12);
        EXPECT_NEAR(peak.at, c.peakAt, 1e-12);
        EXPECT_NEAR(momentAt(span, c.peakAt), w * l * l / (9 * root3), 1e-12);
        EXPECT_NEAR(shearRightOf(span, c.peakAt), 0, 1e-12);
    }

    const double c = 30;
    for (double a : {0.0, 2.0, 4.5, l}) {
        SCOPED_TRACE("couple at " + std::to_string(a));
        const SpanLoading loading = couple(a, c);
        EXPECT_DOUBLE_EQ(leftReaction(loading, l), -c / l);
        EXPECT_EQ(totalForce(loading, l), 0);
        const LoadedSpan span{l, loading, 0, 0};
        for (double x : {0.0, 1.0, 2.0, 3.0, 4.5, 5.0, l}) {
            // At the span's ends M is the one inside the span.
            const double left = x < a || (x == a && a > 0) ? -c * x / l : c * (1 - x / l);
            const double right = x < a || (x == a && a == l) ? -c * x / l : c * (1 - x / l);
            EXPECT_NEAR(momentLeftOf(span, x), left, 1e-12) << x;
            EXPECT_NEAR(momentRightOf(span, x), right, 1e-12) << x;
            EXPECT_EQ(momentAt(span, x), momentRightOf(span, x));
            EXPECT_NEAR(shearLeftOf(span, x), -c / l, 1e-12) << x;
            EXPECT_NEAR(shearRightOf(span, x), -c / l, 1e-12) << x;
        }
        // The pieces jump by C between the two at the couple.
        const std::vector<MomentPiece> pieces = momentPieces(span);
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].to, a);
            EXPECT_NEAR(pieces[i + 1].moment.at(a) - pieces[i].moment.at(a), c, 1e-12);
        }
    }
}

// One span fixed at both ends (6 m): a triangle rising from 0 to w hangs on
// -w L^2 / 30 and -w L^2 / 20; a couple C at a on C b (2a - b) / L^2 and
// C a (a - 2b) / L^2. Fixed at one end and pinned at the other, a couple C on the
// pinned end carries C / 2 over to the fixed end and M just inside the pinned end is
// -C. An overhang's couple is all its support's moment. Two equal spans with a couple
// C at their support split it -C / 2 | +C / 2, whichever span's end it is put on.
TEST(LoadShapes, SupportMomentsOfTheClosedForms) {
    const double l = 6, w = 12, c = 30;
    struct SupportCase {
        const char* name;
        ContinuousBeam beam;
        std::vector<SpanLoading> loads;
        std::vector<double> moments;
    };
    const double a = 2.5, b = l - a;
    const SupportCase cases[] = {
        {"triangle, both ends fixed", {{l}, {}, {fixed, fixed}}, {trapezoid(0, l, 0, w)}, {-w * l * l / 30, -w * l * l / 20}},
        {"falling triangle, both ends fixed", {{l}, {}, {fixed, fixed}}, {trapezoid(0, l, w, 0)}, {-w * l * l / 20, -w * l * l / 30}},
        {"couple, both ends fixed",
         {{l}, {}, {fixed, fixed}},
         {couple(a, c)},
         {c * b * (2 * a - b) / (l * l), c * a * (a - 2 * b) / (l * l)}},
        {"couple on the pinned end of a propped cantilever", {{l}, {}, {fixed, pinned}}, {couple(l, c)}, {c / 2, 0}},
        {"couple on an overhang on the left", {{2, 5}, {}, {cantilever, pinned}}, {couple(1, c), {}}, {0, c, 0}},
        {"couple on an overhang on the right", {{5, 2}, {}, {pinned, cantilever}}, {{}, couple(1, c)}, {0, -c, 0}},
        {"couple at the support, on the right span's start", {{l, l}, {}, {pinned, pinned}}, {{}, couple(0, c)}, {0, -c / 2, 0}},
        {"couple at the support, on the left span's end", {{l, l}, {}, {pinned, pinned}}, {couple(l, c), {}}, {0, c / 2, 0}},
    };
    for (const SupportCase& k : cases) {
        SCOPED_TRACE(k.name);
        const Outcome<BeamSolution> solved = solveContinuousBeam(k.beam, k.loads);
        ASSERT_TRUE(solved) << solved.refusal();
        ASSERT_EQ(solved->supportMoment.size(), k.moments.size());
        for (std::size_t i = 0; i < k.moments.size(); ++i) EXPECT_NEAR(solved->supportMoment[i], k.moments[i], 1e-9) << i;
    }
    // Inside the spans: the propped cantilever just left of its pinned end, the two
    // spans on both sides of their support, the overhang on both sides of its couple.
    const BeamSolution propped = *solveContinuousBeam({{l}, {}, {fixed, pinned}}, {couple(l, c)});
    EXPECT_NEAR(momentLeftOf({l, couple(l, c), propped.supportMoment[0], propped.supportMoment[1]}, l), -c, 1e-9);
    for (int side = 0; side < 2; ++side) {
        const std::vector<SpanLoading> loads =
            side == 0 ? std::vector<SpanLoading>{{}, couple(0, c)} : std::vector<SpanLoading>{couple(l, c), {}};
        const BeamSolution s = *solveContinuousBeam({{l, l}, {}, {pinned, pinned}}, loads);
        const LoadedSpan first{l, loads[0], s.supportMoment[0], s.supportMoment[1]};
        const LoadedSpan second{l, loads[1], s.supportMoment[1], s.supportMoment[2]};
        EXPECT_NEAR(momentLeftOf(first, l), -c / 2, 1e-9) << side;
        EXPECT_NEAR(momentRightOf(second, 0), c / 2, 1e-9) << side;
        // Antisymmetric: one shear, -C / 2L, along both spans.
        EXPECT_NEAR(shearRightOf(first, 0), -c / (2 * l), 1e-9) << side;
        EXPECT_NEAR(shearRightOf(second, 0), -c / (2 * l), 1e-9) << side;
    }
    const BeamSolution overhang = *solveContinuousBeam({{2, 5}, {}, {cantilever, pinned}}, {couple(1, c), {}});
    const LoadedSpan free{2, couple(1, c), overhang.supportMoment[0], overhang.supportMoment[1]};
    EXPECT_NEAR(momentLeftOf(free, 1), 0, 1e-9);
    EXPECT_NEAR(momentRightOf(free, 1), c, 1e-9);
    EXPECT_NEAR(momentLeftOf(free, 0.5), 0, 1e-9);
}

// A trapezoid a ten-millionth of a metre wide is a point load of its resultant at its
// centroid, to the digits: its end rotations' terms keep no rounding of a difference
// of large numbers (the point's terms differ from it by the width squared).
TEST(LoadShapes, ANarrowTrapezoidLosesNoDigits) {
    const double l = 8;
    for (double c : {0.5, 3.0, 7.5}) {
        const double w1 = 40, w2 = 10, h = (c + 1e-7) - c;  // the width the doubles hold
        const double force = (w1 + w2) / 2 * h, centroid = c + h * (w1 + 2 * w2) / (3 * (w1 + w2));
        const LoadTerms narrow = loadTerms(trapezoid(c, c + h, w1, w2), l);
        const LoadTerms point = loadTerms({0, {{centroid, force}}, {}}, l);
        SCOPED_TRACE(c);
        EXPECT_NEAR(narrow.left, point.left, 1e-12 * std::fabs(point.left));
        EXPECT_NEAR(narrow.right, point.right, 1e-12 * std::fabs(point.right));
        EXPECT_NEAR(leftReaction(trapezoid(c, c + h, w1, w2), l), force * (l - centroid) / l, 1e-12 * force);
    }
}

// --- the independent stiffness solver ----------------------------------------------------

stiffness_reference::End referenceEnd(BeamEnd end) {
    return end == fixed ? stiffness_reference::End::fixed
           : end == pinned ? stiffness_reference::End::pinned
                           : stiffness_reference::End::free;
}

// A random loading of every shape, couples now and then on the span's ends.
SpanLoading randomShapes(std::mt19937& random, double l, int variant) {
    std::uniform_real_distribution<double> unit(0, 1), load(-10, 40), moment(-60, 60);
    SpanLoading s;
    if (variant % 3 == 0) s.uniform = load(random);
    const double c = l * unit(random), d = l * unit(random);
    if (c != d) s.trapezoids.push_back({std::min(c, d), std::max(c, d), load(random), load(random)});
    if (variant % 2 == 0) s.trapezoids.push_back({0, l, load(random), 0});
    const double at = variant % 5 == 1 ? 0 : variant % 5 == 3 ? l : l * unit(random);
    s.couples.push_back({at, moment(random)});
    if (variant % 4 == 1) s.points.push_back({l * unit(random), load(random)});
    if (variant % 4 == 2) {
        const double p = l * unit(random), q = l * unit(random);
        if (p != q) s.patches.push_back({std::min(p, q), std::max(p, q), load(random)});
    }
    return s;
}

BeamEnds randomEnds(std::mt19937& random, int spans) {
    const BeamEnd ends[] = {pinned, fixed, cantilever};
    std::uniform_int_distribution<int> pick(0, 2);
    BeamEnds e{ends[pick(random)], ends[pick(random)]};
    // One span with a cantilever needs the other end fixed; two cantilever spans
    // need a third span between them.
    if (spans == 1 && (e.left == cantilever || e.right == cantilever)) {
        if (e.left == cantilever) e.right = fixed;
        if (e.right == cantilever) e.left = fixed;
        if (e.left == cantilever && e.right == cantilever) e.right = fixed;
    }
    if (spans == 2 && e.left == cantilever && e.right == cantilever) e.right = pinned;
    return e;
}

TEST(LoadShapes, SupportMomentsAreTheStiffnessSolversOnes) {
    std::mt19937 random(2027);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 40; ++trial) {
        const int n = 1 + trial % 4;
        ContinuousBeam beam{{}, {}, randomEnds(random, n)};
        std::vector<SpanLoading> loads;
        std::vector<stiffness_reference::Element> elements;
        for (int s = 0; s < n; ++s) {
            const double l = 1 + 7 * unit(random);
            beam.length.push_back(l);
            beam.stiffness.push_back(0.5 + unit(random));
            loads.push_back(randomShapes(random, l, trial + s));
            stiffness_reference::Element e{l, beam.stiffness.back(), loads.back().uniform, {}, {}};
            for (const PointLoad& p : loads.back().points) e.points.push_back({p.distance, p.force});
            for (const PatchLoad& p : loads.back().patches) e.patches.push_back({p.from, p.to, p.load});
            for (const TrapezoidLoad& t : loads.back().trapezoids)
                e.trapezoids.push_back({t.from, t.to, t.loadFrom, t.loadTo});
            for (const ConcentratedMoment& c : loads.back().couples) e.couples.push_back({c.distance, c.moment});
            elements.push_back(e);
        }
        const Outcome<BeamSolution> solved = solveContinuousBeam(beam, loads);
        ASSERT_TRUE(solved) << solved.refusal();
        const auto reference = stiffness_reference::solve(elements, referenceEnd(beam.ends.left), referenceEnd(beam.ends.right));
        for (int s = 0; s < n; ++s) {
            SCOPED_TRACE("trial " + std::to_string(trial) + ", span " + std::to_string(s + 1));
            EXPECT_NEAR(solved->supportMoment[s], reference[s].first, 1e-8 * 1000);
            EXPECT_NEAR(solved->supportMoment[s + 1], reference[s].second, 1e-8 * 1000);
        }
    }
}

// M0(x) from the influence line, independently of the engine's sums: a trapezoid's
// load times G(x, t) = t (L - x) / L left of x and x (L - t) / L right of it, by
// three-point Gauss on each side of x (exact: degree 2); a couple's -C x / L when it
// stands right of x and C (1 - x / L) when left of it.
double influenceMoment(const SpanLoading& loading, double l, double x, bool rightOfX) {
    const auto g = [&](double t) { return t < x ? t * (l - x) / l : x * (l - t) / l; };
    double m = 0;
    for (const TrapezoidLoad& t : loading.trapezoids) {
        const auto w = [&](double u) { return t.loadFrom + (t.loadTo - t.loadFrom) * (u - t.from) / (t.to - t.from); };
        const auto gauss = [&](double a, double b) {
            if (!(b > a)) return 0.0;
            const double half = (b - a) / 2, mid = (a + b) / 2, r = std::sqrt(0.6);
            return half * (5 * w(mid - half * r) * g(mid - half * r) + 8 * w(mid) * g(mid) + 5 * w(mid + half * r) * g(mid + half * r)) / 9;
        };
        m += gauss(t.from, std::min(t.to, x)) + gauss(std::max(t.from, x), t.to);
    }
    for (const ConcentratedMoment& c : loading.couples) {
        const bool passed = c.distance < x || (c.distance == x && rightOfX);
        m += passed ? c.moment * (1 - x / l) : -c.moment * x / l;
    }
    return m;
}

TEST(LoadShapes, TheSimpleMomentIsTheInfluenceLinesAndItsPiecesHoldIt) {
    std::mt19937 random(64);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 30; ++trial) {
        const double l = 1 + 9 * unit(random);
        SpanLoading loading = randomShapes(random, l, trial);
        loading.uniform = 0;
        loading.points.clear();
        loading.patches.clear();
        const LoadedSpan span{l, loading, 0, 0};
        const std::vector<MomentPiece> pieces = momentPieces(span);
        std::vector<double> places = {0, l};
        for (int i = 1; i < 50; ++i) places.push_back(l * i / 50);
        for (const ConcentratedMoment& c : loading.couples) places.push_back(c.distance);
        for (const TrapezoidLoad& t : loading.trapezoids) {
            places.push_back(t.from);
            places.push_back(t.to);
        }
        for (double x : places) {
            SCOPED_TRACE("trial " + std::to_string(trial) + ", x " + std::to_string(x));
            // At the span's ends both sides mean inside it.
            const double left = influenceMoment(loading, l, x, x == 0), right = influenceMoment(loading, l, x, x < l);
            EXPECT_NEAR(momentLeftOf(span, x), left, 1e-9 * 100);
            EXPECT_NEAR(momentRightOf(span, x), right, 1e-9 * 100);
            for (const MomentPiece& p : pieces) {
                if (x > p.from && x <= p.to) {
                    EXPECT_NEAR(p.moment.at(x), left, 1e-9 * 100);
                }
                if (x >= p.from && x < p.to) {
                    EXPECT_NEAR(p.moment.at(x), right, 1e-9 * 100);
                }
            }
            // The shear is M's slope, by central differences away from the cuts.
            const double h = 1e-5;
            if (std::all_of(pieces.begin(), pieces.end(), [&](const MomentPiece& p) { return std::fabs(p.from - x) > 2 * h; }) &&
                x > 2 * h && x < l - 2 * h) {
                EXPECT_NEAR(shearRightOf(span, x), (momentAt(span, x + h) - momentAt(span, x - h)) / (2 * h), 1e-4);
            }
        }
    }
}

// --- a trapezoid as the limit of narrow patches -----------------------------------------

// The trapezoid replaced by n uniform patches, each at its middle's load: exact for
// the load over each patch, its first moments off by k h^3 / 12 a patch, so every
// result is off by c / n^2 and the extrapolation (4 v(2n) - v(n)) / 3 meets the
// trapezoid's.
SpanLoading asPatches(const SpanLoading& loading, int n) {
    SpanLoading out = loading;
    out.trapezoids.clear();
    for (const TrapezoidLoad& t : loading.trapezoids)
        for (int i = 0; i < n; ++i) {
            const double a = t.from + (t.to - t.from) * i / n, b = t.from + (t.to - t.from) * (i + 1) / n;
            const double mid = (i + 0.5) / n;
            out.patches.push_back({a, b, t.loadFrom + (t.loadTo - t.loadFrom) * mid});
        }
    return out;
}

// Every value the tests follow, of one beam: support moments, M and V at places
// that are ends of patches whatever n, the envelope's extremes.
std::vector<double> followedValues(const BeamActions& input) {
    const CombinedBeam beam = *combineActions(input, {});
    const ExactEnvelope e = exactEnvelope(beam);
    std::vector<double> v;
    for (const Extreme& s : e.values.support) v.push_back(s.value);
    for (const SpanEnvelope& s : e.values.span)
        for (const std::optional<Extreme>& x : {s.greatestMoment, s.leastMoment, s.left.greatestShear, s.left.leastShear,
                                                s.right.greatestShear, s.right.leastShear})
            v.push_back(x->value);
    // The characteristic beam under every action at factor 1.
    const int n = static_cast<int>(input.beam.length.size());
    std::vector<SpanLoading> all(static_cast<std::size_t>(n));
    for (const auto& action : input.loads)
        for (int s = 0; s < n; ++s) addTo(all[s], action[s]);
    const BeamSolution solved = *solveContinuousBeam(input.beam, all);
    for (int s = 0; s < n; ++s) {
        const LoadedSpan span{input.beam.length[s], all[s], solved.supportMoment[s], solved.supportMoment[s + 1]};
        for (int i = 0; i <= 8; ++i) {
            const double x = input.beam.length[s] * i / 8;
            v.push_back(momentAt(span, x));
            v.push_back(shearLeftOf(span, x));
            v.push_back(shearRightOf(span, x));
        }
    }
    return v;
}

TEST(LoadShapes, ATrapezoidIsTheLimitOfNarrowPatches) {
    // Three spans of 4, 6 and 6 m, fixed and pinned; G1 a uniform 8 kN/m, G2 a
    // trapezoid 2 to 14 kN/m over the whole middle span, Q a triangle falling from
    // 20 kN/m to 0 over 1,5 to 4,5 m of the last one, and a couple on the first. The
    // places followed, eighths of a span, are ends of patches for every n here, where
    // the patches' shear is exact but for their smooth error.
    BeamActions input{{{4, 6, 6}, {}, {fixed, pinned}}, {*actionNamed("G1"), *actionNamed("G2"), *actionNamed("Q")}, {}};
    input.loads = {{{8}, {8}, {8}}, {{}, trapezoid(0, 6, 2, 14), {}}, {couple(1.5, 25), {}, trapezoid(1.5, 4.5, 20, 0)}};
    const std::vector<double> exact = followedValues(input);
    std::vector<std::vector<double>> byN;
    for (int n : {400, 800, 1600}) {
        BeamActions patched = input;
        for (auto& action : patched.loads)
            for (SpanLoading& s : action) s = asPatches(s, n);
        byN.push_back(followedValues(patched));
    }
    ASSERT_EQ(byN[0].size(), exact.size());
    const std::size_t supports = 4, perSpan = 6;
    for (std::size_t i = 0; i < exact.size(); ++i) {
        // A span's greatest and least moment may lie inside a patch, whose own error
        // there, of order 1 / n^3, the extrapolation does not take away.
        const bool spanMoment = i >= supports && i < supports + 3 * perSpan && (i - supports) % perSpan < 2;
        const double scale = 1e-11 * (1 + std::fabs(exact[i]));
        const double d400 = byN[0][i] - exact[i], d800 = byN[1][i] - exact[i], d1600 = byN[2][i] - exact[i];
        // Every value within the first difference's reach, falling as 1 / n^2.
        EXPECT_LE(std::fabs(d800), std::fabs(d400) / 4 * 1.05 + scale) << i;
        EXPECT_LE(std::fabs(d1600), std::fabs(d400) / 16 * 1.05 + scale) << i;
        // v(1600) alone is off by a quarter of d800: the extrapolation by far less.
        if (spanMoment) continue;
        const double extrapolated = (4 * byN[2][i] - byN[1][i]) / 3;
        EXPECT_NEAR(extrapolated, exact[i], 0.02 * std::fabs(d800) + scale) << i;
    }
    // Not all agree already: the rate is measured, not the noise.
    double largest = 0;
    for (std::size_t i = 0; i < exact.size(); ++i) largest = std::max(largest, std::fabs(byN[0][i] - exact[i]));
    EXPECT_GT(largest, 1e-6);
}

// --- the exact envelope against every arrangement ---------------------------------------

// The value of a branch at x from one side: the piece that ends there (left) or
// starts there (right), and inside a piece the piece.
double branchAt(const EnvelopeBranch& branch, double x, bool fromLeft) {
    for (const EnvelopePiece& p : branch)
        if (fromLeft ? (x > p.from && x <= p.to) : (x >= p.from && x < p.to)) return p.value.at(x);
    return fromLeft ? branch.front().value.at(x) : branch.back().value.at(x);
}

// The greatest distance of a polyline's chords from its branch, densely.
double chordError(const EnvelopeBranch& branch, const std::vector<CurvePoint>& line) {
    double worst = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const CurvePoint a = line[i], b = line[i + 1];
        if (!(b.x > a.x)) continue;
        for (int k = 1; k < 64; ++k) {
            const double x = a.x + (b.x - a.x) * k / 64;
            const double chord = a.value + (b.value - a.value) * (x - a.x) / (b.x - a.x);
            worst = std::max(worst, std::fabs(chord - branchAt(branch, x, false)));
        }
    }
    return worst;
}

TEST(LoadShapes, TheExactEnvelopeIsEveryArrangementsWorst) {
    std::mt19937 random(77);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 10; ++trial) {
        const int n = 1 + trial % 3;
        ContinuousBeam beam{{}, {}, randomEnds(random, n)};
        for (int s = 0; s < n; ++s) beam.length.push_back(2 + 6 * unit(random));
        BeamActions input{beam, {*actionNamed("G1"), *actionNamed("G2"), *actionNamed("Q")}, {}};
        for (std::size_t a = 0; a < input.actions.size(); ++a) {
            std::vector<SpanLoading> row;
            for (int s = 0; s < n; ++s) row.push_back(randomShapes(random, beam.length[s], trial + s + static_cast<int>(a)));
            input.loads.push_back(row);
        }
        EnvelopeRules rules;
        rules.combination.permanents = trial % 2 == 0 ? PermanentRule::perSpan : PermanentRule::wholeBeam;
        const CombinedBeam combined = *combineActions(input, rules);
        const ExactEnvelope e = exactEnvelope(combined);
        const std::vector<SpanEnvelopeCurves> curves = envelopeBranchesOf(combined);

        // The places: a grid, every load's ends and places.
        std::vector<std::vector<double>> places(n);
        for (int s = 0; s < n; ++s) {
            const double l = beam.length[s];
            for (int i = 0; i < 300; ++i) places[s].push_back(l * i / 300);  // l * 300 / 300 may pass l
            places[s].push_back(l);
            for (const auto& row : input.loads) {
                for (const TrapezoidLoad& t : row[s].trapezoids) {
                    places[s].push_back(t.from);
                    places[s].push_back(t.to);
                }
                for (const ConcentratedMoment& c : row[s].couples) places[s].push_back(c.distance);
                for (const PointLoad& p : row[s].points) places[s].push_back(p.distance);
            }
        }
        const int terms = static_cast<int>(combined.terms.size());
        const int leader = combined.leaders.front();
        std::vector<double> spanMax(n, -HUGE_VAL), spanMin(n, HUGE_VAL);
        std::vector<std::vector<double>> leftMax(n), leftMin(n), rightMax(n), rightMin(n);
        std::vector<std::vector<double>> vLeftMax(n), vLeftMin(n), vRightMax(n), vRightMin(n);
        for (int s = 0; s < n; ++s) {
            for (auto* v : {&leftMax, &rightMax, &vLeftMax, &vRightMax}) (*v)[s].assign(places[s].size(), -HUGE_VAL);
            for (auto* v : {&leftMin, &rightMin, &vLeftMin, &vRightMin}) (*v)[s].assign(places[s].size(), HUGE_VAL);
        }
        double scale = 1;
        for (unsigned long bits = 0; bits < (1ul << terms); ++bits) {
            std::vector<std::vector<double>> factor(3, std::vector<double>(n));
            for (int t = 0; t < terms; ++t) {
                const EnvelopeTerm term = combined.terms[t];
                const FactorPair f = factorsOf(rules.combination, input.actions[term.action], term.action == leader);
                for (int s = 1; s <= n; ++s)
                    if (term.span == 0 || term.span == s)
                        factor[term.action][s - 1] = (bits >> t) & 1 ? f.unfavourable : f.favourable;
            }
            std::vector<SpanLoading> loads(n);
            for (int s = 0; s < n; ++s)
                for (int i = 0; i < 3; ++i) addTo(loads[s], scaled(input.loads[i][s], factor[i][s]));
            const Outcome<BeamSolution> solved = solveContinuousBeam(beam, loads);
            ASSERT_TRUE(solved) << solved.refusal();
            for (int s = 0; s < n; ++s) {
                const LoadedSpan span{beam.length[s], loads[s], solved->supportMoment[s], solved->supportMoment[s + 1]};
                spanMax[s] = std::max(spanMax[s], peakOf(span, true).value);
                spanMin[s] = std::min(spanMin[s], peakOf(span, false).value);
                scale = std::max({scale, std::fabs(spanMax[s]), std::fabs(spanMin[s])});
                for (std::size_t i = 0; i < places[s].size(); ++i) {
                    const double x = places[s][i];
                    const double ml = momentLeftOf(span, x), mr = momentRightOf(span, x);
                    const double vl = shearLeftOf(span, x), vr = shearRightOf(span, x);
                    leftMax[s][i] = std::max(leftMax[s][i], ml);
                    leftMin[s][i] = std::min(leftMin[s][i], ml);
                    rightMax[s][i] = std::max(rightMax[s][i], mr);
                    rightMin[s][i] = std::min(rightMin[s][i], mr);
                    vLeftMax[s][i] = std::max(vLeftMax[s][i], vl);
                    vLeftMin[s][i] = std::min(vLeftMin[s][i], vl);
                    vRightMax[s][i] = std::max(vRightMax[s][i], vr);
                    vRightMin[s][i] = std::min(vRightMin[s][i], vr);
                }
            }
        }
        const double tolerance = 1e-9 * (scale + 1e3);
        for (int s = 1; s <= n; ++s) {
            SCOPED_TRACE("trial " + std::to_string(trial) + ", span " + std::to_string(s));
            const SpanEnvelope& values = e.values.span[s - 1];
            EXPECT_NEAR(values.greatestMoment->value, spanMax[s - 1], tolerance);
            EXPECT_NEAR(values.leastMoment->value, spanMin[s - 1], tolerance);
            // Its arrangement gives it, on one side or the other of where it is.
            for (const auto& [extreme, arrangement] :
                 {std::pair{*values.greatestMoment, e.span[s - 1].greatestMoment},
                  std::pair{*values.leastMoment, e.span[s - 1].leastMoment}}) {
                const LoadedSpan span = spanUnder(combined, arrangement, s);
                const double gap = std::min(std::fabs(momentLeftOf(span, extreme.at) - extreme.value),
                                            std::fabs(momentRightOf(span, extreme.at) - extreme.value));
                EXPECT_LE(gap, tolerance);
            }
            const std::vector<EnvelopeAt> along = envelopeAlong(combined, s, places[s - 1]);
            const SpanEnvelopeCurves& c = curves[s - 1];
            for (std::size_t i = 0; i < places[s - 1].size(); ++i) {
                const double x = places[s - 1][i];
                EXPECT_NEAR(along[i].momentMax, rightMax[s - 1][i], tolerance) << x;
                EXPECT_NEAR(along[i].momentMin, rightMin[s - 1][i], tolerance) << x;
                EXPECT_NEAR(along[i].shearLeftMax, vLeftMax[s - 1][i], tolerance) << x;
                EXPECT_NEAR(along[i].shearRightMin, vRightMin[s - 1][i], tolerance) << x;
                // The branches on both sides: a couple's jump among them.
                const bool inside = x > 0 && x < beam.length[s - 1];
                EXPECT_NEAR(branchAt(c.greatestMoment, x, false), rightMax[s - 1][i], tolerance) << x;
                EXPECT_NEAR(branchAt(c.leastMoment, x, false), rightMin[s - 1][i], tolerance) << x;
                EXPECT_NEAR(branchAt(c.greatestShear, x, false), vRightMax[s - 1][i], tolerance) << x;
                EXPECT_NEAR(branchAt(c.leastShear, x, false), vRightMin[s - 1][i], tolerance) << x;
                if (inside || x == beam.length[s - 1]) {
                    EXPECT_NEAR(branchAt(c.greatestMoment, x, true), leftMax[s - 1][i], tolerance) << x;
                    EXPECT_NEAR(branchAt(c.leastMoment, x, true), leftMin[s - 1][i], tolerance) << x;
                    EXPECT_NEAR(branchAt(c.greatestShear, x, true), vLeftMax[s - 1][i], tolerance) << x;
                    EXPECT_NEAR(branchAt(c.leastShear, x, true), vLeftMin[s - 1][i], tolerance) << x;
                }
            }
            // The polylines: chords within the tolerance over cubic pieces, two vertices
            // where a moment branch jumps at a couple.
            for (const EnvelopeBranch* b : {&c.greatestMoment, &c.leastMoment, &c.greatestShear, &c.leastShear}) {
                const double chord = chordErrorShare * std::max(1.0, largestMagnitude(*b));
                const std::vector<CurvePoint> line = polylineOf(*b, chord);
                EXPECT_LT(chordError(*b, line), chord);
                for (std::size_t k = 0; k + 1 < b->size(); ++k) {
                    const double at = (*b)[k].to, left = (*b)[k].value.at(at), right = (*b)[k + 1].value.at(at);
                    if (std::fabs(left - right) <= 1e-6 * scale) continue;
                    const auto first = std::find_if(line.begin(), line.end(), [&](const CurvePoint& p) { return p.x == at; });
                    ASSERT_NE(first, line.end());
                    ASSERT_NE(first + 1, line.end());
                    EXPECT_EQ((first + 1)->x, at);
                    EXPECT_NEAR(first->value, left, tolerance);
                    EXPECT_NEAR((first + 1)->value, right, tolerance);
                }
            }
        }
    }
}

// Trapezoids and couples listed in another order are the same beam: the envelope's
// values, their arrangements and the pieces to draw come out to the bit.
TEST(LoadShapes, TheOrderTheyAreListedInChangesNothing) {
    std::mt19937 random(515);
    std::uniform_real_distribution<double> unit(0, 1), load(-5, 40), moment(-50, 50);
    for (int trial = 0; trial < 6; ++trial) {
        const int n = 1 + trial % 3;
        ContinuousBeam beam{{}, {}, randomEnds(random, n)};
        for (int s = 0; s < n; ++s) beam.length.push_back(2 + 6 * unit(random));
        BeamActions input{beam, {*actionNamed("G1"), *actionNamed("Q1"), *actionNamed("Q2")}, {}};
        for (std::size_t a = 0; a < input.actions.size(); ++a) {
            std::vector<SpanLoading> row;
            for (int s = 0; s < n; ++s) {
                const double l = beam.length[s];
                SpanLoading shapes;
                for (int i = 0; i < 8; ++i) {
                    const double c = l * unit(random), d = l * unit(random);
                    if (c != d) shapes.trapezoids.push_back({std::min(c, d), std::max(c, d), load(random), load(random)});
                    shapes.couples.push_back({l * unit(random), moment(random)});
                }
                row.push_back(shapes);
            }
            input.loads.push_back(row);
        }
        BeamActions shuffled = input;
        for (auto& row : shuffled.loads)
            for (SpanLoading& l : row) {
                std::shuffle(l.trapezoids.begin(), l.trapezoids.end(), random);
                std::shuffle(l.couples.begin(), l.couples.end(), random);
            }
        const CombinedBeam one = *combineActions(input, {}), other = *combineActions(shuffled, {});
        const ExactEnvelope e = exactEnvelope(one), f = exactEnvelope(other);
        EXPECT_EQ(e.support, f.support);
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
        const std::vector<SpanEnvelopeCurves> b = envelopeBranchesOf(one), c = envelopeBranchesOf(other);
        for (int s = 0; s < n; ++s) {
            ASSERT_EQ(b[s].leastMoment.size(), c[s].leastMoment.size());
            for (std::size_t i = 0; i < b[s].leastMoment.size(); ++i) {
                EXPECT_EQ(b[s].leastMoment[i].to, c[s].leastMoment[i].to);
                EXPECT_EQ(b[s].leastMoment[i].value, c[s].leastMoment[i].value);
            }
        }
    }
}

// --- a cubic's roots ---------------------------------------------------------------------

// (x - r1)(x - r2)(x - r3) times a, the roots close together or far apart: every one
// strictly inside the interval found, two close ones apart; those at an end or
// outside not.
TEST(LoadShapes, TheRootsOfACubicInsideAnInterval) {
    struct RootCase {
        double a, r1, r2, r3, from, to;
        std::vector<double> expected;
    };
    const RootCase cases[] = {
        {1, 1, 2, 3, 0, 4, {1, 2, 3}},
        {-2.5, 1, 2, 3, 1.5, 4, {2, 3}},
        {1, 1, 2, 3, 1, 3, {2}},                          // roots at the ends do not count
        {1, 2, 2 + 1e-6, 5, 0, 6, {2, 2 + 1e-6, 5}},  // two close roots stay two
        {7, -1e3, 0.25, 0.2500001, 0, 1, {0.25, 0.2500001}},
        {1, 0.5, 1e6, -1e6, 0, 1, {0.5}},
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.r1) + ", " + std::to_string(c.r2) + ", " + std::to_string(c.r3));
        const double s1 = c.r1 + c.r2 + c.r3, s2 = c.r1 * c.r2 + c.r1 * c.r3 + c.r2 * c.r3, s3 = c.r1 * c.r2 * c.r3;
        const Polynomial p{-c.a * s3, c.a * s2, -c.a * s1, c.a};
        std::vector<double> roots;
        addRootsInside(p, c.from, c.to, roots);
        std::sort(roots.begin(), roots.end());
        ASSERT_EQ(roots.size(), c.expected.size());
        for (std::size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], c.expected[i], 1e-8 * (1 + std::fabs(c.expected[i])));
    }
    // A quadratic is still solved as one, and a cubic with no real root inside has none.
    std::vector<double> roots;
    addRootsInside({-2, 0, 1, 0}, 0, 2, roots);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_DOUBLE_EQ(roots[0], std::sqrt(2.0));
    roots.clear();
    addRootsInside({1, 0, 0, 1}, 0, 5, roots);  // x^3 + 1 > 0 on (0, 5)
    EXPECT_TRUE(roots.empty());
}

// A trapezoid or a couple that cannot stand on its span says why, in Italian; a couple
// says its sign's rule.
TEST(LoadShapes, RefusesALoadThatCannotStand) {
    struct RefusalCase {
        SpanLoading loading;
        std::string says;
    };
    const RefusalCase cases[] = {
        {trapezoid(2, 2, 1, 1), "il carico trapezoidale da 2,00 m a 2,00 m deve finire dopo l'inizio"},
        {trapezoid(3, 1, 1, 1), "il carico trapezoidale da 3,00 m a 1,00 m deve finire dopo l'inizio"},
        {trapezoid(1, 7, 1, 1), "il carico trapezoidale da 1,00 m a 7,00 m è fuori dalla campata, lunga 6,00 m"},
        {trapezoid(-1, 2, 1, 1), "il carico trapezoidale da -1,00 m a 2,00 m è fuori dalla campata, lunga 6,00 m"},
        {trapezoid(1, 2, NAN, 1), "un carico trapezoidale deve avere carichi ed estremi finiti"},
        {trapezoid(1, INFINITY, 1, 1), "un carico trapezoidale deve avere carichi ed estremi finiti"},
        {couple(6.5, 10), "la coppia (positiva in senso orario) a 6,50 m è fuori dalla campata, lunga 6,00 m"},
        {couple(-0.5, 10), "la coppia (positiva in senso orario) a -0,50 m è fuori dalla campata, lunga 6,00 m"},
        {couple(1, INFINITY), "una coppia (positiva in senso orario) deve avere momento e distanza finiti"},
        {couple(NAN, 1), "una coppia (positiva in senso orario) deve avere momento e distanza finiti"},
    };
    for (const RefusalCase& c : cases) EXPECT_EQ(loadingRefusal(c.loading, 6), c.says);
    EXPECT_EQ(loadingRefusal(trapezoid(0, 6, 0, 5), 6), "");
    EXPECT_EQ(loadingRefusal(couple(6, -3), 6), "");
    // The beam's solve refuses it too.
    EXPECT_FALSE(solveContinuousBeam({{6}, {}, {pinned, pinned}}, {couple(7, 1)}));
}

// The loads listed in another order, scaled and summed: the same pieces to the bit.
TEST(LoadShapes, OrderScaleAndSumKeepTheNewLoads) {
    SpanLoading a;
    a.trapezoids = {{3, 5, 1, 4}, {0, 2, 6, 0}};
    a.couples = {{4, -7}, {1, 3}};
    const SpanLoading ordered = inSpanOrder(a);
    EXPECT_EQ(ordered.trapezoids[0].from, 0);
    EXPECT_EQ(ordered.couples[0].distance, 1);
    const SpanLoading twice = scaled(a, 2);
    EXPECT_EQ(twice.trapezoids[0].loadTo, 8);
    EXPECT_EQ(twice.couples[1].moment, 6);
    SpanLoading sum = a;
    addTo(sum, a);
    EXPECT_EQ(sum.trapezoids.size(), 4u);
    EXPECT_EQ(sum.couples.size(), 4u);
    const std::vector<double> cuts = breakpoints(a, 6);
    EXPECT_EQ(cuts, (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
    // The sweep is the piece by piece sum, to the bit, once the loads are in order.
    const std::vector<Polynomial> swept = simpleMomentPieces(ordered, 6, cuts);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
        EXPECT_EQ(swept[i], simpleMomentPiece(ordered, 6, (cuts[i] + cuts[i + 1]) / 2)) << i;
    // Twice the loading is twice every piece, and the sum of two the same.
    const LoadedSpan one{6, a, -3, 2}, two{6, twice, -6, 4}, doubled{6, sum, -6, 4};
    for (double x : {0.0, 0.5, 1.0, 2.5, 4.0, 5.5, 6.0}) {
        EXPECT_NEAR(momentRightOf(two, x), 2 * momentRightOf(one, x), 1e-12) << x;
        EXPECT_NEAR(momentLeftOf(doubled, x), 2 * momentLeftOf(one, x), 1e-12) << x;
        EXPECT_NEAR(shearRightOf(doubled, x), 2 * shearRightOf(one, x), 1e-12) << x;
    }
}

}  // namespace
