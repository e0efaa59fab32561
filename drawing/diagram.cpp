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

// Hands the segment over when all four values can be written; otherwise rounds
// them as the writer would, so what follows sees the same values either way.
inline bool handOver(const SegmentSink& sink, SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
    if (roundsToFinite(x1) && roundsToFinite(y1) && roundsToFinite(x2) && roundsToFinite(y2)) {
        sink(kind, x1, y1, x2, y2);
        return true;
    }
    x1 = roundToThousandths(x1);
    y1 = roundToThousandths(y1);
    x2 = roundToThousandths(x2);
    y2 = roundToThousandths(y2);
    return false;
}

// The values one drawing works with; made afresh for every call.
struct Drawing : DiagramLayout {
    SegmentSink sink;
    mutable std::size_t dropped = 0;  // segments not handed over: a value would not be finite

    void emit(SegmentKind kind, float& x1, float& y1, float& x2, float& y2) const {
        if (!handOver(sink, kind, x1, y1, x2, y2)) ++dropped;
    }
    void emitCopies(SegmentKind kind, float x1, float y1, float x2, float y2) const { emit(kind, x1, y1, x2, y2); }
};

// The next sample along a span: x + h in single precision. When that no longer
// grows x (x very large against h), sampling would never end: false then.
bool advance(float& x, float step) {
    const float next = single(static_cast<double>(x) + step);
    if (!(next > x)) return false;
    x = next;
    return true;
}

float endMomentY(const Drawing& d, float endMoment) {
    return single(-static_cast<double>(endMoment) * d.momentFactor + d.momentAxisY);
}

// The moment ordinate of x metres into the span.
float momentY(const Drawing& d, const SpanValues& s, float x) { return momentY(d, momentAt(s, x)); }

void drawMomentCurve(const Drawing& d, const SpanValues& s, float start) {
    float currentX = start;
    float currentY = endMomentY(d, s.ms);
    MomentSamples samples(d, s.length);
    for (float x; samples.next(x);) {
        float pX = pointX(x, start);
        float pY = momentY(d, s, x);
        d.emit(SegmentKind::momentCurve, currentX, currentY, pX, pY);
        currentX = pX;
        currentY = pY;
    }
}

void drawMomentHatching(const Drawing& d, const SpanValues& s, float start) {
    for (float x = d.hatchSpacing; x <= s.length;) {
        const float X = pointX(x, start);
        d.emitCopies(SegmentKind::momentHatching, X, d.momentAxisY, X, momentY(d, s, x));
        if (!advance(x, d.hatchSpacing)) break;
    }
}

void drawMomentClosingLines(Drawing& d, const SpanValues& s, int span, bool firstCondition) {
    float& start = d.spanStart[static_cast<std::size_t>(span)];
    float x1 = start;
    float y1 = d.momentAxisY;
    float x2 = start;
    float y2 = endMomentY(d, s.ms);
    d.emit(SegmentKind::momentClosing, x1, y1, x2, y2);
    // From here on the span starts where its first closing line was written.
    if (firstCondition) start = x1;
    const float end = pointX(s.length, start);
    d.emitCopies(SegmentKind::momentClosing, end, d.momentAxisY, end, endMomentY(d, s.md));
}

