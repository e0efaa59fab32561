// The texts of the labelled drawing as placed for real beams: on the picture
// sample no text overlaps another or crosses any line of the drawing, each where it
// was asked for; a text whose first place another condition's curve runs through
// moves off it; on the sample whose diagrams lie over one another each text keeps
// clear of its own diagram; the load scheme above the diagrams, on the paper; the
// deflection band under the shear and the reactions under the support numbers.
// Crossings are checked here by separating axes, apart from the placement's own
// clipping.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "beam/beam_model.h"
#include "beam/condition_fields.h"
#include "analysis/continuous_beam.h"
#include "analysis/span_results.h"
#include "beam/data_file_format.h"
#include "drawing/labelled_sheet.h"
#include "cli/ntc_report.h"
#include "drawing/diagram.h"
#include "drawing/sheet_curves.h"
#include "tests/support/beam_samples.h"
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
    bool moment;  // of the moment's diagram, or of the shear's
    float x1, y1, x2, y2;
};

// Every line of the sheet's curves, as written, with the diagram it belongs to: the
// axes, the hatching and the envelope that of the axis they lie nearer.
std::vector<Line> linesOf(const BeamData& beam, const LabelledSheet& sheet) {
    DiagramLayout layout;
    EXPECT_TRUE(diagramLayout(beam, layout));
    struct Collect : SegmentSinkOfCurves {
        const DiagramLayout& layout;
        std::vector<Line> lines;
        explicit Collect(const DiagramLayout& l) : layout(l) {}
        void segment(LayerName layer, SheetPoint from, SheetPoint to) override {
            const float y = (from.y + to.y) / 2;
            bool moment = layer == LayerName::moment || layer == LayerName::shifted;
            if (layer != LayerName::moment && layer != LayerName::shifted && layer != LayerName::shear)
                moment = !layout.drawShear || std::fabs(y - layout.momentAxisY) <= std::fabs(y - layout.shearAxisY);
            lines.push_back({moment, from.x, from.y, to.x, to.y});
        }
    } collect(layout);
    drawSheetCurves(beam, sheet, collect);
    return collect.lines;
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
    const Envelope envelope = envelopeOf(modelOf(beam));
    const std::vector<ResultLabel> wanted = sheetLabels(beam, envelope);
    const LabelledSheet sheet = labelledSheetOfConditions(beam, modelOf(beam), 0);
    // Three spans: the largest moment, two end moments and four end shears each.
    ASSERT_EQ(resultLabels(beam, envelope).size(), 21u);
    // Written: the least moment of each of the four supports once, the largest moment
    // and four end shears of each span; the title.
    ASSERT_EQ(wanted.size(), 19u);
    // The line of the scales is the title block's now, not a label.
    ASSERT_EQ(sheet.labels.size(), wanted.size());
    expectNoTwoOverlap(sheet);
    const std::vector<Line> lines = linesOf(beam, sheet);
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
    // 4 m; condition 1 from -10 to 0, condition 2 from -5 rising to -160 (hogging is
    // drawn above): the most negative left end is -10, and its text, centred above
    // that support, has condition 2's curve running through it (38,75 kNm a metre, 5
    // units a kNm at 1:50 and 1 cm = 10 kNm: it passes the text's height between 0,15
    // and 0,23 m from the support, inside the text's half width of 0,3 m).
    BeamData beam;
    beam.spanCount = 1;
    beam.conditionCount = 2;
    beam.spanLength[1] = 4;
    beam.loads(1, 1) = {0, "0", -10, "-10", 0, "0"};
    beam.loads(1, 2) = {0, "0", -5, "-5", -160, "-160"};
    beam.options.momentScale = 10;
    beam.options.lengthScale = 50;
    beam.options.drawShear = "N";
    beam.options.hatched = "N";
    const Envelope envelope = envelopeOf(modelOf(beam));
    const std::vector<ResultLabel> wanted = sheetLabels(beam, envelope);
    const LabelledSheet sheet = labelledSheetOfConditions(beam, modelOf(beam), 0);
    const std::vector<Line> lines = linesOf(beam, sheet);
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
    const Envelope envelope = envelopeOf(modelOf(beam));
    const std::vector<ResultLabel> wanted = sheetLabels(beam, envelope);
    const LabelledSheet sheet = labelledSheetOfConditions(beam, modelOf(beam), 0);
    const std::vector<Line> lines = linesOf(beam, sheet);
    ASSERT_EQ(sheet.labels.size(), wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const LabelBox box = labelBox(sheet.labels[i], sheet.textHeight);
        const bool moment = isMomentLabel(wanted[i].of);
        for (const Line& l : lines) {
            if (l.moment != moment) continue;
            EXPECT_FALSE(crosses(box, l)) << sheet.labels[i].text << " crosses " << l.x1 << "," << l.y1 << " " << l.x2
                                          << "," << l.y2;
        }
    }
    expectNoTwoOverlap(sheet);
}

