/*
 * Runs a program in a pane of a private tmux server and lets tests act on it and look at it. Each
 * key press, capture or query is a tmux client started through runCommand, whose output is the
 * answer. The Session constructor writes a tmux configuration and a shell script into a temporary
 * directory; the script and a tmux hook then leave result files there. The waiting methods poll
 * either those files or the captured screen until a deadline, so they need no signal from the
 * program. The directory has to outlive the server, which the destructor sees to.
 */
#include "tests/e2e/tmux_harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {
namespace {
namespace fs = std::filesystem;

// The pause between two looks. A look at the screen also starts tmux processes, so the real
// interval is longer.
constexpr Duration pollInterval = 20ms;

// Makes one shell word of any text. A quote inside closes the string, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'. Empty text becomes '' and so still counts as a word.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

// Gives nullopt when the file cannot be opened, which the waiting methods take as "not there yet";
// an empty file gives an empty string.
std::optional<std::string> readWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // Copies up to the end of the stream without asking for a size, because files under /proc
    // report a size of 0.
    text << in.rdbuf();
    return text.str();
}

void writeWholeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Splits UTF-8 text into its characters (one string each).
std::vector<std::string> charactersOf(const std::string& text) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: 0xE2, which starts the shade character, gives 3. One
        // code point counts as one character, whatever width it has on screen.
        std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A sequence cut off at the end of the text is shortened to the bytes that are left.
        if (i + n > text.size()) n = text.size() - i;
        characters.push_back(text.substr(i, n));
        i += n;
    }
    return characters;
}

// Keeps blank lines, so a line's index stays its screen row, but a final newline adds none:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

