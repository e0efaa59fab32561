#pragma once
// The envelope of the diagrams along the beam, for the labelled drawing: over all
// load conditions the largest and the smallest bending moment (and shear, when the
// shear diagram is drawn) as lines in drawing units, and the extreme values with
// where they are, for the labels.

#include "beam/beam_data.h"
#include "drawing/diagram.h"

// Streams the envelope lines to the sink, span by span: for each span the line of
// the largest moment, then of the smallest (kinds largestMoment, smallestMoment),
// with a vertex at x = 0 and at every sample of the span's moment curves, on the
// curve of the condition that gives it. Then, with the shear diagram, for each span
// of length other than 0 the line of the largest shear, then of the smallest
// (largestShear, smallestShear), with a vertex at both ends and wherever one
// condition's shear line overtakes another's. Spans start where the drawing's
// closing lines put them (rounded to thousandths). Segments go through
// emitSegment, as the drawing's do. Nothing without a condition or when the
// counts are out of range; nothing is kept but one span's loads.
void evaluateEnvelope(const BeamData& beam, SegmentSink sink);

// The extreme of a value over the load conditions, where it is and which condition
// gives it (the first one of equals).
struct Extreme {
    float value = 0;     // kNm or kN
    float x = 0;         // metres from the span's left end
    int condition = 0;   // 1..conditions; 0 when no condition gives a value
    float drawingX = 0;  // the point of the diagram, for a label
    float drawingY = 0;
};

struct SpanExtremes {
    // The largest M(x) = MS + (MD - MS) x / L + Q x (L - x) / 2 anywhere along the
    // span: at an end, or at L / 2 + (MD - MS) / (Q L) when Q > 0 and that is inside.
    // None for a span of length 0 or less.
    Extreme largestMoment;
    Extreme leftEndMoment;   // the most negative MS
    Extreme rightEndMoment;  // the most negative MD
    // With the shear diagram, for a span of length other than 0: the ends of the
    // shear envelope, the end shears as drawn (the left one (MD - MS) / L + Q L / 2
    // in single, the right one that less Q L).
    Extreme largestLeftShear;
    Extreme smallestLeftShear;
    Extreme largestRightShear;
    Extreme smallestRightShear;
};

struct BeamExtremes {
    int spans = 0;  // 0 when the counts are out of range
    Table<SpanExtremes, maxSpans> span;  // [1..spans]
};

BeamExtremes beamExtremes(const BeamData& beam);
