#include "beam/screen_fields.h"

#include <cstddef>

#include "base/number_text.h"
#include "base/report_words.h"
#include "base/typed_number.h"

namespace {
// Where a field is, put into words only for a refusal: a record holds thousands of
// fields, and the drawing waits for them to be taken.
struct Place {
    const char* field;
    int span = 0;
    int condition = 0;
};

// A text the field shows whole and lets go as it is: digits, at most one point and
// a minus sign only in front. The files the program writes hold only these; its
// value is the one takeNumberText gives, without the cells and texts it builds.
bool isPlainNumber(const std::string& text, int cells) {
    if (static_cast<std::ptrdiff_t>(text.size()) > cells) return false;
    int points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (++points > 1) return false;
        } else if (!(c >= '0' && c <= '9') && !(c == '-' && i == 0)) {
            return false;
        }
    }
    return true;
}

float plainNumberValue(const std::string& text) {
    float value = 0.0f;
    if (text.find_first_of("0123456789") == std::string::npos || !parseSingle(text, value)) return 0.0f;
    return value;
}

// Takes one number; false with the refusal when its field would not let go.
bool take(float& value, const std::string& text, int cells, const Place& place, std::string& refusal) {
    if (isPlainNumber(text, cells)) {
        value = plainNumberValue(text);
        return true;
    }
    const TakenNumber taken = takeNumberText(text, cells);
    if (!taken.letGo) {
        refusal = "il testo \"" + text + "\" " + report::fieldPlace(place.field, place.span, place.condition) +
                  " non \u00e8 un numero che il suo campo accetti";
        return false;
    }
    value = taken.value;
    return true;
}

// The answer field shows the first character, an empty cell as a blank.
bool takeAnswer(std::string& answer) {
    char c = answer.empty() ? ' ' : answer.front();
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != 'S' && c != 'N') return false;
    answer = std::string(1, c);
    return true;
}
}  // namespace

std::string takeAsTheScreens(BeamData& beam) {
    std::string refusal;
    if (!take(beam.spanCount, beam.spanCountText, fieldCells::count, Place{"numero delle campate"},
              refusal) ||
        !take(beam.conditionCount, beam.conditionCountText, fieldCells::count,
              Place{"numero delle condizioni di carico"}, refusal))
        return refusal;
    if (!isWholeCount(beam.spanCount, 1, maxSpans) || !isWholeCount(beam.conditionCount, 1, maxConditions)) return "";
    const int spans = static_cast<int>(beam.spanCount);
    const int conditions = static_cast<int>(beam.conditionCount);
    for (int s = 1; s <= spans; ++s)
        if (!take(beam.spanLength[s], beam.spanLengthText[s], fieldCells::length, Place{"lunghezza", s},
                  refusal))
            return refusal;
    for (int c = 1; c <= conditions; ++c)
        for (int s = 1; s <= spans; ++s) {
            SpanLoad& load = beam.loads(s, c);
            if (!take(load.q, load.qText, fieldCells::load, Place{"Q", s, c}, refusal) ||
                !take(load.ms, load.msText, fieldCells::load, Place{"MS", s, c}, refusal) ||
                !take(load.md, load.mdText, fieldCells::load, Place{"MD", s, c}, refusal))
                return refusal;
        }
    DrawingOptions& o = beam.options;
    if (!takeAnswer(o.drawShear))
        return "la risposta \"" + o.drawShear + "\" " + report::fieldPlace("diagramma del taglio") +
               " non \u00e8 S n\u00e9 N";
    if (!take(o.momentScale, o.momentScaleText, fieldCells::option, Place{"scala dei momenti"}, refusal) ||
        !take(o.lengthScale, o.lengthScaleText, fieldCells::option, Place{"scala delle lunghezze"},
              refusal))
        return refusal;
    // Without the shear diagram its two fields are hidden and keep their values.
    if (o.drawShear == "S" &&
        (!take(o.shearScale, o.shearScaleText, fieldCells::option, Place{"scala dei tagli"}, refusal) ||
         !take(o.axisDistance, o.axisDistanceText, fieldCells::option, Place{"distanza degli assi"},
               refusal)))
        return refusal;
    return "";
}
