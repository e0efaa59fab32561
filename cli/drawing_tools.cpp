/*
 * Carries out two commands on a data file: one writes its drawing as DXF and optionally SVG, the
 * other prints its results and optionally writes them as CSV. Both parse the arguments, read the
 * file and refuse unusable data before they write anything. The drawing command passes the beam
 * through drawingRefusal, then settles the target path, then runs the writers. The table command
 * works out every number as text once in resultTexts, and resultsTable and resultsCsv only arrange
 * those texts, so the two outputs show the same figures.
 */
#include "cli/drawing_tools.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "drawing/span_results.h"
#include "base/number_text.h"
#include "base/typed_name.h"
#include "cli/command_line.h"
#include "cli/tool_support.h"
#include "drawing/dxf_writer.h"
#include "drawing/labelled_drawing.h"
#include "drawing/parallel_dxf.h"
#include "files/file_errors.h"

const char* const drawToolUsage =
    "Uso: veldra disegna NOME [-o FILE] [--tratteggio S|N] [--etichette] [--svg FILE.svg]\n"
    "\n"
    "Scrive il disegno DXF dei diagrammi del momento (e del taglio, se il file lo\n"
    "chiede) della trave di NOME.cad, come lo scrive il programma.\n"
    "\n"
    "  -o FILE          il file DXF (senza -o: il nome DXF del file di dati + \".DXF\")\n"
    "  --tratteggio S|N tratteggio dei diagrammi (S se non detto)\n"
    "  --etichette      un disegno per il CAD: layer, inviluppo, valori e scale\n"
    "  --svg FILE.svg   anche lo stesso disegno con le etichette come immagine SVG\n"
    "\n"
    "Esempio: veldra disegna esempi/TRAVE --etichette -o TRAVE.DXF --svg TRAVE.svg\n";

const char* const tableToolUsage =
    "Uso: veldra tabella NOME [--csv FILE]\n"
    "\n"
    "Stampa per ogni campata e condizione di carico la luce, Q, MS, MD, il momento\n"
    "massimo e la sua ascissa, i tagli alle estremità; poi l'inviluppo.\n"
    "\n"
    "  --csv FILE  scrive anche la tabella in FILE: campi separati da \";\",\n"
    "              virgola decimale, una riga di intestazione, UTF-8\n"
    "\n"
    "Esempio: veldra tabella esempi/TRAVE --csv TRAVE.csv\n";

namespace {
std::string twoDecimals(double v) { return decimalCommaText(v, 2); }

// A text already as wide as the column is returned whole, never cut. The test also keeps the
// unsigned subtraction from wrapping: "12,50" in width 8 gets 3 spaces.
std::string padLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Drawings, pictures and tables can be made again from their data file: they are
// not forced to the disk.
void writeWhole(const std::string& path, const std::function<void(ByteSink&)>& write) {
    writeFileWhole(path, Durability::toSystem, write);
}

// The cast drops any fraction, so the count has to be known as whole beforehand.
int spansOf(const BeamData& beam) { return static_cast<int>(beam.spanCount); }
int conditionsOf(const BeamData& beam) { return static_cast<int>(beam.conditionCount); }
}  // namespace

// Returns the first reason the beam cannot be drawn, or an empty string when none is found. The
// counts come before the scales, so a beam with both 18.5 spans and a zero moment scale is refused
// for its spans.
std::string drawingRefusal(const BeamData& beam) {
    if (!isWholeCount(beam.spanCount, 1, maxSpans)) return "il numero delle campate non è un intero da 1 a 19";
    if (!isWholeCount(beam.conditionCount, 1, maxConditions))
        return "il numero delle condizioni di carico non è un intero da 1 a 57";
    if (beam.options.momentScale == 0) return "la scala dei momenti è zero";
    if (beam.options.lengthScale == 0) return "la scala delle lunghezze è zero";
    if (beam.options.drawShear == "S" && beam.options.shearScale == 0) return "la scala dei tagli è zero";
    return "";
}

