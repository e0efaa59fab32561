#pragma once
// What the data-entry screens share: the show flag, the set-up colours and
// clearing, the program heading, the key legend on row 25, the field placeholders,
// the ending keys of a field, the ESC exit and the two-column span and condition
// numbers.

#include <string>
#include <string_view>

#include "beam/beam_data.h"
#include "screen/field_editor.h"
#include "screen/text_screen.h"
#include "screens/flow_state.h"

// Runs a screen's body when its show flag is 1; a screen whose flag is 0 is passed
// over and only re-arms the flag. The flag is 0 while the body runs and 1 again
// when the body returns, by PgDn or by PgUp (ESC ends the program inside it).
template <class Body>
void runWhenShown(int& showFlag, Body body) {
    if (showFlag == 0) {
        showFlag = 1;
        return;
    }
    showFlag = 0;
    body();
    showFlag = 1;
}

// Clears the whole screen in the screen colours (bright white on blue, or on black
// with a monochrome display), then leaves the field colours set.
void clearForScreen(TextScreen& screen, const FlowState& flow);
// The field colours: black on light grey, shown from the pair 0, 15.
void useFieldColours(TextScreen& screen);
// The screen colours, for texts and blanks that show the screen background.
void useScreenColours(TextScreen& screen, const FlowState& flow);

// Clears the screen and writes the two title lines in the screen colours and
// " VELDRA " in the field colours, as the start and counts screens open.
void drawProgramHeading(TextScreen& screen, const FlowState& flow);

// Row 25: " ESC ", " F1 " and the page keys; the start screen has no page up.
enum class PageKeys { downOnly, upAndDown };
void drawKeyLegend(TextScreen& screen, PageKeys pages);

// A number field: "0" and shade blocks over its width, then its text over them.
void drawNumberField(TextScreen& screen, const FieldPlace& place, const std::string& text);
// An answer or name field: shade blocks over its width, then its text over them.
void drawShadedField(TextScreen& screen, const FieldPlace& place, const std::string& text);

// The key that ended a field, from the key pair the field editor handed back.
enum class FieldEnd { enter, escape, help, up, down, pageUp, pageDown };
FieldEnd fieldEnd(int keyCode, int scanCode);
inline FieldEnd fieldEnd(const FlowState& flow) { return fieldEnd(flow.keyCode, flow.scanCode); }

// Edits a number field, leaving the ending key in flow.keyCode/scanCode.
void editNumberField(TextScreen& screen, FlowState& flow, const FieldPlace& place, float& value, std::string& text);

// The ESC exit: clears the screen in the exit colours (light grey on black for the
// data-entry screens, bright white on black for the start screen) and ends the
// program with status 0.
constexpr int startScreenExitColour = 15;
constexpr int dataScreenExitColour = 7;
[[noreturn]] void endProgram(TextScreen& screen, int exitColour);

// The row of span s on the lengths and loads screens.
constexpr int rowOfSpan(int span) { return span + 4; }

// A span or condition number right-aligned in two columns: " 7", "12".
std::string twoColumnNumber(int number);

// How many rows or pages a count stands for: the whole numbers from 1 up to it.
int wholeNumbersUpTo(float count);

// An answer in upper case; only the letters a-z change, whatever the locale.
std::string upperCase(std::string text);
