#pragma once
// What every command-line tool shares: its arguments, its two kinds of failure,
// the data files it reads and writes, and the one way a failure is reported.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "beam/beam_data.h"
#include "beam/beam_gate.h"
#include "beam/beam_model.h"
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

// NOME with or without ".cad": the path of the data file. An empty name is a
// usage error, as every empty file name on the command line: what names the
// option ("NOME", "-o").
std::string dataFilePath(const std::string& name, const std::string& what = "NOME");
// A file name given to an option, refused when empty.
std::string givenFileName(const std::string& name, const std::string& what);


// The bytes of a regular file of at most largestDataFile bytes (a data file, a
// legend); a larger one is refused before it is read, as not being what it should
// be ("un file di dati").
std::string readSmallFileAt(const std::string& path, const char* what);

// Reads a whole data file into a fresh record (as a fresh run of the program has
// it: hatching and the shear answer "S" until the file says otherwise), every
// number taken from its twin text as the screens take it.
BeamData readDataFileAt(const std::string& path);

// The model of a record the engine takes (beam/beam_model.h), once the record has
// passed the gate with the lengths asked; a refusal is WorkFailed naming the file,
// "TRAVE.cad: il numero delle campate ...".
BeamModel modelPastTheGate(const BeamData& record, const std::string& path, Lengths lengths = Lengths::asTyped);

// The value of a computation, or its refusal as WorkFailed naming the file:
// where the engine's one error style meets the tools' exceptions.
template <class T>
T valueOrFailure(Outcome<T> outcome, const std::string& path) {
    if (!outcome) throw WorkFailed(path + ": " + outcome.refusal());
    return std::move(*outcome);
}

// One file a tool writes: where, whether it is forced to the disk, its bytes.
struct ToolOutput {
    std::string path;
    Durability durability;
    std::function<void(ByteSink&)> write;
};

// Writes every output or none, each through the safe replace in blocks that suit
// the kernel: every target is checked and its new file made before any byte is
// written, and the new files are renamed over their targets only once all are
// written, all in one step that no ending signal parts (replaceTogether). On any
// failure (a file error, write throwing, memory running out) every earlier file
// stays as it was and no new file is left.
void writeAllOrNone(const std::vector<ToolOutput>& outputs);

// The outputs of one command line, each named as it was given ("-o", "--svg"):
// one naming the input data file, or two naming one file, is a usage error. The
// input may be named only when it is the file to rewrite.
// Two names of one file: the same path, or two paths (links) to one file.
bool sameFile(const std::string& a, const std::string& b);

struct NamedOutput {
    std::string given;  // how the command line named it
    std::string path;
};
void refuseClashingOutputs(const std::string& input, const std::vector<NamedOutput>& outputs,
                           bool mayRewriteInput = false);

// Writes the record's data file at path, forced to the disk before it replaces
// the earlier one.
void saveDataFileAt(const std::string& path, const BeamData& beam);

// A drawing, a picture or a table: made again from its data file at will, so not
// forced to the disk.
ToolOutput remakeable(const std::string& path, std::function<void(ByteSink&)> write);

// Runs a tool's work and turns its failures into a message on stderr and the exit
// status: "veldra TOOL: ..." for a usage error (with a hint to --help), "veldra: ..."
// for failed work, memory running out among it. Names in a message are shown safe
// for a terminal.
int runTool(const std::string& tool, const std::function<int()>& work);

// A number given on the command line, in the program's notation or with a decimal
// comma; what names the option in a usage error.
double parseOptionNumber(const std::string& text, const std::string& what);
// A list of numbers separated by ";" or "," (a decimal comma needs ";").
std::vector<double> parseNumberList(const std::string& text, const std::string& what);

// The option a drawing of the record lacks, in words, or "" when it can be drawn
// (beam/beam_gate.h, drawingLack).
std::string drawingLackWords(const BeamData& beam, DxfName name = DxfName::given);

// --traslazione A1: a length in metres greater than zero, or a usage error.
double parseShift(const std::string& text);

// The last part of a path, after its last "/": the file's own name.
std::string fileNameOf(const std::string& path);

// The lines of a text without their line ends ("\n", or "\r\n").
std::vector<std::string> textLines(const std::string& text);
