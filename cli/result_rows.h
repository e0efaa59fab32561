#pragma once
// The rows of the envelope as the tools print them, the same for `tabella` and
// `combina`: every value with two decimals and the decimal comma (twoDecimals).

#include <string>
#include <vector>

#include "analysis/span_results.h"

using TextRows = std::vector<std::vector<std::string>>;

// Support k (0 the left end): k, the least moment, its condition.
TextRows supportMinimumRows(const Envelope& envelope);

// Span s (from 1): s, the greatest moment, its abscissa, its condition. Every span
// must have one: a beam past the gate with Lengths::positive.
TextRows spanMaximumRows(const Envelope& envelope);
