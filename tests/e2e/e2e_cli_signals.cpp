// The tools under the signals a shell, a service manager or a limit sends, and with
// a standard output that takes nothing: the real program as a process on real
// files. Whatever signal ends a tool, the earlier files stay byte for byte and no
// new file is left; a command of several files ends with all of them new or none;
// a standard output that fails is said and gives exit 1.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "beam/data_file_format.h"
#include "tests/support/beam_samples.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path sourceDir = VELDRA_SOURCE_DIR;

// The sanitizers' build of the program draws some ten times slower: smaller
// drawings keep the signals inside the work and the test short.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool slowProgram = true;
#else
constexpr bool slowProgram = false;
#endif

// The names of the new files a save makes beside its target.
std::vector<std::string> newFilesIn(const fs::path& directory) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

// Whether a new file under way in directory holds at least bytes.
bool newFileOfAtLeast(const fs::path& directory, std::uintmax_t bytes) {
    for (const std::string& name : newFilesIn(directory)) {
        std::error_code gone;
        const std::uintmax_t size = fs::file_size(directory / name, gone);
        if (!gone && size >= bytes) return true;
    }
    return false;
}

// The program started in dir with words, standard input from /dev/null, standard
// output on out (/dev/null when -1), standard error into errPath; no core file
// (SIGQUIT, SIGXCPU) lands among the files the test counts. inChild runs in the
// child before exec: async-signal-safe calls only.
pid_t startVeldra(const TempDir& dir, const std::vector<std::string>& words, const std::string& errPath,
                  int out = -1, const std::function<void()>& inChild = {}) {
    std::vector<std::string> all = {VELDRA_BINARY};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& w : all) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string directory = dir.path().string();
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const int in = ::open("/dev/null", O_RDWR);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out >= 0 ? out : in, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(directory.c_str()) != 0)
            ::_exit(127);
        if (inChild) inChild();
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

int waitFor(pid_t child) {
    int status = -1;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string statusText(int status) {
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

// Waits until a new file beside the target holds at least bytes: the drawing is
// under way. False when the program ended or the time ran out first; the program
// is left for waitFor.
bool drawingUnderWay(pid_t child, const fs::path& directory, std::uintmax_t bytes) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < until) {
        if (newFileOfAtLeast(directory, bytes)) return true;
        siginfo_t ended{};
        if (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == child)
            return false;
        std::this_thread::sleep_for(200us);
    }
    return false;
}

// A drawing of 19 spans, 57 load conditions, hatching and shear: with spans of
// 60 m some 130 MB of DXF and 16 MB of SVG, a third of a second of processor time.
struct LargeDrawing {
    TempDir dir;
    TempDir streams;
    explicit LargeDrawing(float spanLength = 60) {
        writeWholeFile(dir.file("GRANDE.cad"),
                       dataFileBytes(withAgreeingTexts(largestDrawingBeam(spanLength, "GRANDE"))));
        writeWholeFile(dir.file("OUT.DXF"), "earlier drawing");
        writeWholeFile(dir.file("OUT.svg"), "earlier picture");
    }
    const std::vector<std::string> words = {"disegna", "GRANDE", "-o", "OUT.DXF", "--svg", "OUT.svg"};
    std::string err() const { return streams.file("stderr"); }
    // The earlier files byte for byte and nothing else.
    void expectUntouched() const {
        EXPECT_EQ(readWholeFile(dir.file("OUT.DXF")), "earlier drawing");
        EXPECT_EQ(readWholeFile(dir.file("OUT.svg")), "earlier picture");
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"GRANDE.cad", "OUT.DXF", "OUT.svg"}));
    }
};
}  // namespace

