#include "analysis/ntc_combination.h"

#include <cmath>
#include <functional>

namespace {
std::size_t at(int index) { return static_cast<std::size_t>(index); }

// Two values are the same when they differ by the rounding of a sum of effects.
bool sameValue(double a, double b) { return std::fabs(a - b) <= 1e-9 * (1 + std::fabs(b)); }

// The written condition (from 1) whose arrangement gives the value, or 0.
struct WrittenValues {
    std::vector<std::vector<double>> support;   // [condition][k]
    std::vector<std::vector<LoadedSpan>> span;  // [condition][s - 1]
};

void nameCondition(Extreme& e, const std::function<double(std::size_t)>& valueOf, std::size_t conditions) {
    for (std::size_t w = 0; w < conditions; ++w)
        if (sameValue(valueOf(w), e.value)) {
            e.condition = static_cast<int>(w) + 1;
            return;
        }
}

void nameConditions(NtcCombination& c) {
    WrittenValues written;
    const int spans = static_cast<int>(c.combined.input.beam.length.size());
    for (const CriticalArrangement& a : c.critical) {
        written.support.push_back(supportMomentsUnder(c.combined, a.arrangement));
        std::vector<LoadedSpan> row;
        for (int s = 1; s <= spans; ++s) row.push_back(spanUnder(c.combined, a.arrangement, s));
        written.span.push_back(std::move(row));
    }
    const std::size_t n = c.critical.size();
    Envelope& e = c.envelope;
    for (std::size_t k = 0; k < e.support.size(); ++k)
        nameCondition(e.support[k], [&](std::size_t w) { return written.support[w][k]; }, n);
    for (std::size_t s = 0; s < e.span.size(); ++s) {
        SpanEnvelope& span = e.span[s];
        const auto momentOf = [&](const Extreme& x) {
            return [&](std::size_t w) { return momentAt(written.span[w][s], x.at); };
        };
        nameCondition(*span.greatestMoment, momentOf(*span.greatestMoment), n);
        nameCondition(*span.leastMoment, momentOf(*span.leastMoment), n);
        nameCondition(span.left.leastMoment, [&](std::size_t w) { return written.support[w][s]; }, n);
        nameCondition(span.right.leastMoment, [&](std::size_t w) { return written.support[w][s + 1]; }, n);
        const auto leftShear = [&](std::size_t w) { return shearRightOf(written.span[w][s], 0); };
        const auto rightShear = [&](std::size_t w) {
            return shearLeftOf(written.span[w][s], written.span[w][s].length);
        };
        nameCondition(*span.left.greatestShear, leftShear, n);
        nameCondition(*span.left.leastShear, leftShear, n);
        nameCondition(*span.right.greatestShear, rightShear, n);
        nameCondition(*span.right.leastShear, rightShear, n);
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
    c.exact = exactEnvelope(c.combined);
    c.critical = criticalArrangements(c.combined, c.exact);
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
    c.envelope = c.exact.values;
    nameConditions(c);
    return c;
}
