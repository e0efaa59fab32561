/*
 * Runs the field editor on scripted key texts and checks what it leaves behind: painted cells,
 * colours, cursor, tones and the texts, number and key pair it hands back. A Desk couples a
 * scripted terminal with a screen, and a FieldCall carries the arguments in and the results out.
 * Keys are queued first, then one edit runs either to an ending key or until the script is used
 * up. That second outcome is wanted in many tests, because it freezes the field in the middle of
 * editing. The rows of a table share nothing, since each run starts from a new Desk.
 */
#include "base/typed_name.h"
#include "screen/field_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/keys.h"
#include "tests/support/key_texts.h"
#include "tests/support/scripted_terminal.h"
#include "screen/text_screen.h"

namespace {
using Script = std::vector<std::string>;

// The field stands clear of the left edge, so there is a neighbouring cell on either side of it
// whose contents can be checked.
constexpr int fieldRow = 10;
constexpr int fieldFirst = 20;
// An attribute holds the background in its high hex digit and the foreground in its low one.
// Colours 15 on 1 give 0x1F, while 0 on 15 is expected as 0x70, so a background of 15 counts as 7
// here.
constexpr std::uint8_t fieldAttribute = 0x70;   // black on light grey, set before editing
constexpr std::uint8_t screenAttribute = 0x1F;  // white on blue around the field

// What a call handed in and what it handed back.
struct FieldCall {
    FieldKind kind = FieldKind::name;
    // Number of cells; the field runs from fieldFirst to fieldFirst + width - 1, both included.
    int width = 5;
    // The three texts serve both ways: the start text goes in and the edited text comes back in
    // the same string. Which one takes part depends on kind.
    std::string numberText{};
    std::string compactText{};
    std::string paddedText{};
    // No test enters -99, so finding it after a call shows that no number was handed back. The -1
    // in the two codes below does the same, as the expected codes are zero or more.
    float value = -99.0f;
    int keyCode = -1;
    int scanCode = -1;
    bool returned = false;  // false: the script ran out while a key was awaited
};

// A screen in white on blue with the editing colours set, as the screens leave it.
struct Desk {
    ScriptedTerminal terminal;
    // Bound to the terminal above, which must therefore be declared first: members are constructed
    // in order of declaration and destroyed in reverse.
    TextScreen screen{terminal};

    // The two colour pairs keep the editor's writes apart from the background. Clearing happens
    // under the first pair, so a cell that later carries the second pair was written afterwards,
    // and one that still carries the first was left alone.
    Desk() {
        screen.setColors(15, 1);
        screen.clearScreen();
        screen.setColors(0, 15);
    }

    // Has to come before edit, which does not give control back between keys.
    void queue(const Script& keys) {
        for (const std::string& k : keys) terminal.press(k);
    }

    // Makes one editor call and records how it ended. When the script runs dry, the exception
    // unwinds out of editField, but the screen and the recorded tones belong to the Desk and keep
    // the state they had while the next key was awaited.
    void edit(FieldCall& call) {
        try {
            // The last column is inclusive: width 5 gives columns 20 to 24.
            const FieldPlace place{fieldRow, fieldFirst, fieldFirst + call.width - 1};
            // A name field edits its compact text, a free-text field its padded text.
            if (call.kind == FieldKind::number)
                editField(screen, place, call.value, call.numberText, call.keyCode, call.scanCode);
            else
                editField(screen, place, call.kind,
                          call.kind == FieldKind::name ? call.compactText : call.paddedText, call.keyCode,
                          call.scanCode);
            call.returned = true;
        } catch (const ScriptExhausted&) {
            // Only the end of the script counts as an expected way out; another exception passes
            // through and fails the test.
            call.returned = false;
        }
    }

    // The field's characters, a blank cell shown as '#'.
    std::string cells(int width) const {
        std::string text;
        for (int c = fieldFirst; c < fieldFirst + width; ++c) {
            // charAt gives the character code as an int, so the shade constant is converted to
            // unsigned char before comparing; as a signed char it could be negative and never
            // match. A real space is kept as ' ', which lets the tables tell it from a blank cell:
            // "A ##" is a letter, a space and two blank cells.
            const int ch = screen.charAt(fieldRow, c);
            text += ch == static_cast<unsigned char>(cp437::shade) ? '#' : static_cast<char>(ch);
        }
        return text;
    }

    // Everything the editor writes is in the editing colours, and nothing beyond the field changes.
    void expectOnlyFieldPainted(int width) const {
        for (int c = fieldFirst; c < fieldFirst + width; ++c)
            EXPECT_EQ(screen.cellAt(fieldRow, c).attribute, fieldAttribute) << "column " << c;
        // The cells just before and just after the field must still be as clearScreen left them,
        // which catches a shift or a repaint that runs one cell too far.
        for (int c : {fieldFirst - 1, fieldFirst + width}) {
            EXPECT_EQ(screen.charAt(fieldRow, c), ' ') << "column " << c;
            EXPECT_EQ(screen.cellAt(fieldRow, c).attribute, screenAttribute) << "column " << c;
        }
    }

