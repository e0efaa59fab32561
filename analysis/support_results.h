#pragma once
// What the supports carry and how far the spans deflect, over every arrangement of
// the actions' factors, exact by superposition as the moments are
// (analysis/exact_envelope.h): each term's reaction and deflection solved once,
// each term at its worse factor where it counts, the worst leader.
//   reactionsUnder                          the reaction of every support under one
//                                           arrangement
//   ReactionEnvelope, reactionEnvelope      Rmax and Rmin of every support that holds
//                                           the beam
//   deflectionUnder                         one arrangement's deflection at a point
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

// The reactions (kN, upwards) of supports 0..n under an arrangement, from the
// statics of the spans meeting at each: a point load standing on a support goes to
// it. 0 at the free end of a cantilever.
std::vector<double> reactionsUnder(const CombinedBeam& beam, const Arrangement& arrangement);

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

// The deflection (mm, downwards) of span s at x m from its left end under an
// arrangement, elastic: each term's bending of the span (EI w'' = -M) on the chord
// of its support displacements, a cantilever turning with its support. 0 unless
// the beam's stiffness is absolute.
double deflectionUnder(const CombinedBeam& beam, const Arrangement& arrangement, int span, double x);

// The greatest downward deflection of a span over every arrangement and every
// abscissa (a cantilever's tip included), mm, at m from the span's left end, named
// as the reactions are; for the long term the beam with every EI over (1 + creep),
// the springs and settlements as they are (the effective modulus: on rigid supports
// (1 + creep) times the elastic deflection). Elastic, on the
// uncracked section's EI, from the moments as the combination has them: a
// service state's (a redistribution, the ultimate state's alone, would leave the
// spans' turns at a support unequal). None unless the beam's stiffness is absolute.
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
// along every span as polylines whose chords stray by less than tolerance (mm, > 0),
// in the long term as above; a vertex at both ends of the span and wherever the curve
// changes its polynomial. None unless the beam's stiffness is absolute.
struct SpanDeflectionCurves {
    std::vector<CurvePoint> greatest;
    std::vector<CurvePoint> least;
};
std::vector<SpanDeflectionCurves> deflectionCurves(const CombinedBeam& beam, double tolerance, double creep = 0);

// Sets the concomitant of every moment and shear extreme of the envelope: the shear
// (kN) in the same arrangement at the abscissa where a moment is extreme, the moment
// (kNm) where a shear is. Where the shear jumps there (a point load, a support's
// reaction) it is the side of the larger magnitude, the one a shear check takes: at
// a support both spans' sides, at a span's end or inside it the span's own.
void addConcomitants(const CombinedBeam& beam, ExactEnvelope& envelope);
// The same beside the four shears at a point load: the moment there in the
// arrangement of each.
void addConcomitants(const CombinedBeam& beam, PointShearEnvelope& shears);
