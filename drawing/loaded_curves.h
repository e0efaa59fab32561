#pragma once
// The curves of a labelled sheet, drawn from the engine's results
// (analysis/envelope_curves.h, SheetCurves): every condition a set of loaded spans,
// whether it came from a data file or from an arrangement, and the exact envelope.
// On the layers and in the places of the bare drawing, the record giving the layout
// (spans, lengths, scales, the shear diagram, hatching):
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
//   the envelope on INVILUPPO, one polyline per span and branch (greatest and least
//   moment, with the shear diagram greatest and least shear), and the shifted
//   envelope on TRASLATO, the sagging branch first: the engine's polylines as they are;
//   apart, the deflection diagram of a sheet's band on FRECCE (drawDeflectionCurves).
// Coordinates are rounded to thousandths as every writer of the sheet rounds them.

#include <cstddef>
#include <functional>
#include <vector>

#include "analysis/envelope_curves.h"
#include "analysis/span_loading.h"
#include "analysis/support_results.h"
#include "beam/beam_data.h"
#include "drawing/diagram.h"
#include "drawing/sheet_curves.h"

// Returns how many points were left out because a coordinate would not be finite.
std::size_t drawLoadedCurves(const BeamData& layoutRecord, const SheetCurves& curves, CurveSink& sink);

// The deflection diagram of a sheet's band, all of it on FRECCE, which a CAD user
// turns off as one: its axis at axisY along the beam and every span's greatest and
// least branch (mm, downwards positive, drawn downwards factor units a millimetre)
// one polyline each. Returns as drawLoadedCurves does.
std::size_t drawDeflectionCurves(const BeamData& layoutRecord, const std::vector<SpanDeflectionCurves>& curves,
                                 float axisY, float factor, CurveSink& sink);

// The abscissae of a span's curves after x = 0, in metres, up to its length, handed
// over in order: the bare drawing's samples with every breakpoint of the loading put
// in its place.
void forEachSample(const DiagramLayout& layout, const SpanLoading& loading, float length,
                   const std::function<void(double)>& take);
