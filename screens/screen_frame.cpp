/*
 * Draws the parts the data-entry screens share and turns the key that ends a field into a
 * FieldEnd. The colours are state held by the screen: the clearing and heading functions switch to
 * the screen colours and then put the field colours back. The legend and field functions set no
 * colours themselves, so they must run after one of those. After an edit, the key pair left by the
 * field editor goes to fieldEnd, which decides where the screen moves next.
 */
#include "screens/screen_frame.h"

#include <cmath>

#include "base/program_end.h"
#include "screen/cp437.h"
#include "screen/field_editor.h"
#include "screen/keys.h"
#include "screens/flow_state.h"

void useFieldColours(TextScreen& screen) { screen.setColors(0, 15); }

void useScreenColours(TextScreen& screen, const FlowState& flow) {
    screen.setColors(flow.textColour, flow.backgroundColour);
}

void clearForScreen(TextScreen& screen, const FlowState& flow) {
    useScreenColours(screen, flow);
    screen.clearScreen();
    useFieldColours(screen);
}

void drawProgramHeading(TextScreen& screen, const FlowState& flow) {
    useScreenColours(screen, flow);
    screen.clearScreen();
    screen.moveCursorHidden(5, 12);
    screen.writeTextLine("PROGRAMMA PER IL TRACCIAMENTO DEI DIAGRAMMI DEL MOMENTO");
    screen.moveCursorHidden(6, 12);
    screen.writeTextLine("E DEL TAGLIO DI UNA TRAVE (MAX 19 CAMPATE)  CON AUTOCAD ");
    useFieldColours(screen);
    writeAt(screen, 2, 36, " VELDRA ");
}

void drawKeyLegend(TextScreen& screen, PageKeys pages) {
    const std::string pageUp = std::string(" Pag") + cp437::arrowUp + " ";
    const std::string pageDown = std::string(" Pag") + cp437::arrowDown + " ";
    writeAt(screen, 25, 3, " ESC ");
    writeAt(screen, 25, 10, " F1 ");
    if (pages == PageKeys::upAndDown) {
        writeAt(screen, 25, 16, pageUp);
        writeAt(screen, 25, 24, pageDown);
    } else {
        writeAt(screen, 25, 16, pageDown);
    }
}

namespace {
// A stored text may come from a data file of any length: it is shown in its field
// only, never over what stands after it.
std::string_view fittedTo(const FieldPlace& place, std::string_view text) {
    // A text shorter than the field comes back whole, since substr stops at its end.
    return text.substr(0, static_cast<std::size_t>(place.width()));
}
}  // namespace

void drawNumberField(TextScreen& screen, const FieldPlace& place, const std::string& text) {
    // The width must be at least 1: at 0 the subtraction would wrap to a huge unsigned length.
    const auto shades = static_cast<std::size_t>(place.width() - 1);
    writeAt(screen, place.row, place.firstColumn, "0" + std::string(shades, cp437::shade));
    // The shorter text leaves the rest of the placeholder visible: "12" in a field of 5 shows as
    // 12 and three shades, an empty text as 0 and four.
    writeAt(screen, place.row, place.firstColumn, fittedTo(place, text));
}

void drawShadedField(TextScreen& screen, const FieldPlace& place, const std::string& text) {
    writeAt(screen, place.row, place.firstColumn, std::string(static_cast<std::size_t>(place.width()), cp437::shade));
    writeAt(screen, place.row, place.firstColumn, fittedTo(place, text));
}

FieldEnd fieldEnd(int keyCode, int scanCode) {
    if (keyCode == key::escape) return FieldEnd::escape;
    // The scan code counts only when the key code is 0, so any other nonzero key code is taken as
    // enter.
    if (keyCode != 0) return FieldEnd::enter;
    switch (scanCode) {
        case key::f1: return FieldEnd::help;
        case key::up: return FieldEnd::up;
        case key::down: return FieldEnd::down;
        case key::pageUp: return FieldEnd::pageUp;
        case key::pageDown: return FieldEnd::pageDown;
        default: throw FatalError("un campo \u00e8 finito con un tasto sconosciuto: codice " + std::to_string(scanCode));
    }
}

void editNumberField(TextScreen& screen, FlowState& flow, const FieldPlace& place, float& value, std::string& text) {
    editField(screen, place, value, text, flow.keyCode, flow.scanCode);
}

void endProgram(TextScreen& screen, int exitColour) {
    screen.setColors(exitColour, 0);
    screen.clearScreen();
    // Callers rely on this never returning: the escape case in editStartFields has no break after
    // it.
    throw ProgramExit{0};
}

std::string twoColumnNumber(int number) {
    const std::string digits = std::to_string(number);
    return digits.size() < 2 ? " " + digits : digits;
}

int wholeNumbersUpTo(float count) {
    // Far beyond any table's capacity, so a count that large still fails its
    // checked table access, but without an overflowing conversion.
    constexpr float farBeyondAnyTable = 1000;
    if (count < 1) return 0;
    // 2.7 gives 2 and 5000 gives 1000; a NaN passes the test above and also gives 1000, because
    // fmin returns its other argument.
    return static_cast<int>(std::floor(std::fmin(count, farBeyondAnyTable)));
}

std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}
