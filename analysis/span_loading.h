#pragma once
// What one action puts on one span: a uniform load over the whole span, point
// loads, partial (patch) uniform loads, trapezoidal loads over a stretch and
// concentrated moments (couples); and what that load does to the span on
// its own, simply supported: the left reaction, M0(x) and V0(x), the end rotations
// that load the three-moment equation, the moment an overhang hangs on its support.
// Distances in m from the span's left end, forces in kN, loads in kN/m, all
// positive downwards; moments positive when they stretch the lower fibres.

#include <string>
#include <vector>

struct PointLoad {
    double distance = 0;  // m from the span's left end, 0 to L
    double force = 0;     // kN
};

struct PatchLoad {
    double from = 0;  // m from the span's left end, 0 <= from < to <= L
    double to = 0;
    double load = 0;  // kN/m
};

// A load that varies linearly over a stretch of the span (a triangle when one end
// is 0): loadFrom kN/m at from, loadTo kN/m at to.
struct TrapezoidLoad {
    double from = 0;  // m from the span's left end, 0 <= from < to <= L
    double to = 0;
    double loadFrom = 0;  // kN/m
    double loadTo = 0;    // kN/m
};

// A concentrated moment (couple) applied to the beam: clockwise positive, so a
// positive couple on a simply supported span hogs the span left of it and sags it
// right of it; M(x) jumps by +moment where it stands.
struct ConcentratedMoment {
    double distance = 0;  // m from the span's left end, 0 to L
    double moment = 0;    // kNm
};

struct SpanLoading {
    double uniform = 0;  // kN/m over the whole span
    std::vector<PointLoad> points;
    std::vector<PatchLoad> patches;
    std::vector<TrapezoidLoad> trapezoids;
    std::vector<ConcentratedMoment> couples;
};

// The same loading with its point loads and couples in order along the span and its
// patches and trapezoids in the order they begin (then end), ties as listed: every
// sum over the loads is then taken in one order, whatever order a file lists them in.
SpanLoading inSpanOrder(SpanLoading loading);

// Why the loading cannot stand on a span of length L (a value not finite, a point
// load or a couple off the span, a patch or a trapezoid with from >= to or off the
// span), or empty.
std::string loadingRefusal(const SpanLoading& loading, double length);

// The loading times a factor, and the sum of two loadings (their lists joined).
SpanLoading scaled(const SpanLoading& loading, double factor);
void addTo(SpanLoading& sum, const SpanLoading& more);

// EI times the end rotations of the span simply supported: the integrals of M0(x)
// weighted by (L - x) / L (left end) and x / L (right end). A uniform load q gives
// q L^3 / 24 at each end; a point load P at a, b = L - a gives P a b (L + b) / 6L
// on the left and P a b (L + a) / 6L on the right; a couple C at a gives
// C (3 b^2 - L^2) / 6L on the left and C (L^2 - 3 a^2) / 6L on the right.
struct LoadTerms {
    double left = 0;
    double right = 0;
};
LoadTerms loadTerms(const SpanLoading& loading, double length);

// The moment at the support of an overhang, free at its other end (never positive
// under downward loads and no couple): the moment of every load about that
// support, and every couple's jump between the free end and the support.
double overhangMomentFreeOnTheLeft(const SpanLoading& loading, double length);   // support at x = L
double overhangMomentFreeOnTheRight(const SpanLoading& loading, double length);  // support at x = 0

// The reaction of the left support of the span simply supported.
double leftReaction(const SpanLoading& loading, double length);

// The sum of the loading's forces, kN downwards (a couple adds none): the left and
// right reactions of the span simply supported add up to it.
double totalForce(const SpanLoading& loading, double length);

// Where M0 changes its formula: the point loads, the couples and the ends of the
// patches and trapezoids strictly inside (0, L), in order, each once, with 0 and L
// around them.
std::vector<double> breakpoints(const SpanLoading& loading, double length);

// c0 + c1 x + c2 x^2 + c3 x^3: M on a piece is cubic under a trapezoid, V quadratic.
struct Polynomial {
    double c0 = 0;
    double c1 = 0;
    double c2 = 0;
    double c3 = 0;
    double at(double x) const { return c0 + x * (c1 + x * (c2 + x * c3)); }
    double slopeAt(double x) const { return c1 + x * (2 * c2 + 3 * c3 * x); }
    double curvatureAt(double x) const { return 2 * c2 + 6 * c3 * x; }
    Polynomial slope() const { return {c1, 2 * c2, 3 * c3, 0}; }
    bool operator==(const Polynomial&) const = default;
};

