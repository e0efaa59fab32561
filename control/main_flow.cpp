/*
 * Runs the program as an endless chain of passes, each returning the point where the next one
 * starts. A pass shows the screens, probes the files named there, and writes the data file and
 * drawing once the options screen is left with Page Down. The flow record carries flags, the last
 * key and the file stage from pass to pass.
 */
#include "control/main_flow.h"

#include "beam/beam_gate.h"
#include "control/recovery.h"
#include "screen/keys.h"
#include "screens/flow_state.h"

namespace {
// Where a pass begins: a fresh pass (all flags re-armed), a pass after paging back,
// or one of the two re-entry points of the file error recovery.
enum class PassStart { afterDrawing, afterPagingBack, startScreenStage, optionsStage };

void probe(TextScreen& screen, FlowState& flow, const Stages& stages, FileStage stage, const std::string& name) {
    // handleFileError picks the re-entry from this stage, so it is set before the step runs. A
    // Reentry skips the reset below and leaves the stage set.
    flow.fileStage = stage;
    runFileStep(screen, flow, [&] { stages.probeFile(name); });
    flow.fileStage = FileStage::none;
}

bool leftWith(const FlowState& flow, int scanCode) { return flow.keyCode == 0 && flow.scanCode == scanCode; }

PassStart runPass(TextScreen& screen, BeamData& beam, FlowState& flow, const Stages& stages, PassStart start) {
    if (start == PassStart::afterDrawing) {
        flow.showStartScreen = flow.showCountsScreen = flow.showLengthsScreen = 1;
        flow.showLoadsScreen = flow.showOptionsScreen = flow.loadsFromFirstCondition = 1;
    }
    if (start == PassStart::afterDrawing || start == PassStart::afterPagingBack) flow.fileStage = FileStage::none;

    // A return to the options screen skips the data file and the earlier screens, so the record
    // keeps what was typed.
    if (start != PassStart::optionsStage) {
        stages.startScreen(screen, beam, flow);
        if (beam.useDataFile == "S") probe(screen, flow, stages, FileStage::dataFileToRead, beam.loadFileName + ".cad");
        if (beam.saveDataFile == "S")
            probe(screen, flow, stages, FileStage::dataFileToWrite, beam.saveFileName + ".cad");
        // Read only when the start screen was really shown, so paging back to an
        // earlier screen never overwrites what was just typed.
        if (beam.useDataFile == "S" && flow.startScreenShown == 1) stages.readDataFile(screen, beam, flow);
        stages.countsScreen(screen, beam, flow);
        stages.lengthsScreen(screen, beam, flow);
        stages.loadsScreen(screen, beam, flow);
    }

    stages.optionsScreen(screen, beam, flow);
    if (flow.keyCode == 0 && flow.scanCode != key::pageUp)
        probe(screen, flow, stages, FileStage::dxfFile, beam.options.dxfFileName + ".DXF");
    // Leaving with another key writes nothing and starts a pass without re-arming the show flags.
    if (!leftWith(flow, key::pageDown)) return PassStart::afterPagingBack;

    showWaitMessage(screen);
    // The stage is none by now, so after a handled failure to save, the drawing is still written.
    if (beam.saveDataFile == "S") stages.writeDataFile(screen, beam, flow);
    stages.writeDrawing(screen, beam, flow);
    flow.showElapsedTime = 1;
    return PassStart::afterDrawing;
}
}  // namespace

void startUp(TextScreen& screen, BeamData& beam, FlowState& flow) {
    setFreshDefaults(beam);
    flow.textColour = 15;
    flow.monochrome = screen.isMonochrome();
    // Monochrome 0 gives background 1, and 1 gives 2.
    flow.backgroundColour = flow.monochrome + 1;
}

void runMainFlow(TextScreen& screen, BeamData& beam, FlowState& flow, const Stages& stages) {
    PassStart start = PassStart::afterDrawing;
    for (;;) {
        try {
            start = runPass(screen, beam, flow, stages, start);
        } catch (const Reentry& reentry) {
            // runFileStep never throws a Reentry holding nextStep, so two outcomes are enough.
            start = reentry.point == ReentryPoint::startScreenStage ? PassStart::startScreenStage
                                                                    : PassStart::optionsStage;
        }
    }
}
