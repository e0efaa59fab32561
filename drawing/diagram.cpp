#include "drawing/diagram.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "base/number_text.h"

// Every formula is worked in double and rounded to single where its result is
// stored, so every drawing has one answer whatever the compiler does inside it.

namespace {
float single(double v) { return static_cast<float>(v); }

// The values one drawing works with; made afresh for every call.
struct Drawing {
    SegmentSink sink;
    int spans = 0;
    int conditions = 0;
    std::array<float, maxSpans + 1> spanStart{};  // [1..spans]
    float samplingStep = 0;
    float hatchSpacing = 0;
    float endTolerance = 0;
    float momentFactor = 0;
    float shearFactor = 0;
    float momentAxisY = 50;
    float shearAxisY = 0;
    bool hatched = false;
    bool drawShear = false;

    // Hands the segment over when all four values can be written; otherwise rounds
    // them as the writer would, so what follows sees the same values either way.
    void emit(float& x1, float& y1, float& x2, float& y2) const {
        if (roundsToFinite(x1) && roundsToFinite(y1) && roundsToFinite(x2) && roundsToFinite(y2)) {
            sink(x1, y1, x2, y2);
            return;
        }
        x1 = roundToThousandths(x1);
        y1 = roundToThousandths(y1);
        x2 = roundToThousandths(x2);
        y2 = roundToThousandths(y2);
    }
    void emitCopies(float x1, float y1, float x2, float y2) const { emit(x1, y1, x2, y2); }
};

// The next sample along a span: x + h in single precision. When that no longer
// grows x (x very large against h), sampling would never end: false then.
bool advance(float& x, float step) {
    const float next = single(static_cast<double>(x) + step);
    if (!(next > x)) return false;
    x = next;
    return true;
}

struct SpanValues {
    float length;
    float q;
    float ms;
    float md;
    double slope;  // (MD - MS) / L + Q x L / 2: the left-end shear, part of every M(x)
};

SpanValues spanValues(const BeamData& beam, int span, int condition) {
    const SpanLoad& load = beam.loads(span, condition);
    const float length = beam.spanLength[span];
    const double slope =
        (static_cast<double>(load.md) - load.ms) / length + static_cast<double>(load.q) * length / 2;
    return {length, load.q, load.ms, load.md, slope};
}

// M(x) = ((MD - MS) / L + Q x L / 2) x x + (MS - x^2 x Q / 2), in double.
double momentAt(const SpanValues& s, double x) { return s.slope * x + (s.ms - x * x * s.q / 2); }

// The moment ordinate of x metres into the span.
float momentY(const Drawing& d, const SpanValues& s, float x) {
    const float negativeMoment = single(-momentAt(s, x));
    return single(static_cast<double>(d.momentFactor) * negativeMoment + d.momentAxisY);
}

float endMomentY(const Drawing& d, float endMoment) {
    return single(-static_cast<double>(endMoment) * d.momentFactor + d.momentAxisY);
}

float pointX(float x, float start) { return single(static_cast<double>(x) * 100 + start); }

void drawMomentCurve(const Drawing& d, const SpanValues& s, float start) {
    float currentX = start;
    float currentY = endMomentY(d, s.ms);
    float x = d.samplingStep;
    const float limit = single(static_cast<double>(s.length) + d.endTolerance);
    while (x <= limit) {
        // A sample on or past the span end is drawn on the end and closes the curve:
        // far along a long span x + h may round to no more than the limit again.
        const bool last = !(x < s.length);
        if (last) x = s.length;
        float pX = pointX(x, start);
        float pY = momentY(d, s, x);
        d.emit(currentX, currentY, pX, pY);
        if (last) break;
        currentX = pX;
        currentY = pY;
        // Stuck far along a huge span: one last sample on the span end.
        if (!advance(x, d.samplingStep)) x = s.length;
    }
}

void drawMomentHatching(const Drawing& d, const SpanValues& s, float start) {
    for (float x = d.hatchSpacing; x <= s.length;) {
        const float X = pointX(x, start);
        d.emitCopies(X, d.momentAxisY, X, momentY(d, s, x));
        if (!advance(x, d.hatchSpacing)) break;
    }
}

void drawMomentClosingLines(Drawing& d, const SpanValues& s, int span, bool firstCondition) {
    float& start = d.spanStart[static_cast<std::size_t>(span)];
    float x1 = start;
    float y1 = d.momentAxisY;
    float x2 = start;
    float y2 = endMomentY(d, s.ms);
    d.emit(x1, y1, x2, y2);
    // From here on the span starts where its first closing line was written.
    if (firstCondition) start = x1;
    const float end = pointX(s.length, start);
    d.emitCopies(end, d.momentAxisY, end, endMomentY(d, s.md));
}

void drawShearDiagram(const Drawing& d, const SpanValues& s, float start) {
    const float v0 = single(s.slope);
    const float v1 = single(static_cast<double>(v0) - static_cast<double>(s.q) * s.length);
    const float y0 = single(static_cast<double>(d.shearFactor) * v0 + d.shearAxisY);
    const float y1 = single(static_cast<double>(d.shearFactor) * v1 + d.shearAxisY);
    const float end = pointX(s.length, start);
    d.emitCopies(start, y0, end, y1);
    if (d.hatched) {
        for (float x = d.hatchSpacing; x <= s.length;) {
            const float X = pointX(x, start);
            const float y = single((static_cast<double>(v0) - static_cast<double>(s.q) * x) * d.shearFactor + d.shearAxisY);
            d.emitCopies(X, d.shearAxisY, X, y);
            if (!advance(x, d.hatchSpacing)) break;
        }
    }
    d.emitCopies(start, d.shearAxisY, start, y0);
    d.emitCopies(end, d.shearAxisY, end, y1);
}

bool isYes(const std::string& answer) {
    return answer.size() == 1 && std::toupper(static_cast<unsigned char>(answer[0])) == 'S';
}
}  // namespace

