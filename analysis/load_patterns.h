#pragma once
// The load patterns of a combination: which spans carry the variable load, for the
// largest span and support moments. The permanent load G is condition 1 of the
// input beam, the variable load Q condition 2. Spans count from 0 in the vectors
// (span s at [s - 1]). The factored loads are the engine's; a tool writes them into
// a data file's fields (beam/condition_fields.h) and solves the conditions the file
// then holds (solveLoadConditions), as `veldra risolvi` would solve that file.

#include <optional>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "beam/beam_model.h"

enum class PatternKind {
    allSpans,
    oddSpans,
    evenSpans,
    besideSupport  // the two spans beside one interior support
};

struct LoadPattern {
    PatternKind kind = PatternKind::allSpans;
    int support = 0;           // for besideSupport: between spans support and support + 1
    std::vector<bool> loaded;  // which spans carry the variable load
};

// In this order: every span, the odd spans, the even spans, then for each interior
// support the two spans beside it. A pattern that loads the same spans as an
// earlier one, or none, is left out: 1 span gives 1 pattern, 2 give 3, n >= 3
// give n + 2.
std::vector<LoadPattern> loadPatterns(int spanCount);

struct PartialFactors {
    double gammaG = 1.3;             // permanent load where the pattern loads the span
    double gammaQ = 1.5;             // variable load
    std::optional<double> gammaGFav; // permanent load on an unloaded span; empty: gammaG
};

// q of every span under the pattern: gammaG G + gammaQ Q where loaded, gammaGFav G
// where not.
std::vector<double> factoredLoads(const LoadPattern& pattern, const std::vector<double>& permanent,
                                  const std::vector<double>& variable, const PartialFactors& factors);

struct PatternLoads {
    LoadPattern pattern;
    std::vector<double> q;
};

// The factored loads of every pattern of the beam's spans, in the order of
// loadPatterns, G and Q being the q of load conditions 1 and 2. Refused when the
// beam has fewer than two load conditions.
Outcome<std::vector<PatternLoads>> patternLoads(const BeamModel& input, const PartialFactors& factors = {});
