#pragma once
// The combinations of NTC 2018 on a beam of a data file: each load condition of the
// input is one action (G1, G2, Q, ...) with its q on every span; the exact envelope
// over every arrangement of the actions' factors (analysis/exact_envelope.h); and a
// data file with one load condition per critical arrangement, so the program and
// `veldra disegna` draw the diagrams the envelope comes from.

#include <string>
#include <vector>

#include "analysis/exact_envelope.h"
#include "beam/beam_data.h"

struct NtcCombination {
    std::string refusal;  // empty when done, otherwise why not, and the rest means nothing
    CombinedBeam combined;
    ExactEnvelope exact;
    std::vector<CriticalArrangement> critical;  // written condition c at [c - 1]
    BeamData beam;                              // one load condition per critical arrangement, solved
    // The exact envelope's values, each with the first written condition whose
    // arrangement gives it there (0 when none does): worked out from the arrangement's
    // factors, not from the q and moments rounded into the file.
    Envelope envelope;
};

// actions[c - 1] is the action of load condition c of the input. Each written
// condition is its arrangement's exact q (the sum over actions of factor x q) and the
// exact MS and MD that q gives, the redistributable support moments times the
// redistribution, each the nearest text its six cells hold (writeConditionsOf).
// Refused when the counts are out of range, the actions do not match the load
// conditions, the beam cannot be solved, a q or a moment does not fit its six
// cells, or the critical arrangements are more than a data file holds (57).
NtcCombination combineNtc(const BeamData& input, const std::vector<Action>& actions, BeamEnds ends,
                          const std::vector<double>& stiffness, const EnvelopeRules& rules);
