#pragma once
// The Italian messages of row 21 that report a failed file operation.

#include "files/file_errors.h"

// The message of a handled kind and the column it is written at on row 21; a
// null text for a kind that is never handled.
struct FileErrorMessage {
    const char* text;
    int column;
};
FileErrorMessage messageFor(FileErrorKind kind);
