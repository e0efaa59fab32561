#pragma once
// The beam data file (name + ".cad"): one run of comma-separated fields ending
// with "EOF". A number is written as its formatSingle text and one blank, a text
// as it is held; a comma follows every field. The format works on records and
// bytes only; the places that run its steps on a real file decide what a failed
// step means.

#include <functional>
#include <string>
#include <string_view>

#include "beam/beam_data.h"

// The bytes of each group of the file in file order (see data_file_fields.h), one
// call of put per group, then "EOF" in a call of its own.
void writeDataGroups(const BeamData& beam, const std::function<void(std::string_view groupBytes)>& put);

// The whole file as writeDataGroups writes it.
std::string dataFileBytes(const BeamData& beam);

// A data file is never larger than this: the largest the program writes is a
// small part of it. The reader takes no byte beyond it (FatalError), and the tools
// refuse a larger file before they read it.
constexpr std::size_t largestDataFile = 1 << 20;

// Where the reader takes its bytes from: the next byte, or -1 at the end.
using ByteSource = std::function<int()>;
// Runs one group of the reading; the real file runs each under the recovery.
using GroupStep = std::function<void(const std::function<void()>& readGroup)>;

// Fills the record from the fields of a data file, each group read as one call of
// runStep. A file that ends early or holds a field that is not a number where one
// belongs raises FatalError naming fileName, the field's number and what it is;
// counts beyond the tables (20 spans, 58 conditions) raise it naming fileName and
// the count's rule. "EOF" is never read.
void readDataGroups(const ByteSource& source, const std::string& fileName, BeamData& beam, const GroupStep& runStep);

// The same for a file held in memory, every group read straight away.
void readDataBytes(std::string_view bytes, const std::string& fileName, BeamData& beam);
