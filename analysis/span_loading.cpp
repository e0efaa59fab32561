#include "analysis/span_loading.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "base/number_text.h"

namespace {
std::string metres(double v) { return decimalCommaText(v, 2) + " m"; }

// The part of a patch passed at x: its length up to x, and its resultant's lever
// arm about x (half that length).
double passedLength(const PatchLoad& p, double x) { return std::clamp(x, p.from, p.to) - p.from; }

// The part of a trapezoid passed at x: its resultant, and its moment about x taken
// as the moment about the part's end, u^2 (2 w1 + wu) / 6, and the resultant's lever
// beyond it, so that no two large terms cancel.
struct Passed {
    double force = 0;
    double moment = 0;
};
Passed passedPart(const TrapezoidLoad& t, double x) {
    const double end = std::clamp(x, t.from, t.to);
    const double u = end - t.from;
    const double wu = t.loadFrom + (t.loadTo - t.loadFrom) * (u / (t.to - t.from));
    const double force = (t.loadFrom + wu) * u / 2;
    return {force, u * u * (2 * t.loadFrom + wu) / 6 + force * (x - end)};
}

// The same trapezoid's moment about the span's left end.
double momentAboutStart(const TrapezoidLoad& t) {
    const double h = t.to - t.from;
    return (t.loadFrom + t.loadTo) / 2 * h * t.from + h * h * (t.loadFrom + 2 * t.loadTo) / 6;
}

// Whether M0 at x has taken a couple's jump: one left of x has, one at x only on
// x's right side.
bool couplePassed(const ConcentratedMoment& c, double x, bool passAtX) {
    return c.distance < x || (passAtX && c.distance == x);
}
}  // namespace

std::string loadingRefusal(const SpanLoading& loading, double length) {
    if (!std::isfinite(loading.uniform)) return "il carico deve essere un numero finito";
    for (const PointLoad& p : loading.points) {
        if (!std::isfinite(p.force) || !std::isfinite(p.distance))
            return "un carico concentrato deve avere forza e distanza finite";
        if (p.distance < 0 || p.distance > length)
            return "il carico concentrato a " + metres(p.distance) + " è fuori dalla campata, lunga " + metres(length);
    }
    for (const PatchLoad& p : loading.patches) {
        if (!std::isfinite(p.load) || !std::isfinite(p.from) || !std::isfinite(p.to))
            return "un carico distribuito deve avere carico ed estremi finiti";
        if (!(p.from < p.to))
            return "il carico distribuito da " + metres(p.from) + " a " + metres(p.to) + " deve finire dopo l'inizio";
        if (p.from < 0 || p.to > length)
            return "il carico distribuito da " + metres(p.from) + " a " + metres(p.to) +
                   " è fuori dalla campata, lunga " + metres(length);
    }
    for (const TrapezoidLoad& t : loading.trapezoids) {
        if (!std::isfinite(t.loadFrom) || !std::isfinite(t.loadTo) || !std::isfinite(t.from) || !std::isfinite(t.to))
            return "un carico trapezoidale deve avere carichi ed estremi finiti";
        if (!(t.from < t.to))
            return "il carico trapezoidale da " + metres(t.from) + " a " + metres(t.to) + " deve finire dopo l'inizio";
        if (t.from < 0 || t.to > length)
            return "il carico trapezoidale da " + metres(t.from) + " a " + metres(t.to) +
                   " è fuori dalla campata, lunga " + metres(length);
    }
    for (const ConcentratedMoment& c : loading.couples) {
        if (!std::isfinite(c.moment) || !std::isfinite(c.distance))
            return "una coppia (positiva in senso orario) deve avere momento e distanza finiti";
        if (c.distance < 0 || c.distance > length)
            return "la coppia (positiva in senso orario) a " + metres(c.distance) + " è fuori dalla campata, lunga " +
                   metres(length);
    }
    return {};
}

