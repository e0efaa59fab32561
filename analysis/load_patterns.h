#pragma once
// The load patterns of a combination: which spans carry the variable load, for the
// largest span and support moments. The permanent load G is condition 1 of the
// input beam, the variable load Q condition 2. Spans count from 0 in the vectors
// (span s at [s - 1]).

#include <optional>
#include <string>
#include <vector>

#include "analysis/continuous_beam.h"
#include "beam/beam_data.h"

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

// The factored loads of every pattern of the beam's spans, G and Q being the q of
// load conditions 1 and 2; none when the beam has no valid span count or fewer
// than two load conditions.
std::vector<PatternLoads> patternLoads(const BeamData& input, const PartialFactors& factors);

struct Combination {
    std::string refusal;  // empty when done, otherwise why not, and the rest means nothing
    std::vector<LoadPattern> patterns;
    BeamData beam;  // one load condition per pattern, in order, solved
};

// The input with its load conditions replaced by one per pattern: q and its text by
// the load field rule (analysis/field_number.h), then MS and MD solved from those q.
// Span count, lengths, options and file names are the input's. Refused when the
// input has fewer than two load conditions, a factored q does not fit its field,
// or the beam cannot be solved.
Combination combineLoadPatterns(const BeamData& input, BeamEnds ends, const std::vector<double>& stiffness = {},
                                const PartialFactors& factors = {});
