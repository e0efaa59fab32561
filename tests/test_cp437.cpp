/*
 * Compares the code page's conversions in both directions with a chart kept here as UTF-8 text,
 * which decode turns into one code point per code. A code's value is its place in the chart, row
 * times 16 plus column. Later tests cover characters that have no code, the named constants, and
 * the two substitutes for a terminal without these characters: a line-drawing letter or a plain
 * ASCII character.
 */
#include "screen/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {
// The code page as sixteen rows of sixteen characters, code 0 shown as a blank and
// 255 as the no-break space, written out from the PC's character chart.
const char8_t* const chart[16] = {
    u8" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼",  // 00-0F
    u8"►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  // 10-1F
    u8" !\"#$%&'()*+,-./",  // 20-2F
    u8"0123456789:;<=>?",  // 30-3F
    u8"@ABCDEFGHIJKLMNO",  // 40-4F
    u8"PQRSTUVWXYZ[\\]^_",  // 50-5F
    u8"`abcdefghijklmno",  // 60-6F
    u8"pqrstuvwxyz{|}~⌂",  // 70-7F
    u8"ÇüéâäàåçêëèïîìÄÅ",  // 80-8F
    u8"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  // 90-9F
    u8"áíóúñÑªº¿⌐¬½¼¡«»",  // A0-AF
    u8"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",  // B0-BF
    u8"└┴┬├─┼╞╟╚╔╩╦╠═╬╧",  // C0-CF
    u8"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  // D0-DF
    u8"αßΓπΣσµτΦΘΩδ∞φε∩",  // E0-EF
    u8"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",  // F0-FF
};

// The Unicode characters of one chart row.
std::u32string decode(std::u8string_view text) {
    std::u32string out;
    // The lead byte gives the length of the sequence and its own low bits, and each following byte
    // adds six more. For ☺, bytes E2 98 BA, n is 3 and the mask 0x0F leaves 2, then 0x98, then
    // 0x263A. The text must be well-formed UTF-8, because the bytes after the lead are taken
    // without a check.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? lead : lead & (0xFF >> (n + 1));
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += c;
        i += static_cast<std::size_t>(n);
    }
    return out;
}

std::string hex(int code) {
    // Two digits cover codes 0 to 255 only: 179 gives 'B' (11) and '3', so "code 0xB3".
    const char* digits = "0123456789ABCDEF";
    return std::string("code 0x") + digits[code / 16] + digits[code % 16];
}

TEST(Cp437, EveryCodeShowsItsChartCharacterAndComesBackFromIt) {
    for (int row = 0; row < 16; ++row) {
        const std::u32string characters = decode(chart[row]);
        // A row that lost or gained a character would shift every later column. Stopping here also
        // keeps the index below within the string.
        ASSERT_EQ(characters.size(), 16u) << "chart row " << row;
        for (int column = 0; column < 16; ++column) {
            const int code = row * 16 + column;
            const char32_t expected = characters[static_cast<std::size_t>(column)];
            // Both sides are compared as integers, so a failure prints the number of the code
            // point.
            EXPECT_EQ(static_cast<std::uint32_t>(cp437::toUnicode(static_cast<std::uint8_t>(code))),
                      static_cast<std::uint32_t>(expected))
                << hex(code);
            // Code 0 shares the blank with 32; a typed blank is 32.
            if (code != 0) {
                EXPECT_EQ(cp437::fromUnicode(expected), code) << hex(code);
            }
        }
    }
    EXPECT_EQ(cp437::fromUnicode(U' '), 32);
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
    // The last three are numbers that do exist as codes, but Unicode gives them to control
    // characters: code 0x85 shows à (U+00E0) and 0x7F shows ⌂ (U+2302). A lookup that passed small
    // values straight through would fail here.
    for (char32_t c : {U'\u20AC', U'\u00C0', U'\u2603', U'\u4E2D', char32_t{0x85}, char32_t{0x7F}, char32_t{0}})
        EXPECT_EQ(cp437::fromUnicode(c), -1) << static_cast<std::uint32_t>(c);
}