// The real roots of p strictly inside (from, to), appended to roots in no order.
// A quadratic's: the root of the larger magnitude first, the other from the product
// (no cancellation). A cubic's: one on every stretch between its stationary points
// where it changes sign, closed in by bisection and Newton's steps, so two close
// roots stay two (a root where p only touches 0 counts when p is 0 there).
void addRootsInside(const Polynomial& p, double from, double to, std::vector<double>& roots);

// Where p's slope is 0 (every real root, at most two, in no order), and whether p
// has a local greatest (least) there: its curvature negative (positive).
struct StationaryPoints {
    double x[2] = {0, 0};
    int count = 0;
    const double* begin() const { return x; }
    const double* end() const { return x + count; }
};
StationaryPoints stationaryPoints(const Polynomial& p);
bool isPeak(const Polynomial& p, double x, bool greatest);

// M0 on the piece between two neighbouring breakpoints whose midpoint is mid: a
// point load or a couple at mid or before it, and the part of a patch or of a
// trapezoid before mid, are passed.
Polynomial simpleMomentPiece(const SpanLoading& loading, double length, double mid);

// The same on every piece between neighbouring cuts (in order, 0 and L at the ends,
// every breakpoint of this loading among them), [i] between cuts[i] and cuts[i + 1],
// in one sweep along the span: each point load adds its terms once, where the sweep
// passes it, so point loads cost in proportion to their number and not to its
// square; couples likewise; each patch or trapezoid begun adds its terms on every
// piece after it.
std::vector<Polynomial> simpleMomentPieces(const SpanLoading& loading, double length, const std::vector<double>& cuts);

// M0 and the shear just left and just right of x (M0 differs under a couple, the
// shear under a point load). At the span's ends both sides mean inside the span: at
// x = 0 a point load or a couple on the left support is already passed, at x = L
// one on the right support not yet.
double simpleMomentLeftOf(const SpanLoading& loading, double length, double x);
double simpleMomentRightOf(const SpanLoading& loading, double length, double x);
inline double simpleMomentAt(const SpanLoading& loading, double length, double x) {
    return simpleMomentRightOf(loading, length, x);
}
double simpleShearLeftOf(const SpanLoading& loading, double length, double x);
double simpleShearRightOf(const SpanLoading& loading, double length, double x);

// A span of a solved beam: its length, its loading and its end moments.
struct LoadedSpan {
    double length = 0;
    SpanLoading loading;
    double ms = 0;  // kNm at the left end
    double md = 0;  // kNm at the right end
};

// M(x) = M0(x) + MS + (MD - MS) x / L and V(x) = V0(x) + (MD - MS) / L, each just
// left or just right of x, sides as above. momentAt is the moment just right of x
// (inside the span at its ends), the one the engine's pieces take at a cut.
// MS and MD are the supports' moments: a couple on a support, at 0 or L of the
// span, stands inside the span, so M there jumps from MS (MD) by its moment.
double momentLeftOf(const LoadedSpan& span, double x);
double momentRightOf(const LoadedSpan& span, double x);
inline double momentAt(const LoadedSpan& span, double x) { return momentRightOf(span, x); }
double shearLeftOf(const LoadedSpan& span, double x);
double shearRightOf(const LoadedSpan& span, double x);

// M(x) on the piece whose midpoint is mid, between neighbouring breakpoints of this
// loading or of any loading that holds it (a finer cut).
Polynomial momentPiece(const LoadedSpan& span, double mid);

// M(x) on every piece between neighbouring cuts, as simpleMomentPieces cuts.
std::vector<Polynomial> momentOnPieces(const LoadedSpan& span, const std::vector<double>& cuts);

// M(x) on each piece between neighbouring breakpoints: a couple's jump falls between
// two pieces.
struct MomentPiece {
    double from = 0;
    double to = 0;
    Polynomial moment;
};
std::vector<MomentPiece> momentPieces(const LoadedSpan& span);
