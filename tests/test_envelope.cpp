// The envelope lines and the extremes the labels write (the results' envelope and
// the points the labelled sheet gives them), against what the drawing itself draws
// (recorded through a sink that rounds as the DXF writer does) and against M(x) and
// V(x) worked out here in double from their closed forms.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/span_results.h"
#include "base/number_text.h"
#include "cli/labelled_sheet.h"
#include "drawing/diagram.h"
#include "drawing/envelope.h"

namespace {

using K = SegmentKind;

// A pair of coordinates in single precision, as the sink receives them. Once both sides are
// rounded to thousandths, two points can be compared with == and need no tolerance.
struct Point {
    float x, y;
};

// A sink that chains the segments it is given back into polylines, so that the tests can compare
// whole lines point by point instead of loose segments.
struct Recorder {
    struct Run {
        K kind;
        std::vector<Point> points;  // the first segment's start, then every segment's end
    };
    std::vector<Run> runs;  // consecutive segments of one kind that join end to start
    std::size_t segments = 0;
    // The coordinates arrive by reference and the rounding is written back into them, so a caller
    // that goes on from its own variables goes on from the rounded values.
    void operator()(K kind, float& x1, float& y1, float& x2, float& y2) {
        x1 = roundToThousandths(x1);
        y1 = roundToThousandths(y1);
        x2 = roundToThousandths(x2);
        y2 = roundToThousandths(y2);
        ++segments;
        // A segment continues the last run when it has the same kind and starts exactly where that
        // run ended. Exact comparison works because both points went through the same rounding.
        // Earlier runs are not searched, so a segment of another kind in between splits a line in
        // two.
        const bool joins = !runs.empty() && runs.back().kind == kind && runs.back().points.back().x == x1 &&
                           runs.back().points.back().y == y1;
        // A new run opens with the start of its segment and the next statement appends the end, so
        // a run of n segments holds n + 1 points and has at least two. The shear test relies on
        // that when it reads points[1].
        if (!joins) runs.push_back({kind, {{x1, y1}}});
        runs.back().points.push_back({x2, y2});
    }
    // Returns copies, in the order they were drawn. Callers use it on a temporary Recorder, as in
    // drawingOf(beam).of(...), so references into runs would dangle as soon as that temporary is
    // gone.
    std::vector<Run> of(K kind) const {
        std::vector<Run> found;
        for (const Run& r : runs)
            if (r.kind == kind) found.push_back(r);
        return found;
    }
};

Recorder drawingOf(const BeamData& beam) {
    Recorder r;
    evaluateDiagrams(beam, r);
    return r;
}

Recorder envelopeLinesOf(const BeamData& beam) {
    Recorder r;
    evaluateEnvelope(beam, r);
    return r;
}

// The uniform load of one span under one condition and the moments at its left and right ends:
// moment() below gives ms at x = 0 and md at x = length.
struct Load {
    float q, ms, md;
};

// loads[condition][span]; moment scale 10, length scale 50 (5 units per kNm and
// per kN), the shear axis 100 below the moment axis.
BeamData beamOf(std::vector<float> lengths, std::vector<std::vector<Load>> loads) {
    BeamData beam;
    // The counts are stored as floats, which is why the tests cast them back to int before looping
    // and can also set a fractional count.
    beam.spanCount = static_cast<float>(lengths.size());
    beam.conditionCount = static_cast<float>(loads.size());
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        // Spans and conditions are numbered from 1 in BeamData but from 0 in the vectors passed
        // in, hence the + 1 here and on the condition below.
        const int span = static_cast<int>(i) + 1;
        beam.spanLength[span] = lengths[i];
        for (std::size_t c = 0; c < loads.size(); ++c) {
            const Load& l = loads[c][i];
            beam.loads(span, static_cast<int>(c) + 1) = {l.q, "", l.ms, "", l.md, ""};
        }
    }
    beam.options.momentScale = 10;
    beam.options.lengthScale = 50;
    beam.options.shearScale = 10;
    // With these options a moment M is drawn at Y = 50 - 5 M and a shear V at Y = -50 + 5 V: the
    // shear axis is 50 - 100 = -50. So M = 20 falls at Y = -50 and V = 10 at Y = 0. The expected
    // coordinates in the tests below are built on these numbers.
    beam.options.axisDistance = 100;
    beam.options.drawShear = "S";
    beam.options.hatched = "N";
    return beam;
}

