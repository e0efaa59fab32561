#pragma once
// Edits one input field in place on the screen until an ending key (Enter, ESC, F1,
// Up, PgUp, Down, PgDn) is pressed; the text lives in the cells meanwhile.

#include <string>

#include "screen/text_screen.h"

enum FieldKind { numberField = 1, nameField = 2, freeTextField = 3 };

// The field is (row, firstColumn)-(row, lastColumn), painted and written in the colours
// current at the call. A number field starts from numberText and hands back value and
// numberText, only once its text is a valid number; a name field starts from
// compactText, a free-text field from paddedText, and both hand back compactText (no
// blank cells, no spaces) and paddedText (every cell, a blank one as a space).
// keyCode and scanCode hold the ending key; the cursor is hidden on return.

void editField(TextScreen& screen, int row, int firstColumn, int lastColumn, float& value, std::string& numberText,
               std::string& compactText, std::string& paddedText, int& keyCode, int& scanCode, int fieldKind);
