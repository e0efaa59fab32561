// The diagram evaluator's segments, recorded through a sink that rounds its four
// values in place the way the DXF writer does.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/diagram.h"
#include "base/number_text.h"

namespace {

struct Segment {
    float x1, y1, x2, y2;
    bool operator==(const Segment&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Segment& s) {
    return out << "(" << s.x1 << ", " << s.y1 << ") - (" << s.x2 << ", " << s.y2 << ")";
}

struct Recorder {
    std::vector<Segment> segments;
    std::vector<SegmentKind> kinds;
    void operator()(SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
        x1 = roundToThousandths(x1);
        y1 = roundToThousandths(y1);
        x2 = roundToThousandths(x2);
        y2 = roundToThousandths(y2);
        segments.push_back({x1, y1, x2, y2});
        kinds.push_back(kind);
    }
};

Recorder recordingOf(const BeamData& beam) {
    Recorder recorder;
    evaluateDiagrams(beam, recorder);
    return recorder;
}

std::vector<Segment> segmentsOf(const BeamData& beam) { return recordingOf(beam).segments; }

// Spans of the given lengths, every condition with the same loads, moment scale 10,
// length scale 50 (5 drawing units per kNm), no hatching, no shear.
BeamData beamOf(std::vector<float> lengths, int conditions, float q, float ms, float md) {
    BeamData beam;
    beam.spanCount = static_cast<float>(lengths.size());
    beam.conditionCount = static_cast<float>(conditions);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const int span = static_cast<int>(i) + 1;
        beam.spanLength[span] = lengths[i];
        for (int c = 1; c <= conditions; ++c) beam.loads(span, c) = {q, "", ms, "", md, ""};
    }
    beam.options.momentScale = 10;
    beam.options.lengthScale = 50;
    beam.options.shearScale = 10;
    beam.options.axisDistance = 100;
    beam.options.drawShear = "N";
    beam.options.hatched = "N";
    return beam;
}

bool isVertical(const Segment& s) { return s.x1 == s.x2; }

TEST(DiagramEvaluator, DrawsTheWorkedExampleSpan) {
    const std::vector<Segment> s = segmentsOf(beamOf({4}, 1, 10, 0, 0));
    ASSERT_EQ(s.size(), 83u);  // axis, 80 curve segments, 2 closing lines
    EXPECT_EQ(s[0], (Segment{0, 50, 400, 50})) << "moment axis";
    EXPECT_EQ(s[1], (Segment{0, 50, 5, 45.063f})) << "first curve piece";
    for (int i = 2; i <= 80; ++i) {
        EXPECT_EQ(s[static_cast<std::size_t>(i)].x1, s[static_cast<std::size_t>(i - 1)].x2) << "curve piece " << i;
        EXPECT_EQ(s[static_cast<std::size_t>(i)].y1, s[static_cast<std::size_t>(i - 1)].y2) << "curve piece " << i;
    }
    EXPECT_EQ(s[40].x2, 200);
    EXPECT_EQ(s[40].y2, -50) << "midspan, M = 20 kNm";
    // The 80th sample lies at 3.9999974 m, M = 5.2e-5 kNm: Y = 49.99974 rounds to 50.
    EXPECT_EQ(s[80], (Segment{395, 45.062f, 400, 50})) << "last curve piece";
    EXPECT_EQ(s[81], (Segment{0, 50, 0, 50})) << "closing line at the start";
    EXPECT_EQ(s[82], (Segment{400, 50, 400, 50})) << "closing line at the end";
}

std::size_t curveSegmentsOf(const std::vector<Segment>& s) {
    // Everything after the axis up to the two closing lines (one span, one condition,
    // no hatching).
    return s.size() - 3;
}

TEST(DiagramEvaluator, SamplesEverySpanAtTheStepOfTheShortest) {
    struct Case {
        const char* name;
        std::vector<float> lengths;
        float step;
    };
    const Case cases[] = {
        {"shortest 0.99 m", {4, 0.99f, 3}, 0.02f},
        {"shortest exactly 1 m", {4, 1, 3}, 0.05f},
        {"shortest 0 m", {2, 0}, 0.02f},
        {"negative length", {2, -1}, 0.02f},
        {"single long span", {12}, 0.05f},
    };
    for (const Case& c : cases) {
        const BeamData beam = beamOf(c.lengths, 1, 10, 0, 0);
        EXPECT_EQ(samplingStepFor(beam, static_cast<int>(c.lengths.size())), c.step) << c.name;
    }
    // The step shows in the drawing: a 4 m span sampled at 0.02 m has 200 pieces.
    const std::vector<Segment> fine = segmentsOf(beamOf({4, 0.99f}, 1, 10, 0, 0));
    const std::vector<Segment> coarse = segmentsOf(beamOf({4, 1}, 1, 10, 0, 0));
    EXPECT_EQ(fine.size(), 1u + 200 + 2 + 50 + 2);
    EXPECT_EQ(coarse.size(), 1u + 80 + 2 + 20 + 2);
}

TEST(DiagramEvaluator, EndsTheCurveOnTheSpanEndWithoutATinyPiece) {
    struct Case {
        const char* name;
        float length;
        std::size_t pieces;
        float lastX;
    };
    const Case cases[] = {
        {"1 m: the 20th sample is within rounding of the end", 1, 20, 100},
        {"1.03 m: the 21st sample passes the end and moves onto it", 1.03f, 21, 103},
        {"4 m: 80 pieces", 4, 80, 400},
        {"2.5 m", 2.5f, 50, 250},
    };
    for (const Case& c : cases) {
        const std::vector<Segment> s = segmentsOf(beamOf({c.length}, 1, 10, 0, 0));
        EXPECT_EQ(curveSegmentsOf(s), c.pieces) << c.name;
        EXPECT_EQ(s[c.pieces].x2, c.lastX) << c.name;
        EXPECT_EQ(s[c.pieces].y2, 50) << c.name << ": M(L) = MD = 0";
        EXPECT_EQ(s[c.pieces + 2].x1, c.lastX) << c.name << ": closing line at the end";
    }
}

TEST(DiagramEvaluator, HatchesAtTwoAndAHalfSteps) {
    BeamData beam = beamOf({2.5f}, 1, 10, 0, 0);
    beam.options.hatched = "s";  // either case
    const std::vector<Segment> s = segmentsOf(beam);
    ASSERT_EQ(s.size(), 1u + 50 + 20 + 2);
    for (int k = 1; k <= 20; ++k) {
        const Segment& line = s[50 + static_cast<std::size_t>(k)];
        const float x = 12.5f * static_cast<float>(k);
        EXPECT_EQ(line.x1, x) << "hatching line " << k;
        EXPECT_EQ(line.x2, x) << "hatching line " << k;
        EXPECT_EQ(line.y1, 50) << "hatching line " << k << " starts on the axis";
        const double m = 10 * (k * 0.125) * (2.5 - k * 0.125) / 2;
        EXPECT_NEAR(line.y2, 50 - 5 * m, 0.002) << "hatching line " << k;
    }
    EXPECT_EQ(s.back(), (Segment{250, 50, 250, 50})) << "closing line beside the last hatching line";

    beam.options.hatched = "S";
    EXPECT_EQ(segmentsOf(beam), s);
    beam.options.hatched = "N";
    EXPECT_EQ(segmentsOf(beam).size(), 1u + 50 + 2);
}

TEST(DiagramEvaluator, TellsTheKindOfEverySegment) {
    // Spans of 2 m and 1 m (40 and 20 pieces, 16 and 8 hatching lines), two
    // conditions, hatching and shear; the moment axis at 50, the shear axis at -50.
    BeamData beam = beamOf({2, 1}, 2, 10, -5, -5);
    beam.options.hatched = "S";
    beam.options.drawShear = "S";
    const Recorder r = recordingOf(beam);
    ASSERT_EQ(r.kinds.size(), r.segments.size());
    EXPECT_EQ(r.segments, segmentsOf(beam)) << "the same segments in the same order";

    using K = SegmentKind;
    struct Run {
        K kind;
        std::size_t count;
    };
    std::vector<Run> runs;
    for (K kind : r.kinds) {
        if (runs.empty() || runs.back().kind != kind) runs.push_back({kind, 0});
        ++runs.back().count;
    }
    const std::vector<Run> expected = {
        {K::axis, 1},
        {K::momentCurve, 40}, {K::momentHatching, 16}, {K::momentClosing, 2},  // span 1, condition 1
        {K::momentCurve, 40}, {K::momentHatching, 16}, {K::momentClosing, 2},  // condition 2
        {K::momentCurve, 20}, {K::momentHatching, 8}, {K::momentClosing, 2},   // span 2
        {K::momentCurve, 20}, {K::momentHatching, 8}, {K::momentClosing, 2},
        {K::axis, 1},
        // The sloped line, the hatching, the two end lines; the next sloped line
        // joins the end lines before it in one run.
        {K::shearLine, 1}, {K::shearHatching, 16}, {K::shearLine, 2 + 1}, {K::shearHatching, 16},
        {K::shearLine, 2 + 1}, {K::shearHatching, 8}, {K::shearLine, 2 + 1}, {K::shearHatching, 8},
        {K::shearLine, 2},
    };
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].kind, expected[i].kind) << "run " << i;
        EXPECT_EQ(runs[i].count, expected[i].count) << "run " << i;
    }

    // What each kind looks like, from the geometry alone.
    for (std::size_t i = 0; i < r.segments.size(); ++i) {
        const Segment& s = r.segments[i];
        switch (r.kinds[i]) {
            case K::axis:
                EXPECT_TRUE(s.y1 == s.y2 && s.x1 == 0 && s.x2 == 300) << i << ": " << s;
                break;
            case K::momentCurve:
                EXPECT_GT(s.x2, s.x1) << i << ": " << s;
                break;
            case K::momentHatching:
            case K::momentClosing:
                EXPECT_TRUE(isVertical(s) && s.y1 == 50) << i << ": " << s;
                break;
            case K::shearHatching:
                EXPECT_TRUE(isVertical(s) && s.y1 == -50) << i << ": " << s;
                break;
            case K::shearLine:
                EXPECT_TRUE(isVertical(s) ? s.y1 == -50 && (s.x1 == 0 || s.x1 == 200 || s.x1 == 300) : s.x2 > s.x1)
                    << i << ": " << s;
                break;
            default:
                ADD_FAILURE() << i << ": an envelope segment in the drawing";
        }
    }
    for (std::size_t i = 0; i < r.segments.size(); ++i) {
        if (r.kinds[i] != K::momentClosing) continue;
        EXPECT_TRUE(r.segments[i].x1 == 0 || r.segments[i].x1 == 200 || r.segments[i].x1 == 300)
            << "a closing line stands at a span end: " << r.segments[i];
        EXPECT_EQ(r.segments[i].y2, 75) << "from the axis to the end moment of -5 kNm";
    }
}

