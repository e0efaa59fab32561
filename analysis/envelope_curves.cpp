#include "analysis/envelope_curves.h"

#include <algorithm>
#include <cmath>

#include "analysis/span_state.h"

namespace {
std::size_t at(int index) { return static_cast<std::size_t>(index); }

Polynomial minus(const Polynomial& a, const Polynomial& b) {
    return {a.c0 - b.c0, a.c1 - b.c1, a.c2 - b.c2, a.c3 - b.c3};
}

void sortUnique(std::vector<double>& x) {
    std::sort(x.begin(), x.end());
    x.erase(std::unique(x.begin(), x.end()), x.end());
}

void append(EnvelopeBranch& out, double from, double to, const Polynomial& q) {
    if (!(to > from)) return;
    if (!out.empty() && out.back().to == from && out.back().value == q) {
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

// The extreme of a piece over [a, b]: at an end or at a peak of it inside.
double extremeOver(const Polynomial& q, double a, double b, bool greatest) {
    double v = greatest ? std::max(q.at(a), q.at(b)) : std::min(q.at(a), q.at(b));
    for (double x : stationaryPoints(q))
        if (x > a && x < b && isPeak(q, x, greatest)) v = greatest ? std::max(v, q.at(x)) : std::min(v, q.at(x));
    return v;
}
}  // namespace

void upperEnvelope(const std::vector<Polynomial>& candidates, double from, double to, bool greatest,
                   EnvelopeBranch& out) {
    if (candidates.empty() || !(to > from)) return;
    std::vector<double> cut = {from, to};
    for (std::size_t i = 0; i < candidates.size(); ++i)
        for (std::size_t j = i + 1; j < candidates.size(); ++j)
            addRootsInside(minus(candidates[i], candidates[j]), from, to, cut);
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
        std::vector<std::vector<Polynomial>> pieces;  // [condition][piece]
        for (const auto& condition : conditions) pieces.push_back(momentOnPieces(condition[at(s - 1)], x));
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            std::vector<Polynomial> moments, shears;
            for (const std::vector<Polynomial>& condition : pieces) {
                moments.push_back(condition[i]);
                shears.push_back(moments.back().slope());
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
    // Two neighbouring pieces meet at one value but for the rounding of their sums:
    // one vertex there, two only where the branch jumps.
    const auto add = [&](double x, double v) {
        if (!points.empty() && points.back().x == x &&
            std::fabs(points.back().value - v) <= 1e-9 * (1 + std::fabs(v)))
            return;
        points.push_back({x, v});
    };
    for (const EnvelopePiece& piece : branch) {
        const Polynomial& q = piece.value;
        std::vector<double> x = {piece.from, piece.to};
        addRootsInside(q, piece.from, piece.to, x);
        sortUnique(x);
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            // A chord over a width w strays by at most w^2 / 8 max |p''|, and p'' / 2 =
            // c2 + 3 c3 x is greatest in magnitude at an end (a parabola's: |c2| w^2 / 4,
            // at the chord's middle).
            const double w = x[i + 1] - x[i];
            const double halfCurvature =
                q.c3 == 0 ? std::fabs(q.c2)
                          : std::max(std::fabs(q.c2 + 3 * q.c3 * x[i]), std::fabs(q.c2 + 3 * q.c3 * x[i + 1]));
            const double stray = halfCurvature * w * w / 4;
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
        Polynomial value;  // in x from the span's start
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

// q(t) with t = x + d, as a polynomial in x.
Polynomial shiftedBy(const Polynomial& q, double d) {
    return {q.at(d), q.slopeAt(d), q.c3 == 0 ? q.c2 : q.c2 + 3 * q.c3 * d, q.c3};
}

// The piece that holds the beam's abscissa y, from the side of mid (a window end
// moving through (u, v)).
const BeamBranch::Piece* pieceAt(const BeamBranch& branch, double y) {
    // The pieces follow one another along the beam: the first that reaches y holds
    // it, if any does.
    const auto p = std::lower_bound(branch.pieces.begin(), branch.pieces.end(), y,
                                    [](const BeamBranch::Piece& piece, double x) { return piece.to < x; });
    return p != branch.pieces.end() && p->from <= y ? &*p : nullptr;
}

// The shifted branch of one span as exact pieces. Between two events (a window end
// at an end of a piece, where a piece's slope is 0 or at an end of the beam) the window's
// two ends each stay on one piece and the extremes inside it stay the same, so the
// shifted value is the greatest (least) of three: the envelope at the window's left
// end, at its right end, and the best of what lies wholly inside.
// The greatest (least) of the values of pieces [first, last) in one look, from a
// table of the best of every run of 2^k pieces: a window over many pieces costs no
// more than one over a few.
class RangeBest {
public:
    RangeBest(std::vector<double> values, bool greatest) : greatest_(greatest) {
        runs_.push_back(std::move(values));
        for (std::size_t width = 1; 2 * width <= runs_.front().size(); width *= 2) {
            const std::vector<double>& shorter = runs_.back();
            std::vector<double> longer(shorter.size() - width);
            for (std::size_t i = 0; i < longer.size(); ++i) longer[i] = pick(shorter[i], shorter[i + width]);
            runs_.push_back(std::move(longer));
        }
    }
    double best(std::size_t first, std::size_t last) const {
        std::size_t k = 0;
        while ((std::size_t{2} << k) <= last - first) ++k;
        return pick(runs_[k][first], runs_[k][last - (std::size_t{1} << k)]);
    }

private:
    double pick(double a, double b) const { return greatest_ ? std::max(a, b) : std::min(a, b); }
    bool greatest_;
    std::vector<std::vector<double>> runs_;
};

// The extreme of a piece over itself, its ends and its peaks: what a piece wholly
// inside a window gives.
double pieceExtreme(const BeamBranch::Piece& p, bool greatest) {
    double v = greatest ? std::max(p.value.at(p.from - p.start), p.value.at(p.to - p.start))
                        : std::min(p.value.at(p.from - p.start), p.value.at(p.to - p.start));
    for (double r : stationaryPoints(p.value)) {
        if (!isPeak(p.value, r, greatest)) continue;
        const double turn = p.start + r;
        if (turn > p.from && turn < p.to)
            v = greatest ? std::max(v, p.value.at(turn - p.start)) : std::min(v, p.value.at(turn - p.start));
    }
    return v;
}

EnvelopeBranch shiftedPieces(const BeamBranch& branch, double start, double length, double a1, bool greatest) {
    std::vector<double> extremes;
    for (const BeamBranch::Piece& p : branch.pieces) extremes.push_back(pieceExtreme(p, greatest));
    const RangeBest wholly(std::move(extremes), greatest);
    std::vector<double> xs = {0, length};
    const auto event = [&](double along) {
        for (double u : {along - a1 - start, along + a1 - start})
            if (u > 0 && u < length) xs.push_back(u);
    };
    for (const BeamBranch::Piece& p : branch.pieces) {
        event(p.from);
        event(p.to);
        for (double r : stationaryPoints(p.value)) {
            const double turn = p.start + r;
            if (turn > p.from && turn < p.to) event(turn);
        }
    }
    sortUnique(xs);
    EnvelopeBranch out;
    const auto better = [&](double a, double b) { return greatest ? std::max(a, b) : std::min(a, b); };
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const double u = xs[i], v = xs[i + 1], mid = start + (u + v) / 2;
        std::vector<Polynomial> candidates;
        // A window end past an end of the beam stays there: the envelope's value there.
        const auto endCandidate = [&](double along, double shift) {
            if (along <= 0 || along >= branch.length) {
                const double clipped = std::clamp(along, 0.0, branch.length);
                candidates.push_back({branch.extreme(clipped, clipped, greatest), 0, 0});
                return;
            }
            if (const BeamBranch::Piece* p = pieceAt(branch, along))
                candidates.push_back(shiftedBy(p->value, start + shift - p->start));
        };
        endCandidate(mid - a1, -a1);
        endCandidate(mid + a1, a1);
        // What lies inside the window all through (u, v): the pieces' extremes between
        // its two ends, worked at the middle of the interval without its ends' own values.
        const double from = std::max(mid - a1, 0.0), to = std::min(mid + a1, branch.length);
        double inside = greatest ? -HUGE_VAL : HUGE_VAL;
        const auto begin = branch.pieces.begin();
        std::size_t first = static_cast<std::size_t>(
            std::lower_bound(begin, branch.pieces.end(), from,
                             [](const BeamBranch::Piece& piece, double x) { return piece.to < x; }) - begin);
        std::size_t last = static_cast<std::size_t>(
            std::upper_bound(begin, branch.pieces.end(), to,
                             [](double x, const BeamBranch::Piece& piece) { return x < piece.from; }) - begin);
        // The pieces at the window's ends, cut by it, one by one; those wholly inside
        // at once, each with its own extreme.
        const auto partly = [&](const BeamBranch::Piece& p) {
            const double lo = std::max(from, p.from), hi = std::min(to, p.to);
            // Its ends inside the window (not a moving window end), and its peaks.
            if (p.from > from && p.from < to) inside = better(inside, p.value.at(p.from - p.start));
            if (p.to > from && p.to < to) inside = better(inside, p.value.at(p.to - p.start));
            for (double r : stationaryPoints(p.value)) {
                if (!isPeak(p.value, r, greatest)) continue;
                const double turn = p.start + r;
                if (turn > lo && turn < hi) inside = better(inside, p.value.at(turn - p.start));
            }
        };
        for (; first < last && !(branch.pieces[first].from > from && branch.pieces[first].to < to); ++first)
            partly(branch.pieces[first]);
        for (; last > first && !(branch.pieces[last - 1].from > from && branch.pieces[last - 1].to < to); --last)
            partly(branch.pieces[last - 1]);
        if (first < last) inside = better(inside, wholly.best(first, last));
        if (std::isfinite(inside)) candidates.push_back({inside, 0, 0});
        upperEnvelope(candidates, u, v, greatest, out);
    }
    return out;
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
            b.sagging = polylineOf(shiftedPieces(sagging, start, lengths[s], a1, true), tolerance);
            b.hogging = polylineOf(shiftedPieces(hogging, start, lengths[s], a1, false), tolerance);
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

std::vector<std::vector<LoadedSpan>> loadedConditionsOf(const BeamModel& beam) {
    std::vector<std::vector<LoadedSpan>> out;
    const int spans = beam.spanCount(), conditions = beam.conditionCount();
    for (int c = 1; c <= conditions; ++c) {
        std::vector<LoadedSpan> row;
        for (int s = 1; s <= spans; ++s) {
            const SpanState state = spanState(beam, s, c);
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
