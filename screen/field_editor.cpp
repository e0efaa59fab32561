#include "screen/field_editor.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/typed_name.h"
#include "base/typed_number.h"
#include "screen/cp437.h"
#include "screen/keys.h"

namespace {
constexpr int blankCode = static_cast<unsigned char>(cp437::shade);
static_assert(cp437::shade == blankCell, "a field's empty cell is the one the number rule knows");
constexpr int space = ' ';

// Cursor scan lines: underline while overwriting, block while inserting.
constexpr int overwriteFirstLine = 12, insertFirstLine = 1, cursorLastLine = 14;

// Ordinary keys a field takes besides Backspace, Enter and ESC. A number field
// takes the decimal comma as the point it stands for.
constexpr std::string_view numberKeys = "0123456789.,- ";
// A name field also takes the space key, which only leaves a blank cell.
constexpr auto nameKeys = [] {
    std::array<char, typedNameCharacters.size() + 1> keys{};
    std::copy(typedNameCharacters.begin(), typedNameCharacters.end(), keys.begin());
    keys.back() = ' ';
    return keys;
}();

// The one field being edited: its cells are the only copy of its text meanwhile.
struct Field {
    TextScreen& screen;
    int row;
    int first;
    int last;

    int width() const { return last - first + 1; }
    int at(int column) const { return screen.charAt(row, column); }
    bool blankAt(int column) const { return at(column) == blankCode; }
    void put(int column, int code) const {
        screen.moveCursorHidden(row, column);
        screen.writeText(std::string(1, static_cast<char>(code)));
    }
    void write(int column, std::string_view text) const {
        screen.moveCursorHidden(row, column);
        screen.writeText(text);
    }
    void paintBlank() const {
        for (int c = first; c <= last; ++c) put(c, blankCode);
    }
    // Cells from..last move one column left; the last cell becomes blank.
    void pullLeft(int from) const {
        for (int c = from; c <= last; ++c) put(c - 1, at(c));
        put(last, blankCode);
    }
    // Cells from..last - 1 move one column right; the character at last is lost.
    void pushRight(int from) const {
        for (int c = last; c > from; --c) put(c, at(c - 1));
    }
};

bool isExtendedEditKey(int scanCode) {
    switch (scanCode) {
        case key::del: case key::insert: case key::end: case key::home: case key::left:
        case key::right: case key::down: case key::up: case key::pageDown: case key::pageUp:
        case key::f1:
            return true;
        default:
            return false;
    }
}

bool isAccepted(FieldKind kind, int keyCode, int scanCode) {
    if (keyCode == 0) return isExtendedEditKey(scanCode);
    if (keyCode == key::backspace || keyCode == key::enter || keyCode == key::escape) return true;
    switch (kind) {
        case FieldKind::number: return numberKeys.find(static_cast<char>(keyCode)) != std::string_view::npos;
        case FieldKind::name:
            return std::find(nameKeys.begin(), nameKeys.end(), static_cast<char>(keyCode)) != nameKeys.end();
        case FieldKind::freeText: break;
    }
    return keyCode >= 32;
}

bool isEndingKey(int keyCode, int scanCode) {
    if (keyCode == key::enter || keyCode == key::escape) return true;
    return keyCode == 0 && (scanCode == key::f1 || scanCode == key::up || scanCode == key::pageUp ||
                            scanCode == key::down || scanCode == key::pageDown);
}

// A name or free-text field: hand the text back and show it as it will be kept.
void finishText(const Field& field, FieldKind kind, std::string& text) {
    std::string compact, padded;
    for (int c = field.first; c <= field.last; ++c) {
        const int ch = field.at(c);
        if (ch != blankCode && ch != space) compact += static_cast<char>(ch);
        padded += ch == blankCode ? ' ' : static_cast<char>(ch);
    }
    field.paintBlank();
    text = kind == FieldKind::name ? compact : padded;
    field.write(field.first, text);
}

// A number field: the check of its cells (base/typed_number.h), the tones it
// sounds, and the text it keeps shown. False when the text fails; the field is
// then left as it is.
bool finishNumber(const Field& field, float& value, std::string& numberText) {
    std::string cells;
    for (int c = field.first; c <= field.last; ++c) cells += static_cast<char>(field.at(c));
    const TakenNumber taken = takeNumberCells(cells);
    for (int t = 0; t < taken.tones; ++t) field.screen.errorTone();
    if (!taken.letGo) return false;

    field.write(field.first, taken.kept);
    for (int c = field.first + static_cast<int>(taken.kept.size()); c <= field.last; ++c) field.put(c, blankCode);
    numberText = taken.text;
    value = taken.value;
    if (value == 0.0f) field.write(field.first, numberText);
    return true;
}

// What the field edits: its kind and where the text it starts from and hands
// back lives; a number field hands back its value too.
struct Edited {
    FieldKind kind;
    std::string& text;
    float* value = nullptr;
};

// Edits the field until an ending key that its content lets through.
void editCells(const Field& field, const Edited& edited, int& keyCode, int& scanCode) {
    TextScreen& screen = field.screen;
    const int row = field.row;
    const int firstColumn = field.first;
    const int lastColumn = field.last;

    field.paintBlank();
    // A start text never reaches past the field's last cell.
    if (!edited.text.empty())
        field.write(firstColumn, std::string_view(edited.text).substr(0, static_cast<std::size_t>(field.width())));

    int column = firstColumn;
    int insPresses = 2;  // even: overwrite mode, odd: insert mode
    for (;;) {
        const bool inserting = insPresses % 2 == 1;
        screen.moveCursor(row, column);
        screen.setCursorShape(true, inserting ? insertFirstLine : overwriteFirstLine, cursorLastLine);

        const std::string k = awaitKey(screen);
        keyCode = key::keyCodeOf(k);
        scanCode = key::scanCodeOf(k);
        if (edited.kind == FieldKind::number && keyCode == ',') keyCode = scanCode = '.';
        if (!isAccepted(edited.kind, keyCode, scanCode)) {
            screen.errorTone();
            continue;
        }

        if (isEndingKey(keyCode, scanCode)) {
            if (edited.kind != FieldKind::number) {
                finishText(field, edited.kind, edited.text);
                break;
            }
            if (finishNumber(field, *edited.value, edited.text)) break;
            continue;  // the number must be corrected first
        }

        const int next = std::min(column + 1, lastColumn);
        if (keyCode == key::backspace) {
            if (column > firstColumn) {
                field.pullLeft(column);
                --column;
            }
        } else if (keyCode == space) {
            if (inserting) field.pushRight(column);
            field.put(column, blankCode);
            column = next;
        } else if (keyCode != 0) {
            if (inserting) field.pushRight(column);
            field.put(column, keyCode);
            column = next;
        } else {
            switch (scanCode) {
                case key::del:
                    field.pullLeft(column + 1);
                    break;
                case key::left:
                    if (column > firstColumn) --column;
                    break;
                case key::right:
                    if (column < lastColumn) ++column;
                    break;
                case key::home: {
                    int c = firstColumn;
                    while (c < lastColumn && field.blankAt(c)) ++c;
                    column = field.blankAt(c) ? firstColumn : c;
                    break;
                }
                case key::end: {
                    int c = lastColumn;
                    while (c > firstColumn && field.blankAt(c)) --c;
                    column = c;
                    break;
                }
                case key::insert:
                    ++insPresses;
                    break;
                default:
                    break;
            }
        }
    }
    screen.setCursorShape(false, 0, 0);
}
}  // namespace

void editField(TextScreen& screen, const FieldPlace& place, float& value, std::string& numberText, int& keyCode,
               int& scanCode) {
    editCells({screen, place.row, place.firstColumn, place.lastColumn}, {FieldKind::number, numberText, &value},
              keyCode, scanCode);
}

void editField(TextScreen& screen, const FieldPlace& place, FieldKind kind, std::string& text, int& keyCode,
               int& scanCode) {
    editCells({screen, place.row, place.firstColumn, place.lastColumn}, {kind, text}, keyCode, scanCode);
}