TEST(DiagramEvaluator, PutsNegativeEndMomentsAboveTheAxis) {
    const std::vector<Segment> s = segmentsOf(beamOf({2}, 1, 0, -20, -10));
    ASSERT_EQ(s.size(), 1u + 40 + 2);
    EXPECT_EQ(s[1].y1, 150) << "MS = -20 kNm: 100 units above the axis";
    EXPECT_EQ(s[40].y2, 100) << "MD = -10 kNm";
    // Q = 0: a straight line from MS to MD, still in short pieces.
    for (std::size_t i = 1; i <= 40; ++i) EXPECT_NEAR(s[i].y2, 150 - 50 * s[i].x2 / 200, 0.002) << i;
    EXPECT_EQ(s[41], (Segment{0, 50, 0, 150})) << "closing line rises from the axis";
    EXPECT_EQ(s[42], (Segment{200, 50, 200, 100}));
}

TEST(DiagramEvaluator, DrawsTheShearDiagramOnlyForCapitalS) {
    BeamData beam = beamOf({2}, 1, 10, 0, 0);
    beam.options.hatched = "S";
    beam.options.drawShear = "S";
    const std::vector<Segment> s = segmentsOf(beam);
    // moment: axis, 40 + 16 + 2; shear: axis, sloped line, 16 hatching lines, 2 closing.
    ASSERT_EQ(s.size(), 1u + 58 + 1 + 1 + 16 + 2);
    const std::size_t shearAxis = 59;
    EXPECT_EQ(s[shearAxis], (Segment{0, -50, 200, -50}));
    // V0 = 10 kN, V1 = -10 kN at 5 units per kN.
    EXPECT_EQ(s[shearAxis + 1], (Segment{0, 0, 200, -100}));
    for (int k = 1; k <= 16; ++k) {
        const Segment& line = s[shearAxis + 1 + static_cast<std::size_t>(k)];
        EXPECT_EQ(line.x1, 12.5f * static_cast<float>(k));
        EXPECT_EQ(line.y1, -50);
        EXPECT_NEAR(line.y2, -50 + 5 * (10 - 10 * k * 0.125), 0.002) << "shear hatching " << k;
    }
    EXPECT_EQ(s[s.size() - 2], (Segment{0, -50, 0, 0}));
    EXPECT_EQ(s[s.size() - 1], (Segment{200, -50, 200, -100}));

    beam.options.drawShear = "s";
    EXPECT_EQ(segmentsOf(beam).size(), 1u + 58);
}

