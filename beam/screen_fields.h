#pragma once
// The record as the screens take it. A screen draws every number field from its
// twin text and, when the field is left, takes the number from the text again
// (base/typed_number.h); the data file holds both, so a file whose numbers and
// texts disagree is drawn by the screens from its texts. The tools take a record
// read from a file the same way, so one file is one beam everywhere, and refuse a
// text the screens would read as another number than the one it writes.

#include <string>

#include "beam/beam_data.h"

// The cells of the screens' fields; the screens are laid out with them.
namespace fieldCells {
constexpr int count = 2;   // the span and condition counts
constexpr int length = 6;  // a span length
constexpr int load = 6;    // Q, MS and MD
constexpr int option = 5;  // the scales and the axis distance
constexpr int answer = 1;  // S or N
}  // namespace fieldCells

// Takes every number the screens show from its twin text as its field would when
// passed through: the counts, the length of every span, Q, MS and MD of every span
// in every condition, the moment and length scales and, with the shear diagram,
// the shear scale and the axis distance; the shear answer in upper case. The texts
// stay as they are held, so a file written again keeps them. Only a text the field
// holds as it is written is taken (takeWrittenNumber, base/typed_number.h): one the
// field would read as another number (1e3 as 13) or hold the user on is refused.
// Returns why the record cannot be taken ("" when it can), naming the field as the
// data file reader does, by its number in a file of the counts the record's number
// fields hold ("il campo 8 ...: "1e3" (testo della lunghezza della campata 2)"), or
// a shear answer other than S or N. Counts that are no whole number the counts
// screen takes leave the rest as it is, for the tool's own refusal.
std::string takeAsTheScreens(BeamData& beam);
