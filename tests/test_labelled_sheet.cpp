// The texts of the labelled drawing as placed for real beams: on the picture
// sample no text overlaps another or crosses any line of the drawing, each where it
// was asked for; a text whose first place another condition's curve runs through
// moves off it; on the sample whose diagrams lie over one another each text keeps
// clear of its own diagram. Crossings are checked here by separating axes, apart
// from the placement's own clipping.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/span_results.h"
#include "beam/data_file_format.h"
#include "cli/labelled_sheet.h"
#include "drawing/diagram.h"
#include "drawing/envelope.h"
#include "tests/support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

BeamData sample(const std::string& name) {
    const fs::path path = fs::path(VELDRA_SOURCE_DIR) / "esempi" / (name + ".cad");
    BeamData beam;
    readDataBytes(readWholeFile(path.string()), name + ".cad", beam);
    beam.options.hatched = "S";
    return beam;
}

struct Line {
    SegmentKind kind;
    float x1, y1, x2, y2;
};

// Every line of the drawing and of the envelope, as written.
std::vector<Line> linesOf(const BeamData& beam) {
    std::vector<Line> lines;
    auto record = [&](SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
        roundSegment(x1, y1, x2, y2);
        lines.push_back({kind, x1, y1, x2, y2});
    };
    evaluateDiagrams(beam, record);
    evaluateEnvelope(beam, record);
    return lines;
}

// The segment meets the box shrunk by a thousandth (a line along an edge does not
// cross): no axis separates them, of the box's two and the segment's normal.
bool crosses(const LabelBox& b, const Line& l) {
    const double left = b.left + 1e-3, right = b.right - 1e-3, bottom = b.bottom + 1e-3, top = b.top - 1e-3;
    if (std::max(l.x1, l.x2) < left || std::min(l.x1, l.x2) > right) return false;
    if (std::max(l.y1, l.y2) < bottom || std::min(l.y1, l.y2) > top) return false;
    const double nx = static_cast<double>(l.y2) - l.y1;
    const double ny = static_cast<double>(l.x1) - l.x2;
    const double corners[4][2] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
    bool below = false, above = false;
    for (const auto& c : corners) {
        const double side = nx * (c[0] - l.x1) + ny * (c[1] - l.y1);
        below = below || side < 0;
        above = above || side > 0;
    }
    return below && above;
}

bool isMomentLine(const Line& l) {
    switch (l.kind) {
        case SegmentKind::axis: return l.y1 == 50;
        case SegmentKind::momentCurve:
        case SegmentKind::momentHatching:
        case SegmentKind::momentClosing:
        case SegmentKind::largestMoment:
        case SegmentKind::smallestMoment: return true;
        default: return false;
    }
}

bool isMomentLabel(ResultLabel::Of of) {
    return of == ResultLabel::Of::greatestMoment || of == ResultLabel::Of::leftEndMoment ||
           of == ResultLabel::Of::rightEndMoment;
}