TEST(DiagramEvaluator, DrawsConditionsOverEachOtherSpanBySpan) {
    BeamData beam = beamOf({1, 2}, 2, 10, 0, 0);
    beam.loads(1, 2) = {0, "", -10, "", -10, ""};
    beam.loads(2, 2) = {0, "", -30, "", -30, ""};
    const std::vector<Segment> s = segmentsOf(beam);
    ASSERT_EQ(s.size(), 1u + (20 + 2) * 2 + (40 + 2) * 2);
    EXPECT_EQ(s[0], (Segment{0, 50, 300, 50}));
    EXPECT_EQ(s[1].y1, 50) << "span 1, condition 1";
    EXPECT_EQ(s[23].y1, 100) << "span 1, condition 2 starts at MS = -10";
    EXPECT_EQ(s[45].x1, 100) << "span 2 after both conditions of span 1";
    EXPECT_EQ(s[45 + 42].y1, 200) << "span 2, condition 2 starts at MS = -30";
}

TEST(DiagramEvaluator, DrawsASpanOfLengthZeroWithoutCurveOrShear) {
    BeamData beam = beamOf({2, 0, 1}, 1, 10, -5, -5);
    beam.options.drawShear = "S";
    beam.options.hatched = "S";
    const std::vector<Segment> s = segmentsOf(beam);
    for (const Segment& segment : s) {
        for (float v : {segment.x1, segment.y1, segment.x2, segment.y2}) ASSERT_TRUE(std::isfinite(v)) << segment;
    }
    // Moment part of the empty span: only its two closing lines, both at X = 200.
    EXPECT_EQ(s[143], (Segment{200, 50, 200, 75}));
    EXPECT_EQ(s[144], (Segment{200, 50, 200, 75}));
    EXPECT_EQ(s[145].x1, 200) << "span 3 begins at once";
    EXPECT_NE(s[145].x2, 200);
    // h = 0.02 because of the empty span: spans 1 and 3 have 100 and 50 pieces and
    // hatching every 0.05 m. Span 3 has 19 hatching lines: 0.05 added 20 times in
    // single precision is just above 1.
    const std::size_t moment = 1 + (100 + 40 + 2) + 2 + (50 + 19 + 2);
    const std::size_t shear = 1 + (1 + 40 + 2) + (1 + 19 + 2);
    EXPECT_EQ(s.size(), moment + shear);
}

