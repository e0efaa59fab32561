// The one answer to the signals that end the program, in child processes on real
// files: the new file of a save removed, then the caller's last step, then the end
// by the same signal, a second signal waiting meanwhile; an ignored signal left
// ignored; crashes only when asked; a file size limit and a closed pipe failed
// writes.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/replacing_file.h"
#include "platform/ending_signals.h"
#include "tests/support/temp_dir.h"

namespace {
// What the last step saw, written to a pipe the parent reads: "gone" when the new
// file was removed before it ran, "there" when it was not.
int lastStepReport = -1;
char newFilePath[4096];

// A second ending signal the last step sends the process while it runs, as
// `timeout` or a service manager sends one close behind the first; 0 for none.
int secondSignal = 0;

void say(const char* what) {
    ssize_t ignored = ::write(lastStepReport, what, std::char_traits<char>::length(what));
    (void)ignored;
}

void reportTheNewFile() {
    say(::access(newFilePath, F_OK) == 0 ? "there" : "gone");
    static volatile sig_atomic_t sent = 0;
    if (secondSignal != 0 && sent == 0) {
        sent = 1;
        ::kill(::getpid(), secondSignal);
        say(" and the last step ran to its end");
    }
}

struct Ending {
    int status = 0;
    std::string lastStep;  // what the last step reported; empty when it did not run
};

// A child that answers the ending signals, has a save under way into target and
// raises signalNumber; with ignoreFirst the signal is ignored before the answer is
// installed.
Ending raisedDuringASave(const TempDir& dir, int signalNumber, CrashSignals crashes, bool ignoreFirst,
                         int second = 0) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const std::string target = dir.file("TRAVE.cad");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        lastStepReport = pipeEnds[1];
        secondSignal = second;
        setNameSuffixSource([] { return std::string("under-way"); });
        const std::string pending = target + ".tmp-under-way";
        std::snprintf(newFilePath, sizeof newFilePath, "%s", pending.c_str());
        if (ignoreFirst) ::signal(signalNumber, SIG_IGN);
        answerEndingSignals(reportTheNewFile, crashes);
        try {
            ReplacingFile file;
            file.open(target, "TRAVE.cad");
            file.slot().write(std::string(3 * FileSlot::bufferSize, 'n'));
            ::raise(signalNumber);
            ::_exit(::access(newFilePath, F_OK) == 0 ? 7 : 8);
        } catch (...) {
            ::_exit(9);
        }
    }
    ::close(pipeEnds[1]);
    Ending ending;
    ::waitpid(child, &ending.status, 0);
    char buffer[16];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) ending.lastStep.append(buffer, n);
    ::close(pipeEnds[0]);
    return ending;
}
}  // namespace

TEST(EndingSignals, EndTheProcessBySignalWithTheNewFileRemovedBeforeTheLastStep) {
    struct Case {
        const char* name;
        int signal;
        CrashSignals crashes;
    } cases[] = {
        {"SIGINT", SIGINT, CrashSignals::left},       {"SIGTERM", SIGTERM, CrashSignals::left},
        {"SIGHUP", SIGHUP, CrashSignals::left},       {"SIGQUIT", SIGQUIT, CrashSignals::left},
        {"SIGXCPU", SIGXCPU, CrashSignals::left},     {"SIGALRM", SIGALRM, CrashSignals::left},
        {"SIGUSR1", SIGUSR1, CrashSignals::left},     {"SIGUSR2", SIGUSR2, CrashSignals::left},
        {"SIGVTALRM", SIGVTALRM, CrashSignals::left}, {"SIGPROF", SIGPROF, CrashSignals::left},
        {"SIGIO", SIGIO, CrashSignals::left},         {"SIGRTMIN", SIGRTMIN, CrashSignals::left},
        {"SIGRTMAX", SIGRTMAX, CrashSignals::left},   {"SIGTERM", SIGTERM, CrashSignals::answered},
        {"SIGABRT", SIGABRT, CrashSignals::answered}, {"SIGSYS", SIGSYS, CrashSignals::answered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeWholeFile(dir.file("TRAVE.cad"), "earlier");
        const Ending ending = raisedDuringASave(dir, c.signal, c.crashes, false);
        ASSERT_TRUE(WIFSIGNALED(ending.status)) << "status " << ending.status;
        EXPECT_EQ(WTERMSIG(ending.status), c.signal);
        EXPECT_EQ(ending.lastStep, "gone");
        EXPECT_EQ(readWholeFile(dir.file("TRAVE.cad")), "earlier");
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"TRAVE.cad"});
    }
}

