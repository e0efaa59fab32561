#pragma once
// The command-line tools of the program: `veldra PAROLA ...`. They work on data
// files and drawings with no terminal: output for people on stdout, diagnostics on
// stderr, and the exit status says how it went.

// The exit statuses of every tool.
constexpr int exitSuccess = 0;
constexpr int exitWorkFailed = 1;
constexpr int exitUsageError = 2;

// Runs the tool that argv[1] names with the arguments after it; returns the exit
// status. On Windows the arguments are read again from the wide command line.
int runCommandLine(int argc, char** argv);
