/*
 * Flattens an Envelope into rows of ready text, writing support indices as they stand and span
 * indices plus one, so that a table printer needs to know nothing of Extreme.
 */
#include "cli/result_rows.h"

#include "cli/text_table.h"

TextRows supportMinimumRows(const Envelope& envelope) {
    TextRows rows;
    for (std::size_t k = 0; k < envelope.support.size(); ++k) {
        const Extreme& e = envelope.support[k];
        rows.push_back({std::to_string(k), twoDecimals(e.value), std::to_string(e.condition)});
    }
    return rows;
}

TextRows spanMaximumRows(const Envelope& envelope) {
    TextRows rows;
    for (std::size_t s = 0; s < envelope.span.size(); ++s) {
        // Read without a test, which is why the header's precondition matters.
        const Extreme& e = *envelope.span[s].greatestMoment;
        rows.push_back({std::to_string(s + 1), twoDecimals(e.value), twoDecimals(e.at), std::to_string(e.condition)});
    }
    return rows;
}