TEST(DiagramEvaluator, NeverHandsOverACoordinateThatIsNotFinite) {
    struct Case {
        const char* name;
        float shearScale;
        float momentScale;
        float q;
        std::size_t segments;  // what remains drawable
    };
    const Case cases[] = {
        // An infinite shear factor: of the shear diagram only its axis can be written.
        {"zero shear scale", 0, 10, 10, 1 + 40 + 2 + 1},
        {"zero moment scale", 10, 0, 10, 1 + 1 + 1 + 2},
        {"huge load", 10, 10, 3e38f, 1 + 2 + 1},
    };
    for (const Case& c : cases) {
        BeamData beam = beamOf({2}, 1, c.q, 0, 0);
        beam.options.drawShear = "S";
        beam.options.shearScale = c.shearScale;
        beam.options.momentScale = c.momentScale;
        const std::vector<Segment> s = segmentsOf(beam);
        for (const Segment& segment : s)
            for (float v : {segment.x1, segment.y1, segment.x2, segment.y2})
                ASSERT_TRUE(std::isfinite(v)) << c.name << ": " << segment;
        EXPECT_EQ(s.size(), c.segments) << c.name;
    }
}

TEST(DiagramEvaluator, RefusesCountsThatAreNotWholeNumbersInRange) {
    struct Case {
        const char* name;
        float spans;
        float conditions;
        std::size_t segments;
    };
    const Case cases[] = {
        {"fractional span count", 0.4f, 1, 0},
        {"negative span count", -2, 1, 0},
        {"zero spans", 0, 1, 0},
        {"twenty spans", 20, 1, 0},
        {"not a number", NAN, 1, 0},
        {"fractional conditions", 1, 1.5f, 0},
        {"negative conditions", 1, -1, 0},
        {"58 conditions", 1, 58, 0},
        {"no conditions: the axis alone", 1, 0, 1},
        {"one of each", 1, 1, 1 + 20 + 2},
        {"the largest counts", 19, 57, 1 + 19 * 57 * (20 + 2)},
    };
    for (const Case& c : cases) {
        BeamData beam = beamOf(std::vector<float>(19, 1.0f), 57, 10, 0, 0);
        beam.spanCount = c.spans;
        beam.conditionCount = c.conditions;
        EXPECT_EQ(segmentsOf(beam).size(), c.segments) << c.name;
    }
}

