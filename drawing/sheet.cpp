/*
 * Keeps the table of layer names and colours, and gathers line ends and estimated text extents,
 * point by point, into bounding rectangles.
 */
#include "drawing/sheet.h"

#include <algorithm>
#include <array>

#include "base/number_text.h"

namespace {
// Rows follow LayerName's order, since drawingLayer indexes by the enum's value; a row left out
// still compiles but shifts those after it.
constexpr std::array<DrawingLayer, drawingLayerCount> layers = {{
    {"ASSI", 8, "#606060"},
    {"MOMENTO", 5, "#1f4fbf"},
    {"TAGLIO", 3, "#1f8f3f"},
    {"TRATTEGGIO", 9, "#a8a8a8"},
    {"INVILUPPO", 1, "#d02020"},
    {"TESTI", 7, "#000000"},
    {"VINCOLI", 30, "#b35a00"},
    {"QUOTE", 4, "#007f8f"},
    {"TRASLATO", 6, "#b020a0"},
    {"CARTIGLIO", 250, "#333333"},
    {"CARICHI", 42, "#a57c00"},
    {"FRECCE", 190, "#7a3db8"},
}};
}  // namespace

const DrawingLayer& drawingLayer(LayerName layer) { return layers[static_cast<std::size_t>(layer)]; }

void SheetBox::add(SheetPoint p) {
    // The first point sets all four edges, so a new box's zeros never count as a point.
    if (empty) {
        left = right = p.x;
        bottom = top = p.y;
        empty = false;
        return;
    }
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
}

void SheetBox::include(const SheetBox& box) {
    // An empty box's zeros would otherwise pull in the origin.
    if (box.empty) return;
    add({box.left, box.bottom});
    add({box.right, box.top});
}

bool SheetBox::overlaps(const SheetBox& o) const {
    // Strict comparisons: boxes that only share an edge do not overlap.
    return !empty && !o.empty && left < o.right && o.left < right && bottom < o.top && o.bottom < top;
}

SheetBox textBox(const SheetText& text) {
    // Five characters of height 10 give width 30; centred on x = 100 they span 85 to 115.
    const float width = 0.6f * text.height * static_cast<float>(characterCount(text.text));
    float left = text.at.x;
    if (text.align == TextAlign::centre) left -= width / 2;
    if (text.align == TextAlign::right) left -= width;
    SheetBox box;
    box.add({left, text.at.y - 0.2f * text.height});
    box.add({left + width, text.at.y + text.height});
    return box;
}

SheetBox Sheet::bounds() const {
    SheetBox box;
    for (const SheetLine& l : lines) {
        box.add(l.from);
        box.add(l.to);
    }
    for (const SheetText& t : texts) box.include(textBox(t));
    return box;
}
