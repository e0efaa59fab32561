#pragma once
// The labelled drawing as DXF R12:
//   writeLabelledDxf  the HEADER and TABLES sections (line type, one LAYER per
//                     layer of drawing/labelled_drawing.h, the text style), then
//                     the bare drawing's segments and the envelope lines each on
//                     its layer, then the sheet's texts on TESTI.

#include <cstddef>

#include "beam/beam_data.h"
#include "drawing/labelled_drawing.h"
#include "files/byte_sink.h"

// Returns how many segments of the curves were left out because a coordinate
// would not be finite (as the bare drawing leaves them out).
std::size_t writeLabelledDxf(ByteSink& out, const BeamData& beam, const LabelledSheet& sheet);