// The samples x = step, then x + step rounded to single, walked binade by binade
// instead of one by one. From 1 m on, inside one binade [2^e, 2^(e+1)) every such
// sum rounds by the same amount unless it falls halfway between two singles, so
// there the samples are evenly spaced and one division counts them.
struct SampleWalk {
    std::uint64_t below;  // samples below the bound
    float lastBelow;      // 0 when there is none
    float firstNotBelow;  // the sample after them, unless stalled
    bool stalled;         // x + step stopped growing x short of the bound
};

SampleWalk walkSamples(float step, float bound) {
    std::uint64_t below = 0;
    float last = 0;
    float x = step;
    while (x < bound) {
        const float next = static_cast<float>(static_cast<double>(x) + step);
        if (!(next > x)) return {below + 1, x, 0, true};
        const int binade = std::ilogb(x);
        const double spacing = std::ldexp(1.0, binade - 23);
        const bool halfway = std::fabs(static_cast<double>(x) + step - next) * 2 == spacing;
        if (x < 1 || halfway) {
            ++below;
            last = x;
            x = next;
            continue;
        }
        const double top = std::ldexp(1.0, binade + 1);
        const double stride = static_cast<double>(next) - x;
        const double inBinade = std::ceil((top - x) / stride);
        const double belowBound = std::ceil((static_cast<double>(bound) - x) / stride);
        const double taken = std::min(inBinade, belowBound);
        below += static_cast<std::uint64_t>(taken);
        last = static_cast<float>(x + (taken - 1) * stride);
        x = belowBound < inBinade ? static_cast<float>(x + taken * stride)
                                  : static_cast<float>(static_cast<double>(last) + step);
    }
    return {below, last, x, false};
}

// The moment curve takes every sample below the span end, then one piece onto the
// end when the first sample not below it is within L + 0.98 h, or when the samples
// stall short of it.
struct CurveEnd {
    std::uint64_t pieces;
    float lastX;  // metres into the span
};

CurveEnd expectedCurve(float length, float h) {
    const float limit = static_cast<float>(static_cast<double>(length) + static_cast<float>(h * 0.98));
    const SampleWalk walk = walkSamples(h, length);
    if (walk.stalled || walk.firstNotBelow <= limit) return {walk.below + 1, length};
    return {walk.below, walk.lastBelow};
}

// The hatching takes every sample up to the span end, 2.5 h apart; when they stall,
// the stalled one is the last.
std::uint64_t expectedHatching(float length, float h) {
    const SampleWalk walk = walkSamples(static_cast<float>(h * 2.5), length);
    return walk.below + (!walk.stalled && walk.firstNotBelow == length ? 1 : 0);
}