// Two ending signals close together, as `timeout`, a process-group kill or a
// service manager sends them: the second waits while the first removes the new
// files, so neither of them is left, whichever pair it is.
TEST(ToolSignals, TwoEndingSignalsCloseTogetherLeaveNoNewFile) {
    struct Pair {
        int first, second;
    } pairs[] = {{SIGTERM, SIGTERM}, {SIGTERM, SIGINT}, {SIGHUP, SIGTERM}, {SIGINT, SIGHUP}};
    // The second signal at once, or while the first one's handler removes the new
    // files (the picture of 16 MB, then the drawing: a millisecond or more).
    const std::chrono::microseconds gaps[] = {0us, 150us, 300us, 450us, 600us, 1000us};
    LargeDrawing drawing(slowProgram ? 20 : 60);
    int aimed = 0;
    for (const auto gap : gaps) {
        for (const Pair& pair : pairs) {
            SCOPED_TRACE("signals " + std::to_string(pair.first) + " and " + std::to_string(pair.second) + ", " +
                         std::to_string(gap.count()) + " us apart");
            const pid_t child = startVeldra(drawing.dir, drawing.words, drawing.err());
            const bool underWay = drawingUnderWay(child, drawing.dir.path(), slowProgram ? 20u << 20 : 60u << 20);
            ::kill(child, pair.first);
            const auto second = std::chrono::steady_clock::now() + gap;
            while (std::chrono::steady_clock::now() < second) {
            }
            ::kill(child, pair.second);
            const int status = waitFor(child);
            if (!underWay) continue;
            ++aimed;
            ASSERT_TRUE(WIFSIGNALED(status)) << statusText(status) << ": " << readWholeFile(drawing.err());
            // Both may be waiting before either is taken: the system takes the lower first.
            EXPECT_TRUE(WTERMSIG(status) == pair.first || WTERMSIG(status) == pair.second) << statusText(status);
            EXPECT_EQ(newFilesIn(drawing.dir.path()), std::vector<std::string>{});
            drawing.expectUntouched();
            for (const std::string& name : newFilesIn(drawing.dir.path())) fs::remove(drawing.dir.path() / name);
        }
    }
    EXPECT_GE(aimed, 18) << "the drawing ended before the signals came";
}

// Every signal that ends a process by default ends a tool the same way: its new
// files removed, the earlier ones as they were, the status of that signal.
// SIGPIPE alone is not among them: it is ignored, and a write to a closed pipe fails.
TEST(ToolSignals, EverySignalThatEndsAProcessRemovesTheNewFiles) {
    struct Case {
        const char* name;
        int signal;
    } cases[] = {
        {"SIGALRM", SIGALRM},     {"SIGUSR1", SIGUSR1},           {"SIGUSR2", SIGUSR2},
        {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},           {"SIGXCPU", SIGXCPU},
        {"SIGIO", SIGIO},         {"SIGPWR", SIGPWR},             {"SIGRTMIN", SIGRTMIN},
        {"SIGRTMAX", SIGRTMAX},   {"SIGRTMIN+5", SIGRTMIN + 5},   {"SIGQUIT", SIGQUIT},
    };
    LargeDrawing drawing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = startVeldra(drawing.dir, drawing.words, drawing.err());
        const bool underWay = drawingUnderWay(child, drawing.dir.path(), 4u << 20);
        ::kill(child, c.signal);
        const int status = waitFor(child);
        ASSERT_TRUE(underWay) << "the drawing ended before the signal came: " << statusText(status);
        ASSERT_TRUE(WIFSIGNALED(status)) << statusText(status) << ": " << readWholeFile(drawing.err());
        EXPECT_EQ(WTERMSIG(status), c.signal);
        drawing.expectUntouched();
        for (const std::string& name : newFilesIn(drawing.dir.path())) fs::remove(drawing.dir.path() / name);
    }
}

// A signal the program was started with ignored stays ignored: the tool goes on
// and writes its files.
TEST(ToolSignals, ASignalIgnoredAtTheStartStaysIgnored) {
    TempDir dir, streams;
    writeWholeFile(dir.file("TRAVE.cad"), dataFileBytes(withAgreeingTexts(largestDrawingBeam(10, "TRAVE"))));
    const pid_t child = startVeldra(dir, {"disegna", "TRAVE", "-o", "OUT.DXF"}, streams.file("stderr"), -1, [] {
        ::signal(SIGUSR1, SIG_IGN);
        ::signal(SIGALRM, SIG_IGN);
    });
    const bool underWay = drawingUnderWay(child, dir.path(), 1);
    ::kill(child, SIGUSR1);
    ::kill(child, SIGALRM);
    const int status = waitFor(child);
    ASSERT_TRUE(underWay) << statusText(status);
    ASSERT_TRUE(WIFEXITED(status)) << statusText(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << readWholeFile(streams.file("stderr"));
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"OUT.DXF", "TRAVE.cad"}));
    EXPECT_GT(fs::file_size(dir.path() / "OUT.DXF"), 1u << 20);
}

