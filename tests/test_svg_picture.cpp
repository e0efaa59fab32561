// The SVG picture at its resolution: every point of the drawing lies within a tenth
// of a millimetre on the page of a point the picture draws on its layer, the points
// of a line it draws are at least that far apart, and a beam of two spans of a
// thousand kilometres (a data file of 140 bytes) gives a picture of one page and
// some megabytes whose lines still reach both ends of the beam.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "beam/beam_model.h"
#include "analysis/span_results.h"
#include "beam/data_file_format.h"
#include "drawing/labelled_sheet.h"
#include "drawing/diagram.h"
#include "drawing/sheet_curves.h"
#include "drawing/svg_picture.h"
#include "files/byte_sink.h"

namespace {

// Counts the bytes and keeps the first ones (the page) and the paths of a picture
// of bounded size only.
struct CountingSink final : ByteSink {
    std::size_t bytes = 0;
    std::string kept;
    std::size_t keep;
    explicit CountingSink(std::size_t most) : keep(most) {}
    void write(std::string_view b) override {
        bytes += b.size();
        if (kept.size() < keep) kept.append(b.substr(0, keep - kept.size()));
    }
};

std::string svgOf(const BeamData& beam, std::size_t& bytes, std::size_t keep = std::string::npos) {
    CountingSink sink(keep);
    writeSvg(sink, beam, labelledSheetOfConditions(beam, modelOf(beam), 0));
    bytes = sink.bytes;
    return sink.kept;
}

double attribute(const std::string& svg, const std::string& name, std::size_t from = 0) {
    const std::size_t at = svg.find(" " + name + "=\"", from);
    EXPECT_NE(at, std::string::npos) << name;
    return std::stod(svg.substr(at + name.size() + 3));
}

struct Page {
    double widthMm, heightMm, viewWidth, viewHeight;
    double unitsPerMm() const { return viewWidth / widthMm; }
};

Page pageOf(const std::string& svg) {
    const std::size_t box = svg.find("viewBox=\"");
    std::vector<double> v;
    const char* p = svg.data() + box + 9;
    for (int i = 0; i < 4; ++i) {
        double x = 0;
        p = std::from_chars(p, svg.data() + svg.size(), x).ptr + 1;
        v.push_back(x);
    }
    return {attribute(svg, "width"), attribute(svg, "height"), v[2], v[3]};
}

struct Point {
    double x, y;
};

// The lines of every path of one layer (class), each its points in drawing units.
std::vector<std::vector<Point>> linesOf(const std::string& svg, const std::string& layer) {
    std::vector<std::vector<Point>> lines;
    for (std::size_t at = svg.find("class=\"" + layer + "\" d=\""); at != std::string::npos;
         at = svg.find("class=\"" + layer + "\" d=\"", at + 1)) {
        const char* p = svg.data() + at + layer.size() + 12;
        while (*p == 'M' || *p == 'L') {
            if (*p == 'M') lines.emplace_back();
            double x = 0, y = 0;
            p = std::from_chars(p + 1, svg.data() + svg.size(), x).ptr;
            p = std::from_chars(p + 1, svg.data() + svg.size(), y).ptr;
            lines.back().push_back({x, -y});
        }
    }
    return lines;
}

BeamData beamOfText(std::string_view bytes) {
    BeamData beam;
    readDataBytes(bytes, "TRAVE.cad", beam);
    beam.options.hatched = "S";
    return beam;
}

const char* const layerNames[] = {"ASSI", "MOMENTO", "TAGLIO", "TRATTEGGIO", "INVILUPPO"};

const char* layerNameOf(SegmentKind kind) { return drawingLayer(layerOf(kind)).name; }

TEST(SvgPicture, EveryPointOfTheDrawingIsWithinATenthOfAMillimetreOfAPointDrawn) {
    // 19 spans of 10 m on 277 mm: a sample every 0.05 m is 0.07 mm on the page, so
    // lines lose points; and the hatching of three conditions lies close together.
    std::string text = " 19 ,19, 3 ,3,";
    for (int s = 0; s < 19; ++s) text += " 10 ,10,";
    for (int c = 0; c < 3; ++c)
        for (int s = 0; s < 19; ++s)
            text += " " + std::to_string(10 + 5 * c) + " ," + std::to_string(10 + 5 * c) + ",-" + std::to_string(40 + s) +
                    " ,-" + std::to_string(40 + s) + ",-" + std::to_string(50 - s) + " ,-" + std::to_string(50 - s) + ",";
    text += " 20 ,20, 50 ,50, 0 ,T,S, 300 ,300, 20 ,20,EOF";
    const BeamData beam = beamOfText(text);
    std::size_t bytes = 0;
    const std::string svg = svgOf(beam, bytes);
    const Page page = pageOf(svg);
    const double step = 0.1 * page.unitsPerMm();
    ASSERT_GT(step, 5 * 0.1) << "the case must sample more densely than the picture's resolution";

    // The points drawn, by layer, in cells a step wide.
    std::map<std::string, std::map<std::pair<long, long>, std::vector<Point>>> drawn;
    std::size_t points = 0;
    for (const char* layer : layerNames)
        for (const auto& line : linesOf(svg, layer)) {
            for (std::size_t i = 0; i < line.size(); ++i) {
                const Point& p = line[i];
                drawn[layer][{std::lround(std::floor(p.x / step)), std::lround(std::floor(p.y / step))}].push_back(p);
                ++points;
                // Apart by a step, but for the last point of a line.
                if (i > 0 && i + 1 < line.size()) {
                    const Point& q = line[i - 1];
                    EXPECT_GE(std::max(std::fabs(p.x - q.x), std::fabs(p.y - q.y)), step - 2e-3) << layer;
                }
            }
        }
    std::size_t segments = 0;
    std::size_t momentSegments = 0;
    std::size_t far = 0;
    auto check = [&](const char* layer, bool moment, float& x1, float& y1, float& x2, float& y2) {
        roundSegment(x1, y1, x2, y2);
        ++segments;
        if (moment) ++momentSegments;
        for (const Point p : {Point{x1, y1}, Point{x2, y2}}) {
            const long cx = std::lround(std::floor(p.x / step)), cy = std::lround(std::floor(p.y / step));
            bool near = false;
            for (long dx = -1; dx <= 1 && !near; ++dx)
                for (long dy = -1; dy <= 1 && !near; ++dy) {
                    const auto cell = drawn[layer].find({cx + dx, cy + dy});
                    if (cell == drawn[layer].end()) continue;
                    for (const Point& q : cell->second)
                        near = near || std::max(std::fabs(p.x - q.x), std::fabs(p.y - q.y)) <= step + 2e-3;
                }
            if (!near) ++far;
        }
    };
    // The bare drawing's curves; its hatching the sheet draws once at each place, to
    // the farthest curve: that and the envelope as the sheet draws them.
    auto bare = [&](SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
        if (kind != SegmentKind::momentHatching && kind != SegmentKind::shearHatching)
            check(layerNameOf(kind), kind == SegmentKind::momentCurve || kind == SegmentKind::momentClosing, x1, y1, x2, y2);
    };
    evaluateDiagrams(beam, bare);
    using Check = decltype(check);
    struct Envelope : SegmentSinkOfCurves {
        Check& take;
        explicit Envelope(Check& c) : take(c) {}
        void segment(LayerName layer, SheetPoint from, SheetPoint to) override {
            if (layer == LayerName::envelope || layer == LayerName::hatching)
                take(drawingLayer(layer).name, false, from.x, from.y, to.x, to.y);
        }
    } envelope(check);
    drawSheetCurves(beam, labelledSheetOfConditions(beam, modelOf(beam), 0), envelope);
    EXPECT_EQ(far, 0u) << "of " << 2 * segments << " points";
    std::size_t momentPoints = 0;
    for (const auto& line : linesOf(svg, "MOMENTO")) momentPoints += line.size();
    EXPECT_LT(momentPoints, momentSegments) << "the picture drew every point of the moment curves: nothing was merged";
    EXPECT_GT(points, 0u);
}

TEST(SvgPicture, AThousandKilometreBeamGivesOnePageOfSomeMegabytes) {
    const std::string text =
        " 2 ,2, 1 ,1, 1000000 ,1000000, 1000000 ,1000000, 10 ,10, 0 ,0,-20 ,-20, 10 ,10,-20 ,-20, 0 ,0, 100 ,100,"
        " 50 ,50, 0 ,HUGE,S, 3 ,3, 50 ,50,EOF";
    ASSERT_LE(text.size(), 150u);
    BeamData beam = beamOfText(text);
    beam.options.hatched = "N";
    // Without texts and hatching: the lines alone make the size, and the sanitizer
    // run stays short.
    CountingSink sink(64u << 20);
    LabelledSheet sheet;
    sheet.textHeight = labelHeight(beam);
    const std::vector<std::vector<LoadedSpan>> conditions = loadedConditionsOf(modelOf(beam));
    sheet.curves = sheetCurvesOf(conditions, envelopeBranchesOf(conditions), 0);
    writeSvg(sink, beam, sheet);
    const std::size_t bytes = sink.bytes;
    const std::string& svg = sink.kept;
    EXPECT_LE(bytes, 50u << 20);
    const Page page = pageOf(svg);
    EXPECT_LE(page.widthMm, 277 + 1e-9);
    EXPECT_LE(page.heightMm, 190 + 1e-6);
    // So tall a drawing is a needle on the page; its width is written to a thousandth of a millimetre.
    EXPECT_NEAR(page.widthMm, page.heightMm * page.viewWidth / page.viewHeight, 0.0005 + 1e-9)
        << "the drawing keeps its proportions";
    // The moment curves still run from one end of the beam to the other.
    double leftmost = HUGE_VAL, rightmost = -HUGE_VAL;
    for (const auto& line : linesOf(svg, "MOMENTO"))
        for (const Point& p : line) {
            leftmost = std::min(leftmost, p.x);
            rightmost = std::max(rightmost, p.x);
        }
    EXPECT_EQ(leftmost, 0);
    EXPECT_EQ(rightmost, 2e8);
}

}  // namespace
