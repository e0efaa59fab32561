#pragma once
// Edits one input field in place on the screen until an ending key (Enter, ESC, F1,
// Up, PgUp, Down, PgDn) is pressed; the text lives in the cells meanwhile.

#include <string>
#include <string_view>

#include "screen/text_screen.h"

// The cells of one field: a row, from firstColumn to lastColumn.
struct FieldPlace {
    int row;
    int firstColumn;
    int lastColumn;
    constexpr int width() const { return lastColumn - firstColumn + 1; }
};

// Which keys a field takes and what it hands back.
enum class FieldKind {
    number,    // digits, one point and a leading minus; hands back a number and its text
    name,      // the letters, digits and separators of a file name
    freeText,  // any printable character
};

// The field is painted and written in the colours current at the call; keyCode and
// scanCode hold the ending key; the cursor is hidden on return.

// A number field starts from numberText and hands back value and numberText, only
// once its text is a valid number.
void editField(TextScreen& screen, const FieldPlace& place, float& value, std::string& numberText, int& keyCode,
               int& scanCode);

// A name field starts from text and hands it back without blank cells or spaces
// (its compact text); a free-text field hands back every cell, a blank one as a
// space (its padded text).
void editField(TextScreen& screen, const FieldPlace& place, FieldKind kind, std::string& text, int& keyCode,
               int& scanCode);
