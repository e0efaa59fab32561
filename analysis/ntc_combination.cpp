#include "analysis/ntc_combination.h"

#include <cmath>

namespace {
std::size_t at(int index) { return static_cast<std::size_t>(index); }

// Two values are the same when they differ by the rounding of a sum of effects.
bool sameValue(double a, double b) { return std::fabs(a - b) <= 1e-9 * (1 + std::fabs(b)); }

double valueUnder(const NtcCombination& c, const Arrangement& a, const EnvelopeRow& row) {
    if (row.quantity == EnvelopeQuantity::supportMomentMin) return supportMomentsUnder(c.combined, a)[at(row.support)];
    const LoadedSpan span = spanUnder(c.combined, a, row.span);
    switch (row.quantity) {
        case EnvelopeQuantity::spanMomentMax:
        case EnvelopeQuantity::spanMomentMin: return momentAt(span, row.x);
        default: return row.x == 0 ? shearRightOf(span, 0) : shearLeftOf(span, span.length);
    }
}
}  // namespace

NtcCombination combineNtc(const BeamData& input, const std::vector<Action>& actions, BeamEnds ends,
                          const std::vector<double>& stiffness, const EnvelopeRules& rules) {
    NtcCombination c;
    if (!isWholeCount(input.spanCount, 1, maxSpans)) {
        c.refusal = "il numero delle campate deve essere un intero da 1 a 19";
        return c;
    }
    if (!isWholeCount(input.conditionCount, 1, maxConditions) ||
        static_cast<std::size_t>(input.conditionCount) != actions.size()) {
        c.refusal = "ci vuole un'azione per ogni condizione di carico";
        return c;
    }
    const int spans = static_cast<int>(input.spanCount);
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
    c.envelope = exactEnvelope(c.combined);
    c.critical = criticalArrangements(c.combined, c.envelope);
    if (c.critical.size() > static_cast<std::size_t>(maxConditions)) {
        c.refusal = "le disposizioni critiche sono " + std::to_string(c.critical.size()) +
                    ": un file di dati tiene al più 57 condizioni di carico";
        return c;
    }
    std::vector<std::vector<double>> q;
    for (const CriticalArrangement& critical : c.critical) {
        std::vector<double> row(at(spans), 0.0);
        for (std::size_t a = 0; a < actions.size(); ++a)
            for (int s = 1; s <= spans; ++s)
                row[at(s - 1)] += critical.arrangement.factor[a][at(s - 1)] * beam.loads[a][at(s - 1)].uniform;
        q.push_back(row);
    }
    c.refusal = writeSolvedConditions(input, q, ends, stiffness, rules.redistribution, "condizione di carico", c.beam);
    return c;
}

std::vector<EnvelopeRow> envelopeRows(const NtcCombination& c) {
    std::vector<EnvelopeRow> rows;
    const ExactEnvelope& e = c.envelope;
    for (std::size_t k = 0; k < e.supportMin.size(); ++k)
        rows.push_back({EnvelopeQuantity::supportMomentMin, static_cast<int>(k), 0, 0, e.supportMin[k].value, 0});
    for (std::size_t s = 0; s < e.spanMax.size(); ++s) {
        const int span = static_cast<int>(s) + 1;
        rows.push_back({EnvelopeQuantity::spanMomentMax, -1, span, e.spanMax[s].x, e.spanMax[s].value, 0});
        rows.push_back({EnvelopeQuantity::spanMomentMin, -1, span, e.spanMin[s].x, e.spanMin[s].value, 0});
    }
    for (std::size_t s = 0; s < e.spanMax.size(); ++s) {
        const int span = static_cast<int>(s) + 1;
        const double length = c.combined.input.beam.length[s];
        rows.push_back({EnvelopeQuantity::shearMax, -1, span, 0, e.leftShearMax[s].value, 0});
        rows.push_back({EnvelopeQuantity::shearMin, -1, span, 0, e.leftShearMin[s].value, 0});
        rows.push_back({EnvelopeQuantity::shearMax, -1, span, length, e.rightShearMax[s].value, 0});
        rows.push_back({EnvelopeQuantity::shearMin, -1, span, length, e.rightShearMin[s].value, 0});
    }
    for (EnvelopeRow& row : rows)
        for (std::size_t w = 0; w < c.critical.size() && row.condition == 0; ++w)
            if (sameValue(valueUnder(c, c.critical[w].arrangement, row), row.value)) row.condition = static_cast<int>(w) + 1;
    return rows;
}