// ---- What the sheet adds --------------------------------------------------------

// Spans under q[c][s] (tests/support/beam_samples.h), drawn with the shear diagram
// and hatched.
BeamData solvedBeamOf(const std::vector<float>& lengths, const std::vector<std::vector<float>>& q) {
    BeamData beam = beamOf(lengths, q);
    beam.options.drawShear = "S";
    beam.options.hatched = "S";
    return beam;
}

TEST(LabelledSheet, ASymbolAtEveryHeldSupportEachSupportValueOnceTextsApart) {
    std::mt19937 random(19);
    const BeamEnd all[] = {BeamEnd::pinned, BeamEnd::fixed, BeamEnd::cantilever};
    for (int trial = 0; trial < 30; ++trial) {
        const int spans = 2 + static_cast<int>(random() % 6);
        std::vector<float> lengths;
        for (int s = 0; s < spans; ++s) lengths.push_back(0.5f + static_cast<float>(random() % 80) / 10);
        std::vector<std::vector<float>> q(1 + random() % 3);
        for (auto& condition : q)
            for (int s = 0; s < spans; ++s) condition.push_back(static_cast<float>(random() % 40));
        const BeamEnds ends{all[random() % 3], all[random() % 3]};
        const BeamData input = solvedBeamOf(lengths, q);
        const Outcome<BeamModel> solved = solveLoadConditions(modelOf(input), ends);
        if (!solved) continue;  // a beam that would turn
        // The moments as a solved data file holds them.
        const Outcome<BeamData> written = recordWithEndMoments(input, solved->condition, "condizione di carico");
        ASSERT_TRUE(written) << written.refusal();
        const BeamData& beam = *written;
        SCOPED_TRACE("trial " + std::to_string(trial));
        const Envelope envelope = envelopeOf(modelOf(beam));
        SheetRequest request;
        request.name = "PROVA.cad";
        request.ends = ends;
        request.legend.above = {"una riga"};
        const LabelledSheet labelled = labelledSheetOfConditions(beam, modelOf(beam), 0.4, request);
        // Every text of the sheet, the labels at their height.
        Sheet sheet = labelled.extras;
        for (const DrawingLabel& l : labelled.labels) sheet.texts.push_back(textOf(l, labelled.textHeight));

        std::vector<float> supportX = {0};
        for (float l : lengths) supportX.push_back(supportX.back() + 100 * l);
        const float h = labelled.textHeight;
        for (int k = 0; k <= spans; ++k) {
            const bool free = (k == 0 && ends.left == BeamEnd::cantilever) || (k == spans && ends.right == BeamEnd::cantilever);
            const auto symbols = std::count_if(sheet.lines.begin(), sheet.lines.end(), [&](const SheetLine& l) {
                return l.layer == LayerName::supports && std::fabs(l.from.x - supportX[k]) < 2 * h &&
                       std::fabs(l.to.x - supportX[k]) < 2 * h;
            });
            EXPECT_EQ(symbols > 0, !free) << "support " << k;
            // Its least moment, once, over the support.
            const std::string value = valueText(static_cast<float>(envelope.support[static_cast<std::size_t>(k)].value), "kNm");
            const auto written = std::count_if(sheet.texts.begin(), sheet.texts.end(), [&](const SheetText& t) {
                const SheetBox box = textBox(t);
                return t.text == value && box.left <= supportX[k] && supportX[k] <= box.right;
            });
            EXPECT_EQ(written, 1) << "support " << k << ": " << value;
        }
        for (std::size_t i = 0; i < sheet.texts.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(textBox(sheet.texts[i]).overlaps(textBox(sheet.texts[j])))
                    << sheet.texts[i].text << " over " << sheet.texts[j].text;
        EXPECT_TRUE(std::any_of(sheet.texts.begin(), sheet.texts.end(), [](const SheetText& t) { return t.text == "PROVA.cad"; }));
        EXPECT_EQ(labelled.curves.shift, 0.4);
        EXPECT_EQ(labelled.curves.shifted.size(), lengths.size());
    }
}

}  // namespace

