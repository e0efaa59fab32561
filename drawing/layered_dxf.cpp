/*
 * Writes a labelled sheet as an R12 DXF text: the header variables and tables first, then lines,
 * polylines and texts, all through one ByteSink in the order a reader needs them. The sheet's
 * bounds are worked out before anything is written, because the extents and the opening view stand
 * ahead of the drawing they enclose. Layers are declared in the tables from the same drawingLayer
 * styles that the entities later name. Texts pass through dxfText, which turns UTF-8 into the code
 * page the header declares.
 */
#include "drawing/layered_dxf.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/number_text.h"
#include "drawing/dxf_writer.h"
#include "drawing/sheet_curves.h"

namespace {
// DXF is read as pairs of lines, the code and then its value, so a value must hold no line break:
// one would shift every pair after it. dxfText turns control characters into spaces for this
// reason.
void putGroup(ByteSink& out, int code, std::string_view value) {
    std::string line = std::to_string(code);
    line += '\n';
    line += value;
    line += '\n';
    out.write(line);
}

void putNumber(ByteSink& out, int code, float value) { putGroup(out, code, formatDxfNumber(value)); }

// The code of y is the code of x plus 10: code 11 writes 11 and 21. The z, 20 above x, is left to
// the caller, since some points here are flat.
void putPoint(ByteSink& out, int code, SheetPoint p) {
    putNumber(out, code, p.x);
    putNumber(out, code + 10, p.y);
}

// The box and the view a reader opens on: the sheet's paper, its edge the
// outermost line, with the limits on it. The view is a square a little wider than
// the paper's longer side, centred on it: a reader that keeps the view's height
// whatever its window shows the whole sheet in any window as wide as it is tall.
struct View {
    SheetBox extents;
    SheetPoint centre;
    float height = 1;
};

// Empty bounds become the unit square, so the height is never taken from a box without sides. A
// box 42 wide and 29.7 tall gives the centre (21, 14.85) and the height 1.05 * 42 = 44.1.
View viewOf(const SheetBox& bounds) {
    View v;
    v.extents = bounds;
    if (v.extents.empty) {
        v.extents.add({0, 0});
        v.extents.add({1, 1});
    }
    const float width = v.extents.right - v.extents.left, tall = v.extents.top - v.extents.bottom;
    v.centre = {(v.extents.left + v.extents.right) / 2, (v.extents.bottom + v.extents.top) / 2};
    v.height = 1.05f * std::max(width, tall);
    return v;
}

// The code page named here must agree with the bytes dxfText produces, or accented letters and
// signs would be read as others. The limits take flat points, so they have no group 30.
void writeHeader(ByteSink& out, const View& v) {
    putGroup(out, 0, "SECTION");
    putGroup(out, 2, "HEADER");
    putGroup(out, 9, "$ACADVER");
    putGroup(out, 1, "AC1009");
    putGroup(out, 9, "$DWGCODEPAGE");
    putGroup(out, 3, "ANSI_1252");
    putGroup(out, 9, "$INSBASE");
    putPoint(out, 10, {0, 0});
    putNumber(out, 30, 0);
    putGroup(out, 9, "$EXTMIN");
    putPoint(out, 10, {v.extents.left, v.extents.bottom});
    putNumber(out, 30, 0);
    putGroup(out, 9, "$EXTMAX");
    putPoint(out, 10, {v.extents.right, v.extents.top});
    putNumber(out, 30, 0);
    putGroup(out, 9, "$LIMMIN");
    putPoint(out, 10, {v.extents.left, v.extents.bottom});
    putGroup(out, 9, "$LIMMAX");
    putPoint(out, 10, {v.extents.right, v.extents.top});
    putGroup(out, 0, "ENDSEC");
}

void writeViewport(ByteSink& out, const View& v) {
    putGroup(out, 0, "TABLE");
    putGroup(out, 2, "VPORT");
    putGroup(out, 70, "1");
    putGroup(out, 0, "VPORT");
    putGroup(out, 2, "*ACTIVE");
    putGroup(out, 70, "0");
    putPoint(out, 10, {0, 0});  // the whole window
    putPoint(out, 11, {1, 1});
    putPoint(out, 12, v.centre);
    putPoint(out, 13, {0, 0});  // snap base, snap and grid spacing
    putPoint(out, 14, {1, 1});
    putPoint(out, 15, {0, 0});
    putPoint(out, 16, {0, 0});  // looking down the z axis onto the origin
    // Groups 16, 26 and 36 together make the direction (0, 0, 1); with a zero here the view would
    // have no direction.
    putNumber(out, 36, 1);
    putPoint(out, 17, {0, 0});
    putNumber(out, 37, 0);
    putNumber(out, 40, v.height);
    // Width over height: at 1 the view is as wide as v.height, which is why viewOf measures the
    // longer side.
    putNumber(out, 41, 1);
    putNumber(out, 42, 50);  // lens length
    putNumber(out, 43, 0);
    putNumber(out, 44, 0);
    putNumber(out, 50, 0);
    putNumber(out, 51, 0);
    putGroup(out, 71, "0");
    putGroup(out, 72, "100");
    putGroup(out, 73, "1");
    putGroup(out, 74, "3");
    putGroup(out, 75, "0");
    putGroup(out, 76, "0");
    putGroup(out, 77, "0");
    putGroup(out, 78, "0");
    putGroup(out, 0, "ENDTAB");
}

// The line type comes before the layers, which refer to it by name. The TEXT entities name no
// style and so fall back on STANDARD.
void writeTables(ByteSink& out, const View& v) {
    putGroup(out, 0, "SECTION");
    putGroup(out, 2, "TABLES");
    writeViewport(out, v);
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
    // One more than the drawing's own layers, for layer 0 written ahead of them.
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
        // The cast needs the LayerName values to run from 0 without gaps up to drawingLayerCount.
        const DrawingLayer& style = drawingLayer(static_cast<LayerName>(i));
        layer(style.name, style.colour);
    }
    putGroup(out, 0, "ENDTAB");
    putGroup(out, 0, "TABLE");
    putGroup(out, 2, "STYLE");
    putGroup(out, 70, "1");
    putGroup(out, 0, "STYLE");
    putGroup(out, 2, "STANDARD");
    putGroup(out, 70, "0");
    // A style height of 0 leaves the height free, so each TEXT gives its own in group 40.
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

void writeText(ByteSink& out, const SheetText& text) {
    putGroup(out, 0, "TEXT");
    putGroup(out, 8, drawingLayer(text.layer).name);
    putPoint(out, 10, text.at);
    putNumber(out, 30, 0);
    putNumber(out, 40, text.height);
    putGroup(out, 1, dxfText(text.text));
    // With a justification in group 72 a reader places the text by its second point, group 11, so
    // the anchor is written there too. Left-aligned text needs only the first point.
    if (text.align != TextAlign::left) {
        putGroup(out, 72, text.align == TextAlign::centre ? "1" : "2");
        putPoint(out, 11, text.at);
        putNumber(out, 31, 0);
    }
}

// Unicode code points 0x80 to 0x9F of code page 1252, in byte order (0 where the
// byte stands for nothing).
constexpr std::array<std::uint16_t, 32> cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The next code point of UTF-8 text, or -1 for a byte that starts none.
long nextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    // A sequence cut off by the end of the text is refused before its missing bytes are read. Only
    // the lead byte is skipped here and below, so what follows is read afresh: the bytes C3 41
    // give "?A".
    if (more < 0 || (more > 0 && i + static_cast<std::size_t>(more) >= text.size())) {
        ++i;
        return -1;
    }
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for one, two or three following
    // bytes. For E2 82 AC it leaves 2, and the two steps of six bits make 0x82 and then 0x20AC.
    long code = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        if ((byte(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        code = code << 6 | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    i += static_cast<std::size_t>(more) + 1;
    return code;
}

// An R12 polyline: its head (the vertices follow, open), each VERTEX, on one layer
// (layerGroup: "8\nNAME\n").
std::string layerGroupOf(std::string_view layer) { return "8\n" + std::string(layer) + "\n"; }
std::string polylineHead(const std::string& layerGroup) {
    return "0\nPOLYLINE\n" + layerGroup + "66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n70\n0\n";
}
void appendVertex(std::string& text, const std::string& layerGroup, SheetPoint p) {
    text += "0\nVERTEX\n" + layerGroup + "10\n";
    text += formatDxfNumber(p.x);
    text += "\n20\n";
    text += formatDxfNumber(p.y);
    text += "\n30\n0.0\n";
}

// R12 readers take at most 255 characters in a group's value.
constexpr std::size_t longestText = 250;
}  // namespace

// Each code point becomes one byte of code page 1252 where it has one, otherwise an escape: U+20AC
// is the first entry of the table and gives byte 0x80, U+2264 gives \U+2264.
std::string dxfText(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const long code = nextCodePoint(utf8, i);
        std::string piece;
        if (code < 0) {
            piece = "?";
        } else if (code < 0x20) {
            piece = " ";  // a text is one line
        } else if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            piece = std::string(1, static_cast<char>(code));
        } else {
            for (std::size_t b = 0; b < cp1252High.size(); ++b)
                if (cp1252High[b] == code) piece = std::string(1, static_cast<char>(0x80 + b));
            if (piece.empty()) {
                char escape[24];
                std::snprintf(escape, sizeof escape, "\\U+%04lX", static_cast<unsigned long>(code));
                piece = escape;
            }
        }
        // A piece goes in whole or not at all, so an escape is never cut in half: after 246
        // characters one of 7 would make 253, and the text ends there.
        if (out.size() + piece.size() > longestText) break;
        out += piece;
    }
    return out;
}

