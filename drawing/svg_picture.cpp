#include "drawing/svg_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/number_text.h"
#include "drawing/diagram.h"
#include "drawing/envelope.h"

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

struct Bounds {
    float left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
    void add(float x, float y) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
};

// Writes consecutive segments of one layer as one path, so a picture of many
// thousand segments stays a few elements per layer change.
class SvgPaths {
public:
    SvgPaths(ByteSink& out, float strokeWidth) : out_(out), strokeWidth_(strokeWidth) {}
    void segment(LayerName layer, float x1, float y1, float x2, float y2) {
        if (!open_ || layer != layer_) {
            close();
            out_.write("<path fill=\"none\" stroke=\"" + std::string(drawingLayer(layer).svgColour) +
                       "\" stroke-width=\"" + svgNumber(strokeWidth_) + "\" class=\"" + drawingLayer(layer).name +
                       "\" d=\"");
            open_ = true;
            layer_ = layer;
        }
        out_.write("M" + svgNumber(x1) + " " + svgNumber(-y1) + "L" + svgNumber(x2) + " " + svgNumber(-y2));
    }
    void close() {
        if (open_) out_.write("\"/>\n");
        open_ = false;
    }

private:
    ByteSink& out_;
    float strokeWidth_;
    bool open_ = false;
    LayerName layer_ = LayerName::axes;
};
}  // namespace

std::size_t writeSvg(ByteSink& out, const BeamData& beam, const LabelledSheet& sheet) {
    const float height = sheet.textHeight;
    const std::vector<DrawingLabel>& labels = sheet.labels;
    Bounds bounds;
    auto measure = [&](SegmentKind, float& x1, float& y1, float& x2, float& y2) {
        roundSegment(x1, y1, x2, y2);
        bounds.add(x1, y1);
        bounds.add(x2, y2);
    };
    evaluateDiagrams(beam, measure);
    for (const DrawingLabel& label : labels) {
        const LabelBox box = labelBox(label, height);
        bounds.add(box.left, box.bottom);
        bounds.add(box.right, box.top);
    }
    if (!(bounds.left <= bounds.right)) bounds = {0, 0, 1, 1};
    const float margin = 2 * height;
    const float left = bounds.left - margin, top = -(bounds.top + margin);
    const float width = bounds.right - bounds.left + 2 * margin, tall = bounds.top - bounds.bottom + 2 * margin;
    // An A4 page across (277 mm inside its margins), the height as the drawing needs.
    const double pageWidth = 277;
    const double pageHeight = pageWidth * tall / width;
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.write("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + svgNumber(pageWidth) +
              "mm\" height=\"" + svgNumber(pageHeight) + "mm\" viewBox=\"" + svgNumber(left) + " " + svgNumber(top) +
              " " + svgNumber(width) + " " + svgNumber(tall) + "\">\n");
    out.write("<rect x=\"" + svgNumber(left) + "\" y=\"" + svgNumber(top) + "\" width=\"" + svgNumber(width) +
              "\" height=\"" + svgNumber(tall) + "\" fill=\"white\"/>\n");
    SvgPaths paths(out, width / 2000);
    auto draw = [&](SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
        roundSegment(x1, y1, x2, y2);
        paths.segment(layerOf(kind), x1, y1, x2, y2);
    };
    const std::size_t dropped = evaluateDiagrams(beam, draw);
    evaluateEnvelope(beam, draw);
    paths.close();
    out.write("<g font-family=\"sans-serif\" font-size=\"" + svgNumber(height) + "\" fill=\"" +
              drawingLayer(LayerName::texts).svgColour + "\" class=\"TESTI\">\n");
    for (const DrawingLabel& label : labels) {
        const char* anchor = label.align == DrawingLabel::Align::left     ? "start"
                             : label.align == DrawingLabel::Align::centre ? "middle"
                                                                          : "end";
        out.write("<text x=\"" + svgNumber(label.x) + "\" y=\"" + svgNumber(-label.y) + "\" text-anchor=\"" + anchor +
                  "\">" + escaped(label.text) + "</text>\n");
    }
    out.write("</g>\n</svg>\n");
    return dropped;
}
