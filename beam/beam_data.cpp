/*
 * Ends a failed index check by throwing its report as FatalError.
 */
#include "beam/beam_data.h"

#include <string>

#include "base/report_words.h"

void throwIndexOutOfRange(const char* table, int index, int capacity) {
    throw FatalError(report::indexOutOfRange(table, index, capacity));
}