std::size_t writeLabelledDxf(ByteSink& out, const BeamData& beam, const LabelledSheet& sheet) {
    const View view = viewOf(drawingBounds(beam, sheet));
    writeHeader(out, view);
    writeTables(out, view);
    DxfWriter writer(out);
    writer.writeHeader();
    std::array<std::string, drawingLayerCount> heads;
    for (int i = 0; i < drawingLayerCount; ++i)
        heads[static_cast<std::size_t>(i)] = lineHeadOn(drawingLayer(static_cast<LayerName>(i)).name);
    // Lines through the writer (its number table), polylines vertex by vertex.
    struct Entities : CurveSink {
        ByteSink& out;
        DxfWriter& writer;
        const std::array<std::string, drawingLayerCount>& heads;
        std::string layerGroup;
        std::string text;
        Entities(ByteSink& o, DxfWriter& w, const std::array<std::string, drawingLayerCount>& h)
            : out(o), writer(w), heads(h) {}
        void line(LayerName layer, SheetPoint from, SheetPoint to) override {
            writer.writeLineWithHead(heads[static_cast<std::size_t>(layer)], from.x, from.y, to.x, to.y);
        }
        void begin(LayerName layer) override {
            layerGroup = layerGroupOf(drawingLayer(layer).name);
            text = polylineHead(layerGroup);
        }
        // Long polylines leave in parts, always after a whole vertex, so the text held stays near
        // 60000 bytes. No line may therefore be drawn between begin and end: it could land inside
        // the polyline.
        void vertex(SheetPoint p) override {
            appendVertex(text, layerGroup, p);
            if (text.size() > 60000) {
                out.write(text);
                text.clear();
            }
        }
        void end() override {
            // The layer is kept apart from the text, so the closing SEQEND still has it after a
            // part was written out.
            text += "0\nSEQEND\n" + layerGroup;
            out.write(text);
            text.clear();
        }
    } entities(out, writer, heads);
    // The count returned comes from the curves alone; the extra lines and the texts add nothing to
    // it.
    const std::size_t dropped = drawSheetCurves(beam, sheet, entities);
    for (const SheetLine& l : sheet.extras.lines) entities.line(l.layer, l.from, l.to);
    for (const DrawingLabel& label : sheet.labels) writeText(out, textOf(label, sheet.textHeight));
    for (const SheetText& t : sheet.extras.texts) writeText(out, t);
    writer.writeTrailer();
    return dropped;
}

// Writes the bare entity in one piece, without sections round it, and the layer name as given.
// With no points the head is followed directly by SEQEND.
void writeDxfPolyline(ByteSink& out, std::string_view layer, const std::vector<SheetPoint>& points) {
    const std::string layerGroup = layerGroupOf(layer);
    std::string text = polylineHead(layerGroup);
    for (SheetPoint p : points) appendVertex(text, layerGroup, p);
    text += "0\nSEQEND\n" + layerGroup;
    out.write(text);
}
