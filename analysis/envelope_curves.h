#pragma once
// The envelope along the beam as a drawing needs it, exact: for every span the
// greatest and least moment and shear at every abscissa, as pieces on which each is
// one polynomial, and the polylines a sheet draws of them.
//   EnvelopePiece, EnvelopeBranch   a piece of a branch, and a branch along a span
//   SpanEnvelopeCurves              the four branches of one span
//   envelopeBranchesOf              of a set of load conditions (a data file's)
//   envelopeBranchesOf (exact_envelope.h) of every arrangement of an NTC combination
//   upperEnvelope                   the greatest (least) of several polynomials on
//                                   an interval, cut where one overtakes another
//   CurvePoint, polylineOf          a branch as points, a vertex at every end of a
//                                   piece and at every root, the chord error bounded
//   shiftedEnvelope                 the moment envelope shifted by a1, its two branches
//   SheetCurves, sheetCurvesOf      what a labelled sheet draws: the diagrams of its
//                                   conditions, the envelope and the shifted envelope
// Spans count from 1 in the arguments and from 0 in the vectors; x in m from the
// span's left end; moments in kNm, shears in kN, signs as everywhere.

#include <vector>

#include "analysis/span_loading.h"
#include "beam/beam_model.h"

struct EnvelopePiece {
    double from = 0;
    double to = 0;
    Polynomial value;  // a moment's cubic under a trapezoid, a shear's one degree less
};
// Pieces in order along the span, end to end; a shear branch jumps between two
// pieces where a point load stands, a moment branch where a couple does.
using EnvelopeBranch = std::vector<EnvelopePiece>;

struct SpanEnvelopeCurves {
    EnvelopeBranch greatestMoment;
    EnvelopeBranch leastMoment;
    EnvelopeBranch greatestShear;
    EnvelopeBranch leastShear;
};

// The greatest (or least) of the candidates on [from, to], as pieces: cut wherever
// one candidate overtakes another, a neighbouring piece of the same candidate
// joined. Appended to out, joined to its last piece when that one goes on with the
// same polynomial.
void upperEnvelope(const std::vector<Polynomial>& candidates, double from, double to, bool greatest,
                   EnvelopeBranch& out);

// The envelope over load conditions: spans[c][s - 1] is span s under condition c.
// A span of length 0 has no pieces.
std::vector<SpanEnvelopeCurves> envelopeBranchesOf(const std::vector<std::vector<LoadedSpan>>& conditions);

// A point of a curve: x in m from the span's left end and its value.
struct CurvePoint {
    double x = 0;
    double value = 0;
    bool operator==(const CurvePoint&) const = default;
};

// A branch as a polyline: a vertex at both ends of every piece (two at one x where
// the branch jumps) and at every root inside a piece; between vertices the chord
// strays from the curve by less than tolerance (> 0): by at most w^2 / 8 times the
// greatest |p''| over a chord of width w, which on a piece is at one of its ends.
std::vector<CurvePoint> polylineOf(const EnvelopeBranch& branch, double tolerance);

// The greatest and least of a branch's values over the span, 0 when it has none.
double largestMagnitude(const EnvelopeBranch& branch);

// The moment envelope shifted by a1 (> 0) for the anchorage of the bars: at every
// abscissa x along the beam the greatest moment of the envelope over [x - a1, x + a1]
// clipped to the beam (the sagging branch) and the least (the hogging branch), worked
// exactly on the pieces (the extreme of a piece over an interval is at an end or at
// a root of its slope). One polyline per span and branch, a vertex at both ends, a1 from
// every end of a piece and from every extreme of one; refined until the chord strays
// by less than tolerance.
struct ShiftedBranches {
    std::vector<CurvePoint> sagging;
    std::vector<CurvePoint> hogging;
};
// The shifted envelope's value at x m from the beam's left end, as the polylines
// take it.
double shiftedMomentAt(const std::vector<SpanEnvelopeCurves>& envelope, const std::vector<double>& lengths, double x,
                       double a1, bool sagging);
std::vector<ShiftedBranches> shiftedEnvelope(const std::vector<SpanEnvelopeCurves>& envelope,
                                             const std::vector<double>& lengths, double a1, double tolerance);

// What a labelled sheet draws of a beam's results, all of it worked out here:
// the diagram of every span under every condition drawn, the envelope's four
// polylines of every span and, with a1 > 0, the two shifted branches.
struct SpanEnvelopePolylines {
    std::vector<CurvePoint> greatestMoment;
    std::vector<CurvePoint> leastMoment;
    std::vector<CurvePoint> greatestShear;
    std::vector<CurvePoint> leastShear;
};
struct SheetCurves {
    std::vector<double> lengths;                       // m, span s at [s - 1]
    std::vector<std::vector<LoadedSpan>> conditions;   // [condition][s - 1], the diagrams
    std::vector<SpanEnvelopePolylines> envelope;       // [s - 1]
    double shift = 0;                                  // a1, m; 0: no shifted envelope
    std::vector<ShiftedBranches> shifted;              // [s - 1] when shift > 0
};

// The chord error the sheet's polylines keep under: half of one per cent of the
// largest moment (shear) of the envelope.
inline constexpr double chordErrorShare = 0.005;

SheetCurves sheetCurvesOf(std::vector<std::vector<LoadedSpan>> conditions,
                          const std::vector<SpanEnvelopeCurves>& envelope, double shift);

// A data file's load conditions as loaded spans, [c - 1][s - 1]: span s under
// condition c carries its uniform load Q and its end moments MS and MD, the values
// the tables (envelopeOf) take.
std::vector<std::vector<LoadedSpan>> loadedConditionsOf(const BeamModel& beam);
