/*
 * Runs the help window against a scripted keyboard and compares the screen cell by cell with
 * pages, edges and shadow written out here. Each test fills a Desk with a pattern, keeps a copy,
 * queues keys and calls showHelp. A script without F1 runs dry while the window is still open, and
 * that is how its contents can be inspected; a script ending in F1 closes it, and the screen must
 * then equal the copy. Refused keys are counted through the tones the terminal recorded.
 */
#include "screen/help_viewer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "screen/keys.h"
#include "tests/support/scripted_terminal.h"
#include "screen/text_screen.h"

namespace {
using Script = std::vector<std::string>;
using HelpLines = std::array<std::string, 15>;

// Extended keys are texts of two characters, a NUL and a code, which keeps them apart from a typed
// character with the same code.
const std::string f1Key = key::extended(key::f1);
const std::string pageDownKey = key::extended(key::pageDown);
const std::string pageUpKey = key::extended(key::pageUp);

// The help text as it must appear in rows 5-19 from column 17.
const HelpLines expectedPageOne = {
    std::string(48, ' '),
    "                  VELDRA.EXE                    ",
    std::string(48, ' '),
    "Programma per la creazione di un file <nome.DXF>",
    "interfacciabile con AUTOCAD  per il disegno  dei",
    "Diagrammi del Momento e del Taglio di una  trave",
    "(max 19 campate)in scala. Entrando  in  AUTOCAD ",
    "con l'opzione 1 si crea un nuovo disegno e digi-",
    "tando il comando DXFIN si inserisce il nome  del",
    "file con estensione  DXF  creato con questo pro-",
    "gramma; cosi facendo AUTOCAD crea il disegno dei",
    "Diagrammi  del Momento-Taglio. Per stamparlo  in",
    "perfetta scala tarare la stampante grafica  o il",
    "plotter inserendo come fattore di scala:        ",
    "         10 Millimetri=1 Unit\x85 Grafica          ",
};

// Each line fills the text area's 48 columns, trailing blanks included, because the blanks must
// cover the pattern underneath as well.
const HelpLines expectedPageTwo = {
    "Per vedere il disegno sul video usare il comando",
    " ZOOM  scegliendo l'opzione E  (zoom estensione)",
    "I dati di Input del programma sono:             ",
    "  1) numero  delle  campate  della Trave        ",
    "  2) numero delle  condizioni  di carico        ",
    "     della trave                                ",
    "  3) luci delle campate                         ",
    "  4) per ogni condizione di carico e per        ",
    "     ogni campata della Trave :                 ",
    "      a) Carico ripartito                       ",
    "         (positivo se diretto verso il basso)   ",
    "      b) Momento a sinistra della campata       ",
    "         (positivo se tende le fibre inferiori) ",
    "      c) Momento a destra della campata         ",
    "         (positivo se tende le fibre inferiori) ",
};

// The window's top and bottom edges from column 16 to 65.
std::string topEdge() { return "\xDA" + std::string(20, '\xC4') + " Help " + std::string(22, '\xC4') + "\xBF"; }
// Adds up to the same 50 columns as the top edge: 1 + 40 + 2 + 1 + 3 + 1 + 1 + 1. The arrow after
// Pag shows which way the other page lies, down (0x19) on page 1 and up (0x18) on page 2.
std::string bottomEdge(int page) {
    return "\xC0" + std::string(40, '\xC4') + "F1" + "\xC4" + "Pag" + (page == 1 ? "\x19" : "\x18") + "\xC4" + "\xD9";
}

// A screen whose every cell differs from its neighbours in character and attribute,
// so that any cell put back wrong, or not at all, shows.
struct Desk {
    // Must come before screen, which keeps to this terminal from its construction on.
    ScriptedTerminal terminal;
    TextScreen screen{terminal};
    ScreenCells before{};

    Desk() {
        // Cell (1, 1) gets character 38 and attribute 19, cell (1, 2) gets 45 and 24, so a
        // rectangle put back one column off would differ everywhere.
        for (int r = 1; r <= screenRows; ++r)
            for (int c = 1; c <= screenColumns; ++c)
                screen.cellAt(r, c) = {static_cast<std::uint8_t>((r * 31 + c * 7) % 256),
                                       static_cast<std::uint8_t>((r * 13 + c * 5 + 1) % 256)};
        // The copy is taken once the pattern is complete and before any window opens. The colours
        // set next touch no cell; they differ from the window's own, so the window cannot pass by
        // simply keeping the caller's.
        before = screen.cells();
        screen.setColors(15, 1);
    }

