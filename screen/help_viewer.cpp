/*
 * Shows a two-page help text in a framed window over the current screen and blocks until F1 closes
 * it. The cells under the window and its shadow are copied to a buffer first; an outer loop then
 * draws a page while an inner loop reads keys and refuses those it does not use with the tone.
 * Drawing only changes the screen's cells, and waiting for the next key is what presents them.
 */
#include "screen/help_viewer.h"

#include <array>
#include <memory>
#include <string>

#include "screen/cp437.h"
#include "screen/keys.h"

namespace {
// The window: frame from (4,16) to (20,65) with its shadow; together they cover
// rows 4-21, columns 16-67, the rectangle saved underneath.
constexpr int frameLeft = 16, frameTop = 4, frameRight = 65, frameBottom = 20;
// Two columns and one row beyond the frame, as far as drawBox lays its shadow; they must move with
// frameRight and frameBottom.
constexpr int savedRight = 67, savedBottom = 21;
constexpr int textRow = 5, textColumn = 17;
// The saved rectangle takes 18 rows of 52 cells, 936 words; CellBuffer throws on an index past its
// size.
constexpr int savedWords = 2000;  // one whole screen, whatever rectangle is saved

using HelpPage = std::array<const char*, 15>;  // 15 lines of 48 characters fill the text area

// Lines are padded to the full 48 columns, 17 to 64, because one page is written over the other
// without clearing; a longer line would overwrite the frame at column 65.
constexpr HelpPage pageOne = {
    "                                                ",
    "                  VELDRA.EXE                    ",
    "                                                ",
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

constexpr HelpPage pageTwo = {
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

void drawPage(TextScreen& screen, int page) {
    // The page mark points to where the other page lies.
    const std::string mark = std::string("Pag") + (page == 1 ? cp437::arrowDown : cp437::arrowUp);
    if (page == 1) {
        screen.setColors(0, 15);
        writeAt(screen, frameBottom, 60, mark);
    } else {
        writeAt(screen, frameBottom, 60, mark);
        screen.setColors(0, 15);
    }
    const HelpPage& lines = page == 1 ? pageOne : pageTwo;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) writeAt(screen, textRow + i, textColumn, lines[i]);
}

}  // namespace

void showHelp(TextScreen& screen) {
    auto saved = std::make_unique<CellBuffer>(savedWords);
    saveRect(screen, frameLeft, frameTop, savedRight, savedBottom, *saved);
    // The frame's attribute is 7 * 16 + 0 = 112; setColors(0, 15) also gives 112, as it keeps
    // three background bits, so text and frame match.
    drawBox(screen, frameLeft, frameTop, frameRight, frameBottom, 0, 7, 1);
    screen.setColors(0, 15);
    writeAt(screen, frameTop, 37, " Help ");
    writeAt(screen, frameBottom, 57, "F1");

    int page = 0;
    for (;;) {
        // The key handling leaves page one below the page wanted next: 0 draws page 1, 1 draws
        // page 2.
        page = page + 1;
        drawPage(screen, page);
        for (;;) {
            const std::string k = awaitKey(screen);
            // An ordinary key repeats its character code as its scan code, so without this test
            // ';' (59) would pass for F1 and 'Q' (81) for PgDn.
            const bool extended = key::keyCodeOf(k) == 0;
            const int scan = key::scanCodeOf(k);
            if (extended && scan == key::f1) {
                // Only characters and attributes come back; the cursor and the current colours are
                // not among the saved words.
                restoreRect(screen, frameLeft, frameTop, savedRight, savedBottom, *saved);
                return;  // the buffer goes with `saved`
            }
            if (extended && scan == key::pageDown) {
                // From page 1 on to page 2; on page 2 the tone, and page 2 again.
                if (page == 2) {
                    screen.errorTone();
                    page = 1;
                }
                break;
            }
            if (extended && scan == key::pageUp) {
                // Back to page 1 from either page; on page 1 with the tone.
                if (page == 1) screen.errorTone();
                page = 0;
                break;
            }
            screen.errorTone();
        }
    }
}
