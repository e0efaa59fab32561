#pragma once
// The spine of the program: start-up values and the endless passes of start
// screen, data file, the four data-entry screens, the DXF probe, the saving of the
// data file and the drawing. The flow ends only by an exception: ProgramExit (ESC)
// or FatalError (the standard report).

#include <functional>
#include <string>

#include "beam/beam_data.h"
#include "screen/text_screen.h"
#include "screens/flow_state.h"

// The stage operations a pass calls. The real program uses defaultStages(); tests
// put stand-ins in their place to watch the order of a pass.
struct Stages {
    using Stage = std::function<void(TextScreen&, BeamData&, FlowState&)>;
    Stage startScreen;
    Stage readDataFile;
    Stage countsScreen;
    Stage lengthsScreen;
    Stage loadsScreen;
    Stage optionsScreen;
    Stage writeDataFile;
    Stage writeDrawing;
    std::function<void(const std::string& typedName)> probeFile;
};

Stages defaultStages();

// The values a run starts with; the colours follow the display's monochrome test.
void startUp(TextScreen& screen, BeamData& beam, FlowState& flow);

// Runs passes for ever; returns only by an exception.
[[noreturn]] void runMainFlow(TextScreen& screen, BeamData& beam, FlowState& flow, const Stages& stages);
