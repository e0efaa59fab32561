#include "analysis/envelope_curves.h"

#include <algorithm>
#include <cmath>

#include "analysis/span_state.h"
#include "beam/beam_gate.h"

namespace {
std::size_t at(int index) { return static_cast<std::size_t>(index); }

Quadratic minus(const Quadratic& a, const Quadratic& b) { return {a.c0 - b.c0, a.c1 - b.c1, a.c2 - b.c2}; }

Quadratic slopeOf(const Quadratic& q) { return {q.c1, 2 * q.c2, 0}; }

// The roots of a quadratic strictly inside (from, to), appended.
void rootsInside(const Quadratic& q, double from, double to, std::vector<double>& roots) {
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

void sortUnique(std::vector<double>& x) {
    std::sort(x.begin(), x.end());
    x.erase(std::unique(x.begin(), x.end()), x.end());
}

bool sameQuadratic(const Quadratic& a, const Quadratic& b) { return a.c0 == b.c0 && a.c1 == b.c1 && a.c2 == b.c2; }

void append(EnvelopeBranch& out, double from, double to, const Quadratic& q) {
    if (!(to > from)) return;
    if (!out.empty() && out.back().to == from && sameQuadratic(out.back().value, q)) {
        out.back().to = to;
        return;
    }
    out.push_back({from, to, q});
}

// Every load of every condition on one span, for where the curves change formula.
SpanLoading allLoads(const std::vector<std::vector<LoadedSpan>>& conditions, int span) {
    SpanLoading all;
    for (const auto& condition : conditions) addTo(all, condition[at(span - 1)].loading);
    return all;
}

// The extreme of a quadratic over [a, b]: at an end or at its vertex.
double extremeOver(const Quadratic& q, double a, double b, bool greatest) {
    const double ends = greatest ? std::max(q.at(a), q.at(b)) : std::min(q.at(a), q.at(b));
    if (q.c2 == 0 || (greatest ? q.c2 > 0 : q.c2 < 0)) return ends;
    const double vertex = -q.c1 / (2 * q.c2);
    if (!(vertex > a && vertex < b)) return ends;
    return greatest ? std::max(ends, q.at(vertex)) : std::min(ends, q.at(vertex));
}
}  // namespace

void upperEnvelope(const std::vector<Quadratic>& candidates, double from, double to, bool greatest,
                   EnvelopeBranch& out) {
    if (candidates.empty() || !(to > from)) return;
    std::vector<double> cut = {from, to};
    for (std::size_t i = 0; i < candidates.size(); ++i)
        for (std::size_t j = i + 1; j < candidates.size(); ++j)
            rootsInside(minus(candidates[i], candidates[j]), from, to, cut);
    sortUnique(cut);
    for (std::size_t k = 0; k + 1 < cut.size(); ++k) {
        const double mid = (cut[k] + cut[k + 1]) / 2;
        std::size_t best = 0;
        for (std::size_t i = 1; i < candidates.size(); ++i) {
            const double v = candidates[i].at(mid), b = candidates[best].at(mid);
            if (greatest ? v > b : v < b) best = i;
        }
        append(out, cut[k], cut[k + 1], candidates[best]);
    }
}

std::vector<SpanEnvelopeCurves> envelopeBranchesOf(const std::vector<std::vector<LoadedSpan>>& conditions) {
    std::vector<SpanEnvelopeCurves> out;
    if (conditions.empty()) return out;
    const int spans = static_cast<int>(conditions.front().size());
    for (int s = 1; s <= spans; ++s) {
        SpanEnvelopeCurves curves;
        const double length = conditions.front()[at(s - 1)].length;
        if (!(length > 0) || !std::isfinite(length)) {
            out.push_back(curves);
            continue;
        }
        const std::vector<double> x = breakpoints(allLoads(conditions, s), length);
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            const double mid = (x[i] + x[i + 1]) / 2;
            std::vector<Quadratic> moments, shears;
            for (const auto& condition : conditions) {
                moments.push_back(momentPiece(condition[at(s - 1)], mid));
                shears.push_back(slopeOf(moments.back()));
            }
            upperEnvelope(moments, x[i], x[i + 1], true, curves.greatestMoment);
            upperEnvelope(moments, x[i], x[i + 1], false, curves.leastMoment);
            upperEnvelope(shears, x[i], x[i + 1], true, curves.greatestShear);
            upperEnvelope(shears, x[i], x[i + 1], false, curves.leastShear);
        }
        out.push_back(std::move(curves));
    }
    return out;
}