fs::path makeWorkingDirectory() {
    // mkdtemp replaces the X characters in place, so the pattern has to be a string of our own
    // that can be written to.
    std::string pattern = (fs::temp_directory_path() / "veldra-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// A program built with the leak checker passes over the one leak it cannot help:
// ncurses keeps what a failed newterm allocated. Other builds ignore the variable.
std::string leakOptions() { return "suppressions=" VELDRA_LSAN_SUPPRESSIONS ":print_suppressions=0"; }

// The process id keeps test processes apart, the counter the sessions within one process: process
// 4711 gets names ending in 4711-0, then 4711-1.
std::string uniqueSocketName() {
    static std::atomic<int> counter{0};
    return "veldra-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}
}  // namespace

// Looks the program up in PATH and passes the arguments unchanged, so they need no quoting. There
// must be at least one. Standard output and standard error arrive mixed in one string.
CommandResult runCommand(const std::vector<std::string>& arguments) {
    int pipeFds[2];
    // Close-on-exec keeps the pipe out of children started at the same moment by other threads;
    // one holding the write end would delay the end of file. The dup2 copies made for this child
    // do not carry the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which stay alive and unchanged through the
    // spawn.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // Our copy of the write end is closed next, before any reading: while it is open, read would
    // never report the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    CommandResult result;
    // No child exists here, so there is nothing to wait for and status keeps its -1.
    if (spawned != 0) {
        ::close(pipeFds[0]);
        result.output = "cannot start " + arguments.front();
        return result;
    }
    char buffer[4096];
    // The output is drained before waitpid. The other way round, a child that fills the pipe would
    // block on writing while we block on its exit.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Signal 9 gives 137, the number a shell would report.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

CommandResult runWithoutTerminal() {
    const fs::path directory = makeWorkingDirectory();
    const std::string script = "cd " + shellQuoted(directory.string()) + " && LSAN_OPTIONS=" +
                               shellQuoted(leakOptions()) + " " + shellQuoted(VELDRA_BINARY) +
                               " </dev/null >out.txt 2>err.txt; echo $?";
    CommandResult shell = runCommand({"sh", "-c", script});
    CommandResult result;
    // The program's own output goes to files, so what the shell prints is the number from echo.
    result.status = std::atoi(shell.output.c_str());
    result.output = readWholeFile(directory / "err.txt").value_or("");
    fs::remove_all(directory);
    return result;
}

// The configuration and the script are written before new-session, which starts the server and
// runs the script at once. With the status line off, the pane gets all the rows asked for.
Session::Session(const SessionOptions& options)
    : socket_(uniqueSocketName()), directory_(makeWorkingDirectory()) {
    // Every bell in the pane adds a line to bells.txt.
    writeWholeFile(directory_ / "tmux.conf",
                   "set -g status off\nset -g exit-empty on\nset -g monitor-bell on\nset -g bell-action any\n"
                   "set-hook -g alert-bell \"run-shell 'echo >> " +
                       (directory_ / "bells.txt").string() + "'\"\n");

    // env -i drops the test runner's variables, so its locale and terminal type cannot change a
    // result. Values are quoted because the line is read by a shell.
    std::string environment = "PATH=" + shellQuoted(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    if (options.term) environment += " TERM=" + shellQuoted(*options.term);
    if (!options.lang.empty()) environment += " LANG=" + shellQuoted(options.lang);
    if (!options.lcAll.empty()) environment += " LC_ALL=" + shellQuoted(options.lcAll);
    environment += " LSAN_OPTIONS=" + shellQuoted(leakOptions());
    // These come last, so a name given here overrides the same name set above.
    for (const auto& [name, value] : options.environment) environment += " " + name + "=" + shellQuoted(value);
    std::string program = "env -i " + environment;
    for (const std::string& word : options.command.empty() ? std::vector<std::string>{VELDRA_BINARY} : options.command)
        program += " " + shellQuoted(word);
    // The limit holds in the subshell only, so the script can still write its result files. exec
    // lets the program take the subshell's place and remain a direct child of the script, where
    // programPid looks.
    if (options.fileSizeLimitBlocks)
        program = "(ulimit -f " + std::to_string(*options.fileSizeLimitBlocks) + " && exec " + program + ")";
    // Each result is written under a temporary name and then renamed, so a poller finds either no
    // file or a complete one. The echo must directly follow the program, or $? would belong to
    // another command. status.txt appears before stty.txt, so the first does not imply the second.
    const std::string script =
        "cd " + shellQuoted(directory_.string()) + " || exit 99\n" + program +
        (options.stderrToFile ? " 2>stderr.txt\n" : "\n") +
        "echo $? > status.tmp && mv status.tmp status.txt\n"
        "stty -a > stty.tmp 2>&1; mv stty.tmp stty.txt\n"
        "exec sleep 100000\n";
    writeWholeFile(directory_ / "run.sh", script);

    tmux({"new-session", "-d", "-x", std::to_string(options.columns), "-y", std::to_string(options.rows), "-s",
          target_, "sh " + shellQuoted((directory_ / "run.sh").string())});
    // The pane's first process; programPid searches its children.
    shellPid_ = std::atoi(format("#{pane_pid}").c_str());
}

Session::~Session() {
    // The server goes first, since its pane and its bell hook write into the directory. The
    // error_code form keeps a failed removal from throwing out of the destructor.
    runCommand({"tmux", "-L", socket_, "kill-server"});
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
}

CommandResult Session::tmuxResult(std::vector<std::string> arguments) const {
    // Every call names the same socket and so reaches this session's server. The configuration is
    // read only by the call that starts it.
    arguments.insert(arguments.begin(), {"tmux", "-L", socket_, "-f", (directory_ / "tmux.conf").string()});
    return runCommand(arguments);
}

std::vector<std::string> Session::tmux(std::vector<std::string> arguments) const {
    // tmuxResult works on a copy, so front() is still the tmux command, such as send-keys, for the
    // message below.
    const CommandResult result = tmuxResult(arguments);
    if (result.status != 0) throw std::runtime_error("tmux " + arguments.front() + " failed: " + result.output);
    return linesOf(result.output);
}

void Session::press(const std::string& keyName) { tmux({"send-keys", "-t", target_, keyName}); }

void Session::pressKeys(const std::vector<std::string>& keyNames) {
    // One tmux call per key, each finished before the next, keeps the order. If one fails, the
    // exception leaves the remaining keys unsent.
    for (const std::string& k : keyNames) press(k);
}

// "--" lets the text begin with "-" (a negative number).
void Session::type(const std::string& text) { tmux({"send-keys", "-t", target_, "-l", "--", text}); }

void Session::sendBytes(const std::vector<std::string>& hexBytes) {
    std::vector<std::string> arguments{"send-keys", "-t", target_, "-H"};
    arguments.insert(arguments.end(), hexBytes.begin(), hexBytes.end());
    tmux(arguments);
}

std::vector<std::string> Session::screen() const {
    const int width = std::atoi(format("#{pane_width}").c_str());
    std::vector<std::string> rows = tmux({"capture-pane", "-p", "-N", "-t", target_});
    for (std::string& r : rows) {
        // Counts characters, not bytes: ten shades are 30 bytes but 10 cells, so in a pane 80 wide
        // 70 spaces are added.
        const auto n = static_cast<int>(charactersOf(r).size());
        if (n < width) r.append(static_cast<std::size_t>(width - n), ' ');
    }
    return rows;
}

std::string Session::row(int row) const {
    const std::vector<std::string> rows = screen();
    // A row outside the screen reads as empty, so polling callers see a mismatch instead of an
    // exception.
    if (row < 1 || row > static_cast<int>(rows.size())) return {};
    return rows[static_cast<std::size_t>(row - 1)];
}

std::string Session::textAt(int row, int column, int length) const {
    const std::vector<std::string> cells = charactersOf(this->row(row));
    std::string text;
    // Stops at the row's edge: 5 cells from column 79 of 80 give 2. A column below 1 gives an
    // empty string.
    for (int c = column; c < column + length && c >= 1 && c <= static_cast<int>(cells.size()); ++c)
        text += cells[static_cast<std::size_t>(c - 1)];
    return text;
}

std::string Session::screenWithAttributes() const {
    std::string text;
    for (const std::string& r : tmux({"capture-pane", "-p", "-e", "-N", "-t", target_})) text += r + "\n";
    return text;
}

std::string Session::rowWithAttributes(int row) const {
    const std::vector<std::string> rows = tmux({"capture-pane", "-p", "-e", "-N", "-t", target_, "-S",
                                                std::to_string(row - 1), "-E", std::to_string(row - 1)});
    return rows.empty() ? std::string() : rows.front();
}

bool Session::waitForText(int row, int column, const std::string& text, Duration timeout) const {
    const auto characters = static_cast<int>(charactersOf(text).size());
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Looks before checking the clock, so even a zero timeout gets one look. An empty text
        // matches at once.
        if (textAt(row, column, characters) == text) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(pollInterval);
    }
}

// Compares captures with attributes, so a change of colour alone restarts the quiet period; a
// cursor move alone does not show in them. It also returns, without any sign, when the timeout
// comes first.
void Session::waitForQuiet(Duration quiet, Duration timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string last = screenWithAttributes();
    auto stableSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pollInterval);
        std::string now = screenWithAttributes();
        if (now != last) {
            last = now;
            stableSince = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - stableSince >= quiet) {
            return;
        }
    }
}

bool Session::hasExited() const { return fs::exists(directory_ / "status.txt"); }

std::optional<int> Session::waitForExit(Duration timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto text = readWholeFile(directory_ / "status.txt")) return std::atoi(text->c_str());
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(pollInterval);
    }
}

