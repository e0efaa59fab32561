/*
 * Finds the extreme moments and end shears of one span in closed form, then sweeps them over every
 * load condition to build the beam's envelope. For each condition the sweep first visits the
 * supports, then the spans, and offers each value to a helper that keeps the better one together
 * with its abscissa and condition number. Conditions run upwards and a later value must be
 * strictly better, so ties stay with the earliest.
 */
#include "analysis/span_results.h"

#include <algorithm>
#include <cmath>

SpanExtremes spanExtremes(const SpanState& span) {
    SpanExtremes r;
    r.leftShear = leftShear(span);
    r.rightShear = shearAt(span, span.length);

    const bool leftLarger = span.ms >= span.md;
    r.largestMoment = leftLarger ? span.ms : span.md;
    r.largestAt = leftLarger ? 0 : span.length;
    const bool leftSmaller = span.ms <= span.md;
    r.smallestMoment = leftSmaller ? span.ms : span.md;
    r.smallestAt = leftSmaller ? 0 : span.length;

    // Without load M(x) is a straight line and the ends already hold both extremes; returning here
    // also keeps a zero q out of the divisor below.
    if (span.q == 0) return r;
    // Where the shear changes sign: V(x) = V(0) - q x.
    const double vertex = span.length / 2 + (span.md - span.ms) / (span.q * span.length);
    // The negated form also returns on a NaN vertex, leaving the end values.
    if (!(vertex > 0 && vertex < span.length)) return r;
    // With L = 4, q = 10, MS = -10 and MD = -20, the vertex is 2 - 10 / 40 = 1.75, V(0) is 17.5
    // and m is 5.3125: it becomes the largest moment, while the smallest stays -20 at x = 4.
    const double m = momentAt(span, vertex);
    if (span.q > 0 && m > r.largestMoment) {
        r.largestMoment = m;
        r.largestAt = vertex;
    }
    if (span.q < 0 && m < r.smallestMoment) {
        r.smallestMoment = m;
        r.smallestAt = vertex;
    }
    return r;
}

namespace {
// Keeps the greatest (or least) value offered; the first of equals, and an
// undefined value never.
void consider(std::optional<Extreme>& best, double value, double at, int condition, bool greatest) {
    if (std::isnan(value)) return;
    if (best && !(greatest ? value > best->value : value < best->value)) return;
    best = Extreme{value, at, condition, std::nullopt};
}

// Condition 0 marks a plain Extreme as still empty, so its initial value 0 never competes with a
// real one; callers must number conditions from 1.
void consider(Extreme& best, double value, double at, int condition, bool greatest) {
    std::optional<Extreme> kept;
    if (best.condition != 0) kept = best;
    consider(kept, value, at, condition, greatest);
    if (kept) best = *kept;
}
}  // namespace

Envelope envelopeOf(const BeamModel& beam) {
    Envelope envelope;
    const int spans = beam.spanCount();
    const int conditions = beam.conditionCount();
    envelope.support.resize(static_cast<std::size_t>(spans) + 1);
    envelope.span.resize(static_cast<std::size_t>(spans));
    for (int c = 1; c <= conditions; ++c) {
        for (int k = 0; k <= spans; ++k) {
            // HUGE_VAL stands in for the span missing beyond a beam end, so the minimum falls to
            // the one that exists.
            const double fromLeftSpan = k >= 1 ? beam.load(k, c).md : HUGE_VAL;
            const double fromRightSpan = k < spans ? beam.load(k + 1, c).ms : HUGE_VAL;
            consider(envelope.support[static_cast<std::size_t>(k)], std::min(fromLeftSpan, fromRightSpan), 0, c, false);
        }
        for (int s = 1; s <= spans; ++s) {
            const SpanState state = spanState(beam, s, c);
            SpanEnvelope& e = envelope.span[static_cast<std::size_t>(s - 1)];
            consider(e.left.leastMoment, state.ms, 0, c, false);
            consider(e.right.leastMoment, state.md, state.length, c, false);
            // A span of length 0 has no shear; one of no positive finite length no moment
            // along it.
            if (state.length != 0) {
                // Both shears divide by the length, hence the guard against 0.
                const double v0 = leftShear(state);
                const double vL = shearAt(state, state.length);
                consider(e.left.greatestShear, v0, 0, c, true);
                consider(e.left.leastShear, v0, 0, c, false);
                consider(e.right.greatestShear, vL, state.length, c, true);
                consider(e.right.leastShear, vL, state.length, c, false);
            }
            if (std::isfinite(state.length) && state.length > 0) {
                const SpanExtremes r = spanExtremes(state);
                consider(e.greatestMoment, r.largestMoment, r.largestAt, c, true);
                consider(e.leastMoment, r.smallestMoment, r.smallestAt, c, false);
            }
        }
    }
    return envelope;
}
