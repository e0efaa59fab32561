#include "drawing/sheet_parts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/number_text.h"
#include "drawing/diagram.h"

namespace {
// At least 2, since the strokes are spaced by dividing by wallStrokes - 1.
constexpr int wallStrokes = 5;
}

namespace {
// A spring standing on the ground from (x, top) down, its zigzag between two short
// straight ends, the ground line under it.
void addSpring(Sheet& sheet, float x, float top, float h) {
    const LayerName layer = LayerName::supports;
    constexpr int halfTurns = 6;
    const float lead = 0.2f * h, length = 0.9f * h, width = 0.35f * h;
    SheetPoint at{x, top - lead};
    sheet.line(layer, {x, top}, at);
    for (int i = 1; i <= halfTurns; ++i) {
        const float y = top - lead - length * (static_cast<float>(i) - 0.5f) / halfTurns;
        const SheetPoint next{x + (i % 2 == 1 ? width : -width), y};
        sheet.line(layer, at, next);
        at = next;
    }
    const float bottom = top - 2 * lead - length;
    sheet.line(layer, at, {x, bottom + lead});
    sheet.line(layer, {x, bottom + lead}, {x, bottom});
    sheet.line(layer, {x - 0.9f * h, bottom}, {x + 0.9f * h, bottom});
}

// A vertical arrow at x from the axis down past a support's symbol, its head at
// the bottom for a settlement downwards, at the top for one upwards.
void addSettlementArrow(Sheet& sheet, float x, float axisY, float h, bool downwards) {
    const LayerName layer = LayerName::supports;
    const float top = axisY - 0.2f * h, bottom = axisY - 1.8f * h, head = 0.4f * h;
    sheet.line(layer, {x, top}, {x, bottom});
    const float tip = downwards ? bottom : top, back = downwards ? head : -head;
    sheet.line(layer, {x, tip}, {x - 0.3f * h, tip + back});
    sheet.line(layer, {x, tip}, {x + 0.3f * h, tip + back});
}
}  // namespace

void addSupportSymbol(Sheet& sheet, SupportSymbol symbol, float x, float axisY, float h, int outward,
                      const SupportGive& give) {
    const LayerName layer = LayerName::supports;
    const float side = outward < 0 ? -1.0f : 1.0f;
    switch (symbol) {
        case SupportSymbol::none: return;
        case SupportSymbol::pinned: {
            const float half = 0.6f * h, base = axisY - 1.2f * h;
            sheet.line(layer, {x, axisY}, {x - half, base});
            sheet.line(layer, {x - half, base}, {x + half, base});
            sheet.line(layer, {x + half, base}, {x, axisY});
            if (give.spring > 0)
                addSpring(sheet, x, base, h);
            else
                sheet.line(layer, {x - 1.5f * half, base - 0.3f * h}, {x + 1.5f * half, base - 0.3f * h});
            if (give.settlement != 0) addSettlementArrow(sheet, x + side * 1.8f * h, axisY, h, give.settlement > 0);
            return;
        }
        case SupportSymbol::fixed: {
            const float half = 1.5f * h, stroke = 0.6f * h;
            sheet.line(layer, {x, axisY - half}, {x, axisY + half});
            for (int i = 0; i < wallStrokes; ++i) {
                const float y = axisY + half - 2 * half * static_cast<float>(i) / (wallStrokes - 1);
                sheet.line(layer, {x, y}, {x + side * stroke, y - stroke});
            }
            if (give.spring > 0) {
                // The wall slides on the spring: a plate under its hatching carries it.
                const float plate = axisY - half - stroke;
                sheet.line(layer, {x, axisY - half}, {x, plate});
                sheet.line(layer, {x, plate}, {x + side * stroke, plate});
                addSpring(sheet, x + side * 0.5f * stroke, plate, h);
            }
            if (give.settlement != 0)
                addSettlementArrow(sheet, x + side * (stroke + 0.8f * h), axisY, h, give.settlement > 0);
            return;
        }
    }
}

std::string groupedText(double value) {
    std::string text = decimalCommaText(value, 2);
    if (const std::size_t comma = text.find(','); comma != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == ',') text.pop_back();
    }
    const std::size_t digits = text.find_first_of("0123456789");
    std::size_t end = text.find(',');
    if (end == std::string::npos) end = text.size();
    for (std::size_t i = end; digits != std::string::npos && i > digits + 3; i -= 3) text.insert(i - 3, " ");
    return text;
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

