#include "analysis/support_results.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {
std::size_t at(int index) { return static_cast<std::size_t>(index); }

int spanCount(const CombinedBeam& beam) { return static_cast<int>(beam.input.beam.length.size()); }

double lengthOf(const CombinedBeam& beam, int span) { return beam.input.beam.length[at(span - 1)]; }

// --- reactions -----------------------------------------------------------------

// The upward reactions at a span's two ends: the simple span's, and the pair of
// forces that carries the difference of its end moments.
struct EndReactions {
    double left = 0;
    double right = 0;
};

EndReactions endReactions(const LoadedSpan& s) {
    const double left = leftReaction(s.loading, s.length) + (s.md - s.ms) / s.length;
    return {left, totalForce(s.loading, s.length) - left};
}

bool holdsTheBeam(const CombinedBeam& beam, int k) {
    const BeamEnds ends = beam.input.beam.ends;
    if (k == 0) return ends.left != BeamEnd::cantilever;
    if (k == spanCount(beam)) return ends.right != BeamEnd::cantilever;
    return true;
}

// Support k's reaction from the spans meeting there, spanOf(s) giving span s.
template <class SpanOf>
double reactionAt(const CombinedBeam& beam, int k, const SpanOf& spanOf) {
    if (!holdsTheBeam(beam, k)) return 0;
    double r = 0;
    if (k >= 1) r += endReactions(spanOf(k)).right;
    if (k < spanCount(beam)) r += endReactions(spanOf(k + 1)).left;
    return r;
}

// --- concomitants --------------------------------------------------------------

// Of the two sides of a jump, the one of the larger magnitude; the left one when
// they are equal.
double largerMagnitude(double left, double right) { return std::fabs(right) > std::fabs(left) ? right : left; }

double shearBeside(const LoadedSpan& span, double x) {
    return largerMagnitude(shearLeftOf(span, x), shearRightOf(span, x));
}

double supportShear(const CombinedBeam& beam, const Arrangement& arrangement, int k) {
    const int n = spanCount(beam);
    if (k == 0) return shearRightOf(spanUnder(beam, arrangement, 1), 0);
    const double left = shearLeftOf(spanUnder(beam, arrangement, k), lengthOf(beam, k));
    if (k == n) return left;
    return largerMagnitude(left, shearRightOf(spanUnder(beam, arrangement, k + 1), 0));
}

void setShear(std::optional<Extreme>& e, const CombinedBeam& beam, const Arrangement& arrangement, int span) {
    if (e) e->concomitant = shearBeside(spanUnder(beam, arrangement, span), e->at);
}

void setMoment(std::optional<Extreme>& e, const CombinedBeam& beam, const Arrangement& arrangement, int span) {
    if (e) e->concomitant = momentAt(spanUnder(beam, arrangement, span), e->at);
}

// --- deflections ---------------------------------------------------------------

// c[0] + c[1] x + ... + c[5] x^5: a deflection on a piece, a cubic moment
// integrated twice.
struct Quintic {
    std::array<double, 6> c{};
    double at(double x) const {
        double v = 0;
        for (std::size_t i = c.size(); i-- > 0;) v = v * x + c[i];
        return v;
    }
    Quintic slope() const {
        Quintic d;
        for (std::size_t i = 1; i < c.size(); ++i) d.c[i - 1] = static_cast<double>(i) * c[i];
        return d;
    }
    // The antiderivative that is 0 at x = 0 (c[5] must be 0).
    Quintic integral() const {
        Quintic p;
        for (std::size_t i = 0; i + 1 < c.size(); ++i) p.c[i + 1] = c[i] / static_cast<double>(i + 1);
        return p;
    }
    int degree() const {
        for (int i = 5; i > 0; --i)
            if (c[static_cast<std::size_t>(i)] != 0) return i;
        return 0;
    }
    void add(const Quintic& other, double factor) {
        for (std::size_t i = 0; i < c.size(); ++i) c[i] += factor * other.c[i];
    }
};

// A moment piece as the integration takes it.
Quintic polynomialOf(const Polynomial& m) { return {{m.c0, m.c1, m.c2, m.c3, 0, 0}}; }

