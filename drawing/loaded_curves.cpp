/*
 * Turns analysis results into polylines and lines on a CurveSink, placed by the layout that
 * diagramLayout derives from the beam record. The loaded drawing goes in passes over the spans:
 * moment, then shear if the layout asks for it, then the envelopes; deflection is a separate call
 * with its own axis and factor. Results are widened to double through small lambdas, then pass
 * through Polyline or line, which round the coordinates and add what they leave out to one counter
 * shared by the whole call and returned at its end.
 */
#include "drawing/loaded_curves.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/number_text.h"
#include "drawing/diagram.h"

namespace {
// Spans are numbered from 1, as in record.spanLength, but the result vectors start at 0, hence the
// at(s - 1) throughout.
std::size_t at(int index) { return static_cast<std::size_t>(index); }

// A polyline whose points come one by one, rounded as the writers round them; a
// point that would not be finite is left out and counted.
class Polyline {
public:
    Polyline(CurveSink& sink, LayerName layer, std::size_t& dropped) : chain_(sink, layer), dropped_(dropped) {}
    void to(double x, double y) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (!roundsToFinite(fx) || !roundsToFinite(fy)) {
            // The chain is not told of the gap, so the points on either side of it follow one
            // another in the same polyline.
            ++dropped_;
            return;
        }
        chain_.to({roundToThousandths(fx), roundToThousandths(fy)});
    }
    void end() { chain_.end(); }

private:
    CurveChain chain_;
    std::size_t& dropped_;
};

void line(CurveSink& sink, LayerName layer, double x1, double y1, double x2, double y2, std::size_t& dropped) {
    const float v[4] = {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2)};
    for (float f : v)
        if (!roundsToFinite(f)) {
            // One bad coordinate leaves out the whole line and counts once, however many of the
            // four are bad.
            ++dropped;
            return;
        }
    sink.line(layer, {roundToThousandths(v[0]), roundToThousandths(v[1])},
              {roundToThousandths(v[2]), roundToThousandths(v[3])});
}

// Every load of every condition on one span, for where the curves bend.
SpanLoading allLoads(const std::vector<std::vector<LoadedSpan>>& spans, int span) {
    SpanLoading all;
    // Every condition must hold an entry for this span: the index is not checked.
    for (const auto& condition : spans) addTo(all, condition[at(span - 1)].loading);
    return all;
}


// One hatching line at every spacing along the span, from the axis to the farthest
// curve on either side: the lines of every condition at that place laid over one
// another, as one.
void hatch(CurveSink& sink, const DiagramLayout& layout, float length, double start, double axisY,
           const std::vector<std::vector<LoadedSpan>>& spans, int span,
           const std::function<double(const LoadedSpan&, double)>& y, std::size_t& dropped) {
    // Starts one spacing in, so no hatching line falls on the start of the span.
    for (float x = layout.hatchSpacing; x <= length;) {
        const double X = pointX(x, static_cast<float>(start));
        // Both ends start on the axis, so a side without a curve gets no line. With the axis at 10
        // and curves at 12 and 15, one line runs from 10 to 15; with curves at 7 and 15 there are
        // two, 10 to 7 and 10 to 15.
        double low = axisY, high = axisY;
        for (const auto& condition : spans) {
            const double v = y(condition[at(span - 1)], x);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (low < axisY) line(sink, LayerName::hatching, X, axisY, X, low, dropped);
        if (high > axisY) line(sink, LayerName::hatching, X, axisY, X, high, dropped);
        const float next = static_cast<float>(static_cast<double>(x) + layout.hatchSpacing);
        // Ends the loop when the step no longer moves x: a spacing of zero, or one lost in float
        // rounding. Near 1024, floats lie about 0.00012 apart, so adding 0.00005 gives x back and
        // the loop would never end.
        if (!(next > x)) break;
        x = next;
    }
}
}  // namespace


