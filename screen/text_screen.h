#pragma once
// The program's screen: 25 rows by 80 columns of cells (a code page 437 character
// and an attribute byte), rows and columns counted from 1. Every console operation
// and every cell primitive works on this one array; the terminal back end only
// presents it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/terminal.h"

class TextScreen {
public:
    explicit TextScreen(Terminal& terminal);

    // Console operations.
    void moveCursor(int row, int column);
    void setCursorShape(bool visible, int firstLine, int lastLine);
    int cursorRow() const { return cursor_.row; }
    int cursorColumn() const { return cursor_.column; }
    const CursorState& cursor() const { return cursor_; }
    void setColors(int foreground, int background);
    void writeText(std::string_view text);
    void writeTextLine(std::string_view text);
    int charAt(int row, int column) const;
    void clearScreen();
    // The next key as its key-pair text. Shows the screen first, then waits for the
    // key without using the processor, so the callers' loops that call it "until a
    // key arrives" never spin.
    std::string readKey();
    void tone(int frequency, int ticks);
    void errorTone() { tone(500, 2); }  // the program's one tone
    int isMonochrome() const;           // -1 monochrome, 0 colour

    // Hides the cursor and puts it at the cell, the way every write is prepared.
    void moveCursorHidden(int row, int column);
    // Shows the screen now (before work that takes a while).
    void present();

    // Direct cell access for the primitives; (row, column) must lie on the screen.
    Cell& cellAt(int row, int column);
    const Cell& cellAt(int row, int column) const;
    const ScreenCells& cells() const { return cells_; }
    std::uint8_t currentAttribute() const { return attribute_; }
    static bool onScreen(int row, int column);

private:
    Terminal& terminal_;
    ScreenCells cells_{};
    CursorState cursor_{};
    std::uint8_t attribute_ = 0x07;
};

// The attribute byte that setColors gives: background AND 7 in bits 4-6,
// foreground AND 15 in bits 0-3, blink when the foreground is 16 or more.
std::uint8_t attributeFor(int foreground, int background);

// The PC's monochrome test on the low byte of the equipment word: bits 4 and 5 both
// set mean an 80x25 monochrome display. -1 true, 0 false.
int isMonochromeEquipment(std::uint8_t equipmentByte);

// Writes a text at a cell, hiding the cursor first as every write does.
void writeAt(TextScreen& screen, int row, int column, std::string_view text);

// Calls readKey until it returns a key, the one way every wait for a key is made.
std::string awaitKey(TextScreen& screen);

// A buffer of saved cells (character + 256 x attribute), indexed from 1.
class CellBuffer {
public:
    explicit CellBuffer(int words) : words_(static_cast<std::size_t>(words)) {}
    std::uint16_t& operator[](int k);
    std::uint16_t operator[](int k) const;
    int size() const { return static_cast<int>(words_.size()); }

private:
    std::vector<std::uint16_t> words_;
};

// Cell primitives; argument order is column before row. They write the cells
// directly and never touch the cursor or the current colours.
void drawBox(TextScreen& screen, int left, int top, int right, int bottom, int foreground,
             int background, int shadow);
void saveRect(const TextScreen& screen, int left, int top, int right, int bottom, CellBuffer& buffer);
void restoreRect(TextScreen& screen, int left, int top, int right, int bottom, const CellBuffer& buffer);