float samplingStepFor(const BeamData& beam, int spanCount) {
    float shortest = 9999999;
    for (int i = 1; i <= spanCount; ++i)
        if (beam.spanLength[i] < shortest) shortest = beam.spanLength[i];
    return shortest < 1 ? 0.02f : 0.05f;
}

void evaluateDiagrams(const BeamData& beam, SegmentSink sink) {
    if (!isWholeCount(beam.spanCount, 1, maxSpans) || !isWholeCount(beam.conditionCount, 0, maxConditions)) return;

    Drawing d{sink};
    d.spans = static_cast<int>(beam.spanCount);
    d.conditions = static_cast<int>(beam.conditionCount);
    const DrawingOptions& options = beam.options;
    d.hatched = isYes(options.hatched);
    d.drawShear = options.drawShear == "S";

    d.spanStart[1] = 0;
    for (int i = 2; i <= d.spans; ++i)
        d.spanStart[static_cast<std::size_t>(i)] =
            pointX(beam.spanLength[i - 1], d.spanStart[static_cast<std::size_t>(i - 1)]);
    d.samplingStep = samplingStepFor(beam, d.spans);
    d.hatchSpacing = single(static_cast<double>(d.samplingStep) * 2.5);
    d.endTolerance = single(static_cast<double>(d.samplingStep) * 0.98);
    d.momentFactor = single(static_cast<double>(options.lengthScale) / options.momentScale);
    if (d.drawShear) d.shearFactor = single(static_cast<double>(options.lengthScale) / options.shearScale);
    d.momentAxisY = 50;

    const auto lastSpanEnd = [&] {
        return pointX(beam.spanLength[d.spans], d.spanStart[static_cast<std::size_t>(d.spans)]);
    };
    {
        float axisEnd = lastSpanEnd();
        float axisY = d.momentAxisY;
        d.emit(d.spanStart[1], d.momentAxisY, axisEnd, axisY);
    }
    for (int i = 1; i <= d.spans; ++i) {
        for (int c = 1; c <= d.conditions; ++c) {
            const SpanValues s = spanValues(beam, i, c);
            const float start = d.spanStart[static_cast<std::size_t>(i)];
            drawMomentCurve(d, s, start);
            if (d.hatched) drawMomentHatching(d, s, start);
            drawMomentClosingLines(d, s, i, c == 1);
        }
    }

    if (!d.drawShear) return;
    d.shearAxisY = roundToThousandths(single(50 - static_cast<double>(options.axisDistance)));
    d.emitCopies(d.spanStart[1], d.shearAxisY, lastSpanEnd(), d.shearAxisY);
    for (int i = 1; i <= d.spans; ++i) {
        // A span of length 0 has no shear: its end shears divide by zero.
        if (beam.spanLength[i] == 0) continue;
        for (int c = 1; c <= d.conditions; ++c)
            drawShearDiagram(d, spanValues(beam, i, c), d.spanStart[static_cast<std::size_t>(i)]);
    }
}
