#include "analysis/support_results.h"

#include <algorithm>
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
        nameFirstCondition(r.greatest, writtenAt, written.size());
        nameFirstCondition(r.least, writtenAt, written.size());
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
    std::vector<double> moment, left, right;
    for (const EnvelopeTerm& t : beam.terms) {
        const LoadedSpan span = termOnSpan(beam, t, shears.span);
        moment.push_back(momentAt(span, x));
        left.push_back(shearLeftOf(span, x));
        right.push_back(shearRightOf(span, x));
    }
    const auto momentWith = [&](const std::vector<double>& shear, bool greatest) {
        const TermPick pick = worstPick(beam, shear, greatest);
        double m = 0;
        for (std::size_t t = 0; t < moment.size(); ++t) m += pick.factor[t] * moment[t];
        return m;
    };
    shears.leftGreatest.concomitant = momentWith(left, true);
    shears.leftLeast.concomitant = momentWith(left, false);
    shears.rightGreatest.concomitant = momentWith(right, true);
    shears.rightLeast.concomitant = momentWith(right, false);
}
