/*
 * Exercises a 25-row by 80-column text screen whose rows and columns count from 1, covering
 * colours, cursor movement, wrapping, box drawing, and saving and restoring rectangles. The
 * fixture builds a new screen over a scripted terminal for each test that uses it, so cells and
 * colours never carry over between those tests. Expected values are written as one attribute byte
 * per cell and as character codes, which pins the stored format as well as the look. The box and
 * rectangle tests first fill the screen with varied cells and keep a copy, so a stray write shows
 * up in the comparison.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/program_end.h"
#include "tests/support/scripted_terminal.h"
#include "screen/text_screen.h"

namespace {
struct ScreenFixture : ::testing::Test {
    // Must stay declared before the screen: members are constructed in declaration order, and the
    // screen's constructor takes this terminal.
    ScriptedTerminal terminal;
    TextScreen screen{terminal};
};

// Both ends are included, so columns 78 to 80 give three characters.
std::string rowText(const TextScreen& screen, int row, int first, int last) {
    std::string text;
    for (int c = first; c <= last; ++c) text += static_cast<char>(screen.charAt(row, c));
    return text;
}
}  // namespace

TEST(SetColors, AttributeRule) {
    struct Case {
        const char* name;
        int foreground, background;
        // The background keeps its low 3 bits, shifted to bits 4-6, the foreground its low 4 bits,
        // and a foreground of 16 or more sets bit 7: 17 on 1 gives 1 + 0x10 + 0x80 = 0x91.
        int attribute;
    } cases[] = {
        {"black on light grey through background 15", 0, 15, 0x70},
        {"bright white on blue", 15, 1, 0x1F},
        {"light grey on black", 7, 0, 0x07},
        {"background 8 is black", 14, 8, 0x0E},
        {"foreground masked to 4 bits", 17, 1, 0x91},  // 16 and more blink
        {"blink with white", 31, 7, 0xFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attributeFor(c.foreground, c.background), c.attribute) << c.name;
}

TEST(IsMonochrome, EquipmentByteBits4And5) {
    struct Case {
        std::uint8_t byte;
        int expected;
    } cases[] = {{0x30, -1}, {0x3F, -1}, {0xF0, -1}, {0x20, 0}, {0x10, 0}, {0x00, 0}, {0xEF, 0}, {0xDF, 0}};
    // Only both bits set together give -1; 0xEF lacks bit 4 and 0xDF lacks bit 5. The cast prints
    // the byte as a number, not a character.
    for (const Case& c : cases) EXPECT_EQ(isMonochromeEquipment(c.byte), c.expected) << int(c.byte);

    ScriptedTerminal colour(true), mono(false);
    EXPECT_EQ(TextScreen(colour).isMonochrome(), 0);
    EXPECT_EQ(TextScreen(mono).isMonochrome(), -1);
}

TEST_F(ScreenFixture, WriteTextWrapsAfterColumn80AndUsesCurrentColours) {
    screen.setColors(0, 15);
    screen.moveCursor(3, 78);
    // A, B and C fill columns 78 to 80 and D lands at row 4, column 1, leaving the cursor at
    // column 2.
    screen.writeText("ABCD");
    EXPECT_EQ(rowText(screen, 3, 78, 80), "ABC");
    EXPECT_EQ(screen.charAt(4, 1), 'D');
    EXPECT_EQ(screen.cellAt(4, 1).attribute, 0x70);
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 2);

    screen.writeTextLine("xy");
    EXPECT_EQ(screen.cursorRow(), 5);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(ScreenFixture, WriteAtBottomRightCellLeavesTheScreenAlone) {
    screen.moveCursor(25, 80);
    screen.writeText("Zq");
    EXPECT_EQ(screen.charAt(25, 80), 'Z');
    EXPECT_EQ(screen.charAt(1, 1), ' ');  // nothing scrolled or wrapped to the top
}

TEST_F(ScreenFixture, ClearScreenFillsSpacesInCurrentColoursAndHomesCursor) {
    screen.moveCursor(10, 10);
    screen.writeText("junk");
    // Changed after the text is written, so finding 0x1F everywhere proves that clearing uses the
    // colours current at that moment.
    screen.setColors(15, 1);
    screen.clearScreen();
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            ASSERT_EQ(screen.charAt(r, c), ' ');
            ASSERT_EQ(screen.cellAt(r, c).attribute, 0x1F);
        }
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(ScreenFixture, CursorShapeKeepsPositionAndReadKeyPresentsFirst) {
    screen.moveCursor(12, 47);
    screen.setCursorShape(true, 1, 14);
    // Queued before the read, because reading with no key left throws, as the last line of this
    // test expects.
    terminal.press("a");
    EXPECT_EQ(screen.readKey(), "a");
    EXPECT_TRUE(terminal.cursorAtLastKey().visible);
    EXPECT_EQ(terminal.cursorAtLastKey().firstLine, 1);
    EXPECT_EQ(terminal.cursorAtLastKey().row, 12);
    EXPECT_EQ(terminal.cursorAtLastKey().column, 47);

    screen.moveCursorHidden(2, 3);
    EXPECT_FALSE(screen.cursor().visible);
    EXPECT_EQ(screen.cursorColumn(), 3);
    EXPECT_THROW(screen.readKey(), ScriptExhausted);
}

TEST_F(ScreenFixture, DrawBoxOfTheHelpWindowWithShadow) {
    // A screen of distinct characters and attributes so every untouched cell shows.
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) screen.cellAt(r, c) = {static_cast<std::uint8_t>('A' + (r + c) % 26), 0x1F};
    const ScreenCells before = screen.cells();
    // Differs from the box's own colours, so a drawing routine that left its colours set would be
    // caught.
    screen.setColors(2, 3);
    const auto attributeBefore = screen.currentAttribute();

    // The corners go column first (left 16, top 4, right 65, bottom 20), the reverse of cellAt;
    // then come foreground, background and the shadow flag.
    drawBox(screen, 16, 4, 65, 20, 0, 7, 1);

    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            const Cell& cell = screen.cellAt(r, c);
            // Cells are stored row by row from 0: row 4, column 16 is 3 * 80 + 15 = 255.
            const Cell& old = before[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
            int character = old.character, attribute = old.attribute;
            const bool topOrBottom = (r == 4 || r == 20) && c >= 16 && c <= 65;
            const bool side = (c == 16 || c == 65) && r > 4 && r < 20;
            if (topOrBottom || side) {
                attribute = 0x70;
                if (side) character = 179;
                else if (c == 16) character = r == 4 ? 218 : 192;
                else if (c == 65) character = r == 4 ? 191 : 217;
                else character = 196;
            } else if ((r == 21 && c >= 18 && c <= 67) || ((c == 66 || c == 67) && r >= 5 && r <= 20)) {
                // The shadow lies one row down and two columns right of the box and changes only
                // the attribute; the character beneath stays.
                attribute = 8;
            }
            ASSERT_EQ(cell.character, character) << r << "," << c;
            ASSERT_EQ(cell.attribute, attribute) << r << "," << c;
        }
    EXPECT_EQ(screen.currentAttribute(), attributeBefore);
}

TEST_F(ScreenFixture, DrawBoxWithoutInnerLines) {
    // The smallest box, two by two, is nothing but its corners.
    drawBox(screen, 10, 5, 11, 6, 15, 1, 0);
    EXPECT_EQ(screen.charAt(5, 10), 218);
    EXPECT_EQ(screen.charAt(5, 11), 191);
    EXPECT_EQ(screen.charAt(6, 10), 192);
    EXPECT_EQ(screen.charAt(6, 11), 217);
    EXPECT_EQ(screen.charAt(5, 12), ' ');
    EXPECT_EQ(screen.cellAt(7, 12).attribute, 0x07);  // no shadow asked for
}

TEST_F(ScreenFixture, SaveRectWordOrderAndRestoreIdentity) {
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
            screen.cellAt(r, c) = {static_cast<std::uint8_t>(r * 7 + c), static_cast<std::uint8_t>((r + c) % 128)};
    const ScreenCells before = screen.cells();

    CellBuffer buffer(2000);
    // The rectangle is the box below plus its shadow: 52 columns by 18 rows, 936 words. The words
    // count from 1, row by row, so row 5 starts at 53 and word 937 stays 0.
    saveRect(screen, 16, 4, 67, 21, buffer);
    auto word = [&](int r, int c) {
        const Cell& cell = before[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
        return cell.character + 256 * cell.attribute;
    };
    EXPECT_EQ(buffer[1], word(4, 16));
    EXPECT_EQ(buffer[52], word(4, 67));
    EXPECT_EQ(buffer[53], word(5, 16));
    EXPECT_EQ(buffer[936], word(21, 67));
    EXPECT_EQ(buffer[937], 0);

    drawBox(screen, 16, 4, 65, 20, 0, 7, 1);
    screen.moveCursor(10, 20);
    screen.writeText("over the saved rectangle");
    restoreRect(screen, 16, 4, 67, 21, buffer);
    EXPECT_EQ(screen.cells(), before);
}

TEST_F(ScreenFixture, OffScreenCellAndBufferIndexAreErrors) {
    EXPECT_THROW(screen.cellAt(26, 1), FatalError);
    EXPECT_THROW(screen.charAt(1, 81), FatalError);
    // Valid indices are 1 to 4, so 0 and 5 are the nearest wrong ones on either side.
    CellBuffer buffer(4);
    EXPECT_THROW(buffer[0], FatalError);
    EXPECT_THROW(buffer[5], FatalError);
    // Turns the error into its message, so the exact wording can be compared; an access that
    // succeeds yields "no error" and fails the comparison.
    const auto reportOf = [](const std::function<void()>& access) -> std::string {
        try {
            access();
        } catch (const FatalError& error) {
            return error.what();
        }
        return "no error";
    };
    EXPECT_EQ(reportOf([&] { (void)screen.cellAt(26, 1); }), "cella dello schermo fuori dai limiti: riga 26, colonna 1");
    EXPECT_EQ(reportOf([&] { (void)buffer[5]; }), "indice della memoria delle celle fuori dai limiti: 5");
}