TEST(Cp437, NamedConstantsAreTheirCharacters) {
    EXPECT_EQ(cp437::toUnicode(static_cast<std::uint8_t>(cp437::shade)), U'\u2592');
    EXPECT_EQ(cp437::toUnicode(static_cast<std::uint8_t>(cp437::leftTriangle)), U'\u25C4');
    EXPECT_EQ(cp437::toUnicode(static_cast<std::uint8_t>(cp437::horizontalLine)), U'\u2500');
    EXPECT_EQ(cp437::toUnicode(static_cast<std::uint8_t>(cp437::lowerRightCorner)), U'\u2518');
    EXPECT_EQ(cp437::toUnicode(static_cast<std::uint8_t>(cp437::arrowUp)), U'\u2191');
    EXPECT_EQ(cp437::toUnicode(static_cast<std::uint8_t>(cp437::arrowDown)), U'\u2193');
    EXPECT_EQ(cp437::toUnicode(static_cast<std::uint8_t>(cp437::degree)), U'\u00B0');
    EXPECT_EQ(cp437::toUnicode(static_cast<std::uint8_t>(cp437::plusMinus)), U'\u00B1');
    EXPECT_EQ(cp437::toUnicode(static_cast<std::uint8_t>(cp437::aGrave)), U'\u00E0');
}

// Outside a UTF-8 locale: every line and shade character has a letter of the VT100
// line-drawing set, and everything else falls back to printable ASCII.
TEST(Cp437, LineAndShadeCharactersHaveAnAlternateCharacterSetLetter) {
    const std::string vt100Letters = "`afgjklmnqtuvwxyz{}~0+,-.";
    for (int code = 0xB0; code <= 0xDF; ++code) {
        // A result of 0 means that the code has no letter, which must not happen within this block
        // of shades and lines.
        const char letter = cp437::lineDrawingLetterOf(static_cast<std::uint8_t>(code));
        EXPECT_NE(letter, 0) << hex(code);
        EXPECT_NE(vt100Letters.find(letter), std::string::npos) << hex(code);
    }
    struct Case {
        int code;
        char letter;
    };
    // Single and double lines share a letter, as 0xC4 and 0xCD both give 'q'. The last two cases,
    // 'A' and à, have no letter and must give 0.
    for (const Case c : {Case{0xDA, 'l'}, Case{0xBF, 'k'}, Case{0xC0, 'm'}, Case{0xD9, 'j'}, Case{0xC4, 'q'},
                         Case{0xB3, 'x'}, Case{0xC5, 'n'}, Case{0xB1, 'a'}, Case{0xF8, 'f'}, Case{0xF1, 'g'},
                         Case{0xCD, 'q'}, Case{0xBA, 'x'}, Case{0x19, '.'}, Case{0x18, '-'}, Case{'A', 0},
                         Case{0x85, 0}})
        EXPECT_EQ(cp437::lineDrawingLetterOf(static_cast<std::uint8_t>(c.code)), c.letter) << hex(c.code);
}

TEST(Cp437, AsciiFallbackIsPrintableAndKeepsTheLetter) {
    for (int code = 0; code < 256; ++code) {
        const char c = cp437::asciiFallbackOf(static_cast<std::uint8_t>(code));
        // Where char is signed, a byte above 127 arrives as a negative number, so the lower bound
        // catches it too.
        EXPECT_GE(c, 32) << hex(code);
        EXPECT_LT(c, 127) << hex(code);
        // 127 is left out because that ASCII value is a control character, so its code needs a
        // printable substitute like the codes above it.
        if (code >= 32 && code < 127) {
            EXPECT_EQ(c, code) << hex(code);
        }
    }
    EXPECT_EQ(cp437::asciiFallbackOf(0x85), 'a');  // à
    EXPECT_EQ(cp437::asciiFallbackOf(0x80), 'C');  // Ç
    EXPECT_EQ(cp437::asciiFallbackOf(0x9A), 'U');  // Ü
    EXPECT_EQ(cp437::asciiFallbackOf(0xA5), 'N');  // Ñ
    EXPECT_EQ(cp437::asciiFallbackOf(0xAF), '>');  // »
}
}  // namespace
