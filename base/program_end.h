#pragma once
// The two ways the program ends: a user's ESC (status 0) and the standard report
// of an error that nothing handles (written to stderr once the terminal is restored).

#include <stdexcept>
#include <string>

// An error that ends the program with the standard report: an index beyond a
// table, input past the end of a data file, an unhandled file error, ...
struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown by a screen when the user presses ESC; main() restores the terminal and
// exits with the status it carries. Unwinding closes any file still open.
struct ProgramExit {
    int status = 0;
};
