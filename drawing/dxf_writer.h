#pragma once
// The drawing step: a DXF file (name + ".DXF") of one ENTITIES section holding
// LINE entities on layer "0", fed segment by segment by the diagram evaluator.

#include <chrono>
#include <string>
#include <string_view>

#include "beam/beam_data.h"
#include "control/file_slot.h"
#include "screen/text_screen.h"

// The fixed bytes of the file. Lines end with LF; only the last "EOF" with CR LF.
constexpr std::string_view dxfHeader = "0\nSECTION\n2\nENTITIES\n";
constexpr std::string_view dxfTrailer = "0\nENDSEC\n0\nEOF\r\n";
// The first five lines of every LINE entity (layer "0"), up to the group code of x1.
constexpr std::string_view lineHead = "0\nLINE\n8\n0\n10";

// Writes the drawing of the beam under beam.options.dxfFileName + ".DXF" and stores
// the time it took in flow.elapsedTimeText. File failures go through the recovery:
// the first one is reported, the drawing ends there (the file is closed quietly)
// and the time is still stored.
void writeDrawing(TextScreen& screen, const BeamData& beam, FlowState& flow);

// One LINE entity from (x1, y1) to (x2, y2) into the open slot. Each value is
// rounded to thousandths in place, in the order x1, y1, x2, y2. An entity with a
// value that rounds to infinity or is undefined is not written.
void writeLine(FileSlot& slot, float& x1, float& y1, float& x2, float& y2);

// "hh:mm:ss" of a duration rounded to whole seconds, half a second up.
std::string elapsedTimeText(std::chrono::nanoseconds elapsed);
