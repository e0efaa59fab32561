/*
 * Translates between code page 437 and Unicode, and offers substitutes for terminals that cannot
 * show the real glyph. One 256-entry table gives the Unicode character of each code; a sorted copy
 * of it, built at compile time, answers the opposite question by binary search. The two substitute
 * functions do not use the tables: the curses back end asks first for a line-drawing letter, and
 * takes the ASCII fallback when that glyph is not available. Everything here is constant, so there
 * is no setup and no order of calls to keep.
 */
#include "screen/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace cp437 {
namespace {
// The PC glyphs: control codes show their pictures, 127 is the house.
constexpr std::array<char32_t, 256> unicodeOf = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// The reverse map, sorted by Unicode character; code 0 is left out so that a
// typed space comes back as 32.
struct ReverseEntry {
    // The sort and search key. No two entries share one: the only character unicodeOf holds twice
    // is the space, at codes 0 and 32.
    char32_t character;
    std::uint8_t code;
};
// Evaluated by the compiler to fill reverse, so a change to unicodeOf carries over without a
// second table to edit.
constexpr std::array<ReverseEntry, 255> makeReverse() {
    std::array<ReverseEntry, 255> entries{};
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end. Code 1 goes to index 0 and code 255 to index 254.
    for (int code = 1; code < 256; ++code)
        entries[code - 1] = {unicodeOf[code], static_cast<std::uint8_t>(code)};
    // fromUnicode's binary search relies on this order and must compare the same way.
    std::sort(entries.begin(), entries.end(),
              [](const ReverseEntry& a, const ReverseEntry& b) { return a.character < b.character; });
    return entries;
}
constexpr std::array<ReverseEntry, 255> reverse = makeReverse();
}  // namespace

// The parameter type keeps the index within 0-255, so no range check is needed. A plain char above
// 127 may be negative, but converting it to std::uint8_t gives back its code.
char32_t toUnicode(std::uint8_t code) { return unicodeOf[code]; }

// Control characters are not found, since codes 1-31 stand for pictures: U+000D gives -1, while
// U+266A gives 13.
int fromUnicode(char32_t character) {
    auto it = std::lower_bound(reverse.begin(), reverse.end(), character,
                               [](const ReverseEntry& e, char32_t c) { return e.character < c; });
    // The search stops at the first entry not below the character, which may be a different one:
    // U+20AC lands on U+2190 and gives -1, U+00E9 is met exactly and gives 130. The end test must
    // come first, because a character above the whole table leaves nothing to dereference.
    if (it == reverse.end() || it->character != character) return -1;
    return it->code;
}

// Corners, tees and crossings list the single form first, then the double one, then the two mixed
// ones.
char lineDrawingLetterOf(std::uint8_t code) {
    switch (code) {
        case 0xDA: case 0xC9: case 0xD5: case 0xD6: return 'l';  // upper left corners
        case 0xBF: case 0xBB: case 0xB8: case 0xB7: return 'k';  // upper right
        case 0xC0: case 0xC8: case 0xD4: case 0xD3: return 'm';  // lower left
        case 0xD9: case 0xBC: case 0xBE: case 0xBD: return 'j';  // lower right
        case 0xC4: case 0xCD: return 'q';                        // horizontal
        case 0xB3: case 0xBA: return 'x';                        // vertical
        case 0xC3: case 0xCC: case 0xC6: case 0xC7: return 't';  // tee pointing right
        case 0xB4: case 0xB9: case 0xB5: case 0xB6: return 'u';  // tee pointing left
        case 0xC1: case 0xCA: case 0xCF: case 0xD0: return 'v';  // tee pointing up
        case 0xC2: case 0xCB: case 0xD1: case 0xD2: return 'w';  // tee pointing down
        case 0xC5: case 0xCE: case 0xD8: case 0xD7: return 'n';  // crossing
        // All three densities become the same pattern, so they can no longer be told apart.
        case 0xB0: case 0xB1: case 0xB2: return 'a';             // shades
        // Half blocks and the small square become a full block and lose their shape.
        case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: case 0xFE: return '0';  // blocks
        case 0xF8: return 'f';                                   // degree
        case 0xF1: return 'g';                                   // plus-minus
        case 0x07: case 0xF9: case 0xFA: return '~';             // bullets
        case 0xF3: return 'y';                                   // less or equal
        case 0xF2: return 'z';                                   // greater or equal
        case 0xE3: return '{';                                   // pi
        case 0x9C: return '}';                                   // pound
        case 0x04: return '`';                                   // diamond
        case 0x18: case 0x1E: return '-';                        // up
        case 0x19: case 0x1F: return '.';                        // down
        case 0x1A: case 0x10: return '+';                        // right
        case 0x1B: case 0x11: return ',';                        // left
        // Zero is no letter, so glyphTable can test for it and go on to the next substitute.
        default: return 0;
    }
}

char asciiFallbackOf(std::uint8_t code) {
    // The Latin letters 128-175 without their accents, then the signs after them.
    constexpr char latin[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--" "??" "!<>";
    static_assert(sizeof latin - 1 == 176 - 128);
    // 127 is excluded: it is the house here, but the DEL control character in ASCII.
    if (code >= 32 && code < 127) return static_cast<char>(code);
    // Code 0x85 (a grave) is 133, index 5, which is 'a'.
    if (code >= 128 && code < 176) return latin[code - 128];
    // Both codes look empty: 0 maps to a space and 255 to a no-break space.
    if (code == 0 || code == 255) return ' ';
    // Left over are the pictures 1-31, the house and the codes 176-254.
    return '?';
}
}  // namespace cp437
