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
    roundSegment(x1, y1, x2, y2);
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

// The closing line at the span's start, from start, and the one at its end, from
// where the span starts once its first closing line is written.
void drawMomentClosingLines(const Drawing& d, const SpanValues& s, float start, float drawnStart) {
    d.emitCopies(SegmentKind::momentClosing, start, d.momentAxisY, start, endMomentY(d, s.ms));
    const float end = pointX(s.length, drawnStart);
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
            const float y = single(shearFrom(v0, s.q, x) * d.shearFactor + d.shearAxisY);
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
    const double slope = leftShear(spanState(beam, span, condition));
    const float drawnLeftShear = single(slope);
    const float drawnRightShear = single(shearFrom(drawnLeftShear, load.q, length));
    return {length, load.q, load.ms, load.md, slope, drawnLeftShear, drawnRightShear};
}

double momentAt(const SpanValues& s, double x) { return momentFrom(s.slope, s.ms, s.q, x); }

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

float drawnSpanStart(const DiagramLayout& layout, int span) {
    const float start = layout.spanStart[static_cast<std::size_t>(span)];
    return layout.conditions >= 1 ? roundToThousandths(start) : start;
}

std::vector<DiagramPart> diagramParts(const BeamData& beam, const DiagramLayout& layout) {
    std::vector<DiagramPart> parts;
    parts.push_back({DiagramPart::Kind::momentAxis});
    for (int i = 1; i <= layout.spans; ++i)
        for (int c = 1; c <= layout.conditions; ++c) parts.push_back({DiagramPart::Kind::momentSpan, i, c});
    if (!layout.drawShear) return parts;
    parts.push_back({DiagramPart::Kind::shearAxis});
    for (int i = 1; i <= layout.spans; ++i) {
        // A span of length 0 has no shear: its end shears divide by zero.
        if (beam.spanLength[i] == 0) continue;
        for (int c = 1; c <= layout.conditions; ++c) parts.push_back({DiagramPart::Kind::shearSpan, i, c});
    }
    return parts;
}

std::size_t evaluateDiagramPart(const BeamData& beam, const DiagramLayout& layout, const DiagramPart& part,
                                SegmentSink sink) {
    const Drawing d{layout, sink};
    // The first span starts at 0, which rounds to itself.
    const float firstStart = layout.spanStart[1];
    switch (part.kind) {
        case DiagramPart::Kind::momentAxis:
            d.emitCopies(SegmentKind::axis, firstStart, d.momentAxisY,
                         pointX(beam.spanLength[d.spans], layout.spanStart[static_cast<std::size_t>(d.spans)]),
                         d.momentAxisY);
            break;
        case DiagramPart::Kind::momentSpan: {
            const float drawnStart = drawnSpanStart(layout, part.span);
            const float start =
                part.condition == 1 ? layout.spanStart[static_cast<std::size_t>(part.span)] : drawnStart;
            const SpanValues s = spanValues(beam, part.span, part.condition);
            drawMomentCurve(d, s, start);
            if (d.hatched) drawMomentHatching(d, s, start);
            drawMomentClosingLines(d, s, start, drawnStart);
            break;
        }
        case DiagramPart::Kind::shearAxis:
            d.emitCopies(SegmentKind::axis, firstStart, d.shearAxisY,
                         pointX(beam.spanLength[d.spans], drawnSpanStart(layout, d.spans)), d.shearAxisY);
            break;
        case DiagramPart::Kind::shearSpan:
            drawShearDiagram(d, spanValues(beam, part.span, part.condition), drawnSpanStart(layout, part.span));
            break;
    }
    return d.dropped;
}

std::size_t evaluateDiagrams(const BeamData& beam, SegmentSink sink) {
    DiagramLayout layout;
    if (!diagramLayout(beam, layout)) return 0;
    std::size_t dropped = 0;
    for (const DiagramPart& part : diagramParts(beam, layout)) dropped += evaluateDiagramPart(beam, layout, part, sink);
    return dropped;
}
