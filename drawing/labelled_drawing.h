#pragma once
// The drawing for CAD users and for reports: the same curves as the bare drawing,
// each kind of line on a layer of its own, the envelope over every load condition,
// and the values that matter written beside the lines they belong to, with a
// decimal comma; as DXF R12 with a LAYER table, or as an SVG picture.

#include <string>
#include <vector>

#include "beam/beam_data.h"
#include "files/byte_sink.h"

// The layers, with their ACI colour and the colour of the SVG picture.
struct DrawingLayer {
    const char* name;
    int colour;
    const char* svgColour;
};
enum class LayerName { axes, moment, shear, hatching, envelope, texts };
const DrawingLayer& drawingLayer(LayerName layer);

// A text of the drawing: its insertion point in drawing units, its alignment about
// that point and its line (x is the left edge, the centre or the right edge).
struct DrawingLabel {
    enum class Align { left, centre, right };
    float x = 0;
    float y = 0;  // the baseline
    std::string text;
    Align align = Align::left;
};

// Text height: 2.5 mm on paper at the length scale.
float labelHeight(const BeamData& beam);

// Every text of the labelled drawing: the largest moment of every span, the most
// negative end moment at both ends of every span, with the shear diagram the end
// shears of the envelope, and a title line with the scales. Placed off the curves
// they name and moved apart where two would overlap. The record must be drawable.
std::vector<DrawingLabel> drawingLabels(const BeamData& beam);

// "-163,38 kNm": two decimals, a decimal comma, the unit.
std::string valueText(double value, const char* unit);

// Both return how many segments of the curves were left out because a coordinate
// would not be finite (as the bare drawing leaves them out).
std::size_t writeLabelledDxf(ByteSink& out, const BeamData& beam);
std::size_t writeSvg(ByteSink& out, const BeamData& beam);