SpanLoading inSpanOrder(SpanLoading loading) {
    std::stable_sort(loading.points.begin(), loading.points.end(),
                     [](const PointLoad& a, const PointLoad& b) { return a.distance < b.distance; });
    std::stable_sort(loading.patches.begin(), loading.patches.end(), [](const PatchLoad& a, const PatchLoad& b) {
        return a.from < b.from || (a.from == b.from && a.to < b.to);
    });
    std::stable_sort(loading.trapezoids.begin(), loading.trapezoids.end(),
                     [](const TrapezoidLoad& a, const TrapezoidLoad& b) {
                         return a.from < b.from || (a.from == b.from && a.to < b.to);
                     });
    std::stable_sort(loading.couples.begin(), loading.couples.end(),
                     [](const ConcentratedMoment& a, const ConcentratedMoment& b) { return a.distance < b.distance; });
    return loading;
}

SpanLoading scaled(const SpanLoading& loading, double factor) {
    SpanLoading out = loading;
    out.uniform *= factor;
    for (PointLoad& p : out.points) p.force *= factor;
    for (PatchLoad& p : out.patches) p.load *= factor;
    for (TrapezoidLoad& t : out.trapezoids) {
        t.loadFrom *= factor;
        t.loadTo *= factor;
    }
    for (ConcentratedMoment& c : out.couples) c.moment *= factor;
    return out;
}

void addTo(SpanLoading& sum, const SpanLoading& more) {
    sum.uniform += more.uniform;
    sum.points.insert(sum.points.end(), more.points.begin(), more.points.end());
    sum.patches.insert(sum.patches.end(), more.patches.begin(), more.patches.end());
    sum.trapezoids.insert(sum.trapezoids.end(), more.trapezoids.begin(), more.trapezoids.end());
    sum.couples.insert(sum.couples.end(), more.couples.begin(), more.couples.end());
}

LoadTerms loadTerms(const SpanLoading& loading, double length) {
    const double l = length;
    LoadTerms t;
    t.left = t.right = loading.uniform * l * l * l / 24;
    for (const PointLoad& p : loading.points) {
        const double a = p.distance;
        const double b = l - a;
        t.left += p.force * a * b * (l + b) / (6 * l);
        t.right += p.force * a * b * (l + a) / (6 * l);
    }
    // The point formulas integrated over the patch, c to d:
    //   left:  w / 6L [L^2 x^2 - L x^3 + x^4 / 4],  right: w / 6L [L^2 x^2 / 2 - x^4 / 4],
    // each difference written with (d - c) taken out, so a narrow patch loses no digits.
    for (const PatchLoad& p : loading.patches) {
        const double c = p.from;
        const double d = p.to;
        const double width = d - c;
        const double sum = c + d;
        const double squares = c * c + d * d;
        const double cubes = c * c + c * d + d * d;  // (d^3 - c^3) / (d - c)
        t.left += p.load * width * (l * l * sum - l * cubes + sum * squares / 4) / (6 * l);
        t.right += p.load * width * (l * l * sum / 2 - sum * squares / 4) / (6 * l);
    }
    // The same integrals under a trapezoid, x = c + h s: the weight g(x) of each end
    // expanded about c, g + g' h s + g''/2 h^2 s^2 + g'''/6 h^3 s^3, against the load's
    // moments over s, m_j = w1 / (j + 1)(j + 2) + w2 / (j + 2). A narrow stretch is
    // h g(c) times its mean load and a little more: no digits lost.
    for (const TrapezoidLoad& p : loading.trapezoids) {
        const double c = p.from;
        const double h = p.to - p.from;
        const double w1 = p.loadFrom, w2 = p.loadTo;
        const double m0 = (w1 + w2) / 2, m1 = w1 / 6 + w2 / 3, m2 = w1 / 12 + w2 / 4, m3 = w1 / 20 + w2 / 5;
        // left: g = x (L - x)(2L - x); right: g = x (L - x)(L + x).
        const double gl = c * (l - c) * (2 * l - c), gl1 = 2 * l * l - 6 * l * c + 3 * c * c, gl2 = 3 * (c - l);
        const double gr = c * (l - c) * (l + c), gr1 = l * l - 3 * c * c, gr2 = -3 * c;
        t.left += h * (gl * m0 + h * (gl1 * m1 + h * (gl2 * m2 + h * m3))) / (6 * l);
        t.right += h * (gr * m0 + h * (gr1 * m1 + h * (gr2 * m2 - h * m3))) / (6 * l);
    }
    for (const ConcentratedMoment& p : loading.couples) {
        const double a = p.distance;
        const double b = l - a;
        t.left += p.moment * (3 * b * b - l * l) / (6 * l);
        t.right += p.moment * (l * l - 3 * a * a) / (6 * l);
    }
    return t;
}

