#pragma once
// The beam of a data file as the engine takes it: whole counts, every number a
// double, every table counted from 0, every answer a yes or a no. The record
// (beam/beam_data.h) stays what the screens and the data file hold; a tool or a
// screen that hands one to the engine turns it into this model once, with
// modelOf, and the engine never sees a float count, a twin text or "S"/"N".

#include <string>
#include <string_view>
#include <vector>

#include "beam/beam_data.h"

// One span under one load condition: its uniform load and its end moments.
struct SpanLoadValues {
    double q = 0;   // kN/m, positive downwards
    double ms = 0;  // kNm at the left end, positive when it stretches the lower fibres
    double md = 0;  // kNm at the right end
};

// The drawing options of the options screen.
struct DrawingChoices {
    bool shear = false;    // the shear diagram under the moments
    bool hatched = false;  // hatching of the diagrams
    double momentScale = 0;   // 1 cm = momentScale kNm
    double shearScale = 0;    // 1 cm = shearScale kN
    double lengthScale = 0;   // 1 cm = lengthScale cm
    double axisDistance = 0;  // cm on the drawing between the two axes
    std::string dxfName;      // without ".DXF"
};

struct BeamModel {
    std::vector<double> length;                          // m, span s at [s - 1]
    std::vector<std::vector<SpanLoadValues>> condition;  // [c - 1][s - 1], span s in condition c
    DrawingChoices drawing;

    int spanCount() const { return static_cast<int>(length.size()); }
    int conditionCount() const { return static_cast<int>(condition.size()); }
    // Span s (from 1) in condition c (from 1), as the record's loads(s, c).
    const SpanLoadValues& load(int span, int condition) const;
};

// An answer field's yes: "S" in either case, as the field takes it.
bool isYesAnswer(std::string_view answer);

// The model of a record whose counts have passed the gate (hasUsableCounts,
// beam/beam_gate.h): its spans and conditions up to the counts, every single as
// the double it is, the answers as booleans. Any other record is a fault of the
// caller and ends the program with the standard report.
BeamModel modelOf(const BeamData& record);
