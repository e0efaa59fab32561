#include "base/typed_number.h"

#include <algorithm>

#include "base/number_text.h"

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a kept text: blanks skipped, a text without digits reads as 0.
float keptValue(std::string_view kept) {
    std::string text;
    for (char c : kept)
        if (c != ' ') text += c;
    float value = 0.0f;
    if (std::none_of(text.begin(), text.end(), isDigit)) return value;
    if (!parseSingle(text, value)) return 0.0f;  // a text that lets go always reads
    return value;
}
}  // namespace

TakenNumber takeNumberCells(std::string_view cells) {
    TakenNumber taken;
    int minusSigns = 0, points = 0;
    bool letGo = true;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const char c = cells[i];
        // One tone for every character that stands before the first minus sign.
        if (c == '-' && ++minusSigns == 1)
            for (std::size_t before = 0; before < i; ++before)
                if (cells[before] != blankCell) {
                    letGo = false;
                    ++taken.tones;
                }
        if (c == '.') ++points;
        if (isDigit(c) || c == '.' || c == '-' || c == ' ') taken.kept += c;
    }
    if (minusSigns > 1 || points > 1) {
        letGo = false;
        ++taken.tones;
    }
    if (!letGo) {
        taken.kept.clear();
        return taken;
    }
    taken.letGo = true;
    taken.value = keptValue(taken.kept);
    taken.text = taken.value == 0.0f ? "0" : taken.kept;
    return taken;
}

TakenNumber takeNumberText(std::string_view text, int cells) {
    std::string shown(static_cast<std::size_t>(std::max(cells, 0)), blankCell);
    const std::string_view fitted = text.substr(0, shown.size());
    std::copy(fitted.begin(), fitted.end(), shown.begin());
    return takeNumberCells(shown);
}

TakenNumber takeWrittenNumber(std::string_view text, int cells) {
    if (text.size() > static_cast<std::size_t>(std::max(cells, 0))) return {};
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string_view::npos) {
        const std::string_view number = text.substr(first, text.find_last_not_of(' ') - first + 1);
        if (number.find(' ') != std::string_view::npos || std::none_of(number.begin(), number.end(), isDigit))
            return {};
    }
    // Only characters the field keeps: the empty cells after them change nothing.
    TakenNumber taken = takeNumberCells(text);
    if (!taken.letGo || taken.kept != text) return {};
    return taken;
}
