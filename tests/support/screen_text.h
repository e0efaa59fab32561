#pragma once
// Reading the characters a test screen holds.

#include <string>

#include "screen/text_screen.h"

// The characters of row from column first on, length of them.
inline std::string rowText(const TextScreen& screen, int row, int first, int length) {
    std::string text;
    for (int c = first; c < first + length; ++c) text += static_cast<char>(screen.charAt(row, c));
    return text;
}
