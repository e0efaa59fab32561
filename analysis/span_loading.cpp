#include "analysis/span_loading.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/number_text.h"

namespace {
std::string metres(double v) { return decimalCommaText(v, 2) + " m"; }

// The part of a patch passed at x: its length up to x, and its resultant's lever
// arm about x (half that length).
double passedLength(const PatchLoad& p, double x) { return std::clamp(x, p.from, p.to) - p.from; }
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
    return {};
}

SpanLoading inSpanOrder(SpanLoading loading) {
    std::stable_sort(loading.points.begin(), loading.points.end(),
                     [](const PointLoad& a, const PointLoad& b) { return a.distance < b.distance; });
    std::stable_sort(loading.patches.begin(), loading.patches.end(), [](const PatchLoad& a, const PatchLoad& b) {
        return a.from < b.from || (a.from == b.from && a.to < b.to);
    });
    return loading;
}

SpanLoading scaled(const SpanLoading& loading, double factor) {
    SpanLoading out = loading;
    out.uniform *= factor;
    for (PointLoad& p : out.points) p.force *= factor;
    for (PatchLoad& p : out.patches) p.load *= factor;
    return out;
}

void addTo(SpanLoading& sum, const SpanLoading& more) {
    sum.uniform += more.uniform;
    sum.points.insert(sum.points.end(), more.points.begin(), more.points.end());
    sum.patches.insert(sum.patches.end(), more.patches.begin(), more.patches.end());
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
    return t;
}

double overhangMomentFreeOnTheLeft(const SpanLoading& loading, double length) {
    double m = loading.uniform * length * length / 2;
    for (const PointLoad& p : loading.points) m += p.force * (length - p.distance);
    for (const PatchLoad& p : loading.patches) m += p.load * (p.to - p.from) * (length - (p.from + p.to) / 2);
    return -m;
}

double overhangMomentFreeOnTheRight(const SpanLoading& loading, double length) {
    double m = loading.uniform * length * length / 2;
    for (const PointLoad& p : loading.points) m += p.force * p.distance;
    for (const PatchLoad& p : loading.patches) m += p.load * (p.to - p.from) * (p.from + p.to) / 2;
    return -m;
}

double leftReaction(const SpanLoading& loading, double length) {
    double r = loading.uniform * length / 2;
    for (const PointLoad& p : loading.points) r += p.force * (length - p.distance) / length;
    for (const PatchLoad& p : loading.patches)
        r += p.load * (p.to - p.from) * (length - (p.from + p.to) / 2) / length;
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
    std::sort(x.begin(), x.end());
    x.erase(std::unique(x.begin(), x.end()), x.end());
    return x;
}

