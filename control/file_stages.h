#pragma once
// The file stages of a pass: the data file and drawing formats run step by step
// on real files, each step under the file error recovery (fileStage is none while
// they run). A step that fails is reported once and ends its operation.

#include <chrono>
#include <string>

#include "beam/beam_data.h"
#include "screen/text_screen.h"
#include "screens/flow_state.h"

// Saves counts, span lengths, loads and the stored drawing options under
// beam.saveFileName + ".cad". The earlier file of that name is replaced only by a
// complete new one: after a failure it stays as it was.
void writeDataFile(TextScreen& screen, const BeamData& beam, const FlowState& flow);

// Fills the record from beam.loadFileName + ".cad". A file that ends early or
// holds a field that is not a number where one belongs ends the program with the
// standard report (FatalError naming the file).
void readDataFile(TextScreen& screen, BeamData& beam, const FlowState& flow);

// Writes the drawing of the beam under beam.options.dxfFileName + ".DXF", in
// blocks of 10240 bytes, and stores the time it took in flow.elapsedTimeText. The
// earlier drawing of that name is replaced only by a complete new one; after the
// first reported failure the drawing ends there and the time is still stored.
void writeDrawing(TextScreen& screen, const BeamData& beam, FlowState& flow);

// The time a drawing took as the start screen shows it, "hh:mm:ss": rounded to
// whole seconds, half a second up; the hours are not reduced modulo 24.
std::string elapsedTimeText(std::chrono::nanoseconds elapsed);
