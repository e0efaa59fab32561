#include "analysis/ntc_combination.h"


#include "beam/beam_gate.h"


NtcCombination combineNtc(const BeamData& input, const std::vector<Action>& actions, BeamEnds ends,
                          const std::vector<double>& stiffness, const EnvelopeRules& rules) {
    NtcCombination c;
    c.refusal = recordRefusal(input);
    if (!c.refusal.empty()) return c;
    if (static_cast<std::size_t>(conditionCountOf(input)) != actions.size()) {
        c.refusal = "ci vuole un'azione per ogni condizione di carico";
        return c;
    }
    const int spans = spanCountOf(input);
    BeamActions beam{{{}, stiffness, ends}, actions, {}};
    for (int s = 1; s <= spans; ++s) beam.beam.length.push_back(input.spanLength[s]);
    for (std::size_t a = 0; a < actions.size(); ++a) {
        std::vector<SpanLoading> loads;
        for (int s = 1; s <= spans; ++s) loads.push_back({input.loads(s, static_cast<int>(a) + 1).q, {}, {}});
        beam.loads.push_back(loads);
    }
    c.combined = combineActions(beam, rules);
    if (!c.combined.refusal.empty()) {
        c.refusal = c.combined.refusal;
        return c;
    }
    c.exact = exactEnvelope(c.combined);
    c.critical = criticalArrangements(c.combined, c.exact);
    if (c.critical.size() > static_cast<std::size_t>(maxConditions)) {
        c.refusal = "le disposizioni critiche sono " + std::to_string(c.critical.size()) +
                    ": un file di dati tiene al più 57 condizioni di carico";
        return c;
    }
    // Each condition from the exact factored loads and the moments they give, not
    // solved again from loads cut to their six cells.
    c.refusal = writeConditionsOf(input, spansUnderEach(c.combined, c.critical), "condizione di carico", c.beam);
    c.envelope = envelopeOfConditions(c.combined, c.exact, c.critical);
    return c;
}
