// veldra calcola: a beam file (TOML, beam/beam_file.h) solved for every action on
// every span, its uniform, point, partial, trapezoidal loads and couples, on its
// springs and settling supports, combined by the rules of NTC 2018 as `combina`
// combines them (the same options, the same exact envelope); the labelled sheet of
// the critical arrangements, its picture, its PDF page, the envelope's CSV, the same
// envelope one row per span (BASE-campate.csv) and, when every load is uniform over
// whole spans on rigid supports, the data file of the critical conditions, all
// written together or none.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/continuous_beam.h"
#include "analysis/exact_envelope.h"
#include "analysis/span_results.h"
#include "beam/beam_gate.h"
#include "beam/condition_fields.h"
#include "beam/data_file_format.h"
#include "beam/screen_fields.h"
#include "cli/beam_file_job.h"
#include "cli/beam_job.h"
#include "cli/ntc_options.h"
#include "cli/ntc_report.h"
#include "cli/sheet_job.h"
#include "cli/tool_table.h"
#include "drawing/labelled_sheet.h"
#include "drawing/layered_dxf.h"
#include "drawing/pdf_picture.h"
#include "drawing/svg_picture.h"

namespace {
struct ComputeJob {
    std::string input;                // the path of TRAVE.toml
    std::optional<std::string> base;  // -o
    NtcSettings ntc;
    double shift = 0;  // --traslazione, m; 0: none
    std::optional<PaperSize> paper;      // --foglio
    std::optional<std::string> project;  // --progetto
    bool perSpan = false;                // --per-campata: the printed table one row per span
};



// Adds the ending only when it is not there: "FILO3" and "FILO3.toml" both give "FILO3.toml".
std::string beamFilePath(const std::string& word) {
    const std::string name = givenFileName(word, "TRAVE");
    const std::string ending = ".toml";
    // The length is tested first because a shorter name would make the subtraction wrap around.
    const bool hasEnding = name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
    return hasEnding ? name : name + ending;
}

// The sheet the beam file's foglio asks for, refused at its line when it names none.
std::optional<PaperSize> paperOf(const std::string& path, const std::optional<FileWord>& word) {
    if (!word) return std::nullopt;
    if (std::optional<PaperSize> p = paperNamed(word->text)) return p;
    throw WorkFailed(beamFileRefusal(path, word->line, "\"foglio\": \"" + word->text + "\" non è A4, A3, A2, A1 né A0"));
}

// The record the sheet's layout takes: the beam's spans and drawing options, one
// condition per critical arrangement.
BeamData layoutRecordOf(const FileBeam& file, std::size_t conditions) {
    BeamData record = recordOf(file);
    record.conditionCount = static_cast<float>(conditions);
    record.conditionCountText = std::to_string(conditions);
    return record;
}

// Why a data file of the beam would not hold it as written, "" when it would: the
// tools' own taking of its texts, with one condition standing for the critical ones
// (their fields are written to their six cells).
std::string unheldText(BeamData record) {
    record.conditionCount = 1;
    record.conditionCountText = "1";
    for (int s = 1; s <= spanCountOf(record); ++s) record.loads(s, 1) = {0, "0", 0, "0", 0, "0"};
    return takeAsTheScreens(record);
}

int compute(const ComputeJob& job) {
    checkNtcSettings(job.ntc);
    const FileBeam file = readBeamFileAt(job.input);
    BeamActions input = file.input;
    input.actions = combinedActions(file, job.ntc);
    const EnvelopeRules rules = envelopeRules(job.ntc);
    const CombinedBeam combined = valueOrFailure(combineActions(input, rules), job.input);
    const ExactEnvelope exact = exactEnvelope(combined);
    const std::vector<CriticalArrangement> critical = criticalArrangements(combined, exact);
    const CombinationReport report = combinationReport(combined, exact, critical, job.ntc.creep);
    const Envelope& envelope = report.envelope;

    const std::string base = job.base.value_or(file.file.name.text);
    const std::string dxf = base + ".DXF", svg = base + ".svg", csv = base + ".csv", cad = base + ".cad",
                      pdf = base + ".pdf";
    const std::string spanCsv = base + "-campate.csv";
    // A length or option whose text its field would not hold as written would be
    // read back as another number: the data file is left out, as with point loads.
    const std::string unheld = file.uniformOnly ? unheldText(recordOf(file)) : "";
    const bool writesDataFile = file.uniformOnly && unheld.empty();
    std::vector<NamedOutput> named = {{"il disegno", dxf}, {"l'immagine", svg}, {"la tabella", csv}, {"la pagina", pdf}};
    named.push_back({"la tabella per campata", spanCsv});
    if (writesDataFile) named.push_back({"il file di dati", cad});
    refuseClashingOutputs(job.input, named);

    const auto whole = [&](std::size_t dropped) {
        if (dropped > 0)
            throw WorkFailed(job.input + ": valori troppo grandi per le scale: il disegno perderebbe " +
                             std::to_string(dropped) + " segmenti");
    };
    const std::string legend = combinationLegend(combined, critical);
    SheetRequest request;
    request.name = fileNameOf(job.input);
    request.ends = input.beam.ends;
    request.legend = combinationLegendTable(combined, critical);
    const std::string selfWeight = selfWeightWords(file);
    if (!selfWeight.empty()) request.legend.rows.push_back({selfWeight});
    request.state = stateCaption(rules);
    request.contents = sheetContents(rules, input.actions);
    request.project = job.project ? readProjectAt(*job.project) : file.file.project;
    request.paper = job.paper ? job.paper : paperOf(job.input, file.file.drawing.paper);
    request.automaticAxisDistance = !file.file.drawing.axisDistance;
    request.loads = actionsLoadScheme(input);
    request.gives = supportGivesOf(input);
    std::vector<ToolOutput> outputs;
    BeamData conditions;
    std::vector<std::vector<LoadedSpan>> spans = spansUnderEach(combined, critical);
    if (writesDataFile) {
        if (critical.size() > static_cast<std::size_t>(maxConditions))
            throw WorkFailed(job.input + ": le disposizioni critiche sono " + std::to_string(critical.size()) +
                             ": un file di dati tiene al più " + std::to_string(maxConditions) + " condizioni di carico");
        conditions = valueOrFailure(
            recordWithConditions(recordOf(file), uniformConditionsOf(spans), "condizione di carico"), job.input);
        outputs.push_back({cad, Durability::toDisk, [&](ByteSink& out) { out.write(dataFileBytes(conditions)); }});
    }
    // The sheet is the engine's: the critical arrangements' diagrams, the exact
    // envelope of every arrangement, the values of the CSV.
    request.deflectionCaption = deflectionCaption(report.deflections);
    request.deflectionScale = file.file.drawing.deflectionScale;
    const LabelledSheet sheet =
        labelledSheet(layoutRecordOf(file, critical.size()),
                      sheetResultsOf(combined, report, sheetCurvesOf(std::move(spans), envelopeBranchesOf(combined), job.shift)),
                      request);
    refuseUnfitPaper(sheet, request.paper, job.input);
    // The data file keeps the distance the sheet chose, so the program draws it apart
    // too, when its field holds it (a beam of 200 m spans may need more than five
    // digits): otherwise the file's own.
    if (writesDataFile) {
        BeamData apart = conditions;
        apart.options.axisDistance = sheet.layout.options.axisDistance;
        apart.options.axisDistanceText = sheet.layout.options.axisDistanceText;
        if (unheldText(apart).empty()) conditions = std::move(apart);
    }
    const BeamData& layout = sheet.layout;
    outputs.insert(outputs.begin(),
                   {remakeable(dxf, [&](ByteSink& out) { whole(writeLabelledDxf(out, layout, sheet)); }),
                    remakeable(svg, [&](ByteSink& out) { whole(writeSvg(out, layout, sheet)); }),
                    remakeable(csv, [&](ByteSink& out) { out.write(envelopeCsvText(report)); }),
                    remakeable(spanCsv, [&](ByteSink& out) { out.write(spanCsvText(envelope)); })});
    // The page is the sheet's A paper; when no A sheet holds it, the other files
    // still, and the reason said.
    const Outcome<PaperSize> page = sheetPage(sheet);
    if (page)
        outputs.insert(outputs.begin() + 2, remakeable(pdf, [&](ByteSink& out) {
                           whole(valueOrFailure(writePdf(out, layout, sheet), job.input));
                       }));
    writeAllOrNone(outputs);
    noteSheet(sheet, job.input);

    std::string text = dxf + ", " + svg + (page ? ", " + pdf : "") + ", " + csv + ", " + spanCsv +
                       (writesDataFile ? ", " + cad : "") + ": " +
                       (writesDataFile
                            ? countWords(static_cast<int>(critical.size()), "condizione di carico", "condizioni di carico") +
                                  " da " + job.input + ", una per disposizione critica.\n"
                            : countWords(static_cast<int>(critical.size()), "disposizione critica", "disposizioni critiche") +
                                  " da " + job.input + ".\n");
    if (!page) text += "Nessun " + pdf + ": " + page.refusal() + ".\n";
    if (!file.uniformOnly)
        text += "Nessun " + cad +
                ": i carichi concentrati, su un tratto, a trapezio e le coppie, le molle e i cedimenti non stanno in "
                "un file di dati.\n";
    else if (!unheld.empty())
        text += "Nessun " + cad + ": " + unheld + ".\n";
    text += combinationSummary(rules, input.actions, "azione") + (selfWeight.empty() ? "" : selfWeight + "\n") + "\n" +
            (job.perSpan ? spanReportText(report) : envelopeTableText(report)) + "\n" + legend;
    printText(text);
    return exitSuccess;
}

const ToolDefinition<ComputeJob> definition = {
    "calcola",
    "trave da file TOML con carichi concentrati e parziali, NTC 2018",
    {"TRAVE.toml", "manca TRAVE.toml, il file di trave",
     [](const std::string& extra) { return "un solo file di trave: \"" + extra + "\" è di troppo"; },
     [](ComputeJob& j, const std::string& w) { j.input = beamFilePath(w); }},
    {
        {"-o", "BASE", "il nome dei file da scrivere (senza -o: \"nome\" del file di trave)",
         [](ComputeJob& j, const std::string& v) { j.base = givenFileName(v, "-o"); }},
        {"--categorie", "C1,...", "come in veldra combina, al posto di quelle del file",
         [](ComputeJob& j, const std::string& v) { storeCategories(j.ntc, v); }},
        {"--stato", "STATO", stateHelp, [](ComputeJob& j, const std::string& v) { storeState(j.ntc, v); }},
        {"--permanenti", "campata|uniforme", permanentsHelp,
         [](ComputeJob& j, const std::string& v) { storePermanents(j.ntc, v); }},
        {"--g2-definiti", nullptr, g2DefinedHelp, [](ComputeJob& j, const std::string&) { storeG2Defined(j.ntc); }},
        {"--ridistribuzione", "D", redistributionHelp,
         [](ComputeJob& j, const std::string& v) { storeRedistribution(j.ntc, v); }},
        {"--viscosita", "PHI", creepHelp, [](ComputeJob& j, const std::string& v) { storeCreep(j.ntc, v); }},
        {"--traslazione", "A1", "come in veldra disegna: l'inviluppo dei momenti traslato di A1 metri",
         [](ComputeJob& j, const std::string& v) { j.shift = parseShift(v); }},
        {"--foglio", "A4|A3|A2|A1|A0", "il foglio della tavola, al posto di foglio del file di trave",
         [](ComputeJob& j, const std::string& v) { j.paper = parsePaper(v); }},
        {"--progetto", "FILE.toml", "i testi del cartiglio da [progetto] di FILE.toml, al posto del file di trave",
         [](ComputeJob& j, const std::string& v) { j.project = givenFileName(v, "--progetto"); }},
        {"--per-campata", nullptr, "stampa l'inviluppo una riga per campata, come BASE-campate.csv",
         [](ComputeJob& j, const std::string&) { j.perSpan = true; }},
    },
    "Legge la trave di TRAVE.toml (campate, estremi, rigidezze relative o assolute,\n"
    "molle e cedimenti, azioni con carichi uniformi, per superficie, concentrati, su\n"
    "un tratto, trapezoidali e coppie, peso proprio, opzioni di disegno), la\n"
    "risolve per ogni azione su ogni campata e la combina come veldra combina: le\n"
    "NTC 2018 e l'inviluppo esatto. Scrive insieme BASE.DXF (il disegno con le\n"
    "etichette delle disposizioni critiche, come veldra disegna --etichette),\n"
    "BASE.svg (la stessa immagine), BASE.pdf (la stessa tavola in scala, una pagina\n"
    "grande quanto il suo foglio A), BASE.csv (l'inviluppo), BASE-campate.csv (lo\n"
    "stesso inviluppo, una riga per campata: M- agli estremi, M+ con la sua\n"
    "ascissa, V agli estremi) e, se tutti i carichi sono uniformi su campate\n"
    "intere e non ci sono molle né cedimenti, BASE.cad con una condizione di carico\n"
    "per disposizione critica, come la scrive veldra combina. Stampa l'inviluppo e\n"
    "la legenda dei fattori, con il peso proprio che G1 comprende. La tavola sta in\n"
    "un foglio A con il cartiglio di [progetto]; senza distanza_assi la distanza\n"
    "degli assi è la minima che tiene separati i due diagrammi.\n",
    "veldra calcola FILO3.toml --stato rara",
    compute,
};
}  // namespace

// The only name this code offers outside; everything above stays in the unnamed namespace.
Tool computeTool() { return toolOf(definition); }
