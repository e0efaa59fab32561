// The ending signals on a POSIX system, and the record of the new files they remove.

#include "platform/ending_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace {
// The names of the new files under way, kept where a signal handler can reach
// them without allocating.
constexpr std::size_t longestPendingPath = 4096;
constexpr int mostPendingFiles = 4;
struct PendingFile {
    char path[longestPendingPath + 1] = {};
    volatile sig_atomic_t set = 0;
};
PendingFile pendingFiles[mostPendingFiles];

// Every signal whose default action ends the process, but for those a crash
// raises (answered only on request) and SIGKILL and SIGSTOP, which no handler
// takes: each could end the program in the middle of a save. The real-time
// signals end a process by default too.
constexpr int namedEndingSignals[] = {
    SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
#if defined(SIGIO)
    SIGIO,
#endif
#if defined(SIGPOLL) && (!defined(SIGIO) || SIGPOLL != SIGIO)
    SIGPOLL,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
#if defined(SIGLOST) && (!defined(SIGPWR) || SIGLOST != SIGPWR)
    SIGLOST,
#endif
};
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

// The ending signals as a set: named ones and the real-time range.
sigset_t endingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : namedEndingSignals) sigaddset(&set, s);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
#endif
    return set;
}

std::atomic<void (*)()> lastStepOfTheEnd{nullptr};

void onEndingSignal(int signalNumber) {
    const int savedErrno = errno;
    // Every ending signal is held while this runs (the action's mask): a second
    // one, of any kind, waits until the new files are gone and the last step done.
    removePendingFile();
    if (void (*lastStep)() = lastStepOfTheEnd.load()) lastStep();
    // Then this signal's own default, let through here alone, ends the process with
    // the status the parent expects; the others stay held to the end.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signalNumber, &byDefault, nullptr);
    ::raise(signalNumber);
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
    errno = savedErrno;
}

void answer(int signalNumber, bool onlyOverDefault) {
    struct sigaction old {};
    if (::sigaction(signalNumber, nullptr, &old) != 0) return;
    if (old.sa_handler == SIG_IGN) return;
    if (onlyOverDefault && ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL)) return;
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    action.sa_mask = endingSignalSet();
    action.sa_flags = 0;
    ::sigaction(signalNumber, &action, nullptr);
}
}  // namespace

void answerEndingSignals(void (*lastStep)(), CrashSignals crashes) {
    lastStepOfTheEnd.store(lastStep);
    const sigset_t ending = endingSignalSet();
    for (int s = 1; s < NSIG; ++s)
        if (sigismember(&ending, s) == 1) answer(s, false);
    if (crashes == CrashSignals::answered)
        for (int s : crashSignals) answer(s, true);
    // A write beyond the file size limit fails with EFBIG, and one to a pipe nobody
    // reads with EPIPE: each takes the error path of that write.
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
}

static_assert(sizeof(sigset_t) <= sizeof(EndingSignalsHeld) && alignof(sigset_t) <= 8);

EndingSignalsHeld::EndingSignalsHeld() {
    const sigset_t held = endingSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(previous_));
}

EndingSignalsHeld::~EndingSignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(previous_), nullptr);
}

int recordPendingFile(const std::string& path) {
    if (path.size() > longestPendingPath) return -1;
    for (int slot = 0; slot < mostPendingFiles; ++slot) {
        if (pendingFiles[slot].set) continue;
        std::memcpy(pendingFiles[slot].path, path.c_str(), path.size() + 1);
        pendingFiles[slot].set = 1;
        return slot;
    }
    return -1;
}

void forgetPendingFile(int slot) {
    if (slot >= 0) pendingFiles[slot].set = 0;
}

void removePendingFile() {
    for (const PendingFile& file : pendingFiles)
        if (file.set) ::unlink(file.path);
}
