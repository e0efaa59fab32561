/*
 * Draws the moment and shear diagrams, hatching and envelopes of spans with point and partial
 * loads, as lines and polylines handed to a CurveSink. The record gives the layout, and the loaded
 * spans give the values. The loads of all conditions on a span are merged to find where its curves
 * bend, so every condition is sampled at the same abscissae and the envelope can compare them
 * point by point. Points are rounded on the way out, and those that would not be finite are left
 * out. A recording sink stores such calls so that they can be replayed without working the curves
 * out again.
 */
#include "drawing/loaded_curves.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/number_text.h"
#include "drawing/diagram.h"

namespace {
std::size_t at(int index) { return static_cast<std::size_t>(index); }

// A polyline whose points come one by one, rounded as the writers round them; a
// point that would not be finite is left out and counted.
class Polyline {
public:
    // The counter belongs to the caller and is shared by all the polylines of one drawing, so it
    // must outlive them.
    Polyline(CurveSink& sink, LayerName layer, std::size_t& dropped) : chain_(sink, layer), dropped_(dropped) {}
    void to(double x, double y) {
        // Narrowed before the test, because a value finite as a double, such as 1e39, is beyond
        // the range of a float. After a point is left out, the next one still goes to the same
        // chain.
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (!roundsToFinite(fx) || !roundsToFinite(fy)) {
            ++dropped_;
            return;
        }
        chain_.to({roundToThousandths(fx), roundToThousandths(fy)});
    }

private:
    CurveChain chain_;
    std::size_t& dropped_;
};

void line(CurveSink& sink, LayerName layer, double x1, double y1, double x2, double y2, std::size_t& dropped) {
    const float v[4] = {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2)};
    // One bad coordinate drops the whole line, counted once however many of the four are bad.
    for (float f : v)
        if (!roundsToFinite(f)) {
            ++dropped;
            return;
        }
    sink.line(layer, {roundToThousandths(v[0]), roundToThousandths(v[1])},
              {roundToThousandths(v[2]), roundToThousandths(v[3])});
}

// Every load of every condition on one span, for where the curves bend.
SpanLoading allLoads(const std::vector<std::vector<LoadedSpan>>& spans, int span) {
    // Serves to find places, not values: the moments and shears are still taken condition by
    // condition. Spans count from 1 here, the vectors from 0.
    SpanLoading all;
    for (const auto& condition : spans) addTo(all, condition[at(span - 1)].loading);
    return all;
}

// Compares exactly, so x must be the very distance stored with the load, not one worked out again.
// A load of zero force makes no jump and does not count.
bool isPoint(const SpanLoading& loading, double x) {
    return std::any_of(loading.points.begin(), loading.points.end(),
                       [&](const PointLoad& p) { return p.distance == x && p.force != 0; });
}

// One hatching line at every spacing along the span, from the axis to the farthest
// curve on either side: the lines of every condition at that place laid over one
// another, as one.
void hatch(CurveSink& sink, const DiagramLayout& layout, float length, double start, double axisY,
           const std::vector<std::vector<LoadedSpan>>& spans, int span,
           const std::function<double(const LoadedSpan&, double)>& y, std::size_t& dropped) {
    // Starts one spacing in from the support and takes in the span's end: a spacing of 0.5 on a
    // length of 2 gives lines at 0.5, 1, 1.5 and 2.
    for (float x = layout.hatchSpacing; x <= length;) {
        const double X = pointX(x, static_cast<float>(start));
        // Both start on the axis, so a side without a curve gets no line. With the axis at 10 and
        // curves at 7 and 12, one line runs from 10 to 7 and another from 10 to 12.
        double low = axisY, high = axisY;
        for (const auto& condition : spans) {
            const double v = y(condition[at(span - 1)], x);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (low < axisY) line(sink, LayerName::hatching, X, axisY, X, low, dropped);
        if (high > axisY) line(sink, LayerName::hatching, X, axisY, X, high, dropped);
        const float next = static_cast<float>(static_cast<double>(x) + layout.hatchSpacing);
        // Ends the loop when adding the spacing no longer changes x, as with a spacing of zero or
        // one too small for a float of this size; otherwise it would run for ever.
        if (!(next > x)) break;
        x = next;
    }
}
}  // namespace