// A processor time limit (ulimit -t) reached in the middle of a drawing: SIGXCPU,
// sent by the kernel itself. The processor time a process used goes on across
// exec, so the child uses part of its second before it becomes the program, whose
// drawing (spans of 300 m, 660 MB) would need some seconds.
TEST(ToolSignals, AProcessorTimeLimitLeavesNoNewFile) {
    LargeDrawing drawing(300);
    static const long usedBefore = slowProgram ? 0 : 300000;  // microseconds
    const pid_t child = startVeldra(drawing.dir, {"disegna", "GRANDE", "-o", "OUT.DXF"}, drawing.err(), -1, [] {
        const rlimit oneSecond{1, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CPU, &oneSecond);
        for (;;) {
            rusage used{};
            ::getrusage(RUSAGE_SELF, &used);
            const long us = (used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1000000L + used.ru_utime.tv_usec +
                            used.ru_stime.tv_usec;
            if (us >= usedBefore) break;
        }
    });
    const bool underWay = drawingUnderWay(child, drawing.dir.path(), 0);
    const int status = waitFor(child);
    ASSERT_TRUE(underWay) << "the limit came before the drawing: " << statusText(status);
    ASSERT_TRUE(WIFSIGNALED(status)) << statusText(status) << ": " << readWholeFile(drawing.err());
    EXPECT_EQ(WTERMSIG(status), SIGXCPU);
    drawing.expectUntouched();
}

// A command of two files ended by a signal the moment the first of them replaces
// its target (inotify tells): both files are the new ones, or both the earlier.
TEST(ToolSignals, ACommandOfSeveralFilesIsAllOrNoneUnderASignal) {
    TempDir dir, streams;
    fs::copy_file(sourceDir / "esempi" / "NTC.cad", dir.path() / "NTC.cad");
    const std::vector<std::string> words = {"combina", "NTC", "-o", "OUTN", "--csv", "OUTN.csv"};
    const pid_t once = startVeldra(dir, words, streams.file("stderr"));
    ASSERT_EQ(statusText(waitFor(once)), "exit 0") << readWholeFile(streams.file("stderr"));
    const std::string newData = readWholeFile(dir.file("OUTN.cad"));
    const std::string newTable = readWholeFile(dir.file("OUTN.csv"));
    int parted = 0, endedBySignal = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        writeWholeFile(dir.file("OUTN.cad"), "earlier data");
        writeWholeFile(dir.file("OUTN.csv"), "earlier table");
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_MOVED_TO), 0);
        const pid_t child = startVeldra(dir, words, streams.file("stderr"));
        alignas(inotify_event) char events[4096];
        const ssize_t got = ::read(watch, events, sizeof events);  // the first target replaced
        ::kill(child, SIGHUP);
        ::close(watch);
        const int status = waitFor(child);
        ASSERT_GT(got, 0);
        // The signal waits for the last move; a program that was quicker still has
        // ended by then.
        const bool ended = WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP;
        if (ended) ++endedBySignal;
        EXPECT_TRUE(ended || statusText(status) == "exit 0") << statusText(status);
        const std::string data = readWholeFile(dir.file("OUTN.cad"));
        const std::string table = readWholeFile(dir.file("OUTN.csv"));
        const bool allNew = data == newData && table == newTable;
        const bool allEarlier = data == "earlier data" && table == "earlier table";
        if (!allNew && !allEarlier) ++parted;
        EXPECT_TRUE(allNew || allEarlier) << "data file " << (data == newData ? "new" : "earlier") << ", table "
                                          << (table == newTable ? "new" : "earlier");
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"NTC.cad", "OUTN.cad", "OUTN.csv"}));
    }
    EXPECT_EQ(parted, 0);
    std::printf("%d of 30 runs ended by SIGHUP\n", endedBySignal);
    EXPECT_GE(endedBySignal, 5) << "the signal came after the program had ended: it proved nothing";
}

// ---------------------------------------------------------------------------
// Standard output that takes nothing

namespace {
struct Outcome {
    int status = 0;
    std::string err;
};

Outcome runWithOutput(const TempDir& dir, const std::vector<std::string>& words, int out) {
    TempDir streams;
    const pid_t child = startVeldra(dir, words, streams.file("stderr"), out);
    const int status = waitFor(child);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readWholeFile(streams.file("stderr"))};
}

