#pragma once
// `veldra disegna`: the drawing of a data file, bare as the interactive program
// writes it or labelled for CAD users, and as an SVG picture; `veldra tabella`:
// the results of every span and load condition and their envelope, as a table on
// stdout or a CSV file for Italian spreadsheets.

#include <string>
#include <vector>

#include "beam/beam_data.h"

int runDrawTool(const std::vector<std::string>& words);
int runTableTool(const std::vector<std::string>& words);

extern const char* const drawToolUsage;
extern const char* const tableToolUsage;

// Why the record cannot be drawn, or "" when it can: a scale that would divide by
// zero, counts the drawing does not take.
std::string drawingRefusal(const BeamData& beam);

