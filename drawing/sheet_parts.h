#pragma once
// The parts of a CAD sheet that are not diagrams: the support symbols (layer
// VINCOLI), the span dimensions and support numbers (QUOTE) and the title (TESTI).
// All are sized by the sheet's text height h, so they read at the plotting scale.

#include <string>
#include <vector>

#include "drawing/sheet.h"

enum class SupportSymbol {
    none,    // the free end of a cantilever: nothing holds the beam there
    pinned,  // a triangle under the axis, its tip on the support, on a ground line
    fixed    // a wall across the axis, hatched on the side away from the beam
};

// The symbol of one support at x on the axis at axisY. outward is -1 at the left
// end of the beam and +1 at the right end (the side a fixed end's hatching is on).
void addSupportSymbol(Sheet& sheet, SupportSymbol symbol, float x, float axisY, float h, int outward);

// The dimension line of every span at y (span s from supportX[s - 1] to supportX[s])
// with a short tick across each end and the span's length above its middle
// ("5,00 m"), and every support's number centred under it. A length that would
// overlap its neighbour's is raised, a number lowered, a line at a time.
void addSpanDimensions(Sheet& sheet, const std::vector<float>& supportX, const std::vector<double>& lengthMetres,
                       float y, float h);

// "5,00 m": two decimals, a decimal comma.
std::string lengthText(double metres);

// The title block, left-aligned at x, its lowest baseline at bottom: the beam's name
// (larger) on top, a line left free under it for the scales, then the legend's
// lines in order. Returns the baseline of the line of the scales.
float addTitle(Sheet& sheet, float x, float bottom, float h, const std::string& name,
               const std::vector<std::string>& legend);
