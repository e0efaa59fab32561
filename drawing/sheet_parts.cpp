/*
 * Builds the annotations of a sheet from plain lines and texts: support symbols, a dimension line
 * with lengths and support numbers, and a title block. Each function appends to the sheet it is
 * given, with sizes in proportion to the height h. Only the dimension texts are checked against
 * one another and moved apart.
 */
#include "drawing/sheet_parts.h"

#include "base/number_text.h"

namespace {
// At least 2, since the strokes are spaced by dividing by wallStrokes - 1.
constexpr int wallStrokes = 5;
}

void addSupportSymbol(Sheet& sheet, SupportSymbol symbol, float x, float axisY, float h, int outward) {
    const LayerName layer = LayerName::supports;
    switch (symbol) {
        case SupportSymbol::none: return;
        case SupportSymbol::pinned: {
            // With h = 10 the triangle is 12 wide and 12 deep under the axis, and the ground line
            // lies 3 lower, 18 wide.
            const float half = 0.6f * h, base = axisY - 1.2f * h;
            sheet.line(layer, {x, axisY}, {x - half, base});
            sheet.line(layer, {x - half, base}, {x + half, base});
            sheet.line(layer, {x + half, base}, {x, axisY});
            sheet.line(layer, {x - 1.5f * half, base - 0.3f * h}, {x + 1.5f * half, base - 0.3f * h});
            return;
        }
        case SupportSymbol::fixed: {
            const float half = 1.5f * h, stroke = 0.6f * h;
            // An outward of 0 counts as right.
            const float side = outward < 0 ? -1.0f : 1.0f;
            sheet.line(layer, {x, axisY - half}, {x, axisY + half});
            for (int i = 0; i < wallStrokes; ++i) {
                // Both wall ends get a stroke: with h = 10 they start at 15, 7.5, 0, -7.5 and -15
                // from the axis.
                const float y = axisY + half - 2 * half * static_cast<float>(i) / (wallStrokes - 1);
                sheet.line(layer, {x, y}, {x + side * stroke, y - stroke});
            }
            return;
        }
    }
}

std::string lengthText(double metres) { return decimalCommaText(metres, 2) + " m"; }

namespace {
// Adds the text, moved by step while it overlaps one of the texts added from first on.
void addApart(Sheet& sheet, std::size_t first, SheetText text, float step) {
    // After each move the text is compared with all of them again, as it may have met another one.
    // The step must not be zero, or an overlap would never end.
    for (;;) {
        const SheetBox box = textBox(text);
        bool free = true;
        for (std::size_t i = first; i < sheet.texts.size() && free; ++i) free = !box.overlaps(textBox(sheet.texts[i]));
        if (free) break;
        text.at.y += step;
    }
    sheet.texts.push_back(std::move(text));
}
}  // namespace

void addSpanDimensions(Sheet& sheet, const std::vector<float>& supportX, const std::vector<double>& lengthMetres,
                       float y, float h) {
    const LayerName layer = LayerName::dimensions;
    const float tick = 0.4f * h;
    // Texts already on the sheet before this call are not compared.
    const std::size_t first = sheet.texts.size();
    // Span s lies between supports s - 1 and s; the shorter of the two lists ends the loop.
    for (std::size_t s = 1; s < supportX.size() && s <= lengthMetres.size(); ++s) {
        const float x0 = supportX[s - 1], x1 = supportX[s];
        sheet.line(layer, {x0, y}, {x1, y});
        for (float x : {x0, x1}) {
            sheet.line(layer, {x, y - 1.5f * tick}, {x, y + 1.5f * tick});
            sheet.line(layer, {x - tick, y - tick}, {x + tick, y + tick});
        }
        // A text box is 1.2 h high, so one step of 1.3 h clears a neighbour on the same level.
        // Lengths move up and support numbers down, away from the line.
        addApart(sheet, first, {layer, {(x0 + x1) / 2, y + 0.4f * h}, lengthText(lengthMetres[s - 1]), h, TextAlign::centre},
                 1.3f * h);
    }
    for (std::size_t k = 0; k < supportX.size(); ++k)
        addApart(sheet, first, {layer, {supportX[k], y - 1.8f * h}, std::to_string(k), h, TextAlign::centre}, -1.3f * h);
}

float addTitle(Sheet& sheet, float x, float bottom, float h, const std::string& name,
               const std::vector<std::string>& legend) {
    const float spacing = 1.6f * h;
    const float nameHeight = 1.4f * h;
    // Worked from the bottom up, written from the top down.
    float y = bottom + spacing * static_cast<float>(legend.size());
    // With h = 10, bottom = 100 and three legend lines this is 148; the lines go at 132, 116 and
    // 100, the name at 170.4. With no legend it is bottom itself.
    const float scalesY = y;
    if (!name.empty())
        sheet.texts.push_back({LayerName::texts, {x, scalesY + 1.6f * nameHeight}, name, nameHeight, TextAlign::left});
    for (const std::string& line : legend) {
        y -= spacing;
        // An empty line of the legend is a gap, not a text.
        if (!line.empty()) sheet.texts.push_back({LayerName::texts, {x, y}, line, h, TextAlign::left});
    }
    return scalesY;
}