// Appended to roots: where p changes sign strictly inside (from, to), and where it
// is exactly 0 at one of its stationary points there. Each sign change lies
// between two neighbouring stationary points (found the same way, a degree lower)
// and is closed in by bisection to the last bit.
void addSignChanges(const Quintic& p, double from, double to, std::vector<double>& roots) {
    const int degree = p.degree();
    if (degree == 0) return;
    if (degree == 1) {
        const double r = -p.c[0] / p.c[1];
        if (r > from && r < to) roots.push_back(r);
        return;
    }
    std::vector<double> x = {from};
    addSignChanges(p.slope(), from, to, x);
    std::sort(x.begin() + 1, x.end());
    x.push_back(to);
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
        double lo = x[i], hi = x[i + 1];
        const double plo = p.at(lo), phi = p.at(hi);
        if (i > 0 && plo == 0) roots.push_back(lo);
        if (plo == 0 || phi == 0 || (plo < 0) == (phi < 0)) continue;
        const bool loNegative = plo < 0;
        for (;;) {
            const double mid = lo + (hi - lo) / 2;
            if (!(mid > lo && mid < hi)) break;
            const double pm = p.at(mid);
            if (pm == 0) {
                lo = hi = mid;
                break;
            }
            ((pm < 0) == loNegative ? lo : hi) = mid;
        }
        roots.push_back(std::fabs(p.at(lo)) <= std::fabs(p.at(hi)) ? lo : hi);
    }
}

// The cuts of [from, to] in order, from and to among them, with those that fall
// within the rounding of either end or of the cut before dropped: a term's
// deflection at a rigid support is 0 give or take its last bit, and two leaders
// meet there, so their roots there are noise, not stretches.
void keepDistinctCuts(std::vector<double>& x, double from, double to) {
    std::sort(x.begin(), x.end());
    const double near = 1e-12 * std::max(std::fabs(from), std::fabs(to));
    std::vector<double> kept = {from};
    for (double v : x)
        if (v - kept.back() > near && to - v > near) kept.push_back(v);
    kept.push_back(to);
    x = std::move(kept);
}

struct DeflectionPiece {
    double from = 0;
    double to = 0;
    Quintic w;  // mm, downwards
};
using SpanDeflectionPieces = std::vector<DeflectionPiece>;

double valueOn(const SpanDeflectionPieces& pieces, double x) {
    for (const DeflectionPiece& p : pieces)
        if (x <= p.to) return p.w.at(x);
    return pieces.back().w.at(x);
}

// The double integral of M from x = 0, piece by piece (continuous with its slope
// where M jumps), and its value and slope at L.
struct MomentIntegral {
    std::vector<DeflectionPiece> pieces;  // w holds the integral
    double atEnd = 0;
    double slopeAtEnd = 0;
};

MomentIntegral integrateTwice(const LoadedSpan& span) {
    MomentIntegral out;
    double slope = 0, value = 0;
    for (const MomentPiece& m : momentPieces(span)) {
        Quintic first = polynomialOf(m.moment).integral();
        first.c[0] += slope - first.at(m.from);
        Quintic second = first.integral();
        second.c[0] += value - second.at(m.from);
        slope = first.at(m.to);
        value = second.at(m.to);
        out.pieces.push_back({m.from, m.to, second});
    }
    out.atEnd = value;
    out.slopeAtEnd = slope;
    return out;
}

bool hasDeflections(const CombinedBeam& beam) {
    const ContinuousBeam& b = beam.input.beam;
    return b.absoluteStiffness && b.stiffness.size() == b.length.size();
}

