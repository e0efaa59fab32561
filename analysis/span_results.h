#pragma once
// The results of a beam, worked out once and shown by every tool (the labels of the
// drawing, `tabella`, `combina`):
//   SpanExtremes  one span under one load condition: its largest and smallest moment
//                 and where they are, its end shears
//   Envelope      over the load conditions: the least moment of every support; for
//                 every span its greatest and least moment with their abscissae, and
//                 at both ends the least moment and the greatest and least shear;
//                 each with the condition that gives it
// M(x) and V(x) are those of analysis/span_state.h. Signs as everywhere: moments
// positive when they stretch the lower fibres, q positive downwards.

#include <optional>
#include <string>
#include <vector>

#include "analysis/span_state.h"
#include "beam/beam_model.h"

struct SpanExtremes {
    double largestMoment = 0;
    double largestAt = 0;  // m from the left end
    double smallestMoment = 0;
    double smallestAt = 0;
    double leftShear = 0;   // V(0) = (MD - MS) / L + q L / 2
    double rightShear = 0;  // V(L) = V(0) - q L
};

// The extremes over [0, L]: the vertex L / 2 + (MD - MS) / (q L) when it lies
// inside the span (the largest moment when q > 0, the smallest when q < 0), the
// ends otherwise; of two equal ends the left one. The length must be positive.
SpanExtremes spanExtremes(const SpanState& span);

// One value of the envelope, where it is and which load condition gives it.
struct Extreme {
    double value = 0;   // kNm or kN
    double at = 0;      // m from the span's left end; 0 for a support
    int condition = 0;  // from 1; 0 when none of the beam's load conditions gives it
    // The other quantity in the same arrangement at the same abscissa: the shear
    // (kN) where a moment is extreme, the moment (kNm) where a shear is; none where
    // it is not worked out (reactions, deflections, a data file's tables).
    std::optional<double> concomitant;
};

// One end of a span.
struct SpanEndEnvelope {
    Extreme leastMoment;                   // the most negative MS (left end) or MD (right end)
    std::optional<Extreme> greatestShear;  // none for a span of length 0
    std::optional<Extreme> leastShear;
};

struct SpanEnvelope {
    // Anywhere along the span (at an end or inside it); none unless the length is a
    // positive finite number.
    std::optional<Extreme> greatestMoment;
    std::optional<Extreme> leastMoment;
    SpanEndEnvelope left;
    SpanEndEnvelope right;
};

struct Envelope {
    std::vector<Extreme> support;     // the least moment, supports 0 (left end) to n (right end)
    std::vector<SpanEnvelope> span;   // span s at [s - 1]
};

// Over the model's load conditions; of equal values the first condition counts.
// Support k takes MD of span k and MS of span k + 1 (the more negative, should a
// typed beam give two), the beam's ends MS of span 1 and MD of span n. A span of
// length 0 has no shear, one of no positive finite length no moment along it (the
// tables refuse such a beam at the gate: recordRefusal with Lengths::positive).
Envelope envelopeOf(const BeamModel& beam);
