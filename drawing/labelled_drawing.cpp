#include "drawing/labelled_drawing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "base/number_text.h"
#include "drawing/diagram.h"
#include "drawing/dxf_writer.h"
#include "drawing/envelope.h"

namespace {
constexpr std::array<DrawingLayer, 6> layers = {{
    {"ASSI", 8, "#606060"},
    {"MOMENTO", 5, "#1f4fbf"},
    {"TAGLIO", 3, "#1f8f3f"},
    {"TRATTEGGIO", 9, "#a8a8a8"},
    {"INVILUPPO", 1, "#d02020"},
    {"TESTI", 7, "#000000"},
}};

LayerName layerOf(SegmentKind kind) {
    switch (kind) {
        case SegmentKind::axis: return LayerName::axes;
        case SegmentKind::momentCurve:
        case SegmentKind::momentClosing: return LayerName::moment;
        case SegmentKind::momentHatching:
        case SegmentKind::shearHatching: return LayerName::hatching;
        case SegmentKind::shearLine: return LayerName::shear;
        case SegmentKind::largestMoment:
        case SegmentKind::smallestMoment:
        case SegmentKind::largestShear:
        case SegmentKind::smallestShear: break;
    }
    return LayerName::envelope;
}

// A text's box on the drawing, for keeping texts apart: the width is a fair guess
// of a proportional font's (six tenths of the height per character).
struct Box {
    float left, bottom, right, top;
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

Box boxOf(const DrawingLabel& label, float height) {
    const float width = 0.6f * height * static_cast<float>(label.text.size());
    float left = label.x;
    if (label.align == DrawingLabel::Align::centre) left -= width / 2;
    if (label.align == DrawingLabel::Align::right) left -= width;
    return {left, label.y - 0.2f * height, left + width, label.y + height};
}

// Adds a label, moving it away from its line (up or down) a line at a time while it
// overlaps one placed before.
void place(std::vector<DrawingLabel>& labels, DrawingLabel label, float height, int away) {
    constexpr int mostMoves = 40;
    for (int move = 0; move < mostMoves; ++move) {
        const Box box = boxOf(label, height);
        const bool free = std::none_of(labels.begin(), labels.end(),
                                       [&](const DrawingLabel& other) { return box.overlaps(boxOf(other, height)); });
        if (free) break;
        label.y += static_cast<float>(away) * 1.2f * height;
    }
    labels.push_back(std::move(label));
}

std::string scaleText(const std::string& text, float value) { return text.empty() ? formatSingle(value) : text; }
}  // namespace

const DrawingLayer& drawingLayer(LayerName layer) { return layers[static_cast<std::size_t>(layer)]; }

float labelHeight(const BeamData& beam) { return 0.25f * std::fabs(beam.options.lengthScale); }

std::string valueText(double value, const char* unit) { return decimalCommaText(value, 2) + " " + unit; }

std::vector<DrawingLabel> drawingLabels(const BeamData& beam) {
    std::vector<DrawingLabel> labels;
    DiagramLayout layout;
    if (!diagramLayout(beam, layout)) return labels;
    const float h = labelHeight(beam);
    const BeamExtremes extremes = beamExtremes(beam);
    float top = layout.momentAxisY;

    for (int s = 1; s <= extremes.spans; ++s) {
        const SpanExtremes& v = extremes.span[s];
        // The largest moment under the lowest point of the curves (sagging is drawn below).
        if (v.largestMoment.condition > 0) {
            const float lowest = std::min(v.largestMoment.drawingY, layout.momentAxisY);
            place(labels, {v.largestMoment.drawingX, lowest - 1.5f * h, valueText(v.largestMoment.value, "kNm"),
                           DrawingLabel::Align::centre},
                  h, -1);
        }
        // The end moments above the highest point of the curves at each end.
        const auto endLabel = [&](const Extreme& e, float dx, DrawingLabel::Align align) {
            if (e.condition == 0) return;
            const float y = std::max(e.drawingY, layout.momentAxisY) + 0.5f * h;
            place(labels, {e.drawingX + dx, y, valueText(e.value, "kNm"), align}, h, 1);
            top = std::max(top, y + h);
        };
        endLabel(v.leftEndMoment, 0.3f * h, DrawingLabel::Align::left);
        endLabel(v.rightEndMoment, -0.3f * h, DrawingLabel::Align::right);

        if (!layout.drawShear) continue;
        const auto shearLabel = [&](const Extreme& e, float dx, DrawingLabel::Align align, bool above) {
            if (e.condition == 0) return;
            const float y = above ? std::max(e.drawingY, layout.shearAxisY) + 0.5f * h
                                  : std::min(e.drawingY, layout.shearAxisY) - 1.5f * h;
            place(labels, {e.drawingX + dx, y, valueText(e.value, "kN"), align}, h, above ? 1 : -1);
        };
        shearLabel(v.largestLeftShear, 0.3f * h, DrawingLabel::Align::left, true);
        shearLabel(v.smallestLeftShear, 0.3f * h, DrawingLabel::Align::left, false);
        shearLabel(v.largestRightShear, -0.3f * h, DrawingLabel::Align::right, true);
        shearLabel(v.smallestRightShear, -0.3f * h, DrawingLabel::Align::right, false);
    }
    for (const DrawingLabel& label : labels) top = std::max(top, label.y + h);

    const DrawingOptions& o = beam.options;
    std::string title = "Scala delle lunghezze 1:" + scaleText(o.lengthScaleText, o.lengthScale) +
                        "   Momenti: 1 cm = " + scaleText(o.momentScaleText, o.momentScale) + " kNm";
    if (layout.drawShear) title += "   Tagli: 1 cm = " + scaleText(o.shearScaleText, o.shearScale) + " kN";
    labels.push_back({layout.spanStart[1], top + 1.5f * h, title, DrawingLabel::Align::left});
    return labels;
}

// ---------------------------------------------------------------------------
// DXF R12 with its tables.

namespace {
void putGroup(ByteSink& out, int code, std::string_view value) {
    std::string line = std::to_string(code);
    line += '\n';
    line += value;
    line += '\n';
    out.write(line);
}

void putNumber(ByteSink& out, int code, float value) { putGroup(out, code, formatDxfNumber(value)); }

void writeTables(ByteSink& out) {
    putGroup(out, 0, "SECTION");
    putGroup(out, 2, "HEADER");
    putGroup(out, 9, "$ACADVER");
    putGroup(out, 1, "AC1009");
    putGroup(out, 9, "$DWGCODEPAGE");
    putGroup(out, 3, "ANSI_1252");
    putGroup(out, 0, "ENDSEC");
    putGroup(out, 0, "SECTION");
    putGroup(out, 2, "TABLES");
    putGroup(out, 0, "TABLE");
    putGroup(out, 2, "LTYPE");
    putGroup(out, 70, "1");
    putGroup(out, 0, "LTYPE");
    putGroup(out, 2, "CONTINUOUS");
    putGroup(out, 70, "0");
    putGroup(out, 3, "Solid line");
    putGroup(out, 72, "65");
    putGroup(out, 73, "0");
    putGroup(out, 40, "0.0");
    putGroup(out, 0, "ENDTAB");
    putGroup(out, 0, "TABLE");
    putGroup(out, 2, "LAYER");
    putGroup(out, 70, std::to_string(layers.size() + 1));
    const auto layer = [&](const char* name, int colour) {
        putGroup(out, 0, "LAYER");
        putGroup(out, 2, name);
        putGroup(out, 70, "0");
        putGroup(out, 62, std::to_string(colour));
        putGroup(out, 6, "CONTINUOUS");
    };
    layer("0", 7);
    for (const DrawingLayer& l : layers) layer(l.name, l.colour);
    putGroup(out, 0, "ENDTAB");
    putGroup(out, 0, "TABLE");
    putGroup(out, 2, "STYLE");
    putGroup(out, 70, "1");
    putGroup(out, 0, "STYLE");
    putGroup(out, 2, "STANDARD");
    putGroup(out, 70, "0");
    putGroup(out, 40, "0.0");
    putGroup(out, 41, "1.0");
    putGroup(out, 50, "0.0");
    putGroup(out, 71, "0");
    putGroup(out, 42, "2.5");
    putGroup(out, 3, "txt");
    putGroup(out, 4, "");
    putGroup(out, 0, "ENDTAB");
    putGroup(out, 0, "ENDSEC");
}

void writeText(ByteSink& out, const DrawingLabel& label, float height) {
    putGroup(out, 0, "TEXT");
    putGroup(out, 8, drawingLayer(LayerName::texts).name);
    putNumber(out, 10, label.x);
    putNumber(out, 20, label.y);
    putNumber(out, 30, 0);
    putNumber(out, 40, height);
    putGroup(out, 1, label.text);
    if (label.align != DrawingLabel::Align::left) {
        putGroup(out, 72, label.align == DrawingLabel::Align::centre ? "1" : "2");
        putNumber(out, 11, label.x);
        putNumber(out, 21, label.y);
        putNumber(out, 31, 0);
    }
}
}  // namespace

std::size_t writeLabelledDxf(ByteSink& out, const BeamData& beam) {
    writeTables(out);
    DxfWriter writer(out);
    writer.writeHeader();
    std::array<std::string, layers.size()> heads;
    for (std::size_t i = 0; i < layers.size(); ++i) heads[i] = lineHeadOn(layers[i].name);
    auto sink = [&](SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
        writer.writeLineWithHead(heads[static_cast<std::size_t>(layerOf(kind))], x1, y1, x2, y2);
    };
    const std::size_t dropped = evaluateDiagrams(beam, sink);
    evaluateEnvelope(beam, sink);
    const float height = labelHeight(beam);
    for (const DrawingLabel& label : drawingLabels(beam)) writeText(out, label, height);
    writer.writeTrailer();
    return dropped;
}

// ---------------------------------------------------------------------------
// SVG: y grows downwards there, so every ordinate changes sign.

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

std::size_t writeSvg(ByteSink& out, const BeamData& beam) {
    const float height = labelHeight(beam);
    const std::vector<DrawingLabel> labels = drawingLabels(beam);
    Bounds bounds;
    auto measure = [&](SegmentKind, float& x1, float& y1, float& x2, float& y2) {
        roundSegment(x1, y1, x2, y2);
        bounds.add(x1, y1);
        bounds.add(x2, y2);
    };
    evaluateDiagrams(beam, measure);
    for (const DrawingLabel& label : labels) {
        const Box box = boxOf(label, height);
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