// One term's deflection along every span, [s - 1]: w = A + B x - Phi(x) / EI with
// Phi the double integral of M from the span's left end. A span between two
// supports takes the chord of their displacements; a cantilever hangs from its
// support turning as the neighbouring span turns there (not at all from a fixed
// end), so the regular spans come first.
std::vector<SpanDeflectionPieces> termDeflection(const CombinedBeam& beam, const EnvelopeTerm& term) {
    const int n = spanCount(beam);
    const BeamEnds ends = beam.input.beam.ends;
    std::vector<MomentIntegral> phi;
    for (int s = 1; s <= n; ++s) phi.push_back(integrateTwice(termOnSpan(beam, term, s)));
    std::vector<double> a(at(n)), b(at(n));
    const auto ei = [&](int s) { return beam.input.beam.stiffness[at(s - 1)]; };
    const auto displacement = [&](int k) { return termSupportDisplacement(beam, term, k); };
    const auto isLeftCantilever = [&](int s) { return s == 1 && ends.left == BeamEnd::cantilever; };
    const auto isRightCantilever = [&](int s) { return s == n && ends.right == BeamEnd::cantilever; };
    for (int s = 1; s <= n; ++s) {
        if (isLeftCantilever(s) || isRightCantilever(s)) continue;
        const double l = lengthOf(beam, s), d0 = displacement(s - 1), d1 = displacement(s);
        a[at(s - 1)] = d0;
        b[at(s - 1)] = (d1 - d0) / l + phi[at(s - 1)].atEnd / (l * ei(s));
    }
    if (isLeftCantilever(1)) {
        // w'(L) is the slope of span 2 at its left end, B there.
        const double l = lengthOf(beam, 1), turn = n >= 2 ? b[1] : 0;
        const MomentIntegral& p = phi[0];
        a[0] = displacement(1) - turn * l + (p.atEnd - p.slopeAtEnd * l) / ei(1);
        b[0] = turn + p.slopeAtEnd / ei(1);
    }
    if (isRightCantilever(n)) {
        const double turn = n >= 2 ? b[at(n - 2)] - phi[at(n - 2)].slopeAtEnd / ei(n - 1) : 0;
        a[at(n - 1)] = displacement(n - 1);
        b[at(n - 1)] = turn;
    }
    std::vector<SpanDeflectionPieces> out;
    for (int s = 1; s <= n; ++s) {
        SpanDeflectionPieces pieces;
        for (const DeflectionPiece& p : phi[at(s - 1)].pieces) {
            DeflectionPiece w{p.from, p.to, {}};
            w.w.add(p.w, -1000 / ei(s));  // m to mm
            w.w.c[0] += 1000 * a[at(s - 1)];
            w.w.c[1] += 1000 * b[at(s - 1)];
            pieces.push_back(w);
        }
        out.push_back(std::move(pieces));
    }
    return out;
}

// Every term's deflection, [t][s - 1].
std::vector<std::vector<SpanDeflectionPieces>> termDeflections(const CombinedBeam& beam) {
    std::vector<std::vector<SpanDeflectionPieces>> out;
    for (const EnvelopeTerm& t : beam.terms) out.push_back(termDeflection(beam, t));
    return out;
}

// The beam in the long term by the effective modulus: every EI over (1 + creep),
// the springs and the settlements as they are. On rigid supports every deflection
// is then (1 + creep) times the elastic one and the moments do not change; a
// settlement's moments relax as creep relieves them, its displacement stays.
CombinedBeam longTermBeam(const CombinedBeam& beam, double creep) {
    BeamActions input = beam.input;
    for (double& ei : input.beam.stiffness) ei /= 1 + creep;
    Outcome<CombinedBeam> longTerm = combineActions(input, beam.rules);
    // A softer beam of a beam that was solved is solved too: EI stays within its bounds.
    return longTerm ? std::move(*longTerm) : beam;
}

// The factor an arrangement gives a term.
double factorOf(const Arrangement& arrangement, const EnvelopeTerm& term) {
    if (term.settlement >= 0) return arrangement.settlementFactor[at(term.settlement)];
    return arrangement.factor[at(term.action)][at(term.span == 0 ? 0 : term.span - 1)];
}

double deflectionOf(const CombinedBeam& beam, const std::vector<std::vector<SpanDeflectionPieces>>& terms,
                    const Arrangement& arrangement, int span, double x) {
    double w = 0;
    for (std::size_t t = 0; t < beam.terms.size(); ++t)
        w += factorOf(arrangement, beam.terms[t]) * valueOn(terms[t][at(span - 1)], x);
    return w;
}

// A stretch of a span where every term keeps its sign: there each leader's branch,
// every term at its worse factor, is one polynomial.
struct Stretch {
    double from = 0;
    double to = 0;
    std::vector<Quintic> leader;                // [place in beam.leaders]
    std::vector<std::vector<double>> factor;    // [place][t]
};

