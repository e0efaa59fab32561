#pragma once
// Code page 437, the character set of every text on the screen and in the files.

#include <cstdint>

namespace cp437 {
constexpr char shade = '\xB1';            // medium shade, an empty position of a field
constexpr char leftTriangle = '\x11';     // left-pointing triangle of the Enter picture
constexpr char horizontalLine = '\xC4';
constexpr char lowerRightCorner = '\xD9';
constexpr char arrowUp = '\x18';
constexpr char arrowDown = '\x19';
constexpr char degree = '\xF8';
constexpr char plusMinus = '\xF1';
constexpr char aGrave = '\x85';

// The Unicode character shown for a code page 437 code (all 256 have one).
char32_t toUnicode(std::uint8_t code);
// The code page 437 code of a Unicode character, or -1 when it has none.
int fromUnicode(char32_t character);

// Where the locale cannot show the Unicode glyphs, the line, shade and a few other
// characters come from the terminal's alternate character set: the VT100 letter that
// selects the nearest glyph there (double lines fall back to single ones), or 0.
char lineDrawingLetterOf(std::uint8_t code);
// The plain ASCII character shown when neither the glyph nor the alternate
// character set can show a code: the letter without its accent, or '?'.
char asciiFallbackOf(std::uint8_t code);
}  // namespace cp437