void addSupportReactions(Sheet& sheet, const std::vector<float>& supportX, const std::vector<ReactionEnvelope>& reactions,
                         float top, float h, const std::vector<SupportGive>& gives) {
    const std::size_t first = sheet.texts.size();
    // Each support's lines, one under another: its reactions, then what gives there.
    std::vector<std::pair<int, std::vector<SheetText>>> columns;
    const auto columnOf = [&](int support) -> std::vector<SheetText>& {
        for (auto& c : columns)
            if (c.first == support) return c.second;
        return columns.emplace_back(support, std::vector<SheetText>{}).second;
    };
    const auto line = [&](LayerName layer, std::string text) { return SheetText{layer, {0, 0}, std::move(text), h, TextAlign::centre}; };
    for (const ReactionEnvelope& r : reactions) {
        if (r.support < 0 || static_cast<std::size_t>(r.support) >= supportX.size()) continue;
        std::vector<SheetText>& column = columnOf(r.support);
        column.push_back(line(LayerName::texts, "Rmax " + decimalCommaText(r.greatest.value, 2) + " kN"));
        column.push_back(line(LayerName::texts, "Rmin " + decimalCommaText(r.least.value, 2) + " kN"));
    }
    for (const SupportGive& g : gives) {
        if (g.support < 0 || static_cast<std::size_t>(g.support) >= supportX.size()) continue;
        std::vector<SheetText>& column = columnOf(g.support);
        if (g.spring > 0) column.push_back(line(LayerName::supports, "k = " + groupedText(g.spring) + " kN/m"));
        if (g.settlement != 0)
            column.push_back(line(LayerName::supports, "δ = " + groupedText(1000 * g.settlement) + " mm"));
    }
    for (auto& entry : columns) {
        // Not a structured binding: a lambda below reads the column, and not every
        // compiler lets one capture a binding.
        std::vector<SheetText>& column = entry.second;
        const float x = supportX[static_cast<std::size_t>(entry.first)];
        const float step = 1.3f * h;
        for (std::size_t i = 0; i < column.size(); ++i)
            column[i].at = {x, i == 0 ? top - h : column[i - 1].at.y - step};
        const auto meets = [&] {
            for (std::size_t i = first; i < sheet.texts.size(); ++i)
                for (const SheetText& t : column)
                    if (textBox(sheet.texts[i]).overlaps(textBox(t))) return true;
            return false;
        };
        while (meets())
            for (SheetText& t : column) t.at.y -= step * static_cast<float>(column.size());
        for (SheetText& t : column) sheet.texts.push_back(std::move(t));
    }
}

// ---- The sheet of paper -------------------------------------------------------------

const std::vector<PaperSize>& paperSizes() {
    static const std::vector<PaperSize> sizes = {
        {"A4", 297, 210}, {"A3", 420, 297}, {"A2", 594, 420}, {"A1", 841, 594}, {"A0", 1189, 841}};
    return sizes;
}

std::optional<PaperSize> paperNamed(std::string_view name) {
    for (const PaperSize& p : paperSizes())
        if (name == p.name) return p;
    return std::nullopt;
}

std::optional<PaperSize> smallestPaper(double widthMm, double heightMm) {
    for (const PaperSize& p : paperSizes())
        if (widthMm <= p.widthMm && heightMm <= p.heightMm) return p;
    return std::nullopt;
}

float unitsPerMm(float lengthScale) { return std::fabs(lengthScale) / 10; }

namespace {
void addRectangle(Sheet& sheet, LayerName layer, const SheetBox& b) {
    sheet.line(layer, {b.left, b.bottom}, {b.right, b.bottom});
    sheet.line(layer, {b.right, b.bottom}, {b.right, b.top});
    sheet.line(layer, {b.right, b.top}, {b.left, b.top});
    sheet.line(layer, {b.left, b.top}, {b.left, b.bottom});
}

SheetBox boxOf(float left, float bottom, float right, float top) {
    SheetBox b;
    b.add({left, bottom});
    b.add({right, top});
    return b;
}

// Six tenths of the height a character, as textBox reckons it.
constexpr float characterWidth = 0.6f;

// The byte where the character after the first n of the text starts.
std::size_t byteOfCharacter(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen++ == n) return i;
    }
    return text.size();
}
}  // namespace

