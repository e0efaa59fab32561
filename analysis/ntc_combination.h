#pragma once
// The combinations of NTC 2018 on a beam of a data file: each load condition of the
// input is one action (G1, G2, Q, ...) with its q on every span; the exact envelope
// over every arrangement of the actions' factors (analysis/exact_envelope.h); and
// one load condition per critical arrangement, for a data file, so the program and
// `veldra disegna` draw the diagrams the envelope comes from.

#include <vector>

#include "analysis/exact_envelope.h"
#include "base/outcome.h"
#include "beam/beam_model.h"

struct NtcCombination {
    CombinedBeam combined;
    ExactEnvelope exact;
    std::vector<CriticalArrangement> critical;  // condition c at [c - 1]
    // One load condition per critical arrangement: its exact q (the sum over actions
    // of factor x q) and the exact MS and MD that q gives, to be written into a data
    // file's six cells (recordWithConditions, beam/condition_fields.h).
    std::vector<std::vector<SpanLoadValues>> conditions;
    // The exact envelope's values, each with the first condition whose arrangement
    // gives it there (0 when none does): worked out from the arrangement's factors,
    // not from the q and moments rounded into the file.
    Envelope envelope;
};

// actions[c - 1] is the action of load condition c of the input; the
// redistributable support moments times the redistribution. Refused when the
// actions do not match the load conditions, the beam cannot be solved, or the
// critical arrangements are more than a data file holds (57).
Outcome<NtcCombination> combineNtc(const BeamModel& input, const std::vector<Action>& actions, BeamEnds ends,
                                   const std::vector<double>& stiffness, const EnvelopeRules& rules);
