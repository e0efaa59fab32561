#include "drawing/svg_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "base/number_text.h"
#include "drawing/diagram.h"
#include "drawing/picture_lines.h"

// y grows downwards in SVG, so every ordinate changes sign.

namespace {
std::string svgNumber(double v) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, std::round(v * 1000) / 1000, std::chars_format::general, 10);
    return std::string(text, end.ptr);
}

std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

const char* anchorOf(TextAlign align) {
    switch (align) {
        case TextAlign::left: return "start";
        case TextAlign::centre: return "middle";
        case TextAlign::right: return "end";
    }
    return "start";
}

struct Bounds {
    float left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
    void add(float x, float y) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
};

// The picture is drawn at its resolution: a point closer than a tenth of a
// millimetre on the page to the last one drawn of its line is left out, and so is a
// lone segment that lies on the one drawn before it; the page is at most one A4
// page, so a line has at most some thousands of points whatever the beam.
constexpr double resolutionMm = 0.1;

// The SVG's way of writing the picture's lines (drawing/picture_lines.h): a path
// element per run of one layer, a subpath per line.
class SvgPathWriter {
public:
    SvgPathWriter(ByteSink& out, float strokeWidth) : out_(out), strokeWidth_(strokeWidth) {}
    void startLayer(LayerName layer) {
        out_.write("<path fill=\"none\" stroke=\"" + std::string(drawingLayer(layer).svgColour) +
                   "\" stroke-width=\"" + svgNumber(strokeWidth_) + "\" class=\"" + drawingLayer(layer).name +
                   "\" d=\"");
    }
    template <class Points>
    void line(const Points& points) {
        std::string text;
        for (std::size_t i = 0; i < points.size(); ++i)
            text += (i == 0 ? "M" : "L") + svgNumber(points[i].x) + " " + svgNumber(-points[i].y);
        out_.write(text);
    }
    void endLayer() { out_.write("\"/>\n"); }

private:
    ByteSink& out_;
    float strokeWidth_;
};
using SvgPaths = PictureLines<float, SvgPathWriter>;
}  // namespace

std::size_t writeSvg(ByteSink& out, const BeamData& beam, const LabelledSheet& sheet) {
    const float height = sheet.textHeight;
    const std::vector<DrawingLabel>& labels = sheet.labels;
    Bounds bounds;
    if (const SheetBox all = drawingBounds(beam, sheet); !all.empty) {
        bounds.add(all.left, all.bottom);
        bounds.add(all.right, all.top);
    }
    if (!(bounds.left <= bounds.right)) bounds = {0, 0, 1, 1};
    const float margin = 2 * height;
    float left = bounds.left - margin, top = -(bounds.top + margin);
    float width = bounds.right - bounds.left + 2 * margin, tall = bounds.top - bounds.bottom + 2 * margin;
    // An A4 page across (277 mm inside its margins), the height as the drawing needs
    // up to the page's 190 mm; a drawing taller than that narrower, so every picture
    // fits one page.
    double unitsPerMm = std::max(width / 277.0, tall / 190.0);
    double pageWidth = tall / 190.0 > width / 277.0 ? width / unitsPerMm : 277;
    double pageHeight = pageWidth * tall / width;
    // A sheet on its paper is the paper itself, to scale: at 1:50 a 5 m span is 100 mm.
    if (sheet.paper && !sheet.page.empty) {
        left = sheet.page.left;
        top = -sheet.page.top;
        width = sheet.page.right - sheet.page.left;
        tall = sheet.page.top - sheet.page.bottom;
        pageWidth = sheet.paper->widthMm;
        pageHeight = sheet.paper->heightMm;
        unitsPerMm = width / pageWidth;
    }
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.write("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + svgNumber(pageWidth) +
              "mm\" height=\"" + svgNumber(pageHeight) + "mm\" viewBox=\"" + svgNumber(left) + " " + svgNumber(top) +
              " " + svgNumber(width) + " " + svgNumber(tall) + "\">\n");
    out.write("<rect x=\"" + svgNumber(left) + "\" y=\"" + svgNumber(top) + "\" width=\"" + svgNumber(width) +
              "\" height=\"" + svgNumber(tall) + "\" fill=\"white\"/>\n");
    SvgPathWriter pathWriter(out, width / 2000);
    SvgPaths paths(pathWriter, unitsPerMm * resolutionMm);
    // The curves and the sheet's lines, at the same resolution.
    struct Lines : SegmentSinkOfCurves {
        SvgPaths& paths;
        explicit Lines(SvgPaths& p) : paths(p) {}
        void segment(LayerName layer, SheetPoint from, SheetPoint to) override {
            paths.segment(layer, from.x, from.y, to.x, to.y);
        }
    } lines(paths);
    const std::size_t dropped = drawSheetCurves(beam, sheet, lines);
    for (const SheetLine& l : sheet.extras.lines) lines.line(l.layer, l.from, l.to);
    paths.close();
    // Spaces as written: the line of the scales keeps its gaps.
    out.write("<g font-family=\"sans-serif\" font-size=\"" + svgNumber(height) + "\" fill=\"" +
              drawingLayer(LayerName::texts).svgColour + "\" class=\"TESTI\" xml:space=\"preserve\">\n");
    for (const DrawingLabel& label : labels) {
        out.write("<text x=\"" + svgNumber(label.x) + "\" y=\"" + svgNumber(-label.y) + "\" text-anchor=\"" +
                  anchorOf(label.align) +
                  "\">" + escaped(label.text) + "</text>\n");
    }
    out.write("</g>\n<g font-family=\"sans-serif\" xml:space=\"preserve\">\n");
    for (const SheetText& t : sheet.extras.texts) {
        const DrawingLayer& layer = drawingLayer(t.layer);
        out.write("<text class=\"" + std::string(layer.name) + "\" fill=\"" + layer.svgColour + "\" font-size=\"" +
                  svgNumber(t.height) + "\" x=\"" + svgNumber(t.at.x) + "\" y=\"" + svgNumber(-t.at.y) +
                  "\" text-anchor=\"" + anchorOf(t.align) + "\">" + escaped(t.text) + "</text>\n");
    }
    out.write("</g>\n</svg>\n");
    return dropped;
}