std::vector<CurvePoint> polylineOf(const EnvelopeBranch& branch, double tolerance) {
    std::vector<CurvePoint> points;
    const auto add = [&](double x, double v) {
        const CurvePoint p{x, v};
        if (points.empty() || !(points.back() == p)) points.push_back(p);
    };
    for (const EnvelopePiece& piece : branch) {
        const Quadratic& q = piece.value;
        std::vector<double> x = {piece.from, piece.to};
        rootsInside(q, piece.from, piece.to, x);
        sortUnique(x);
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            // A chord of a parabola over a width w strays by |c2| w^2 / 4 at its middle.
            const double w = x[i + 1] - x[i];
            const double stray = std::fabs(q.c2) * w * w / 4;
            const int steps = stray < tolerance ? 1 : static_cast<int>(std::ceil(std::sqrt(stray / tolerance) * 1.0001));
            add(x[i], q.at(x[i]));
            for (int k = 1; k < steps; ++k) {
                const double u = x[i] + w * k / steps;
                add(u, q.at(u));
            }
        }
        add(piece.to, q.at(piece.to));
    }
    return points;
}

double largestMagnitude(const EnvelopeBranch& branch) {
    double largest = 0;
    for (const EnvelopePiece& p : branch) {
        largest = std::max(largest, std::fabs(extremeOver(p.value, p.from, p.to, true)));
        largest = std::max(largest, std::fabs(extremeOver(p.value, p.from, p.to, false)));
    }
    return largest;
}

namespace {
// The moment envelope along the whole beam, for windows that cross supports.
struct BeamBranch {
    struct Piece {
        double from, to;  // along the beam
        double start;     // where its span starts
        Quadratic value;  // in x from the span's start
    };
    std::vector<Piece> pieces;
    double length = 0;

    BeamBranch(const std::vector<SpanEnvelopeCurves>& envelope, const std::vector<double>& lengths, bool greatest) {
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            const EnvelopeBranch& b = greatest ? envelope[s].greatestMoment : envelope[s].leastMoment;
            for (const EnvelopePiece& p : b) pieces.push_back({length + p.from, length + p.to, length, p.value});
            length += lengths[s];
        }
    }

    // The extreme over [from, to] clipped to the beam.
    double extreme(double from, double to, bool greatest) const {
        from = std::max(from, 0.0);
        to = std::min(to, length);
        double best = greatest ? -HUGE_VAL : HUGE_VAL;
        auto first = std::lower_bound(pieces.begin(), pieces.end(), from,
                                      [](const Piece& p, double x) { return p.to < x; });
        for (auto p = first; p != pieces.end() && p->from <= to; ++p) {
            const double a = std::max(from, p->from) - p->start, b = std::min(to, p->to) - p->start;
            if (a > b) continue;
            const double v = extremeOver(p->value, a, b, greatest);
            best = greatest ? std::max(best, v) : std::min(best, v);
        }
        return best;
    }
};

std::vector<CurvePoint> shiftedBranch(const BeamBranch& branch, double start, double length, double a1,
                                      bool greatest, double tolerance) {
    // Where the shifted line may bend: a1 from every end of a piece and from the
    // vertex of every piece's parabola.
    std::vector<double> xs = {0, length};
    const auto near = [&](double along) {
        for (double u : {along - a1 - start, along + a1 - start})
            if (u > 0 && u < length) xs.push_back(u);
    };
    for (const BeamBranch::Piece& p : branch.pieces) {
        near(p.from);
        near(p.to);
        if (p.value.c2 != 0) {
            const double vertex = p.start - p.value.c1 / (2 * p.value.c2);
            if (vertex > p.from && vertex < p.to) near(vertex);
        }
    }
    sortUnique(xs);
    const auto valueAt = [&](double u) { return branch.extreme(start + u - a1, start + u + a1, greatest); };
    std::vector<CurvePoint> points;
    // Between two vertices the shifted line follows the envelope at one end of the
    // window or stays level, with at most a bend where one gives way to the other:
    // halved until the chord holds.
    const auto refine = [&](auto& self, CurvePoint a, CurvePoint b, int depth) -> void {
        const double mid = (a.x + b.x) / 2;
        const CurvePoint m{mid, valueAt(mid)};
        if (depth < 24 && std::fabs(m.value - (a.value + b.value) / 2) >= tolerance) {
            self(self, a, m, depth + 1);
            self(self, m, b, depth + 1);
            return;
        }
        if (depth < 24 && depth < 3) {  // a bend between quarter points is not seen from the middle alone
            self(self, a, m, depth + 1);
            self(self, m, b, depth + 1);
            return;
        }
        points.push_back(b);
    };
    CurvePoint last{xs.front(), valueAt(xs.front())};
    points.push_back(last);
    for (std::size_t i = 1; i < xs.size(); ++i) {
        const CurvePoint next{xs[i], valueAt(xs[i])};
        refine(refine, last, next, 0);
        last = next;
    }
    // Points on one straight line say nothing more than its ends.
    std::vector<CurvePoint> kept;
    for (const CurvePoint& p : points) {
        if (kept.size() >= 2) {
            const CurvePoint& a = kept[kept.size() - 2];
            const CurvePoint& b = kept.back();
            const double onLine = a.value + (p.value - a.value) * (b.x - a.x) / (p.x - a.x);
            if (std::fabs(onLine - b.value) <= 1e-12 * (1 + std::fabs(b.value))) kept.pop_back();
        }
        kept.push_back(p);
    }
    return kept;
}
}  // namespace