// Builds a beam whose loads and end moments take both signs. The generator is passed by reference,
// so successive calls give different beams and their order decides which beam gets which numbers.
BeamData randomBeam(std::mt19937& random, int spans, int conditions) {
    auto decimal = [&](int whole) {
        // Gives a number of hundredths between -whole and +whole: for whole = 6 the remainder runs
        // from 0 to 1200, minus 600, divided by 100, so from -6.00 to 6.00. The raw output of
        // mt19937 is fixed by the standard while that of the library distributions is not, so the
        // beams are the same on every platform.
        return static_cast<float>(static_cast<int>(random() % static_cast<unsigned>(2 * whole * 100 + 1)) - whole * 100) /
               100;
    };
    std::vector<float> lengths;
    // Lengths fall between 0.5 and 6.5 m. No random span is empty, so the tests can expect one
    // envelope line per span.
    for (int s = 0; s < spans; ++s) lengths.push_back(0.5f + std::fabs(decimal(6)));
    std::vector<std::vector<Load>> loads(static_cast<std::size_t>(conditions));
    for (auto& condition : loads)
        for (int s = 0; s < spans; ++s) condition.push_back({decimal(40), decimal(80), decimal(80)});
    return beamOf(lengths, loads);
}

// M(x) and V(x) of one span and condition, in double.
double moment(const SpanLoad& l, double length, double x) {
    // The straight line between the end moments plus the parabola of the uniform load. With ms =
    // -20, md = 0, q = 10 and length 4, at x = 2.5 this is -20 + 12.5 + 18.75 = 11.25. md is
    // widened before the subtraction so that the difference is not rounded to single precision.
    return l.ms + (static_cast<double>(l.md) - l.ms) * x / length + l.q * x * (length - x) / 2;
}
// The slope of moment() at x = 0. For the same numbers it is 20 / 4 + 10 * 4 / 2 = 25, and the
// shear at the right end is that less q times the length, 25 - 40 = -15.
double leftShear(const SpanLoad& l, double length) { return (static_cast<double>(l.md) - l.ms) / length + l.q * length / 2; }

// The abscissae the drawing samples a span at, in metres, from 0: the step adds up
// in single precision, and the first sample past the end (by less than 0.98 h) is
// moved onto it.
std::vector<float> samplesOf(float length, float h) {
    std::vector<float> xs{0};
    // The limit lies less than a whole step past the end. If the rounded sum stops a hair short of
    // the end, the next x is nearly a full h beyond it and is rejected, so no sliver of a segment
    // is added.
    const float limit = static_cast<float>(length + static_cast<double>(static_cast<float>(h * 0.98)));
    for (float x = h; x <= limit; x = static_cast<float>(static_cast<double>(x) + h)) {
        // A sample past the end is pulled back onto it. With length 0.73 and h = 0.02 the samples
        // run 0, 0.02 ... 0.72 and then 0.74, which is within 0.73 + 0.0196 and becomes 0.73.
        xs.push_back(std::min(x, length));
        if (x >= length) break;
    }
    return xs;
}

// The point the labelled sheet gives one value of the envelope; none when it writes
// no such value.
const ResultLabel* labelOf(const std::vector<ResultLabel>& labels, ResultLabel::Of of, int span) {
    // Takes the first match. The pointer refers into the caller's vector and is valid only as long
    // as that vector is alive and unchanged.
    for (const ResultLabel& l : labels)
        if (l.of == of && l.span == span) return &l;
    return nullptr;
}

std::string nameOf(int beam, int span) { return "beam " + std::to_string(beam) + ", span " + std::to_string(span); }

std::vector<BeamData> testBeams() {
    // The fixed seed makes each call return the same beams, so a beam number in a failure message
    // can be reproduced in another test.
    std::mt19937 random(7);
    std::vector<BeamData> beams;
    // Gives 1, 2, 3, 1, 2, 3 spans with 1, 6, 4, 2, 7, 5 conditions, so a single condition and the
    // most crowded envelope are both covered.
    for (int i = 0; i < 6; ++i) beams.push_back(randomBeam(random, 1 + i % 3, 1 + (i * 5) % 7));
    BeamData fine = randomBeam(random, 3, 4);
    // One sampling step serves the whole beam, so this short span also refines the other two. Its
    // length is not a multiple of the step, which exercises the last sample being moved onto the
    // end.
    fine.spanLength[2] = 0.73f;  // h = 0.02
    beams.push_back(fine);
    BeamData upwards = randomBeam(random, 2, 3);
    // A negative scale flips the sign of the drawing factor, 50 / -10 = -5, so the largest moment
    // has the highest Y instead of the lowest. The tests read the sign of the scale to know which
    // to expect.
    upwards.options.momentScale = -10;  // the largest moments above the axis
    upwards.options.shearScale = -25;
    beams.push_back(upwards);
    return beams;
}

