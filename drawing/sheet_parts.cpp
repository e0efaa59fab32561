#include "drawing/sheet_parts.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"

namespace {
constexpr int wallStrokes = 5;
}

void addSupportSymbol(Sheet& sheet, SupportSymbol symbol, float x, float axisY, float h, int outward) {
    const LayerName layer = LayerName::supports;
    switch (symbol) {
        case SupportSymbol::none: return;
        case SupportSymbol::pinned: {
            const float half = 0.6f * h, base = axisY - 1.2f * h;
            sheet.line(layer, {x, axisY}, {x - half, base});
            sheet.line(layer, {x - half, base}, {x + half, base});
            sheet.line(layer, {x + half, base}, {x, axisY});
            sheet.line(layer, {x - 1.5f * half, base - 0.3f * h}, {x + 1.5f * half, base - 0.3f * h});
            return;
        }
        case SupportSymbol::fixed: {
            const float half = 1.5f * h, stroke = 0.6f * h;
            const float side = outward < 0 ? -1.0f : 1.0f;
            sheet.line(layer, {x, axisY - half}, {x, axisY + half});
            for (int i = 0; i < wallStrokes; ++i) {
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
    const std::size_t first = sheet.texts.size();
    for (std::size_t s = 1; s < supportX.size() && s <= lengthMetres.size(); ++s) {
        const float x0 = supportX[s - 1], x1 = supportX[s];
        sheet.line(layer, {x0, y}, {x1, y});
        for (float x : {x0, x1}) {
            sheet.line(layer, {x, y - 1.5f * tick}, {x, y + 1.5f * tick});
            sheet.line(layer, {x - tick, y - tick}, {x + tick, y + tick});
        }
        addApart(sheet, first, {layer, {(x0 + x1) / 2, y + 0.4f * h}, lengthText(lengthMetres[s - 1]), h, TextAlign::centre},
                 1.3f * h);
    }
    for (std::size_t k = 0; k < supportX.size(); ++k)
        addApart(sheet, first, {layer, {supportX[k], y - 1.8f * h}, std::to_string(k), h, TextAlign::centre}, -1.3f * h);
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
