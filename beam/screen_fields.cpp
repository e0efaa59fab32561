#include "beam/screen_fields.h"

#include <string_view>
#include <type_traits>

#include "base/report_words.h"
#include "base/typed_number.h"
#include "beam/data_file_fields.h"

namespace {
// The cells of the field a screen shows a twin text in, by the text's name in the
// data file's table; 0 for a text no number field shows.
int cellsOfTwinText(std::string_view name) {
    for (std::string_view load : {"qText", "msText", "mdText"})
        if (name == load) return fieldCells::load;
    if (name == "spanLengthText") return fieldCells::length;
    for (std::string_view option : {"momentScaleText", "lengthScaleText", "shearScaleText", "axisDistanceText"})
        if (name == option) return fieldCells::option;
    if (name == "spanCountText" || name == "conditionCountText") return fieldCells::count;
    return 0;
}

bool isCountText(std::string_view name) { return name == "spanCountText" || name == "conditionCountText"; }
bool isShearText(std::string_view name) { return name == "shearScaleText" || name == "axisDistanceText"; }

// The answer field shows the first character, an empty cell as a blank.
bool takeAnswer(std::string& answer) {
    char c = answer.empty() ? ' ' : answer.front();
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != 'S' && c != 'N') return false;
    answer = std::string(1, c);
    return true;
}

bool sameField(const FieldName& a, const FieldName& b) {
    return std::string_view(a.name) == b.name && a.span == b.span && a.condition == b.condition;
}

// A field's number in a data file with these counts, as the reader counts them (from
// 1, along the file's own order); 0 when no such file holds it.
int fieldNumberIn(BeamData& beam, float spans, float conditions, const FieldName& wanted) {
    const bool inTables = spans < maxSpans + 1 && (spans < 1 || conditions < maxConditions + 1);
    if (!inTables) return 0;
    const float takenSpans = beam.spanCount, takenConditions = beam.conditionCount;
    beam.spanCount = spans;
    beam.conditionCount = conditions;
    int counted = 0, found = 0;
    forEachGroup(beam, [&](auto&& visitGroup) {
        visitGroup([&](const FieldName& name, const auto&) {
            ++counted;
            if (found == 0 && sameField(name, wanted)) found = counted;
        });
    });
    beam.spanCount = takenSpans;
    beam.conditionCount = takenConditions;
    return found;
}

// A text refused where the file holds it: "il campo 8 ...: "1e3" (testo della
// lunghezza della campata 2)", as the reader names a field.
std::string notHeldAsWritten(int fieldNumber, const FieldName& name, const std::string& text, int cells) {
    const std::string which = fieldNumber > 0 ? "il campo " + std::to_string(fieldNumber) : "il testo";
    return which + " non \u00e8 un numero che la schermata terrebbe com'\u00e8 scritto (al pi\u00f9 " +
           std::to_string(cells) + " caratteri: cifre, un punto, il segno meno all'inizio): " +
           report::quotedBytes(text) + " " + report::fieldPlace(name.reportName, name.span, name.condition);
}

// The first text the walk refuses, with what its refusal says.
struct Refusal {
    std::string words;  // a refusal of its own words (the shear answer)
    bool textRefused = false;
    FieldName name{};
    std::string text;
    int cells = 0;
    bool any() const { return textRefused || !words.empty(); }
};

// Takes the number before a twin text from the text, or keeps the refusal when the
// field would not hold the text as written.
void takeTwin(float& number, const FieldName& name, const std::string& text, int cells, Refusal& refusal) {
    const TakenNumber taken = takeWrittenNumber(text, cells);
    if (!taken.letGo) {
        refusal.textRefused = true;
        refusal.name = name;
        refusal.text = text;
        refusal.cells = cells;
        return;
    }
    number = taken.value;
}

// The counts first, as the counts screen is passed before any other.
void takeCounts(BeamData& beam, Refusal& refusal) {
    float* number = nullptr;
    visitCountFields(beam, [&](const FieldName& name, auto& value) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, float>)
            number = &value;
        else if (!refusal.any())
            takeTwin(*number, name, value, fieldCells::count, refusal);
    });
}

// Every other field in the file's order, each number from the twin text after it.
void takeTheRest(BeamData& beam, Refusal& refusal) {
    float* number = nullptr;
    forEachGroup(beam, [&](auto&& visitGroup) {
        visitGroup([&](const FieldName& name, auto& value) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, float>) {
                number = &value;
            } else {
                const std::string_view field = name.name;
                if (refusal.any() || isCountText(field)) return;
                if (field == "drawShear") {
                    if (!takeAnswer(value))
                        refusal.words = "la risposta \"" + value + "\" " + report::fieldPlace("diagramma del taglio") +
                                        " non \u00e8 S n\u00e9 N";
                    return;
                }
                const int cells = cellsOfTwinText(field);
                // Without the shear diagram its two fields are hidden and keep their values.
                if (cells == 0 || (isShearText(field) && beam.options.drawShear != "S")) return;
                takeTwin(*number, name, value, cells, refusal);
            }
        });
    });
}
}  // namespace

std::string takeAsTheScreens(BeamData& beam) {
    // The counts the file's number fields held place its fields.
    const float fileSpans = beam.spanCount, fileConditions = beam.conditionCount;
    Refusal refusal;
    takeCounts(beam, refusal);
    if (!refusal.any()) {
        if (!isWholeCount(beam.spanCount, 1, maxSpans) || !isWholeCount(beam.conditionCount, 1, maxConditions))
            return "";
        takeTheRest(beam, refusal);
    }
    if (!refusal.textRefused) return refusal.words;
    return notHeldAsWritten(fieldNumberIn(beam, fileSpans, fileConditions, refusal.name), refusal.name, refusal.text,
                            refusal.cells);
}
