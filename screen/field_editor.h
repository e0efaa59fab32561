#pragma once
// Edits one input field in place on the screen until an ending key (Enter, ESC, F1,
// Up, PgUp, Down, PgDn) is pressed; the text lives in the cells meanwhile.

#include <string>

#include "screen/text_screen.h"

enum FieldKind { numberField = 1, nameField = 2, freeTextField = 3 };

void editField(TextScreen& screen, int row, int firstColumn, int lastColumn, float& value, std::string& numberText,
               std::string& compactText, std::string& paddedText, int& keyCode, int& scanCode, int fieldKind);