void expectNoTwoOverlap(const LabelledSheet& sheet) {
    for (std::size_t i = 0; i < sheet.labels.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(labelBox(sheet.labels[i], sheet.textHeight).overlaps(labelBox(sheet.labels[j], sheet.textHeight)))
                << '"' << sheet.labels[i].text << "\" and \"" << sheet.labels[j].text << '"';
}

TEST(LabelledSheet, ThePictureSamplesTextsStayWhereAskedClearOfEveryLineAndOfEachOther) {
    const BeamData beam = sample("ESEMPIO");
    const Envelope envelope = envelopeOf(beam);
    const std::vector<ResultLabel> wanted = resultLabels(beam, envelope);
    const LabelledSheet sheet = labelledSheet(beam, envelope);
    // Three spans: the largest moment, two end moments and four end shears each; the title.
    ASSERT_EQ(wanted.size(), 21u);
    ASSERT_EQ(sheet.labels.size(), wanted.size() + 1);
    EXPECT_EQ(sheet.labels.back().text.rfind("Scala delle lunghezze 1:50", 0), 0u) << sheet.labels.back().text;
    expectNoTwoOverlap(sheet);
    const std::vector<Line> lines = linesOf(beam);
    for (std::size_t i = 0; i < sheet.labels.size(); ++i) {
        const DrawingLabel& placed = sheet.labels[i];
        const LabelBox box = labelBox(placed, sheet.textHeight);
        for (const Line& l : lines)
            ASSERT_FALSE(crosses(box, l)) << '"' << placed.text << "\" crosses " << l.x1 << "," << l.y1 << " "
                                          << l.x2 << "," << l.y2;
        if (i < wanted.size()) {
            EXPECT_EQ(placed.y, wanted[i].request.label.y) << placed.text << ": nothing was in its way";
            EXPECT_EQ(placed.x, wanted[i].request.label.x) << placed.text;
        }
    }
}

TEST(LabelledSheet, AnEndMomentMovesOffTheCurveOfAnotherConditionThatRunsThroughIt) {
    // 4 m; condition 1 from -10 to 0, condition 2 from -5 rising to -60 (hogging is
    // drawn above): the most negative left end is -10, and its text, put above that
    // end, has condition 2's curve running through it (13,75 kNm a metre, 5 units a
    // kNm at 1:50 and 1 cm = 10 kNm).
    BeamData beam;
    beam.spanCount = 1;
    beam.conditionCount = 2;
    beam.spanLength[1] = 4;
    beam.loads(1, 1) = {0, "0", -10, "-10", 0, "0"};
    beam.loads(1, 2) = {0, "0", -5, "-5", -60, "-60"};
    beam.options.momentScale = 10;
    beam.options.lengthScale = 50;
    beam.options.drawShear = "N";
    beam.options.hatched = "N";
    const Envelope envelope = envelopeOf(beam);
    const std::vector<ResultLabel> wanted = resultLabels(beam, envelope);
    const LabelledSheet sheet = labelledSheet(beam, envelope);
    const std::vector<Line> lines = linesOf(beam);
    const float h = sheet.textHeight;
    std::size_t moved = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const LabelBox first = labelBox(wanted[i].request.label, h);
        const bool blocked = std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return crosses(first, l); });
        const DrawingLabel& placed = sheet.labels[i];
        for (const Line& l : lines) EXPECT_FALSE(crosses(labelBox(placed, h), l)) << placed.text;
        if (wanted[i].of == ResultLabel::Of::leftEndMoment) {
            EXPECT_EQ(placed.text, "-10,00 kNm");
            EXPECT_TRUE(blocked) << "the case must put a curve through the first place";
        }
        if (blocked) {
            ++moved;
            EXPECT_GT(placed.y, wanted[i].request.label.y) << placed.text << ": up, away from its end";
            EXPECT_LE(placed.y - wanted[i].request.label.y, nearbyLines * 1.2f * h) << placed.text << ": near";
        }
    }
    EXPECT_GE(moved, 1u);
    expectNoTwoOverlap(sheet);
}

TEST(LabelledSheet, OverDiagramsThatOverlapEachTextKeepsClearOfItsOwnDiagram) {
    const BeamData beam = sample("TRAVE");  // the axes 3 cm apart
    const Envelope envelope = envelopeOf(beam);
    const std::vector<ResultLabel> wanted = resultLabels(beam, envelope);
    const LabelledSheet sheet = labelledSheet(beam, envelope);
    const std::vector<Line> lines = linesOf(beam);
    ASSERT_EQ(sheet.labels.size(), wanted.size() + 1);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const LabelBox box = labelBox(sheet.labels[i], sheet.textHeight);
        const bool moment = isMomentLabel(wanted[i].of);
        for (const Line& l : lines) {
            if (isMomentLine(l) != moment) continue;
            EXPECT_FALSE(crosses(box, l)) << sheet.labels[i].text << " crosses " << l.x1 << "," << l.y1 << " " << l.x2
                                          << "," << l.y2;
        }
    }
    expectNoTwoOverlap(sheet);
}

}  // namespace
