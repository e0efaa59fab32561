#include "files/ending_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include "files/replacing_file.h"

namespace {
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
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) answer(s, false);
    if (crashes == CrashSignals::answered)
        for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) answer(s, true);
}
