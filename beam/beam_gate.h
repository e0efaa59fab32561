#pragma once
// The gate of a record: whether the tools can work on it, which option a drawing of
// it still lacks, and the record a fresh run starts from. The counts a record holds
// are floats as typed or read; everything past this gate may take them as whole
// numbers in range.

#include <string>

#include "beam/beam_data.h"

// What a tool needs of the record's span lengths.
enum class Lengths {
    asTyped,  // any: the drawing takes a span of length 0
    positive  // positive finite numbers: the results divide by them
};

// Why the tools cannot use the record, or "" when they can: the span count a whole
// number from 1 to maxSpans, the load condition count one from 1 to maxConditions,
// and with Lengths::positive every span's length a positive finite number. The one
// wording of these refusals.
std::string recordRefusal(const BeamData& beam, Lengths lengths = Lengths::asTyped);

// The words of recordRefusal's first two rules, for a count refused elsewhere.
std::string spanCountRule();
std::string conditionCountRule();

// Whether the counts pass the gate (recordRefusal's first two rules).
bool hasUsableCounts(const BeamData& beam);

// The counts of a record past the gate, as whole numbers.
inline int spanCountOf(const BeamData& beam) { return static_cast<int>(beam.spanCount); }
inline int conditionCountOf(const BeamData& beam) { return static_cast<int>(beam.conditionCount); }

// The first option a drawing lacks or cannot use, in the order of the options
// screen's fields; none when it can be drawn. A zero scale would divide by zero (the
// shear scale only with the shear diagram).
enum class DrawingLack { none, momentScale, shearScale, lengthScale, dxfNameEmpty, dxfNameUnusable };
// What the DXF name must be.
enum class DxfName {
    typed,  // one the name field lets be typed (base/typed_name.h): the options screen
    plain,  // a plain name in the working directory: a tool drawing where a data file says
    given   // none: the drawing goes where the caller says
};
DrawingLack drawingLack(const DrawingOptions& options, DxfName name = DxfName::typed);

// The answers a run starts from, the same for the screens and the tools: the shear
// diagram and hatching "S" until the user or a data file says otherwise. The rest
// of the record is left as it is.
void setFreshDefaults(BeamData& beam);