// The sheet and the envelope table are read side by side: every value a sheet
// writes is a value of the table of the same beam, to the last decimal, on random
// beams whose values fall on every side of a half hundredth.
TEST(LabelledSheet, EveryValueWrittenIsOneOfTheTablesValues) {
    std::mt19937 random(77);
    std::uniform_int_distribution<int> cents(-40000, 40000);
    for (int round = 0; round < 150; ++round) {
        const int spans = 1 + round % 4;
        const int conditions = 1 + round % 3;
        BeamData beam = exampleBeam();
        beam.spanCount = static_cast<float>(spans);
        beam.conditionCount = static_cast<float>(conditions);
        beam.options.drawShear = "S";
        for (int s = 1; s <= spans; ++s) {
            beam.spanLength[s] = 1.0f + static_cast<float>(std::abs(cents(random)) % 700) / 100;
            for (int c = 1; c <= conditions; ++c) {
                SpanLoad& load = beam.loads(s, c);
                load.q = static_cast<float>(cents(random)) / 1000;
                load.ms = static_cast<float>(cents(random)) / 800;
                load.md = static_cast<float>(cents(random)) / 800;
            }
        }
        const Envelope envelope = envelopeOf(modelOf(beam));
        const std::string csv = envelopeCsvText({envelope});
        std::set<std::string> values;
        std::istringstream rows(csv);
        // Grandezza;Appoggio;Campata;x [m];Valore;Unità;Concomitante;Condizione: the fifth cell.
        for (std::string row; std::getline(rows, row);) {
            std::istringstream cells(row);
            std::string cell;
            for (int i = 0; i < 5; ++i) std::getline(cells, cell, ';');
            values.insert(cell);
        }
        for (const DrawingLabel& label : labelledSheetOfConditions(beam, modelOf(beam), 0).labels) {
            // The values, not the title or the dimensions: "-12,34 kNm", "5,60 kN".
            const std::size_t unit = label.text.rfind(" kN");
            if (unit == std::string::npos || label.text.find(' ') != unit) continue;
            EXPECT_TRUE(values.count(label.text.substr(0, unit))) << "round " << round << ": \"" << label.text << '"';
        }
    }
}

// The load scheme is part of the drawing the paper holds: above everything of the
// diagrams (their curves, labels, captions and supports), inside the frame, and a
// tall one takes a larger sheet than the same drawing without it.
TEST(LabelledSheet, TheLoadSchemeSitsAboveTheDiagramsAndThePaperHoldsIt) {
    const BeamData beam = sample("ESEMPIO");
    const BeamModel model = modelOf(beam);
    SheetRequest plain;
    plain.automaticAxisDistance = true;
    const LabelledSheet without = labelledSheetOfConditions(beam, model, 0.5, plain);
    ASSERT_TRUE(without.paper);
    SheetRequest loaded = plain;
    loaded.loads.caption = "Carichi";
    for (int row = 0; row < 40; ++row)
        loaded.loads.rows.push_back(
            {"Condizione " + std::to_string(row + 1), {{10, {}, {}}, {0, {{1, 40}}, {}}, {5, {}, {}}}});
    const LabelledSheet with = labelledSheetOfConditions(beam, model, 0.5, loaded);
    ASSERT_TRUE(with.paper && with.leastPaper);
    EXPECT_GT(with.leastPaper->widthMm, without.leastPaper->widthMm) << "forty rows want a larger sheet";

    SheetBox scheme, rest;
    for (const SheetLine& l : with.extras.lines) {
        SheetBox& b = l.layer == LayerName::loads ? scheme : rest;
        if (l.layer == LayerName::titleBlock) continue;
        b.add(l.from);
        b.add(l.to);
    }
    std::size_t rows = 0;
    for (const SheetText& t : with.extras.texts) {
        if (t.layer == LayerName::titleBlock) continue;
        (t.layer == LayerName::loads ? scheme : rest).include(textBox(t));
        rows += t.layer == LayerName::loads && t.text.starts_with("Condizione ");
    }
    EXPECT_EQ(rows, 40u);
    for (const DrawingLabel& label : with.labels) rest.include(textBox(textOf(label, with.textHeight)));
    struct Top : CurveSink {
        float top = -INFINITY;
        void line(LayerName, SheetPoint from, SheetPoint to) override { top = std::max({top, from.y, to.y}); }
        void begin(LayerName) override {}
        void vertex(SheetPoint p) override { top = std::max(top, p.y); }
        void end() override {}
    } curves;
    drawSheetCurves(with.layout, with, curves);
    ASSERT_FALSE(scheme.empty);
    EXPECT_GT(scheme.bottom, curves.top);
    EXPECT_GT(scheme.bottom, rest.top) << "over the labels, the captions, the supports";
    EXPECT_GE(scheme.left, with.page.left);
    EXPECT_LE(scheme.top, with.page.top);
    // The diagrams laid out as without it: the same axis distance, the same labels.
    EXPECT_EQ(with.layout.options.axisDistance, without.layout.options.axisDistance);
    ASSERT_EQ(with.labels.size(), without.labels.size());
    for (std::size_t i = 0; i < with.labels.size(); ++i) EXPECT_EQ(with.labels[i].y, without.labels[i].y);
}

