/*
 * Turns computed loads and moments, held as doubles in tables counted from 0, into the number and
 * text pairs of a record counted from 1. Loads go into a fresh record that takes only the spans,
 * options and file names of the input; moments go into a copy of a record that already has its
 * loads. Both write through one helper and stop at the first value that does not fit, so the
 * caller gets a whole record or a refusal, and its own record is never changed.
 */
#include "beam/condition_fields.h"

#include <optional>

#include "base/number_text.h"
#include "beam/field_number.h"

namespace {
// The input's spans, lengths, drawing options and file names, with room for new
// load conditions.
BeamData withoutConditions(const BeamData& input, std::size_t conditions) {
    BeamData out;
    out.spanCount = input.spanCount;
    out.spanCountText = input.spanCountText;
    // The count and its twin text come from the same number, so the two cannot disagree.
    out.conditionCount = static_cast<float>(conditions);
    out.conditionCountText = std::to_string(conditions);
    const int spans = static_cast<int>(input.spanCount);
    for (int s = 1; s <= spans; ++s) {
        out.spanLength[s] = input.spanLength[s];
        out.spanLengthText[s] = input.spanLengthText[s];
    }
    out.options = input.options;
    out.useDataFile = input.useDataFile;
    out.saveDataFile = input.saveDataFile;
    out.loadFileName = input.loadFileName;
    out.saveFileName = input.saveFileName;
    return out;
}

// Indexes from 0 become the numbers the user sees: c = 0 and s = 2 after the word give " 1,
// campata 3".
std::string placeOf(std::string_view conditionWord, std::size_t c, std::size_t s) {
    return std::string(conditionWord) + " " + std::to_string(c + 1) + ", campata " + std::to_string(s + 1);
}

// The nearest text a six-cell field holds, written with its twin, or why it does not fit.
std::optional<Refusal> putField(double value, const std::string& where, const char* name, const char* unit, float& to,
                                std::string& text) {
    const std::optional<FieldNumber> field = loadFieldNumber(value);
    if (!field)
        return Refusal{where + ": " + name + " = " + decimalCommaText(value, 2) + " " + unit +
                       " non entra nei sei caratteri del suo campo"};
    // Number and text are set together and only after the fit is known, so a refusal leaves both
    // as they were.
    to = field->value;
    text = field->text;
    return std::nullopt;
}
}  // namespace

Outcome<BeamData> recordWithLoads(const BeamData& input, const std::vector<std::vector<double>>& q,
                                  std::string_view conditionWord) {
    BeamData out = withoutConditions(input, q.size());
    // Each row is walked by its own length: a shorter row leaves the remaining spans with the
    // loads of a new record.
    for (std::size_t c = 0; c < q.size(); ++c)
        for (std::size_t s = 0; s < q[c].size(); ++s) {
            SpanLoad& load = out.loads(static_cast<int>(s) + 1, static_cast<int>(c) + 1);
            if (auto refusal = putField(q[c][s], placeOf(conditionWord, c, s), "q", "kN/m", load.q, load.qText))
                return *refusal;
        }
    return out;
}

Outcome<BeamData> recordWithEndMoments(const BeamData& record, const std::vector<std::vector<SpanLoadValues>>& moments,
                                       std::string_view conditionWord) {
    // The condition count is kept from the record, so moments must have no more rows than it
    // counts.
    BeamData out = record;
    for (std::size_t c = 0; c < moments.size(); ++c)
        for (std::size_t s = 0; s < moments[c].size(); ++s) {
            SpanLoad& load = out.loads(static_cast<int>(s) + 1, static_cast<int>(c) + 1);
            const std::string where = placeOf(conditionWord, c, s);
            if (auto refusal = putField(moments[c][s].ms, where, "MS", "kNm", load.ms, load.msText)) return *refusal;
            if (auto refusal = putField(moments[c][s].md, where, "MD", "kNm", load.md, load.mdText)) return *refusal;
        }
    return out;
}

Outcome<BeamData> recordWithConditions(const BeamData& input,
                                       const std::vector<std::vector<SpanLoadValues>>& conditions,
                                       std::string_view conditionWord) {
    std::vector<std::vector<double>> q;
    for (const std::vector<SpanLoadValues>& row : conditions) {
        std::vector<double>& loads = q.emplace_back();
        for (const SpanLoadValues& span : row) loads.push_back(span.q);
    }
    Outcome<BeamData> loaded = recordWithLoads(input, q, conditionWord);
    // Moments are tried only once every q fits: with MS too wide in condition 1 and q too wide in
    // condition 2, the refusal names the q of condition 2.
    if (!loaded) return loaded;
    return recordWithEndMoments(*loaded, conditions, conditionWord);
}