// A pipe whose reading end is closed before the program writes: `veldra ... | true`
// at its worst.
struct ClosedPipe {
    int ends[2] = {-1, -1};
    ClosedPipe() {
        EXPECT_EQ(::pipe(ends), 0);
        ::close(ends[0]);
    }
    ~ClosedPipe() { ::close(ends[1]); }
    int writeEnd() const { return ends[1]; }
};
}  // namespace

// Standard output on a full device: every tool and every help says so and exits 1.
TEST(ToolOutput, AFullStandardOutputIsSaidAndFails) {
    TempDir dir;
    fs::copy_file(sourceDir / "esempi" / "TRAVE.cad", dir.path() / "TRAVE.cad");
    fs::copy_file(sourceDir / "esempi" / "NTC.cad", dir.path() / "NTC.cad");
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const std::vector<std::vector<std::string>> commands = {
        {"tabella", "TRAVE"},    {"--help"},        {"--version"},       {"tabella", "--help"},
        {"esporta", "NTC"},      {"risolvi", "TRAVE", "-o", "SOLVED"}, {"combina", "--help"},
    };
    for (const auto& words : commands) {
        SCOPED_TRACE(words[0] + " " + words.back());
        const Outcome run = runWithOutput(dir, words, full);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "veldra: uscita standard: disco pieno\n");
    }
    ::close(full);
    // The work that went to files is done all the same.
    EXPECT_TRUE(fs::exists(dir.path() / "SOLVED.cad"));
}

// The manual's own workflow, `veldra esporta NTC > NTC.toml`, on a disk that fills.
TEST(ToolOutput, AStandardOutputOnAFullDiskIsSaidAndFails) {
    TempDir dir;
    SmallTmpfs disk(dir.path() / "disk", 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no right to mount a tmpfs here";
    fs::copy_file(sourceDir / "esempi" / "NTC.cad", dir.path() / "NTC.cad");
    // Every block of the tmpfs taken: only the empty file the shell makes fits.
    const int filler = ::open((disk.path() / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(filler, 0);
    for (const std::string block(4096, 'f'); ::write(filler, block.data(), block.size()) > 0;) {
    }
    ::close(filler);
    const int out = ::open((disk.path() / "NTC.toml").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    const Outcome run = runWithOutput(dir, {"esporta", "NTC"}, out);
    ::close(out);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "veldra: uscita standard: disco pieno\n");
}

// A standard output whose reader has gone: said, exit 1, and the files the
// command wrote stay written.
TEST(ToolOutput, AClosedStandardOutputIsSaidAndTheFilesStayWritten) {
    TempDir dir;
    fs::copy_file(sourceDir / "esempi" / "FILO3.toml", dir.path() / "FILO3.toml");
    fs::copy_file(sourceDir / "esempi" / "TRAVE.cad", dir.path() / "TRAVE.cad");
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> written;
    } cases[] = {
        {{"calcola", "FILO3", "-o", "TAVOLA"}, {"TAVOLA.DXF", "TAVOLA.svg", "TAVOLA.csv"}},
        {{"tabella", "TRAVE", "--csv", "T.csv"}, {"T.csv"}},
        {{"risolvi", "TRAVE", "-o", "R"}, {"R.cad"}},
        {{"--help"}, {}},
        {{"disegna", "--help"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words.back());
        TempDir reference;
        for (const char* sample : {"FILO3.toml", "TRAVE.cad"}) fs::copy_file(dir.path() / sample, reference.path() / sample);
        ASSERT_EQ(runProgram(VELDRA_BINARY, c.words, reference.path().string()).status, 0);
        const ClosedPipe pipe;
        const Outcome run = runWithOutput(dir, c.words, pipe.writeEnd());
        EXPECT_EQ(run.status, 1) << "141 is SIGPIPE";
        EXPECT_EQ(run.err, "veldra: uscita standard chiusa\n");
        for (const std::string& name : c.written) {
            SCOPED_TRACE(name);
            EXPECT_EQ(readWholeFile(dir.file(name)), readWholeFile(reference.file(name)));
            EXPECT_FALSE(readWholeFile(dir.file(name)).empty());
        }
        EXPECT_EQ(newFilesIn(dir.path()), std::vector<std::string>{});
    }
}
