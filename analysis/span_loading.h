#pragma once
// What one action puts on one span: a uniform load over the whole span, point
// loads and partial (patch) uniform loads; and what that load does to the span on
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

// The same loading with its point loads in order along the span and its patches in
// the order they begin (then end), ties as listed: every sum over the loads is then
// taken in one order, whatever order a file lists them in.
SpanLoading inSpanOrder(SpanLoading loading);

// Why the loading cannot stand on a span of length L (a value not finite, a point
// load off the span, a patch with from >= to or off the span), or empty.
std::string loadingRefusal(const SpanLoading& loading, double length);

// The loading times a factor, and the sum of two loadings (their lists joined).
SpanLoading scaled(const SpanLoading& loading, double factor);
void addTo(SpanLoading& sum, const SpanLoading& more);

// EI times the end rotations of the span simply supported: the integrals of M0(x)
// weighted by (L - x) / L (left end) and x / L (right end). A uniform load q gives
// q L^3 / 24 at each end; a point load P at a, b = L - a gives P a b (L + b) / 6L
// on the left and P a b (L + a) / 6L on the right.
struct LoadTerms {
    double left = 0;
    double right = 0;
};
LoadTerms loadTerms(const SpanLoading& loading, double length);

// The moment at the support of an overhang, free at its other end (never positive
// under downward loads): the moment of every load about that support.
double overhangMomentFreeOnTheLeft(const SpanLoading& loading, double length);   // support at x = L
double overhangMomentFreeOnTheRight(const SpanLoading& loading, double length);  // support at x = 0

// The reaction of the left support of the span simply supported.
double leftReaction(const SpanLoading& loading, double length);

// The sum of the loading's forces, kN downwards (a couple adds none): the left and
// right reactions of the span simply supported add up to it.
double totalForce(const SpanLoading& loading, double length);

// Where M0 changes its formula: the point loads and the ends of the patches strictly
// inside (0, L), in order, each once, with 0 and L around them.
std::vector<double> breakpoints(const SpanLoading& loading, double length);

// c0 + c1 x + c2 x^2.
struct Quadratic {
    double c0 = 0;
    double c1 = 0;
    double c2 = 0;
    double at(double x) const { return c0 + x * (c1 + x * c2); }
    double slopeAt(double x) const { return c1 + 2 * c2 * x; }
};

// The roots of a quadratic strictly inside (from, to), appended to roots: the root
// of the larger magnitude first, the other from the product (no cancellation).
void addRootsInside(const Quadratic& q, double from, double to, std::vector<double>& roots);

// M0 on the piece between two neighbouring breakpoints whose midpoint is mid: a
// point load at mid or before it, and the part of a patch before mid, are passed.
Quadratic simpleMomentPiece(const SpanLoading& loading, double length, double mid);

// The same on every piece between neighbouring cuts (in order, 0 and L at the ends,
// every breakpoint of this loading among them), [i] between cuts[i] and cuts[i + 1],
// in one sweep along the span: each point load adds its terms once, where the sweep
// passes it, so point loads cost in proportion to their number and not to its
// square; each patch begun adds its terms on every piece after it.
std::vector<Quadratic> simpleMomentPieces(const SpanLoading& loading, double length, const std::vector<double>& cuts);

// M0(x) and the shear just left and just right of x (they differ under a point
// load). At the span's ends both sides mean the shear inside the span: at x = 0 a
// point load on the left support is already passed, at x = L one on the right
// support not yet.
double simpleMomentAt(const SpanLoading& loading, double length, double x);
double simpleShearLeftOf(const SpanLoading& loading, double length, double x);
double simpleShearRightOf(const SpanLoading& loading, double length, double x);

// A span of a solved beam: its length, its loading and its end moments.
struct LoadedSpan {
    double length = 0;
    SpanLoading loading;
    double ms = 0;  // kNm at the left end
    double md = 0;  // kNm at the right end
};

// M(x) = M0(x) + MS + (MD - MS) x / L and V(x) = V0(x) + (MD - MS) / L, the shear
// just left or just right of x.
double momentAt(const LoadedSpan& span, double x);
double shearLeftOf(const LoadedSpan& span, double x);
double shearRightOf(const LoadedSpan& span, double x);

// M(x) as a quadratic on the piece whose midpoint is mid, between neighbouring
// breakpoints of this loading or of any loading that holds it (a finer cut).
Quadratic momentPiece(const LoadedSpan& span, double mid);

// M(x) on every piece between neighbouring cuts, as simpleMomentPieces cuts.
std::vector<Quadratic> momentOnPieces(const LoadedSpan& span, const std::vector<double>& cuts);

// M(x) as a quadratic on each piece between neighbouring breakpoints.
struct MomentPiece {
    double from = 0;
    double to = 0;
    Quadratic moment;
};
std::vector<MomentPiece> momentPieces(const LoadedSpan& span);
