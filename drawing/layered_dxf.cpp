#include "drawing/layered_dxf.h"

#include <array>
#include <string>
#include <string_view>

#include "base/number_text.h"
#include "drawing/diagram.h"
#include "drawing/dxf_writer.h"
#include "drawing/envelope.h"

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
    putGroup(out, 70, std::to_string(drawingLayerCount + 1));
    const auto layer = [&](const char* name, int colour) {
        putGroup(out, 0, "LAYER");
        putGroup(out, 2, name);
        putGroup(out, 70, "0");
        putGroup(out, 62, std::to_string(colour));
        putGroup(out, 6, "CONTINUOUS");
    };
    layer("0", 7);
    for (int i = 0; i < drawingLayerCount; ++i) {
        const DrawingLayer& l = drawingLayer(static_cast<LayerName>(i));
        layer(l.name, l.colour);
    }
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

std::size_t writeLabelledDxf(ByteSink& out, const BeamData& beam, const LabelledSheet& sheet) {
    writeTables(out);
    DxfWriter writer(out);
    writer.writeHeader();
    std::array<std::string, drawingLayerCount> heads;
    for (std::size_t i = 0; i < heads.size(); ++i) heads[i] = lineHeadOn(drawingLayer(static_cast<LayerName>(i)).name);
    auto sink = [&](SegmentKind kind, float& x1, float& y1, float& x2, float& y2) {
        writer.writeLineWithHead(heads[static_cast<std::size_t>(layerOf(kind))], x1, y1, x2, y2);
    };
    const std::size_t dropped = evaluateDiagrams(beam, sink);
    evaluateEnvelope(beam, sink);
    for (const DrawingLabel& label : sheet.labels) writeText(out, label, sheet.textHeight);
    writer.writeTrailer();
    return dropped;
}
