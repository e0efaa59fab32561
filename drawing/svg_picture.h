#pragma once
// The labelled drawing as an SVG picture on one A4 page:
//   writeSvg  a white page sized to the drawing and its texts (277 mm across, or
//             190 mm high for a drawing taller than that); the bare drawing's
//             segments and the envelope lines as one path per run of one layer,
//             in the layer's colour, at the picture's resolution (points closer
//             than a tenth of a millimetre on the page merged); the sheet's texts.

#include <cstddef>

#include "beam/beam_data.h"
#include "drawing/labelled_drawing.h"
#include "files/byte_sink.h"

// Returns how many segments of the curves were left out because a coordinate
// would not be finite (as the bare drawing leaves them out).
std::size_t writeSvg(ByteSink& out, const BeamData& beam, const LabelledSheet& sheet);