void drawShearDiagram(const Drawing& d, const SpanValues& s, float start) {
    const float v0 = s.leftShear;
    const float y0 = shearY(d, v0);
    const float y1 = shearY(d, s.rightShear);
    const float end = pointX(s.length, start);
    d.emitCopies(SegmentKind::shearLine, start, y0, end, y1);
    if (d.hatched) {
        for (float x = d.hatchSpacing; x <= s.length;) {
            const float X = pointX(x, start);
            const float y = single((static_cast<double>(v0) - static_cast<double>(s.q) * x) * d.shearFactor + d.shearAxisY);
            d.emitCopies(SegmentKind::shearHatching, X, d.shearAxisY, X, y);
            if (!advance(x, d.hatchSpacing)) break;
        }
    }
    d.emitCopies(SegmentKind::shearLine, start, d.shearAxisY, start, y0);
    d.emitCopies(SegmentKind::shearLine, end, d.shearAxisY, end, y1);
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

bool diagramLayout(const BeamData& beam, DiagramLayout& d) {
    if (!isWholeCount(beam.spanCount, 1, maxSpans) || !isWholeCount(beam.conditionCount, 0, maxConditions))
        return false;
    d = DiagramLayout{};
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
    if (d.drawShear) {
        d.shearFactor = single(static_cast<double>(options.lengthScale) / options.shearScale);
        d.shearAxisY = roundToThousandths(single(50 - static_cast<double>(options.axisDistance)));
    }
    d.momentAxisY = 50;
    return true;
}

SpanValues spanValues(const BeamData& beam, int span, int condition) {
    const SpanLoad& load = beam.loads(span, condition);
    const float length = beam.spanLength[span];
    const double slope =
        (static_cast<double>(load.md) - load.ms) / length + static_cast<double>(load.q) * length / 2;
    const float leftShear = single(slope);
    const float rightShear = single(static_cast<double>(leftShear) - static_cast<double>(load.q) * length);
    return {length, load.q, load.ms, load.md, slope, leftShear, rightShear};
}

double momentAt(const SpanValues& s, double x) { return s.slope * x + (s.ms - x * x * s.q / 2); }

float pointX(float x, float start) { return single(static_cast<double>(x) * 100 + start); }

float momentY(const DiagramLayout& layout, double moment) {
    const float negativeMoment = single(-moment);
    return single(static_cast<double>(layout.momentFactor) * negativeMoment + layout.momentAxisY);
}

float shearY(const DiagramLayout& layout, double shear) {
    return single(static_cast<double>(layout.shearFactor) * shear + layout.shearAxisY);
}

MomentSamples::MomentSamples(const DiagramLayout& layout, float length)
    : length_(length),
      step_(layout.samplingStep),
      limit_(single(static_cast<double>(length) + layout.endTolerance)),
      x_(layout.samplingStep) {}

bool MomentSamples::next(float& x) {
    if (ended_ || !(x_ <= limit_)) return false;
    // A sample on or past the span end is drawn on the end and closes the curve:
    // far along a long span x + h may round to no more than the limit again.
    if (!(x_ < length_)) {
        x_ = length_;
        ended_ = true;
    }
    x = x_;
    // Stuck far along a huge span: one last sample on the span end.
    if (!ended_ && !advance(x_, step_)) x_ = length_;
    return true;
}

void emitSegment(SegmentSink sink, SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
    handOver(sink, kind, x1, y1, x2, y2);
}

std::size_t evaluateDiagrams(const BeamData& beam, SegmentSink sink) {
    Drawing d{{}, sink};
    if (!diagramLayout(beam, d)) return 0;

    const auto lastSpanEnd = [&] {
        return pointX(beam.spanLength[d.spans], d.spanStart[static_cast<std::size_t>(d.spans)]);
    };
    {
        float axisEnd = lastSpanEnd();
        float axisY = d.momentAxisY;
        d.emit(SegmentKind::axis, d.spanStart[1], d.momentAxisY, axisEnd, axisY);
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

    if (!d.drawShear) return d.dropped;
    d.emitCopies(SegmentKind::axis, d.spanStart[1], d.shearAxisY, lastSpanEnd(), d.shearAxisY);
    for (int i = 1; i <= d.spans; ++i) {
        // A span of length 0 has no shear: its end shears divide by zero.
        if (beam.spanLength[i] == 0) continue;
        for (int c = 1; c <= d.conditions; ++c)
            drawShearDiagram(d, spanValues(beam, i, c), d.spanStart[static_cast<std::size_t>(i)]);
    }
    return d.dropped;
}

std::vector<DiagramPart> diagramParts(const BeamData& beam) {
    std::vector<DiagramPart> parts;
    DiagramLayout layout;
    if (!diagramLayout(beam, layout)) return parts;
    parts.push_back({DiagramPart::Kind::momentAxis});
    for (int i = 1; i <= layout.spans; ++i)
        for (int c = 1; c <= layout.conditions; ++c) parts.push_back({DiagramPart::Kind::momentSpan, i, c});
    if (!layout.drawShear) return parts;
    parts.push_back({DiagramPart::Kind::shearAxis});
    for (int i = 1; i <= layout.spans; ++i) {
        if (beam.spanLength[i] == 0) continue;
        for (int c = 1; c <= layout.conditions; ++c) parts.push_back({DiagramPart::Kind::shearSpan, i, c});
    }
    return parts;
}

std::size_t evaluateDiagramPart(const BeamData& beam, const DiagramPart& part, SegmentSink sink) {
    Drawing d{{}, sink};
    if (!diagramLayout(beam, d)) return 0;
    // Where the parts before this one moved the span starts: the moment axis rounds
    // the first span's start, and the first closing line of every span rounds its own.
    const auto rounded = [](float& start) { start = roundToThousandths(start); };
    const auto startAfterMoments = [&](int span) {
        float& start = d.spanStart[static_cast<std::size_t>(span)];
        if (span == 1) rounded(start);
        if (d.conditions >= 1) rounded(start);
    };
    const auto lastSpanEnd = [&] {
        return pointX(beam.spanLength[d.spans], d.spanStart[static_cast<std::size_t>(d.spans)]);
    };
    switch (part.kind) {
        case DiagramPart::Kind::momentAxis: {
            float axisEnd = lastSpanEnd();
            float axisY = d.momentAxisY;
            d.emit(SegmentKind::axis, d.spanStart[1], d.momentAxisY, axisEnd, axisY);
            return d.dropped;
        }
        case DiagramPart::Kind::momentSpan: {
            float& start = d.spanStart[static_cast<std::size_t>(part.span)];
            if (part.span == 1) rounded(start);
            if (part.condition > 1) rounded(start);
            const SpanValues s = spanValues(beam, part.span, part.condition);
            drawMomentCurve(d, s, start);
            if (d.hatched) drawMomentHatching(d, s, start);
            drawMomentClosingLines(d, s, part.span, part.condition == 1);
            return d.dropped;
        }
        case DiagramPart::Kind::shearAxis:
            startAfterMoments(1);
            if (d.spans > 1) startAfterMoments(d.spans);
            d.emitCopies(SegmentKind::axis, d.spanStart[1], d.shearAxisY, lastSpanEnd(), d.shearAxisY);
            return d.dropped;
        case DiagramPart::Kind::shearSpan:
            startAfterMoments(part.span);
            drawShearDiagram(d, spanValues(beam, part.span, part.condition),
                             d.spanStart[static_cast<std::size_t>(part.span)]);
            return d.dropped;
    }
    return d.dropped;
}