double overhangMomentFreeOnTheLeft(const SpanLoading& loading, double length) {
    double m = loading.uniform * length * length / 2;
    for (const PointLoad& p : loading.points) m += p.force * (length - p.distance);
    for (const PatchLoad& p : loading.patches) m += p.load * (p.to - p.from) * (length - (p.from + p.to) / 2);
    for (const TrapezoidLoad& t : loading.trapezoids) m += passedPart(t, length).moment;
    // Each couple between the free end and the support: M jumps by it going right.
    for (const ConcentratedMoment& c : loading.couples) m -= c.moment;
    return -m;
}

double overhangMomentFreeOnTheRight(const SpanLoading& loading, double length) {
    double m = loading.uniform * length * length / 2;
    for (const PointLoad& p : loading.points) m += p.force * p.distance;
    for (const PatchLoad& p : loading.patches) m += p.load * (p.to - p.from) * (p.from + p.to) / 2;
    for (const TrapezoidLoad& t : loading.trapezoids) m += momentAboutStart(t);
    for (const ConcentratedMoment& c : loading.couples) m += c.moment;
    return -m;
}

double leftReaction(const SpanLoading& loading, double length) {
    double r = loading.uniform * length / 2;
    for (const PointLoad& p : loading.points) r += p.force * (length - p.distance) / length;
    for (const PatchLoad& p : loading.patches)
        r += p.load * (p.to - p.from) * (length - (p.from + p.to) / 2) / length;
    for (const TrapezoidLoad& t : loading.trapezoids) r += passedPart(t, length).moment / length;
    // A clockwise couple is held by a downward left reaction and an upward right one.
    for (const ConcentratedMoment& c : loading.couples) r -= c.moment / length;
    return r;
}

std::vector<double> breakpoints(const SpanLoading& loading, double length) {
    std::vector<double> x = {0, length};
    auto inside = [&](double v) {
        if (v > 0 && v < length) x.push_back(v);
    };
    for (const PointLoad& p : loading.points) inside(p.distance);
    for (const PatchLoad& p : loading.patches) {
        inside(p.from);
        inside(p.to);
    }
    for (const TrapezoidLoad& t : loading.trapezoids) {
        inside(t.from);
        inside(t.to);
    }
    for (const ConcentratedMoment& c : loading.couples) inside(c.distance);
    std::sort(x.begin(), x.end());
    x.erase(std::unique(x.begin(), x.end()), x.end());
    return x;
}

namespace {
// What a patch takes from M0 on the piece whose midpoint is mid: its resultant once
// it is passed, the part up to x while mid is inside it.
void addPatchPassed(Polynomial& m, const PatchLoad& p, double mid) {
    if (p.to <= mid) {  // - w (d - c) (x - (c + d) / 2)
        const double resultant = p.load * (p.to - p.from);
        m.c0 += resultant * (p.from + p.to) / 2;
        m.c1 -= resultant;
    } else if (p.from < mid) {  // - w (x - c)^2 / 2
        m.c0 -= p.load * p.from * p.from / 2;
        m.c1 += p.load * p.from;
        m.c2 -= p.load / 2;
    }
}

// The same of a trapezoid, w1 at c rising by k per metre: its resultant F and its
// moment S about c once passed, - F (x - c) + S; while mid is inside it
// - w1 (x - c)^2 / 2 - k (x - c)^3 / 6.
void addTrapezoidPassed(Polynomial& m, const TrapezoidLoad& t, double mid) {
    const double c = t.from;
    const double h = t.to - t.from;
    if (t.to <= mid) {
        const double resultant = (t.loadFrom + t.loadTo) / 2 * h;
        m.c0 += momentAboutStart(t);
        m.c1 -= resultant;
    } else if (t.from < mid) {
        const double w1 = t.loadFrom;
        const double k = (t.loadTo - t.loadFrom) / h;
        m.c0 -= w1 * c * c / 2 - k * c * c * c / 6;
        m.c1 -= k * c * c / 2 - w1 * c;
        m.c2 -= w1 / 2 - k * c / 2;
        m.c3 -= k / 6;
    }
}
}  // namespace

