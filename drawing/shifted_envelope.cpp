/*
 * Works out the greatest or least moment within a1 of a point and draws that as polylines. Both
 * public functions get a layout and a table of span starts, then rely on shifted, which clips the
 * window around x to the spans it meets and takes each condition's extreme there through
 * extremeOver. drawShiftedEnvelope first gathers the abscissas to evaluate in each span, sorts
 * them, and passes the rounded points to the sink between begin and end.
 */
#include "drawing/shifted_envelope.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/number_text.h"
#include "drawing/diagram.h"

namespace {
struct Span {
    double start = 0;  // m from the beam's left end
    double length = 0;
};

// Each start is the sum of the lengths before it: spans of 4, 5 and 3 m start at 0, 4 and 9. Span
// s is stored at [s - 1].
std::vector<Span> spansOf(const BeamData& beam, const DiagramLayout& layout) {
    std::vector<Span> spans;
    double start = 0;
    for (int s = 1; s <= layout.spans; ++s) {
        const double length = beam.spanLength[s];
        spans.push_back({start, length});
        start += length;
    }
    return spans;
}

// Strict, so of equal values the one found first stays.
bool better(double candidate, double best, bool largest) { return largest ? candidate > best : candidate < best; }

// The extreme of one condition's M over [u0, u1] of its span: the ends, and the
// vertex slope / q where M' = slope - q u vanishes, when it lies inside.
double extremeOver(const SpanValues& s, double u0, double u1, bool largest, double& at) {
    double best = momentAt(s, u0);
    at = u0;
    const double end = momentAt(s, u1);
    if (better(end, best, largest)) best = end, at = u1;
    // Without load M is a straight line, so the ends suffice and the division by q is avoided.
    if (s.q != 0) {
        const double vertex = s.slope / s.q;
        if (vertex > u0 && vertex < u1) {
            const double m = momentAt(s, vertex);
            if (better(m, best, largest)) best = m, at = vertex;
        }
    }
    return best;
}

// The window may cover several spans, and each is searched in its own coordinates. With spans of 4
// and 5 m, x = 3.5 and a1 = 1, span 1 is searched over [2.5, 4] and span 2 over [0, 0.5]. If no
// span is met the starting infinity is returned.
double shifted(const BeamData& beam, const DiagramLayout& layout, const std::vector<Span>& spans, double x,
               double a1, bool largest) {
    double best = largest ? -INFINITY : INFINITY;
    for (int s = 1; s <= layout.spans; ++s) {
        const Span& span = spans[static_cast<std::size_t>(s - 1)];
        if (!(span.length > 0)) continue;
        const double u0 = std::max(0.0, x - a1 - span.start);
        const double u1 = std::min(span.length, x + a1 - span.start);
        // A window of one point (u0 == u1) still counts: it occurs when a1 is 0 or the window just
        // touches a support.
        if (u0 > u1) continue;
        for (int c = 1; c <= layout.conditions; ++c) {
            double at = 0;
            const double m = extremeOver(spanValues(beam, s, c), u0, u1, largest, at);
            if (better(m, best, largest)) best = m;
        }
    }
    return best;
}

// Where the span's envelope has its extreme, m from the span's start.
double extremePlace(const BeamData& beam, const DiagramLayout& layout, int span, double length, bool largest) {
    double best = largest ? -INFINITY : INFINITY, place = 0;
    for (int c = 1; c <= layout.conditions; ++c) {
        double at = 0;
        const double m = extremeOver(spanValues(beam, span, c), 0, length, largest, at);
        if (better(m, best, largest)) best = m, place = at;
    }
    return place;
}
}  // namespace

double shiftedMoment(const BeamData& beam, double x, double a1, bool largest) {
    DiagramLayout layout;
    if (!diagramLayout(beam, layout)) return NAN;
    return shifted(beam, layout, spansOf(beam, layout), x, a1, largest);
}

void drawShiftedEnvelope(const BeamData& beam, double a1, CurveSink& sink) {
    DiagramLayout layout;
    // With no conditions shifted would return an infinity, which has no place on the sheet.
    if (!diagramLayout(beam, layout) || layout.conditions == 0) return;
    const std::vector<Span> spans = spansOf(beam, layout);
    for (int s = 1; s <= layout.spans; ++s) {
        const Span& span = spans[static_cast<std::size_t>(s - 1)];
        if (!(span.length > 0)) continue;
        const float length = beam.spanLength[s];
        // For placing points only; the moments are worked from span.start, in metres along the
        // beam.
        const float start = drawnSpanStart(layout, s);
        for (bool largest : {true, false}) {
            std::vector<double> places = {0};
            MomentSamples samples(layout, length);
            for (float u; samples.next(u);) places.push_back(u);
            // Takes an abscissa of the whole beam and keeps it only when it falls strictly inside
            // the span being drawn.
            const auto bend = [&](double global) {
                const double u = global - span.start;
                if (u > 0 && u < span.length) places.push_back(u);
            };
            // Every span is looked at, because the window reaches across supports: with spans of 4
            // and 5 m and a1 = 1, the support at 4 gives a bend at 3 in span 1 and at 1 in span 2.
            for (const Span& other : spans) {
                for (double support : {other.start, other.start + other.length}) {
                    bend(support - a1);
                    bend(support + a1);
                }
                if (!(other.length > 0)) continue;
                // The number comes from the element's address, so other must stay a reference into
                // spans, not a copy.
                const int t = static_cast<int>(&other - spans.data()) + 1;
                const double peak = other.start + extremePlace(beam, layout, t, other.length, largest);
                bend(peak - a1);
                bend(peak + a1);
            }
            // The bends were appended after the samples; unsorted, the polyline would run
            // backwards.
            std::sort(places.begin(), places.end());
            std::vector<SheetPoint> points;
            for (double u : places) {
                const double m = shifted(beam, layout, spans, span.start + u, a1, largest);
                const SheetPoint p{roundToThousandths(pointX(static_cast<float>(u), start)),
                                   roundToThousandths(momentY(layout, m))};
                // Places that differ by less than the rounding give the same point, which is kept
                // once.
                if (points.empty() || !(points.back() == p)) points.push_back(p);
            }
            if (points.size() < 2) continue;
            sink.begin(LayerName::shifted);
            for (const SheetPoint& p : points) sink.vertex(p);
            sink.end();
        }
    }
}