    // Runs the window on the keys; false when it was still open when they ran out.
    bool show(const Script& keys) {
        // The keys are queued in advance, since showHelp returns only on F1. When the queue is
        // empty the terminal throws ScriptExhausted, which leaves the open window on the screen
        // for the checks.
        for (const std::string& k : keys) terminal.press(k);
        try {
            showHelp(screen);
            return true;
        } catch (const ScriptExhausted&) {
            return false;
        }
    }

    std::string rowText(int row, int first, int last) const {
        std::string text;
        for (int c = first; c <= last; ++c) text += static_cast<char>(screen.charAt(row, c));
        return text;
    }

    const Cell& original(int row, int column) const {
        // Rows and columns count from 1 and the copy is one flat array: row 1, column 1 is index
        // 0, and row 2, column 1 is index screenColumns.
        return before[static_cast<std::size_t>((row - 1) * screenColumns + column - 1)];
    }

    int tones() const {
        // Checks the values of each tone on the way, so callers need only compare the count. The
        // extra parentheses protect the comma from the macro.
        for (const RecordedTone& t : terminal.tones()) EXPECT_EQ(t, (RecordedTone{500, 2}));
        return static_cast<int>(terminal.toneCount());
    }

    // Compares the text area cell for cell with a page, read back with charAt.
    void expectPage(const HelpLines& page) const {
        for (int i = 0; i < 15; ++i) {
            // Guards the indexing below, where columns 17 to 64 read characters 0 to 47. A failed
            // ASSERT leaves only this method, not the calling test.
            ASSERT_EQ(page[static_cast<std::size_t>(i)].size(), 48u);
            for (int c = 17; c <= 64; ++c) {
                // The cast matters for code page 437 characters such as 0x85, which would be
                // negative where char is signed and would not equal the cell's value.
                const auto want = static_cast<unsigned char>(page[static_cast<std::size_t>(i)][c - 17]);
                EXPECT_EQ(screen.charAt(5 + i, c), want) << "row " << 5 + i << ", column " << c;
                EXPECT_EQ(screen.cellAt(5 + i, c).attribute, 0x70) << "row " << 5 + i << ", column " << c;
            }
        }
    }
};

TEST(HelpViewer, OpensOnPageOneInAFramedWindowWithAShadow) {
    Desk desk;
    ASSERT_FALSE(desk.show({}));
    desk.expectPage(expectedPageOne);

    EXPECT_EQ(desk.rowText(4, 16, 65), topEdge());
    EXPECT_EQ(desk.rowText(20, 16, 65), bottomEdge(1));
    for (int c = 16; c <= 65; ++c) {
        EXPECT_EQ(desk.screen.cellAt(4, c).attribute, 0x70) << "column " << c;
        EXPECT_EQ(desk.screen.cellAt(20, c).attribute, 0x70) << "column " << c;
    }
    for (int r = 5; r <= 19; ++r)
        for (int c : {16, 65}) {
            EXPECT_EQ(desk.screen.charAt(r, c), 179) << "row " << r << ", column " << c;
            EXPECT_EQ(desk.screen.cellAt(r, c).attribute, 0x70) << "row " << r << ", column " << c;
        }

    // The shadow darkens the cells below and to the right and leaves their characters.
    auto shadowed = [](int r, int c) { return (r == 21 && c >= 18 && c <= 67) || (r >= 5 && r <= 20 && c >= 66); };
    // Walks the window with its shadow margin. The shadow lies two columns right and one row down,
    // so columns 66 and 67 of row 4 and columns 16 and 17 of row 21 must keep their old attribute.
    for (int r = 4; r <= 21; ++r)
        for (int c = 16; c <= 67; ++c) {
            const bool inFrame = r <= 20 && c <= 65;
            if (inFrame) continue;
            const Cell& cell = desk.screen.cellAt(r, c);
            EXPECT_EQ(cell.character, desk.original(r, c).character) << "row " << r << ", column " << c;
            // Attribute 8 is dark grey on black; the character underneath stays readable in the
            // shadow.
            EXPECT_EQ(cell.attribute, shadowed(r, c) ? 8 : desk.original(r, c).attribute)
                << "row " << r << ", column " << c;
        }

    // Nothing outside the saved rectangle is touched.
    for (int r = 1; r <= screenRows; ++r)
        for (int c = 1; c <= screenColumns; ++c) {
            if (r >= 4 && r <= 21 && c >= 16 && c <= 67) continue;
            EXPECT_EQ(desk.screen.cellAt(r, c).character, desk.original(r, c).character);
            EXPECT_EQ(desk.screen.cellAt(r, c).attribute, desk.original(r, c).attribute);
        }

    EXPECT_FALSE(desk.screen.cursor().visible);
    EXPECT_EQ(desk.tones(), 0);
}

TEST(HelpViewer, PageKeysTurnThePagesAndSoundAtEitherEnd) {
    const std::string esc = key::ordinary(key::escape);
    const std::string enter = key::ordinary(key::enter);
    struct Row {
        const char* name;
        Script keys;
        int page;
        int tones;
    };
    // Each refused key costs one tone and leaves the page alone. PgDn PgDn PgUp ends on page 1
    // with one tone, because the second PgDn does not count as a step. The semicolon has code 59,
    // the same as F1's but without the NUL in front, and must not close the window.
    const std::vector<Row> rows = {
        {"PgDn", {pageDownKey}, 2, 0},
        {"PgDn PgDn: the tone, page 2 again", {pageDownKey, pageDownKey}, 2, 1},
        {"PgUp on page 1: the tone, page 1 again", {pageUpKey}, 1, 1},
        {"PgDn PgUp", {pageDownKey, pageUpKey}, 1, 0},
        {"PgDn PgUp PgUp", {pageDownKey, pageUpKey, pageUpKey}, 1, 1},
        {"PgDn PgDn PgUp", {pageDownKey, pageDownKey, pageUpKey}, 1, 1},
        {"ESC does not close", {esc}, 1, 1},
        {"ESC on page 2", {pageDownKey, esc}, 2, 1},
        {"Enter, letters, a code like F1's", {enter, "a", "Z", ";"}, 1, 4},
        {"arrows, Home, End, Ins, Del, F2, F10",
         {key::extended(key::up), key::extended(key::down), key::extended(key::left), key::extended(key::right),
          key::extended(key::home), key::extended(key::end), key::extended(key::insert), key::extended(key::del),
          key::extended(60), key::extended(68)},
         1, 10},
        {"refused keys on page 2", {pageDownKey, key::extended(key::up), "q"}, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new Desk for each row starts with an empty key queue and no recorded tones.
        Desk desk;
        ASSERT_FALSE(desk.show(row.keys)) << "the window must still be open";
        desk.expectPage(row.page == 1 ? expectedPageOne : expectedPageTwo);
        EXPECT_EQ(desk.rowText(20, 16, 65), bottomEdge(row.page));
        EXPECT_EQ(desk.rowText(4, 16, 65), topEdge());
        EXPECT_EQ(desk.tones(), row.tones);
        EXPECT_FALSE(desk.screen.cursor().visible);
    }
}

TEST(HelpViewer, F1RestoresEveryCellAndLeavesBlackOnLightGrey) {
    struct Row {
        const char* name;
        Script keys;  // the last is F1
        int tones;
    };
    // The three tones of the third row come from PgUp on page 1, ESC, and the second PgDn on page
    // 2; the first PgDn and F1 are silent.
    const std::vector<Row> rows = {
        {"F1 at once", {f1Key}, 0},
        {"from page 2", {pageDownKey, f1Key}, 0},
        {"after refused keys and both page ends", {pageUpKey, key::ordinary(key::escape), pageDownKey, pageDownKey, f1Key},
         3},
        {"back on page 1", {pageDownKey, pageUpKey, f1Key}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Desk desk;
        ASSERT_TRUE(desk.show(row.keys));
        // With F1 last in the script, an empty queue shows that no earlier key closed the window.
        EXPECT_EQ(desk.terminal.keysLeft(), 0u);
        EXPECT_EQ(desk.tones(), row.tones);
        // Every character and attribute of the rectangle under the window and its
        // shadow, and of the rest of the screen, is as it was.
        for (int r = 1; r <= screenRows; ++r)
            for (int c = 1; c <= screenColumns; ++c) {
                EXPECT_EQ(desk.screen.cellAt(r, c).character, desk.original(r, c).character)
                    << "row " << r << ", column " << c;
                EXPECT_EQ(desk.screen.cellAt(r, c).attribute, desk.original(r, c).attribute)
                    << "row " << r << ", column " << c;
            }
        EXPECT_FALSE(desk.screen.cursor().visible);

        // The colours stay black on light grey: the next text written shows it.
        desk.screen.moveCursor(2, 2);
        // This overwrites a cell of the pattern, so it has to follow the comparison with the copy.
        // Attribute 0x70 is background 7 with foreground 0.
        desk.screen.writeText("X");
        EXPECT_EQ(desk.screen.cellAt(2, 2).attribute, 0x70);
    }
}

TEST(HelpViewer, OpensOnPageOneEveryTime) {
    Desk desk;
    // The first window closes on page 2 and the second opens on the same screen without keys, so a
    // page number kept between calls would show up here.
    ASSERT_TRUE(desk.show({pageDownKey, f1Key}));
    ASSERT_FALSE(desk.show({}));
    desk.expectPage(expectedPageOne);
    EXPECT_EQ(desk.rowText(20, 16, 65), bottomEdge(1));
}
}  // namespace
