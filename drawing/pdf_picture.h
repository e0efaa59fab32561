#pragma once
// The labelled sheet as a PDF page, to scale:
//   sheetPage  the page a sheet goes on: its own A sheet (LabelledSheet::paper, the
//              one the frame is drawn for); a refusal saying how large the sheet is
//              when no A sheet holds it
//   writePdf   one page of that size, landscape, the paper's edge (sheet.page) on
//              the page's edge, so the frame and title block land where they are
//              drawn, the drawing at its length scale (1:50: a metre of beam is
//              20 mm): the curves and the sheet's lines as vector paths in their
//              layer's colour, at a tenth of a millimetre (as the SVG picture); the
//              texts in DejaVu Sans, built into the program, its glyphs used
//              embedded as a subset with the characters they stand for, so a reader
//              finds and copies them. The same bytes on every system: no date, an
//              /ID made from the file's own bytes.

#include <cstddef>

#include "base/outcome.h"
#include "beam/beam_data.h"
#include "drawing/labelled_drawing.h"
#include "drawing/sheet_parts.h"
#include "files/byte_sink.h"

Outcome<PaperSize> sheetPage(const LabelledSheet& sheet);

// Writes nothing and refuses as sheetPage does when no A sheet holds the sheet.
// Otherwise returns how many segments of the curves were left out because a
// coordinate would not be finite (as the bare drawing leaves them out).
Outcome<std::size_t> writePdf(ByteSink& out, const BeamData& layoutRecord, const LabelledSheet& sheet);
