#include "drawing/envelope.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "base/number_text.h"

// Values are worked in double and rounded to single where they are stored, with the
// drawing's own formulas, so each vertex falls exactly on a drawn curve.

namespace {
float single(double v) { return static_cast<float>(v); }

// One span's values under every condition: all the envelope keeps.
struct SpanConditions {
    std::array<SpanValues, maxConditions> of;
    int count = 0;
};

SpanConditions spanConditions(const BeamData& beam, const DiagramLayout& layout, int span) {
    SpanConditions all;
    all.count = layout.conditions;
    for (int c = 1; c <= layout.conditions; ++c) all.of[static_cast<std::size_t>(c - 1)] = spanValues(beam, span, c);
    return all;
}

// A line handed over vertex by vertex; the sink's rounding of each vertex is
// carried on to the next segment, as the curves do.
struct Polyline {
    SegmentSink sink;
    SegmentKind kind;
    float x = 0;
    float y = 0;
    bool started = false;

    void to(float nextX, float nextY) {
        if (started) emitSegment(sink, kind, x, y, nextX, nextY);
        x = nextX;
        y = nextY;
        started = true;
    }
};

// The larger (or smaller) of two values; an undefined one never wins.
bool beats(double candidate, double best, bool largest) {
    if (std::isnan(best)) return !std::isnan(candidate);
    return largest ? candidate > best : candidate < best;
}

template <class ValueOf>
double extremeOver(const SpanConditions& all, bool largest, ValueOf valueOf) {
    double best = NAN;
    for (int c = 0; c < all.count; ++c) {
        const double v = valueOf(all.of[static_cast<std::size_t>(c)]);
        if (beats(v, best, largest)) best = v;
    }
    return best;
}

void streamMomentEnvelope(const DiagramLayout& layout, const SpanConditions& all, float start, bool largest,
                          SegmentSink sink) {
    const float length = all.of[0].length;
    MomentSamples samples(layout, length);
    float x = 0;
    if (!samples.next(x)) return;  // no curve
    Polyline line{sink, largest ? SegmentKind::largestMoment : SegmentKind::smallestMoment};
    // At x = 0 the curves start on MS.
    line.to(start, momentY(layout, extremeOver(all, largest, [](const SpanValues& s) { return static_cast<double>(s.ms); })));
    do {
        const double m = extremeOver(all, largest, [x](const SpanValues& s) { return momentAt(s, x); });
        line.to(pointX(x, start), momentY(layout, m));
    } while (samples.next(x));
}

// The largest of the lines a + (b - a) t over 0 <= t <= 1 (the smallest with
// sign -1: the largest of the lines negated), vertex by vertex. The envelope of
// lines is the upper hull: from the highest line at t = 0, each next piece is the
// line of larger slope that overtakes the current one first.
template <class Vertex>
void lineEnvelope(const SpanConditions& all, double sign, Vertex vertex) {
    std::array<double, maxConditions> a{};
    std::array<double, maxConditions> slope{};
    std::array<bool, maxConditions> usable{};
    int current = -1;
    for (int c = 0; c < all.count; ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        a[i] = sign * all.of[i].leftShear;
        slope[i] = sign * all.of[i].rightShear - a[i];
        // A line with an undefined or infinite end is not drawn either.
        usable[i] = std::isfinite(a[i]) && std::isfinite(slope[i]);
        if (!usable[i]) continue;
        const std::size_t k = static_cast<std::size_t>(current);
        if (current < 0 || a[i] > a[k] || (a[i] == a[k] && slope[i] > slope[k])) current = c;
    }
    if (current < 0) return;
    double t = 0;
    vertex(0.0, a[static_cast<std::size_t>(current)] * sign);
    for (;;) {
        const std::size_t k = static_cast<std::size_t>(current);
        int next = -1;
        double nextT = 1;
        for (int c = 0; c < all.count; ++c) {
            const std::size_t i = static_cast<std::size_t>(c);
            if (!usable[i] || !(slope[i] > slope[k])) continue;
            double crossing = (a[k] - a[i]) / (slope[i] - slope[k]);
            if (crossing < t) crossing = t;  // already level: it takes over here
            const std::size_t n = static_cast<std::size_t>(next);
            if (crossing < nextT || (next >= 0 && crossing == nextT && slope[i] > slope[n])) {
                next = c;
                nextT = crossing;
            }
        }
        // The slope grows at every piece, so this ends within the conditions.
        if (next < 0) break;
        current = next;
        t = nextT;
        const std::size_t n = static_cast<std::size_t>(next);
        vertex(t, (a[n] + slope[n] * t) * sign);
    }
    const std::size_t k = static_cast<std::size_t>(current);
    vertex(1.0, (a[k] + slope[k]) * sign);
}

void streamShearEnvelope(const DiagramLayout& layout, const SpanConditions& all, float start, bool largest,
                         SegmentSink sink) {
    const float length = all.of[0].length;
    const float end = pointX(length, start);
    Polyline line{sink, largest ? SegmentKind::largestShear : SegmentKind::smallestShear};
    lineEnvelope(all, largest ? 1 : -1, [&](double t, double shear) {
        // The ends exactly where the shear lines end, to the same rounded values.
        const float x = t == 0 ? start : t == 1 ? end : pointX(single(t * length), start);
        const float y = t == 0 || t == 1 ? shearY(layout, single(shear)) : shearY(layout, shear);
        line.to(x, y);
    });
}

}  // namespace

void evaluateEnvelope(const BeamData& beam, SegmentSink sink) {
    DiagramLayout layout;
    if (!diagramLayout(beam, layout) || layout.conditions == 0) return;
    for (int i = 1; i <= layout.spans; ++i) {
        const SpanConditions all = spanConditions(beam, layout, i);
        for (bool largest : {true, false}) streamMomentEnvelope(layout, all, drawnSpanStart(layout, i), largest, sink);
    }
    if (!layout.drawShear) return;
    for (int i = 1; i <= layout.spans; ++i) {
        // As in the drawing: a span of length 0 has no shear.
        if (beam.spanLength[i] == 0) continue;
        const SpanConditions all = spanConditions(beam, layout, i);
        for (bool largest : {true, false}) streamShearEnvelope(layout, all, drawnSpanStart(layout, i), largest, sink);
    }
}
