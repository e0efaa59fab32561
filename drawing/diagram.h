#pragma once
// The diagram evaluator: the bending-moment diagram of every span and load
// condition, and on request the shear diagram and the hatching, as one ordered
// stream of straight segments in drawing units (1 unit = 1 cm along the beam).
// Segments are handed over as they are computed; none is kept.

#include <array>
#include <concepts>
#include <type_traits>
#include <vector>

#include "base/number_text.h"
#include "beam/beam_data.h"
#include "analysis/span_state.h"

// What a segment is part of, for a drawing that puts each kind on its own layer.
enum class SegmentKind : unsigned char {
    axis,            // the moment axis, later the shear axis
    momentCurve,     // M(x) of one span and condition, in pieces one step long
    momentHatching,  // vertical, from the moment axis to the curve
    momentClosing,   // vertical at a span end, from the moment axis to the end moment
    shearLine,       // V(x) of one span and condition, and its vertical lines at both ends
    shearHatching,   // vertical, from the shear axis to the shear line
};

// Where the segments go: a reference to any callable taking (kind, x1, y1, x2, y2),
// the four values as float&. The callee may round the four values in place (the DXF
// writer does) and the evaluator carries the rounded values forward. One indirect
// call per segment.
class SegmentSink {
public:
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, SegmentSink> &&
                 std::invocable<F&, SegmentKind, float&, float&, float&, float&>)
    SegmentSink(F& callable)
        : context_(&callable),
          call_([](void* context, SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
              (*static_cast<F*>(context))(kind, x1, y1, x2, y2);
          }) {}

    void operator()(SegmentKind kind, float& x1, float& y1, float& x2, float& y2) const {
        call_(context_, kind, x1, y1, x2, y2);
    }

private:
    void* context_;
    void (*call_)(void*, SegmentKind, float&, float&, float&, float&);
};

// A segment's four values rounded in place as the DXF writer writes them, for a
// sink that draws the same points another way (the SVG picture, its bounds).
inline void roundSegment(float& x1, float& y1, float& x2, float& y2) {
    x1 = roundToThousandths(x1);
    y1 = roundToThousandths(y1);
    x2 = roundToThousandths(x2);
    y2 = roundToThousandths(y2);
}

// Streams every segment of the beam's drawing to the sink in drawing order. Draws
// nothing when spanCount is not a whole number from 1 to 19 or conditionCount not
// a whole number from 0 to 57. A segment with a coordinate that would be written
// infinite or undefined is not handed over (its values are still rounded and
// carried forward as if it had been written). Returns how many were not.
std::size_t evaluateDiagrams(const BeamData& beam, SegmentSink sink);

// The sampling step of the moment curves: 0.02 m when the shortest of the first
// spanCount spans is shorter than 1 m, otherwise 0.05 m.
float samplingStepFor(const BeamData& beam, int spanCount);

// ---- What the envelope shares with the drawing, so its lines fall on the curves ----

// Where one drawing puts things, worked out from the beam's options.
struct DiagramLayout {
    int spans = 0;
    int conditions = 0;
    // [1..spans], drawing units: pointX of the span before's length from its start.
    // The drawing moves each onto its value rounded to thousandths when it writes
    // the span's first closing line; all drawn after that starts there.
    std::array<float, maxSpans + 1> spanStart{};
    float samplingStep = 0;
    float hatchSpacing = 0;
    float endTolerance = 0;  // a sample this far past the span end is moved onto it
    float momentFactor = 0;  // drawing units per kNm
    float shearFactor = 0;   // drawing units per kN; 0 without the shear diagram
    float momentAxisY = 50;
    float shearAxisY = 0;
    bool hatched = false;
    bool drawShear = false;
};

// False, and nothing to draw, when the counts are out of range (see evaluateDiagrams).
bool diagramLayout(const BeamData& beam, DiagramLayout& layout);

// One span under one load condition as the drawing holds it: in single, with V(0)
// worked out once in double (analysis/span_state.h has the closed forms).
struct SpanValues {
    float length;
    float q;
    float ms;
    float md;
    double slope;      // (MD - MS) / L + Q x L / 2: the left-end shear, in double
    float leftShear;   // the slope in single: the shear line starts there
    float rightShear;  // leftShear - Q x L
};
SpanValues spanValues(const BeamData& beam, int span, int condition);

// M(x) from the span's V(0), in double.
double momentAt(const SpanValues& s, double x);

// The drawing abscissa of x metres into a span that starts at start.
float pointX(float x, float start);
// The ordinate of a moment: positive (sagging) moments below the moment axis.
float momentY(const DiagramLayout& layout, double moment);
// The ordinate of a shear: positive shears above the shear axis.
float shearY(const DiagramLayout& layout, double shear);

// The abscissae of a span's moment curve after x = 0, in metres: h, then each sum
// x + h rounded to single. The first one on or past the span end (by at most the
// end tolerance) is moved onto the end and is the last; one that would pass it by
// more ends the curve short of the end. When x + h no longer grows x, the span end
// comes next and last.
class MomentSamples {
public:
    MomentSamples(const DiagramLayout& layout, float length);
    bool next(float& x);  // false when the curve has ended

private:
    float length_;
    float step_;
    float limit_;
    float x_;
    bool ended_ = false;
};

// Where a span starts for all that is drawn after its first closing line: its start
// rounded to thousandths, as the writer rounds that line (with no condition there is
// no such line).
float drawnSpanStart(const DiagramLayout& layout, int span);

// The drawing cut into parts, in drawing order, that can be worked out apart from
// one another (on several threads): the moment axis; the moment diagram of every
// span under every condition; the shear axis; the shear diagram of every span of
// length other than 0 under every condition. evaluateDiagrams hands every part in
// order to its sink.
struct DiagramPart {
    enum class Kind { momentAxis, momentSpan, shearAxis, shearSpan } kind;
    int span = 0;
    int condition = 0;
};
std::vector<DiagramPart> diagramParts(const BeamData& beam, const DiagramLayout& layout);
// Returns how many segments of the part were not handed over.
std::size_t evaluateDiagramPart(const BeamData& beam, const DiagramLayout& layout, const DiagramPart& part,
                                SegmentSink sink);

// Hands the segment to the sink when all four values can be written; otherwise
// rounds them as the writer would, so what follows sees the same values either way.
void emitSegment(SegmentSink sink, SegmentKind kind, float& x1, float& y1, float& x2, float& y2);
