// One span simply supported under uniform, point and patch loads: M0(x) against
// the influence line of the simply supported span integrated numerically, the
// shear as the slope of the moment and its jump under a point load, the load terms
// against the weighted integral of M0, the moment pieces against M(x).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "analysis/span_loading.h"
#include "tests/support/random_loading.h"

namespace {

// The moment at x of a unit load at xi on a simply supported span of length l.
double influence(double l, double x, double xi) { return x <= xi ? x * (l - xi) / l : xi * (l - x) / l; }

// M0(x) from the influence line: point loads directly, distributed ones by Simpson's
// rule on a fine grid split at x (where the influence line has its kink).
double influenceMoment(const SpanLoading& loading, double l, double x) {
    double m = 0;
    for (const PointLoad& p : loading.points) m += p.force * influence(l, x, p.distance);
    auto density = [&](double xi) {
        double w = loading.uniform;
        for (const PatchLoad& p : loading.patches)
            if (xi >= p.from && xi <= p.to) w += p.load;
        return w;
    };
    // Integrate piecewise between every place where the density or the kernel changes.
    std::vector<double> cuts = {0, l, x};
    for (const PatchLoad& p : loading.patches) {
        cuts.push_back(p.from);
        cuts.push_back(p.to);
    }
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double a = cuts[i];
        const double b = cuts[i + 1];
        if (b <= a) continue;
        const double mid = (a + b) / 2;
        const double w = density(mid);
        // The kernel is linear on [a, b], so Simpson is exact.
        m += w * (b - a) / 6 * (influence(l, x, a) + 4 * influence(l, x, mid) + influence(l, x, b));
    }
    return m;
}

TEST(SpanLoading, TheTextbookMomentsOfOneLoad) {
    struct MomentCase {
        const char* name;
        SpanLoading loading;
        double x;
        double moment;
    };
    const double l = 8;
    const MomentCase cases[] = {
        {"uniform at midspan: q L^2 / 8", {10, {}, {}}, 4, 10 * 64 / 8.0},
        {"point load under itself: P a b / L", {0, {{2, 40}}, {}}, 2, 40 * 2 * 6 / 8.0},
        {"point load, left of it", {0, {{2, 40}}, {}}, 1, 40 * 6 / 8.0},
        {"point load, right of it", {0, {{2, 40}}, {}}, 5, 40 * 2 * 3 / 8.0},
        {"patch over the whole span", {0, {}, {{0, 8, 10}}}, 4, 10 * 64 / 8.0},
        {"patch over the left half, at midspan: w L^2 / 16", {0, {}, {{0, 4, 10}}}, 4, 10 * 64 / 16.0},
        {"point load at the support", {0, {{0, 40}}, {}}, 3, 0},
    };
    for (const MomentCase& c : cases) {
        EXPECT_NEAR(simpleMomentAt(c.loading, l, c.x), c.moment, 1e-12) << c.name;
    }
}

TEST(SpanLoading, TheMomentIsTheInfluenceLineIntegrated) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 200; ++trial) {
        const double l = 1 + 11 * unit(random);
        const SpanLoading loading = randomLoading(random, l, -20, 80);
        for (double x : {0.0, l * unit(random), l * unit(random), l}) {
            EXPECT_NEAR(simpleMomentAt(loading, l, x), influenceMoment(loading, l, x), 1e-9 * 80 * l * l) << x;
        }
    }
}

