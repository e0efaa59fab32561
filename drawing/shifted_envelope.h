#pragma once
// The moment envelope shifted by a1 for the anchorage of the bars: at every abscissa
// x of the beam the greatest moment of any load condition over [x - a1, x + a1]
// (the sagging branch) and the least (the hogging branch), the interval clipped to
// the beam. Each condition's M(x) is a parabola on its span, so its extreme over an
// interval is at an end of the interval or at the parabola's vertex: worked exactly.

#include "beam/beam_data.h"
#include "drawing/sheet_curves.h"

// x metres from the beam's left end. The beam must be drawable (diagramLayout)
// with at least one condition; a1 >= 0.
double shiftedMoment(const BeamData& beam, double x, double a1, bool largest);

// Both branches on TRASLATO, one polyline per span and branch (the sagging one
// first), in the drawing's units and places: a vertex where the envelope has one
// (x = 0 and every sample of the moment curves), and where the shifted line may
// bend: a1 from every support and from the place of each span's extreme.
void drawShiftedEnvelope(const BeamData& beam, double a1, CurveSink& sink);