int runDrawTool(const std::vector<std::string>& words) {
    const ToolArguments arguments = parseToolArguments(words, {"-o", "--tratteggio", "--svg"}, {"--etichette"});
    if (arguments.positional.size() != 1) throw UsageError("serve un NOME, uno solo");
    const std::string dataPath = dataFilePath(arguments.positional[0]);
    const std::string hatching = arguments.value("--tratteggio").value_or("S");
    if (hatching != "S" && hatching != "N" && hatching != "s" && hatching != "n")
        throw UsageError("--tratteggio vuole S o N, non \"" + hatching + "\"");

    BeamData beam = readDataFileAt(dataPath);
    // The data file does not store the hatching, so it comes from the option alone, S when not
    // given.
    beam.options.hatched = hatching;
    if (const std::string refusal = drawingRefusal(beam); !refusal.empty())
        throw WorkFailed(dataPath + ": " + refusal);

    std::string target;
    // A path given with -o is used as it stands; the name checks below apply just to the name
    // stored in the data file.
    if (const auto output = arguments.value("-o")) {
        target = *output;
    } else {
        if (beam.options.dxfFileName.empty()) throw WorkFailed(dataPath + ": il nome del file DXF è vuoto");
        // As the options screen: only a name its field could have produced; any other
        // place needs -o.
        if (!isTypedName(beam.options.dxfFileName, dxfNameWidth))
            throw WorkFailed(dataPath + ": il nome del file DXF non è un nome che il programma accetta "
                                        "(lettere, cifre, \":\" e \"\\\", al massimo 36): indicare il file con -o");
        try {
            target = hostPathOf(beam.options.dxfFileName + ".DXF");
        } catch (const FileError& error) {
            // The host path is not known when the conversion fails, so the message names the DXF
            // file as the data file has it.
            throw WorkFailed(beam.options.dxfFileName + ".DXF: " + kindWords(error.kind));
        }
    }
    // The program leaves out a segment whose coordinates would not be finite; the
    // command says so and writes nothing.
    const auto whole = [&](std::size_t dropped) {
        // This runs inside the write callback, after the drawing has gone through the sink,
        // because the number of dropped segments is known only then. The exception leaves the
        // callback before it can return normally to writeFileWhole.
        if (dropped > 0)
            throw WorkFailed(dataPath + ": valori troppo grandi per le scale: il disegno perderebbe " +
                             std::to_string(dropped) + " segmenti");
    };
    // The SVG is written before the DXF, so when it is refused the tool ends with the DXF target
    // untouched.
    if (const auto svg = arguments.value("--svg")) writeWhole(*svg, [&](ByteSink& out) { whole(writeSvg(out, beam)); });
    if (arguments.has("--etichette"))
        writeWhole(target, [&](ByteSink& out) { whole(writeLabelledDxf(out, beam)); });
    else
        writeWhole(target, [&](ByteSink& out) { whole(writeDxfInParallel(out, beam)); });
    return exitSuccess;
}