namespace {
// What a patch takes from M0 on the piece whose midpoint is mid: its resultant once
// it is passed, the part up to x while mid is inside it.
void addPatchPassed(Quadratic& m, const PatchLoad& p, double mid) {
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
}  // namespace

Quadratic simpleMomentPiece(const SpanLoading& loading, double length, double mid) {
    Quadratic m{0, leftReaction(loading, length), -loading.uniform / 2};
    for (const PointLoad& p : loading.points)
        if (p.distance <= mid) {  // - P (x - a)
            m.c0 += p.force * p.distance;
            m.c1 -= p.force;
        }
    for (const PatchLoad& p : loading.patches) addPatchPassed(m, p, mid);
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

std::vector<Quadratic> simpleMomentPieces(const SpanLoading& loading, double length, const std::vector<double>& cuts) {
    const std::vector<PointLoad>& points = loading.points;
    const std::vector<PatchLoad>& patches = loading.patches;
    const std::vector<std::size_t> byDistance = orderBy(points, [](const PointLoad& p) { return p.distance; });
    const std::vector<std::size_t> byStart = orderBy(patches, [](const PatchLoad& p) { return p.from; });
    // The point loads passed are summed as the sweep passes them; the patches begun
    // are summed on every piece in the loading's order, as simpleMomentPiece sums
    // them, so that the pieces are that function's to the last bit when the points
    // are listed in order along the span (inSpanOrder).
    double c0 = 0, c1 = leftReaction(loading, length);
    std::vector<std::size_t> begun;  // in the loading's order
    std::size_t nextPoint = 0, nextStart = 0;
    std::vector<Quadratic> pieces;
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
        Quadratic m{c0, c1, -loading.uniform / 2};
        for (std::size_t k : begun) addPatchPassed(m, patches[k], mid);
        pieces.push_back(m);
    }
    return pieces;
}

double simpleMomentAt(const SpanLoading& loading, double length, double x) {
    double m = leftReaction(loading, length) * x - loading.uniform * x * x / 2;
    for (const PointLoad& p : loading.points)
        if (p.distance < x) m -= p.force * (x - p.distance);
    for (const PatchLoad& p : loading.patches) {
        const double passed = passedLength(p, x);
        m -= p.load * passed * (x - p.from - passed / 2);
    }
    return m;
}

namespace {
// At the span's ends only the shear inside the span is meant: a point load on the
// left support is passed at x = 0 and one on the right support never.
double shearOf(const SpanLoading& loading, double length, double x, bool passPointsAtX) {
    if (x <= 0) passPointsAtX = true;
    if (x >= length) passPointsAtX = false;
    double v = leftReaction(loading, length) - loading.uniform * x;
    for (const PointLoad& p : loading.points)
        if (p.distance < x || (passPointsAtX && p.distance == x)) v -= p.force;
    for (const PatchLoad& p : loading.patches) v -= p.load * passedLength(p, x);
    return v;
}
}  // namespace

double simpleShearLeftOf(const SpanLoading& loading, double length, double x) {
    return shearOf(loading, length, x, false);
}

double simpleShearRightOf(const SpanLoading& loading, double length, double x) {
    return shearOf(loading, length, x, true);
}

namespace {
double chordSlope(const LoadedSpan& span) { return (span.md - span.ms) / span.length; }
}  // namespace

double momentAt(const LoadedSpan& span, double x) {
    return simpleMomentAt(span.loading, span.length, x) + span.ms + chordSlope(span) * x;
}

double shearLeftOf(const LoadedSpan& span, double x) {
    return simpleShearLeftOf(span.loading, span.length, x) + chordSlope(span);
}

double shearRightOf(const LoadedSpan& span, double x) {
    return simpleShearRightOf(span.loading, span.length, x) + chordSlope(span);
}

Quadratic momentPiece(const LoadedSpan& span, double mid) {
    Quadratic m = simpleMomentPiece(span.loading, span.length, mid);
    m.c0 += span.ms;
    m.c1 += chordSlope(span);
    return m;
}

std::vector<Quadratic> momentOnPieces(const LoadedSpan& span, const std::vector<double>& cuts) {
    std::vector<Quadratic> pieces = simpleMomentPieces(span.loading, span.length, cuts);
    for (Quadratic& m : pieces) {
        m.c0 += span.ms;
        m.c1 += chordSlope(span);
    }
    return pieces;
}

std::vector<MomentPiece> momentPieces(const LoadedSpan& span) {
    const std::vector<double> x = breakpoints(span.loading, span.length);
    const std::vector<Quadratic> moment = momentOnPieces(span, x);
    std::vector<MomentPiece> pieces;
    for (std::size_t i = 0; i < moment.size(); ++i) pieces.push_back({x[i], x[i + 1], moment[i]});
    return pieces;
}

void addRootsInside(const Quadratic& q, double from, double to, std::vector<double>& roots) {
    const auto add = [&](double r) {
        if (r > from && r < to) roots.push_back(r);
    };
    if (q.c2 == 0) {
        if (q.c1 != 0) add(-q.c0 / q.c1);
        return;
    }
    const double discriminant = q.c1 * q.c1 - 4 * q.c2 * q.c0;
    if (discriminant < 0) return;
    // The root of the larger magnitude first, the other from the product: no
    // cancellation between c1 and the square root.
    const double h = -0.5 * (q.c1 + std::copysign(std::sqrt(discriminant), q.c1));
    if (h == 0) {
        add(0);
        return;
    }
    add(h / q.c2);
    add(q.c0 / h);
}


double totalForce(const SpanLoading& loading, double length) {
    double sum = loading.uniform * length;
    for (const PointLoad& p : loading.points) sum += p.force;
    for (const PatchLoad& p : loading.patches) sum += p.load * (p.to - p.from);
    for (const TrapezoidLoad& t : loading.trapezoids) sum += (t.loadFrom + t.loadTo) / 2 * (t.to - t.from);
    return sum;
}