Polynomial simpleMomentPiece(const SpanLoading& loading, double length, double mid) {
    Polynomial m{0, leftReaction(loading, length), -loading.uniform / 2};
    for (const PointLoad& p : loading.points)
        if (p.distance <= mid) {  // - P (x - a)
            m.c0 += p.force * p.distance;
            m.c1 -= p.force;
        }
    // The couples passed summed first and added at once, as the sweep adds them.
    double couples = 0;
    bool anyCouple = false;
    for (const ConcentratedMoment& c : loading.couples)
        if (c.distance <= mid) {
            couples += c.moment;
            anyCouple = true;
        }
    if (anyCouple) m.c0 += couples;
    for (const PatchLoad& p : loading.patches) addPatchPassed(m, p, mid);
    for (const TrapezoidLoad& t : loading.trapezoids) addTrapezoidPassed(m, t, mid);
    return m;
}

namespace {
// The places of a list's items in the order of key, ties in the list's order.
template <class Item, class Key>
std::vector<std::size_t> orderBy(const std::vector<Item>& items, Key key) {
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return key(items[a]) < key(items[b]); });
    return order;
}
}  // namespace

std::vector<Polynomial> simpleMomentPieces(const SpanLoading& loading, double length, const std::vector<double>& cuts) {
    const std::vector<PointLoad>& points = loading.points;
    const std::vector<PatchLoad>& patches = loading.patches;
    const std::vector<TrapezoidLoad>& trapezoids = loading.trapezoids;
    const std::vector<ConcentratedMoment>& couples = loading.couples;
    const std::vector<std::size_t> byDistance = orderBy(points, [](const PointLoad& p) { return p.distance; });
    const std::vector<std::size_t> byStart = orderBy(patches, [](const PatchLoad& p) { return p.from; });
    const std::vector<std::size_t> trapezoidsByStart = orderBy(trapezoids, [](const TrapezoidLoad& t) { return t.from; });
    const std::vector<std::size_t> couplesByDistance =
        orderBy(couples, [](const ConcentratedMoment& c) { return c.distance; });
    // The point loads passed are summed as the sweep passes them; the patches begun
    // are summed on every piece in the loading's order, as simpleMomentPiece sums
    // them, so that the pieces are that function's to the last bit when the points
    // are listed in order along the span (inSpanOrder).
    double c0 = 0, c1 = leftReaction(loading, length);
    double coupleSum = 0;
    std::vector<std::size_t> begun, trapezoidsBegun;  // in the loading's order
    std::size_t nextPoint = 0, nextStart = 0, nextTrapezoid = 0, nextCouple = 0;
    std::vector<Polynomial> pieces;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double mid = (cuts[i] + cuts[i + 1]) / 2;
        for (; nextPoint < byDistance.size() && points[byDistance[nextPoint]].distance <= mid; ++nextPoint) {
            const PointLoad& p = points[byDistance[nextPoint]];  // - P (x - a)
            c0 += p.force * p.distance;
            c1 -= p.force;
        }
        for (; nextStart < byStart.size() && patches[byStart[nextStart]].from < mid; ++nextStart) {
            const std::size_t k = byStart[nextStart];
            begun.insert(std::lower_bound(begun.begin(), begun.end(), k), k);
        }
        for (; nextTrapezoid < trapezoidsByStart.size() && trapezoids[trapezoidsByStart[nextTrapezoid]].from < mid;
             ++nextTrapezoid) {
            const std::size_t k = trapezoidsByStart[nextTrapezoid];
            trapezoidsBegun.insert(std::lower_bound(trapezoidsBegun.begin(), trapezoidsBegun.end(), k), k);
        }
        for (; nextCouple < couplesByDistance.size() && couples[couplesByDistance[nextCouple]].distance <= mid;
             ++nextCouple)
            coupleSum += couples[couplesByDistance[nextCouple]].moment;
        Polynomial m{c0, c1, -loading.uniform / 2};
        if (nextCouple > 0) m.c0 += coupleSum;
        for (std::size_t k : begun) addPatchPassed(m, patches[k], mid);
        for (std::size_t k : trapezoidsBegun) addTrapezoidPassed(m, trapezoids[k], mid);
        pieces.push_back(m);
    }
    return pieces;
}

