/*
 * Lays out text tables and CSV lines from cells that are already strings. tableText works in two
 * passes, first finding the width of each column and then padding each line to it, so the whole
 * table must be at hand before the first line is made.
 */
#include "cli/text_table.h"

#include <algorithm>

#include "base/number_text.h"

std::string tableText(const TextTable& table) {
    std::vector<std::size_t> width(table.headings.size());
    for (std::size_t i = 0; i < width.size(); ++i) {
        // Widths are counted in characters, not bytes: a letter such as "à" takes two bytes in
        // UTF-8 and would push its column out of line.
        width[i] = characterCount(table.headings[i]);
        if (i < table.leastWidths.size()) width[i] = std::max(width[i], table.leastWidths[i]);
    }
    for (const auto& row : table.rows)
        for (std::size_t i = 0; i < row.size() && i < width.size(); ++i) width[i] = std::max(width[i], characterCount(row[i]));
    std::string out;
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) text += "  ";
            const std::string pad(width[i] - characterCount(cells[i]), ' ');
            const bool left = (table.lastIsWords && i + 1 == cells.size()) || (table.firstIsWords && i == 0);
            text += left ? cells[i] + pad : pad + cells[i];
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text + "\n";
    };
    line(table.headings);
    for (const auto& row : table.rows) line(row);
    return out;
}

std::string twoDecimals(double value) { return decimalCommaText(value, 2); }

std::string csvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i > 0 ? ";" : "") + cells[i];
    return line + "\r\n";
}