namespace {
// The sheet of a data file's beam with what a combination adds to it: hand-made
// reactions at every support and a deflection envelope on every span, greatest
// fmax mm down at mid-span and least rising by a quarter of it.
LabelledSheet sheetWithDeflections(const BeamData& beam, double fmax, std::optional<double> scale) {
    const BeamModel model = modelOf(beam);
    std::vector<std::vector<LoadedSpan>> conditions = loadedConditionsOf(model);
    const std::vector<SpanEnvelopeCurves> branches = envelopeBranchesOf(conditions);
    SheetResults results{sheetCurvesOf(std::move(conditions), branches, 0), envelopeOf(model)};
    for (int s = 1; s <= model.spanCount(); ++s) {
        const double L = model.length[static_cast<std::size_t>(s - 1)];
        SpanDeflectionCurves curves;
        for (int i = 0; i <= 10; ++i) {
            const double x = L * i / 10, shape = 4 * (x / L) * (1 - x / L);
            curves.greatest.push_back({x, fmax * shape * (s == 1 ? 1 : 0.5)});
            curves.least.push_back({x, -fmax / 4 * shape});
        }
        results.deflections.push_back(curves);
        results.greatestDeflections.push_back({s, {fmax * (s == 1 ? 1 : 0.5), L / 2, 1}});
    }
    for (int k = 0; k <= model.spanCount(); ++k)
        results.reactions.push_back({k, {100.0 + k, 0, 1}, {10.0 + k, 0, 1}});
    SheetRequest request;
    request.automaticAxisDistance = true;
    request.deflectionCaption = "Frecce SLE rara [mm]";
    request.deflectionScale = scale;
    request.name = "PROVA.toml";
    return labelledSheet(beam, std::move(results), request);
}

// Every point of the curves a sheet draws, by layer.
struct PointsByLayer : CurveSink {
    std::map<LayerName, std::vector<SheetPoint>> points;
    void line(LayerName layer, SheetPoint from, SheetPoint to) override {
        points[layer].push_back(from);
        points[layer].push_back(to);
    }
    void begin(LayerName layer) override { current = layer; }
    void vertex(SheetPoint p) override { points[current].push_back(p); }
    void end() override {}
    LayerName current = LayerName::axes;
};
}  // namespace

