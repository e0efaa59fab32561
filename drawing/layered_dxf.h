#pragma once
// The labelled drawing as DXF R12:
//   writeLabelledDxf  the HEADER (the extents and limits of the whole drawing: the
//                     sheet's paper), the TABLES (a VPORT whose *ACTIVE entry, the
//                     view an R12 reader opens on, shows all of it in any window at
//                     least as wide as tall; the line type; one LAYER per layer
//                     of drawing/sheet.h; the text style), then the ENTITIES: the
//                     curves as POLYLINEs (drawing/sheet_curves.h), the axes, the
//                     hatching and the sheet's lines as LINEs, the texts.
//   writeDxfPolyline  one R12 POLYLINE: its head, a VERTEX a point, SEQEND
//   dxfText           a UTF-8 text in the file's code page

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "beam/beam_data.h"
#include "drawing/labelled_drawing.h"
#include "files/byte_sink.h"

// Returns how many segments of the curves were left out because a coordinate
// would not be finite (as the bare drawing leaves them out).
std::size_t writeLabelledDxf(ByteSink& out, const BeamData& beam, const LabelledSheet& sheet);

void writeDxfPolyline(ByteSink& out, std::string_view layer, const std::vector<SheetPoint>& points);

// The characters of code page ANSI_1252 (the file's) as its bytes, every other one
// as \U+XXXX; a byte that is not UTF-8 as "?"; a control character as a blank;
// at most 250 bytes, as R12 readers take.
std::string dxfText(std::string_view utf8);
