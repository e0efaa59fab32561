#pragma once
// The labelled drawing of a beam from its results: the texts of the sheet, worked
// out from the envelope (analysis/span_results.h) and placed by the drawing
// (drawing/label_placement.h); used by `veldra disegna --etichette`.
//   ResultLabel    one value of the envelope to write: which, the point of the
//                  diagram it names, its text where it goes first
//   resultLabels   every such value of a beam, in the order they are placed
//   labelledSheet  the placed texts and the title line with the scales
//   valueText      "-163,38 kNm"
// It lives with the tools because it joins two layers that may not see each
// other: the results are above the drawing.

#include <string>
#include <vector>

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

// The texts of the labelled drawing: the result labels placed apart from one
// another and off the curves of their own diagram where a free place is near, then
// above them all a title line with the scales.
LabelledSheet labelledSheet(const BeamData& beam, const Envelope& envelope);

// Two decimals, a decimal comma, the unit.
std::string valueText(double value, const char* unit);
