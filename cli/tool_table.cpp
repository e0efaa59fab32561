#include "cli/tool_table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/number_text.h"
#include "base/report_words.h"
#include "platform/process.h"

namespace {
// The help is written for a terminal of 80 columns without touching the last.
constexpr std::size_t helpWidth = 79;
// The help of the options starts two blanks after the longest option, but no
// further in than this; a longer option has its help on the line below.
constexpr std::size_t widestHelpColumn = 28;

bool isHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }

// A word in the place of a value that is an option forgotten rather than a value:
// "-" followed by anything but the start of a number.
bool looksLikeOption(const std::string& word) {
    if (word.size() < 2 || word[0] != '-') return false;
    const unsigned char next = static_cast<unsigned char>(word[1]);
    return !(std::isdigit(next) || next == '.' || next == ',');
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ' || c == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Words laid out after a first part of the line, a new line starting `indent`
// blanks in when the next word would pass the help's width.
std::string wrapped(const std::string& first, const std::vector<std::string>& words, std::size_t indent) {
    std::string text = first;
    std::size_t used = characterCount(first);
    bool lineEmpty = first.empty();
    for (const std::string& word : words) {
        if (!lineEmpty && used + 1 + characterCount(word) > helpWidth) {
            text += "\n" + std::string(indent, ' ');
            used = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            text += ' ';
            ++used;
        }
        text += word;
        used += characterCount(word);
        lineEmpty = false;
    }
    return text + "\n";
}

std::string optionWords(const OptionShape& option) {
    return option.value == nullptr ? option.name : option.name + " " + option.value;
}
}  // namespace

ReadWords readWords(const std::vector<std::string>& words, const std::vector<OptionShape>& options) {
    ReadWords read;
    std::vector<bool> given(options.size());
    bool onlyOperands = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (onlyOperands || word.size() < 2 || word[0] != '-') {
            read.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            onlyOperands = true;
            continue;
        }
        if (isHelpWord(word)) {
            read.help = true;
            return read;
        }
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        std::size_t row = 0;
        while (row < options.size() && options[row].name != name) ++row;
        if (row == options.size()) throw UsageError("opzione sconosciuta: " + name);
        const OptionShape& option = options[row];
        std::string value;
        if (option.value == nullptr) {
            if (equals != std::string::npos) throw UsageError("l'opzione " + name + " non vuole un valore");
            if (given[row]) continue;
        } else {
            if (equals != std::string::npos) {
                value = word.substr(equals + 1);
            } else {
                if (i + 1 >= words.size()) throw UsageError("l'opzione " + name + " vuole un valore");
                if (looksLikeOption(words[i + 1]))
                    throw UsageError("l'opzione " + name + " vuole un valore, non l'opzione " + words[i + 1] +
                                     " (un valore che comincia con \"-\" si scrive " + name + "=" + words[i + 1] +
                                     ")");
                value = words[++i];
            }
            if (given[row]) throw UsageError("l'opzione " + name + " è data due volte");
        }
        given[row] = true;
        read.given.push_back({row, value});
    }
    return read;
}

void printText(const std::string& text) { writeStandardOutput(report::shown(text, true)); }

std::string usageText(const char* word, const char* operand, const std::vector<OptionShape>& options,
                      const char* about, const char* example) {
    const std::string lead = std::string("Uso: veldra ") + word + " ";
    std::vector<std::string> synopsis = {operand};
    for (const OptionShape& o : options) synopsis.push_back(o.required ? optionWords(o) : "[" + optionWords(o) + "]");
    std::string text = wrapped(lead + synopsis[0], {synopsis.begin() + 1, synopsis.end()}, characterCount(lead));
    text += std::string("\n") + about + "\n";
    if (!options.empty()) {
        std::size_t column = 0;
        for (const OptionShape& o : options) column = std::max(column, characterCount(optionWords(o)));
        column = std::min(column + 4, widestHelpColumn);  // two blanks before the option, two at least after it
        text += "Opzioni:\n";
        for (const OptionShape& o : options) {
            const std::string first = "  " + optionWords(o);
            const std::vector<std::string> help = wordsOf(o.help);
            // The first word of the help joins the option's line at its column, or
            // starts the next line there.
            const bool below = characterCount(first) + 2 > column;
            if (below) text += first + "\n";
            const std::string start = (below ? "" : first) + std::string(column - 1 - (below ? 0 : characterCount(first)), ' ');
            text += wrapped(start, help, column);
        }
        text += "\n";
    }
    return text + "Esempio: " + example + "\n";
}
