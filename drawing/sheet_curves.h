#pragma once
// The curves of the labelled drawing as a CAD user picks them: each diagram of a
// span and condition one polyline through the bare drawing's points (rounded as
// its writer rounds them), the axes and the hatching lines. Handed over as they are
// made, a polyline vertex by vertex: nothing is kept, whatever the beam.

#include <cstddef>

#include "beam/beam_data.h"
#include "drawing/sheet.h"

class CurveSink {
public:
    virtual ~CurveSink() = default;
    virtual void line(LayerName layer, SheetPoint from, SheetPoint to) = 0;
    // A polyline: begin, two vertices or more, end.
    virtual void begin(LayerName layer) = 0;
    virtual void vertex(SheetPoint p) = 0;
    virtual void end() = 0;
};

// The axes (ASSI) and the hatching (TRATTEGGIO) as lines; the moment diagram of
// every span and condition as one polyline on MOMENTO, from the axis at the span's
// start up its closing line, along the curve and down the closing line at its end;
// with the shear diagram, each span's shear line with its two end lines as one
// polyline on TAGLIO. Returns how many segments were left out because a coordinate
// would not be finite (as the bare drawing leaves them out).
std::size_t drawDiagramCurves(const BeamData& beam, CurveSink& sink);

// The envelope lines (drawing/envelope.h) on INVILUPPO, each line of a span one
// polyline.
void drawEnvelopeCurves(const BeamData& beam, CurveSink& sink);