std::vector<Stretch> stretchesOf(const CombinedBeam& beam, const std::vector<std::vector<SpanDeflectionPieces>>& terms,
                                 int span, bool greatest) {
    const std::size_t count = beam.terms.size();
    std::vector<double> cuts = {0, lengthOf(beam, span)};
    for (std::size_t t = 0; t < count; ++t)
        for (const DeflectionPiece& p : terms[t][at(span - 1)]) cuts.push_back(p.to);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<Stretch> out;
    std::vector<Quintic> term(count);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double from = cuts[i], to = cuts[i + 1];
        std::vector<double> x = {from, to};
        for (std::size_t t = 0; t < count; ++t) {
            const SpanDeflectionPieces& pieces = terms[t][at(span - 1)];
            const double mid = (from + to) / 2;
            term[t] = std::find_if(pieces.begin(), pieces.end(), [&](const DeflectionPiece& p) { return mid <= p.to; })->w;
            addSignChanges(term[t], from, to, x);
        }
        keepDistinctCuts(x, from, to);
        for (std::size_t j = 0; j + 1 < x.size(); ++j) {
            Stretch s{x[j], x[j + 1], {}, {}};
            const double mid = (s.from + s.to) / 2;
            for (const std::vector<FactorPair>& pairs : beam.termFactors) {
                Quintic sum;
                std::vector<double> factor;
                for (std::size_t t = 0; t < count; ++t) {
                    factor.push_back(worseFactor(pairs[t], term[t].at(mid), greatest));
                    sum.add(term[t], factor.back());
                }
                s.leader.push_back(sum);
                s.factor.push_back(std::move(factor));
            }
            out.push_back(std::move(s));
        }
    }
    return out;
}

// The greatest branch's value on a span at its greatest: at a stretch's ends or
// where a leader's slope changes sign; of equal values the first leader and the
// leftmost point.
struct DeflectionPeak {
    TermPick pick;
    double x = 0;
};

DeflectionPeak greatestOf(const CombinedBeam& beam, const std::vector<Stretch>& stretches) {
    DeflectionPeak best;
    bool first = true;
    for (const Stretch& s : stretches)
        for (std::size_t l = 0; l < s.leader.size(); ++l) {
            std::vector<double> x = {s.from};
            addSignChanges(s.leader[l].slope(), s.from, s.to, x);
            std::sort(x.begin(), x.end());
            x.push_back(s.to);
            for (double v : x) {
                const double value = s.leader[l].at(v);
                if (!first && !(value > best.pick.value)) continue;
                best = {{value, beam.leaders[l], s.factor[l]}, v};
                first = false;
            }
        }
    return best;
}

// The greatest (least) of a stretch's leaders, as pieces cut where one overtakes
// another.
void upperOf(const Stretch& s, bool greatest, std::vector<DeflectionPiece>& out) {
    std::vector<double> x = {s.from, s.to};
    for (std::size_t i = 0; i < s.leader.size(); ++i)
        for (std::size_t j = i + 1; j < s.leader.size(); ++j) {
            Quintic difference = s.leader[i];
            difference.add(s.leader[j], -1);
            addSignChanges(difference, s.from, s.to, x);
        }
    keepDistinctCuts(x, s.from, s.to);
    for (std::size_t k = 0; k + 1 < x.size(); ++k) {
        const double mid = (x[k] + x[k + 1]) / 2;
        std::size_t best = 0;
        for (std::size_t i = 1; i < s.leader.size(); ++i) {
            const double v = s.leader[i].at(mid), b = s.leader[best].at(mid);
            if (greatest ? v > b : v < b) best = i;
        }
        out.push_back({x[k], x[k + 1], s.leader[best]});
    }
}

// The largest |w''| on [from, to]: at an end or where w''' changes sign.
double largestCurvature(const Quintic& w, double from, double to) {
    const Quintic curvature = w.slope().slope();
    std::vector<double> x = {from, to};
    addSignChanges(curvature.slope(), from, to, x);
    double largest = 0;
    for (double v : x) largest = std::max(largest, std::fabs(curvature.at(v)));
    return largest;
}

