#pragma once
// The tools, one word each. Every tool takes the words after its name and returns
// the exit status; its usage text is what `veldra PAROLA --help` prints.

#include <string>
#include <vector>

struct Tool {
    const char* word;
    const char* summary;  // one line for `veldra --help`
    const char* usage;    // the whole text of `veldra PAROLA --help`
    int (*run)(const std::vector<std::string>& words);
};

// Every tool, in the order `veldra --help` lists them.
const std::vector<Tool>& tools();
