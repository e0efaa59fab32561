#pragma once
// The beam data file (name + ".cad"): one run of comma-separated fields ending
// with "EOF". Both operations run their numbered steps under the file error
// recovery (fileStage is none while they run).

#include "beam/beam_data.h"
#include "screen/text_screen.h"

// Saves counts, span lengths, loads and the stored drawing options under
// beam.saveFileName + ".cad".
void writeDataFile(TextScreen& screen, const BeamData& beam, const FlowState& flow);

// Fills the record from beam.loadFileName + ".cad". A file that ends early or
// holds a field that is not a number where one belongs ends the program with the
// standard report (FatalError naming the file).
void readDataFile(TextScreen& screen, BeamData& beam, const FlowState& flow);