// V0 is the slope of M0 away from point loads; under one it drops by its force; the
// reactions carry the whole load; the moment pieces are M(x) on their stretch.
TEST(SpanLoading, ShearsReactionsAndPiecesAgreeWithTheMoment) {
    std::mt19937 random(4);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 200; ++trial) {
        const double l = 1 + 11 * unit(random);
        const LoadedSpan span{l, randomLoading(random, l, -20, 80), -100 * unit(random), -100 * unit(random)};
        const SpanLoading& loading = span.loading;
        double total = loading.uniform * l;
        for (const PointLoad& p : loading.points) total += p.force;
        for (const PatchLoad& p : loading.patches) total += p.load * (p.to - p.from);
        EXPECT_NEAR(shearRightOf(span, 0) - shearLeftOf(span, l), total, 1e-9 * 1000);
        EXPECT_NEAR(momentAt(span, 0), span.ms, 1e-9);
        EXPECT_NEAR(momentAt(span, l), span.md, 1e-9 * 1000);

        for (const PointLoad& p : loading.points) {
            if (p.distance <= 0 || p.distance >= l) continue;
            EXPECT_NEAR(shearLeftOf(span, p.distance) - shearRightOf(span, p.distance), p.force, 1e-9 * 100);
        }
        const std::vector<MomentPiece> pieces = momentPieces(span);
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(pieces.front().from, 0);
        EXPECT_EQ(pieces.back().to, l);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const MomentPiece& piece = pieces[i];
            if (i > 0) {
                EXPECT_EQ(piece.from, pieces[i - 1].to);
            }
            ASSERT_LT(piece.from, piece.to);
            for (double t : {0.0, 0.3, 0.5, 1.0}) {
                const double x = piece.from + t * (piece.to - piece.from);
                EXPECT_NEAR(piece.moment.at(x), momentAt(span, x), 1e-9 * 80 * l * l);
            }
            // Inside a piece the shear is the slope, by central difference.
            const double x = (piece.from + piece.to) / 2;
            const double h = (piece.to - piece.from) / 4;
            EXPECT_NEAR(shearLeftOf(span, x), (momentAt(span, x + h) - momentAt(span, x - h)) / (2 * h),
                        1e-6 * 80 * l);
            EXPECT_NEAR(piece.moment.slopeAt(x), shearRightOf(span, x), 1e-9 * 80 * l);
        }
    }
}

// EI times the end rotations: the integrals of M0 (L - x) / L and M0 x / L, by
// Simpson's rule on every piece (exact there: M0 is quadratic, the weight linear).
TEST(SpanLoading, TheLoadTermsAreTheWeightedIntegralsOfTheMoment) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 200; ++trial) {
        const double l = 1 + 11 * unit(random);
        const SpanLoading loading = randomLoading(random, l, -20, 80);
        double left = 0;
        double right = 0;
        for (const MomentPiece& piece : momentPieces({l, loading, 0, 0})) {
            const double a = piece.from;
            const double b = piece.to;
            const double m = (a + b) / 2;
            auto f = [&](double x, bool atLeft) { return piece.moment.at(x) * (atLeft ? l - x : x) / l; };
            left += (b - a) / 6 * (f(a, true) + 4 * f(m, true) + f(b, true));
            right += (b - a) / 6 * (f(a, false) + 4 * f(m, false) + f(b, false));
        }
        const LoadTerms t = loadTerms(loading, l);
        EXPECT_NEAR(t.left, left, 1e-9 * 80 * l * l * l);
        EXPECT_NEAR(t.right, right, 1e-9 * 80 * l * l * l);
    }
    // The textbook ones: q L^3 / 24; P a b (L + b) / 6L and P a b (L + a) / 6L.
    const LoadTerms uniform = loadTerms({12, {}, {}}, 5);
    EXPECT_DOUBLE_EQ(uniform.left, 12 * 125 / 24.0);
    EXPECT_DOUBLE_EQ(uniform.right, 12 * 125 / 24.0);
    const LoadTerms point = loadTerms({0, {{1, 30}}, {}}, 5);
    EXPECT_DOUBLE_EQ(point.left, 30 * 1 * 4 * 9 / 30.0);
    EXPECT_DOUBLE_EQ(point.right, 30 * 1 * 4 * 6 / 30.0);
}

// A point load on a support goes into its reaction: the shear at that end of the
// span, from either side, is the one inside the span.
TEST(SpanLoading, APointLoadOnASupportIsInsideTheSpansEndShear) {
    const LoadedSpan span{4, {0, {{0, 30}, {4, 50}, {1, 8}}, {}}, -10, -20};
    const double chord = (-20 - -10) / 4.0;
    // The simply supported span takes the loads on its supports straight into them.
    const double left = 30 + 8 * 3 / 4.0 - 30 + chord;  // R_A less the load on it
    EXPECT_DOUBLE_EQ(shearRightOf(span, 0), left);
    EXPECT_DOUBLE_EQ(shearLeftOf(span, 0), left);
    const double right = 30 + 8 * 3 / 4.0 - 30 - 8 + chord;  // before the load on the right support
    EXPECT_DOUBLE_EQ(shearLeftOf(span, 4), right);
    EXPECT_DOUBLE_EQ(shearRightOf(span, 4), right);
    // Inside, the point load at 1 m makes the jump.
    EXPECT_DOUBLE_EQ(shearLeftOf(span, 1) - shearRightOf(span, 1), 8);
}

