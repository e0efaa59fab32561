#pragma once
// File error recovery: the kinds of file failure, the one mapping from this
// platform's errors onto them, and handleFileError, which reports a failure in
// Italian and says where the main flow goes on.

#include <functional>
#include <stdexcept>
#include <string>

#include "beam/beam_data.h"
#include "screen/text_screen.h"

// The kinds the recovery tells apart, with their classic error codes.
enum class FileErrorKind {
    invalidFileName = 64,
    badFileNameOrNumber = 52,  // also a read or write on a file that is not open
    driveNotReady = 71,
    diskFull = 61,
    pathFileAccessError = 75,
    fileNotFound = 53,
    pathNotFound = 76,
    other = 0,  // never handled: ends the program with the standard report
};

// A failed file operation: the kind, the file it concerned and the system's own
// words for the failure (for the standard report).
struct FileError : std::runtime_error {
    FileError(FileErrorKind kind, std::string fileName, std::string detail);
    FileErrorKind kind;
    std::string fileName;
};

// Where the main flow goes on after a handled file error.
enum class ReentryPoint { startScreenStage, optionsStage, nextStep };

// Thrown by a file step when the recovery named the start screen or the options
// screen; the pass loop catches it and continues there.
struct Reentry {
    ReentryPoint point;
};

// The one mapping from an errno value (after a failed open, read, write, close or
// rename of hostPath) onto the kinds. EINTR never gets here: the file layer retries.
// A missing file and a missing directory both report ENOENT; the directory of the
// path is looked at to tell them apart.
FileErrorKind kindForErrno(int error, const std::string& hostPath);

// Turns a name typed on a screen into a path of this machine: "\" separates
// directories. A drive prefix such as "A:" names a drive this machine does not have
// and raises drive not ready.
std::string hostPathOf(const std::string& typedName);

// The Italian message of a handled kind and the column it is written at on row 21.
struct FileErrorMessage {
    const char* text;
    int column;
};
FileErrorMessage messageFor(FileErrorKind kind);

// Reports the failure and returns the re-entry chosen by flow.fileStage; for a
// kind it does not handle it throws FatalError with the standard report's text.
ReentryPoint handleFileError(TextScreen& screen, const FlowState& flow, const FileError& error);

// Shows the Enter prompt on row 23 and returns when Enter is pressed.
void waitForKey(TextScreen& screen);

// Runs one step of a file operation under the recovery. Returns true when the step
// succeeded, false when it failed and the recovery said to go on with the next
// step; throws Reentry when it named the start screen or the options screen.
bool runFileStep(TextScreen& screen, const FlowState& flow, const std::function<void()>& step);
