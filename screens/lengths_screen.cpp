// The span lengths screen: one row per span with its length in metres. A length
// of 0 is taken; a negative one would draw its span backwards over the span before
// it, so editing stays on it, as on the counts screen.

#include "screen/cp437.h"
#include "screen/help_viewer.h"
#include "screens/flow_state.h"
#include "screens/screen_frame.h"
#include "screens/screens.h"

namespace {
FieldPlace lengthField(int span) { return {rowOfSpan(span), 50, 55}; }

bool validLength(float length) { return length >= 0.0f; }

// The first span whose length is not valid, or 0 when all are.
int firstInvalidSpan(const BeamData& beam, int spans) {
    for (int s = 1; s <= spans; ++s)
        if (!validLength(beam.spanLength[s])) return s;
    return 0;
}

void drawLengthsScreen(TextScreen& screen, const BeamData& beam, const FlowState& flow, int spans) {
    clearForScreen(screen, flow);
    writeAt(screen, 2, 27, "  LUNGHEZZA DELLE CAMPATE  ");
    drawKeyLegend(screen, PageKeys::upAndDown);
    for (int s = 1; s <= spans; ++s) {
        writeAt(screen, rowOfSpan(s), 16, std::string("Lunghezza Campata n") + cp437::degree + " " + twoColumnNumber(s) + "   (m) ");
        drawNumberField(screen, lengthField(s), beam.spanLengthText[s]);
    }
}

// The next pass passes over the start screen and opens the counts screen.
void goBackToCountsScreen(FlowState& flow) {
    flow.showStartScreen = 0;
    flow.showLoadsScreen = 0;
    flow.showOptionsScreen = 0;
}

void editLengths(TextScreen& screen, BeamData& beam, FlowState& flow, int spans) {
    int s = 1;
    for (;;) {
        editNumberField(screen, flow, lengthField(s), beam.spanLength[s], beam.spanLengthText[s]);
        const FieldEnd end = fieldEnd(flow);
        // Up, Down and PgDn on an invalid length sound the tone, Enter does not.
        const bool moving = end == FieldEnd::enter || end == FieldEnd::down || end == FieldEnd::up ||
                            end == FieldEnd::pageDown;
        if (moving && !validLength(beam.spanLength[s])) {
            if (end != FieldEnd::enter) screen.errorTone();
            continue;
        }
        switch (end) {
            case FieldEnd::escape: endProgram(screen, dataScreenExitColour);
            case FieldEnd::enter:
            case FieldEnd::down: ++s; break;
            case FieldEnd::up: s = s > 1 ? s - 1 : spans; break;
            case FieldEnd::help: showHelp(screen); break;
            case FieldEnd::pageDown:
                // A length read from a data file may be negative on a row not edited yet.
                if (const int invalid = firstInvalidSpan(beam, spans); invalid != 0) {
                    screen.errorTone();
                    s = invalid;
                    break;
                }
                return;
            case FieldEnd::pageUp: return goBackToCountsScreen(flow);
        }
        if (s > spans) s = 1;
    }
}
}  // namespace

void runLengthsScreen(TextScreen& screen, BeamData& beam, FlowState& flow) {
    runWhenShown(flow.showLengthsScreen, [&] {
        const int spans = wholeNumbersUpTo(beam.spanCount);
        drawLengthsScreen(screen, beam, flow, spans);
        // Without a span there is no field: the screen returns with the key it
        // was entered with.
        if (spans > 0) editLengths(screen, beam, flow, spans);
    });
}
