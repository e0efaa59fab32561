#pragma once
// What a terminal back end provides to the TextScreen: it presents the cell array
// and the cursor, delivers keys as key-pair texts, sounds the tone and tells
// whether the display has colours. Nothing above it knows about curses.

#include <array>
#include <cstdint>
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
