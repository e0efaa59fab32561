#pragma once
// The support moments of a continuous beam under uniform, point and partial loads
// on its spans, by the three-moment equation: on rigid supports, or with absolute
// stiffness on springs and settling supports too (the chords' turn in the equation,
// and a small dense system for the springs' give). Moments are in kNm, positive when
// they stretch the lower fibres, so a loaded continuous beam hangs on negative
// support moments. Plain vectors count spans from 0 (span s at [s - 1]) and
// supports from 0 (the left end) to n (the right end).

#include <string>
#include <string_view>
#include <vector>

#include "analysis/span_loading.h"
#include "base/outcome.h"
#include "beam/beam_model.h"

// How one end of the beam is held.
enum class BeamEnd {
    pinned,     // appoggio: the end support takes no moment
    fixed,      // incastro: the end does not turn
    cantilever  // sbalzo: the end span overhangs its support and its outer end is free
};

// The Italian word of an end (appoggio, incastro, sbalzo) and back, in either case.
std::string_view italianName(BeamEnd end);
bool parseBeamEnd(std::string_view word, BeamEnd& end);

struct BeamEnds {
    BeamEnd left = BeamEnd::pinned;
    BeamEnd right = BeamEnd::pinned;
};

// The most an absolute EI (kNm^2) and a spring (kN/m) may be: stiffer than any
// beam or support built, and far from where the solve loses its digits.
constexpr double mostAbsoluteStiffness = 1e9;
constexpr double mostSpringStiffness = 1e9;

struct ContinuousBeam {
    std::vector<double> length;     // m, 1 to 19 spans
    std::vector<double> stiffness;  // EI of each span; empty: 1 for every span
    BeamEnds ends;
    // stiffness is EI in kNm^2 (a beam file's ei, or a section and a concrete), not
    // only the ratio of the spans' EI: the beam then has deflections, and may stand
    // on springs and settle. Without springs and settlements the moments do not
    // depend on it.
    bool absoluteStiffness = false;
    // kN/m of the spring under each support 0..n, 0 where the support is rigid;
    // empty: every support rigid. Only with absolute stiffness; never under the free
    // end of a cantilever. At a fixed end the spring takes the place of the vertical
    // restraint, and the end still does not turn.
    std::vector<double> spring;
};

struct EndMoments {
    double ms = 0;  // at the left end of the span
    double md = 0;  // at the right end
};

struct BeamSolution {
    std::vector<double> supportMoment;  // supports 0..n; the free end of a cantilever is 0
    std::vector<EndMoments> spanEnds;   // MS and MD of every span
    // m, downwards positive, supports 0..n: a settlement given or a spring's give;
    // 0 at a rigid support that does not settle and at the free end of a cantilever
    // (whose deflection the span's own bending gives, analysis/support_results.h).
    std::vector<double> supportDisplacement;
};

// The support moments under load[s - 1] kN/m (downwards) on span s. Refused, with
// the reason, when a span's length or stiffness is not a positive finite number,
// a load is not finite, the vectors do not match the span count, or the beam is a
// mechanism: fewer than two supports that take no moment and no fixed end (one
// span with a cantilever and a pinned end, one span with two cantilevers, two
// spans that are both cantilevers).
Outcome<BeamSolution> solveContinuousBeam(const ContinuousBeam& beam, const std::vector<double>& load);

// The same under any loading of each span (loads[s - 1] on span s); also refused
// when a load does not stand on its span (analysis/span_loading.h).
Outcome<BeamSolution> solveContinuousBeam(const ContinuousBeam& beam, const std::vector<SpanLoading>& loads);

// The same with the supports settling: settlement[k] m downwards at support k
// (0..n, empty: none), each imposed whatever the support's spring (on a spring it
// is the spring's foot that settles: the spring's give adds to it). Refused as
// above, and when there are settlements or springs without absolute stiffness, a
// spring or a settlement stands under a cantilever's free end, a value is not a
// finite number, a spring is below 0 or above mostSpringStiffness, an absolute EI
// above mostAbsoluteStiffness, or the springs are so soft that the numbers
// overflow. Without springs and settlements the moments are those of the rigid
// supports to the bit, and do not change (but for rounding) when every EI is scaled.
Outcome<BeamSolution> solveContinuousBeam(const ContinuousBeam& beam, const std::vector<SpanLoading>& loads,
                                          const std::vector<double>& settlement);

// A support whose moment a redistribution may change: an interior support that is
// not the support of an overhang (whose moment statics fixes).
bool isRedistributableSupport(int support, int spans, BeamEnds ends);

// The model with MS and MD of every span in every load condition solved from its
// q values and span lengths, exact (the data file's fields are written at the
// edge, beam/condition_fields.h); the rest as it was. stiffness as in
// ContinuousBeam. The moment of every redistributable support is multiplied by
// redistribution (the spans follow by statics: q stays). Refused when the beam
// itself cannot be solved (no condition named) or a condition cannot
// ("condizione di carico c, ...").
Outcome<BeamModel> solveLoadConditions(const BeamModel& beam, BeamEnds ends, const std::vector<double>& stiffness = {},
                                       double redistribution = 1);

// How the ends of a data file's beam are held, read from its solved moments: an end
// moment other than zero in some condition is a fixed end; an end of moment zero
// whose shear is zero in every condition while the span carries a load is the
// free end of a cantilever; any other end is pinned.
BeamEnds endsFromMoments(const BeamModel& beam);

// The uniform load and the end moments of every loaded span, [c - 1][s - 1]: what
// a data file's load conditions hold of them (its spans carry uniform loads only).
std::vector<std::vector<SpanLoadValues>> uniformConditionsOf(const std::vector<std::vector<LoadedSpan>>& spans);
