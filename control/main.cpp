// The entry point. With no arguments: takes over the terminal, runs the passes of
// the main flow until ESC or an error ends them, and puts the terminal back before
// anything is written to stderr. With a word: the command-line tool of that word.

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "base/program_end.h"
#include "base/report_words.h"
#include "beam/beam_data.h"
#include "cli/command_line.h"
#include "control/main_flow.h"
#include "platform/ending_signals.h"
#include "platform/process.h"
#include "screen/terminal.h"
#include "screen/text_screen.h"
#include "screens/flow_state.h"

namespace {
void writeReport(std::string_view what) { writeStandardError(report::line(what)); }

// An exception that nothing catches, or one thrown while another unwinds.
[[noreturn]] void onTerminate() {
    removePendingFile();
    restoreTerminal();
    writeReport(report::wordsForCurrentException());
    std::abort();
}
}  // namespace

int main(int argc, char** argv) {
    // A word after the program's name asks for a command-line tool, which never
    // opens the terminal.
    if (argc > 1) return runCommandLine(argc, argv);
    if (!hasTerminal()) {
        writeReport(report::notATerminal);
        return 1;
    }
    // Only the character set follows the user's locale: numbers are written and read
    // the same way in every locale.
    std::setlocale(LC_CTYPE, "");
    std::set_terminate(onTerminate);

    try {
        std::unique_ptr<Terminal> terminal = openTerminal();
        TextScreen screen(*terminal);
        BeamData beam;
        FlowState flow;
        startUp(screen, beam, flow);
        runMainFlow(screen, beam, flow, defaultStages());
    } catch (const ProgramExit& programExit) {
        restoreTerminal();
        return programExit.status;
    } catch (const std::exception& error) {
        restoreTerminal();
        writeReport(report::wordsFor(error));
        return 1;
    } catch (...) {
        restoreTerminal();
        writeReport(report::unexpectedError);
        return 1;
    }
}