TEST(MomentEnvelope, RunsThroughTheCurvePointsOfTheConditionThatGivesThem) {
    const std::vector<BeamData> beams = testBeams();
    for (std::size_t b = 0; b < beams.size(); ++b) {
        const BeamData& beam = beams[b];
        const int spans = static_cast<int>(beam.spanCount);
        const int conditions = static_cast<int>(beam.conditionCount);
        // The curves come span by span with the conditions in order inside each span, so the curve
        // of span s and condition c, both from 0, is at s * conditions + c.
        const std::vector<Recorder::Run> curves = drawingOf(beam).of(K::momentCurve);
        const Recorder envelope = envelopeLinesOf(beam);
        const std::vector<Recorder::Run> largest = envelope.of(K::largestMoment);
        const std::vector<Recorder::Run> smallest = envelope.of(K::smallestMoment);
        // The count also shows that the recorder merged no two curves. Two of them would join if
        // one ended exactly where the next began, which the unrelated end moments of these beams
        // avoid.
        ASSERT_EQ(curves.size(), static_cast<std::size_t>(spans * conditions)) << b;
        ASSERT_EQ(largest.size(), static_cast<std::size_t>(spans)) << b << ": one unbroken line per span";
        ASSERT_EQ(smallest.size(), static_cast<std::size_t>(spans)) << b;
        // With a positive scale a larger moment lies lower on the sheet, so the line of the
        // largest moments follows the lowest Y.
        const bool downwards = beam.options.momentScale > 0;
        for (int s = 0; s < spans; ++s) {
            const std::string name = nameOf(static_cast<int>(b), s + 1);
            const std::vector<Point>& top = largest[static_cast<std::size_t>(s)].points;
            const std::vector<Point>& bottom = smallest[static_cast<std::size_t>(s)].points;
            // Each curve must have as many points as the envelope before the loop below indexes
            // them all with the same k. ASSERT leaves the test here instead of letting it read
            // past an end.
            for (int c = 0; c < conditions; ++c)
                ASSERT_EQ(curves[static_cast<std::size_t>(s * conditions + c)].points.size(), top.size()) << name;
            ASSERT_EQ(bottom.size(), top.size()) << name;
            for (std::size_t k = 0; k < top.size(); ++k) {
                float lowest = HUGE_VALF;
                float highest = -HUGE_VALF;
                for (int c = 0; c < conditions; ++c) {
                    const Point& p = curves[static_cast<std::size_t>(s * conditions + c)].points[k];
                    lowest = std::min(lowest, p.y);
                    highest = std::max(highest, p.y);
                    // From the second condition on the curves start where the envelope does.
                    if (c > 0) {
                        // Exact for these conditions, while the first condition is held only to
                        // the tolerance below, about one unit of the thousandths rounding.
                        EXPECT_EQ(p.x, top[k].x) << name << ", condition " << c + 1 << ", point " << k;
                    }
                    EXPECT_NEAR(p.x, top[k].x, 0.0011) << name << ", condition " << c + 1 << ", point " << k;
                }
                EXPECT_EQ(bottom[k].x, top[k].x) << name << ", point " << k;
                // Equality, not nearness: the envelope has to pass through a point that some
                // condition's curve really draws, not through a value computed again and rounded
                // differently.
                EXPECT_EQ(top[k].y, downwards ? lowest : highest) << name << ", point " << k;
                EXPECT_EQ(bottom[k].y, downwards ? highest : lowest) << name << ", point " << k;
            }
        }
    }
}

