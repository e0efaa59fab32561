/*
 * Fills the table of operations that runMainFlow calls with the real screens and file operations.
 */
#include "control/main_flow.h"

#include "control/file_stages.h"
#include "files/file_slot.h"
#include "screens/flow_state.h"
#include "screens/screens.h"

Stages defaultStages() {
    Stages stages;
    stages.startScreen = runStartScreen;
    stages.readDataFile = [](TextScreen& s, BeamData& b, FlowState& f) { readDataFile(s, b, f); };
    stages.countsScreen = runCountsScreen;
    stages.lengthsScreen = runLengthsScreen;
    stages.loadsScreen = runLoadsScreen;
    stages.optionsScreen = runOptionsScreen;
    // writeDataFile takes the record and the flow as const, while writeDrawing below stores the
    // elapsed time in the flow.
    stages.writeDataFile = [](TextScreen& s, BeamData& b, FlowState& f) { writeDataFile(s, b, f); };
    stages.writeDrawing = [](TextScreen& s, BeamData& b, FlowState& f) { writeDrawing(s, b, f); };
    stages.probeFile = probeFile;
    return stages;
}