void forEachSample(const DiagramLayout& layout, const SpanLoading& loading, float length,
                   const std::function<void(double)>& take) {
    // The samples come in order; each breakpoint goes in before the first sample past
    // it, once. Nothing is kept: a span of a thousand kilometres has millions.
    const std::vector<double> bends = breakpoints(loading, length);
    std::size_t next = 1;  // bends[0] is 0
    double last = 0;
    bool any = false;
    const auto give = [&](double x) {
        // A breakpoint equal to a sample comes up again before the next sample and is skipped
        // here. The flag any lets a first abscissa of 0 through, which would otherwise match the
        // initial value of last.
        if (any && x == last) return;
        take(x);
        last = x;
        any = true;
    };
    MomentSamples samples(layout, length);
    // With breakpoints 0, 2.5, 6 and samples 2, 4, take gets 2, 2.5, 4. The last breakpoint is
    // never given from the list, here or in the loop below, so a caller that needs the span's end
    // adds it itself.
    for (float x; samples.next(x);) {
        while (next + 1 < bends.size() && bends[next] < x) give(bends[next++]);
        give(x);
    }
    while (next + 1 < bends.size()) give(bends[next++]);
}

std::size_t drawLoadedCurves(const BeamData& record, const SheetCurves& curves, CurveSink& sink) {
    DiagramLayout layout;
    const std::vector<std::vector<LoadedSpan>>& spans = curves.conditions;
    // Without any condition nothing is drawn, not even the axes or the envelopes.
    if (!diagramLayout(record, layout) || spans.empty()) return 0;
    std::size_t dropped = 0;
    const int n = layout.spans;
    const auto startOf = [&](int s) { return static_cast<double>(drawnSpanStart(layout, s)); };
    const auto X = [&](int s, double x) { return static_cast<double>(pointX(static_cast<float>(x), static_cast<float>(startOf(s)))); };
    const double beamEnd = X(n, record.spanLength[n]);
    const auto mY = [&](double m) { return static_cast<double>(momentY(layout, m)); };
    const auto vY = [&](double v) { return static_cast<double>(shearY(layout, v)); };

    line(sink, LayerName::axes, 0, layout.momentAxisY, beamEnd, layout.momentAxisY, dropped);
    for (int s = 1; s <= n; ++s) {
        const float length = record.spanLength[s];
        // The loads of all conditions together, so each condition's curve has its vertices at the
        // same abscissae, including where only another condition's load bends.
        const SpanLoading all = allLoads(spans, s);
        for (const auto& condition : spans) {
            const LoadedSpan& span = condition[at(s - 1)];
            {
                Polyline curve(sink, LayerName::moment, dropped);
                curve.to(X(s, 0), layout.momentAxisY);
                curve.to(X(s, 0), mY(span.ms));
                // A span of no length skips the samples and keeps only its end moments and closing
                // lines.
                if (length > 0)
                    forEachSample(layout, all, length, [&](double x) {
                        // Two vertices where a couple makes the diagram jump.
                        const double left = momentLeftOf(span, x), right = momentRightOf(span, x);
                        // A jump from 10 to -5 puts two vertices at the same abscissa, left value
                        // first, so the polyline goes upright there instead of sloping to the next
                        // sample.
                        if (left != right) curve.to(X(s, x), mY(left));
                        curve.to(X(s, x), mY(right));
                    });
                curve.to(X(s, length), mY(span.md));
                curve.to(X(s, length), layout.momentAxisY);
                curve.end();
            }
        }
        // Once per span, after all its conditions, since hatch itself looks for the outermost
        // curve among them.
        if (layout.hatched)
            hatch(sink, layout, length, startOf(s), layout.momentAxisY, spans, s,
                  [&](const LoadedSpan& span, double x) { return mY(momentAt(span, x)); }, dropped);
    }
    if (layout.drawShear) {
        line(sink, LayerName::axes, 0, layout.shearAxisY, beamEnd, layout.shearAxisY, dropped);
        for (int s = 1; s <= n; ++s) {
            const float length = record.spanLength[s];
            if (length == 0) continue;
            // V(x) is straight between breakpoints, so these are enough and no samples are taken.
            const std::vector<double> bends = breakpoints(allLoads(spans, s), length);
            for (const auto& condition : spans) {
                const LoadedSpan& span = condition[at(s - 1)];
                {
                    Polyline shear(sink, LayerName::shear, dropped);
                    shear.to(X(s, 0), layout.shearAxisY);
                    // The first breakpoint gives only its right value, the last only its left, and
                    // those between give both. Breakpoints 0, 2, 5 give right of 0, left of 2,
                    // right of 2, left of 5, between the two points on the axis.
                    for (std::size_t i = 0; i < bends.size(); ++i) {
                        const double x = bends[i];
                        if (i > 0) shear.to(X(s, x), vY(shearLeftOf(span, x)));
                        if (i + 1 < bends.size()) shear.to(X(s, x), vY(shearRightOf(span, x)));
                    }
                    shear.to(X(s, length), layout.shearAxisY);
                    shear.end();
                }
            }
            // A hatching line that falls exactly on a point load takes the shear just after the
            // jump.
            if (layout.hatched)
                hatch(sink, layout, length, startOf(s), layout.shearAxisY, spans, s,
                      [&](const LoadedSpan& span, double x) { return vY(shearRightOf(span, x)); }, dropped);
        }
    }
    // The envelope and the shifted envelope, as the engine worked them out.
    for (int s = 1; s <= n && at(s - 1) < curves.envelope.size(); ++s) {
        // The loop stops at the shorter of the spans and the envelope, so an empty envelope draws
        // nothing; the shifted curves are checked against their own size below.
        const SpanEnvelopePolylines& e = curves.envelope[at(s - 1)];
        const auto draw = [&](const std::vector<CurvePoint>& points, LayerName layer, bool moment) {
            Polyline line(sink, layer, dropped);
            for (const CurvePoint& p : points) line.to(X(s, p.x), moment ? mY(p.value) : vY(p.value));
            line.end();
        };
        draw(e.greatestMoment, LayerName::envelope, true);
        draw(e.leastMoment, LayerName::envelope, true);
        if (layout.drawShear) {
            draw(e.greatestShear, LayerName::envelope, false);
            draw(e.leastShear, LayerName::envelope, false);
        }
        if (curves.shift > 0 && at(s - 1) < curves.shifted.size()) {
            draw(curves.shifted[at(s - 1)].sagging, LayerName::shifted, true);
            draw(curves.shifted[at(s - 1)].hogging, LayerName::shifted, true);
        }
    }
    return dropped;
}


std::size_t drawDeflectionCurves(const BeamData& record, const std::vector<SpanDeflectionCurves>& curves, float axisY,
                                 float factor, CurveSink& sink) {
    DiagramLayout layout;
    if (!diagramLayout(record, layout) || curves.empty()) return 0;
    std::size_t dropped = 0;
    const int n = layout.spans;
    const auto X = [&](int s, double x) {
        return static_cast<double>(pointX(static_cast<float>(x), drawnSpanStart(layout, s)));
    };
    line(sink, LayerName::deflection, 0, axisY, X(n, record.spanLength[n]), axisY, dropped);
    for (int s = 1; s <= n && at(s - 1) < curves.size(); ++s)
        for (const std::vector<CurvePoint>* branch : {&curves[at(s - 1)].greatest, &curves[at(s - 1)].least}) {
            Polyline curve(sink, LayerName::deflection, dropped);
            // Subtracted because downward deflection is positive while y grows upwards: with the
            // axis at 2 and a factor of 0.1, 5 mm is drawn at 1.5.
            for (const CurvePoint& p : *branch) curve.to(X(s, p.x), axisY - p.value * static_cast<double>(factor));
            curve.end();
        }
    return dropped;
}