// The sweep over the pieces against the piece worked out alone at each midpoint: the
// same bits when the point loads are in order along the span (any order of the
// patches), the same values to rounding in any order. Many loads, some at one place,
// on the supports and at a patch's ends, patches overlapping.
TEST(SpanLoading, TheSweepGivesEveryPieceAsItsOwnFormulaDoes) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_real_distribution<double> value(-20, 80);
    for (int trial = 0; trial < 60; ++trial) {
        const double l = 1 + 11 * unit(random);
        SpanLoading loading = randomLoading(random, l, -20, 80);
        for (int i = trial % 40; i > 0; --i) {
            const double where = i % 7 == 0 ? 0 : i % 11 == 0 ? l : std::round(l * unit(random) * 10) / 10;
            loading.points.push_back({std::min(where, l), value(random)});
            if (i % 5 == 0) loading.points.push_back({std::min(where, l), value(random)});
            if (i % 9 == 0 && where < l) loading.patches.push_back({where, l, value(random)});
        }
        const SpanLoading ordered = inSpanOrder(loading);
        const std::vector<double> x = breakpoints(loading, l);
        const LoadedSpan span{l, ordered, -40 * unit(random), -40 * unit(random)};
        const std::vector<Polynomial> swept = momentOnPieces(span, x);
        const std::vector<Polynomial> unordered = simpleMomentPieces(loading, l, x);
        ASSERT_EQ(swept.size(), x.size() - 1);
        ASSERT_EQ(unordered.size(), x.size() - 1);
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            SCOPED_TRACE("trial " + std::to_string(trial) + ", piece " + std::to_string(i));
            const double mid = (x[i] + x[i + 1]) / 2;
            const Polynomial alone = momentPiece(span, mid);
            EXPECT_EQ(swept[i].c0, alone.c0);
            EXPECT_EQ(swept[i].c1, alone.c1);
            EXPECT_EQ(swept[i].c2, alone.c2);
            const Polynomial simple = simpleMomentPiece(loading, l, mid);
            const double scale = 1e-12 * 80 * (40 + static_cast<double>(loading.points.size())) * l * l;
            EXPECT_NEAR(unordered[i].c0, simple.c0, scale);
            EXPECT_NEAR(unordered[i].c1, simple.c1, scale / l);
            EXPECT_EQ(unordered[i].c2, simple.c2);
        }
    }
}

TEST(SpanLoading, InSpanOrderSortsByPlaceAndKeepsTiesAsListed) {
    const SpanLoading listed{3, {{4, 1}, {1, 2}, {4, 3}, {0, 4}}, {{2, 5, 1}, {1, 6, 2}, {1, 3, 3}, {2, 4, 4}}};
    const SpanLoading ordered = inSpanOrder(listed);
    EXPECT_EQ(ordered.uniform, 3);
    std::vector<double> forces, loads;
    for (const PointLoad& p : ordered.points) forces.push_back(p.force);
    for (const PatchLoad& p : ordered.patches) loads.push_back(p.load);
    EXPECT_EQ(forces, (std::vector<double>{4, 2, 1, 3}));
    EXPECT_EQ(loads, (std::vector<double>{3, 2, 4, 1}));
}

TEST(SpanLoading, BreakpointsAreTheLoadsInsideInOrderOnce) {
    struct BreakCase {
        SpanLoading loading;
        std::vector<double> expected;
    };
    const BreakCase cases[] = {
        {{5, {}, {}}, {0, 6}},
        {{0, {{3, 1}, {1, 1}, {3, 2}}, {}}, {0, 1, 3, 6}},
        {{0, {{0, 1}, {6, 1}}, {{0, 6, 1}}}, {0, 6}},
        {{0, {{2, 1}}, {{2, 4, 1}, {1, 5, 1}}}, {0, 1, 2, 4, 5, 6}},
    };
    for (const BreakCase& c : cases) EXPECT_EQ(breakpoints(c.loading, 6), c.expected);
}

}  // namespace
