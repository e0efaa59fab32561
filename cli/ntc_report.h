#pragma once
// What the tools print and write of an NTC combination (`combina`, and `calcola`
// after it): the summary of the rules, the table of the exact envelope and its CSV
// file, the legend of the factors of every written condition.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/exact_envelope.h"
#include "drawing/sheet_parts.h"

// The lines that say the state with its clause, each action with its condition and
// category, the rule of the permanent actions and the redistribution; each line
// ends in "\n". Variable actions carry their category's word and psi. Each action
// is told as the ofEach (from 1) it stands for: "G1 condizione 1", "G1 azione 1".
std::string combinationSummary(const EnvelopeRules& rules, const std::vector<Action>& actions,
                               std::string_view ofEach = "condizione");

// The rows of the exact envelope: Mmin of every support; Mmax and Mmin of every span
// with their abscissae; Vmax and Vmin at both ends of every span; each with its
// condition, empty when none gives it. The table for people (followed by a note on
// the units and the conditions) and the CSV file (";", decimal comma, CRLF) hold the
// same cells under the headings Grandezza;Appoggio;Campata;x [m];Valore;Condizione.
// The shear on both sides of every point load given (Vmax sx, Vmin sx, Vmax dx,
// Vmin dx) comes between the rows of its span's two ends.
// The CSV file has the column Unità after Valore, "kNm" on the rows of moments and
// "kN" on those of shears.
std::string envelopeTableText(const Envelope& envelope, const std::vector<PointShearEnvelope>& points = {});
std::string envelopeCsvText(const Envelope& envelope, const std::vector<PointShearEnvelope>& points = {});

// The same envelope one row per span, for the relazione: the least moment at both
// ends, the greatest in the span with its abscissa, the greatest shear at the left
// end and the least at the right end, under the headings Campata;L [m];M- sinistra
// [kNm];M+ [kNm];x M+ [m];M- destra [kNm];V sinistra [kN];V destra [kN]. Each cell
// is the text of a value the rows above hold (twoDecimals). The table for people
// (followed by a note on what each column is) and the CSV file (";", decimal comma,
// CRLF) hold the same cells.
std::string spanTableText(const Envelope& envelope);
std::string spanCsvText(const Envelope& envelope);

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
