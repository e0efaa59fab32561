#pragma once
// The table of tools, one word each. Every tool takes the words after its name and
// returns the exit status; its usage text is what `veldra PAROLA --help` prints.
// Each tool is one file (cli/tool_WORD.cpp) that declares its options in a table
// (cli/tool_table.h); this table lists them.

#include <functional>
#include <string>
#include <vector>

struct Tool {
    const char* word;
    const char* summary;  // one line for `veldra --help`
    std::function<std::string()> usage;  // the whole text of `veldra PAROLA --help`
    // Reads the words after the tool's name and does the work (or prints the help);
    // failures are thrown as UsageError and WorkFailed.
    std::function<int(const std::vector<std::string>& words)> run;
    // Reads the words as run does and checks every value, without the work or the
    // help: a wrong command line is thrown as UsageError. For the fuzzer of the
    // command lines.
    std::function<void(const std::vector<std::string>& words)> check;
};

// Every tool, in the order `veldra --help` lists them.
const std::vector<Tool>& tools();

// The tools, one a file.
Tool solveTool();    // risolvi
Tool combineTool();  // combina
Tool drawTool();     // disegna
Tool tableTool();    // tabella
Tool computeTool();  // calcola
Tool exportTool();   // esporta
