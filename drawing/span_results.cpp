/*
 * Gives a span's moments and shears in closed form from its load and end moments, then reduces
 * them over the load conditions. envelopeOf checks the counts and lengths before it uses them to
 * index and divide. It then reads the support moments straight from the beam and takes the span
 * maxima from spanResults, which evaluates the vertex through momentAt.
 */
#include "drawing/span_results.h"

#include <algorithm>
#include <cmath>

// The line joining the end moments plus the load's parabola, which is zero at both ends. With
// length 4, q 10, ms -8 and md 0, the middle gives -4 + 20 = 16.
double momentAt(const SpanState& span, double x) {
    return span.ms + (span.md - span.ms) * x / span.length + span.q * x * (span.length - x) / 2;
}

SpanResults spanResults(const SpanState& span) {
    SpanResults r;
    r.leftShear = (span.md - span.ms) / span.length + span.q * span.length / 2;
    r.rightShear = r.leftShear - span.q * span.length;

    const bool leftLarger = span.ms >= span.md;
    r.largestMoment = leftLarger ? span.ms : span.md;
    r.largestAt = leftLarger ? 0 : span.length;
    const bool leftSmaller = span.ms <= span.md;
    r.smallestMoment = leftSmaller ? span.ms : span.md;
    r.smallestAt = leftSmaller ? 0 : span.length;

    if (span.q == 0) return r;
    // Where the shear changes sign: V(x) = leftShear - q x.
    const double vertex = span.length / 2 + (span.md - span.ms) / (span.q * span.length);
    // For length 4, q 10, ms -8 and md 0 the vertex is at 2 + 8 / 40 = 2.2, where M is 16.2. With
    // the vertex outside, M only rises or only falls along the span, so the ends stand.
    if (!(vertex > 0 && vertex < span.length)) return r;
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

Envelope envelopeOf(const BeamData& beam) {
    Envelope envelope;
    if (!isWholeCount(beam.spanCount, 1, maxSpans)) {
        envelope.refusal = "il numero delle campate deve essere un intero da 1 a 19";
        return envelope;
    }
    if (!isWholeCount(beam.conditionCount, 1, maxConditions)) {
        envelope.refusal = "il numero delle condizioni di carico deve essere un intero da 1 a 57";
        return envelope;
    }
    const int spans = static_cast<int>(beam.spanCount);
    const int conditions = static_cast<int>(beam.conditionCount);
    for (int s = 1; s <= spans; ++s)
        if (!(std::isfinite(beam.spanLength[s]) && beam.spanLength[s] > 0)) {
            envelope.refusal = "campata " + std::to_string(s) + ": la lunghezza deve essere positiva";
            return envelope;
        }

    envelope.support.resize(static_cast<std::size_t>(spans) + 1);
    envelope.span.resize(static_cast<std::size_t>(spans));
    for (int c = 1; c <= conditions; ++c) {
        for (int k = 0; k <= spans; ++k) {
            // HUGE_VAL takes the place of the span that does not exist beyond either end of the
            // beam, so min picks the other value.
            const double fromLeftSpan = k >= 1 ? beam.loads(k, c).md : HUGE_VAL;
            const double fromRightSpan = k < spans ? beam.loads(k + 1, c).ms : HUGE_VAL;
            const double moment = std::min(fromLeftSpan, fromRightSpan);
            SupportExtreme& e = envelope.support[static_cast<std::size_t>(k)];
            // The first condition is stored whatever its value; otherwise the default 0 would win
            // over support moments that are all positive.
            if (c == 1 || moment < e.moment) e = {moment, c};
        }
        for (int s = 1; s <= spans; ++s) {
            const SpanLoad& load = beam.loads(s, c);
            const SpanResults r = spanResults({beam.spanLength[s], load.q, load.ms, load.md});
            SpanExtreme& e = envelope.span[static_cast<std::size_t>(s - 1)];
            if (c == 1 || r.largestMoment > e.moment) e = {r.largestMoment, r.largestAt, c};
        }
    }
    return envelope;
}