std::string Session::stderrText() const { return readWholeFile(directory_ / "stderr.txt").value_or(""); }

int Session::bellCount() const {
    const std::string bells = readWholeFile(directory_ / "bells.txt").value_or("");
    // The hook's echo adds one newline per alert. Without the file the count is 0.
    return static_cast<int>(std::count(bells.begin(), bells.end(), '\n'));
}

std::string Session::sttyAfterExit(Duration timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto text = readWholeFile(directory_ / "stty.txt")) return *text;
        // An empty result means the timeout passed; expectTerminalRestored tests for it.
        if (std::chrono::steady_clock::now() > deadline) return {};
        std::this_thread::sleep_for(pollInterval);
    }
}

std::string Session::format(const std::string& tmuxFormat) const {
    const std::vector<std::string> lines = tmux({"display-message", "-p", "-t", target_, tmuxFormat});
    return lines.empty() ? std::string() : lines.front();
}

// tmux counts the cursor position from 0, the harness from 1.
int Session::cursorRow() const { return std::atoi(format("#{cursor_y}").c_str()) + 1; }
int Session::cursorColumn() const { return std::atoi(format("#{cursor_x}").c_str()) + 1; }

int Session::programPid() const {
    const std::string children =
        readWholeFile("/proc/" + std::to_string(shellPid_) + "/task/" + std::to_string(shellPid_) + "/children")
            .value_or("");
    std::istringstream in(children);
    for (int pid = 0; in >> pid;) {
        const std::string comm = readWholeFile("/proc/" + std::to_string(pid) + "/comm").value_or("");
        // A prefix test on the process name. Until env has turned into the program the name is a
        // different one, so this can also give 0 just after the start.
        if (comm.rfind("veldra", 0) == 0) return pid;
    }
    return 0;
}

