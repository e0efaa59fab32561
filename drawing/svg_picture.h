#pragma once
// The labelled drawing as an SVG picture one A4 page across:
//   writeSvg  a white page sized to the drawing and its texts; the bare drawing's
//             segments and the envelope lines as one path per run of one layer,
//             in the layer's colour; the sheet's texts.

#include <cstddef>

#include "beam/beam_data.h"
#include "drawing/labelled_drawing.h"
#include "files/byte_sink.h"

// Returns how many segments of the curves were left out because a coordinate
// would not be finite (as the bare drawing leaves them out).
std::size_t writeSvg(ByteSink& out, const BeamData& beam, const LabelledSheet& sheet);
