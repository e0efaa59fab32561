/*
 * Turns a beam's permanent and variable loads into one list of factored span loads per distinct
 * loading pattern. patternLoads takes the two loads from the input, gets the patterns from
 * loadPatterns and passes each through factoredLoads. No state is kept between calls.
 */
#include "analysis/load_patterns.h"

#include <algorithm>


namespace {
// Compares only the loaded flags, so the kind and support of the first pattern offered survive.
// With 2 spans, the pattern beside support 1 loads both spans and is dropped as a repeat of
// allSpans.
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
    // The predicate receives span numbers from 1, while the flags are stored from 0.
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

std::vector<double> factoredLoads(const LoadPattern& pattern, const std::vector<double>& permanent,
                                  const std::vector<double>& variable, const PartialFactors& factors) {
    const double gammaGFav = factors.gammaGFav.value_or(factors.gammaG);
    // Both load vectors must hold at least as many spans as the pattern; the loop does not check.
    // With the default factors, G = 10 and Q = 4 give 13 + 6 = 19 on a loaded span and 13 on an
    // unloaded one.
    std::vector<double> q(pattern.loaded.size());
    for (std::size_t i = 0; i < q.size(); ++i)
        q[i] = pattern.loaded[i] ? factors.gammaG * permanent[i] + factors.gammaQ * variable[i] : gammaGFav * permanent[i];
    return q;
}

Outcome<std::vector<PatternLoads>> patternLoads(const BeamModel& input, const PartialFactors& factors) {
    if (input.conditionCount() < 2)
        return Refusal{"servono due condizioni di carico: il permanente G nella 1 e il variabile Q nella 2"};
    std::vector<double> permanent;
    std::vector<double> variable;
    for (const SpanLoadValues& span : input.condition[0]) permanent.push_back(span.q);
    for (const SpanLoadValues& span : input.condition[1]) variable.push_back(span.q);
    std::vector<PatternLoads> result;
    for (LoadPattern& pattern : loadPatterns(input.spanCount())) {
        // Worked out before the push, because the pattern is moved from there.
        std::vector<double> q = factoredLoads(pattern, permanent, variable, factors);
        result.push_back({std::move(pattern), std::move(q)});
    }
    return result;
}
