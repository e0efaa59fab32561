// The start screen: whether to read the input from a data file and whether to save
// it in one, with the names of the files; once after a drawing, its processing time.

#include "screen/field_editor.h"
#include "screen/help_viewer.h"
#include "screens/flow_state.h"
#include "screens/screen_frame.h"
#include "screens/screens.h"

namespace {
// Fields 1 and 3 take the answers S or N, fields 2 and 4 the names below them.
constexpr FieldPlace startFields[] = {{10, 58, 58}, {12, 47, 79}, {14, 58, 58}, {16, 47, 79}};

const FieldPlace& placeOf(int field) { return startFields[field - 1]; }
bool isAnswerField(int field) { return field == 1 || field == 3; }

std::string& textOf(BeamData& beam, int field) {
    switch (field) {
        case 1: return beam.useDataFile;
        case 2: return beam.loadFileName;
        case 3: return beam.saveDataFile;
        default: return beam.saveFileName;
    }
}

void drawStartScreen(TextScreen& screen, const BeamData& beam, const FlowState& flow) {
    drawProgramHeading(screen, flow);
    writeAt(screen, 10, 5, " Vuoi utilizzare dati registrati in un file [S/N]: ");
    writeAt(screen, 14, 5, " Vuoi registrare i dati di input in un file [S/N]: ");
    writeAt(screen, 12, 5, " Se SI'inserisci il nome del file .CAD: ");
    writeAt(screen, 16, 5, " Se SI'inserisci il nome del file .CAD: ");
    drawKeyLegend(screen, PageKeys::downOnly);
    drawShadedField(screen, placeOf(1), beam.useDataFile);
    drawShadedField(screen, placeOf(2), beam.loadFileName);
    drawShadedField(screen, placeOf(3), beam.saveDataFile);
    drawShadedField(screen, placeOf(4), beam.saveFileName);
}

// The processing time of the last drawing stays on row 20 until a key is pressed;
// the key does nothing else.
void showElapsedTimeOnce(TextScreen& screen, FlowState& flow) {
    if (flow.showElapsedTime != 1) return;
    writeAt(screen, 20, 19, " Tempo Di Elaborazione [h:m:s] = " + flow.elapsedTimeText + " ");
    screen.readKey();
    useScreenColours(screen, flow);
    writeAt(screen, 20, 19, std::string(46, ' '));
    useFieldColours(screen);
    flow.showElapsedTime = 0;
}

// The key pair of this screen is its own; FlowState's stays as it was.
struct StartKey {
    int keyCode = 0;
    int scanCode = 0;
};

void editStartField(TextScreen& screen, BeamData& beam, int field, StartKey& ending) {
    editField(screen, placeOf(field), FieldKind::name, textOf(beam, field), ending.keyCode, ending.scanCode);
}

// Edits an answer until it is S or N, or F1 left it as it is. An N clears the name
// field below it, which is then passed over.
void editAnswer(TextScreen& screen, BeamData& beam, int field, StartKey& ending) {
    std::string& answer = textOf(beam, field);
    for (;;) {
        editStartField(screen, beam, field, ending);
        const FieldEnd end = fieldEnd(ending.keyCode, ending.scanCode);
        if (end == FieldEnd::escape) endProgram(screen, startScreenExitColour);
        answer = upperCase(answer);
        if (answer == "S" || answer == "N" || end == FieldEnd::help) break;
        screen.errorTone();
        answer.clear();
        drawShadedField(screen, placeOf(field), answer);
    }
    if (answer == "N") {
        textOf(beam, field + 1).clear();
        drawShadedField(screen, placeOf(field + 1), "");
    }
}

// Up goes to the previous field on the screen that is in use, wrapping from the
// first to the last. The result is the field before the one edited next.
int fieldBeforeUp(int field, const BeamData& beam) {
    const std::string& use = beam.useDataFile;
    const std::string& save = beam.saveDataFile;
    switch (field) {
        case 1:
            if (save == "N") return 2;
            if (save == "S") return 3;
            break;
        case 2:
            if (use == "S") return 0;
            if (use == "N" && save == "S") return 3;
            break;
        case 3:
            if (use == "N") return 0;
            if (use == "S") return 1;
            break;
        case 4:
            if (save == "N" && use == "S") return 1;
            if (save == "S") return 2;
            break;
    }
    return field;
}

void editStartFields(TextScreen& screen, BeamData& beam, FlowState& flow) {
    StartKey ending;
    int field = 0;
    for (;;) {
        ++field;
        // After a failed probe of a data file the screen opens on that file's name.
        if (flow.fileStage == FileStage::dataFileToRead) field = 2;
        if (flow.fileStage == FileStage::dataFileToWrite) field = 4;
        flow.fileStage = FileStage::none;

        // F1 and PgUp edit this field again, also when an N answer has moved
        // `field` past the name below it.
        const int edited = field;
        if (isAnswerField(field)) {
            editAnswer(screen, beam, field, ending);
            if (textOf(beam, field) == "N") ++field;
        } else {
            editStartField(screen, beam, field, ending);
        }

        switch (fieldEnd(ending.keyCode, ending.scanCode)) {
            case FieldEnd::escape: endProgram(screen, startScreenExitColour);
            case FieldEnd::help:
                showHelp(screen);
                field = edited - 1;
                break;
            case FieldEnd::up: field = fieldBeforeUp(field, beam); break;
            case FieldEnd::pageUp:  // there is no screen before this one
                screen.errorTone();
                field = edited - 1;
                break;
            case FieldEnd::pageDown:
                if (beam.useDataFile == "S" && beam.loadFileName.empty()) {
                    screen.errorTone();
                    field = 1;
                } else if (beam.saveDataFile == "S" && beam.saveFileName.empty()) {
                    screen.errorTone();
                    field = 3;
                } else if (!beam.useDataFile.empty() && !beam.saveDataFile.empty()) {
                    return;
                }
                break;
            case FieldEnd::enter:
            case FieldEnd::down: break;
        }
        if (field == 4) field = 0;
    }
}
}  // namespace

void runStartScreen(TextScreen& screen, BeamData& beam, FlowState& flow) {
    flow.startScreenShown = 0;
    runWhenShown(flow.showStartScreen, [&] {
        flow.startScreenShown = 1;
        drawStartScreen(screen, beam, flow);
        showElapsedTimeOnce(screen, flow);
        editStartFields(screen, beam, flow);
    });
}
