/*
 * Keeps the screen as an array of character and attribute cells with a cursor and current colours,
 * all changed in memory only. The terminal gets the cells and cursor when a key is read, a tone
 * sounds or present is called. Text goes in at the cursor in the current colours, while boxes and
 * saved rectangles reach cells directly through cellAt, which throws for a position off the
 * screen.
 */
#include "screen/text_screen.h"

#include <string>

#include "base/program_end.h"

namespace {
// Rows follow one another from index 0: (1,1) gives 0, (2,1) gives 80, (25,80) gives 1999. Nothing
// is checked here, and (1,81) would also give 80, so callers test onScreen first.
std::size_t indexOf(int row, int column) {
    return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
}
}  // namespace

// The terminal is held by reference and must outlive the screen.
TextScreen::TextScreen(Terminal& terminal) : terminal_(terminal) {}

bool TextScreen::onScreen(int row, int column) {
    return row >= 1 && row <= screenRows && column >= 1 && column <= screenColumns;
}

Cell& TextScreen::cellAt(int row, int column) {
    if (!onScreen(row, column))
        throw FatalError("cella dello schermo fuori dai limiti: riga " + std::to_string(row) + ", colonna " +
                         std::to_string(column));
    return cells_[indexOf(row, column)];
}

const Cell& TextScreen::cellAt(int row, int column) const {
    return const_cast<TextScreen*>(this)->cellAt(row, column);
}

void TextScreen::moveCursor(int row, int column) {
    cursor_.row = row;
    cursor_.column = column;
}

void TextScreen::setCursorShape(bool visible, int firstLine, int lastLine) {
    cursor_.visible = visible;
    // Hiding keeps the last scan lines, so the zeros from moveCursorHidden never reach the
    // cursor's shape.
    if (visible) {
        cursor_.firstLine = firstLine;
        cursor_.lastLine = lastLine;
    }
}

void TextScreen::moveCursorHidden(int row, int column) {
    setCursorShape(false, 0, 0);
    moveCursor(row, column);
}

// Packs the foreground into bits 0-3 and the background into bits 4-6; a foreground from 16 up
// sets bit 7, the blink bit. So (20, 1) gives 16 + 4 + 128 = 148.
std::uint8_t attributeFor(int foreground, int background) {
    int attribute = (background & 7) * 16 + (foreground & 15);
    if (foreground >= 16) attribute += 128;
    return static_cast<std::uint8_t>(attribute);
}

void TextScreen::setColors(int foreground, int background) { attribute_ = attributeFor(foreground, background); }

void TextScreen::writeText(std::string_view text) {
    for (char c : text) {
        // Past the last cell nothing is shown; no caller writes there.
        if (onScreen(cursor_.row, cursor_.column))
            cells_[indexOf(cursor_.row, cursor_.column)] = {static_cast<std::uint8_t>(c), attribute_};
        // Column 80 wraps to column 1 of the next row. Nothing scrolls: after the last cell the
        // cursor stands on row 26.
        if (++cursor_.column > screenColumns) {
            cursor_.column = 1;
            ++cursor_.row;
        }
    }
}

// A text that ends in column 80 has already wrapped, so the cursor then moves down a second row.
void TextScreen::writeTextLine(std::string_view text) {
    writeText(text);
    cursor_.column = 1;
    ++cursor_.row;
}

int TextScreen::charAt(int row, int column) const { return cellAt(row, column).character; }

void TextScreen::clearScreen() {
    cells_.fill(Cell{' ', attribute_});
    moveCursor(1, 1);
}

std::string TextScreen::readKey() {
    terminal_.present(cells_, cursor_);
    return terminal_.waitKey();
}

std::string awaitKey(TextScreen& screen) {
    std::string k;
    // An empty text carries no key, so callers can take its first and last characters as codes.
    do k = screen.readKey();
    while (k.empty());
    return k;
}

void TextScreen::tone(int frequency, int ticks) {
    terminal_.present(cells_, cursor_);
    terminal_.tone(frequency, ticks);
}

void TextScreen::present() { terminal_.present(cells_, cursor_); }

// Gives -1 for true and 0 for false; both bits must be set, so 0x30 gives -1 and 0x20 gives 0.
int isMonochromeEquipment(std::uint8_t equipmentByte) { return (equipmentByte & 0x30) == 0x30 ? -1 : 0; }

int TextScreen::isMonochrome() const {
    // A terminal without colours stands for the monochrome adapter: initial video
    // mode 80x25 monochrome (bits 4-5 = 11) rather than 80x25 colour (10).
    const std::uint8_t equipment = terminal_.hasColours() ? 0x20 : 0x30;
    return isMonochromeEquipment(equipment);
}

// Indices run from 1 to size().
std::uint16_t& CellBuffer::operator[](int k) {
    if (k < 1 || k > size()) throw FatalError("indice della memoria delle celle fuori dai limiti: " + std::to_string(k));
    return words_[static_cast<std::size_t>(k - 1)];
}

std::uint16_t CellBuffer::operator[](int k) const { return const_cast<CellBuffer&>(*this)[k]; }

void drawBox(TextScreen& screen, int left, int top, int right, int bottom, int foreground, int background,
             int shadow) {
    // Unlike attributeFor, this does not mask the background, so one of 8 to 15 sets bit 7.
    const auto a = static_cast<std::uint8_t>(background * 16 + foreground);
    auto put = [&](int row, int column, unsigned char character) {
        screen.cellAt(row, column) = {character, a};
    };
    put(top, left, 218);
    put(bottom, left, 192);
    for (int c = left + 1; c <= right - 1; ++c) {
        put(top, c, 196);
        put(bottom, c, 196);
    }
    put(top, right, 191);
    put(bottom, right, 217);
    for (int r = top + 1; r <= bottom - 1; ++r) {
        put(r, left, 179);
        put(r, right, 179);
    }
    // The shadow needs one row below and two columns to the right, so bottom may be at most 24 and
    // right at most 78, or cellAt throws.
    if (shadow != 0) {
        // Dark grey on black over the cells, whose characters stay visible.
        for (int c = left + 2; c <= right + 2; ++c) screen.cellAt(bottom + 1, c).attribute = 8;
        for (int r = top + 1; r <= bottom; ++r) {
            screen.cellAt(r, right + 1).attribute = 8;
            screen.cellAt(r, right + 2).attribute = 8;
        }
    }
}

// Stores the cells row by row, one word each: 'A' (65) with attribute 7 becomes 65 + 256 * 7 =
// 1857. The buffer needs a word for every cell of the rectangle.
void saveRect(const TextScreen& screen, int left, int top, int right, int bottom, CellBuffer& buffer) {
    int k = 1;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c, ++k) {
            const Cell& cell = screen.cellAt(r, c);
            buffer[k] = static_cast<std::uint16_t>(cell.character + 256 * cell.attribute);
        }
}

// Must get the same corners as saveRect, since the buffer holds no dimensions and another width
// would shift the rows. 1857 splits back into 65 and 7.
void restoreRect(TextScreen& screen, int left, int top, int right, int bottom, const CellBuffer& buffer) {
    int k = 1;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c, ++k)
            screen.cellAt(r, c) = {static_cast<std::uint8_t>(buffer[k] & 255),
                                   static_cast<std::uint8_t>(buffer[k] / 256)};
}

// Leaves the cursor hidden behind the text; a caller that wants it visible must show it again.
void writeAt(TextScreen& screen, int row, int column, std::string_view text) {
    screen.moveCursorHidden(row, column);
    screen.writeText(text);
}