TEST(MomentEnvelope, AgreesWithTheMomentsWorkedOutHere) {
    const std::vector<BeamData> beams = testBeams();
    for (std::size_t b = 0; b < beams.size(); ++b) {
        const BeamData& beam = beams[b];
        const int spans = static_cast<int>(beam.spanCount);
        // Drawing units per kNm: 50 / 10 = 5 for the usual options and -5 for the beam drawn
        // upwards. The formula 50 - factor * M then holds for both signs.
        const double factor = static_cast<double>(beam.options.lengthScale) / beam.options.momentScale;
        const float h = samplingStepFor(beam, spans);
        const Recorder envelope = envelopeLinesOf(beam);
        const std::vector<Recorder::Run> largest = envelope.of(K::largestMoment);
        const std::vector<Recorder::Run> smallest = envelope.of(K::smallestMoment);
        ASSERT_EQ(largest.size(), static_cast<std::size_t>(spans)) << b;
        // The X of the span's start, summed in double at 100 units per metre.
        double start = 0;
        for (int s = 1; s <= spans; ++s) {
            const std::string name = nameOf(static_cast<int>(b), s);
            const double length = beam.spanLength[s];
            const std::vector<float> xs = samplesOf(beam.spanLength[s], h);
            const std::vector<Point>& top = largest[static_cast<std::size_t>(s - 1)].points;
            const std::vector<Point>& bottom = smallest[static_cast<std::size_t>(s - 1)].points;
            // The same number of points means that the drawing and samplesOf agree on where the
            // span ends, the moved last sample included.
            ASSERT_EQ(top.size(), xs.size()) << name;
            for (std::size_t k = 0; k < xs.size(); ++k) {
                double most = -HUGE_VAL;
                double least = HUGE_VAL;
                for (int c = 1; c <= static_cast<int>(beam.conditionCount); ++c) {
                    const double m = moment(beam.loads(s, c), length, xs[k]);
                    most = std::max(most, m);
                    least = std::min(least, m);
                }
                const double x = start + 100.0 * xs[k];
                // Rounding to thousandths accounts for up to 0.0005 of the tolerance; the rest is
                // for the single precision of the drawing.
                EXPECT_NEAR(top[k].x, x, 0.0015) << name << ", sample " << k;
                EXPECT_NEAR(top[k].y, 50 - factor * most, 0.0015) << name << ", sample " << k << ": M = " << most;
                EXPECT_NEAR(bottom[k].y, 50 - factor * least, 0.0015) << name << ", sample " << k << ": M = " << least;
            }
            start += 100 * length;
        }
    }
}

