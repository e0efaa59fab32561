// The load conditions screen: one page per load condition, one row per span with
// the distributed load Q and the end moments MS and MD. PgDn and PgUp turn the
// pages; past the last page the screen is done, before the first it goes back to
// the span lengths screen.

#include "screen/cp437.h"
#include "screen/help_viewer.h"
#include "screens/flow_state.h"
#include "screens/screen_frame.h"
#include "screens/screens.h"

namespace {

// The three fields of a row, Q, MS and MD from left to right.
struct LoadField {
    int firstColumn;
    int lastColumn;
    float SpanLoad::*value;
    std::string SpanLoad::*text;
    FieldPlace placeOn(int span) const { return {rowOfSpan(span), firstColumn, lastColumn}; }
};
constexpr LoadField loadFields[] = {{31, 36, &SpanLoad::q, &SpanLoad::qText},
                                    {53, 58, &SpanLoad::ms, &SpanLoad::msText},
                                    {73, 78, &SpanLoad::md, &SpanLoad::mdText}};
constexpr int fieldsPerRow = 3;

void drawLoadsFrame(TextScreen& screen, const FlowState& flow, int spans) {
    clearForScreen(screen, flow);
    writeAt(screen, 1, 23, "  CONDIZIONE DI CARICO NUMERO  1  ");
    writeAt(screen, 3, 3, " CAMPATE ");
    writeAt(screen, 3, 28, cp437::plusMinus + std::string(" Q (kN/m) "));
    writeAt(screen, 3, 50, cp437::plusMinus + std::string(" MS (kNm) "));
    writeAt(screen, 3, 70, cp437::plusMinus + std::string(" MD (kNm) "));
    for (int s = 1; s <= spans; ++s) writeAt(screen, rowOfSpan(s), 1, std::string("Campata n") + cp437::degree + " " + twoColumnNumber(s) + " ");
    drawKeyLegend(screen, PageKeys::upAndDown);
}

// The condition's number goes right-aligned over the title's own "1", so the
// numbers 1 to 9 stand in column 55 with a blank before them.
void drawPage(TextScreen& screen, BeamData& beam, int condition, int spans) {
    writeAt(screen, 1, 54, twoColumnNumber(condition));
    for (int s = 1; s <= spans; ++s)
        for (const LoadField& field : loadFields)
            drawNumberField(screen, field.placeOn(s), beam.loads(s, condition).*field.text);
}

// The next pass passes over the start and counts screens and opens the span
// lengths screen.
void goBackToLengthsScreen(FlowState& flow) {
    flow.showStartScreen = 0;
    flow.showCountsScreen = 0;
    flow.showOptionsScreen = 0;
}

// How editing a page ended: Enter or Down past its last field, PgDn or PgUp.
enum class PageEnd { startOver, pageDown, pageUp };

PageEnd editPage(TextScreen& screen, BeamData& beam, FlowState& flow, int condition, int spans) {
    int s = 1;
    int k = 1;
    while (s <= spans) {
        const LoadField& field = loadFields[k - 1];
        SpanLoad& load = beam.loads(s, condition);
        editNumberField(screen, flow, field.placeOn(s), load.*field.value, load.*field.text);
        switch (fieldEnd(flow)) {
            case FieldEnd::escape: endProgram(screen, dataScreenExitColour);
            case FieldEnd::enter:
            case FieldEnd::down:
                if (++k > fieldsPerRow) {
                    k = 1;
                    ++s;
                }
                break;
            case FieldEnd::up:
                if (--k < 1) {
                    k = fieldsPerRow;
                    s = s > 1 ? s - 1 : spans;
                }
                break;
            case FieldEnd::help: showHelp(screen); break;
            case FieldEnd::pageDown: return PageEnd::pageDown;
            case FieldEnd::pageUp: return PageEnd::pageUp;
        }
    }
    return PageEnd::startOver;
}

void editLoads(TextScreen& screen, BeamData& beam, FlowState& flow, int spans, int conditions) {
    int c = flow.loadsFromFirstCondition == 0 ? conditions : 1;
    flow.loadsFromFirstCondition = 1;
    for (;;) {
        // A page is shown on arrival and again when editing goes past its last
        // field, so Enter after the last MD begins again with Q of span 1.
        drawPage(screen, beam, c, spans);
        switch (editPage(screen, beam, flow, c, spans)) {
            case PageEnd::startOver: break;
            case PageEnd::pageDown:
                if (c == conditions) return;
                ++c;
                break;
            case PageEnd::pageUp:
                if (c == 1) return goBackToLengthsScreen(flow);
                --c;
                break;
        }
    }
}
}  // namespace

void runLoadsScreen(TextScreen& screen, BeamData& beam, FlowState& flow) {
    runWhenShown(flow.showLoadsScreen, [&] {
        const int spans = wholeNumbersUpTo(beam.spanCount);
        const int conditions = wholeNumbersUpTo(beam.conditionCount);
        drawLoadsFrame(screen, flow, spans);
        // Without a span or a condition there is no field: the screen returns with
        // the key it was entered with.
        if (spans > 0 && conditions > 0) editLoads(screen, beam, flow, spans, conditions);
    });
}
