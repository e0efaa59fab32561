#pragma once
// The ways the system ends the program from outside (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGXCPU of a processor time limit, SIGALRM, SIGUSR1 ... every signal
// whose default is to end the process; on request the crashes too), answered by
// one handler for the screens and the tools alike: it removes the new files of the
// saves under way (removePendingFile), runs the caller's last step (the terminal
// put back) and ends the process by the same signal, so that its parent sees the
// status it expects. Every ending signal waits while the handler runs, so a second
// one close behind the first cannot cut it short. A signal that was ignored when
// the program started stays ignored.
//
// Platform code: platform/ending_signals.cpp is the POSIX version;
// platform/windows.cpp answers the console's control events (SetConsoleCtrlHandler:
// Ctrl+C, Ctrl+Break, the window closed, logging off) and a crash behind the same
// functions.

#include <string>

// Crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP) are
// answered only where nobody else (a sanitizer) has claimed them.
enum class CrashSignals { left, answered };

// lastStep must be async-signal-safe; null when there is nothing more to do. The
// handler stays until the signal comes; installing again replaces the last step.
// A write beyond the file size limit (ulimit -f) then fails with EFBIG, a full disk
// to the program, instead of ending it with SIGXFSZ and leaving the new file behind;
// a write to a pipe nobody reads fails with EPIPE instead of ending it with SIGPIPE.
void answerEndingSignals(void (*lastStep)() = nullptr, CrashSignals crashes = CrashSignals::left);

// Holds the ending signals back while it lives, where a signal between two steps
// would part what must agree (a new file's name and the record of it for
// removePendingFile; the moves of a tool's several files over their targets); a
// signal that came meanwhile arrives when it ends. It holds them in the calling
// thread: the program holds them only where no other thread of its own runs.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    // The signal mask before, on a POSIX system (a sigset_t); Windows holds its
    // console events back with a lock and keeps nothing here.
    alignas(8) unsigned char previous_[128] = {};
};

// The new files of the saves under way, recorded here for the handler to remove:
// the safe replace records each one it creates and forgets it once it replaced the
// target or was removed. A tool writes its few outputs side by side and renames
// them only once all are written, so a few are kept at once.
// Returns the slot hostPath is kept in, or -1 when it cannot be kept (then an
// ending leaves that new file behind); forgetting slot -1 does nothing.
int recordPendingFile(const std::string& hostPath);
void forgetPendingFile(int slot);

// Removes the new files of the saves under way, if any: async-signal-safe, for
// the handlers that end the program.
void removePendingFile();
