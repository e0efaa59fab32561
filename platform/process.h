#pragma once
// What the command-line tools need of the platform around the files: their
// arguments in UTF-8 and standard output that shows Italian text. One file per
// platform (platform/posix.cpp, platform/windows.cpp).

#include <string_view>

// The program's arguments in UTF-8, argv[0] first, ending with a null pointer;
// argc becomes their count. Elsewhere they are argv itself; on Windows they come
// from the wide command line (kept for the life of the program), so a name such as
// "perchè" reaches the tools as the user typed it and not in code page 1252.
char** programArguments(int& argc, char** argv);

// Makes standard output and standard error carry the tools' UTF-8 text unchanged:
// on Windows, binary (no CR added before LF). Nothing to do elsewhere.
void prepareStandardStreams();

// Writes UTF-8 text on standard output or standard error: on a Windows console as
// UTF-16 (WriteConsoleW), so that accents show whatever the console's code page;
// anywhere else, redirected on Windows among them, as the bytes themselves.
void writeStandardOutput(std::string_view text);
void writeStandardError(std::string_view text);

// How standard output took the tools' text, once the last bytes were handed to
// the system and it was closed: whole, refused because its reader had gone (a
// closed pipe; SIGPIPE is ignored, platform/ending_signals.h), or failed. The first
// failure counts, of any write before or of the end itself; error is then the
// platform's code for it (errno, or GetLastError on Windows), as systemErrorText
// and kindForSystemError take it. Nothing may be written on standard output after.
enum class StandardOutputEnd { whole, closed, failed };
StandardOutputEnd finishStandardOutput(int& error);
