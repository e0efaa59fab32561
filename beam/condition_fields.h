#pragma once
// The edge of the data file for what the engine works out: load conditions handed
// back as doubles (beam/beam_model.h) written into a record's six-cell fields, each
// number with its twin text by the load field rule (beam/field_number.h), so the
// file holds them as a user could have typed them. The only place a computed
// number becomes a field.

#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"
#include "beam/beam_data.h"
#include "beam/beam_model.h"

// The input's span count, lengths, drawing options and file names with one load
// condition per row of q: q[c - 1][s - 1] on span s in condition c, MS and MD 0
// with no text. Refused, the first in order of condition and span, when a q does
// not fit its six cells: "<conditionWord> c, campata s: q = ... kN/m non entra nei
// sei caratteri del suo campo".
Outcome<BeamData> recordWithLoads(const BeamData& input, const std::vector<std::vector<double>>& q,
                                  std::string_view conditionWord);

// The record with MS and MD of span s in condition c written from
// moments[c - 1][s - 1] (its q are not read: the record keeps its own); nothing
// else changes. Refused, the first in order of condition and span and MS before
// MD, when a moment does not fit: "<conditionWord> c, campata s: MS = ... kNm non
// entra nei sei caratteri del suo campo".
Outcome<BeamData> recordWithEndMoments(const BeamData& record, const std::vector<std::vector<SpanLoadValues>>& moments,
                                       std::string_view conditionWord);

// Both: the input's spans and options with one condition per row, every q first,
// then the moments, as a solve of the written file would meet them.
Outcome<BeamData> recordWithConditions(const BeamData& input,
                                       const std::vector<std::vector<SpanLoadValues>>& conditions,
                                       std::string_view conditionWord);
