#pragma once
// What the supports carry and how far the spans deflect, over every arrangement of
// the actions' factors, exact by superposition as the moments are
// (analysis/exact_envelope.h): each term's reaction and deflection solved once,
// each term at its worse factor where it counts, the worst leader.
//   ReactionEnvelope, reactionEnvelope      Rmax and Rmin of every support that holds
//                                           the beam
//   SpanDeflection, deflectionEnvelope      fmax of every span with its abscissa
//   deflectionReferenceLength               the L of L/f for a span
//   SpanDeflectionCurves, deflectionCurves  the deflection envelope along every span,
//                                           to draw
//   addConcomitants                         the other quantity beside every moment and
//                                           shear extreme
// Supports count from 0 (the left end) to n, spans from 1; signs: reactions upwards
// positive, deflections downwards positive.

#include <vector>

#include "analysis/envelope_curves.h"
#include "analysis/exact_envelope.h"
#include "analysis/span_results.h"

// The reaction of a support that holds the beam (a fixed end included, the free end
// of a cantilever not): the greatest and least over every arrangement, kN, each with
// the first of the conditions (from 1) whose arrangement gives it, 0 when none does.
struct ReactionEnvelope {
    int support = 0;
    Extreme greatest;  // at = 0
    Extreme least;
    Arrangement greatestArrangement;
    Arrangement leastArrangement;
};
std::vector<ReactionEnvelope> reactionEnvelope(const CombinedBeam& beam,
                                               const std::vector<CriticalArrangement>& conditions);

// The greatest downward deflection of a span over every arrangement and every
// abscissa (a cantilever's tip included), mm, at m from the span's left end, named
// as the reactions are; times (1 + creep) for the long term. Elastic, on the
// uncracked section's EI. None unless the beam's stiffness is absolute.
struct SpanDeflection {
    int span = 0;
    Extreme greatest;
    Arrangement arrangement;
};
std::vector<SpanDeflection> deflectionEnvelope(const CombinedBeam& beam,
                                               const std::vector<CriticalArrangement>& conditions,
                                               double creep = 0);

// The L a span's L/f is measured with, m: its length, twice it for a cantilever.
double deflectionReferenceLength(const ContinuousBeam& beam, int span);

// The greatest and least deflection (mm, downwards positive) of every arrangement
// along every span as polylines whose chords stray by less than tolerance (mm),
// times (1 + creep). None unless the beam's stiffness is absolute.
struct SpanDeflectionCurves {
    std::vector<CurvePoint> greatest;
    std::vector<CurvePoint> least;
};
std::vector<SpanDeflectionCurves> deflectionCurves(const CombinedBeam& beam, double tolerance, double creep = 0);

// Sets the concomitant of every moment and shear extreme of the envelope: the shear
// (kN) in the same arrangement at the abscissa where a moment is extreme, the moment
// (kNm) where a shear is.
void addConcomitants(const CombinedBeam& beam, ExactEnvelope& envelope);