TEST(ShearEnvelope, IsTheLargestAndSmallestOfTheShearLinesAllAlong) {
    // Beam 0: three shear lines on 4 m that cross, so both envelopes bend inside the
    // span: 10 - 5x (Q = 5), 5 (Q = 0, MD - MS = 5 L) and -10 + 5x (Q = -5).
    std::vector<BeamData> beams = testBeams();
    // Inserted in front, so in this test the beams of testBeams() are numbered from 1 in the
    // messages, and beams[0] is the crossing case checked by hand at the end.
    beams.insert(beams.begin(), beamOf({4}, {{{5, 0, 0}}, {{0, -10, 10}}, {{-5, 0, 0}}}));
    for (std::size_t b = 0; b < beams.size(); ++b) {
        const BeamData& beam = beams[b];
        const int spans = static_cast<int>(beam.spanCount);
        const int conditions = static_cast<int>(beam.conditionCount);
        std::vector<Recorder::Run> lines;  // the sloped shear lines, span by span
        // Vertical strokes share the kind of the shear lines; their two points have the same X and
        // are left out. A horizontal line, Q = 0, stays. What remains also has distinct ends, so
        // lineAt below does not divide by zero.
        for (const Recorder::Run& r : drawingOf(beam).of(K::shearLine))
            if (r.points[0].x != r.points[1].x) lines.push_back(r);
        const Recorder envelope = envelopeLinesOf(beam);
        const std::vector<Recorder::Run> largest = envelope.of(K::largestShear);
        const std::vector<Recorder::Run> smallest = envelope.of(K::smallestShear);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(spans * conditions)) << b;
        ASSERT_EQ(largest.size(), static_cast<std::size_t>(spans)) << b;
        ASSERT_EQ(smallest.size(), static_cast<std::size_t>(spans)) << b;
        // Opposite to the moments: with a positive scale a larger shear is drawn higher.
        const bool upwards = beam.options.shearScale > 0;
        for (int s = 0; s < spans; ++s) {
            const std::string name = nameOf(static_cast<int>(b), s + 1);
            const std::vector<Point>& top = largest[static_cast<std::size_t>(s)].points;
            const std::vector<Point>& bottom = smallest[static_cast<std::size_t>(s)].points;
            // The shear line of condition c at X, from its two drawn ends.
            auto lineAt = [&](int c, double X) {
                const std::vector<Point>& p = lines[static_cast<std::size_t>(s * conditions + c)].points;
                return p[0].y + (p[1].y - p[0].y) * (X - p[0].x) / (p[1].x - p[0].x);
            };
            // Finds the first piece that ends at or beyond X, or the last piece, and interpolates
            // on it. For points at X = 0, 100, 300 and 400, X = 200 moves k from 1 to 2 and so
            // reads the piece from 100 to 300.
            auto envelopeAt = [](const std::vector<Point>& e, double X) {
                std::size_t k = 1;
                while (k + 1 < e.size() && e[k].x < X) ++k;
                return e[k - 1].y + (e[k].y - e[k - 1].y) * (X - e[k - 1].x) / (e[k].x - e[k - 1].x);
            };
            const std::vector<Point>& first = lines[static_cast<std::size_t>(s * conditions)].points;
            for (const std::vector<Point>* e : {&top, &bottom}) {
                EXPECT_EQ(e->front().x, first[0].x) << name << ": starts on the span start";
                EXPECT_EQ(e->back().x, first[1].x) << name << ": ends on the span end";
                // The largest of several straight lines is convex, so each line can be on top
                // along one stretch at most. The same holds for the smallest, turned over.
                EXPECT_LE(e->size(), static_cast<std::size_t>(conditions) + 1) << name << ": one piece per line at most";
                for (std::size_t k = 1; k < e->size(); ++k) EXPECT_LE((*e)[k - 1].x, (*e)[k].x) << name;
            }
            // The ends are drawn end values, exactly.
            for (int end = 0; end < 2; ++end) {
                float highest = -HUGE_VALF;
                float lowest = HUGE_VALF;
                for (int c = 0; c < conditions; ++c) {
                    const float y = lines[static_cast<std::size_t>(s * conditions + c)].points[static_cast<std::size_t>(end)].y;
                    highest = std::max(highest, y);
                    lowest = std::min(lowest, y);
                }
                EXPECT_EQ((end == 0 ? top.front() : top.back()).y, upwards ? highest : lowest) << name << ", end " << end;
                EXPECT_EQ((end == 0 ? bottom.front() : bottom.back()).y, upwards ? lowest : highest) << name << ", end " << end;
            }
            // All along, the highest and the lowest line.
            for (int i = 0; i <= 200; ++i) {
                // 201 abscissae, both ends included. The crossings need not fall on them, but a
                // missed bend would show up at the abscissae around it.
                const double X = first[0].x + (first[1].x - first[0].x) * i / 200;
                double highest = -HUGE_VAL;
                double lowest = HUGE_VAL;
                for (int c = 0; c < conditions; ++c) {
                    highest = std::max(highest, lineAt(c, X));
                    lowest = std::min(lowest, lineAt(c, X));
                }
                // Wider than for a single rounded point, because both sides are interpolated
                // between ends that were each rounded.
                EXPECT_NEAR(envelopeAt(top, X), upwards ? highest : lowest, 0.002) << name << " at X = " << X;
                EXPECT_NEAR(envelopeAt(bottom, X), upwards ? lowest : highest, 0.002) << name << " at X = " << X;
            }
        }
    }
    // The crossing lines: the largest shear 10 - 5x down to 5 at 1 m, 5 up to 2 m,
    // then -10 + 5x; the smallest the mirror image.
    const Recorder crossing = envelopeLinesOf(beams[0]);
    const std::vector<Recorder::Run> largest = crossing.of(K::largestShear);
    ASSERT_EQ(largest.size(), 1u);
    const std::vector<Point>& top = largest[0].points;
    ASSERT_EQ(top.size(), 4u);
    const float axis = -50;
    // The shears are 10, 5, 5 and 10, drawn at 5 units per kN from the axis: 10 - 5x comes down to
    // 5 at x = 1 m, and -10 + 5x climbs to 5 at x = 3 m, which places the bends at X = 100 and
    // 300.
    const float expected[4][2] = {{0, axis + 50}, {100, axis + 25}, {300, axis + 25}, {400, axis + 50}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(top[k].x, expected[k][0]) << k;
        EXPECT_EQ(top[k].y, expected[k][1]) << k;
    }
}

