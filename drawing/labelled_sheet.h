#pragma once
// The labelled drawing of a beam from its results: the curves the engine worked out
// (analysis/envelope_curves.h) and the texts of the sheet, the values of the table
// it goes with (analysis/span_results.h), placed apart (drawing/label_placement.h);
// used by `veldra disegna --etichette`, `veldra combina --dxf` and `veldra calcola`.
//   ResultLabel    one value of the envelope to write: which, the point of the
//                  diagram it names, its text where it goes first
//   resultLabels   every such value of a beam
//   sheetLabels    the values a sheet writes, in the order they are placed: every
//                  support's least moment once, above the support; a span's
//                  largest moment and the end shears, each text once at a support
//   SheetResults   what the sheet shows: its curves and the values it writes
//   SheetRequest   what a tool adds: the title's name, how the ends are held, the
//                  legend's lines
//   labelledSheet  the placed texts, the supports, the span dimensions with the
//                  support numbers, the title block
//   labelledSheetOfConditions  the sheet of a data file: its conditions' diagrams,
//                  their envelope and the values tabella prints
//   valueText      "-163,38 kNm"

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/continuous_beam.h"
#include "analysis/envelope_curves.h"
#include "analysis/span_results.h"
#include "beam/beam_data.h"
#include "drawing/labelled_drawing.h"

struct ResultLabel {
    // The largest moment along the span, the most negative moment at each end, and
    // with the shear diagram the greatest and least shear at each end.
    enum class Of {
        greatestMoment,
        leftEndMoment,
        rightEndMoment,
        greatestLeftShear,
        leastLeftShear,
        greatestRightShear,
        leastRightShear
    };
    Of of;
    int span;                 // from 1
    float pointX, pointY;     // the point of the diagram the value belongs to
    LabelRequest request;     // off the curves: below the lowest point for the
                              // largest moment, above the highest for an end moment
};

// The record must be drawable (counts in range); the envelope its own.
std::vector<ResultLabel> resultLabels(const BeamData& beam, const Envelope& envelope);

// The record must be drawable (counts in range); the envelope its own. A support's
// label is the end-moment label of the side that gives its least moment, centred
// over the support.
std::vector<ResultLabel> sheetLabels(const BeamData& beam, const Envelope& envelope);

// The curves a sheet draws and the values its texts write: every value one of the
// table the sheet goes with, written as the table writes it.
struct SheetResults {
    SheetCurves curves;
    Envelope values;
};

struct SheetRequest {
    std::string name;                 // the title's first line
    BeamEnds ends;                    // how the beam's two ends are held
    std::vector<std::string> legend;  // lines under the title
};

// The labelled drawing's sheet: the sheet labels placed apart from one another and
// off the curves of their own diagram where a free place is near; a symbol at
// every support that holds the beam; under it all a dimension line for every span
// and the support numbers; above it all the title: the name, the line of the
// scales (the last label) and the legend. The record gives the layout: the spans,
// their lengths, the scales and the drawing's options.
LabelledSheet labelledSheet(const BeamData& layoutRecord, SheetResults results, const SheetRequest& request = {});

// The sheet of a data file's load conditions: each drawn as loaded spans, the
// envelope of those conditions (not of any combination), with a1 > 0 shifted, and
// the values of their table (envelopeOf). The record must be drawable and gives
// the layout; beam is its model (modelOf), which the curves and values come from.
LabelledSheet labelledSheetOfConditions(const BeamData& record, const BeamModel& beam, double shift,
                                        const SheetRequest& request = {});

// Two decimals, a decimal comma, the unit.
std::string valueText(double value, const char* unit);
