#pragma once
// The beam data file (name + ".cad"): one run of comma-separated fields ending
// with "EOF". Both operations run their numbered steps under the file error
// recovery (fileStage is none while they run).

#include <string>
#include <string_view>

#include "beam/beam_data.h"
#include "screen/text_screen.h"

// Saves counts, span lengths, loads and the stored drawing options under
// beam.saveFileName + ".cad". The bytes go to a temporary file beside the target,
// which replaces the target only once every byte is written and flushed, so a
// failed save leaves the previous file as it was. A target that is not a regular
// file (a device) is written in place; a symbolic link keeps pointing where it did.
void writeDataFile(TextScreen& screen, const BeamData& beam, const FlowState& flow);

// Fills the record from beam.loadFileName + ".cad". A file that ends early or
// holds a field that is not a number where one belongs ends the program with the
// standard report (FatalError naming the file).
void readDataFile(TextScreen& screen, BeamData& beam, const FlowState& flow);

// The whole file as writeDataFile writes it: the counts, the span lengths, the
// loads (condition by condition, span by span), the stored options and "EOF".
std::string dataFileBytes(const BeamData& beam);

// Reads the fields of a data file held in memory into the record by the same rules
// as readDataFile; fileName names the file in the FatalError of a bad file.
void readDataBytes(std::string_view bytes, const std::string& fileName, BeamData& beam);
