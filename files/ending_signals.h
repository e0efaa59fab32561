#pragma once
// The ways the system ends the program from outside (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT; on request the crashes too), answered by one handler for the screens
// and the tools alike: it removes the new file of the save under way
// (removePendingFile), runs the caller's last step (the terminal put back) and ends
// the process by the same signal, so that its parent sees the status it expects.
// A signal that was ignored when the program started stays ignored.
//
// Platform code: this is the POSIX version; a Windows console would answer its
// control events (SetConsoleCtrlHandler) behind the same function.

// Crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) are answered only where
// nobody else (a sanitizer) has claimed them.
enum class CrashSignals { left, answered };

// lastStep must be async-signal-safe; null when there is nothing more to do. The
// handler stays until the signal comes; installing again replaces the last step.
void answerEndingSignals(void (*lastStep)() = nullptr, CrashSignals crashes = CrashSignals::left);