void Session::signal(int signalNumber) const {
    const int pid = programPid();
    // The check matters: kill with process id 0 would signal the test's own process group.
    if (pid == 0) throw std::runtime_error("the program is not running");
    ::kill(pid, signalNumber);
}

long Session::cpuTicks() const {
    const int pid = programPid();
    if (pid == 0) return -1;
    const std::string stat = readWholeFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
    // The command name stands in parentheses and may itself hold spaces or parentheses, so fields
    // are counted from the last closing one.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::vector<std::string> f;
    for (std::string field; fields >> field;) f.push_back(field);
    // After the command come state (field 3) ... utime (14) and stime (15).
    if (f.size() < 13) return -1;
    // f[0] is field 3, so field n is f[n - 3]: 14 is f[11] and 15 is f[12], which takes at least
    // 13 entries.
    return std::atol(f[11].c_str()) + std::atol(f[12].c_str());
}

void Session::resize(int columns, int rows) {
    // Returns without waiting for the program to redraw.
    tmux({"resize-window", "-t", target_, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

// Goes through tmuxResult, so a failure is not thrown.
void Session::killPane() { tmuxResult({"kill-pane", "-t", target_}); }

std::string Session::readFile(const std::string& name) const {
    return readWholeFile(directory_ / name).value_or("");
}

std::string Session::describe() const {
    std::string text = "--- screen ---\n";
    // Does not throw when the pane is gone; tmux's error message then stands in place of the
    // screen.
    const CommandResult capture = tmuxResult({"capture-pane", "-p", "-t", target_});
    text += capture.output;
    text += "--- stderr ---\n" + stderrText();
    if (auto status = readWholeFile(directory_ / "status.txt")) text += "--- status ---\n" + *status;
    return text;
}

void expectTerminalRestored(const Session& session) {
    const std::string stty = session.sttyAfterExit();
    ASSERT_FALSE(stty.empty()) << session.describe();
    // The spaces matter: stty prints a mode that is off with a leading "-", and other modes, such
    // as echoe, begin with the same letters.
    EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
    EXPECT_EQ(stty.find("-echo "), std::string::npos) << stty;
    EXPECT_NE(stty.find(" icanon "), std::string::npos) << stty;
    EXPECT_EQ(stty.find("-icanon"), std::string::npos) << stty;
    // Asks tmux itself, so the pane must still be open; format throws otherwise.
    EXPECT_EQ(session.format("#{alternate_on}"), "0");
    EXPECT_EQ(session.format("#{cursor_flag}"), "1");
}

}  // namespace e2e
