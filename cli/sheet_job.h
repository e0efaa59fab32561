#pragma once
// What the three tools that draw a labelled sheet (`calcola`, `combina --dxf`,
// `disegna --etichette`) share beyond the sheet itself: --foglio and --progetto,
// the refusal of a sheet too small, the note on stderr when a given axis distance
// lets the diagrams overlap, the rows of the load scheme, the springs and
// settlements at the supports, what the sheet of a combination is given to draw.

#include <optional>
#include <string>

#include "analysis/exact_envelope.h"
#include "beam/beam_file.h"
#include "beam/beam_model.h"
#include "cli/ntc_report.h"
#include "drawing/labelled_sheet.h"
#include "drawing/sheet_parts.h"

// --foglio A4|A3|A2|A1|A0, or a usage error.
PaperSize parsePaper(const std::string& text);

// The [progetto] table of the TOML file at path (--progetto); a refusal is WorkFailed.
ProjectTexts readProjectAt(const std::string& path);

// The option's help rows, one text for the three tools.
inline constexpr const char* paperHelp =
    "il foglio della tavola (senza: il più piccolo che tiene il disegno in scala)";
inline constexpr const char* projectHelp = "i testi del cartiglio dalla tabella [progetto] di FILE.toml";

// A sheet asked for that does not hold the drawing at its scale is refused, naming
// the smallest that does: WorkFailed "TRAVE.cad: ...".
void refuseUnfitPaper(const LabelledSheet& sheet, const std::optional<PaperSize>& asked, const std::string& file);

// What stderr is told of the sheet, each a line "veldra: FILE: ...": a given axis
// distance that lets the diagrams overlap and the one that would keep them apart;
// a drawing no A sheet holds at its scale.
void noteSheet(const LabelledSheet& sheet, const std::string& file);

// What the sheet of a combination shows: its curves, the values of its report,
// the reactions, and with deflections their envelope along every span, its
// polylines within half of one per cent of the largest fmax (chordErrorShare).
SheetResults sheetResultsOf(const CombinedBeam& beam, const CombinationReport& report, SheetCurves curves);

// The load scheme of a beam's actions: a row per action, named as it is (G1, Q...),
// with what it puts on each span, characteristic (calcola, combina).
LoadScheme actionsLoadScheme(const BeamActions& beam);

// The springs and settlements of a beam's supports as the sheet draws them, a
// support at a time (calcola); none for rigid supports that do not settle.
std::vector<SupportGive> supportGivesOf(const BeamActions& beam);

// The load scheme of a data file: a row per load condition ("Condizione 1") with
// its uniform load on each span (disegna --etichette).
LoadScheme conditionsLoadScheme(const BeamModel& beam);