TEST(Envelope, StreamsMomentLinesThenShearLinesSpanBySpan) {
    // The middle span is empty but carries end moments under the second condition, so it is its
    // length, not a lack of loads, that must keep it out of the drawing.
    const BeamData beam = beamOf({2, 0, 1.5f}, {{{10, 0, -5}, {0, 0, 0}, {4, -5, 0}}, {{-3, 2, 2}, {0, 1, 1}, {6, 0, 0}}});
    const Recorder envelope = envelopeLinesOf(beam);
    std::vector<K> order;
    for (const Recorder::Run& r : envelope.runs) order.push_back(r.kind);
    // The span of length 0 has no curve and no shear: no line of its own.
    const std::vector<K> expected = {K::largestMoment, K::smallestMoment, K::largestMoment, K::smallestMoment,
                                     K::largestShear,  K::smallestShear,  K::largestShear,  K::smallestShear};
    EXPECT_EQ(order, expected);
    const std::vector<Recorder::Run> moments = envelope.of(K::largestMoment);
    ASSERT_EQ(moments.size(), 2u);
    EXPECT_EQ(moments[0].points.size(), 1 + 100u) << "2 m at 0.02 m (the empty span is shorter than 1 m)";
    EXPECT_EQ(moments[1].points.front().x, 200) << "span 3 starts where span 2 ends";
    EXPECT_EQ(moments[1].points.back().x, 350);

    BeamData withoutShear = beam;
    // Only the capital letter has turned the shear on in these tests. The small one must suppress
    // the shear lines and leave the moment lines as they were.
    withoutShear.options.drawShear = "s";
    EXPECT_EQ(envelopeLinesOf(withoutShear).of(K::largestShear).size(), 0u);
    EXPECT_EQ(envelopeLinesOf(withoutShear).of(K::largestMoment).size(), 2u);

    struct Case {
        const char* name;
        float spans;
        float conditions;
    };
    // Counts that evaluateEnvelope must answer with no segment at all: none, more spans than it
    // draws, and a fraction.
    for (const Case& c : {Case{"no condition", 3, 0}, Case{"twenty spans", 20, 2}, Case{"half a condition", 3, 1.5f}}) {
        BeamData b = beam;
        b.spanCount = c.spans;
        b.conditionCount = c.conditions;
        EXPECT_EQ(envelopeLinesOf(b).segments, 0u) << c.name;
    }
}

