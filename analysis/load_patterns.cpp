/*
 * Lists which spans carry the variable load, turns each list into factored loads and has them
 * written as load conditions of a solved beam. combineLoadPatterns is the outer path: it checks
 * the record, gets the loads from patternLoads, which runs loadPatterns and factoredLoads, and
 * passes the q rows on in pattern order. That shared order ties condition c of the written beam to
 * patterns[c - 1], so neither list may be sorted or filtered alone.
 */
#include "analysis/load_patterns.h"

#include <algorithm>

#include "beam/beam_gate.h"

namespace {
// Only the loaded flags are compared, so the kind and support of the first pattern survive. With 2
// spans the pair beside support 1 is {true, true}, already there as allSpans, and is dropped; with
// 1 span evenSpans loads nothing and stops at the first test.
void addUnlessRepeated(std::vector<LoadPattern>& patterns, LoadPattern pattern) {
    if (std::find(pattern.loaded.begin(), pattern.loaded.end(), true) == pattern.loaded.end()) return;
    for (const LoadPattern& earlier : patterns)
        if (earlier.loaded == pattern.loaded) return;
    patterns.push_back(std::move(pattern));
}
}  // namespace

std::vector<LoadPattern> loadPatterns(int spanCount) {
    std::vector<LoadPattern> patterns;
    if (spanCount < 1) return patterns;
    const std::size_t n = static_cast<std::size_t>(spanCount);
    auto spansWhere = [&](auto isLoaded) {
        std::vector<bool> loaded(n);
        for (std::size_t i = 0; i < n; ++i) loaded[i] = isLoaded(static_cast<int>(i) + 1);
        return loaded;
    };
    addUnlessRepeated(patterns, {PatternKind::allSpans, 0, spansWhere([](int) { return true; })});
    addUnlessRepeated(patterns, {PatternKind::oddSpans, 0, spansWhere([](int s) { return s % 2 == 1; })});
    addUnlessRepeated(patterns, {PatternKind::evenSpans, 0, spansWhere([](int s) { return s % 2 == 0; })});
    for (int j = 1; j < spanCount; ++j)
        addUnlessRepeated(patterns,
                          {PatternKind::besideSupport, j, spansWhere([j](int s) { return s == j || s == j + 1; })});
    return patterns;
}

// Both load vectors need an entry for each flag of the pattern, as the indexes are not checked.
// With the default factors, G = 10 and Q = 4 give 13 + 6 = 19 on a loaded span and 13 on an
// unloaded one; gammaGFav = 1 lowers the latter to 10.
std::vector<double> factoredLoads(const LoadPattern& pattern, const std::vector<double>& permanent,
                                  const std::vector<double>& variable, const PartialFactors& factors) {
    const double gammaGFav = factors.gammaGFav.value_or(factors.gammaG);
    std::vector<double> q(pattern.loaded.size());
    for (std::size_t i = 0; i < q.size(); ++i)
        q[i] = pattern.loaded[i] ? factors.gammaG * permanent[i] + factors.gammaQ * variable[i] : gammaGFav * permanent[i];
    return q;
}

std::vector<PatternLoads> patternLoads(const BeamData& input, const PartialFactors& factors) {
    std::vector<PatternLoads> result;
    // The loop below reads condition 2, so the count is tested first.
    if (!hasUsableCounts(input) || conditionCountOf(input) < 2) return result;
    const int spans = spanCountOf(input);
    std::vector<double> permanent;
    std::vector<double> variable;
    for (int s = 1; s <= spans; ++s) {
        permanent.push_back(input.loads(s, 1).q);
        variable.push_back(input.loads(s, 2).q);
    }
    for (LoadPattern& pattern : loadPatterns(spans)) {
        std::vector<double> q = factoredLoads(pattern, permanent, variable, factors);
        // The pattern is moved only here, after factoredLoads has read it.
        result.push_back({std::move(pattern), std::move(q)});
    }
    return result;
}

Combination combineLoadPatterns(const BeamData& input, BeamEnds ends, const std::vector<double>& stiffness,
                                const PartialFactors& factors) {
    Combination combination;
    combination.refusal = recordRefusal(input);
    if (!combination.refusal.empty()) return combination;
    if (conditionCountOf(input) < 2) {
        combination.refusal = "servono due condizioni di carico: il permanente G nella 1 e il variabile Q nella 2";
        return combination;
    }
    const std::vector<PatternLoads> loads = patternLoads(input, factors);
    std::vector<std::vector<double>> q;
    for (const PatternLoads& l : loads) q.push_back(l.q);
    // The 1 is the redistribution: these support moments stay as solved.
    combination.refusal =
        writeSolvedConditions(input, q, ends, stiffness, 1, "schema di carico", combination.beam);
    for (const PatternLoads& l : loads) combination.patterns.push_back(l.pattern);
    return combination;
}
