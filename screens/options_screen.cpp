// The drawing options screen: the shear diagram, the scales, the distance between
// the two axes, the hatching and the DXF file name. PgDn leads on to the drawing
// once the options a drawing needs are present.

#include "base/typed_name.h"
#include "beam/beam_gate.h"
#include "screen/field_editor.h"
#include "screen/help_viewer.h"
#include "screens/flow_state.h"
#include "screens/screen_frame.h"
#include "screens/screens.h"

namespace {
enum OptionField {
    shearAnswerField = 1,
    momentScaleField,
    shearScaleField,
    lengthScaleField,
    axisDistanceField,
    hatchingAnswerField,
    dxfNameField
};

constexpr FieldPlace optionPlaces[] = {{6, 60, 60},  {8, 60, 64},  {10, 60, 64}, {12, 60, 64},
                                       {14, 60, 64}, {16, 60, 60}, {18, 29, 64}};
const FieldPlace& placeOf(int field) { return optionPlaces[field - 1]; }
static_assert(optionPlaces[dxfNameField - 1].width() == dxfNameWidth, "the DXF name field holds dxfNameWidth characters");

struct Label {
    int row;
    const char* text;
};
constexpr Label optionLabels[] = {
    {6, " Vuoi disegnare il Diagramma del Taglio        [s/n] = "},
    {8, " Scala Momento                      [1 cm=Scala*KNm] = "},
    {10, " Scala Taglio                        [1 cm=Scala*kN] = "},
    {12, " Scala Lunghezze                     [1 cm=Scala*cm] = "},
    {14, " Distanza in Scala degli Assi dei due Diagrammi [cm] = "},
    {16, " Vuoi i Diagrammi Tratteggiati                 [s/n] = "},
    {18, " Nome File .DXF       = "},
};

bool shearWanted(const DrawingOptions& options) { return options.drawShear == "S"; }

// The shear scale and the axis distance are shown only when the shear diagram is
// wanted; hidden, their cells show the screen background and their values stay.
void drawShearRows(TextScreen& screen, const BeamData& beam, const FlowState& flow) {
    if (shearWanted(beam.options)) {
        drawNumberField(screen, placeOf(shearScaleField), beam.options.shearScaleText);
        drawNumberField(screen, placeOf(axisDistanceField), beam.options.axisDistanceText);
        return;
    }
    useScreenColours(screen, flow);
    for (const int field : {shearScaleField, axisDistanceField}) {
        const FieldPlace& place = placeOf(field);
        writeAt(screen, place.row, place.firstColumn, std::string(static_cast<std::size_t>(place.width()), ' '));
    }
    useFieldColours(screen);
}

// The shear answer's cell is left to the field editor, which draws it when the
// field is entered.
void drawOptionsScreen(TextScreen& screen, const BeamData& beam, const FlowState& flow) {
    const DrawingOptions& options = beam.options;
    clearForScreen(screen, flow);
    drawShearRows(screen, beam, flow);
    drawNumberField(screen, placeOf(momentScaleField), options.momentScaleText);
    drawNumberField(screen, placeOf(lengthScaleField), options.lengthScaleText);
    drawShadedField(screen, placeOf(hatchingAnswerField), options.hatched);
    drawShadedField(screen, placeOf(dxfNameField), options.dxfFileName);
    for (const Label& label : optionLabels) writeAt(screen, label.row, 2, label.text);
    drawKeyLegend(screen, PageKeys::upAndDown);
}

void editOptionText(TextScreen& screen, FlowState& flow, int field, FieldKind kind, std::string& text) {
    editField(screen, placeOf(field), kind, text, flow.keyCode, flow.scanCode);
}

// An answer field is edited until it holds S or N, whatever key ended it, ESC
// included; the shear rows follow every edit of the shear answer.
void editAnswer(TextScreen& screen, BeamData& beam, FlowState& flow, int field, std::string& answer) {
    for (;;) {
        editOptionText(screen, flow, field, FieldKind::freeText, answer);
        answer = upperCase(answer);
        const bool valid = answer == "S" || answer == "N";
        if (!valid) screen.errorTone();
        if (field == shearAnswerField) drawShearRows(screen, beam, flow);
        if (valid) return;
    }
}

void editOption(TextScreen& screen, BeamData& beam, FlowState& flow, int field) {
    DrawingOptions& options = beam.options;
    auto editNumber = [&](float& value, std::string& text) {
        editNumberField(screen, flow, placeOf(field), value, text);
    };
    switch (field) {
        case shearAnswerField: return editAnswer(screen, beam, flow, field, options.drawShear);
        case momentScaleField: return editNumber(options.momentScale, options.momentScaleText);
        case shearScaleField: return editNumber(options.shearScale, options.shearScaleText);
        case lengthScaleField: return editNumber(options.lengthScale, options.lengthScaleText);
        case axisDistanceField: return editNumber(options.axisDistance, options.axisDistanceText);
        case hatchingAnswerField: return editAnswer(screen, beam, flow, field, options.hatched);
        default: return editOptionText(screen, flow, field, FieldKind::name, options.dxfFileName);
    }
}

bool hiddenField(int field, const DrawingOptions& options) {
    return (field == shearScaleField || field == axisDistanceField) && !shearWanted(options);
}

// The field PgDn sends the user to when an option the drawing needs is missing,
// the field of that option itself; 0 when the drawing can go ahead. A zero shear
// scale would put the shear diagram at an infinite size.
int missingOptionField(const DrawingOptions& options) {
    switch (drawingLack(options)) {
        case DrawingLack::none: return 0;
        case DrawingLack::momentScale: return momentScaleField;
        case DrawingLack::shearScale: return shearScaleField;
        case DrawingLack::lengthScale: return lengthScaleField;
        case DrawingLack::dxfNameEmpty:
        case DrawingLack::dxfNameUnusable: return dxfNameField;
    }
    return 0;
}

// The next pass opens the load conditions screen on its last condition.
void goBackToLoadsScreen(FlowState& flow) {
    flow.showStartScreen = 0;
    flow.showCountsScreen = 0;
    flow.showLengthsScreen = 0;
    flow.loadsFromFirstCondition = 0;
}

void editOptions(TextScreen& screen, BeamData& beam, FlowState& flow) {
    int f = 0;
    for (;;) {
        // After the DXF name failed its probe, editing opens on the name.
        f = flow.fileStage == FileStage::dxfFile ? dxfNameField : f + 1;
        flow.fileStage = FileStage::none;
        // A hidden field is passed over: the key that ended the field before it is
        // acted on again, so Enter and Down move on past it and Up moves back.
        if (!hiddenField(f, beam.options)) editOption(screen, beam, flow, f);
        switch (fieldEnd(flow)) {
            case FieldEnd::escape: endProgram(screen, dataScreenExitColour);
            case FieldEnd::enter:
            case FieldEnd::down: break;
            case FieldEnd::up: f = f > 1 ? f - 2 : hatchingAnswerField; break;
            case FieldEnd::help:
                showHelp(screen);
                --f;
                break;
            case FieldEnd::pageUp: return goBackToLoadsScreen(flow);
            case FieldEnd::pageDown: {
                const int missing = missingOptionField(beam.options);
                if (missing == 0) return;
                screen.errorTone();
                f = missing - 1;
                break;
            }
        }
        if (f == dxfNameField) f = 0;
    }
}
}  // namespace

void runOptionsScreen(TextScreen& screen, BeamData& beam, FlowState& flow) {
    runWhenShown(flow.showOptionsScreen, [&] {
        drawOptionsScreen(screen, beam, flow);
        editOptions(screen, beam, flow);
    });
}