TEST(Extremes, FindsTheLargestMomentAndTheEndValuesInClosedForm) {
    struct Case {
        const char* name;
        float length;
        std::vector<Load> loads;  // one per condition
        // The abscissa is in metres from the left end of the span.
        float largest, at;        // the largest moment and where
        int condition;
        float leftEnd, rightEnd;  // the most negative end moments
    };
    const Case cases[] = {
        {"simply supported, Q L^2 / 8 at midspan", 4, {{10, 0, 0}}, 20, 2, 1, 0, 0},
        // M = -20 + 5x + 5x(4 - x): M' = 25 - 10x = 0 at 2.5 m, M = 11.25.
        {"a hogging left end moves the vertex right", 4, {{10, -20, 0}}, 11.25f, 2.5f, 1, -20, 0},
        // The vertex at 1 + 20 / 2 = 11 m is past the end: the largest is MD.
        {"vertex outside the span", 2, {{1, 0, 20}}, 20, 2, 1, 0, 20},
        {"upward load: the largest at an end", 3, {{-5, -2, -7}}, -2, 0, 1, -2, -7},
        {"the second condition gives it", 4, {{10, -30, -30}, {10, 0, 0}, {-10, -5, -40}}, 20, 2, 2, -30, -40},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<Load>> loads;
        // Each load becomes a condition of its own with a single span, the [condition][span] shape
        // that beamOf takes.
        for (const Load& l : c.loads) loads.push_back({l});
        const BeamData beam = beamOf({c.length}, loads);
        const Envelope e = envelopeOf(beam);
        ASSERT_EQ(e.span.size(), 1u) << c.name;
        const SpanEnvelope& s = e.span[0];
        const std::vector<ResultLabel> labels = resultLabels(beam, e);
        using Of = ResultLabel::Of;
        // The greatest moment can be absent, so its presence is asserted before the lines below
        // dereference it. The end shears are treated the same way further down.
        ASSERT_TRUE(s.greatestMoment) << c.name;
        EXPECT_FLOAT_EQ(s.greatestMoment->value, c.largest) << c.name;
        EXPECT_FLOAT_EQ(s.greatestMoment->at, c.at) << c.name;
        EXPECT_EQ(s.greatestMoment->condition, c.condition) << c.name;
        const ResultLabel* largest = labelOf(labels, Of::greatestMoment, 1);
        ASSERT_NE(largest, nullptr) << c.name;
        EXPECT_FLOAT_EQ(largest->pointX, 100 * c.at) << c.name;
        EXPECT_FLOAT_EQ(largest->pointY, 50 - 5 * c.largest) << c.name;
        // The least of the conditions' end moments, even where it is positive: the third case
        // expects 20 at the right. In the last case the left value comes from the first condition
        // and the right one from the third.
        EXPECT_EQ(s.left.leastMoment.value, c.leftEnd) << c.name;
        EXPECT_EQ(s.right.leastMoment.value, c.rightEnd) << c.name;
        EXPECT_EQ(s.right.leastMoment.at, c.length) << c.name;
        // V(0) = (MD - MS) / L + Q L / 2 and V(L) = V(0) - Q L, largest and smallest.
        double most[2] = {-HUGE_VAL, -HUGE_VAL};
        double least[2] = {HUGE_VAL, HUGE_VAL};
        for (const Load& l : c.loads) {
            // Worked in double from the loads alone, so the comparison does not depend on the
            // analysis code. With {10, -20, 0} on 4 m, v0 = 25 and v1 = 25 - 40 = -15.
            const double v0 = leftShear({l.q, "", l.ms, "", l.md, ""}, c.length);
            const double v1 = v0 - l.q * static_cast<double>(c.length);
            most[0] = std::max(most[0], v0);
            least[0] = std::min(least[0], v0);
            most[1] = std::max(most[1], v1);
            least[1] = std::min(least[1], v1);
        }
        ASSERT_TRUE(s.left.greatestShear && s.left.leastShear && s.right.greatestShear && s.right.leastShear) << c.name;
        EXPECT_FLOAT_EQ(s.left.greatestShear->value, static_cast<float>(most[0])) << c.name;
        EXPECT_FLOAT_EQ(s.left.leastShear->value, static_cast<float>(least[0])) << c.name;
        EXPECT_FLOAT_EQ(s.right.greatestShear->value, static_cast<float>(most[1])) << c.name;
        EXPECT_FLOAT_EQ(s.right.leastShear->value, static_cast<float>(least[1])) << c.name;
        const ResultLabel* greatestLeft = labelOf(labels, Of::greatestLeftShear, 1);
        const ResultLabel* leastRight = labelOf(labels, Of::leastRightShear, 1);
        ASSERT_TRUE(greatestLeft && leastRight) << c.name;
        EXPECT_FLOAT_EQ(greatestLeft->pointY, -50 + 5 * static_cast<float>(most[0])) << c.name;
        EXPECT_FLOAT_EQ(leastRight->pointX, 100 * c.length) << c.name;
    }
}