// The deflection diagram in a band of its own under the shear: its two branches of
// every span on FRECCE about an axis of their own, downwards at the scale (fmax 12 mm
// at the round scale 1 cm = 5 mm is 2,4 cm on paper, at 1 cm = 2 mm 6 cm), nothing
// of the other diagrams in the band, its caption over it and its scale in the title
// block; the reactions under the support numbers, each support once; no two texts
// overlapping; everything inside the paper's frame.
TEST(LabelledSheet, TheDeflectionBandSitsUnderTheShearAndTheReactionsUnderTheSupportNumbers) {
    const BeamData beam = sample("ESEMPIO");
    const int spans = static_cast<int>(beam.spanCount);
    for (const auto& [scale, deepCm, scaleWords] :
         {std::tuple{std::optional<double>{}, 2.4, std::string("Frecce: 1 cm = 5 mm")},
          std::tuple{std::optional<double>{2}, 6.0, std::string("Frecce: 1 cm = 2 mm")},
          std::tuple{std::optional<double>{2.5}, 4.8, std::string("Frecce: 1 cm = 2,5 mm")}}) {
        SCOPED_TRACE(scaleWords);
        const std::string words = scaleWords;  // a lambda captures it
        const LabelledSheet sheet = sheetWithDeflections(beam, 12, scale);
        const float h = sheet.textHeight, cm = beam.options.lengthScale;  // drawing units a cm of paper
        PointsByLayer drawn;
        drawSheetCurves(sheet.layout, sheet, drawn);
        const std::vector<SheetPoint>& band = drawn.points[LayerName::deflection];
        ASSERT_EQ(band.size(), static_cast<std::size_t>(spans) * 2 * 11 + 2) << "two branches a span, an axis";
        float top = -INFINITY, bottom = INFINITY;
        for (const SheetPoint& p : band) top = std::max(top, p.y), bottom = std::min(bottom, p.y);
        EXPECT_NEAR(sheet.deflectionAxisY - bottom, deepCm * cm, 0.01);
        EXPECT_NEAR(top - sheet.deflectionAxisY, deepCm / 4 * cm, 0.01);
        // The other diagrams all above the band, their axes too.
        float others = INFINITY;
        for (const auto& [layer, points] : drawn.points)
            for (const SheetPoint& p : points)
                if (layer != LayerName::deflection) others = std::min(others, p.y);
        for (const DrawingLabel& l : sheet.labels) others = std::min(others, textBox(textOf(l, h)).bottom);
        const auto caption = std::find_if(sheet.extras.texts.begin(), sheet.extras.texts.end(),
                                          [](const SheetText& t) { return t.text == "Frecce SLE rara [mm]"; });
        ASSERT_NE(caption, sheet.extras.texts.end());
        EXPECT_GT(others, textBox(*caption).top);
        EXPECT_GT(textBox(*caption).bottom, top);
        // fmax of every span under its deepest point, as the table writes it.
        for (const char* value : {"12,00 mm", "6,00 mm"}) {
            const auto label = std::find_if(sheet.extras.texts.begin(), sheet.extras.texts.end(),
                                            [&](const SheetText& t) { return t.text == value; });
            ASSERT_NE(label, sheet.extras.texts.end()) << value;
            EXPECT_LT(textBox(*label).top, bottom + 0.01f + (value[0] == '6' ? deepCm / 2 * cm : 0));
        }
        // The scale in the title block.
        EXPECT_TRUE(std::any_of(sheet.extras.texts.begin(), sheet.extras.texts.end(), [&](const SheetText& t) {
            return t.layer == LayerName::titleBlock && t.text.find(words) != std::string::npos;
        }));
        // Each support's reactions once, centred under it and under every support number.
        float numbers = INFINITY;
        for (const SheetText& t : sheet.extras.texts)
            if (t.layer == LayerName::dimensions) numbers = std::min(numbers, textBox(t).bottom);
        float x = 0;
        for (int k = 0; k <= spans; ++k) {
            for (const std::string& text : {"Rmax " + std::to_string(100 + k) + ",00 kN", "Rmin " + std::to_string(10 + k) + ",00 kN"}) {
                const auto count = std::count_if(sheet.extras.texts.begin(), sheet.extras.texts.end(), [&](const SheetText& t) {
                    return t.text == text && std::fabs(t.at.x - x) < 0.01f && textBox(t).top < numbers;
                });
                EXPECT_EQ(count, 1) << text;
            }
            if (k < spans) x += 100 * beam.spanLength[k + 1];
        }
        std::vector<SheetBox> boxes;
        for (const SheetText& t : sheet.extras.texts)
            if (t.layer != LayerName::titleBlock) boxes.push_back(textBox(t));
        for (const DrawingLabel& l : sheet.labels) boxes.push_back(textBox(textOf(l, h)));
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << i << " over " << j;
        ASSERT_TRUE(sheet.paper);
        const SheetBox all = drawingBounds(sheet.layout, sheet);
        EXPECT_GE(all.left, sheet.page.left);
        EXPECT_LE(all.right, sheet.page.right);
        EXPECT_GE(all.bottom, sheet.page.bottom);
        EXPECT_LE(all.top, sheet.page.top);
    }
}