namespace {
// x = 0 and the span's samples.
std::vector<double> fromTheStart(const DiagramLayout& layout, const SpanLoading& loading, float length) {
    std::vector<double> xs = {0};
    const std::vector<double> samples = loadedSamples(layout, loading, length);
    xs.insert(xs.end(), samples.begin(), samples.end());
    return xs;
}
}  // namespace

// Merges two lists: samples at 1, 2 and 3 with inner breakpoints at 2 and 2.5 give 1, 2, 2.5 and
// 3.
std::vector<double> loadedSamples(const DiagramLayout& layout, const SpanLoading& loading, float length) {
    std::vector<double> xs;
    MomentSamples samples(layout, length);
    for (float x; samples.next(x);) xs.push_back(x);
    const std::vector<double> bends = breakpoints(loading, length);
    // The first and last breakpoints, the span's two ends, are left out. The range needs at least
    // two entries to be valid.
    xs.insert(xs.end(), bends.begin() + 1, bends.end() - 1);
    std::sort(xs.begin(), xs.end());
    // Removes equal neighbours, which is why the sort comes first.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

std::size_t drawLoadedCurves(const BeamData& record, const std::vector<std::vector<LoadedSpan>>& spans, CurveSink& sink) {
    DiagramLayout layout;
    // The envelope below starts from spans.front(), so an empty list has to stop here.
    if (!diagramLayout(record, layout) || spans.empty()) return 0;
    std::size_t dropped = 0;
    const int n = layout.spans;
    const auto startOf = [&](int s) { return static_cast<double>(drawnSpanStart(layout, s)); };
    // Goes through float because pointX takes floats; the result is widened again for the helpers.
    const auto X = [&](int s, double x) { return static_cast<double>(pointX(static_cast<float>(x), static_cast<float>(startOf(s)))); };
    const double beamEnd = X(n, record.spanLength[n]);
    const auto mY = [&](double m) { return static_cast<double>(momentY(layout, m)); };
    const auto vY = [&](double v) { return static_cast<double>(shearY(layout, v)); };

    line(sink, LayerName::axes, 0, layout.momentAxisY, beamEnd, layout.momentAxisY, dropped);
    for (int s = 1; s <= n; ++s) {
        const float length = record.spanLength[s];
        // Sampled for the loads of all conditions, so a condition without a point load also has a
        // vertex beneath it.
        const std::vector<double> xs = loadedSamples(layout, allLoads(spans, s), length);
        for (const auto& condition : spans) {
            const LoadedSpan& span = condition[at(s - 1)];
            {
                Polyline curve(sink, LayerName::moment, dropped);
                curve.to(X(s, 0), layout.momentAxisY);
                curve.to(X(s, 0), mY(span.ms));
                for (double x : xs) curve.to(X(s, x), mY(momentAt(span, x)));
                curve.to(X(s, length), mY(span.md));
                curve.to(X(s, length), layout.momentAxisY);
            }
        }
        if (layout.hatched)
            hatch(sink, layout, length, startOf(s), layout.momentAxisY, spans, s,
                  [&](const LoadedSpan& span, double x) { return mY(momentAt(span, x)); }, dropped);
    }
    if (layout.drawShear) {
        line(sink, LayerName::axes, 0, layout.shearAxisY, beamEnd, layout.shearAxisY, dropped);
        for (int s = 1; s <= n; ++s) {
            const float length = record.spanLength[s];
            // A span of no length has no shear curve; the shear envelope skips it too.
            if (length == 0) continue;
            // Breakpoints are enough here, without the samples, because the shear runs straight
            // between them.
            const std::vector<double> bends = breakpoints(allLoads(spans, s), length);
            for (const auto& condition : spans) {
                const LoadedSpan& span = condition[at(s - 1)];
                {
                    Polyline shear(sink, LayerName::shear, dropped);
                    shear.to(X(s, 0), layout.shearAxisY);
                    for (std::size_t i = 0; i < bends.size(); ++i) {
                        const double x = bends[i];
                        // An inner breakpoint gets two vertices at the same x, the value just left
                        // of it and the one just right. With breakpoints 0, 2 and 5 and a shear
                        // going from 6 to -4 at 2, the curve drops upright there; the ends 0 and 5
                        // have one value each.
                        if (i > 0) shear.to(X(s, x), vY(shearLeftOf(span, x)));
                        if (i + 1 < bends.size()) shear.to(X(s, x), vY(shearRightOf(span, x)));
                    }
                    shear.to(X(s, length), layout.shearAxisY);
                }
            }
            if (layout.hatched)
                hatch(sink, layout, length, startOf(s), layout.shearAxisY, spans, s,
                      [&](const LoadedSpan& span, double x) { return vY(shearRightOf(span, x)); }, dropped);
        }
    }
    // The envelope: the greatest and least over the conditions at every abscissa.
    for (int s = 1; s <= n; ++s) {
        const float length = record.spanLength[s];
        const SpanLoading all = allLoads(spans, s);
        std::vector<double> xs = fromTheStart(layout, all, length);
        // Compares the values themselves and not their heights on the sheet, so which way the
        // diagram is drawn does not matter. For 12, -3 and 7 the greatest is 12 and the least -3.
        const auto extreme = [&](const std::function<double(const LoadedSpan&)>& value, bool greatest) {
            double best = value(spans.front()[at(s - 1)]);
            for (const auto& condition : spans) {
                const double v = value(condition[at(s - 1)]);
                best = greatest ? std::max(best, v) : std::min(best, v);
            }
            return best;
        };
        for (bool greatest : {true, false}) {
            Polyline envelope(sink, LayerName::envelope, dropped);
            for (double x : xs)
                envelope.to(X(s, x), mY(extreme([&](const LoadedSpan& span) { return momentAt(span, x); }, greatest)));
        }
        if (!layout.drawShear || length == 0) continue;
        for (bool greatest : {true, false}) {
            Polyline envelope(sink, LayerName::envelope, dropped);
            for (double x : xs) {
                // The left value serves at every abscissa but the start, which has nothing to its
                // left. The right value is added at the start and under a point load, where the
                // two differ.
                if (x > 0)
                    envelope.to(X(s, x), vY(extreme([&](const LoadedSpan& span) { return shearLeftOf(span, x); }, greatest)));
                if (x < length && (x == 0 || isPoint(all, x)))
                    envelope.to(X(s, x), vY(extreme([&](const LoadedSpan& span) { return shearRightOf(span, x); }, greatest)));
            }
        }
    }
    return dropped;
}

void drawLoadedShiftedEnvelope(const BeamData& record, const std::vector<std::vector<LoadedSpan>>& spans, double a1,
                               CurveSink& sink) {
    DiagramLayout layout;
    // Written as a negation so that an a1 that is not a number is refused as well.
    if (!diagramLayout(record, layout) || spans.empty() || !(a1 > 0)) return;
    const int n = layout.spans;
    // Where each span starts along the beam, m, and every condition's pieces of M.
    std::vector<double> begins;
    double total = 0;
    for (int s = 1; s <= n; ++s) {
        // Spans of 4, 5 and 3 begin at 0, 4 and 9.
        begins.push_back(total);
        total += record.spanLength[s];
    }
    std::vector<std::vector<std::vector<MomentPiece>>> pieces;  // [condition][span - 1]
    for (const auto& condition : spans) {
        std::vector<std::vector<MomentPiece>> row;
        // Worked out once here, because windowExtreme goes through the pieces again for every
        // vertex of both branches.
        for (const LoadedSpan& span : condition) row.push_back(momentPieces(span));
        pieces.push_back(std::move(row));
    }
    // The greatest (or least) M of any condition over [from, to] along the beam.
    const auto windowExtreme = [&](double from, double to, bool greatest) {
        // Starts from the infinity that any moment beats; the windows asked for are centred on a
        // point of the beam, so they meet a span.
        double best = greatest ? -HUGE_VAL : HUGE_VAL;
        const auto take = [&](double v) { best = greatest ? std::max(best, v) : std::min(best, v); };
        for (int s = 0; s < n; ++s) {
            // Cuts the window to this span and measures it from the span's start. With spans of 4
            // and 5, the window from 3.7 to 4.7 is 3.7 to 4 on the first and 0 to 0.7 on the
            // second. What lies beyond the beam meets no span and so falls away.
            const double u0 = std::max(from, begins[at(s)]) - begins[at(s)];
            const double u1 = std::min(to, begins[at(s)] + record.spanLength[s + 1]) - begins[at(s)];
            // Equal ends are kept: a window that just touches a support still takes the moment
            // there.
            if (u0 > u1) continue;
            for (const auto& condition : pieces)
                for (const MomentPiece& p : condition[at(s)]) {
                    const double a = std::max(u0, p.from), b = std::min(u1, p.to);
                    if (a > b) continue;
                    take(p.moment.at(a));
                    take(p.moment.at(b));
                    // The ends are not enough for a parabola. With c1 = 6 and c2 = -1 the vertex
                    // is at 3 and counts if it lies inside the interval; a straight piece has
                    // none, and the test avoids dividing by zero.
                    if (p.moment.c2 != 0) {
                        const double vertex = -p.moment.c1 / (2 * p.moment.c2);
                        if (vertex > a && vertex < b) take(p.moment.at(vertex));
                    }
                }
        }
        return best;
    };
    std::size_t dropped = 0;
    for (int s = 1; s <= n; ++s) {
        const float length = record.spanLength[s];
        const SpanLoading all = allLoads(spans, s);
        std::vector<double> xs = fromTheStart(layout, all, length);
        // Where the shifted line may bend: a1 from every support and breakpoint of
        // the beam that falls on this span.
        for (int t = 1; t <= n; ++t)
            for (double b : breakpoints(allLoads(spans, t), record.spanLength[t]))
                for (double shifted : {begins[at(t - 1)] + b - a1, begins[at(t - 1)] + b + a1}) {
                    // Goes through the breakpoints of every span, since a shift can cross a
                    // support: with spans of 4 and 5 and a1 = 0.5, the start of the second, at 4,
                    // gives 3.5 on the first.
                    const double u = shifted - begins[at(s - 1)];
                    if (u > 0 && u < length) xs.push_back(u);
                }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        // The start on the sheet, for drawing; begins holds the starts in metres, for the window.
        // The two must not be swapped.
        const double start = drawnSpanStart(layout, s);
        for (bool greatest : {true, false}) {
            Polyline branch(sink, LayerName::shifted, dropped);
            for (double u : xs) {
                const double x = begins[at(s - 1)] + u;
                branch.to(pointX(static_cast<float>(u), static_cast<float>(start)),
                          momentY(layout, windowExtreme(x - a1, x + a1, greatest)));
            }
        }
    }
}

void CurveRecording::line(LayerName layer, SheetPoint from, SheetPoint to) {
    // Keeps an index and not a pointer, because points_ may move in memory as it grows.
    items_.push_back({layer, false, points_.size(), 2});
    points_.push_back(from);
    points_.push_back(to);
}

void CurveRecording::begin(LayerName layer) { items_.push_back({layer, true, points_.size(), 0}); }

// Counts towards the last item, so begin must have come first, with no line since.
void CurveRecording::vertex(SheetPoint p) {
    points_.push_back(p);
    ++items_.back().count;
}

// Nothing to store: the item's count already tells where the polyline stops.
void CurveRecording::end() {}

// Changes nothing in the recording, so it can be repeated. The sink must not be this same
// recording, whose points_ would grow while p points into it.
void CurveRecording::replay(CurveSink& sink) const {
    for (const Item& item : items_) {
        const SheetPoint* p = points_.data() + item.first;
        if (!item.polyline) {
            sink.line(item.layer, p[0], p[1]);
            continue;
        }
        sink.begin(item.layer);
        for (std::size_t i = 0; i < item.count; ++i) sink.vertex(p[i]);
        sink.end();
    }
}
