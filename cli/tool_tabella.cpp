// veldra tabella: the results of every span and load condition and their envelope,
// as a table on stdout and, when asked, a CSV file for Italian spreadsheets.

#include <optional>
#include <string>
#include <vector>

#include "analysis/span_results.h"
#include "analysis/span_state.h"
#include "beam/beam_gate.h"
#include "beam/beam_model.h"
#include "cli/result_rows.h"
#include "cli/text_table.h"
#include "cli/tool_support.h"
#include "cli/tool_table.h"

namespace {
struct TableJob {
    std::string input;  // the path of NOME.cad
    std::optional<std::string> csv;
};

// The texts of the results, worked out once for the table and the CSV file.
struct ResultTexts {
    // campata, condizione, L, Q, MS, MD, Mmax, x, VS, VD
    std::vector<std::vector<std::string>> spans;
    // campata, Mmax, x, condizione
    std::vector<std::vector<std::string>> spanEnvelope;
    // appoggio (0 the left end), Mmin, condizione
    std::vector<std::vector<std::string>> supportEnvelope;
    // campata, x (0 or L), Vmax, condizione, Vmin, condizione
    std::vector<std::vector<std::string>> shearEnvelope;
};

// The beam must have positive lengths (the gate with Lengths::positive).
ResultTexts resultTexts(const BeamModel& beam) {
    const Envelope envelope = envelopeOf(beam);
    ResultTexts texts;
    for (int s = 1; s <= beam.spanCount(); ++s)
        for (int c = 1; c <= beam.conditionCount(); ++c) {
            const SpanLoadValues& load = beam.load(s, c);
            const SpanExtremes r = spanExtremes(spanState(beam, s, c));
            const double length = beam.length[static_cast<std::size_t>(s - 1)];
            texts.spans.push_back({std::to_string(s), std::to_string(c), twoDecimals(length), twoDecimals(load.q),
                                   twoDecimals(load.ms), twoDecimals(load.md), twoDecimals(r.largestMoment),
                                   twoDecimals(r.largestAt), twoDecimals(r.leftShear), twoDecimals(r.rightShear)});
        }
    // Every length is positive: every span has its greatest moment.
    texts.spanEnvelope = spanMaximumRows(envelope);
    texts.supportEnvelope = supportMinimumRows(envelope);
    // Every length is positive: every span has its end shears.
    for (std::size_t s = 0; s < envelope.span.size(); ++s)
        for (const SpanEndEnvelope* end : {&envelope.span[s].left, &envelope.span[s].right}) {
            const Extreme& greatest = *end->greatestShear;
            const Extreme& least = *end->leastShear;
            texts.shearEnvelope.push_back({std::to_string(s + 1), twoDecimals(greatest.at), twoDecimals(greatest.value),
                                           std::to_string(greatest.condition), twoDecimals(least.value),
                                           std::to_string(least.condition)});
        }
    return texts;
}

// The aligned table of stdout.
std::string resultsTable(const ResultTexts& texts) {
    return tableText({{"Campata", "Condizione", "L [m]", "Q [kN/m]", "MS [kNm]", "MD [kNm]", "Mmax [kNm]", "x [m]",
                       "VS [kN]", "VD [kN]"},
                      texts.spans,
                      {8, 10, 8, 10, 10, 10, 10, 8, 10, 10}}) +
           "\nInviluppo delle campate\n" +
           tableText({{"Campata", "Mmax [kNm]", "x [m]", "Condizione"}, texts.spanEnvelope, {8, 10, 8, 10}}) +
           "\nInviluppo degli appoggi\n" +
           tableText({{"Appoggio", "Mmin [kNm]", "Condizione"}, texts.supportEnvelope, {8, 10, 10}}) +
           "\nInviluppo dei tagli alle estremità\n" +
           tableText({{"Campata", "x [m]", "Vmax [kN]", "Condizione", "Vmin [kN]", "Condizione"},
                      texts.shearEnvelope,
                      {8, 8, 10, 10, 10, 10}});
}

// The CSV file: one header, the envelope rows in the same columns.
std::string resultsCsv(const ResultTexts& texts) {
    std::string out =
        "Riga;Campata;Appoggio;Condizione;L [m];Q [kN/m];MS [kNm];MD [kNm];Mmax [kNm];x Mmax [m];VS [kN];VD [kN];"
        "Mmin appoggio [kNm]\r\n";
    const auto row = [&](const std::vector<std::string>& cells) { out += csvLine(cells); };
    for (const auto& t : texts.spans)
        row({"campata", t[0], "", t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], ""});
    for (const auto& t : texts.spanEnvelope)
        row({"inviluppo campata", t[0], "", t[3], "", "", "", "", t[1], t[2], "", "", ""});
    for (const auto& t : texts.supportEnvelope)
        row({"inviluppo appoggio", "", t[0], t[2], "", "", "", "", "", "", "", "", t[1]});
    // The shear envelope at each end of a span: the left end's in VS, the right end's in VD.
    for (const bool greatest : {true, false})
        for (std::size_t i = 0; i < texts.shearEnvelope.size(); ++i) {
            const auto& t = texts.shearEnvelope[i];
            const std::string& value = t[greatest ? 2 : 4];
            const std::string& condition = t[greatest ? 3 : 5];
            const bool left = i % 2 == 0;  // the rows go left end, right end, span by span
            row({greatest ? "inviluppo taglio massimo" : "inviluppo taglio minimo", t[0], "", condition, "", "", "",
                 "", "", "", left ? value : "", left ? "" : value, ""});
        }
    return out;
}

int tabulate(const TableJob& job) {
    if (job.csv) refuseClashingOutputs(job.input, {{"--csv", *job.csv}});
    const ResultTexts texts = resultTexts(modelPastTheGate(readDataFileAt(job.input), job.input, Lengths::positive));
    if (job.csv) writeAllOrNone({remakeable(*job.csv, [&](ByteSink& out) { out.write(resultsCsv(texts)); })});
    printText(resultsTable(texts));
    return exitSuccess;
}

const ToolDefinition<TableJob> definition = {
    "tabella",
    "i risultati di ogni campata e l'inviluppo, su schermo o in CSV",
    dataFileOperand<TableJob>(oneNameWanted),
    {
        {"--csv", "FILE",
         "scrive anche la tabella in FILE: campi separati da \";\", virgola decimale, una riga di intestazione, UTF-8",
         [](TableJob& j, const std::string& v) { j.csv = givenFileName(v, "--csv"); }},
    },
    "Stampa per ogni campata e condizione di carico la luce, Q, MS, MD, il momento\n"
    "massimo e la sua ascissa, i tagli alle estremità; poi l'inviluppo: il momento\n"
    "massimo di ogni campata, il minimo di ogni appoggio, il taglio massimo e minimo\n"
    "alle due estremità di ogni campata, ciascuno con la sua condizione.\n",
    "veldra tabella esempi/TRAVE --csv TRAVE.csv",
    tabulate,
};
}  // namespace

Tool tableTool() { return toolOf(definition); }