SheetBox addSheetFrame(Sheet& sheet, const SheetBox& paper, float perMm) {
    addRectangle(sheet, LayerName::titleBlock, paper);
    const float left = static_cast<float>(frameLeftMm) * perMm, margin = static_cast<float>(frameMarginMm) * perMm;
    const SheetBox frame = boxOf(paper.left + left, paper.bottom + margin, paper.right - margin, paper.top - margin);
    addRectangle(sheet, LayerName::titleBlock, frame);
    return frame;
}

// ---- Tables of text -------------------------------------------------------------------

std::vector<std::string> wrappedLines(const std::string& text, std::size_t most) {
    most = std::max<std::size_t>(most, 1);
    std::vector<std::string> lines;
    std::string rest = text;
    while (characterCount(rest) > most) {
        // The last blank that leaves a line of at most `most` characters.
        const std::size_t limit = byteOfCharacter(rest, most);
        std::size_t cut = rest.rfind(' ', limit);
        std::size_t next = cut;
        if (cut == std::string::npos || cut == 0) {
            cut = limit;  // a word longer than a line
            next = limit;
        }
        while (cut > 0 && rest[cut - 1] == ' ') --cut;
        while (next < rest.size() && rest[next] == ' ') ++next;
        lines.push_back(rest.substr(0, cut));
        rest = rest.substr(next);
    }
    lines.push_back(rest);
    return lines;
}

SheetBox addTable(Sheet& sheet, const SheetTable& table, float left, float top, float h, float width, LayerName layer) {
    SheetBox covered;
    if (table.empty()) return covered;
    std::size_t columns = table.headings.size();
    for (const auto& row : table.rows)
        if (row.size() > 1) columns = std::max(columns, row.size());
    // The widths in characters: each column its widest cell, then the widest cut by a
    // character at a time until the table fits (no column under six characters).
    const float room = width / (characterWidth * h);
    const std::size_t across = !(room < 1e6f) ? 1000000 : std::max<std::size_t>(8, static_cast<std::size_t>(room));
    constexpr std::size_t gap = 2, narrowest = 6;
    std::vector<std::size_t> widths(columns, 0);
    const auto widen = [&](const std::vector<std::string>& cells) {
        if (cells.size() < 2 && &cells != &table.headings) return;
        for (std::size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], characterCount(cells[c]));
    };
    widen(table.headings);
    for (const auto& row : table.rows) widen(row);
    const auto total = [&] {
        std::size_t sum = columns > 0 ? gap * (columns - 1) : 0;
        for (std::size_t w : widths) sum += w;
        return sum;
    };
    while (total() > across) {
        auto widest = std::max_element(widths.begin(), widths.end());
        if (*widest <= narrowest) break;
        --*widest;
    }
    const float spacing = 1.3f * h;
    float y = top;
    const auto put = [&](const std::string& text, float x, float baseline) {
        if (text.empty()) return;
        SheetText t{layer, {x, baseline}, text, h, TextAlign::left};
        covered.include(textBox(t));
        sheet.texts.push_back(std::move(t));
    };
    const auto writeRow = [&](const std::vector<std::string>& cells) {
        std::size_t tallest = 1;
        if (cells.size() == 1) {
            const std::vector<std::string> lines = wrappedLines(cells[0], across);
            for (std::size_t l = 0; l < lines.size(); ++l) put(lines[l], left, y - h - spacing * static_cast<float>(l));
            tallest = lines.size();
        } else {
            float x = left;
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const std::vector<std::string> lines = wrappedLines(cells[c], widths[c]);
                for (std::size_t l = 0; l < lines.size(); ++l) put(lines[l], x, y - h - spacing * static_cast<float>(l));
                tallest = std::max(tallest, lines.size());
                x += characterWidth * h * static_cast<float>(widths[c] + gap);
            }
        }
        y -= spacing * static_cast<float>(tallest) + 0.3f * h;
    };
    for (const std::string& line : table.above) writeRow({line});
    if (!table.headings.empty()) {
        writeRow(table.headings);
        const float right = left + characterWidth * h * static_cast<float>(total());
        sheet.line(layer, {left, y + 0.2f * h}, {right, y + 0.2f * h});
        covered.add({left, y + 0.2f * h});
        covered.add({right, y + 0.2f * h});
        y -= 0.3f * h;
    }
    for (const auto& row : table.rows) writeRow(row);
    return covered;
}

