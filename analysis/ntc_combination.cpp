/*
 * Carries a beam's load conditions through the combination in one pass: each becomes the loads of
 * one action, the actions are combined, and the exact envelope picks the critical arrangements.
 * From these come the conditions to write out and the envelope that refers to them, so the steps
 * must keep this order. A refusal at any stage ends the work with no partial result.
 */
#include "analysis/ntc_combination.h"

Outcome<NtcCombination> combineNtc(const BeamModel& input, const std::vector<Action>& actions, BeamEnds ends,
                                   const std::vector<double>& stiffness, const EnvelopeRules& rules) {
    if (static_cast<std::size_t>(input.conditionCount()) != actions.size())
        return Refusal{"ci vuole un'azione per ogni condizione di carico"};
    BeamActions beam{{input.length, stiffness, ends, false, {}}, actions, {}, {}};
    // Loads are appended in condition order, which keeps them aligned with actions; only the
    // uniform q is carried over.
    for (const std::vector<SpanLoadValues>& condition : input.condition) {
        std::vector<SpanLoading> loads;
        for (const SpanLoadValues& span : condition) loads.push_back({span.q, {}, {}, {}, {}});
        beam.loads.push_back(loads);
    }
    Outcome<CombinedBeam> combined = combineActions(beam, rules);
    if (!combined) return combined.refused();
    NtcCombination c;
    c.combined = std::move(*combined);
    c.exact = exactEnvelope(c.combined);
    c.critical = criticalArrangements(c.combined, c.exact);
    if (c.critical.size() > static_cast<std::size_t>(maxConditions))
        return Refusal{"le disposizioni critiche sono " + std::to_string(c.critical.size()) +
                       ": un file di dati tiene al più 57 condizioni di carico"};
    // Each condition from the exact factored loads and the moments they give, not
    // solved again from loads cut to their six cells.
    c.conditions = uniformConditionsOf(spansUnderEach(c.combined, c.critical));
    c.envelope = envelopeOfConditions(c.combined, c.exact, c.critical);
    return c;
}