// A second ending signal while the handler runs, of the same kind or another:
// it waits, so the last step runs to its end (the terminal put back whole) and
// the process ends by the first.
TEST(EndingSignals, ASecondSignalWaitsUntilTheFirstHasEndedTheProcess) {
    struct Case {
        const char* name;
        int first, second;
    } cases[] = {
        {"SIGTERM, then SIGTERM", SIGTERM, SIGTERM}, {"SIGTERM, then SIGINT", SIGTERM, SIGINT},
        {"SIGHUP, then SIGQUIT", SIGHUP, SIGQUIT},
        {"SIGINT, then SIGUSR1", SIGINT, SIGUSR1},   {"SIGXCPU, then SIGTERM", SIGXCPU, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeWholeFile(dir.file("TRAVE.cad"), "earlier");
        const Ending ending = raisedDuringASave(dir, c.first, CrashSignals::left, false, c.second);
        ASSERT_TRUE(WIFSIGNALED(ending.status)) << "status " << ending.status;
        EXPECT_EQ(WTERMSIG(ending.status), c.first);
        EXPECT_EQ(ending.lastStep, "gone and the last step ran to its end");
        EXPECT_EQ(readWholeFile(dir.file("TRAVE.cad")), "earlier");
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"TRAVE.cad"});
    }
}

TEST(EndingSignals, LeaveAnIgnoredSignalIgnoredAndACrashAloneUnlessAsked) {
    // SIGHUP ignored by the parent (nohup): the program goes on and nothing runs.
    const TempDir dir, otherDir;
    const Ending ignored = raisedDuringASave(dir, SIGHUP, CrashSignals::answered, true);
    ASSERT_TRUE(WIFEXITED(ignored.status)) << "status " << ignored.status;
    EXPECT_EQ(WEXITSTATUS(ignored.status), 7);  // the save still under way
    EXPECT_EQ(ignored.lastStep, "");
    // A crash the caller did not ask for ends the process without the last step.
    const Ending crash = raisedDuringASave(otherDir, SIGABRT, CrashSignals::left, false);
    ASSERT_TRUE(WIFSIGNALED(crash.status)) << "status " << crash.status;
    EXPECT_EQ(WTERMSIG(crash.status), SIGABRT);
    EXPECT_EQ(crash.lastStep, "");
}

TEST(EndingSignals, MakeAFileSizeLimitAFailedWriteInsteadOfAnEnd) {
    TempDir dir;
    const std::string path = dir.file("BIG.DXF");
    const pid_t child = ::fork();
    if (child == 0) {
        answerEndingSignals();
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string bytes(8192, 'x');
        ssize_t written = ::write(fd, bytes.data(), bytes.size());   // stops at the limit
        if (written == 4096) written = ::write(fd, bytes.data(), 1);  // fails there
        ::_exit(written < 0 && errno == EFBIG ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A pipe nobody reads: the write fails with EPIPE and the program goes on to say so,
// instead of ending by SIGPIPE after its work is done.
TEST(EndingSignals, MakeAClosedPipeAFailedWriteInsteadOfAnEnd) {
    const pid_t child = ::fork();
    if (child == 0) {
        answerEndingSignals();
        int ends[2];
        if (::pipe(ends) != 0) ::_exit(2);
        ::close(ends[0]);
        const ssize_t written = ::write(ends[1], "x", 1);
        ::_exit(written < 0 && errno == EPIPE ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
