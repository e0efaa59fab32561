#pragma once
// End-to-end harness: runs build/veldra in a detached tmux session of exactly 80x25
// on a tmux server of its own (so tests run side by side), in a temporary working
// directory, and drives it with real key presses. The program runs under a small
// shell script that records its exit status, its stderr and `stty -a` of the pane
// after it ended, and keeps the pane open so the terminal can be inspected.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Duration = std::chrono::milliseconds;

// An empty cell of a field as the pane shows it (the medium shade, U+2592), and n
// of them.
inline const std::string shade = "\u2592";
inline std::string shades(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += shade;
    return s;
}

struct SessionOptions {
    // TERM in the pane; nullopt leaves TERM unset.
    std::optional<std::string> term = "tmux-256color";
    // The locale: LANG, and LC_ALL when not empty.
    std::string lang = "C.UTF-8";
    std::string lcAll;
    // stderr to a file (stderrText) or, when false, to the pane like stdout.
    bool stderrToFile = true;
    // More variables for the program's environment, such as LOCPATH.
    std::vector<std::pair<std::string, std::string>> environment;
    int columns = 80;
    int rows = 25;
    // The largest file the program may write, in blocks of 512 bytes (ulimit -f).
    // The signal that would end it is the program's own to ignore, so that a write
    // beyond fails as on a full disk. No limit when nullopt.
    std::optional<long> fileSizeLimitBlocks;
    // The program and the words before its own arguments, such as Wine and
    // veldra.exe; empty runs build/veldra.
    std::vector<std::string> command;
};

// The result of a command run without a shell.
struct CommandResult {
    int status = -1;  // exit status, or 128 + signal
    std::string output;
};
CommandResult runCommand(const std::vector<std::string>& arguments);

// Runs the program once with standard input and output redirected away from any
// terminal (`</dev/null >out`); returns its status and stderr.
CommandResult runWithoutTerminal();

class Session {
public:
    explicit Session(const SessionOptions& options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Key presses: tmux key names ("F1", "Home", "BSpace", "C-h", "Escape", ...),
    // literal text, and raw bytes in hexadecimal ("7f"). The program takes an ESC
    // followed within a few milliseconds by another character as an escape sequence
    // (Alt with that key), as a terminal sends it: after a lone "Escape" that is
    // meant as the ESC key, wait (waitForQuiet) before the next key.
    void press(const std::string& keyName);
    void pressKeys(const std::vector<std::string>& keyNames);
    void type(const std::string& text);
    void sendBytes(const std::vector<std::string>& hexBytes);

    // The screen as shown, one UTF-8 string per row (rows counted from 1), each row
    // padded to the pane's width so that columns can be counted.
    std::vector<std::string> screen() const;
    std::string row(int row) const;
    // The text of `length` cells from (row, column), 1-based.
    std::string textAt(int row, int column, int length) const;
    // The screen with its colour and attribute sequences (capture-pane -e).
    std::string screenWithAttributes() const;
    std::string rowWithAttributes(int row) const;

    // Waits until the text stands at (row, column); false after the timeout.
    bool waitForText(int row, int column, const std::string& text, Duration timeout = 5000ms) const;
    // Waits until nothing on the screen changes for `quiet`.
    void waitForQuiet(Duration quiet = 200ms, Duration timeout = 5000ms) const;

    // The program's exit status once it has ended (128 + n after signal n).
    std::optional<int> waitForExit(Duration timeout = 5000ms) const;
    bool hasExited() const;
    std::string stderrText() const;
    // How many bells (error tones) tmux has seen in the pane so far; bells that come
    // close together may count as one.
    int bellCount() const;
    // `stty -a` of the pane, run after the program ended.
    std::string sttyAfterExit(Duration timeout = 5000ms) const;

    // A tmux format of the pane: "#{alternate_on}", "#{cursor_flag}", ...
    std::string format(const std::string& tmuxFormat) const;
    int cursorRow() const;     // 1-based
    int cursorColumn() const;  // 1-based

    // The program's process id (0 once it has ended), signals and its CPU ticks.
    int programPid() const;
    void signal(int signalNumber) const;
    long cpuTicks() const;  // user + system ticks from /proc/PID/stat, -1 when gone

    void resize(int columns, int rows);
    void killPane();

    const std::filesystem::path& directory() const { return directory_; }
    std::string readFile(const std::string& name) const;

    // Everything the test may want to see when an assertion fails.
    std::string describe() const;

private:
    std::vector<std::string> tmux(std::vector<std::string> arguments) const;
    CommandResult tmuxResult(std::vector<std::string> arguments) const;

    std::string socket_;
    std::filesystem::path directory_;
    std::string target_ = "veldra";
    int shellPid_ = 0;
};

// After the program ended: the pane's terminal is back in its normal modes (echo,
// canonical input), off the alternate screen, with the cursor shown.
void expectTerminalRestored(const Session& session);

// Tests first make sure the program's screen is up at all.
constexpr const char* startTitle = "PROGRAMMA PER IL TRACCIAMENTO DEI DIAGRAMMI DEL MOMENTO";

}  // namespace e2e