namespace {
// M0 on either side of x; at the span's ends inside it, as the shear below.
double momentOf(const SpanLoading& loading, double length, double x, bool passCouplesAtX) {
    if (x <= 0) passCouplesAtX = true;
    if (x >= length) passCouplesAtX = false;
    double m = leftReaction(loading, length) * x - loading.uniform * x * x / 2;
    for (const PointLoad& p : loading.points)
        if (p.distance < x) m -= p.force * (x - p.distance);
    for (const PatchLoad& p : loading.patches) {
        const double passed = passedLength(p, x);
        m -= p.load * passed * (x - p.from - passed / 2);
    }
    for (const TrapezoidLoad& t : loading.trapezoids) m -= passedPart(t, x).moment;
    for (const ConcentratedMoment& c : loading.couples)
        if (couplePassed(c, x, passCouplesAtX)) m += c.moment;
    return m;
}

// At the span's ends only the shear inside the span is meant: a point load on the
// left support is passed at x = 0 and one on the right support never.
double shearOf(const SpanLoading& loading, double length, double x, bool passPointsAtX) {
    if (x <= 0) passPointsAtX = true;
    if (x >= length) passPointsAtX = false;
    double v = leftReaction(loading, length) - loading.uniform * x;
    for (const PointLoad& p : loading.points)
        if (p.distance < x || (passPointsAtX && p.distance == x)) v -= p.force;
    for (const PatchLoad& p : loading.patches) v -= p.load * passedLength(p, x);
    for (const TrapezoidLoad& t : loading.trapezoids) v -= passedPart(t, x).force;
    return v;
}
}  // namespace

double simpleMomentLeftOf(const SpanLoading& loading, double length, double x) {
    return momentOf(loading, length, x, false);
}

double simpleMomentRightOf(const SpanLoading& loading, double length, double x) {
    return momentOf(loading, length, x, true);
}

double simpleShearLeftOf(const SpanLoading& loading, double length, double x) {
    return shearOf(loading, length, x, false);
}

double simpleShearRightOf(const SpanLoading& loading, double length, double x) {
    return shearOf(loading, length, x, true);
}

namespace {
double chordSlope(const LoadedSpan& span) { return (span.md - span.ms) / span.length; }
}  // namespace

double momentLeftOf(const LoadedSpan& span, double x) {
    return simpleMomentLeftOf(span.loading, span.length, x) + span.ms + chordSlope(span) * x;
}

double momentRightOf(const LoadedSpan& span, double x) {
    return simpleMomentRightOf(span.loading, span.length, x) + span.ms + chordSlope(span) * x;
}

double shearLeftOf(const LoadedSpan& span, double x) {
    return simpleShearLeftOf(span.loading, span.length, x) + chordSlope(span);
}

double shearRightOf(const LoadedSpan& span, double x) {
    return simpleShearRightOf(span.loading, span.length, x) + chordSlope(span);
}

Polynomial momentPiece(const LoadedSpan& span, double mid) {
    Polynomial m = simpleMomentPiece(span.loading, span.length, mid);
    m.c0 += span.ms;
    m.c1 += chordSlope(span);
    return m;
}

std::vector<Polynomial> momentOnPieces(const LoadedSpan& span, const std::vector<double>& cuts) {
    std::vector<Polynomial> pieces = simpleMomentPieces(span.loading, span.length, cuts);
    for (Polynomial& m : pieces) {
        m.c0 += span.ms;
        m.c1 += chordSlope(span);
    }
    return pieces;
}

