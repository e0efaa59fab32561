// The counts screen: how many spans the beam has and how many load conditions are
// drawn. The counts decide the rows of the lengths screen and the pages of the
// loads screen.

#include "screen/cp437.h"
#include "screen/help_viewer.h"
#include "screens/flow_state.h"
#include "screens/screen_frame.h"
#include "screens/screens.h"

namespace {
constexpr FieldPlace spanCountField{14, 60, 61};
constexpr FieldPlace conditionCountField{16, 60, 61};

// A count is a whole number from 1 to its limit: a negative or fractional count
// would leave the later screens and the drawing without a sensible number of rows.
bool validCount(float count, int limit) { return isWholeCount(count, 1, limit); }

void drawCountsScreen(TextScreen& screen, const BeamData& beam, const FlowState& flow) {
    drawProgramHeading(screen, flow);
    drawKeyLegend(screen, PageKeys::upAndDown);
    writeAt(screen, spanCountField.row, 10, "Inserisci il  numero   delle   Campate (max 19)");
    writeAt(screen, conditionCountField.row, 10, std::string("Inserisci il n") + cp437::degree + " delle  Cond. di Carico (max 57)");
    drawNumberField(screen, spanCountField, beam.spanCountText);
    drawNumberField(screen, conditionCountField, beam.conditionCountText);
}

// Edits one count until it is valid: Up, Down and PgDn on an invalid count sound
// the tone, Enter does not. Returns false when the user pages back with PgUp.
bool editCount(TextScreen& screen, FlowState& flow, const FieldPlace& place, float& count, std::string& text,
               int limit) {
    do {
        editNumberField(screen, flow, place, count, text);
        switch (fieldEnd(flow)) {
            case FieldEnd::escape: endProgram(screen, dataScreenExitColour);
            case FieldEnd::help: showHelp(screen); break;
            case FieldEnd::pageUp: return false;
            case FieldEnd::up:
            case FieldEnd::down:
            case FieldEnd::pageDown:
                if (!validCount(count, limit)) screen.errorTone();
                break;
            case FieldEnd::enter: break;
        }
    } while (!validCount(count, limit));
    return true;
}

// The next pass shows the start screen and this one again.
void goBackToStartScreen(FlowState& flow) {
    flow.showLengthsScreen = 0;
    flow.showLoadsScreen = 0;
    flow.showOptionsScreen = 0;
}

void editCounts(TextScreen& screen, BeamData& beam, FlowState& flow) {
    for (;;) {
        if (!editCount(screen, flow, spanCountField, beam.spanCount, beam.spanCountText, maxSpans))
            return goBackToStartScreen(flow);
        // PgDn leaves from the span count at once only when the other count is
        // valid too; otherwise it moves to the condition count.
        const bool pagedDown = fieldEnd(flow) == FieldEnd::pageDown;
        if (pagedDown && validCount(beam.conditionCount, maxConditions)) return;
        if (pagedDown && beam.conditionCount == 0) screen.errorTone();
        if (!editCount(screen, flow, conditionCountField, beam.conditionCount, beam.conditionCountText, maxConditions))
            return goBackToStartScreen(flow);
        if (fieldEnd(flow) == FieldEnd::pageDown) return;
    }
}
}  // namespace

void runCountsScreen(TextScreen& screen, BeamData& beam, FlowState& flow) {
    runWhenShown(flow.showCountsScreen, [&] {
        drawCountsScreen(screen, beam, flow);
        editCounts(screen, beam, flow);
    });
}
