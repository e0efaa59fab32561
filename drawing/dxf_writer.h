#pragma once
// The drawing step: a DXF file (name + ".DXF") of one ENTITIES section holding
// LINE entities on layer "0", fed segment by segment by the diagram evaluator.

#include <chrono>
#include <string>

#include "beam/beam_data.h"
#include "screen/text_screen.h"

// Writes the drawing of the beam under beam.options.dxfFileName + ".DXF" and stores
// the time it took in flow.elapsedTimeText. File failures go through the recovery.
void writeDrawing(TextScreen& screen, const BeamData& beam, FlowState& flow);

// "hh:mm:ss" of a duration rounded to whole seconds, half a second up.
std::string elapsedTimeText(std::chrono::nanoseconds elapsed);
