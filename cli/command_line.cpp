#include "cli/command_line.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "base/report_words.h"
#include "cli/tool_support.h"
#include "cli/tools.h"
#include "files/file_errors.h"
#include "platform/ending_signals.h"
#include "platform/process.h"

namespace {
constexpr const char* programVersion = "veldra 2.0";

// An exception that escapes a tool's work, a thread's among them (memory running
// out in a part of the drawing): the tool's Italian message and exit status, and
// no new file left behind.
[[noreturn]] void onTerminate() {
    // Two threads may fail at once: the first reports and ends the process.
    static std::atomic_flag ending = ATOMIC_FLAG_INIT;
    if (ending.test_and_set())
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    removePendingFile();
    writeStandardError(report::line(report::wordsForCurrentException()));
    std::_Exit(exitWorkFailed);
}

void printProgramHelp() {
    std::string help =
        "Uso: veldra              il programma a schermo intero\n"
        "     veldra PAROLA ...   uno strumento a riga di comando:\n\n";
    for (const Tool& tool : tools()) {
        std::string word = tool.word;
        word.resize(std::max<std::size_t>(word.size(), 10), ' ');
        help += "  " + word + " " + tool.summary + "\n";
    }
    help +=
        "\n"
        "NOME è un file di dati, con o senza \".cad\".\n"
        "veldra PAROLA --help spiega ogni strumento; veldra --version dice la versione.\n";
    writeStandardOutput(help);
}

const Tool* toolNamed(const std::string& word) {
    for (const Tool& tool : tools())
        if (word == tool.word) return &tool;
    return nullptr;
}

// The last of standard output handed to the system: a failure there is a failure
// of the command, said as any other, while the files it wrote stay written.
int withStandardOutputFinished(int status) {
    int error = 0;
    const StandardOutputEnd end = finishStandardOutput(error);
    if (end == StandardOutputEnd::whole) return status;
    if (end == StandardOutputEnd::closed) {
        writeStandardError(report::line("uscita standard chiusa"));
    } else {
        const FileErrorKind kind = kindForSystemError(error, "");
        writeStandardError(report::line("uscita standard: " + (kind == FileErrorKind::diskFull
                                                                    ? std::string(kindWords(kind))
                                                                    : systemErrorText(error))));
    }
    return status == exitSuccess ? exitWorkFailed : status;
}

int runWords(int argc, char** argv) {
    const std::string word = argv[1];
    if (word == "--help" || word == "-h" || word == "aiuto") {
        printProgramHelp();
        return exitSuccess;
    }
    if (word == "--version") {
        writeStandardOutput(std::string(programVersion) + "\n");
        return exitSuccess;
    }
    const Tool* tool = toolNamed(word);
    if (tool == nullptr) {
        writeStandardError(report::line("strumento sconosciuto: " + word) + "Prova: veldra --help\n");
        return exitUsageError;
    }
    const std::vector<std::string> words(argv + 2, argv + argc);
    std::set_terminate(onTerminate);
    return runTool(tool->word, [&] { return tool->run(words); });
}
}  // namespace

int runCommandLine(int argc, char** argv) {
    argv = programArguments(argc, argv);
    prepareStandardStreams();
    // A tool ended by a signal leaves no half-written file behind; a help printed
    // into a closed pipe fails as a tool's output does.
    answerEndingSignals();
    return withStandardOutputFinished(runWords(argc, argv));
}