// ---- The title block ------------------------------------------------------------------

SheetBox addTitleBlock(Sheet& sheet, const TitleBlockTexts& texts, SheetPoint corner, float perMm) {
    struct Cell {
        const char* caption;
        const std::string& value;
        float share;    // of the block's width
        float valueMm;  // the value's text height on paper
    };
    const ProjectTexts& p = texts.project;
    const std::vector<std::vector<Cell>> rows = {
        {{"Opera", p.work, 1, 3.5f}},
        {{"Elemento", p.element, 1, 3.5f}},
        {{"Committente", p.client, 0.5f, 2.5f}, {"Progettista", p.designer, 0.5f, 2.5f}},
        {{"Contenuto", texts.contents, 1, 2.5f}},
        {{"Scale", texts.scales, 1, 2.5f}},
        {{"File", texts.source, 0.5f, 2.5f}, {"Data", p.date, 0.25f, 2.5f}, {"Tavola", p.sheetNumber, 0.25f, 3.5f}},
    };
    const LayerName layer = LayerName::titleBlock;
    const float mm = perMm, width = static_cast<float>(titleBlockWidthMm) * mm;
    const float pad = 1.5f * mm, captionHeight = 1.8f * mm;
    const float left = corner.x - width;
    // Each row as tall as its cell of most lines; worked out before any is drawn, as
    // the block grows up from its corner.
    std::vector<std::vector<std::vector<std::string>>> lines;
    std::vector<float> heights;
    for (const auto& row : rows) {
        float tallest = 0;
        auto& cells = lines.emplace_back();
        for (const Cell& c : row) {
            const float h = c.valueMm * mm;
            const float inside = c.share * width - 2 * pad;
            cells.push_back(wrappedLines(c.value, static_cast<std::size_t>(inside / (characterWidth * h))));
            tallest = std::max(tallest, 1.3f * h * static_cast<float>(cells.back().size()));
        }
        heights.push_back(pad + captionHeight + 1.0f * mm + tallest + pad);
    }
    float top = corner.y;
    for (float h : heights) top += h;
    const SheetBox block = boxOf(left, corner.y, corner.x, top);
    addRectangle(sheet, layer, block);
    float y = top;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const float rowTop = y, rowBottom = y - heights[r];
        if (r + 1 < rows.size()) sheet.line(layer, {left, rowBottom}, {corner.x, rowBottom});
        float x = left;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const Cell& cell = rows[r][c];
            if (c > 0) sheet.line(layer, {x, rowTop}, {x, rowBottom});
            const float captionY = rowTop - pad - captionHeight;
            sheet.texts.push_back({layer, {x + pad, captionY}, cell.caption, captionHeight, TextAlign::left});
            const float h = cell.valueMm * mm;
            float baseline = captionY - 1.0f * mm - h;
            for (const std::string& line : lines[r][c]) {
                if (!line.empty()) sheet.texts.push_back({layer, {x + pad, baseline}, line, h, TextAlign::left});
                baseline -= 1.3f * h;
            }
            x += cell.share * width;
        }
        y = rowBottom;
    }
    return block;
}

// ---- The load scheme ------------------------------------------------------------------

