#pragma once
// The kinds of file failure the program tells apart, the one mapping from this
// platform's errors onto them, and the translation of a typed file name into a
// path of this machine. The mapping and the translation are the platform's own
// (files/posix.cpp, files/windows.cpp).

#include <stdexcept>
#include <string>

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

// A failed file operation: the kind, the file it concerned and the words for the
// failure (for the standard report, in Italian; see systemErrorText). A file the
// program itself refuses (a directory that takes no new file, a planted link, a
// pipe) also carries why, in Italian: the tools say it in place of the kind's words;
// the screens show the kind's message.
struct FileError : std::runtime_error {
    FileError(FileErrorKind kind, std::string fileName, std::string detail);
    FileError(FileErrorKind kind, std::string fileName, std::string detail, std::string reason);
    FileErrorKind kind;
    std::string fileName;
    std::string reason;  // empty when the system failed the operation
};

// The one mapping from an error of this platform (errno, or GetLastError on
// Windows) after a failed open, read, write, close or rename of hostPath onto the
// kinds. EINTR never gets here: the file layer retries. A missing file and a
// missing directory may report the same error; the directory of the path is looked
// at to tell them apart.
FileErrorKind kindForSystemError(int error, const std::string& hostPath);

// The Italian words for an error of this platform that a file operation can meet,
// for the standard report; any other value is named by its number ("errore di
// sistema 122").
std::string systemErrorText(int error);

// Turns a name typed on a screen into a path of this machine: "\" separates
// directories. On Windows a drive prefix such as "A:" is the drive it names; on
// other systems it names a drive this machine does not have and raises drive not
// ready.
std::string hostPathOf(const std::string& typedName);

// The kind in a few Italian words, for messages outside the screens ("disco pieno").
const char* kindWords(FileErrorKind kind);
