#pragma once
// The envelope of a continuous beam over every arrangement of its actions' factors,
// exact, by superposition. The beam is linear: every support moment and every M(x),
// V(x) is a sum over actions and spans of (factor) x (effect of that action's load
// on that span alone). So the effects are solved once per action and span, and the
// worst arrangement at any point is found term by term: each term takes whichever
// of its two factors is worse there. With several variable actions each leads in
// turn and the worst leader counts. No arrangement is searched.
//   BeamActions, EnvelopeRules      the beam, its actions' loads, the rules
//   combineActions, CombinedBeam    the unit effects, solved once
//   Arrangement, supportMomentsUnder, spanUnder
//                                   one choice of factors, and the beam under it
//   exactEnvelope, ExactEnvelope    the envelope with the arrangement of each value
//   envelopeAt, envelopeAlong       the envelope at points of a span, for a drawing
//   criticalArrangements            the arrangements to write as load conditions
//   spansUnderEach                  the beam under each of those arrangements, to draw
//   envelopeOfConditions            the envelope's values named by those conditions
//   pointLoadShears                 the shear envelope on both sides of point loads
//   envelopeBranchesOf              the envelope along every span as exact pieces, to draw
//
// Spans count from 1 in the functions' arguments and from 0 in the vectors (span s
// at [s - 1]); supports from 0 (the left end) to n (the right end).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "analysis/continuous_beam.h"
#include "analysis/envelope_curves.h"
#include "analysis/ntc_actions.h"
#include "analysis/span_results.h"
#include "analysis/span_loading.h"
#include "base/outcome.h"

// A support that settles: a permanent imposed displacement, combined with the
// factors of G1 (1,0 / 1,3 at the ultimate state, 1 in service), each settlement a
// term of its own.
struct SupportSettlement {
    int support = 0;     // 0..n
    double value = 0;    // m, downwards positive
};

// The beam and what each action puts on each span.
struct BeamActions {
    ContinuousBeam beam;
    std::vector<Action> actions;
    std::vector<std::vector<SpanLoading>> loads;  // [action][span - 1]
    std::vector<SupportSettlement> settlements;   // needs beam.absoluteStiffness
};

// The rules of the combination and the moment redistribution of NTC 4.1.1.1: every
// interior support moment (not that of an overhang, which statics fixes) times
// redistribution, the spans following by statics.
struct EnvelopeRules {
    CombinationRules combination;
    double redistribution = 1;
};

// A term of the sum: one action on one span, or, for a permanent action under the
// whole-beam rule, that action on every span (span 0).
// A settlement is a term of its own (settlement >= 0, its place in the input's
// settlements; action and span then mean nothing).
struct EnvelopeTerm {
    int action = 0;
    int span = 0;
    int settlement = -1;
};

// The beam with its unit effects solved.
struct CombinedBeam {
    BeamActions input;
    EnvelopeRules rules;
    // The support moments of action a's load on span s alone, factor 1, redistributed:
    // unitMoment[a][s - 1][k].
    std::vector<std::vector<std::vector<double>>> unitMoment;
    // The support displacements (m, downwards) of the same, supports 0..n:
    // unitDisplacement[a][s - 1][k]; 0 where a support is rigid.
    std::vector<std::vector<std::vector<double>>> unitDisplacement;
    // Settlement i alone, factor 1: the support moments (redistributed as above) and
    // the support displacements it causes, [i][k].
    std::vector<std::vector<double>> settlementMoment;
    std::vector<std::vector<double>> settlementDisplacement;
    std::vector<EnvelopeTerm> terms;
    std::vector<int> leaders;                           // as leaderChoices
    std::vector<std::vector<FactorPair>> termFactors;  // [leader's place in leaders][term]
};

// Solves the unit effects. Refused when the actions and loads do not match the
// beam, a load does not stand on its span, the beam cannot be solved, or a
// settlement stands on no support of the beam or under a cantilever's free end.
Outcome<CombinedBeam> combineActions(const BeamActions& input, const EnvelopeRules& rules);

// One arrangement: the factor of every action on every span, and which variable
// action leads (-1: none).
struct Arrangement {
    int leader = -1;
    std::vector<std::vector<double>> factor;  // [action][span - 1]
    std::vector<double> settlementFactor;     // [i], of the input's settlement i
    bool operator==(const Arrangement& other) const {
        return factor == other.factor && settlementFactor == other.settlementFactor;
    }
};

// What one term does alone, factor 1: to span s as a loaded span (its own load where
// the term covers the span, and the end moments it causes there), and at support k
// its moment and its displacement (m, downwards).
LoadedSpan termOnSpan(const CombinedBeam& beam, const EnvelopeTerm& term, int span);
double termSupportMoment(const CombinedBeam& beam, const EnvelopeTerm& term, int k);
double termSupportDisplacement(const CombinedBeam& beam, const EnvelopeTerm& term, int k);

