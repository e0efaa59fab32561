#pragma once
// The parts of a CAD sheet that are not diagrams: the support symbols (layer
// VINCOLI), the span dimensions and support numbers (QUOTE), the reactions under
// them (TESTI), the tables of text
// (TESTI), the sheet of paper with its frame and title block
// (CARTIGLIO), the load scheme (CARICHI). All are sized by the sheet's text height h, or by the millimetres of
// the paper at the length scale, so they read at the plotting scale.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/span_loading.h"
#include "analysis/support_results.h"
#include "beam/beam_file.h"
#include "drawing/sheet.h"

enum class SupportSymbol {
    none,    // the free end of a cantilever: nothing holds the beam there
    pinned,  // a triangle under the axis, its tip on the support, on a ground line
    fixed    // a wall across the axis, hatched on the side away from the beam
};

// What gives at a support besides its symbol: the spring under it and the
// settlement of its foot (a beam file's [[molla]] and [[cedimento]]).
struct SupportGive {
    int support = 0;          // 0..n
    double spring = 0;        // kN/m; 0: none
    double settlement = 0;    // m, downwards positive; 0: none
};

// The symbol of one support at x on the axis at axisY. outward is -1 at the left
// end of the beam and +1 at the right end (the side a fixed end's hatching is on).
// With a spring, a short zigzag under the triangle (in place of its ground line)
// or under the fixed end's hatching, on a ground line of its own; with a
// settlement, a short arrow on the outward side, down for a positive one.
void addSupportSymbol(Sheet& sheet, SupportSymbol symbol, float x, float axisY, float h, int outward,
                      const SupportGive& give = {});

// The dimension line of every span at y (span s from supportX[s - 1] to supportX[s])
// with a short tick across each end and the span's length above its middle
// ("5,00 m"), and every support's number centred under it. A length that would
// overlap its neighbour's is raised, a number lowered, a line at a time.
void addSpanDimensions(Sheet& sheet, const std::vector<float>& supportX, const std::vector<double>& lengthMetres,
                       float y, float h);

// The reactions of every support that holds the beam on TESTI, centred under
// supportX[support]: "Rmax 58,13 kN" with its top at top, "Rmin 13,13 kN" under it;
// under them, on VINCOLI, what gives there: "k = 50 000 kN/m", "δ = 5 mm". A
// support's lines that would meet one written before go as many lines lower at a time.
void addSupportReactions(Sheet& sheet, const std::vector<float>& supportX, const std::vector<ReactionEnvelope>& reactions,
                         float top, float h, const std::vector<SupportGive>& gives = {});

// "50 000", "2,5": thousands apart by a blank, a decimal comma, at most two
// decimals and none that are zero.
std::string groupedText(double value);

// "5,00 m": two decimals, a decimal comma.
std::string lengthText(double metres);

// ---- The sheet of paper -------------------------------------------------------------

// An ISO A sheet, landscape.
struct PaperSize {
    const char* name;  // "A4"
    double widthMm, heightMm;
};

// A4, A3, A2, A1, A0, smallest first.
const std::vector<PaperSize>& paperSizes();

// The sheet of that name ("A1"), or none.
std::optional<PaperSize> paperNamed(std::string_view name);

// The smallest sheet at least widthMm across and heightMm high, or none when even
// an A0 is smaller.
std::optional<PaperSize> smallestPaper(double widthMm, double heightMm);

// The drawing frame inside the paper's edge: wider on the left, where the sheet is
// bound or filed.
inline constexpr double frameLeftMm = 20;
inline constexpr double frameMarginMm = 10;

// Drawing units a millimetre of paper stands for at the length scale 1:N (1 unit is
// 1 cm of the beam): N / 10.
float unitsPerMm(float lengthScale);

// The paper's edge and the frame inside it, on CARTIGLIO: paper is the sheet in
// drawing units; the frame's box is returned.
SheetBox addSheetFrame(Sheet& sheet, const SheetBox& paper, float unitsPerMm);

// ---- Tables of text -------------------------------------------------------------------

// A table written a text per cell, its columns aligned. A row of one cell is a line
// across the whole table (a heading of its own, a note).
struct SheetTable {
    std::vector<std::string> above;              // lines across, before the headings
    std::vector<std::string> headings;           // none: no heading row
    std::vector<std::vector<std::string>> rows;
    bool empty() const { return above.empty() && headings.empty() && rows.empty(); }
};

// The text cut into lines of at most most characters (UTF-8 counted by character),
// at blanks where it can be and inside a word longer than a line; blanks at a cut
// dropped. An empty text is one empty line.
std::vector<std::string> wrappedLines(const std::string& text, std::size_t most);

// Writes the table on layer with its top at top, its left edge at left, no wider
// than width: each column as wide as its widest cell, the widest cut to lines
// (wrappedLines) until the table fits; a line across is cut to the width. A thin
// rule under the headings. Returns the box it covers (empty for an empty table).
SheetBox addTable(Sheet& sheet, const SheetTable& table, float left, float top, float h, float width,
                  LayerName layer = LayerName::texts);

// ---- The title block ------------------------------------------------------------------

// What the title block writes: the project's texts, what the sheet shows (the limit
// state, the combination, the categories), its scales and the file it was drawn from.
struct TitleBlockTexts {
    ProjectTexts project;
    std::string contents;
    std::string scales;
    std::string source;
};

// Title block width on paper, as the usual one of the Italian tavola (and of ISO 7200).
inline constexpr double titleBlockWidthMm = 180;

// The title block on CARTIGLIO with its lower right corner at corner: ruled cells,
// each with a small caption at its top left (Opera, Elemento, Committente,
// Progettista, Contenuto, Scale, File, Data, Tavola) and its text under it, cut to
// lines that stay in the cell. Returns its box.
SheetBox addTitleBlock(Sheet& sheet, const TitleBlockTexts& texts, SheetPoint corner, float unitsPerMm);

// ---- The load scheme ------------------------------------------------------------------

// One row of the load scheme: an action (G1, Q...) or a data file's load condition,
// and what it puts on each span, as given (characteristic, not factored).
struct LoadSchemeRow {
    std::string name;                // "G1", "Condizione 1", written at the row's left
    std::vector<SpanLoading> spans;  // span s at [s - 1]
};

struct LoadScheme {
    std::string caption;  // over the rows, "Carichi caratteristici delle azioni"
    std::vector<LoadSchemeRow> rows;
    bool empty() const { return rows.empty(); }
};

// The load scheme on CARICHI, its lowest row's line at bottom and the rest above it,
// the first row at the top, the caption over them all. Each row: a line along the
// beam with the row's name at its left; a uniform load as a hatched band over its
// span, its value in kN/m over it; a partial load as a band over its stretch, on top
// of the uniform one (another partial one it overlaps on top of it); a trapezoidal
// load as such a band whose top follows the load, the kN/m of each end over it; a
// point load as an arrow at its abscissa, pointing down for a downward force, its
// force in kN over it; a couple as an arc about its point with its head in the sense
// it turns, its kNm over it. Everything is sized by h, the arrows too whatever their force; the values are
// written with the decimal comma, two decimals, and kept apart from one another and
// from the arrows and bands. supportX[k] is where support k is drawn; a load d metres
// into span s is at pointX(d, spanStart[s - 1]). Returns the box it covers.
SheetBox addLoadScheme(Sheet& sheet, const LoadScheme& scheme, const std::vector<float>& supportX,
                       const std::vector<float>& spanStart, float bottom, float h);
