/*
 * Judges whether a record's counts and lengths can be worked with, and whether its options are
 * enough for a drawing. Both checks stop at the first thing wrong: recordRefusal answers with a
 * sentence, empty when there is none, and drawingLack with an enumerator.
 */
#include "beam/beam_gate.h"

#include <cmath>

#include "base/typed_name.h"

namespace {
std::string wholeCountRule(const char* what, int most) {
    return std::string("il numero delle ") + what + " deve essere un intero da 1 a " + std::to_string(most);
}
}  // namespace

std::string spanCountRule() { return wholeCountRule("campate", maxSpans); }
std::string conditionCountRule() { return wholeCountRule("condizioni di carico", maxConditions); }

std::string recordRefusal(const BeamData& beam, Lengths lengths) {
    // The counts are floats, so they must pass before spanCountOf casts one to bound the loop
    // below.
    if (!isWholeCount(beam.spanCount, 1, maxSpans)) return spanCountRule();
    if (!isWholeCount(beam.conditionCount, 1, maxConditions)) return conditionCountRule();
    if (lengths == Lengths::positive)
        for (int s = 1; s <= spanCountOf(beam); ++s)
            if (!(std::isfinite(beam.spanLength[s]) && beam.spanLength[s] > 0))
                return "campata " + std::to_string(s) + ": la lunghezza deve essere positiva";
    return "";
}

bool hasUsableCounts(const BeamData& beam) { return recordRefusal(beam).empty(); }

DrawingLack drawingLack(const DrawingOptions& options, DxfName name) {
    if (options.momentScale == 0) return DrawingLack::momentScale;
    if (options.drawShear == "S" && options.shearScale == 0) return DrawingLack::shearScale;
    if (options.lengthScale == 0) return DrawingLack::lengthScale;
    // The scales matter for each kind of name; from here on only the file name is judged.
    if (name == DxfName::given) return DrawingLack::none;
    if (options.dxfFileName.empty()) return DrawingLack::dxfNameEmpty;
    const bool usable = name == DxfName::plain ? isPlainTypedName(options.dxfFileName, dxfNameWidth)
                                               : isTypedName(options.dxfFileName, dxfNameWidth);
    return usable ? DrawingLack::none : DrawingLack::dxfNameUnusable;
}

void setFreshDefaults(BeamData& beam) {
    beam.options.drawShear = "S";
    beam.options.hatched = "S";
}
