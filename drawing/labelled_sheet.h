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
//   SheetResults   what the sheet shows: its curves and the values it writes, a
//                  combination's reactions and deflections
//   SheetRequest   what a tool adds: the file drawn from, how the ends are held,
//                  the legend's table, the state and contents of the sheet, the
//                  project's texts, the paper asked, whether the axis distance is
//                  the sheet's to choose, the loads of the load scheme, the
//                  deflection diagram's caption and scale
//   labelledSheet  the placed texts, the supports, the captions, the deflection
//                  band, the span dimensions with the support numbers and the
//                  reactions, the load scheme, the legend, the frame of the paper
//                  and its title block
//   deflectionScaleFor the round scale of the deflection diagram when none is asked
//   axisDistanceWords  what a tool says when a given axis distance lets the two
//                  diagrams overlap
//   labelledSheetOfConditions  the sheet of a data file: its conditions' diagrams,
//                  their envelope and the values tabella prints
//   valueText      "-163,38 kNm"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/continuous_beam.h"
#include "analysis/envelope_curves.h"
#include "analysis/span_results.h"
#include "analysis/support_results.h"
#include "beam/beam_data.h"
#include "drawing/labelled_drawing.h"
#include "drawing/sheet_parts.h"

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
    // Of a combination: the reactions written under the support numbers, and in a
    // state of service the deflection envelope along every span with each span's
    // fmax, the band of its diagram; none of either: not drawn.
    std::vector<ReactionEnvelope> reactions;
    std::vector<SpanDeflectionCurves> deflections;
    std::vector<SpanDeflection> greatestDeflections;
};

struct SheetRequest {
    std::string name;         // the file the sheet is drawn from, in the title block
    BeamEnds ends;            // how the beam's two ends are held
    SheetTable legend;        // under the diagrams: the factors of the conditions
    // In the captions: "SLU", "SLE rara"...; empty for a data file's load conditions
    // ("Momenti flettenti [kNm]", "Taglio [kN]").
    std::string state;
    std::string contents;     // what the sheet shows, in the title block
    ProjectTexts project;     // opera, elemento...
    std::optional<PaperSize> paper;      // asked; none: the smallest that holds the drawing
    bool automaticAxisDistance = false;  // the record's axis distance is nobody's choice
    // Drawn above the diagrams, one row each: the actions' loads as given, or a data
    // file's conditions' uniform loads; none: no load scheme.
    LoadScheme loads;
    // The deflection diagram's caption ("Frecce SLE rara [mm]") and its scale, 1 cm =
    // deflectionScale mm; none: the round scale that draws the largest deflection
    // about 2 cm deep (deflectionScaleFor).
    std::string deflectionCaption;
    std::optional<double> deflectionScale;
    // The springs and settlements of a beam file, drawn at their supports' symbols
    // and written under their reactions; none: every support rigid and still.
    std::vector<SupportGive> gives;
};

// 1, 2 or 5 times a power of ten, mm a centimetre: the round scale nearest to the one
// that draws the largest deflection (mm) 2 cm deep; 1 for none.
double deflectionScaleFor(double largestMm);

// Text heights of margin the sheet keeps between the moment side and the shear side.
inline constexpr float diagramsMargin = 2;

// The labelled drawing's sheet: the sheet labels placed apart from one another and
// off the curves of their own diagram where a free place is near; a symbol at
// every support that holds the beam, with its spring and its settlement; a caption over each diagram (what it is, the
// state, the unit; the shifted envelope's a1); above it all, in a band of its own
// clear of the moment side, the load scheme; with deflections, in a band of its own
// under the shear (under the moment without it), their diagram with its caption and
// every span's fmax under its point; under it all a dimension line for every span
// and the support numbers, each support's reactions under its number and its
// spring's k and settlement under them, then the
// legend's table, wrapped to the frame. Round it all the paper (the one asked, or
// the smallest A sheet, landscape, that holds it) with its frame, and in the frame's
// lower right corner the title block: the project's texts, the contents, the
// scales, the file. The record gives
// the layout: the spans, their lengths, the scales and the drawing's options; with
// automaticAxisDistance the sheet takes the least axis distance that keeps the two
// diagrams apart (sheet.layout has it).
LabelledSheet labelledSheet(const BeamData& layoutRecord, SheetResults results, const SheetRequest& request = {});

// "con la distanza degli assi di 200 cm i diagrammi del momento e del taglio si
// sovrappongono: li tiene separati una distanza di almeno 850 cm";
// "" when the sheet's diagrams do not overlap.
std::string axisDistanceWords(const LabelledSheet& sheet);

// The sheet of a data file's load conditions: each drawn as loaded spans, the
// envelope of those conditions (not of any combination), with a1 > 0 shifted, and
// the values of their table (envelopeOf). The record must be drawable and gives
// the layout; beam is its model (modelOf), which the curves and values come from.
LabelledSheet labelledSheetOfConditions(const BeamData& record, const BeamModel& beam, double shift,
                                        const SheetRequest& request = {});

// Two decimals, a decimal comma, the unit.
std::string valueText(double value, const char* unit);
