#pragma once
// The envelope of the diagrams along the beam, for the labelled drawing: over all
// load conditions the largest and the smallest bending moment (and shear, when the
// shear diagram is drawn) as lines in drawing units, through the points of the
// drawn curves. The extreme values the labels write are the results'
// (analysis/span_results.h).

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
