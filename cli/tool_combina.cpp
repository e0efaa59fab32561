// veldra combina: the combinations of NTC 2018 of the actions of a data file (one
// action per load condition), their exact envelope over every arrangement of the
// factors span by span, and one load condition per critical arrangement written to
// another data file; or, with --disposizioni semplificate, the earlier load patterns
// of G (condition 1) and Q (condition 2).

#include <algorithm>
#include <charconv>
#include <optional>

#include "analysis/load_patterns.h"
#include "analysis/ntc_combination.h"
#include "analysis/span_results.h"
#include "beam/beam_data.h"
#include "beam/beam_gate.h"
#include "beam/beam_model.h"
#include "beam/condition_fields.h"
#include "beam/data_file_format.h"
#include "cli/beam_job.h"
#include "cli/ntc_options.h"
#include "cli/ntc_report.h"
#include "cli/result_rows.h"
#include "cli/sheet_job.h"
#include "cli/text_table.h"
#include "cli/tool_table.h"
#include "drawing/labelled_sheet.h"
#include "drawing/layered_dxf.h"
#include "drawing/pdf_picture.h"
#include "drawing/svg_picture.h"

namespace {
// Collects one command line into a job, checks which options may stand together, then runs one of
// two calculations. The option handlers in the table at the end fill the job; combine then refuses
// conflicting options and hands over to combinePatterns or combineExactly. Both read the input,
// solve a new record in memory and build its envelope before writing, and print only after the
// write. The exact path can also queue tables and drawings, and writes them together with the data
// file in a single call.
struct CombineJob {
    BeamJob beam;
    bool simplified = false;
    // --disposizioni semplificate
    PartialFactors factors;
    // The names of the gamma options, in the order they were stored. The factors hold usable
    // values even when no option set them, so this list is what tells combineExactly that one was
    // given.
    std::vector<std::string> gammaGiven;
    // --disposizioni esatte
    NtcSettings ntc;
    // Empty when --azioni was not given; conditionActions receives the empty optional together
    // with the input and settles the actions from the two.
    std::optional<std::vector<Action>> actions;
    std::optional<std::string> csv;
    std::optional<std::string> spanCsv;  // --relazione: one row per span
    bool perSpan = false;                // --per-campata: the printed table one row per span
    std::optional<std::string> dxf;      // --dxf: the sheet of the exact envelope
    std::optional<std::string> picture;  // --svg: the same as a picture
    std::optional<std::string> page;     // --pdf: the same on a page, to scale
    // Compared with > 0 wherever it is tested, because zero stands for an absent option.
    double shift = 0;                    // --traslazione, m; 0: none
    std::optional<PaperSize> paper;      // --foglio
    std::optional<std::string> project;  // --progetto
};

// --- the words of the options ----------------------------------------------------

void storeArrangements(CombineJob& j, const std::string& text) {
    if (text == "esatte")
        j.simplified = false;
    else if (text == "semplificate")
        j.simplified = true;
    else
        throw UsageError("--disposizioni: \"" + text + "\" non è esatte né semplificate");
}

double factorOf(const std::string& text, const char* option) {
    const double factor = parseOptionNumber(text, option);
    // Zero passes: a factor of 0 is accepted and takes that load out of the spans it applies to.
    // Only values below zero are refused.
    if (factor < 0) throw UsageError(std::string(option) + ": il coefficiente non può essere negativo");
    return factor;
}

// Shared by the three gamma options, told apart by the name each handler passes in. That name must
// be spelled exactly as in the comparisons below: any other would be recorded as given without
// setting a factor. When an option is repeated the last value wins.
void storeGamma(CombineJob& j, const std::string& text, const char* option) {
    const double factor = factorOf(text, option);
    const std::string name = option;
    if (name == "--gamma-g") j.factors.gammaG = factor;
    if (name == "--gamma-q") j.factors.gammaQ = factor;
    if (name == "--gamma-g-fav") j.factors.gammaGFav = factor;
    j.gammaGiven.push_back(name);
}

// --- the load patterns of --disposizioni semplificate ---------------------------------

// The shortest text that reads back as the value, with the decimal comma: the
// factors as the user gave them.
std::string shortest(double value) {
    // 64 characters are ample: the shortest form of a double takes at most 24, so the error code
    // of to_chars need not be read. It writes no terminator, hence the string is built from the
    // two pointers. 1.3 becomes "1,3" and 1.0 becomes "1".
    char text[64];
    std::string written(text, std::to_chars(text, text + sizeof text, value).ptr);
    std::replace(written.begin(), written.end(), '.', ',');
    return written;
}

// Turns the flags into span numbers counted from 1: true, false, true gives "1, 3". With no span
// loaded the result is empty.
std::string spanList(const std::vector<bool>& loaded) {
    std::string list;
    for (std::size_t i = 0; i < loaded.size(); ++i)
        if (loaded[i]) list += (list.empty() ? "" : ", ") + std::to_string(i + 1);
    return list;
}

std::string patternWords(const LoadPattern& pattern) {
    // There is no default case, so a compiler that checks enumerations can point out a kind added
    // without its words. Such a kind would reach the last return and be described by its spans
    // alone.
    switch (pattern.kind) {
        case PatternKind::allSpans: return "tutte";
        case PatternKind::oddSpans: return "dispari: " + spanList(pattern.loaded);
        case PatternKind::evenSpans: return "pari: " + spanList(pattern.loaded);
        case PatternKind::besideSupport:
            // The support number is printed as the pattern holds it, while spanList adds 1 to its
            // indices; the two numberings must not be adjusted together.
            return "accanto all'appoggio " + std::to_string(pattern.support) + ": " + spanList(pattern.loaded);
    }
    return spanList(pattern.loaded);
}

std::string combinationText(const std::vector<PatternLoads>& loads, const Envelope& envelope) {
    // A row's number is its position in loads plus 1. The tables below cite conditions by number
    // from the envelope of the written record, so the two agree only while patternsRecord keeps
    // the order of loads.
    TextTable patterns{{"Condizione", "Campate caricate"}, {}, {}, true};
    for (std::size_t p = 0; p < loads.size(); ++p)
        patterns.rows.push_back({std::to_string(p + 1), patternWords(loads[p].pattern)});

    const TextTable supports{
        {"Appoggio", "Momento minimo [kNm]", "Condizione"}, supportMinimumRows(envelope), {}, false};
    // Every length is positive (the solve refuses any other): every span has its greatest moment.
    const TextTable spans{
        {"Campata", "Momento massimo [kNm]", "Ascissa [m]", "Condizione"}, spanMaximumRows(envelope), {}, false};
    return tableText(patterns) + "\n" + tableText(supports) + "\n" + tableText(spans);
}

// The simplified path: patterns from the model of the input, a record with one condition per
// pattern, then the envelope read back from that record, so the printed moments are those of the
// file being written.
int combinePatterns(const CombineJob& job) {
    const BeamJob& beam = job.beam;
    const BeamData input = readDataFileAt(beam.input);
    checkStiffnessCount(beam, input);
    const std::vector<PatternLoads> loads =
        valueOrFailure(patternLoads(modelPastTheGate(input, beam.input), job.factors), beam.input);
    const BeamData written = patternsRecord(input, loads, beam);
    // The solve has refused any length but a positive one.
    const Envelope envelope = envelopeOf(modelOf(written));
    // Saved only after the envelope has been computed: an exception in any step above leaves the
    // output file as it was.
    saveDataFileAt(*beam.output, written);

    // The summary repeats the factors in use. With 1.3 and 1.5 it reads "1,3 G + 1,5 Q; le altre:
    // 1,3 G", because an unset favourable factor falls back to gammaG; --gamma-g-fav 1 changes the
    // last part to "1 G".
    const PartialFactors& f = job.factors;
    printText(*beam.output + ": " +
              countWords(static_cast<int>(loads.size()), "condizione di carico", "condizioni di carico") +
              " da " + beam.input + " (G: condizione 1, Q: condizione 2).\n" + "Campate caricate: " +
              shortest(f.gammaG) + " G + " + shortest(f.gammaQ) + " Q; le altre: " +
              shortest(f.gammaGFav.value_or(f.gammaG)) + " G.\n\n" + combinationText(loads, envelope));
    return exitSuccess;
}

// --- the exact envelope -------------------------------------------------------------

int combineExactly(const CombineJob& job) {
    const BeamJob& beam = job.beam;
    // Refused even when the value equals the default, since the test is on the option having been
    // given. The message names the first one stored.
    if (!job.gammaGiven.empty())
        throw UsageError(job.gammaGiven.front() +
                         " vale solo con --disposizioni semplificate: le disposizioni esatte usano i coefficienti "
                         "delle NTC 2018");
    checkNtcSettings(job.ntc);

    const BeamData input = readDataFileAt(beam.input);
    checkStiffnessCount(beam, input);
    // The same actions, categories included, go to the combination, to the contents line of the
    // sheet and to the printed summary, so the three describe one set.
    const std::vector<Action> actions = withCategories(job.ntc, conditionActions(job.actions, input, beam.input));
    const EnvelopeRules rules = envelopeRules(job.ntc);
    const NtcCombination c = valueOrFailure(
        combineNtc(modelPastTheGate(input, beam.input), actions, beam.ends, beam.stiffness, rules), beam.input);
    // The single source of the values in both CSV files, in the printed table and in the results
    // on the sheet. It is built from the exact envelope, not from the rounded cells of the written
    // record.
    const CombinationReport report = combinationReport(c.combined, c.exact, c.critical, job.ntc.creep);
    // The written file's conditions: the exact values, each the nearest its six cells hold.
    const BeamData written =
        valueOrFailure(recordWithConditions(input, c.conditions, "condizione di carico"), beam.input);

    // Each output is a name and a function that produces its bytes later. The functions capture by
    // reference, so written, report, sheet and whole must outlive the writeAllOrNone call; keep
    // them in this scope. The data file alone asks for toDisk, as the others can be made again
    // from the same input.
    std::vector<ToolOutput> outputs = {
        {*beam.output, Durability::toDisk, [&](ByteSink& out) { out.write(dataFileBytes(written)); }}};
    if (job.csv) outputs.push_back(remakeable(*job.csv, [&](ByteSink& out) { out.write(envelopeCsvText(report)); }));
    if (job.spanCsv)
        outputs.push_back(remakeable(*job.spanCsv, [&](ByteSink& out) { out.write(spanCsvText(report.envelope)); }));
    const std::string legend = combinationLegend(c.combined, c.critical);
    // Stays empty unless a DXF or SVG was asked for. The PDF branch below also reads it, and
    // relies on combine having refused --pdf without one of those two.
    LabelledSheet sheet;
    if (job.dxf || job.picture) {
        // The sheet of the exact envelope of every arrangement, as calcola draws it:
        // the layout of the written file (its spans and the input's drawing options).
        if (const std::string lack = drawingLackWords(written); !lack.empty()) throw WorkFailed(beam.input + ": " + lack);
        SheetRequest request;
        request.name = fileNameOf(beam.input);
        request.ends = beam.ends;
        request.legend = combinationLegendTable(c.combined, c.critical);
        request.state = stateCaption(rules);
        request.contents = sheetContents(rules, actions);
        if (job.project) request.project = readProjectAt(*job.project);
        request.paper = job.paper;
        request.loads = actionsLoadScheme(c.combined.input);
        request.deflectionCaption = deflectionCaption(report.deflections);
        // Two sources meet here: the written record gives the layout, while results and curves
        // come from the exact combination. The shift only affects the curves passed in.
        sheet = labelledSheet(written,
                              sheetResultsOf(c.combined, report,
                                             sheetCurvesOf(spansUnderEach(c.combined, c.critical),
                                                           envelopeBranchesOf(c.combined), job.shift)),
                              request);
        // Checked while nothing has been written yet, so a paper size too small for the drawing
        // costs the user no half-finished set of files.
        refuseUnfitPaper(sheet, job.paper, beam.input);
    }
    // The drawing writers return how many segments they left out. Any count above zero becomes a
    // failure, thrown from inside the output function while the files are being produced, so an
    // incomplete drawing is not reported as a success.
    const auto whole = [&](std::size_t dropped) {
        if (dropped > 0)
            throw WorkFailed(beam.input + ": valori troppo grandi per le scale: il disegno perderebbe " +
                             std::to_string(dropped) + " segmenti");
    };
    if (job.dxf)
        outputs.push_back(remakeable(*job.dxf, [&](ByteSink& out) { whole(writeLabelledDxf(out, sheet.layout, sheet)); }));
    if (job.picture)
        outputs.push_back(remakeable(*job.picture, [&](ByteSink& out) { whole(writeSvg(out, sheet.layout, sheet)); }));
    if (job.page) {
        // Refused before any file is written when no A sheet holds the drawing.
        static_cast<void>(valueOrFailure(sheetPage(sheet), beam.input));
        // writePdf can itself fail, so its result is unwrapped first and only then is the dropped
        // count checked; the DXF and SVG writers return the count directly.
        outputs.push_back(remakeable(*job.page, [&](ByteSink& out) {
            whole(valueOrFailure(writePdf(out, sheet.layout, sheet), beam.input));
        }));
    }
    // The output functions queued above do their work here. Anything that can be refused
    // beforehand should stay above this call.
    writeAllOrNone(outputs);
    if (job.dxf || job.picture) noteSheet(sheet, beam.input);

    std::string text = *beam.output + ": " +
                       countWords(static_cast<int>(c.conditions.size()), "condizione di carico", "condizioni di carico") +
                       " da " + beam.input + ", una per disposizione critica.\n";
    // --per-campata changes only the layout of the printed envelope; both forms read the same
    // report, and the summary and legend around them stay the same.
    text += combinationSummary(rules, actions) + "\n" +
            (job.perSpan ? spanReportText(report) : envelopeTableText(report)) + "\n" + legend;
    printText(text);
    return exitSuccess;
}

// Holds the checks that involve more than one option. They cannot sit in the handlers, which see
// one option at a time and do not know whether --disposizioni or --dxf is still to come.
int combine(const CombineJob& job) {
    const BeamJob& beam = job.beam;
    // Dereferencing the output relies on the option table refusing a command without -o before
    // this function runs.
    if (sameFile(beam.input, *beam.output))
        throw UsageError("-o " + *beam.output + " è il file di partenza: combina non scrive sopra G e Q");
    if (job.simplified) {
        // Covers the options noted in the NTC settings; those kept directly in the job, such as
        // --csv, need their own tests below.
        if (!job.ntc.given.empty()) throw UsageError(job.ntc.given.front() + " vale solo con le disposizioni esatte");
        if (job.csv) throw UsageError("--csv vale solo con le disposizioni esatte");
        if (job.spanCsv) throw UsageError("--relazione vale solo con le disposizioni esatte");
        if (job.perSpan) throw UsageError("--per-campata vale solo con le disposizioni esatte");
        if (job.dxf || job.picture) throw UsageError("--dxf e --svg valgono solo con le disposizioni esatte");
        if (job.shift > 0) throw UsageError("--traslazione vale solo con le disposizioni esatte");
        if (job.paper || job.project) throw UsageError("--foglio e --progetto valgono solo con le disposizioni esatte");
        if (job.page) throw UsageError("--pdf vale solo con le disposizioni esatte");
        // Returns before the clash check further down: this path writes one file, already compared
        // with the input above.
        return combinePatterns(job);
    }
    if (job.shift > 0 && !job.dxf && !job.picture) throw UsageError("--traslazione vale con --dxf o --svg");
    if ((job.paper || job.project) && !job.dxf && !job.picture)
        throw UsageError("--foglio e --progetto valgono con --dxf o --svg");
    if (job.page && !job.dxf && !job.picture) throw UsageError("--pdf vale con --dxf o --svg");
    std::vector<NamedOutput> named = {{"-o", *beam.output}};
    if (job.csv) named.push_back({"--csv", *job.csv});
    if (job.spanCsv) named.push_back({"--relazione", *job.spanCsv});
    if (job.dxf) named.push_back({"--dxf", *job.dxf});
    if (job.picture) named.push_back({"--svg", *job.picture});
    if (job.page) named.push_back({"--pdf", *job.page});
    // With -o alone there is nothing more to compare. Each further file is listed with its option,
    // to be checked against the input and the other outputs.
    if (named.size() > 1) refuseClashingOutputs(beam.input, named);
    return combineExactly(job);
}

// A null second field goes with a switch, whose handler ignores the text it is passed. A new
// option needs its handler here and, if it suits only one kind of arrangement, a refusal in
// combine or combineExactly.
const ToolDefinition<CombineJob> definition = {
    "combina",
    "le combinazioni NTC 2018, l'inviluppo esatto e le disposizioni critiche",
    {"NOME", missingName, surplusName, [](CombineJob& j, const std::string& w) { storeInput(j.beam, w); }},
    {
        {"-o", "ALTRO", "il file da scrivere (obbligatorio)",
         [](CombineJob& j, const std::string& v) { storeOutput(j.beam, v); },
         "manca -o ALTRO: combina scrive le disposizioni di carico in un altro file"},
        {"--estremi", "SX,DX", "come in veldra risolvi",
         [](CombineJob& j, const std::string& v) { storeEnds(j.beam, v); }},
        {"--rigidezze", "EI1,...,EIn", "come in veldra risolvi",
         [](CombineJob& j, const std::string& v) { storeStiffness(j.beam, v); }},
        {"--azioni", "A1,A2,...", actionsHelp,
         [](CombineJob& j, const std::string& v) {
             j.actions = actionsFrom(v);
             // The actions live in the job rather than in the NTC settings, so the option is noted
             // there by hand; this is what lets combine refuse it with the simplified
             // arrangements.
             noteGiven(j.ntc, "--azioni");
         }},
        {"--categorie", "C1,...", categoriesHelp, [](CombineJob& j, const std::string& v) { storeCategories(j.ntc, v); }},
        {"--stato", "STATO", stateHelp, [](CombineJob& j, const std::string& v) { storeState(j.ntc, v); }},
        {"--permanenti", "campata|uniforme", permanentsHelp,
         [](CombineJob& j, const std::string& v) { storePermanents(j.ntc, v); }},
        {"--g2-definiti", nullptr, g2DefinedHelp, [](CombineJob& j, const std::string&) { storeG2Defined(j.ntc); }},
        {"--ridistribuzione", "D", redistributionHelp,
         [](CombineJob& j, const std::string& v) { storeRedistribution(j.ntc, v); }},
        {"--viscosita", "PHI", creepHelp, [](CombineJob& j, const std::string& v) { storeCreep(j.ntc, v); }},
        {"--csv", "FILE", "anche l'inviluppo in FILE, con l'unità di ogni valore: \";\", virgola decimale, UTF-8",
         [](CombineJob& j, const std::string& v) { j.csv = givenFileName(v, "--csv"); }},
        {"--relazione", "FILE.csv",
         "anche l'inviluppo in FILE.csv, una riga per campata: M- agli estremi,\n"
         "M+ con la sua ascissa, V agli estremi; come --csv",
         [](CombineJob& j, const std::string& v) { j.spanCsv = givenFileName(v, "--relazione"); }},
        {"--per-campata", nullptr, "stampa l'inviluppo una riga per campata, come --relazione",
         [](CombineJob& j, const std::string&) { j.perSpan = true; }},
        {"--dxf", "FILE.DXF", "anche il disegno dell'inviluppo esatto, con le etichette, come in veldra calcola",
         [](CombineJob& j, const std::string& v) { j.dxf = givenFileName(v, "--dxf"); }},
        {"--svg", "FILE.svg", "anche lo stesso disegno come immagine SVG",
         [](CombineJob& j, const std::string& v) { j.picture = givenFileName(v, "--svg"); }},
        {"--pdf", "FILE.pdf", "con --dxf o --svg: anche lo stesso disegno su una pagina PDF in scala",
         [](CombineJob& j, const std::string& v) { j.page = givenFileName(v, "--pdf"); }},
        {"--traslazione", "A1", "con --dxf o --svg: l'inviluppo dei momenti traslato di A1 metri",
         [](CombineJob& j, const std::string& v) { j.shift = parseShift(v); }},
        {"--foglio", "A4|A3|A2|A1|A0", "con --dxf o --svg: il foglio della tavola (senza: il più piccolo)",
         [](CombineJob& j, const std::string& v) { j.paper = parsePaper(v); }},
        {"--progetto", "FILE.toml", "con --dxf o --svg: i testi del cartiglio da [progetto] di FILE.toml",
         [](CombineJob& j, const std::string& v) { j.project = givenFileName(v, "--progetto"); }},
        {"--disposizioni", "esatte|semplificate",
         "esatte (il solito): ogni disposizione dei fattori;\n"
         "semplificate: G nella condizione 1 e Q nella 2, caricati su tutte\n"
         "le campate, le dispari, le pari e le coppie accanto agli appoggi",
         storeArrangements},
        {"--gamma-g", "X", "semplificate: G sulle campate caricate (1,3)",
         [](CombineJob& j, const std::string& v) { storeGamma(j, v, "--gamma-g"); }},
        {"--gamma-q", "X", "semplificate: Q sulle campate caricate (1,5)",
         [](CombineJob& j, const std::string& v) { storeGamma(j, v, "--gamma-q"); }},
        {"--gamma-g-fav", "X", "semplificate: G sulle altre campate (come --gamma-g)",
         [](CombineJob& j, const std::string& v) { storeGamma(j, v, "--gamma-g-fav"); }},
    },
    "Ogni condizione di carico di NOME.cad è un'azione (G1, G2, Q...) con il suo q\n"
    "su ogni campata. Le combinazioni delle NTC 2018 (2.5.3) danno a ogni azione,\n"
    "campata per campata, il fattore favorevole o sfavorevole: allo slu G1 1,0/1,3,\n"
    "G2 0,8/1,5, Q 0/1,5 (Tab. 2.6.I), le altre variabili 1,5 psi0 (Tab. 2.5.I), a\n"
    "turno ciascuna principale. L'inviluppo è esatto: la trave è lineare, così ogni\n"
    "termine (un'azione su una campata) prende il fattore peggiore, senza cercare\n"
    "tra le disposizioni. ALTRO.cad riceve una condizione per disposizione critica\n"
    "(il minimo di ogni appoggio che prende momento, il massimo di ogni campata,\n"
    "senza ripetizioni), risolta come da veldra risolvi. Stampa l'inviluppo e la\n"
    "legenda dei fattori; con --per-campata l'inviluppo ha una riga per campata.\n"
    "Con --dxf e --svg disegna l'inviluppo esatto con le etichette, come veldra\n"
    "calcola, e con --pdf anche in scala sul suo foglio A. ALTRO non può essere\n"
    "NOME.\n"
    "\n"
    "Le disposizioni semplificate (--disposizioni semplificate, con i fattori\n"
    "--gamma-g, --gamma-q e --gamma-g-fav) leggono momenti fino al 19% più bassi\n"
    "di quelli che le NTC chiedono: servono per confronto.\n",
    "veldra combina TRAVE -o COMBINATA --azioni G1,G2,Q --csv INVILUPPO.csv",
    combine,
};
}  // namespace

Tool combineTool() { return toolOf(definition); }
