// The reading of a tool's words against its option table, and the help written from
// the table: where --help counts, values that look like options, "--", repeated
// options; the wrapping of the usage line and of the help column.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/tool_table.h"
#include "cli/tools.h"

namespace {
const std::vector<OptionShape> shapes = {
    {"-o", "FILE", "il file", false},
    {"--gamma", "X", "un coefficiente", false},
    {"--etichette", nullptr, "le etichette", false},
};

// What was read, written out: "help", or the operands and the options given.
std::string readText(const std::vector<std::string>& words) {
    try {
        const ReadWords read = readWords(words, shapes);
        if (read.help) return "help";
        std::string text;
        for (const std::string& w : read.operands) text += "[" + w + "]";
        for (const ReadWords::Given& g : read.given) text += " " + shapes[g.option].name + "=" + g.value;
        return text;
    } catch (const UsageError& error) {
        return std::string("error: ") + error.what();
    }
}

TEST(ToolTable, ReadsTheWordsAgainstTheOptions) {
    struct Case {
        std::vector<std::string> words;
        const char* read;
    };
    const Case cases[] = {
        {{"TRAVE"}, "[TRAVE]"},
        {{"TRAVE", "-o", "OUT.DXF", "--etichette"}, "[TRAVE] -o=OUT.DXF --etichette="},
        {{"-o=OUT.DXF", "TRAVE"}, "[TRAVE] -o=OUT.DXF"},
        // --help as an option, wherever it stands, and before any value is checked
        {{"TRAVE", "--help"}, "help"},
        {{"--gamma", "x", "-h"}, "help"},
        // as the value of an option: refused, and given with "=" it is the value
        {{"TRAVE", "-o", "--help"},
         "error: l'opzione -o vuole un valore, non l'opzione --help (un valore che comincia con \"-\" si scrive "
         "-o=--help)"},
        {{"TRAVE", "-o", "-x"}, "error: l'opzione -o vuole un valore, non l'opzione -x (un valore che comincia con "
                                "\"-\" si scrive -o=-x)"},
        {{"TRAVE", "-o=--help"}, "[TRAVE] -o=--help"},
        {{"TRAVE", "-o", "--"}, "error: l'opzione -o vuole un valore, non l'opzione -- (un valore che comincia con "
                                "\"-\" si scrive -o=--)"},
        // a negative number is a value
        {{"TRAVE", "--gamma", "-1"}, "[TRAVE] --gamma=-1"},
        {{"TRAVE", "--gamma", "-0,5"}, "[TRAVE] --gamma=-0,5"},
        {{"TRAVE", "--gamma", "-.5"}, "[TRAVE] --gamma=-.5"},
        // after "--" every word is an operand; "-" alone is one
        {{"--", "--help", "-o"}, "[--help][-o]"},
        {{"-", "TRAVE"}, "[-][TRAVE]"},
        {{"TRAVE", "--etichette", "--etichette"}, "[TRAVE] --etichette="},
        {{"TRAVE", "-o", "A", "-o", "B"}, "error: l'opzione -o è data due volte"},
        {{"TRAVE", "-o"}, "error: l'opzione -o vuole un valore"},
        {{"TRAVE", "--etichette=S"}, "error: l'opzione --etichette non vuole un valore"},
        {{"TRAVE", "--colori"}, "error: opzione sconosciuta: --colori"},
        {{"TRAVE", "--colori=1"}, "error: opzione sconosciuta: --colori"},
        {{"-o", "A", "--gamma=2", "B"}, "[B] -o=A --gamma=2"},
    };
    for (const Case& c : cases) {
        std::string words;
        for (const std::string& w : c.words) words += " " + w;
        EXPECT_EQ(readText(c.words), c.read) << words;
    }
}

struct Job {
    std::string name;
    std::string output;
    double gamma = 1;
};

const ToolDefinition<Job> fixture = {
    "prova",
    "uno strumento di prova",
    {"NOME", "manca NOME", [](const std::string& extra) { return "\"" + extra + "\" è di troppo"; },
     [](Job& j, const std::string& w) { j.name = w; }},
    {
        {"-o", "ALTRO", "il file da scrivere", [](Job& j, const std::string& v) { j.output = v; }, "manca -o"},
        {"--gamma", "X",
         "un coefficiente con un aiuto così lungo da non entrare in una riga sola di ottanta colonne, da andare a capo",
         [](Job& j, const std::string& v) {
             if (v != "2") throw UsageError("--gamma vuole 2");
             j.gamma = 2;
         }},
        {"--una-opzione-dal-nome-lungo", nullptr, "una bandiera", [](Job&, const std::string&) {}},
    },
    "Una prova.\n",
    "veldra prova TRAVE -o ALTRO",
    [](const Job&) { return 0; },
};

TEST(ToolTable, TheHelpIsWrittenFromTheTable) {
    // The usage line wraps under the operand; the help column starts two blanks
    // after the longest option, at most 28 columns in, and wraps under itself (an
    // option longer than that has its help below it); UTF-8 letters are one column.
    EXPECT_EQ(usageOf(fixture),
              "Uso: veldra prova NOME -o ALTRO [--gamma X] [--una-opzione-dal-nome-lungo]\n"
              "\n"
              "Una prova.\n"
              "\n"
              "Opzioni:\n"
              "  -o ALTRO                  il file da scrivere\n"
              "  --gamma X                 un coefficiente con un aiuto così lungo da non\n"
              "                            entrare in una riga sola di ottanta colonne, da\n"
              "                            andare a capo\n"
              "  --una-opzione-dal-nome-lungo\n"
              "                            una bandiera\n"
              "\n"
              "Esempio: veldra prova TRAVE -o ALTRO\n");
}

TEST(ToolTable, StoresTheOperandAndTheOptionsAndWantsTheRequiredOnes) {
    struct Case {
        std::vector<std::string> words;
        const char* outcome;  // "name output gamma", or the usage error
    };
    const Case cases[] = {
        {{"TRAVE", "-o", "ALTRO"}, "TRAVE ALTRO 1"},
        {{"--gamma=2", "-o", "ALTRO", "TRAVE"}, "TRAVE ALTRO 2"},
        {{"-o", "ALTRO"}, "manca NOME"},
        {{"TRAVE", "ALTRO", "-o", "X"}, "\"ALTRO\" è di troppo"},
        {{"TRAVE"}, "manca -o"},
        {{"TRAVE", "-o", "ALTRO", "--gamma", "3"}, "--gamma vuole 2"},
    };
    for (const Case& c : cases) {
        std::string outcome;
        try {
            const Job job = settingsOf(fixture, readWords(c.words, shapesOf(fixture)));
            std::ostringstream text;
            text << job.name << " " << job.output << " " << job.gamma;
            outcome = text.str();
        } catch (const UsageError& error) {
            outcome = error.what();
        }
        EXPECT_EQ(outcome, c.outcome) << c.words.front();
    }
}

struct FileJob {
    std::string input;
};

// The data file NOME: ".cad" added when it has none; without words for a surplus
// name, those of a missing one.
TEST(ToolTable, TheDataFileOperand) {
    const ToolDefinition<FileJob> definition = {
        "prova", "", dataFileOperand<FileJob>("serve un NOME"), {}, "", "", [](const FileJob&) { return 0; }};
    struct Case {
        std::vector<std::string> words;
        const char* outcome;
    };
    const Case cases[] = {
        {{"TRAVE"}, "TRAVE.cad"},
        {{"esempi/TRAVE.cad"}, "esempi/TRAVE.cad"},
        {{}, "serve un NOME"},
        {{"A", "B"}, "serve un NOME"},
    };
    for (const Case& c : cases) {
        std::string outcome;
        try {
            outcome = settingsOf(definition, readWords(c.words, shapesOf(definition))).input;
        } catch (const UsageError& error) {
            outcome = error.what();
        }
        EXPECT_EQ(outcome, c.outcome);
    }
}

// Every tool's help starts with its usage line and fits a terminal of 80 columns.
TEST(ToolTable, EveryToolsHelpFitsEightyColumns) {
    for (const Tool& tool : tools()) {
        SCOPED_TRACE(tool.word);
        const std::string usage = tool.usage();
        // Every tool works on a data file NOME but calcola, which reads a beam file.
        const std::string operand = std::string(tool.word) == "calcola" ? " TRAVE.toml" : " NOME";
        EXPECT_EQ(usage.rfind(std::string("Uso: veldra ") + tool.word + operand, 0), 0u) << usage;
        std::istringstream lines(usage);
        for (std::string line; std::getline(lines, line);) {
            std::size_t columns = 0;
            for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
            EXPECT_LE(columns, 80u) << line;
        }
    }
}
}  // namespace
