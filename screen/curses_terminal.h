#pragma once
// The terminal back end on ncursesw: the only part of the program that knows about
// curses. It takes over the terminal on standard input and output, presents the
// 80x25 cells at its top-left corner and reads keys as key-pair texts.

#include <memory>

#include "screen/terminal.h"

// Takes over the terminal. From here until restoreTerminal, SIGINT, SIGTERM, SIGHUP,
// SIGQUIT and a crash put the terminal back before the process ends, after the new
// file of a save under way is removed (files/ending_signals.h), and whatever is
// written to stderr is held back so that it cannot garble the screen. Throws
// FatalError when the terminal cannot be used (TERM missing or unknown).
std::unique_ptr<Terminal> openCursesTerminal();

// Puts the terminal back as it was (modes, colours, cursor, the normal screen) and
// then writes out what was held back from stderr. Does nothing when the terminal is
// not taken over; safe to call more than once and from a signal handler.
void restoreTerminal();
