#pragma once
// What a terminal back end provides to the TextScreen: it presents the cell array
// and the cursor, delivers keys as key-pair texts, sounds the tone and tells
// whether the display has colours. Nothing above it knows about curses or the
// Windows console: the back end of this platform (screen/curses_terminal.cpp or
// screen/win32_console_terminal.cpp, the build takes one) is reached through the
// functions at the end.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    bool operator==(const Cell&) const = default;
};

constexpr int screenRows = 25;
constexpr int screenColumns = 80;
using ScreenCells = std::array<Cell, screenRows * screenColumns>;

struct CursorState {
    int row = 1;  // 1-based
    int column = 1;
    bool visible = false;
    int firstLine = 12;  // scan lines of the character cell the cursor covers
    int lastLine = 14;
};

class Terminal {
public:
    virtual ~Terminal() = default;
    // Shows the cells and the cursor as they are now.
    virtual void present(const ScreenCells& cells, const CursorState& cursor) = 0;
    // Blocks until a key arrives; returns its key-pair text (one or two characters).
    virtual std::string waitKey() = 0;
    virtual void tone(int frequency, int ticks) = 0;
    // False for a display without colours, which runs in the monochrome colours.
    virtual bool hasColours() const = 0;
};

// True when standard input and standard output are the terminal the screens can
// take over (a terminal device; on Windows, the console).
bool hasTerminal();

// Takes over the terminal and presents the 80x25 cells at its top-left corner. From
// here until restoreTerminal, the signals that end the program (Ctrl+C, a kill, a
// closed terminal or console window) and a crash put the terminal back before the
// process ends, after the new file of a save under way is removed
// (platform/ending_signals.h), and whatever is written to stderr is held back so
// that it cannot garble the screen. Throws FatalError when the terminal cannot be
// used (TERM missing or unknown, no console).
std::unique_ptr<Terminal> openTerminal();

// Puts the terminal back as it was (modes, colours, cursor, the normal screen or
// the console's own buffer) and then writes out what was held back from stderr.
// Does nothing when the terminal is not taken over; safe to call more than once
// and from a signal handler.
void restoreTerminal();
