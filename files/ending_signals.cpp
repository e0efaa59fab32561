/*
 * Puts one handler on the signals that end the process; it cleans up, then raises the signal
 * again. EndingSignalsHeld blocks the four outside signals in the calling thread, which keeps the
 * handler from running there between two paired steps.
 */
#include "files/ending_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <pthread.h>

#include "files/replacing_file.h"

namespace {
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
    // With SA_SIGINFO the handler is held in sa_sigaction, so the flag alone shows that the signal
    // is claimed.
    if (onlyOverDefault && ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL)) return;
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    // Without the reset, the signal raised in the handler would enter it again instead of ending
    // the process.
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signalNumber, &action, nullptr);
}
}  // namespace

void answerEndingSignals(void (*lastStep)(), CrashSignals crashes) {
    // Stored before the handlers go in, so a signal arriving at once finds its last step.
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

// Puts back the earlier mask instead of unblocking the four signals, so nested holds keep them
// blocked until the outermost ends.
EndingSignalsHeld::~EndingSignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(previous_), nullptr);
}
