#pragma once
// The example runs of the engineer's manual (docs/manuale.md): an indented block
// whose lines "$ command" are each followed by what the command prints. The
// manual's test runs them all; a tool's test compares its own run with the one
// the manual shows.

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

struct ExampleRun {
    std::string command;
    std::string shown;
};

inline std::vector<ExampleRun> exampleRuns(const std::string& text) {
    std::vector<ExampleRun> runs;
    bool inBlock = false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const bool indented = line.rfind("    ", 0) == 0;
        if (indented && line.rfind("    $ ", 0) == 0) {
            runs.push_back({line.substr(6), ""});
            inBlock = true;
        } else if (inBlock && (indented || line.empty())) {
            runs.back().shown += (line.empty() ? "" : line.substr(4)) + "\n";
        } else {
            inBlock = false;
        }
    }
    for (ExampleRun& run : runs)
        while (run.shown.size() >= 2 && run.shown.compare(run.shown.size() - 2, 2, "\n\n") == 0) run.shown.pop_back();
    return runs;
}

// What the manual under sourceDir shows for the command, or a text saying that it
// shows no such run (which no command prints).
inline std::string shownByTheManual(const std::string& sourceDir, const std::string& command) {
    for (const ExampleRun& run : exampleRuns(readWholeFile(sourceDir + "/docs/manuale.md")))
        if (run.command == command) return run.shown;
    return "docs/manuale.md shows no run of \"" + command + "\"";
}
