#pragma once
// What every command-line tool shares: its arguments, its two kinds of failure,
// the data files it reads and writes, and the one way a failure is reported.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "beam/beam_data.h"
#include "files/byte_sink.h"
#include "files/replacing_file.h"

// A wrong command line: reported with a hint to --help, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The work could not be done (a file, a value, a beam that cannot be solved):
// exit status 1. The text names the file and the field or span.
struct WorkFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// NOME with or without ".cad": the path of the data file.
std::string dataFilePath(const std::string& name);

// Reads a whole data file into a fresh record (as a fresh run of the program has
// it: hatching and the shear answer "S" until the file says otherwise).
BeamData readDataFileAt(const std::string& path);

// Writes a file whole through the safe replace, in blocks that suit the kernel: a new
// file beside path, renamed over it when write has put every byte; on any failure
// (a file error, or write throwing) the earlier file stays as it was.
void writeFileWhole(const std::string& path, Durability durability, const std::function<void(ByteSink&)>& write);

// Writes the record's data file at path, forced to the disk before it replaces
// the earlier one.
void saveDataFileAt(const std::string& path, const BeamData& beam);

// Writes a drawing, a picture or a table: made again from its data file at will, so
// not forced to the disk.
void writeRemakeable(const std::string& path, const std::function<void(ByteSink&)>& write);

// Runs a tool's work and turns its failures into a message on stderr and the exit
// status: "veldra TOOL: ..." for a usage error (with a hint to --help), "veldra: ..."
// for failed work.
int runTool(const std::string& tool, const std::function<int()>& work);

// A number given on the command line, in the program's notation or with a decimal
// comma; what names the option in a usage error.
double parseOptionNumber(const std::string& text, const std::string& what);
// A list of numbers separated by ";" or "," (a decimal comma needs ";").
std::vector<double> parseNumberList(const std::string& text, const std::string& what);