// The greatest (or least) sum of the terms' values (termValue[t] of beam.terms[t],
// factor 1) over every leader, each term at its worse factor (a value of zero at its
// favourable one); of equal sums the first leader. Its arrangement, factor by term.
struct TermPick {
    double value = 0;
    int leader = -1;
    std::vector<double> factor;  // [t]
};
TermPick worstPick(const CombinedBeam& beam, const std::vector<double>& termValue, bool greatest);
Arrangement arrangementOf(const CombinedBeam& beam, const TermPick& pick);

// Under an arrangement: the support moments, and span s with its loading (the sum
// of every action's load times its factor) and its end moments.
std::vector<double> supportMomentsUnder(const CombinedBeam& beam, const Arrangement& arrangement);
LoadedSpan spanUnder(const CombinedBeam& beam, const Arrangement& arrangement, int span);

// The exact envelope in the results' shape (analysis/span_results.h), with the
// arrangement behind each value. The conditions of the values are 0: arrangements
// are not load conditions until some are written. Of equal values the first leader
// and the leftmost point count; a term whose effect is zero there takes its
// favourable factor. The least end moments of a span are its supports' least moments.
struct SpanArrangements {
    Arrangement greatestMoment;  // anywhere along the span, ends included
    Arrangement leastMoment;
    Arrangement leftGreatestShear;  // V just right of x = 0
    Arrangement leftLeastShear;
    Arrangement rightGreatestShear;  // V just left of x = L
    Arrangement rightLeastShear;
};

struct ExactEnvelope {
    Envelope values;
    std::vector<Arrangement> support;  // of the least moment of supports 0..n
    std::vector<SpanArrangements> span;
};
ExactEnvelope exactEnvelope(const CombinedBeam& beam);

// The envelope at x on span s: the greatest and least M just right of x (momentAt's
// side, where a couple stands), and of the shear just left and just right of x (at
// the span's ends both mean inside the span, as in analysis/span_loading.h).
struct EnvelopeAt {
    double momentMax = 0;
    double momentMin = 0;
    double shearLeftMax = 0;
    double shearLeftMin = 0;
    double shearRightMax = 0;
    double shearRightMin = 0;
};
EnvelopeAt envelopeAt(const CombinedBeam& beam, int span, double x);
// The same at many points of one span, its terms worked out once: for a drawing.
std::vector<EnvelopeAt> envelopeAlong(const CombinedBeam& beam, int span, const std::vector<double>& x);

// The arrangements a drawing of the envelope needs: the one of each support's least
// moment where a support takes moment (interior supports and fixed ends), then the
// one of each span's greatest moment where some arrangement sags the span (none for
// a cantilever that only hogs); one that repeats an earlier one is left out, its
// support or span told with the earlier one.
struct CriticalArrangement {
    Arrangement arrangement;
    std::vector<int> supports;  // whose least moment it gives
    std::vector<int> spans;     // whose greatest moment it gives
};
std::vector<CriticalArrangement> criticalArrangements(const CombinedBeam& beam, const ExactEnvelope& envelope);

// Span s under arrangement w at [w][s - 1].
std::vector<std::vector<LoadedSpan>> spansUnderEach(const CombinedBeam& beam,
                                                    const std::vector<CriticalArrangement>& arrangements);

// The envelope's values, each with the first of the conditions (from 1, in order)
// whose arrangement gives it there, 0 when none does: worked out from the
// arrangements' factors, not from loads rounded into a file.
Envelope envelopeOfConditions(const CombinedBeam& beam, const ExactEnvelope& envelope,
                              const std::vector<CriticalArrangement>& conditions);

// The two rules the envelope's values are picked and named by, and the other
// results worked out the same way (analysis/support_results.h): the factor of a
// pair that makes value times factor the greatest (least), the favourable one for
// a value of zero; and e named by the first of the conditions whose value
// valueOf(w) is e's to the rounding of a sum of effects, 0 when none is.
double worseFactor(const FactorPair& pair, double value, bool greatest);
void nameCondition(Extreme& e, const std::function<double(std::size_t)>& valueOf, std::size_t conditions);

// The shear envelope on both sides of every point load strictly inside a span,
// where the shear jumps (any action's load of a force other than 0; each place
// once, in order along the beam): the greatest and least V just left and just right
// of it, each named as envelopeOfConditions names its values.
struct PointShearEnvelope {
    int span = 0;   // from 1
    double at = 0;  // m from the span's left end
    Extreme leftGreatest;
    Extreme leftLeast;
    Extreme rightGreatest;
    Extreme rightLeast;
};
std::vector<PointShearEnvelope> pointLoadShears(const CombinedBeam& beam,
                                                const std::vector<CriticalArrangement>& conditions);

// The envelope along every span as pieces (analysis/envelope_curves.h): the greatest
// and least moment and shear of every arrangement at every abscissa, cut at every
// load, at every root of a term's effect (where a factor flips) and wherever one
// leader overtakes another.
std::vector<SpanEnvelopeCurves> envelopeBranchesOf(const CombinedBeam& beam);
