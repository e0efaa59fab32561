#pragma once
// The labelled drawing of a beam from its results: the texts of the sheet, worked
// out from the envelope (analysis/span_results.h) and placed by the drawing
// (drawing/label_placement.h); used by `veldra disegna --etichette` and by
// `veldra calcola`.
//   ResultLabel    one value of the envelope to write: which, the point of the
//                  diagram it names, its text where it goes first
//   resultLabels   every such value of a beam
//   sheetLabels    the values a sheet writes, in the order they are placed: every
//                  support's least moment once, above the support; a span's
//                  largest moment and the end shears, each text once at a support
//   SheetRequest   what a tool adds: the title's name, how the ends are held, a1 of
//                  the shifted envelope, the legend's lines
//   labelledSheet  the placed texts, the supports, the span dimensions with the
//                  support numbers, the title block
//   valueText      "-163,38 kNm"
// It lives with the tools because it joins two layers that may not see each
// other: the results are above the drawing.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "analysis/continuous_beam.h"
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

struct SheetRequest {
    std::string name;                 // the data file's name, the title's first line
    BeamEnds ends;                    // how the beam's two ends are held
    double shift = 0;                 // a1 in metres; 0: no shifted envelope
    std::vector<std::string> legend;  // lines under the title
    // A tool's own curves in place of the record's (LabelledSheet::curves): the
    // labels keep clear of them, the dimensions go under them, the sheet draws them.
    std::function<std::size_t(CurveSink&)> curves;
};

// The labelled drawing's sheet: the sheet labels placed apart from one another and
// off the curves of their own diagram where a free place is near; a symbol at
// every support that holds the beam; under it all a dimension line for every span
// and the support numbers; above it all the title: the name, the line of the
// scales (the last label) and the legend.
LabelledSheet labelledSheet(const BeamData& beam, const Envelope& envelope, const SheetRequest& request = {});

// Two decimals, a decimal comma, the unit.
std::string valueText(double value, const char* unit);
