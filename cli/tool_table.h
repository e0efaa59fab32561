#pragma once
// A tool is a table: its word, its one operand, its options, the words of its
// help. The command line is read against that table, every value is checked and
// stored by its own option, and `veldra PAROLA --help` is written from it; adding
// an option is adding one row.
//
// How the words are read:
// - "--help" (or "-h") asks for the help only where it stands as an option; as
//   the value of another option it is that option's value, and so refused (below).
// - An option that wants a value takes "OPZIONE=VALORE" or the next word. The next
//   word is refused when it looks like an option (it starts with "-" and is not a
//   number): "-o --help" is a forgotten value far more often than a file named
//   "--help". A value that starts with "-" is given as "-o=--help". "-1" stays a
//   value, so a negative number needs no "=".
// - "--" ends the options: every word after it is an operand; "-" alone is one too.
// - An option given twice is refused, a flag given twice counts once.
// - The help comes before any value is checked: "--gamma-g x --help" prints the help.

#include <cstddef>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/tool_support.h"
#include "cli/tools.h"

// One row of a tool's option table.
template <class Settings>
struct Option {
    const char* name;   // "-o", "--estremi"
    const char* value;  // the value's name in the help ("ALTRO"); nullptr for a flag
    const char* help;   // its help; "\n" starts a continuation line
    // Checks the value (a UsageError names the option) and stores it; a flag is
    // stored with "".
    void (*store)(Settings& settings, const std::string& value);
    // A required option: the usage error when it is missing; nullptr when optional.
    const char* whenMissing = nullptr;
};

// The one word a tool works on, such as the data file NOME.
template <class Settings>
struct Operand {
    const char* name;     // "NOME"
    const char* missing;  // the usage error without it
    // The usage error for a word beyond the first, given that word; nullptr: the
    // words of a missing one.
    std::string (*surplus)(const std::string& extra);
    void (*store)(Settings& settings, const std::string& word);
};

// The data file NOME as a tool's operand, its path (with ".cad" when it has none)
// stored in the settings' `input`.
template <class Settings>
Operand<Settings> dataFileOperand(const char* missing, std::string (*surplus)(const std::string&) = nullptr) {
    return {"NOME", missing, surplus, [](Settings& s, const std::string& word) { s.input = dataFilePath(word); }};
}

// The words of the drawing and table tools for a NOME missing or one too many.
constexpr const char* oneNameWanted = "serve un NOME, uno solo";

// A whole tool: what `veldra --help` and `veldra PAROLA --help` say of it, and its work.
template <class Settings>
struct ToolDefinition {
    const char* word;     // "risolvi"
    const char* summary;  // one line for `veldra --help`
    Operand<Settings> operand;
    std::vector<Option<Settings>> options;
    const char* about;    // what it does: the paragraph after the usage line
    const char* example;  // one command line, after "Esempio: "
    int (*work)(const Settings& settings);
};

// What the help and the reading of the words need of an option, whatever the tool.
struct OptionShape {
    std::string name;
    const char* value;  // nullptr for a flag
    const char* help;
    bool required;
};

// The words read against the options: the operands, and each option given with its
// value in the order given; help when "--help" or "-h" stands as an option.
struct ReadWords {
    bool help = false;
    std::vector<std::string> operands;
    struct Given {
        std::size_t option;  // its row in the table
        std::string value;
    };
    std::vector<Given> given;
};
ReadWords readWords(const std::vector<std::string>& words, const std::vector<OptionShape>& options);

// Text for people on stdout.
void printText(const std::string& text);

// The text of `veldra PAROLA --help`: the usage line (wrapped under the operand),
// what the tool does, one line per option with its help in one column, the example.
std::string usageText(const char* word, const char* operand, const std::vector<OptionShape>& options,
                      const char* about, const char* example);

template <class Settings>
std::vector<OptionShape> shapesOf(const ToolDefinition<Settings>& definition) {
    std::vector<OptionShape> shapes;
    for (const Option<Settings>& o : definition.options)
        shapes.push_back({o.name, o.value, o.help, o.whenMissing != nullptr});
    return shapes;
}

template <class Settings>
std::string usageOf(const ToolDefinition<Settings>& definition) {
    return usageText(definition.word, definition.operand.name, shapesOf(definition), definition.about, definition.example);
}

// Reads the words into the tool's settings: the operand, then every option given
// in the order given; then the required options that are missing.
template <class Settings>
Settings settingsOf(const ToolDefinition<Settings>& definition, const ReadWords& read) {
    Settings settings{};
    if (read.operands.empty()) throw UsageError(definition.operand.missing);
    if (read.operands.size() > 1)
        throw UsageError(definition.operand.surplus ? definition.operand.surplus(read.operands[1]) : definition.operand.missing);
    definition.operand.store(settings, read.operands[0]);
    std::vector<bool> seen(definition.options.size());
    for (const ReadWords::Given& g : read.given) {
        definition.options[g.option].store(settings, g.value);
        seen[g.option] = true;
    }
    for (std::size_t i = 0; i < definition.options.size(); ++i)
        if (definition.options[i].whenMissing != nullptr && !seen[i]) throw UsageError(definition.options[i].whenMissing);
    return settings;
}

// The tool of the table of tools: the help, or the work on the settings read.
template <class Settings>
Tool toolOf(const ToolDefinition<Settings>& definition) {
    return Tool{definition.word, definition.summary, [&definition] { return usageOf(definition); },
                [&definition](const std::vector<std::string>& words) {
                    const ReadWords read = readWords(words, shapesOf(definition));
                    if (read.help) {
                        printText(usageOf(definition));
                        return exitSuccess;
                    }
                    return definition.work(settingsOf(definition, read));
                },
                [&definition](const std::vector<std::string>& words) {
                    const ReadWords read = readWords(words, shapesOf(definition));
                    if (!read.help) settingsOf(definition, read);
                }};
}