// A branch as a polyline: the chord of a piece strays from it by at most h^2 / 8
// times its largest curvature, so each piece is cut into equal steps under that.
std::vector<CurvePoint> polylineOfPieces(const std::vector<DeflectionPiece>& pieces, double tolerance) {
    std::vector<CurvePoint> out;
    const auto add = [&](double x, double value) {
        if (!out.empty() && out.back().x == x) return;
        out.push_back({x, value});
    };
    for (const DeflectionPiece& p : pieces) {
        const double curvature = largestCurvature(p.w, p.from, p.to);
        const double steps = std::floor((p.to - p.from) * std::sqrt(curvature / (8 * tolerance))) + 1;
        add(p.from, p.w.at(p.from));
        for (double i = 1; i < steps; ++i) {
            const double x = p.from + (p.to - p.from) * i / steps;
            add(x, p.w.at(x));
        }
        add(p.to, p.w.at(p.to));
    }
    return out;
}
}  // namespace

std::vector<double> reactionsUnder(const CombinedBeam& beam, const Arrangement& arrangement) {
    const int n = spanCount(beam);
    std::vector<LoadedSpan> spans;
    for (int s = 1; s <= n; ++s) spans.push_back(spanUnder(beam, arrangement, s));
    std::vector<double> r;
    for (int k = 0; k <= n; ++k) r.push_back(reactionAt(beam, k, [&](int s) { return spans[at(s - 1)]; }));
    return r;
}

std::vector<ReactionEnvelope> reactionEnvelope(const CombinedBeam& beam,
                                               const std::vector<CriticalArrangement>& conditions) {
    const int n = spanCount(beam);
    std::vector<std::vector<double>> written;
    for (const CriticalArrangement& c : conditions) written.push_back(reactionsUnder(beam, c.arrangement));
    std::vector<ReactionEnvelope> out;
    for (int k = 0; k <= n; ++k) {
        if (!holdsTheBeam(beam, k)) continue;
        std::vector<double> value;
        for (const EnvelopeTerm& t : beam.terms)
            value.push_back(reactionAt(beam, k, [&](int s) { return termOnSpan(beam, t, s); }));
        const TermPick greatest = worstPick(beam, value, true), least = worstPick(beam, value, false);
        ReactionEnvelope r{k, {greatest.value, 0, 0, std::nullopt}, {least.value, 0, 0, std::nullopt},
                           arrangementOf(beam, greatest), arrangementOf(beam, least)};
        const auto writtenAt = [&](std::size_t w) { return written[w][at(k)]; };
        nameCondition(r.greatest, writtenAt, written.size());
        nameCondition(r.least, writtenAt, written.size());
        out.push_back(std::move(r));
    }
    return out;
}

void addConcomitants(const CombinedBeam& beam, ExactEnvelope& envelope) {
    const int n = spanCount(beam);
    for (int k = 0; k <= n; ++k)
        envelope.values.support[at(k)].concomitant = supportShear(beam, envelope.support[at(k)], k);
    for (int s = 1; s <= n; ++s) {
        SpanEnvelope& v = envelope.values.span[at(s - 1)];
        const SpanArrangements& a = envelope.span[at(s - 1)];
        setShear(v.greatestMoment, beam, a.greatestMoment, s);
        setShear(v.leastMoment, beam, a.leastMoment, s);
        // A span's end moments are its supports', their shear the span's own.
        v.left.leastMoment.concomitant = shearRightOf(spanUnder(beam, envelope.support[at(s - 1)], s), 0);
        v.right.leastMoment.concomitant = shearLeftOf(spanUnder(beam, envelope.support[at(s)], s), lengthOf(beam, s));
        setMoment(v.left.greatestShear, beam, a.leftGreatestShear, s);
        setMoment(v.left.leastShear, beam, a.leftLeastShear, s);
        setMoment(v.right.greatestShear, beam, a.rightGreatestShear, s);
        setMoment(v.right.leastShear, beam, a.rightLeastShear, s);
    }
}

