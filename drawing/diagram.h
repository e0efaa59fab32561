#pragma once
// The diagram evaluator: the bending-moment diagram of every span and load
// condition, and on request the shear diagram and the hatching, as one ordered
// stream of straight segments in drawing units (1 unit = 1 cm along the beam).
// Segments are handed over as they are computed; none is kept.

#include <concepts>
#include <type_traits>

#include "beam/beam_data.h"

// Where the segments go: a reference to any callable taking (x1, y1, x2, y2) as
// float&. The callee may round the four values in place (the DXF writer does) and
// the evaluator carries the rounded values forward. One indirect call per segment.
class SegmentSink {
public:
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, SegmentSink> &&
                 std::invocable<F&, float&, float&, float&, float&>)
    SegmentSink(F& callable)
        : context_(&callable), call_([](void* context, float& x1, float& y1, float& x2, float& y2) {
              (*static_cast<F*>(context))(x1, y1, x2, y2);
          }) {}

    void operator()(float& x1, float& y1, float& x2, float& y2) const { call_(context_, x1, y1, x2, y2); }

private:
    void* context_;
    void (*call_)(void*, float&, float&, float&, float&);
};

// Streams every segment of the beam's drawing to the sink in drawing order. Draws
// nothing when spanCount is not a whole number from 1 to 19 or conditionCount not
// a whole number from 0 to 57. A segment with a coordinate that would be written
// infinite or undefined is not handed over (its values are still rounded and
// carried forward as if it had been written).
void evaluateDiagrams(const BeamData& beam, SegmentSink sink);

// The sampling step of the moment curves: 0.02 m when the shortest of the first
// spanCount spans is shorter than 1 m, otherwise 0.05 m.
float samplingStepFor(const BeamData& beam, int spanCount);