namespace {
// A row's parts in text heights: a band's depth, an arrow's length and its head, the
// room between a band or an arrow and its value, between rows.
constexpr float bandDepth = 0.8f;
constexpr float arrowLength = 2.5f;
constexpr float arrowHeadLength = 0.7f;
constexpr float arrowHeadHalfWidth = 0.3f;
constexpr float valueGap = 0.3f;
// A trapezoid's larger end stands this much over a band, so that its slope shows.
constexpr float trapezoidDepth = 1.6f;
// A couple's arc: its radius, the angle it leaves open underneath.
constexpr float coupleRadius = 1.2f;
constexpr float coupleGapDegrees = 50;
// How far each side of an arrow the texts keep (a CAD font runs up to a third wider
// than textBox reckons).
constexpr float arrowClearance = 1.0f;
constexpr float rowGap = 1.5f;
// The hatching of a band: a stroke every text height and a half, fewer on a band so
// long that a stroke each would make the drawing heavy.
constexpr float strokeSpacing = 1.5f;
constexpr float mostStrokes = 200;

std::string forceText(double kilonewtons) { return decimalCommaText(kilonewtons, 2) + " kN"; }
std::string loadText(double kilonewtonsPerMetre) { return decimalCommaText(kilonewtonsPerMetre, 2) + " kN/m"; }
std::string momentText(double kilonewtonMetres) { return decimalCommaText(kilonewtonMetres, 2) + " kNm"; }

// A band from left to right, bottom to top: its sides and top (the row's line or
// the band under it is its bottom) and the upright strokes across it. Without
// leftSide the band's left side is the right side of the band before it.
void addBand(Sheet& sheet, float left, float right, float bottom, float top, float h, bool leftSide = true) {
    const LayerName layer = LayerName::loads;
    if (leftSide) sheet.line(layer, {left, bottom}, {left, top});
    sheet.line(layer, {left, top}, {right, top});
    sheet.line(layer, {right, top}, {right, bottom});
    const float width = right - left;
    if (!(width > 0)) return;
    const float count = std::floor(std::min(width / (strokeSpacing * h), mostStrokes));
    for (float i = 1; i < count; ++i) {
        const float x = left + width * i / count;
        sheet.line(layer, {x, bottom}, {x, top});
    }
}

// An arrow along x from tail to tip, its head at the tip.
void addArrow(Sheet& sheet, float x, float tail, float tip, float h) {
    const LayerName layer = LayerName::loads;
    const float back = tip + (tail > tip ? 1 : -1) * arrowHeadLength * h;
    sheet.line(layer, {x, tail}, {x, tip});
    sheet.line(layer, {x - arrowHeadHalfWidth * h, back}, {x, tip});
    sheet.line(layer, {x + arrowHeadHalfWidth * h, back}, {x, tip});
}

// A band whose top follows a load from leftTop at left to rightTop at right: its
// sides where they have a height, the slanted top, the upright strokes under it.
void addSlopedBand(Sheet& sheet, float left, float right, float bottom, float leftTop, float rightTop, float h) {
    const LayerName layer = LayerName::loads;
    if (leftTop > bottom) sheet.line(layer, {left, bottom}, {left, leftTop});
    sheet.line(layer, {left, leftTop}, {right, rightTop});
    if (rightTop > bottom) sheet.line(layer, {right, rightTop}, {right, bottom});
    const float width = right - left;
    if (!(width > 0)) return;
    const float count = std::floor(std::min(width / (strokeSpacing * h), mostStrokes));
    for (float i = 1; i < count; ++i) {
        const float x = left + width * i / count;
        const float top = leftTop + (rightTop - leftTop) * i / count;
        if (top > bottom) sheet.line(layer, {x, bottom}, {x, top});
    }
}

// A couple at (x, y): an arc about that point, open underneath, with its head at
// the end the moment turns to (clockwise for a positive one). Returns the arc's top.
float addCouple(Sheet& sheet, float x, float y, double moment, float h) {
    const LayerName layer = LayerName::loads;
    const float r = coupleRadius * h;
    constexpr float pi = 3.14159265f;
    const float open = coupleGapDegrees * pi / 180;
    // From the lower left round over the top to the lower right, clockwise.
    const float start = pi + open / 2, end = -open / 2;
    constexpr int pieces = 16;
    const auto point = [&](float angle) { return SheetPoint{x + r * std::cos(angle), y + r * std::sin(angle)}; };
    for (int i = 0; i < pieces; ++i)
        sheet.line(layer, point(start + (end - start) * i / pieces), point(start + (end - start) * (i + 1) / pieces));
    const bool clockwise = moment > 0;
    const float tipAngle = clockwise ? end : start;
    const SheetPoint tip = point(tipAngle);
    // The way the arc runs at its tip, and across it.
    const float sense = clockwise ? 1.0f : -1.0f;
    const float dx = sense * std::sin(tipAngle), dy = -sense * std::cos(tipAngle);
    const float back = arrowHeadLength * h, half = arrowHeadHalfWidth * h;
    for (float side : {-1.0f, 1.0f})
        sheet.line(layer, {tip.x - dx * back - side * dy * half, tip.y - dy * back + side * dx * half}, tip);
    return y + r;
}

// The texts of one row, kept off what is already there: each tries its places in
// turn at its height, then all of them a line higher, until one is free. A text
// keeps half a text height clear at each side: CAD fonts run wider than textBox.
struct RowTexts {
    Sheet& sheet;
    std::vector<SheetBox> taken;
    float h;
    void put(const std::string& text, const std::vector<float>& xs, float baseline, TextAlign align) {
        for (float y = baseline;; y += 1.2f * h) {
            for (float x : xs) {
                SheetText t{LayerName::loads, {x, y}, text, h, align};
                SheetBox box = textBox(t);
                box.left -= 0.5f * h;
                box.right += 0.5f * h;
                if (std::none_of(taken.begin(), taken.end(), [&](const SheetBox& b) { return b.overlaps(box); })) {
                    taken.push_back(box);
                    sheet.texts.push_back(std::move(t));
                    return;
                }
            }
        }
    }
};

// One row with its line at y = 0.
void addLoadRow(Sheet& sheet, const LoadSchemeRow& row, const std::vector<float>& supportX,
                const std::vector<float>& spanStart, float h) {
    const LayerName layer = LayerName::loads;
    sheet.line(layer, {supportX.front(), 0}, {supportX.back(), 0});
    RowTexts texts{sheet, {}, h};
    texts.put(row.name, {supportX.front() - 1.0f * h}, 0.1f * h, TextAlign::right);
    const float depth = bandDepth * h;
    // Written in the order of their kinds: the forces, each over its own arrow, then
    // the partial bands' values, then the uniform ones, which have the most room.
    enum class Kind { force, partial, uniform };
    struct Value {
        Kind kind;
        std::string text;
        std::vector<float> xs;
        float baseline;
    };
    std::vector<Value> values;
    const std::size_t spans = std::min(row.spans.size(), supportX.size() - 1);
    for (std::size_t s = 0; s < spans && s < spanStart.size(); ++s) {
        const SpanLoading& load = row.spans[s];
        const float x0 = supportX[s], x1 = supportX[s + 1];
        const auto at = [&](double metres) { return pointX(static_cast<float>(metres), spanStart[s]); };
        // The bands' tops over the span, to stand each partial band and arrow on.
        struct Band {
            float left, right, top;
        };
        std::vector<Band> bands;
        if (load.uniform != 0) {
            addBand(sheet, x0, x1, 0, depth, h, s == 0 || row.spans[s - 1].uniform == 0);
            bands.push_back({x0, x1, depth});
            texts.taken.push_back(boxOf(x0, 0, x1, depth));
        }
        for (const PatchLoad& p : load.patches) {
            if (p.load == 0) continue;
            const float left = at(p.from), right = at(p.to);
            float bottom = 0;
            for (const Band& b : bands)
                if (b.left < right && left < b.right) bottom = std::max(bottom, b.top);
            addBand(sheet, left, right, bottom, bottom + depth, h);
            bands.push_back({left, right, bottom + depth});
            texts.taken.push_back(boxOf(left, bottom, right, bottom + depth));
            values.push_back({Kind::partial, loadText(p.load), {(left + right) / 2}, bottom + depth + valueGap * h});
        }
        for (const PointLoad& p : load.points) {
            if (p.force == 0) continue;
            const float x = at(p.distance);
            float top = 0;
            for (const Band& b : bands)
                if (b.left <= x && x <= b.right) top = std::max(top, b.top);
            const float tail = top + arrowLength * h;
            // A downward force points at the beam; an upward one away from it.
            if (p.force > 0)
                addArrow(sheet, x, tail, top, h);
            else
                addArrow(sheet, x, top, tail, h);
            texts.taken.push_back(boxOf(x - arrowClearance * h, top, x + arrowClearance * h, tail));
            values.push_back({Kind::force, forceText(p.force), {x}, tail + valueGap * h});
        }
        for (const TrapezoidLoad& p : load.trapezoids) {
            const double most = std::max(std::fabs(p.loadFrom), std::fabs(p.loadTo));
            if (most == 0) continue;
            const float left = at(p.from), right = at(p.to);
            float bottom = 0;
            for (const Band& b : bands)
                if (b.left < right && left < b.right) bottom = std::max(bottom, b.top);
            // Each end as high as its load, the larger trapezoidDepth text heights.
            const auto heightOf = [&](double q) { return static_cast<float>(trapezoidDepth * h * std::fabs(q) / most); };
            const float leftTop = bottom + heightOf(p.loadFrom), rightTop = bottom + heightOf(p.loadTo);
            addSlopedBand(sheet, left, right, bottom, leftTop, rightTop, h);
            bands.push_back({left, right, std::max(leftTop, rightTop)});
            // Kept in steps under its slope, so that the lower end's value stands low.
            const float quarter = (right - left) / 4;
            for (int i = 0; i < 4; ++i) {
                const float top = std::max(leftTop + (rightTop - leftTop) * static_cast<float>(i) / 4,
                                           leftTop + (rightTop - leftTop) * static_cast<float>(i + 1) / 4);
                texts.taken.push_back(boxOf(left + quarter * static_cast<float>(i), bottom,
                                            left + quarter * static_cast<float>(i + 1), top));
            }
            values.push_back({Kind::partial, loadText(p.loadFrom), {left, left + quarter}, leftTop + valueGap * h});
            values.push_back({Kind::partial, loadText(p.loadTo), {right, right - quarter}, rightTop + valueGap * h});
        }
        for (const ConcentratedMoment& c : load.couples) {
            if (c.moment == 0) continue;
            const float x = at(c.distance);
            // Over the bands there, as an arrow stands on them.
            float base = 0;
            for (const Band& b : bands)
                if (b.left <= x && x <= b.right) base = std::max(base, b.top);
            const float top = addCouple(sheet, x, base, c.moment, h);
            const float r = coupleRadius * h;
            texts.taken.push_back(boxOf(x - r - arrowHeadHalfWidth * h, base - r, x + r + arrowHeadHalfWidth * h, top));
            values.push_back({Kind::force, momentText(c.moment), {x}, top + valueGap * h});
        }
        if (load.uniform != 0) {
            // Over the middle of the span, or beside the arrows and partial bands there.
            std::vector<float> xs;
            for (float f : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) xs.push_back(x0 + f * (x1 - x0));
            values.push_back({Kind::uniform, loadText(load.uniform), xs, depth + valueGap * h});
        }
    }
    std::stable_sort(values.begin(), values.end(), [](const Value& a, const Value& b) { return a.kind < b.kind; });
    for (const Value& v : values) texts.put(v.text, v.xs, v.baseline, TextAlign::centre);
}

void moveUp(Sheet& sheet, std::size_t firstLine, std::size_t firstText, float by) {
    for (std::size_t i = firstLine; i < sheet.lines.size(); ++i) sheet.lines[i].from.y += by, sheet.lines[i].to.y += by;
    for (std::size_t i = firstText; i < sheet.texts.size(); ++i) sheet.texts[i].at.y += by;
}
}  // namespace

SheetBox addLoadScheme(Sheet& sheet, const LoadScheme& scheme, const std::vector<float>& supportX,
                       const std::vector<float>& spanStart, float bottom, float h) {
    SheetBox covered;
    if (scheme.empty() || supportX.size() < 2) return covered;
    // Each row drawn at 0 and moved onto the one under it: the last row lowest.
    float floor = bottom;
    for (std::size_t r = scheme.rows.size(); r-- > 0;) {
        Sheet row;
        addLoadRow(row, scheme.rows[r], supportX, spanStart, h);
        const SheetBox box = row.bounds();
        const float by = floor - std::min(box.bottom, 0.0f);
        moveUp(row, 0, 0, by);
        covered.include(row.bounds());
        floor = covered.top + rowGap * h;
        sheet.lines.insert(sheet.lines.end(), row.lines.begin(), row.lines.end());
        sheet.texts.insert(sheet.texts.end(), row.texts.begin(), row.texts.end());
    }
    if (!scheme.caption.empty()) {
        SheetText caption{LayerName::loads, {supportX.front(), floor}, scheme.caption, 1.2f * h, TextAlign::left};
        covered.include(textBox(caption));
        sheet.texts.push_back(std::move(caption));
    }
    return covered;
}