// Counts segments up to a cap, so a drawing that never ends fails instead of
// hanging, and keeps what a test of a very long first span needs. Values are left
// unrounded; this sink looks at abscissae only.
struct CappedRecorder {
    struct CapReached {};
    std::uint64_t cap;
    std::uint64_t count = 0;
    std::array<std::uint64_t, 16> ofKind{};
    float curveEnd = 0;  // where the first span's curve ended
    std::vector<float> closingLines{};
    void operator()(SegmentKind kind, float&, float&, float& x2, float&) {
        if (count == cap) throw CapReached{};
        ++count;
        ++ofKind[static_cast<std::size_t>(kind)];
        if (kind == SegmentKind::momentCurve && closingLines.empty()) curveEnd = x2;
        if (kind == SegmentKind::momentClosing) closingLines.push_back(x2);
    }
    std::uint64_t of(SegmentKind kind) const { return ofKind[static_cast<std::size_t>(kind)]; }
};

TEST(DiagramEvaluator, EndsTheCurveOfEveryLongSpanOnItsEnd) {
    // Far along a long span x + h, rounded to single, may no more pass L + 0.98 h;
    // from 2^20 m (h = 0.05) or 2^19 m (h = 0.02) on it no longer grows x at all. The
    // curve still reaches the span end and stops there. Lengths about every power of
    // two from 4096 m, where single precision gets coarse against h.
    std::vector<float> lengths;
    for (int k = 12; k <= 21; ++k) {
        const float power = std::ldexp(1.0f, k);
        for (float length : {std::nextafter(power, 0.0f), power, std::nextafter(power, 1e9f)}) lengths.push_back(length);
    }
    for (float h : {0.05f, 0.02f}) {
        for (float length : lengths) {
            // A second span of 0.5 m makes h = 0.02 (and 25 more curve pieces). The
            // hatching, whose loops are like the curve's, is drawn at h = 0.05 only:
            // at 0.05 m it would double the work.
            const bool fine = h == 0.02f;
            BeamData beam = fine ? beamOf({length, 0.5f}, 1, 10, 0, 0) : beamOf({length}, 1, 10, 0, 0);
            beam.options.hatched = fine ? "N" : "S";
            beam.options.drawShear = fine ? "N" : "S";
            ASSERT_EQ(samplingStepFor(beam, static_cast<int>(beam.spanCount)), h);
            const std::uint64_t shortPieces = fine ? 25 : 0;
            const CurveEnd curve = expectedCurve(length, h);
            const std::uint64_t hatching = fine ? 0 : expectedHatching(length, h);
            CappedRecorder recorder{.cap = 4 * static_cast<std::uint64_t>(length / h) + 1000};
            const std::string name = "L = " + std::to_string(length) + " m, h = " + std::to_string(h);
            try {
                evaluateDiagrams(beam, recorder);
            } catch (const CappedRecorder::CapReached&) {
                ADD_FAILURE() << name << ": more than " << recorder.cap << " segments";
                continue;
            }
            EXPECT_EQ(recorder.of(SegmentKind::momentCurve), curve.pieces + shortPieces) << name;
            EXPECT_EQ(curve.lastX, length) << name << ": the curve reaches the span end";
            ASSERT_EQ(recorder.closingLines.size(), 2 * static_cast<std::size_t>(beam.spanCount)) << name;
            EXPECT_EQ(recorder.curveEnd, recorder.closingLines[1]) << name << ": the last piece ends on the span end";
            EXPECT_EQ(recorder.of(SegmentKind::momentHatching), hatching) << name;
            EXPECT_EQ(recorder.of(SegmentKind::shearHatching), hatching) << name;
        }
    }
}

TEST(DiagramEvaluator, CarriesTheRoundedSpanStartForward) {
    // Span 2 starts at 12.3456, written as 12.346. Its end is 12.3456 + 100.0037:
    // the moment axis, computed before, ends at 112.349; the closing lines of span 2
    // use the rounded start and stand at 112.35.
    BeamData beam = beamOf({0.123456f, 1.000037f}, 2, 10, 0, 0);
    const std::vector<Segment> s = segmentsOf(beam);
    EXPECT_EQ(s[0].x2, 112.349f) << "moment axis";
    std::size_t endLines = 0;
    for (const Segment& segment : s) {
        if (isVertical(segment) && segment.x1 == 112.35f) ++endLines;
        EXPECT_FALSE(isVertical(segment) && segment.x1 == 112.349f) << "a closing line at the unrounded end: " << segment;
    }
    EXPECT_EQ(endLines, 2u) << "the end closing line of both conditions";
}

}  // namespace
