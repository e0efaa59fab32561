#pragma once
// One span under one load condition, and its moment M(x) and shear V(x): the one
// place they are written, for the drawing's curves and for the results alike.
// Every span is simply supported under its uniform load q and its two end moments.
// Signs: q positive downwards; moments positive when they stretch the lower fibres;
// V(x) positive as at the left end of a span under a downward load.

#include "beam/beam_data.h"
#include "beam/beam_model.h"

struct SpanState {
    double length = 0;  // m
    double q = 0;       // kN/m
    double ms = 0;      // kNm at the left end
    double md = 0;      // kNm at the right end
};

// Span s (from 1) under condition c (from 1) of the model.
inline SpanState spanState(const BeamModel& beam, int span, int condition) {
    const SpanLoadValues& load = beam.load(span, condition);
    return {beam.length[static_cast<std::size_t>(span - 1)], load.q, load.ms, load.md};
}

// The same of a record: only for the interactive program's bare DXF
// (drawing/diagram.cpp), which reads the record itself so that its single-precision
// drawing stays what it always was. The engine takes the model.
inline SpanState spanState(const BeamData& beam, int span, int condition) {
    const SpanLoad& load = beam.loads(span, condition);
    return {beam.spanLength[span], load.q, load.ms, load.md};
}

// V(0) = (MD - MS) / L + q L / 2.
inline double leftShear(const SpanState& s) { return (s.md - s.ms) / s.length + s.q * s.length / 2; }

// From V(0) worked out once, so that a caller who rounds it (the drawing keeps it in
// single) gets the line through the rounded value:
//   V(x) = V(0) - q x
//   M(x) = V(0) x + MS - q x^2 / 2, in this order of operations (the drawing's points
//          depend on it to the last bit).
inline double shearFrom(double leftShear, double q, double x) { return leftShear - q * x; }
inline double momentFrom(double leftShear, double ms, double q, double x) { return leftShear * x + (ms - x * x * q / 2); }

inline double shearAt(const SpanState& s, double x) { return shearFrom(leftShear(s), s.q, x); }
inline double momentAt(const SpanState& s, double x) { return momentFrom(leftShear(s), s.ms, s.q, x); }
