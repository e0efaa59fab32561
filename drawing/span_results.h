#pragma once
// What one span carries: its moment along it, the largest and smallest moment and
// where they are, and the shear at its ends; and over every load condition of a
// beam, the envelope of its support and span moments. Signs as the drawing's:
// moments positive when they stretch the lower fibres, q positive downwards.

#include <string>
#include <vector>

#include "beam/beam_data.h"

struct SpanState {
    double length = 0;  // m
    double q = 0;       // kN/m
    double ms = 0;      // kNm at the left end
    double md = 0;      // kNm at the right end
};

// M(x) = MS + (MD - MS) x / L + q x (L - x) / 2, x metres from the left end.
double momentAt(const SpanState& span, double x);

struct SpanResults {
    double largestMoment = 0;
    double largestAt = 0;  // m from the left end
    double smallestMoment = 0;
    double smallestAt = 0;
    double leftShear = 0;   // (MD - MS) / L + q L / 2
    double rightShear = 0;  // leftShear - q L
};

// The extremes over [0, L]: the vertex L / 2 + (MD - MS) / (q L) when it lies
// inside the span (the largest moment when q > 0, the smallest when q < 0), the
// ends otherwise; of two equal ends the left one. The length must be positive.
SpanResults spanResults(const SpanState& span);

struct SupportExtreme {
    double moment = 0;  // the most negative, kNm
    int condition = 1;
};

struct SpanExtreme {
    double moment = 0;  // the largest, kNm
    double at = 0;      // m from the span's left end
    int condition = 1;
};

struct Envelope {
    std::string refusal;                  // empty when done, otherwise why not
    std::vector<SupportExtreme> support;  // supports 0 (left end) to n (right end)
    std::vector<SpanExtreme> span;        // span s at [s - 1]
};

// Over load conditions 1 to conditionCount. Support k takes MD of span k and MS of
// span k + 1 (the more negative, should a typed beam give two), the beam's ends MS
// of span 1 and MD of span n. Of equal values the first condition counts. Refused
// when the counts are not whole numbers in range (at least one condition) or a
// span length is not a positive finite number.
Envelope envelopeOf(const BeamData& beam);
