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

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
std::atomic<void (*)()> lastStepOfTheEnd{nullptr};

void onEndingSignal(int signalNumber) {
    const int savedErrno = errno;
    removePendingFile();
    if (void (*lastStep)() = lastStepOfTheEnd.load()) lastStep();
    errno = savedErrno;
    // The handler was reset to the default on entry: the signal ends the process as
    // soon as this handler returns, with the status the parent expects.
    ::raise(signalNumber);
}

void answer(int signalNumber, bool onlyOverDefault) {
    struct sigaction old {};
    if (::sigaction(signalNumber, nullptr, &old) != 0) return;
    if (old.sa_handler == SIG_IGN) return;
    if (onlyOverDefault && ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL)) return;
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signalNumber, &action, nullptr);
}
}  // namespace

void answerEndingSignals(void (*lastStep)(), CrashSignals crashes) {
    lastStepOfTheEnd.store(lastStep);
    for (int s : endingSignals) answer(s, false);
    if (crashes == CrashSignals::answered)
        for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) answer(s, true);
    ::signal(SIGXFSZ, SIG_IGN);
}

static_assert(sizeof(sigset_t) <= sizeof(EndingSignalsHeld) && alignof(sigset_t) <= 8);

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : endingSignals) sigaddset(&held, s);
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
