#pragma once
// What the tools print and write of an NTC combination (`combina`, and `calcola`
// after it): the summary of the rules, the table of the exact envelope with the
// reactions and deflections and its CSV file, the legend of the factors of every
// written condition.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/exact_envelope.h"
#include "analysis/support_results.h"
#include "drawing/sheet_parts.h"

// The lines that say the state with its clause, each action with its condition and
// category, the rule of the permanent actions and the redistribution; each line
// ends in "\n". Variable actions carry their category's word and psi. Each action
// is told as the ofEach (from 1) it stands for: "G1 condizione 1", "G1 azione 1".
std::string combinationSummary(const EnvelopeRules& rules, const std::vector<Action>& actions,
                               std::string_view ofEach = "condizione");

// The deflections of a report: whether and how they are shown, each span's fmax
// with the L of its L/f.
struct DeflectionReport {
    enum class Shown {
        notAsked,           // the ultimate state
        relativeStiffness,  // a state of service, but the EI are only ratios
        shortTerm,          // elastic, uncracked, short term
        longTerm            // the same times (1 + creep)
    };
    Shown shown = Shown::notAsked;
    std::string state;                    // as the captions name it, "SLE rara"
    std::vector<SpanDeflection> spans;    // with shortTerm and longTerm
    std::vector<double> referenceLength;  // m, the L of each span's L/f, [s - 1]
    double creep = 0;                     // phi, with longTerm
};

// What the report of a combination shows, each value worked out once in analysis/:
// the envelope named by the written conditions, each moment and shear extreme with
// its concomitant; the shears beside the point loads; the reactions of the supports
// that hold the beam; and the deflections, when the state asks for them.
struct CombinationReport {
    Envelope envelope;
    std::vector<PointShearEnvelope> points;
    std::vector<ReactionEnvelope> reactions;
    DeflectionReport deflections;
};

// The report of the combined beam under its written conditions (critical): the
// envelope's values and their concomitants, the shears at the point loads, the
// reactions, and in a state of service the deflections (times 1 + creep when a creep
// is given), or why there are none.
CombinationReport combinationReport(const CombinedBeam& beam, ExactEnvelope exact,
                                    const std::vector<CriticalArrangement>& critical,
                                    std::optional<double> creep = std::nullopt);

// The rows of the exact envelope: Mmin of every support; Mmax and Mmin of every span
// with their abscissae; Vmax and Vmin at both ends of every span; Rmax and Rmin of
// every support that holds the beam; with deflections fmax of every span with its
// abscissa; each with its condition, empty when none gives it. The shear on both
// sides of every point load given (Vmax sx, Vmin sx, Vmax dx, Vmin dx) comes between
// the rows of its span's two ends. The table for people (followed by a note on the
// units and the conditions, and by what the deflections are) and the CSV file (";",
// decimal comma, CRLF) hold the same cells under the headings
// Grandezza;Appoggio;Campata;x [m];Valore;Unità;Concomitante;Condizione: the unit
// kNm, kN or mm; the concomitant beside a moment or a shear extreme, empty beside
// the others.
std::string envelopeTableText(const CombinationReport& report);
std::string envelopeCsvText(const CombinationReport& report);

// What the table says of the deflections after its rows: nothing in the ultimate
// state; why there are none with relative stiffness; otherwise what they are
// (elastic, uncracked, short or long term) and every span's L, fmax, L/f and the
// limits L/250 and L/500 in mm with their clauses.
std::string deflectionText(const DeflectionReport& deflections);

// The caption of the sheet's deflection diagram: "Frecce SLE rara [mm]", "Frecce SLE
// quasi permanente a lungo termine [mm]".
std::string deflectionCaption(const DeflectionReport& deflections);

// The same envelope one row per span, for the relazione: the least moment at both
// ends, the greatest in the span with its abscissa, the greatest shear at the left
// end and the least at the right end, under the headings Campata;L [m];M- sinistra
// [kNm];M+ [kNm];x M+ [m];M- destra [kNm];V sinistra [kN];V destra [kN]. Each cell
// is the text of a value the rows above hold (twoDecimals). The table for people
// (followed by a note on what each column is) and the CSV file (";", decimal comma,
// CRLF) hold the same cells.
std::string spanTableText(const Envelope& envelope);
std::string spanCsvText(const Envelope& envelope);

// What --per-campata prints: the table one row per span, then what the table says
// of the deflections (deflectionText).
std::string spanReportText(const CombinationReport& report);

// For every written condition (from 1) what it gives and the factor each action
// takes on each span: "  2 (Mmax campata 1): G1 ×1,3 sulla campata 1; ×1 sulla
// campata 2 | Q ×1,5 sulla campata 1; ×0 sulla campata 2".
std::string combinationLegend(const CombinedBeam& beam, const std::vector<CriticalArrangement>& conditions);

// The same legend as a sheet's table: the line that says what it is above, then a
// row per written condition: its number, what it gives, and a column per action
// with its factors ("×1,3 sulla campata 1; ×1 sulla campata 2", "(principale)" before
// the leading variable action's).
SheetTable combinationLegendTable(const CombinedBeam& beam, const std::vector<CriticalArrangement>& conditions);

// The lines of a legend file (disegna --legenda) as a table: the lines combinationLegend
// writes, "  2 (Mmax campata 1): G1 ×1,3 ... | Q ×1,5 ...", become its rows under
// the actions of the first of them; a line before them goes above the table, any
// other line across it in its place.
SheetTable legendTableOfLines(const std::vector<std::string>& lines);

// The state as the sheet's captions name it: "SLU", "SLE rara", "SLE frequente",
// "SLE quasi permanente".
std::string stateCaption(const EnvelopeRules& rules);

// What a sheet of the combination shows, for its title block: the exact envelope,
// the state with its clause, each variable action's category with its ψ.
std::string sheetContents(const EnvelopeRules& rules, const std::vector<Action>& actions);
