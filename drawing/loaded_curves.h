#pragma once
// The curves of a labelled sheet whose spans carry point and partial loads
// (beam/span_loading.h), which the bare drawing's evaluator, knowing only a
// uniform load on each span, cannot draw. On the layers and in the places of
// drawDiagramCurves and drawEnvelopeCurves (drawing/sheet_curves.h), the record
// giving the layout (spans, lengths, scales, the shear diagram, hatching):
//   the axes on ASSI;
//   each span's moment diagram under each condition one polyline on MOMENTO, from
//   the axis up its closing line, along M(x) and down the closing line at its end,
//   with a vertex at every sample of the bare drawing (drawing/diagram.h,
//   MomentSamples) and at every breakpoint of its loads (a point load, either end
//   of a partial load);
//   with the shear diagram, each span's V(x) under each condition one polyline on
//   TAGLIO from the axis and back to it: straight between breakpoints, upright
//   where a point load makes it jump;
//   the hatching on TRATTEGGIO at the drawing's spacing, one line at each place
//   from the axis to the farthest curve on either side (every condition's line
//   there laid over the others);
//   the envelope over the conditions on INVILUPPO, one polyline per span and line
//   (greatest and least moment, greatest and least shear), through the same
//   abscissae, both sides of a jump.
// Coordinates are rounded to thousandths as every writer of the sheet rounds them.

#include <cstddef>
#include <vector>

#include "beam/beam_data.h"
#include "beam/span_loading.h"
#include "drawing/diagram.h"
#include "drawing/sheet_curves.h"

// spans[c - 1][s - 1] is span s under condition c (its length that of the record).
// Returns how many points were left out because a coordinate would not be finite.
std::size_t drawLoadedCurves(const BeamData& layoutRecord, const std::vector<std::vector<LoadedSpan>>& spans,
                             CurveSink& sink);

// The moment envelope shifted by a1 (> 0) of the same curves, as drawShiftedEnvelope
// draws the record's (drawing/shifted_envelope.h): at every abscissa x of the beam
// the greatest moment of any condition over [x - a1, x + a1] clipped to the beam
// (the sagging branch) and the least (the hogging one), worked exactly on the pieces
// of M(x) between the breakpoints of the loads (each a parabola: its extreme over
// an interval is at an end or at its vertex). Both branches on TRASLATO, one
// polyline per span and branch, the sagging one first; a vertex at x = 0, at every
// abscissa of the curves, and a1 from every support and from every breakpoint.
void drawLoadedShiftedEnvelope(const BeamData& layoutRecord, const std::vector<std::vector<LoadedSpan>>& spans,
                               double a1, CurveSink& sink);

// The abscissae of a span's curves after x = 0, in metres, up to its length: the
// bare drawing's samples with every breakpoint of the loading put in its place.
std::vector<double> loadedSamples(const DiagramLayout& layout, const SpanLoading& loading, float length);

// Curves drawn once and handed over again at will: the sheet asks for them for its
// bounds and for each of its writers. Kept whole, so for a tool's beam (19 spans,
// its critical arrangements), not for the bare drawing's largest.
class CurveRecording : public CurveSink {
public:
    void line(LayerName layer, SheetPoint from, SheetPoint to) override;
    void begin(LayerName layer) override;
    void vertex(SheetPoint p) override;
    void end() override;
    // Hands every line and polyline over to sink in the order they came.
    void replay(CurveSink& sink) const;

private:
    struct Item {
        LayerName layer;
        bool polyline;
        std::size_t first, count;  // into points_
    };
    std::vector<Item> items_;
    std::vector<SheetPoint> points_;
};