    // Returns how many tones sounded and on the way checks that each is the same 500, 2 tone, so
    // tests need to compare only the count.
    int tones() const {
        for (const RecordedTone& t : terminal.tones()) EXPECT_EQ(t, (RecordedTone{500, 2}));
        return static_cast<int>(terminal.toneCount());
    }
};

// Builds a script with one key per character, followed by the keys in after: typed("12",
// {enterKey}) gives "1", "2", Enter.
Script typed(const std::string& text, Script after = {}) {
    Script keys;
    for (char ch : text) keys.push_back(std::string(1, ch));
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
}

// A number that reads ends editing; the decimal comma enters a point, which the
// field shows and hands back and the check at the end counts as one.
TEST(FieldEditorNumber, ValidNumbersAreShownLeftAlignedAndRead) {
    struct Row {
        const char* name;
        std::string start;
        Script keys;
        float value;
        std::string numberText;
        std::string cells;
    };
    // The cursor starts on the first cell in overwrite mode, so typing 1 over "987" gives 187. A
    // typed space makes a blank cell, and blank cells are closed up at the end: "1 2" typed
    // returns as "12". A space in a start text is a real character, so "1 2" stays as it is in the
    // text and on the screen, yet still reads as 12.
    const std::vector<Row> rows = {
        {"typed 1 2", "", typed("12", {enterKey}), 12.0f, "12", "12####"},
        {"empty field", "", {enterKey}, 0.0f, "0", "0#####"},
        {"blank blank minus 5", "", typed("  -5", {enterKey}), -5.0f, "-5", "-5####"},
        {"1 blank 2", "", typed("1 2", {enterKey}), 12.0f, "12", "12####"},
        {"gap before the number", "", {rightKey, rightKey, rightKey, "7", enterKey}, 7.0f, "7", "7#####"},
        {"start text kept", "2.5", {enterKey}, 2.5f, "2.5", "2.5###"},
        {"spaces of a start text skipped in reading", "1 2", {enterKey}, 12.0f, "1 2", "1 2###"},
        {"start text overwritten", "987", typed("1", {enterKey}), 187.0f, "187", "187###"},
        {"backspace", "12", {endKey, backspaceKey, enterKey}, 2.0f, "2", "2#####"},
        {"leading point", "", typed(".5", {enterKey}), 0.5f, ".5", ".5####"},
        {"trailing point", "", typed("5.", {enterKey}), 5.0f, "5.", "5.####"},
        {"negative fraction", "", typed("-12.75", {enterKey}), -12.75f, "-12.75", "-12.75"},
        {"nearest single of 0.1", "", typed("0.1", {enterKey}), 0.1f, "0.1", "0.1###"},
        {"nearest single of 3.1416", "", typed("3.1416", {enterKey}), 3.1416f, "3.1416", "3.1416"},
        {"six digits", "", typed("123456", {enterKey}), 123456.0f, "123456", "123456"},
        {"minus sign alone reads as 0", "", typed("-", {enterKey}), 0.0f, "0", "0#####"},
        {"point alone reads as 0", "", typed(".", {enterKey}), 0.0f, "0", "0#####"},
        // A zero only has its first cell replaced by "0"; the text handed back is "0".
        {"zero with a point", "", typed("0.0", {enterKey}), 0.0f, "0", "0.0###"},
        {"minus zero", "", typed("-0", {enterKey}), 0.0f, "0", "00####"},
        {"comma: 1,5", "", typed("1,5", {enterKey}), 1.5f, "1.5", "1.5###"},
        {"comma: leading", "", typed(",25", {enterKey}), 0.25f, ".25", ".25###"},
        {"comma: negative", "", typed("-4,75", {enterKey}), -4.75f, "-4.75", "-4.75#"},
        {"comma alone reads as 0", "", typed(",", {enterKey}), 0.0f, "0", "0#####"},
        {"comma inserted into a start text", "15", {rightKey, insKey, ",", enterKey}, 1.5f, "1.5", "1.5###"},
        {"comma overwrites a point", "2.5", {rightKey, ",", enterKey}, 2.5f, "2.5", "2.5###"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Desk desk;
        FieldCall call{.kind = FieldKind::number, .width = 6, .numberText = row.start, .compactText = "untouched",
                       .paddedText = "untouched"};
        desk.queue(row.keys);
        desk.edit(call);
        ASSERT_TRUE(call.returned);
        // Compared exactly, without a tolerance: 0.1 and 3.1416 have to come out as the very float
        // that the compiler makes of the literal.
        EXPECT_EQ(call.value, row.value);
        EXPECT_EQ(call.numberText, row.numberText);
        EXPECT_EQ(desk.cells(6), row.cells);
        EXPECT_EQ(call.keyCode, key::enter);
        // Enter gives its own code in both places. Extended keys differ: they give key code 0 and
        // tell themselves apart by the scan code.
        EXPECT_EQ(call.scanCode, key::enter);
        EXPECT_EQ(call.compactText, "untouched");
        EXPECT_EQ(call.paddedText, "untouched");
        EXPECT_EQ(desk.tones(), 0);
        desk.expectOnlyFieldPainted(6);
    }
}

// An invalid number sounds one tone for each non-blank cell before the first
// minus and one for a second minus or point (a comma beside a point, or a second
// comma, is two points), and editing goes on with the cursor where it stood at
// the Enter. The same call then takes the corrected text.
TEST(FieldEditorNumber, InvalidNumbersAreRefusedUntilCorrected) {
    struct Row {
        const char* name;
        std::string start;
        std::string text;  // typed before the refused Enter
        int tones;
        std::string refusedCells;
        Script correction;  // then Enter again
        float value;
        std::string numberText;
        std::string correctedCells;
    };
    // In "1-2-3" the 1 before the first minus costs one tone and the second minus another, so two.
    // In "--1.." nothing stands before the first minus, and the doubled minus and doubled point
    // together cost a single tone. Its correction deletes the first minus, then End lands on the
    // second point and Backspace removes the one to its left, leaving "-1.".
    const std::vector<Row> rows = {
        {"5-3", "", "5-3", 1, "5-3###", {homeKey, delKey}, -3.0f, "-3", "-3####"},
        {"1.2.3", "", "1.2.3", 1, "1.2.3#", {backspaceKey, backspaceKey}, 1.2f, "1.2", "1.2###"},
        {"--1", "", "--1", 1, "--1###", {homeKey, delKey}, -1.0f, "-1", "-1####"},
        {"two digits before the minus", "", "12-3", 2, "12-3##", {homeKey, delKey, delKey}, -3.0f, "-3", "-3####"},
        {"a digit, then two minus signs", "", "1-2-3", 2, "1-2-3#", {homeKey, delKey, delKey, delKey}, -3.0f, "-3",
         "-3####"},
        {"two minus signs and two points: one tone more", "", "--1..", 1, "--1..#",
         {homeKey, delKey, endKey, backspaceKey}, -1.0f, "-1.", "-1.###"},
        {"a point before the minus", "", ".-5", 1, ".-5###", {homeKey, delKey}, -5.0f, "-5", "-5####"},
        {"a space is not blank before the minus", " -5", "", 1, " -5###", {homeKey, delKey}, -5.0f, "-5", "-5####"},
        {"1,5,", "", "1,5,", 1, "1.5.##", {endKey, delKey}, 1.5f, "1.5", "1.5###"},
        {"1.5,", "", "1.5,", 1, "1.5.##", {endKey, delKey}, 1.5f, "1.5", "1.5###"},
        {"1,,5", "", "1,,5", 1, "1..5##", {homeKey, rightKey, delKey}, 1.5f, "1.5", "1.5###"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Desk desk;
        // The number is preset so that the check after the refusal can show it was not
        // overwritten.
        FieldCall call{.kind = FieldKind::number, .width = 6, .numberText = row.start, .value = -99.0f};
        desk.queue(typed(row.text, {enterKey}));
        desk.edit(call);
        ASSERT_FALSE(call.returned) << "an invalid number must not end editing";
        EXPECT_EQ(desk.tones(), row.tones);
        EXPECT_EQ(desk.cells(6), row.refusedCells);
        EXPECT_EQ(call.value, -99.0f);
        // Awaiting the next key with the cursor where it stood at the Enter.
        const CursorState& atEnter = desk.terminal.cursorAtLastKey();
        EXPECT_EQ(desk.screen.cursor().column, atEnter.column);
        // Holds because no text here is longer than five characters in a field of six: each key
        // moves the cursor on by one cell, and the last column never stops it early.
        EXPECT_EQ(desk.screen.cursor().column, fieldFirst + static_cast<int>(row.text.size()));
        EXPECT_TRUE(desk.screen.cursor().visible);
        // The cursor's first line shows the mode: 12 while overwriting, 1 while inserting.
        EXPECT_EQ(desk.screen.cursor().firstLine, 12);

        // The first call was cut off by the exception and cannot be continued, so the whole
        // sequence is repeated on a new Desk, this time with the correction and a second Enter in
        // the same call.
        Desk fixed;
        FieldCall again{.kind = FieldKind::number, .width = 6, .numberText = row.start};
        Script keys = typed(row.text, {enterKey});
        keys.insert(keys.end(), row.correction.begin(), row.correction.end());
        keys.push_back(enterKey);
        fixed.queue(keys);
        fixed.edit(again);
        ASSERT_TRUE(again.returned);
        // The same count as before the correction: neither the correcting keys nor the accepted
        // Enter may add a tone.
        EXPECT_EQ(fixed.tones(), row.tones);
        EXPECT_EQ(again.value, row.value);
        EXPECT_EQ(again.numberText, row.numberText);
        EXPECT_EQ(fixed.cells(6), row.correctedCells);
    }
}

// Each key that can end editing has to pass the same number check. The first run shows that the
// key is refused on "5-3"; the second removes the 5 and presses the same key again, which now ends
// editing with its own pair of codes.
TEST(FieldEditorNumber, NoEndingKeyWorksWhileTheNumberIsInvalid) {
    struct Row {
        const char* name;
        std::string ending;
        int keyCode;
        int scanCode;
    };
    const std::vector<Row> rows = {
        {"Enter", enterKey, 13, 13},       {"ESC", escKey, 27, 27},     {"F1", f1Key, 0, 59},
        {"Up", upKey, 0, 72},              {"PgUp", pageUpKey, 0, 73},  {"Down", downKey, 0, 80},
        {"PgDn", pageDownKey, 0, 81},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Desk desk;
        FieldCall call{.kind = FieldKind::number, .width = 6};
        desk.queue(typed("5-3", {row.ending}));
        desk.edit(call);
        ASSERT_FALSE(call.returned);
        EXPECT_EQ(desk.tones(), 1);
        EXPECT_EQ(desk.cells(6), "5-3###");
        // Three characters were typed, so the cursor waits on the fourth cell; the refused key
        // must not move it, not even Up or Down.
        EXPECT_EQ(desk.screen.cursor().column, fieldFirst + 3);

        Desk fixed;
        FieldCall again{.kind = FieldKind::number, .width = 6};
        fixed.queue(typed("5-3", {row.ending, homeKey, delKey, row.ending}));
        fixed.edit(again);
        ASSERT_TRUE(again.returned);
        EXPECT_EQ(again.keyCode, row.keyCode);
        EXPECT_EQ(again.scanCode, row.scanCode);
        EXPECT_EQ(again.value, -3.0f);
        EXPECT_EQ(fixed.tones(), 1);
    }
}

TEST(FieldEditorNumber, InvalidNumberKeepsTheInsertMode) {
    Desk desk;
    FieldCall call{.kind = FieldKind::number, .width = 6};
    // Ins is pressed after the text and before the refused Enter. Home and 7 then show which mode
    // survived: inserting gives "75-3", whereas overwriting would have given "7-3".
    desk.queue(typed("5-3", {insKey, enterKey, homeKey, "7"}));
    desk.edit(call);
    ASSERT_FALSE(call.returned);
    EXPECT_EQ(desk.tones(), 1);
    EXPECT_EQ(desk.cells(6), "75-3##");
    EXPECT_EQ(desk.screen.cursor().column, fieldFirst + 1);
    EXPECT_EQ(desk.screen.cursor().firstLine, 1) << "still in insert mode";
}

// The state of the field while the next key is awaited, after the keys of each row.
TEST(FieldEditorKeys, EditingKeysChangeCellsAndCursor) {
    struct Row {
        const char* name;
        FieldKind kind;
        int width;
        std::string start;
        Script keys;
        std::string cells;
        int cursorOffset;  // from the first column
        bool inserting;
    };
    // At the last column nothing can be shifted, so a typed character replaces the one there and
    // the cursor stays: "ABCD" in two cells ends as "AD". Inserting in a full field pushes the
    // last character out, "ABCD" to "XABC". Home and End look for the first and last cell that is
    // not blank, and a space from a start text counts as such a cell, so in "  A ##" they stop at
    // offsets 0 and 3. With no such cell, both go to the first column.
    const std::vector<Row> rows = {
        {"start: text shown, cursor on the first cell", FieldKind::name, 5, "AB", {}, "AB###", 0, false},
        {"start: number text", FieldKind::number, 6, "3.5", {}, "3.5###", 0, false},
        {"start: padded text with spaces", FieldKind::freeText, 4, "A ", {}, "A ##", 0, false},
        {"start: too long a text stays inside the field", FieldKind::name, 3, "ABCDEFG", {}, "ABC", 0, false},
        {"overwrite: four characters in two cells", FieldKind::name, 2, "", typed("ABCD"), "AD", 1, false},
        {"overwrite: replaces", FieldKind::name, 4, "ABCD", typed("X"), "XBCD", 1, false},
        {"insert: at the first column of a full field", FieldKind::name, 4, "ABCD", {insKey, "X"}, "XABC", 1, true},
        {"insert: at the last column replaces", FieldKind::name, 3, "ABC", {insKey, endKey, "X"}, "ABX", 2, true},
        {"insert: twice at the last column", FieldKind::name, 3, "ABC", {insKey, endKey, "X", "Y"}, "ABY", 2, true},
        {"Ins twice: overwrite again", FieldKind::name, 3, "ABC", {insKey, insKey, "X"}, "XBC", 1, false},
        {"space overwrite", FieldKind::name, 4, "ABC", {rightKey, " "}, "A#C#", 2, false},
        {"space overwrite at the last column", FieldKind::name, 3, "ABC", {endKey, " "}, "AB#", 2, false},
        {"space insert", FieldKind::name, 4, "ABC", {insKey, rightKey, " "}, "A#BC", 2, true},
        {"space insert at the last column", FieldKind::name, 3, "ABC", {insKey, endKey, " "}, "AB#", 2, true},
        {"space in a free-text field is a blank cell", FieldKind::freeText, 3, "ABC", {" "}, "#BC", 1, false},
        {"backspace on the first column", FieldKind::name, 4, "ABC", {backspaceKey}, "ABC#", 0, false},
        {"backspace in the middle", FieldKind::name, 4, "ABCD", {rightKey, rightKey, backspaceKey}, "ACD#", 1, false},
        {"backspace on the last column", FieldKind::name, 4, "ABCD", {endKey, backspaceKey}, "ABD#", 2, false},
        {"del in the middle", FieldKind::name, 4, "ABCD", {rightKey, delKey}, "ACD#", 1, false},
        {"del on the last column", FieldKind::name, 4, "ABCD", {endKey, delKey}, "ABC#", 3, false},
        {"del on the first column", FieldKind::name, 4, "ABCD", {delKey}, "BCD#", 0, false},
        {"left on the first column", FieldKind::name, 3, "AB", {leftKey}, "AB#", 0, false},
        {"left", FieldKind::name, 3, "AB", {rightKey, rightKey, leftKey}, "AB#", 1, false},
        {"right on the last column", FieldKind::name, 2, "AB", {rightKey, rightKey, rightKey}, "AB", 1, false},
        {"end on A B then blanks: onto the B", FieldKind::name, 5, "AB", {endKey}, "AB###", 1, false},
        {"end on a full field", FieldKind::name, 3, "ABC", {endKey}, "ABC", 2, false},
        {"end on an all-blank field", FieldKind::name, 5, "", {rightKey, rightKey, endKey}, "#####", 0, false},
        {"home on an all-blank field", FieldKind::name, 5, "", {rightKey, rightKey, homeKey}, "#####", 0, false},
        {"home over leading blanks", FieldKind::name, 5, "", typed("  AB", {homeKey}), "##AB#", 2, false},
        {"home onto the last cell", FieldKind::name, 3, "", typed("  A", {homeKey}), "##A", 2, false},
        {"end over an inner blank", FieldKind::name, 5, "", typed("A B", {homeKey, endKey}), "A#B##", 2, false},
        {"home onto a leading space", FieldKind::freeText, 6, "  A ", {endKey, homeKey}, "  A ##", 0, false},
        {"end onto a trailing space", FieldKind::freeText, 6, "  A ", {endKey}, "  A ##", 3, false},
        {"end over spaces only", FieldKind::freeText, 3, "   ", {endKey}, "   ", 2, false},
        {"number: typing over a start text", FieldKind::number, 5, "12", typed("3"), "32###", 1, false},
        {"number: insert before a start text", FieldKind::number, 5, "12", {insKey, "-"}, "-12##", 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Desk desk;
        // The start text goes only into the string that edit passes on for this kind of field.
        FieldCall call{.kind = row.kind, .width = row.width};
        (row.kind == FieldKind::number ? call.numberText : row.kind == FieldKind::name ? call.compactText : call.paddedText) =
            row.start;
        desk.queue(row.keys);
        desk.edit(call);
        // No row holds an ending key, so the cells below are seen in the middle of editing, before
        // blank cells are closed up or turned into spaces.
        ASSERT_FALSE(call.returned);
        EXPECT_EQ(desk.cells(row.width), row.cells);
        // The cursor as presented while the next key is awaited.
        const CursorState& cursor = desk.screen.cursor();
        EXPECT_TRUE(cursor.visible);
        EXPECT_EQ(cursor.row, fieldRow);
        EXPECT_EQ(cursor.column, fieldFirst + row.cursorOffset);
        // Only the first line differs between the modes; the last line is 14 in both, so inserting
        // shows the taller cursor.
        EXPECT_EQ(cursor.firstLine, row.inserting ? 1 : 12);
        EXPECT_EQ(cursor.lastLine, 14);
        EXPECT_EQ(desk.tones(), 0);
        desk.expectOnlyFieldPainted(row.width);
    }
}

TEST(FieldEditorKeys, CursorIsVisibleWhileAKeyIsAwaitedAndHiddenOnReturn) {
    struct Row {
        const char* name;
        Script keys;  // the last is Enter
        int column;   // of the cursor when Enter was asked for
        int firstLine;
    };
    const std::vector<Row> rows = {
        {"at once", {enterKey}, fieldFirst, 12},
        {"after a character", {"A", enterKey}, fieldFirst + 1, 12},
        {"insert mode", {insKey, "A", enterKey}, fieldFirst + 1, 1},
        {"back to overwrite", {insKey, insKey, enterKey}, fieldFirst, 12},
        {"after a refused key", {"A", tabKey, enterKey}, fieldFirst + 1, 12},
    };
    for (FieldKind kind : {FieldKind::number, FieldKind::name, FieldKind::freeText}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", kind " + std::to_string(static_cast<int>(kind)));
            Desk desk;
            FieldCall call{.kind = kind, .width = 5};
            Script keys = row.keys;
            // A number field refuses letters, which would sound a tone and leave the cursor in
            // place. A digit stands in for the letter, so the expected columns hold for each kind.
            if (kind == FieldKind::number)
                for (std::string& k : keys)
                    if (k == "A") k = "7";
            desk.queue(keys);
            desk.edit(call);
            ASSERT_TRUE(call.returned);
            // By now the editor has returned and hidden the cursor, so its state at the Enter has
            // to come from the terminal's record.
            const CursorState& atEnter = desk.terminal.cursorAtLastKey();
            EXPECT_TRUE(atEnter.visible);
            EXPECT_EQ(atEnter.row, fieldRow);
            EXPECT_EQ(atEnter.column, row.column);
            EXPECT_EQ(atEnter.firstLine, row.firstLine);
            EXPECT_EQ(atEnter.lastLine, 14);
            EXPECT_FALSE(desk.screen.cursor().visible);
        }
    }
}

TEST(FieldEditorText, EndOfEditingHandsBackCompactAndPaddedTexts) {
    struct Row {
        const char* name;
        FieldKind kind;
        int width;
        std::string start;
        Script keys;
        std::string compact;
        std::string padded;
        std::string cells;
        int keyCode;
        int scanCode;
    };
    // For "A B" typed into five cells, a name field closes the gap and hands back "AB", showing
    // "AB###". A free-text field keeps the gap, turns its blank cells into spaces and hands back
    // all five characters, "A B  ". An empty free-text field likewise comes back as spaces in its
    // full width.
    const std::vector<Row> rows = {
        {"name: A blank B", FieldKind::name, 5, "", typed("A B", {enterKey}), "AB", "A B  ", "AB###", 13, 13},
        {"free text: A blank B", FieldKind::freeText, 5, "", typed("A B", {enterKey}), "AB", "A B  ", "A B  ", 13, 13},
        {"name: start text", FieldKind::name, 5, "XY", {pageDownKey}, "XY", "XY   ", "XY###", 0, 81},
        {"name: empty", FieldKind::name, 3, "", {escKey}, "", "   ", "###", 27, 27},
        {"free text: empty shows spaces", FieldKind::freeText, 3, "", {enterKey}, "", "   ", "   ", 13, 13},
        {"free text: one cell", FieldKind::freeText, 1, "S", {upKey}, "S", "S", "S", 0, 72},
        {"free text: start spaces kept", FieldKind::freeText, 4, " A  ", {downKey}, "A", " A  ", " A  ", 0, 80},
        {"free text: punctuation", FieldKind::freeText, 4, "", typed(".-_", {pageUpKey}), ".-_", ".-_ ", ".-_ ", 0, 73},
        {"name: file name", FieldKind::name, 12, "", typed("C:\\DATI\\T1", {f1Key}), "C:\\DATI\\T1",
         "C:\\DATI\\T1  ", "C:\\DATI\\T1##", 0, 59},
        {"name: lower case kept", FieldKind::name, 3, "", typed("sn", {enterKey}), "sn", "sn ", "sn#", 13, 13},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Desk desk;
        FieldCall call{.kind = row.kind, .width = row.width, .numberText = "untouched", .value = 7.5f};
        (row.kind == FieldKind::name ? call.compactText : call.paddedText) = row.start;
        desk.queue(row.keys);
        desk.edit(call);
        ASSERT_TRUE(call.returned);
        // A name field is compared by its compact text and a free-text field by its padded text,
        // matching the string that edit passes for each kind.
        EXPECT_EQ(row.kind == FieldKind::name ? call.compactText : call.paddedText,
                  row.kind == FieldKind::name ? row.compact : row.padded);
        EXPECT_EQ(desk.cells(row.width), row.cells);
        EXPECT_EQ(call.keyCode, row.keyCode);
        EXPECT_EQ(call.scanCode, row.scanCode);
        EXPECT_EQ(call.value, 7.5f) << "a text field leaves the number alone";
        EXPECT_EQ(call.numberText, "untouched");
        EXPECT_EQ(desk.tones(), 0);
        EXPECT_FALSE(desk.screen.cursor().visible);
        desk.expectOnlyFieldPainted(row.width);
    }
}

TEST(FieldEditorText, NameFieldTakesEveryListedCharacter) {
    const std::vector<std::string> listed = {"ABCDEFGHILMNOPQR", "STUVZWYJKXabcdef", "ghilmnopqrstuvzw",
                                             "yjkx:\\1234567890"};
    for (const std::string& chunk : listed) {
        SCOPED_TRACE(chunk);
        Desk desk;
        // The field is exactly as wide as the text, so the last character falls on the last column
        // and still has to be taken.
        FieldCall call{.kind = FieldKind::name, .width = static_cast<int>(chunk.size())};
        desk.queue(typed(chunk, {enterKey}));
        desk.edit(call);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(desk.tones(), 0);
        // Equality covers the order as well: a dropped, doubled or changed character would show
        // here even if no tone had sounded.
        EXPECT_EQ(call.compactText, chunk);
    }
}

// A text is one a name field could have produced when typing it into the field,
// one key per character, hands back that very text.
TEST(FieldEditorText, NameFieldTakesWhatTypingCouldHaveProduced) {
    // Compares isTypedName with the editor itself instead of with a list, so the two cannot drift
    // apart unnoticed. The code stands between A and B: a refused one leaves "AB", and so does a
    // space, because its blank cell is closed up. Neither equals the three-character text, so
    // isTypedName must say no to both.
    for (int code = 1; code <= 255; ++code) {
        // These three codes act as keys and are not entered as text: Backspace would delete the A,
        // and Enter or ESC would end editing before the B.
        if (code == key::backspace || code == key::enter || code == key::escape) continue;
        const std::string text = "A" + std::string(1, static_cast<char>(code)) + "B";
        SCOPED_TRACE("code " + std::to_string(code));
        Desk desk;
        FieldCall call{.kind = FieldKind::name, .width = 3};
        desk.queue(typed(text, {enterKey}));
        desk.edit(call);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(isTypedName(text, 3), call.compactText == text);
    }
    // Cases that the loop above does not reach: the empty text, the length limit and the nul byte.
    // The width counts as an inclusive limit, so 36 characters fit in 36 cells and 37 do not. The
    // path and the way up fail because a name field takes neither a slash nor a point. The nul row
    // gives its length explicitly, as the string would otherwise end at the nul.
    struct Row {
        const char* name;
        std::string text;
        int width;
        bool takes;
    } rows[] = {
        {"nothing", "", 36, true},
        {"a drive and directories", "C:\\DISEGNI\\TRAVE", 36, true},
        {"as long as the field", std::string(36, 'A'), 36, true},
        {"one longer than the field", std::string(37, 'A'), 36, false},
        {"300 characters", std::string(300, 'A'), 36, false},
        {"an absolute path", "/etc/TRAVE", 36, false},
        {"a way up", "..\\TRAVE", 36, false},
        {"a blank", "TRAVE 2", 36, false},
        {"a control byte", "TRA\x01VE", 36, false},
        {"a nul byte", std::string("TRA\0VE", 6), 36, false},
    };
    for (const Row& row : rows) EXPECT_EQ(isTypedName(row.text, row.width), row.takes) << row.name;
}

// Every ordinary key, typed into an empty one-cell field: taken (no tone, the cell
// shows it) or refused (a tone, the cell still blank).
TEST(FieldEditorKeys, OrdinaryKeysAcceptedByKind) {
    // The control bytes, which no field takes (Backspace, Enter and ESC aside).
    std::string controls;
    for (char c = 1; c < 32; ++c) controls += c;
    // Each kind fills just one of the two lists, whichever is shorter to state, and the empty one
    // marks the side that follows from it.
    struct Kind {
        const char* name;
        FieldKind kind;
        std::string refused;  // when empty, every code not taken is refused
        std::string taken;    // when empty, every code not refused is taken
    };
    const std::vector<Kind> kinds = {
        {"number", FieldKind::number, "", "0123456789.,- "},
        {"name", FieldKind::name, "", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789:\\ "},
        {"free text", FieldKind::freeText, controls, ""},
    };
    // Converted through unsigned char to match the int that charAt returns.
    const int blank = static_cast<unsigned char>(cp437::shade);
    for (const Kind& kind : kinds) {
        for (int code = 1; code <= 255; ++code) {
            if (code == key::backspace || code == key::enter || code == key::escape) continue;
            SCOPED_TRACE(std::string(kind.name) + " field, code " + std::to_string(code));
            Desk desk;
            FieldCall call{.kind = kind.kind, .width = 1};
            // A single key and nothing after it, so the call has to be cut off and the cell shows
            // that key's effect alone.
            desk.queue({key::ordinary(static_cast<unsigned char>(code))});
            desk.edit(call);
            ASSERT_FALSE(call.returned);
            const char ch = static_cast<char>(code);
            const bool taken = kind.taken.empty() ? kind.refused.find(ch) == std::string::npos
                                                  : kind.taken.find(ch) != std::string::npos;
            EXPECT_EQ(desk.tones(), taken ? 0 : 1);
            // A taken space is a blank cell, and a comma in a number field shows as a point.
            int shown = code;
            // Starts from the typed code and corrects the cases where the cell differs: a refused
            // key leaves the blank, and a space is taken by each kind but also shows as a blank.
            if (!taken || code == ' ') shown = blank;
            if (taken && kind.kind == FieldKind::number && code == ',') shown = '.';
            EXPECT_EQ(desk.screen.charAt(fieldRow, fieldFirst), shown);
        }
    }
}

TEST(FieldEditorKeys, NamedRefusals) {
    struct Row {
        const char* name;
        FieldKind kind;
        std::string keyText;
        bool refused;
        // A refused key leaves the field empty, and an empty number field reads as 0, which is why
        // the refused number rows expect "0" and not an empty text.
        std::string handedBack;  // the number text, the compact text or the padded text without its trailing blanks
    };
    const std::vector<Row> rows = {
        {"name: point", FieldKind::name, ".", true, ""},
        {"name: minus", FieldKind::name, "-", true, ""},
        {"name: underscore", FieldKind::name, "_", true, ""},
        {"name: Tab", FieldKind::name, tabKey, true, ""},
        {"free text: point", FieldKind::freeText, ".", false, "."},
        {"free text: minus", FieldKind::freeText, "-", false, "-"},
        {"free text: underscore", FieldKind::freeText, "_", false, "_"},
        {"free text: Tab", FieldKind::freeText, tabKey, true, ""},
        {"number: letter", FieldKind::number, "a", true, "0"},
        {"number: semicolon", FieldKind::number, ";", true, "0"},
        {"name: comma", FieldKind::name, ",", true, ""},
        {"free text: comma", FieldKind::freeText, ",", false, ","},
        {"name: F2", FieldKind::name, f2Key, true, ""},
        {"number: F2", FieldKind::number, f2Key, true, "0"},
        {"free text: F2", FieldKind::freeText, f2Key, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Desk desk;
        FieldCall call{.kind = row.kind, .width = 3};
        // Enter follows the key under test, so the call returns whether or not that key was taken,
        // and the text handed back shows which it was.
        desk.queue({row.keyText, enterKey});
        desk.edit(call);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(desk.tones(), row.refused ? 1 : 0);
        EXPECT_EQ(call.keyCode, key::enter) << "a refused key does not end editing";
        std::string text = row.kind == FieldKind::number ? call.numberText
                           : row.kind == FieldKind::name ? call.compactText
                                                         : call.paddedText;
        // If the text is all spaces, find_last_not_of gives npos, and npos + 1 wraps round to 0,
        // so the whole text is erased. For ".  " it gives 0, and erasing from 1 leaves ".".
        if (row.kind == FieldKind::freeText) text.erase(text.find_last_not_of(' ') + 1);
        EXPECT_EQ(text, row.handedBack);
    }
}

// Every extended key on a field holding "AB": the eleven known ones are taken, every
// other one is refused with the tone.
TEST(FieldEditorKeys, ExtendedKeysAccepted) {
    // Five of these end editing: 59, 72, 73, 80 and 81, the codes of F1, Up, PgUp, Down and PgDn.
    // The other six edit or move within the field, so for them the call is cut off by the end of
    // the script.
    const std::vector<int> known = {59, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83};
    for (FieldKind kind : {FieldKind::number, FieldKind::name, FieldKind::freeText}) {
        for (int scan = 1; scan <= 255; ++scan) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", scan code " + std::to_string(scan));
            Desk desk;
            // Digits are valid in each of the three kinds, so one start text serves them all and
            // an ending key is not held back by the number check.
            FieldCall call{.kind = kind, .width = 3, .numberText = "12", .compactText = "12", .paddedText = "12"};
            desk.queue({key::extended(scan)});
            desk.edit(call);
            const bool isKnown = std::find(known.begin(), known.end(), scan) != known.end();
            EXPECT_EQ(desk.tones(), isKnown ? 0 : 1);
            // Cells and cursor are compared only for refused keys, which must change nothing. A
            // known key may move the cursor, delete a character or end editing.
            if (!isKnown) {
                EXPECT_FALSE(call.returned);
                EXPECT_EQ(desk.cells(3), "12#");
                EXPECT_EQ(desk.screen.cursor().column, fieldFirst);
            }
        }
    }
}

TEST(FieldEditorKeys, F1EndsEveryKindWithItsKeyPair) {
    struct Row {
        const char* name;
        FieldKind kind;
        std::string start;
    };
    const std::vector<Row> rows = {
        {"number", FieldKind::number, "4"}, {"name", FieldKind::name, "N"}, {"free text", FieldKind::freeText, "S"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Desk desk;
        FieldCall call{.kind = row.kind, .width = 2, .numberText = row.start, .compactText = row.start,
                       .paddedText = row.start};
        // F2 comes first to show that a refused function key leaves the call running; the F1 after
        // it then ends editing. The single tone belongs to F2.
        desk.queue({f2Key, f1Key});
        desk.edit(call);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.keyCode, 0);
        EXPECT_EQ(call.scanCode, 59);
        EXPECT_EQ(desk.tones(), 1) << "F2 is refused with the tone";
        // Leaving with F1 still reads the number and hands it back, just as Enter does.
        if (row.kind == FieldKind::number) {
            EXPECT_EQ(call.value, 4.0f);
            EXPECT_EQ(call.numberText, "4");
        }
    }
}

TEST(FieldEditorKeys, WritesInTheColoursCurrentAtTheCall) {
    Desk desk;
    // Replaces the pair that the Desk set, so a colour fixed inside the editor would show up.
    // Foreground 14 and background 4 make the attribute 0x4E.
    desk.screen.setColors(14, 4);  // yellow on red
    FieldCall call{.kind = FieldKind::name, .width = 4, .compactText = "AB"};
    // Inserting X before "AB" makes the editor write in several ways: the start text, the shifted
    // cells and the field as it stands at the end.
    desk.queue({insKey, "X", enterKey});
    desk.edit(call);
    ASSERT_TRUE(call.returned);
    // All four cells are checked, including the last, which holds no character: blank cells are
    // painted in the current colours too.
    for (int c = fieldFirst; c < fieldFirst + 4; ++c)
        EXPECT_EQ(desk.screen.cellAt(fieldRow, c).attribute, 0x4E) << "column " << c;
    EXPECT_EQ(desk.screen.currentAttribute(), 0x4E) << "the editor sets no colours";
}
}  // namespace