TEST(Extremes, AgreeWithTheEnvelopeLinesOfRandomBeams) {
    // The closed-form largest moment is at least every sample of the largest-moment
    // line, and at most a little more than the densest sampling finds; the end
    // values are the ends of the envelope lines.
    const std::vector<BeamData> beams = testBeams();
    for (std::size_t b = 0; b < beams.size(); ++b) {
        const BeamData& beam = beams[b];
        const Envelope e = envelopeOf(beam);
        const std::vector<ResultLabel> labels = resultLabels(beam, e);
        const Recorder envelope = envelopeLinesOf(beam);
        const std::vector<Recorder::Run> largest = envelope.of(K::largestMoment);
        const std::vector<Recorder::Run> smallest = envelope.of(K::smallestMoment);
        const std::vector<Recorder::Run> shearTop = envelope.of(K::largestShear);
        const std::vector<Recorder::Run> shearBottom = envelope.of(K::smallestShear);
        const int spans = static_cast<int>(beam.spanCount);
        ASSERT_EQ(e.span.size(), static_cast<std::size_t>(spans));
        const double factor = static_cast<double>(beam.options.lengthScale) / beam.options.momentScale;
        for (int s = 1; s <= spans; ++s) {
            const std::string name = nameOf(static_cast<int>(b), s);
            const SpanEnvelope& x = e.span[static_cast<std::size_t>(s - 1)];
            ASSERT_TRUE(x.greatestMoment) << name;
            const double length = beam.spanLength[s];
            // The reference maximum, from 20001 abscissae per condition. A vertex between two of
            // them is missed by at most L / 40000; with L = 6.5 and Q = 40 that costs Q d^2 / 2,
            // about 5e-7 kNm, far below the tolerances here.
            double densest = -HUGE_VAL;
            for (int c = 1; c <= static_cast<int>(beam.conditionCount); ++c)
                for (int i = 0; i <= 20000; ++i) densest = std::max(densest, moment(beam.loads(s, c), length, length * i / 20000));
            EXPECT_GE(x.greatestMoment->value, densest - 1e-4 * std::fabs(densest) - 1e-6) << name;
            EXPECT_LE(x.greatestMoment->value, densest + 1e-3) << name;
            // The condition is numbered from 1, as loads() expects. Evaluating that condition at
            // the reported abscissa ties value, place and condition together, so a right value
            // with a wrong condition fails.
            const SpanLoad& winner = beam.loads(s, x.greatestMoment->condition);
            EXPECT_NEAR(moment(winner, length, x.greatestMoment->at), x.greatestMoment->value,
                        1e-4 * std::fabs(densest) + 1e-5)
                << name << ": the value is that of its condition at its abscissa";
            // Turns the drawn Y back into a moment by inverting Y = 50 - factor * M. The allowance
            // is a thousandth of a drawing unit expressed in kNm, 0.0002 for a factor of 5.
            for (const Point& p : largest[static_cast<std::size_t>(s - 1)].points)
                EXPECT_GE(x.greatestMoment->value, (50 - p.y) / factor - 0.001 / std::fabs(factor)) << name;
            // The most negative end moment starts the smallest-moment line; the end
            // shears are the ends of the shear envelope lines.
            const std::size_t i = static_cast<std::size_t>(s - 1);
            using Of = ResultLabel::Of;
            // The label's Y, rounded like the recorded points so that the two can be compared
            // exactly. A missing label is reported and yields NAN, which equals nothing, so the
            // comparison fails too and no null pointer is read. ASSERT cannot be used here because
            // the lambda returns a value.
            const auto pointY = [&](Of of) {
                const ResultLabel* l = labelOf(labels, of, s);
                EXPECT_NE(l, nullptr) << name;
                return l ? roundToThousandths(l->pointY) : NAN;
            };
            EXPECT_EQ(pointY(Of::leftEndMoment), smallest[i].points.front().y) << name;
            EXPECT_EQ(pointY(Of::greatestLeftShear), shearTop[i].points.front().y) << name;
            EXPECT_EQ(pointY(Of::leastLeftShear), shearBottom[i].points.front().y) << name;
            EXPECT_EQ(pointY(Of::greatestRightShear), shearTop[i].points.back().y) << name;
            EXPECT_EQ(pointY(Of::leastRightShear), shearBottom[i].points.back().y) << name;
        }
    }
}

}  // namespace

namespace {
// A sink that stops the envelope once it has had more segments than it may have.
struct CappedCount {
    // Thrown out of evaluateEnvelope to break off an evaluation that would otherwise keep
    // producing pieces, so such an error ends as a failed test and not as a hang.
    struct Cap {};
    std::size_t shearSegments = 0;
    std::size_t cap;
    void operator()(K kind, float&, float&, float&, float&) {
        if (kind == K::largestShear || kind == K::smallestShear)
            if (++shearSegments > cap) throw Cap{};
    }
};

// Shear lines that no other line overtakes: one condition, lines of one slope
// (the same Q) one above the other, and lines that only meet at an end. Each shear
// envelope line of a span has at most one piece per condition, and the envelope ends.
TEST(ShearEnvelope, EndsWhenNoLineOvertakesAnother) {
    struct Case {
        const char* name;
        std::vector<std::vector<Load>> loads;  // [condition][span]
    };
    const std::vector<Case> cases = {
        {"one condition", {{{10, 0, -20}, {10, -20, 0}}}},
        {"parallel lines", {{{10, 0, 0}, {10, 0, 0}}, {{10, -30, 0}, {10, -5, -5}}}},
        {"meeting at the right end", {{{10, 0, 0}, {0, 0, 0}}, {{0, 0, -25}, {5, 0, 0}}}},
        {"no load", {{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BeamData beam = beamOf({5, 4}, c.loads);
        // Two lines, largest and smallest, for each span, with at most one piece per condition in
        // each: 2 * 2 * 2 = 8 for two conditions and 4 for one.
        const std::size_t most = 2 * beam.spanCount * c.loads.size();
        CappedCount counter{0, most};
        EXPECT_NO_THROW(evaluateEnvelope(beam, counter)) << "more than " << most << " shear envelope segments";
        // The lower bound keeps the test from passing on an empty envelope. With one condition it
        // equals the cap, so exactly four pieces are accepted.
        EXPECT_GE(counter.shearSegments, 4u) << "both lines of both spans";
    }
}
}  // namespace
