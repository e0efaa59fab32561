#pragma once
// The five data-entry screens, in the order a pass runs them. Each edits its part of
// the records in place and leaves the key that ended it in flow.keyCode/scanCode.
// ESC ends the program from any of them (ProgramExit with status 0).

#include "beam/beam_data.h"
#include "screen/text_screen.h"
#include "screens/flow_state.h"

void runStartScreen(TextScreen& screen, BeamData& beam, FlowState& flow);
void runCountsScreen(TextScreen& screen, BeamData& beam, FlowState& flow);
void runLengthsScreen(TextScreen& screen, BeamData& beam, FlowState& flow);
void runLoadsScreen(TextScreen& screen, BeamData& beam, FlowState& flow);
void runOptionsScreen(TextScreen& screen, BeamData& beam, FlowState& flow);
