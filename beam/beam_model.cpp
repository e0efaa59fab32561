/*
 * Copies a record into a BeamModel sized to its real counts, with the yes/no answers turned into
 * booleans. The record numbers spans and conditions from 1 and the model's vectors start at 0, so
 * load subtracts 1 from each after checking its range.
 */
#include "beam/beam_model.h"

#include "beam/beam_gate.h"

const SpanLoadValues& BeamModel::load(int span, int c) const {
    if (c < 1 || c > conditionCount()) throwIndexOutOfRange("condizione di carico", c, conditionCount());
    if (span < 1 || span > spanCount()) throwIndexOutOfRange("campata", span, spanCount());
    return condition[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(span - 1)];
}

bool isYesAnswer(std::string_view answer) { return answer == "S" || answer == "s"; }

BeamModel modelOf(const BeamData& record) {
    // Reaching this with bad counts is a caller's mistake, hence the exception. The default
    // Lengths::asTyped applies, so a span of length 0 gets into the model.
    if (const std::string refusal = recordRefusal(record); !refusal.empty())
        throw FatalError("una trave passa al calcolo senza il controllo dei conteggi: " + refusal);
    const int spans = spanCountOf(record);
    const int conditions = conditionCountOf(record);
    BeamModel model;
    for (int s = 1; s <= spans; ++s) model.length.push_back(record.spanLength[s]);
    for (int c = 1; c <= conditions; ++c) {
        // One row for each condition, holding its spans in order, which is how load indexes it.
        std::vector<SpanLoadValues>& row = model.condition.emplace_back();
        for (int s = 1; s <= spans; ++s) {
            const SpanLoad& load = record.loads(s, c);
            row.push_back({load.q, load.ms, load.md});
        }
    }
    const DrawingOptions& o = record.options;
    model.drawing = {isYesAnswer(o.drawShear), isYesAnswer(o.hatched), o.momentScale, o.shearScale,
                     o.lengthScale,            o.axisDistance,       o.dxfFileName};
    return model;
}