std::vector<MomentPiece> momentPieces(const LoadedSpan& span) {
    const std::vector<double> x = breakpoints(span.loading, span.length);
    const std::vector<Polynomial> moment = momentOnPieces(span, x);
    std::vector<MomentPiece> pieces;
    for (std::size_t i = 0; i < moment.size(); ++i) pieces.push_back({x[i], x[i + 1], moment[i]});
    return pieces;
}

namespace {
// A root of p on [a, b], where p is monotone and p(a), p(b) have opposite signs:
// Newton's step where it stays inside the bracket and halves it at least every
// second step, else the bracket's middle; until the bracket holds no other double.
double rootBetween(const Polynomial& p, double a, double b) {
    const bool risingFromA = p.at(a) < 0;
    double lo = a, hi = b, x = a + (b - a) / 2;
    double width = b - a;
    bool bisect = false;
    for (int i = 0; i < 200; ++i) {
        const double v = p.at(x);
        if (v == 0) return x;
        if ((v < 0) == risingFromA)
            lo = x;
        else
            hi = x;
        const double newWidth = hi - lo;
        bisect = newWidth > 0.5 * width;
        width = newWidth;
        const double d = p.slopeAt(x);
        double next = d != 0 && !bisect ? x - v / d : lo + (hi - lo) / 2;
        // Newton's step down to the rounding of x: converged.
        if (!bisect && next > lo && next < hi &&
            std::fabs(next - x) <= 2 * std::numeric_limits<double>::epsilon() * std::fabs(x))
            return next;
        if (!(next > lo && next < hi)) next = lo + (hi - lo) / 2;
        if (!(next > lo && next < hi)) break;  // lo and hi are neighbouring doubles
        x = next;
    }
    return std::fabs(p.at(lo)) <= std::fabs(p.at(hi)) ? lo : hi;
}

// The real roots of q without its cubic term, each given to take: the root of the
// larger magnitude first, the other from the product, so no cancellation between c1
// and the square root.
template <class Take>
void quadraticRoots(const Polynomial& q, Take take) {
    if (q.c2 == 0) {
        if (q.c1 != 0) take(-q.c0 / q.c1);
        return;
    }
    const double discriminant = q.c1 * q.c1 - 4 * q.c2 * q.c0;
    if (discriminant < 0) return;
    const double h = -0.5 * (q.c1 + std::copysign(std::sqrt(discriminant), q.c1));
    if (h == 0) {
        take(0);
        return;
    }
    take(h / q.c2);
    take(q.c0 / h);
}
}  // namespace

void addRootsInside(const Polynomial& q, double from, double to, std::vector<double>& roots) {
    const auto add = [&](double r) {
        if (r > from && r < to) roots.push_back(r);
    };
    if (q.c3 != 0) {
        // Monotone between its stationary points: a root wherever the sign changes.
        std::vector<double> ends = {from, to};
        addRootsInside(q.slope(), from, to, ends);
        std::sort(ends.begin(), ends.end());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
            const double a = ends[i], b = ends[i + 1];
            const double va = q.at(a), vb = q.at(b);
            if (i > 0 && va == 0) add(a);
            if ((va < 0 && vb > 0) || (va > 0 && vb < 0)) add(rootBetween(q, a, b));
        }
        return;
    }
    quadraticRoots(q, add);
}

StationaryPoints stationaryPoints(const Polynomial& p) {
    StationaryPoints out;
    quadraticRoots(p.slope(), [&](double x) {
        if (std::isfinite(x)) out.x[out.count++] = x;
    });
    return out;
}

bool isPeak(const Polynomial& p, double x, bool greatest) {
    const double curvature = p.curvatureAt(x);
    return greatest ? curvature < 0 : curvature > 0;
}


double totalForce(const SpanLoading& loading, double length) {
    double sum = loading.uniform * length;
    for (const PointLoad& p : loading.points) sum += p.force;
    for (const PatchLoad& p : loading.patches) sum += p.load * (p.to - p.from);
    for (const TrapezoidLoad& t : loading.trapezoids) sum += (t.loadFrom + t.loadTo) / 2 * (t.to - t.from);
    return sum;
}