namespace {
// The texts of the results, worked out once for the table and the CSV file.
struct ResultTexts {
    // campata, condizione, L, Q, MS, MD, Mmax, x, VS, VD
    std::vector<std::vector<std::string>> spans;
    // campata, Mmax, x, condizione
    std::vector<std::vector<std::string>> spanEnvelope;
    // appoggio (0 the left end), Mmin, condizione
    std::vector<std::vector<std::string>> supportEnvelope;
};

ResultTexts resultTexts(const BeamData& beam) {
    const Envelope envelope = envelopeOf(beam);
    // The refusal is checked before the loops below, which use the counts without testing them
    // again.
    if (!envelope.refusal.empty()) throw WorkFailed(envelope.refusal);
    ResultTexts texts;
    // Rows go span by span with the conditions inside: 2 spans and 3 conditions give 6 rows, and
    // the fourth is span 2, condition 1.
    for (int s = 1; s <= spansOf(beam); ++s)
        for (int c = 1; c <= conditionsOf(beam); ++c) {
            const SpanLoad& load = beam.loads(s, c);
            const SpanResults r = spanResults({beam.spanLength[s], load.q, load.ms, load.md});
            texts.spans.push_back({std::to_string(s), std::to_string(c), twoDecimals(beam.spanLength[s]),
                                   twoDecimals(load.q), twoDecimals(load.ms), twoDecimals(load.md),
                                   twoDecimals(r.largestMoment), twoDecimals(r.largestAt), twoDecimals(r.leftShear),
                                   twoDecimals(r.rightShear)});
        }
    // The envelope's spans count from 0 and the printed ones from 1, so span[0] becomes campata 1.
    for (std::size_t s = 0; s < envelope.span.size(); ++s) {
        const SpanExtreme& e = envelope.span[s];
        texts.spanEnvelope.push_back(
            {std::to_string(s + 1), twoDecimals(e.moment), twoDecimals(e.at), std::to_string(e.condition)});
    }
    // Supports keep their index, since number 0 is the left end; no 1 is added here.
    for (std::size_t k = 0; k < envelope.support.size(); ++k) {
        const SupportExtreme& e = envelope.support[k];
        texts.supportEnvelope.push_back({std::to_string(k), twoDecimals(e.moment), std::to_string(e.condition)});
    }
    return texts;
}

// The aligned table of stdout.
std::string resultsTable(const ResultTexts& texts) {
    std::string out;
    const auto section = [&](const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows,
                             const std::vector<std::size_t>& widths) {
        // The headings go through the same lambda as the rows, so both get the same padding.
        // widths is indexed by cell and must have at least as many entries as the longest row.
        const auto row = [&](const std::vector<std::string>& cells) {
            for (std::size_t i = 0; i < cells.size(); ++i) out += (i > 0 ? "  " : "") + padLeft(cells[i], widths[i]);
            out += "\n";
        };
        row(headings);
        for (const auto& cells : rows) row(cells);
    };
    // The widths add up to 94 and the nine gaps of two spaces to 18, so these lines are 112
    // characters wide unless a value outgrows its column.
    section({"Campata", "Condizione", "L [m]", "Q [kN/m]", "MS [kNm]", "MD [kNm]", "Mmax [kNm]", "x [m]", "VS [kN]",
             "VD [kN]"},
            texts.spans, {8, 10, 8, 10, 10, 10, 10, 8, 10, 10});
    out += "\nInviluppo delle campate\n";
    section({"Campata", "Mmax [kNm]", "x [m]", "Condizione"}, texts.spanEnvelope, {8, 10, 8, 10});
    out += "\nInviluppo degli appoggi\n";
    section({"Appoggio", "Mmin [kNm]", "Condizione"}, texts.supportEnvelope, {8, 10, 10});
    return out;
}

// The CSV file: one header, the envelope rows in the same columns.
std::string resultsCsv(const ResultTexts& texts) {
    std::string out =
        "Riga;Campata;Appoggio;Condizione;L [m];Q [kN/m];MS [kNm];MD [kNm];Mmax [kNm];x Mmax [m];VS [kN];VD [kN];"
        "Mmin appoggio [kNm]\r\n";
    // The separator is a semicolon because the numbers contain decimal commas, and the cells are
    // written without quoting.
    const auto row = [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) out += (i > 0 ? ";" : "") + cells[i];
        out += "\r\n";
    };
    // Each of the three kinds of row fills all 13 columns of the header, with empty cells where a
    // column does not apply. A change to the header has to be repeated in all three.
    for (const auto& t : texts.spans)
        row({"campata", t[0], "", t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], ""});
    // The condition is the last text of the envelope row but the fourth column here, hence t[3]
    // ahead of t[1] and t[2].
    for (const auto& t : texts.spanEnvelope)
        row({"inviluppo campata", t[0], "", t[3], "", "", "", "", t[1], t[2], "", "", ""});
    // The support moment goes to the last column, Mmin, and not under Mmax, so the two kinds of
    // extreme stay apart.
    for (const auto& t : texts.supportEnvelope)
        row({"inviluppo appoggio", "", t[0], t[2], "", "", "", "", "", "", "", "", t[1]});
    return out;
}
}  // namespace

int runTableTool(const std::vector<std::string>& words) {
    const ToolArguments arguments = parseToolArguments(words, {"--csv"}, {});
    if (arguments.positional.size() != 1) throw UsageError("serve un NOME, uno solo");
    const std::string dataPath = dataFilePath(arguments.positional[0]);
    const BeamData beam = readDataFileAt(dataPath);
    ResultTexts texts;
    try {
        texts = resultTexts(beam);
    } catch (const WorkFailed& refusal) {
        // resultTexts knows only the beam, so the path of the data file is put in front of its
        // message here.
        throw WorkFailed(dataPath + ": " + refusal.what());
    }
    if (const auto csvPath = arguments.value("--csv"))
        writeWhole(*csvPath, [&](ByteSink& out) { out.write(resultsCsv(texts)); });
    // The table is printed after the CSV file is written, so a CSV failure that throws leaves
    // standard output without a table.
    std::fputs(resultsTable(texts).c_str(), stdout);
    return exitSuccess;
}