double shiftedMomentAt(const std::vector<SpanEnvelopeCurves>& envelope, const std::vector<double>& lengths, double x,
                       double a1, bool sagging) {
    return BeamBranch(envelope, lengths, sagging).extreme(x - a1, x + a1, sagging);
}

std::vector<ShiftedBranches> shiftedEnvelope(const std::vector<SpanEnvelopeCurves>& envelope,
                                             const std::vector<double>& lengths, double a1, double tolerance) {
    std::vector<ShiftedBranches> out;
    if (!(a1 > 0) || envelope.size() != lengths.size()) return out;
    const BeamBranch sagging(envelope, lengths, true), hogging(envelope, lengths, false);
    double start = 0;
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        ShiftedBranches b;
        if (lengths[s] > 0) {
            b.sagging = shiftedBranch(sagging, start, lengths[s], a1, true, tolerance);
            b.hogging = shiftedBranch(hogging, start, lengths[s], a1, false, tolerance);
        }
        out.push_back(std::move(b));
        start += lengths[s];
    }
    return out;
}

SheetCurves sheetCurvesOf(std::vector<std::vector<LoadedSpan>> conditions,
                          const std::vector<SpanEnvelopeCurves>& envelope, double shift) {
    SheetCurves sheet;
    if (!conditions.empty())
        for (const LoadedSpan& span : conditions.front()) sheet.lengths.push_back(span.length);
    sheet.conditions = std::move(conditions);
    double moment = 0, shear = 0;
    for (const SpanEnvelopeCurves& c : envelope) {
        moment = std::max({moment, largestMagnitude(c.greatestMoment), largestMagnitude(c.leastMoment)});
        shear = std::max({shear, largestMagnitude(c.greatestShear), largestMagnitude(c.leastShear)});
    }
    // A beam without any moment still needs a tolerance above 0.
    const double momentTolerance = moment > 0 ? chordErrorShare * moment : 1e-9;
    const double shearTolerance = shear > 0 ? chordErrorShare * shear : 1e-9;
    for (const SpanEnvelopeCurves& c : envelope)
        sheet.envelope.push_back({polylineOf(c.greatestMoment, momentTolerance), polylineOf(c.leastMoment, momentTolerance),
                                  polylineOf(c.greatestShear, shearTolerance), polylineOf(c.leastShear, shearTolerance)});
    if (shift > 0 && sheet.lengths.size() == envelope.size()) {
        sheet.shift = shift;
        sheet.shifted = shiftedEnvelope(envelope, sheet.lengths, shift, momentTolerance);
    }
    return sheet;
}

std::vector<std::vector<LoadedSpan>> loadedConditionsOf(const BeamData& record) {
    std::vector<std::vector<LoadedSpan>> out;
    if (!hasUsableCounts(record)) return out;
    const int spans = spanCountOf(record), conditions = conditionCountOf(record);
    for (int c = 1; c <= conditions; ++c) {
        std::vector<LoadedSpan> row;
        for (int s = 1; s <= spans; ++s) {
            const SpanState state = spanState(record, s, c);
            LoadedSpan span;
            span.length = state.length;
            span.loading.uniform = state.q;
            span.ms = state.ms;
            span.md = state.md;
            row.push_back(std::move(span));
        }
        out.push_back(std::move(row));
    }
    return out;
}
