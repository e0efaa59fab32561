#pragma once
// What a number field hands back when it is left: the one rule of the field
// editor, on the field's characters, so that the tools take a record's numbers
// from their twin texts exactly as the screens do.
//
// The field keeps its digits, points, minus signs and blanks and drops every other
// character; it lets go only when no character stands before a minus sign, and
// there is at most one minus sign and one point. The value is the kept text read
// as a number (a text without digits is 0), and a value of 0 hands back "0".

#include <string>
#include <string_view>

// The character of an empty cell of a field (code page 437's medium shade).
constexpr char blankCell = '\xB1';

struct TakenNumber {
    bool letGo = false;  // false: the field sounds the tone and editing stays on it
    int tones = 0;       // the tones the field sounds when it does not let go
    std::string kept;    // the characters the field keeps, as it shows them
    std::string text;    // the text handed back: kept, or "0" for a value of 0
    float value = 0;
};

// The field's cells, an empty cell as blankCell.
TakenNumber takeNumberCells(std::string_view cells);

// A twin text as a field of `cells` cells shows it when it is entered (cut to the
// field, the rest empty), left at once.
TakenNumber takeNumberText(std::string_view text, int cells);

// The same, for a text the field holds as it is written; letGo false for any other:
// one longer than the field (its end is cut), one with a character the field drops
// (an exponent, a comma, a letter) or a blank inside it (the value skips it), and
// one that writes no number ("-", "."), besides those the field holds the user on
// (a blank before a minus is a character too). Blanks around a number are kept as
// the field keeps them, and a blank text is an empty field, 0. The tools take a
// file's twin texts
// by this rule: the value is then the number the text writes, never another.
TakenNumber takeWrittenNumber(std::string_view text, int cells);