void addConcomitants(const CombinedBeam& beam, PointShearEnvelope& shears) {
    const double x = shears.at;
    // A couple standing with the point load makes the moment jump there too: each
    // side's shear takes the moment on its own side.
    std::vector<double> momentLeft, momentRight, left, right;
    for (const EnvelopeTerm& t : beam.terms) {
        const LoadedSpan span = termOnSpan(beam, t, shears.span);
        momentLeft.push_back(momentLeftOf(span, x));
        momentRight.push_back(momentRightOf(span, x));
        left.push_back(shearLeftOf(span, x));
        right.push_back(shearRightOf(span, x));
    }
    const auto momentWith = [&](const std::vector<double>& shear, const std::vector<double>& moment, bool greatest) {
        const TermPick pick = worstPick(beam, shear, greatest);
        double m = 0;
        for (std::size_t t = 0; t < moment.size(); ++t) m += pick.factor[t] * moment[t];
        return m;
    };
    shears.leftGreatest.concomitant = momentWith(left, momentLeft, true);
    shears.leftLeast.concomitant = momentWith(left, momentLeft, false);
    shears.rightGreatest.concomitant = momentWith(right, momentRight, true);
    shears.rightLeast.concomitant = momentWith(right, momentRight, false);
}

double deflectionUnder(const CombinedBeam& beam, const Arrangement& arrangement, int span, double x) {
    if (!hasDeflections(beam)) return 0;
    return deflectionOf(beam, termDeflections(beam), arrangement, span, x);
}

std::vector<SpanDeflection> deflectionEnvelope(const CombinedBeam& beam,
                                               const std::vector<CriticalArrangement>& conditions, double creep) {
    std::vector<SpanDeflection> out;
    if (!hasDeflections(beam)) return out;
    if (creep != 0) return deflectionEnvelope(longTermBeam(beam, creep), conditions, 0);
    const std::vector<std::vector<SpanDeflectionPieces>> terms = termDeflections(beam);
    for (int s = 1; s <= spanCount(beam); ++s) {
        const DeflectionPeak peak = greatestOf(beam, stretchesOf(beam, terms, s, true));
        SpanDeflection d{s, {peak.pick.value, peak.x, 0, std::nullopt}, arrangementOf(beam, peak.pick)};
        const auto writtenAt = [&](std::size_t w) {
            return deflectionOf(beam, terms, conditions[w].arrangement, s, peak.x);
        };
        nameCondition(d.greatest, writtenAt, conditions.size());
        out.push_back(std::move(d));
    }
    return out;
}

double deflectionReferenceLength(const ContinuousBeam& beam, int span) {
    const int n = static_cast<int>(beam.length.size());
    const double l = beam.length[at(span - 1)];
    const bool cantilever =
        (span == 1 && beam.ends.left == BeamEnd::cantilever) || (span == n && beam.ends.right == BeamEnd::cantilever);
    return cantilever ? 2 * l : l;
}

std::vector<SpanDeflectionCurves> deflectionCurves(const CombinedBeam& beam, double tolerance, double creep) {
    std::vector<SpanDeflectionCurves> out;
    if (!hasDeflections(beam)) return out;
    if (creep != 0) return deflectionCurves(longTermBeam(beam, creep), tolerance, 0);
    const std::vector<std::vector<SpanDeflectionPieces>> terms = termDeflections(beam);
    std::vector<std::array<std::vector<DeflectionPiece>, 2>> branches;
    double largest = 0;
    for (int s = 1; s <= spanCount(beam); ++s) {
        std::array<std::vector<DeflectionPiece>, 2>& span = branches.emplace_back();
        for (const bool greatest : {true, false}) {
            std::vector<DeflectionPiece>& branch = span[greatest ? 0 : 1];
            for (const Stretch& stretch : stretchesOf(beam, terms, s, greatest)) upperOf(stretch, greatest, branch);
            for (const DeflectionPiece& p : branch)
                largest = std::max({largest, std::fabs(p.w.at(p.from)), std::fabs(p.w.at(p.to))});
        }
    }
    // A tolerance far finer than the curves' size (asked of a beam whose downward
    // deflection is nearly nil while it bends upwards) would take vertices without
    // end: a millionth of the largest deflection is finer than any sheet shows.
    const double kept = std::max(tolerance, 1e-6 * largest);
    for (const auto& span : branches)
        out.push_back({polylineOfPieces(span[0], kept), polylineOfPieces(span[1], kept)});
    return out;
}
