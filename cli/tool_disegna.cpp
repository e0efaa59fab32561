// veldra disegna: the drawing of a data file, bare as the interactive program
// writes it or labelled for CAD users, as an SVG picture and as a PDF page.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/span_results.h"
#include "base/typed_name.h"
#include "beam/beam_data.h"
#include "beam/beam_gate.h"
#include "beam/beam_model.h"
#include "cli/beam_job.h"
#include "cli/ntc_report.h"
#include "cli/sheet_job.h"
#include "cli/tool_support.h"
#include "cli/tool_table.h"
#include "drawing/labelled_sheet.h"
#include "drawing/layered_dxf.h"
#include "drawing/parallel_dxf.h"
#include "drawing/pdf_picture.h"
#include "drawing/svg_picture.h"

namespace {
struct DrawJob {
    std::string input;  // the path of NOME.cad
    std::optional<std::string> output;
    std::string hatching = "S";
    bool labelled = false;
    std::optional<std::string> picture;  // the SVG file
    std::optional<std::string> page;     // the PDF file
    std::optional<BeamEnds> ends;        // without --estremi: read from the moments
    double shift = 0;                    // a1 of --traslazione, m
    std::optional<std::string> legend;   // the file of --legenda
    std::optional<PaperSize> paper;      // --foglio
    std::optional<std::string> project;  // --progetto
};

// Why the record cannot be drawn, or "" when it can: the tools' gate, then the
// option the drawing lacks, in words. Without -o the data file's DXF name must be a
// plain name in the working directory (letters and digits, as its field on the
// options screen takes them, with no directory and no drive): a file received from
// someone else never chooses where the drawing goes.
std::string drawingRefusal(const BeamData& beam, DxfName name) {
    if (std::string refusal = recordRefusal(beam); !refusal.empty()) return refusal;
    return drawingLackWords(beam, name);
}

// Without -o: the data file's DXF name, which the gate has held to a plain name
// in the working directory.
std::string drawingTarget(const DrawJob& job, const BeamData& beam) {
    return job.output ? *job.output : beam.options.dxfFileName + ".DXF";
}

// The outputs named on the command line, as it named them.
std::vector<NamedOutput> givenOutputs(const DrawJob& job) {
    std::vector<NamedOutput> outputs;
    if (job.output) outputs.push_back({"-o", *job.output});
    if (job.picture) outputs.push_back({"--svg", *job.picture});
    if (job.page) outputs.push_back({"--pdf", *job.page});
    return outputs;
}

// The lines of the legend file, without their line ends; trailing empty lines dropped.
std::vector<std::string> legendLines(const std::string& path) {
    std::vector<std::string> lines = textLines(readSmallFileAt(path, "una legenda"));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}


const char* const fileConditionsEnvelope = "Inviluppo delle condizioni di carico del file";


int draw(const DrawJob& job) {
    if (!job.labelled && !job.picture && (job.ends || job.shift > 0 || job.legend || job.paper || job.project))
        throw UsageError(
            "--estremi, --traslazione, --legenda, --foglio e --progetto valgono per il disegno con --etichette o --svg");
    if (job.page && !job.labelled) throw UsageError("--pdf vale per il disegno con --etichette");
    refuseClashingOutputs(job.input, givenOutputs(job));
    BeamData beam = readDataFileAt(job.input);
    beam.options.hatched = job.hatching;
    if (const std::string refusal = drawingRefusal(beam, job.output ? DxfName::given : DxfName::plain);
        !refusal.empty())
        throw WorkFailed(job.input + ": " + refusal);
    const std::string target = drawingTarget(job, beam);
    if (!job.output) {
        std::vector<NamedOutput> outputs = givenOutputs(job);
        outputs.push_back({"il nome DXF del file di dati", target});
        refuseClashingOutputs(job.input, outputs);
    }
    // The program leaves out a segment whose coordinates would not be finite; the
    // command says so and writes nothing.
    const auto whole = [&](std::size_t dropped) {
        if (dropped > 0)
            throw WorkFailed(job.input + ": valori troppo grandi per le scale: il disegno perderebbe " +
                             std::to_string(dropped) + " segmenti");
    };
    LabelledSheet sheet;
    if (job.labelled || job.picture) {
        // The envelope of the file's conditions, said so in the title: never that of
        // the combinations. Its values are those tabella prints of the same file.
        const BeamModel model = modelOf(beam);
        SheetRequest request;
        request.name = fileNameOf(job.input);
        request.ends = job.ends.value_or(endsFromMoments(model));
        if (job.legend) request.legend = legendTableOfLines(legendLines(*job.legend));
        request.contents = fileConditionsEnvelope;
        if (job.project) request.project = readProjectAt(*job.project);
        request.paper = job.paper;
        request.loads = conditionsLoadScheme(model);
        sheet = labelledSheetOfConditions(beam, model, job.shift, request);
        refuseUnfitPaper(sheet, job.paper, job.input);
    }
    std::vector<ToolOutput> outputs;
    if (job.picture)
        outputs.push_back(remakeable(*job.picture, [&](ByteSink& out) { whole(writeSvg(out, sheet.layout, sheet)); }));
    if (job.page) {
        // Refused before any file is written when no A sheet holds the drawing.
        static_cast<void>(valueOrFailure(sheetPage(sheet), job.input));
        outputs.push_back(remakeable(*job.page, [&](ByteSink& out) {
            whole(valueOrFailure(writePdf(out, sheet.layout, sheet), job.input));
        }));
    }
    if (job.labelled)
        outputs.push_back(remakeable(target, [&](ByteSink& out) { whole(writeLabelledDxf(out, sheet.layout, sheet)); }));
    else
        outputs.push_back(remakeable(target, [&](ByteSink& out) { whole(writeDxfInParallel(out, beam)); }));
    writeAllOrNone(outputs);
    if (job.labelled || job.picture) noteSheet(sheet, job.input);
    return exitSuccess;
}

const ToolDefinition<DrawJob> definition = {
    "disegna",
    "il disegno DXF dei diagrammi di un file di dati",
    dataFileOperand<DrawJob>(oneNameWanted),
    {
        {"-o", "FILE", "il file DXF (senza -o: il nome DXF del file di dati + \".DXF\")",
         [](DrawJob& j, const std::string& v) { j.output = givenFileName(v, "-o"); }},
        {"--tratteggio", "S|N", "tratteggio dei diagrammi (S se non detto)",
         [](DrawJob& j, const std::string& v) {
             if (v != "S" && v != "N" && v != "s" && v != "n")
                 throw UsageError("--tratteggio vuole S o N, non \"" + v + "\"");
             j.hatching = v;
         }},
        {"--etichette", nullptr, "un disegno per il CAD: layer, inviluppo, valori e scale",
         [](DrawJob& j, const std::string&) { j.labelled = true; }},
        {"--svg", "FILE.svg", "anche lo stesso disegno con le etichette come immagine SVG",
         [](DrawJob& j, const std::string& v) { j.picture = givenFileName(v, "--svg"); }},
        {"--pdf", "FILE.pdf",
         "con --etichette: anche la tavola su una pagina PDF in scala, grande quanto il\n"
         "suo foglio A (--foglio, o il più piccolo che tiene il disegno)",
         [](DrawJob& j, const std::string& v) { j.page = givenFileName(v, "--pdf"); }},
        {"--estremi", "SX,DX",
         "come sono tenuti gli estremi, per i simboli dei vincoli: appoggio, incastro,\n"
         "sbalzo (senza: letti dai momenti del file)",
         [](DrawJob& j, const std::string& v) { j.ends = parseEnds(v); }},
        {"--traslazione", "A1",
         "anche l'inviluppo dei momenti traslato di A1 metri (> 0) dalla parte\n"
         "sfavorevole, sul layer TRASLATO",
         [](DrawJob& j, const std::string& v) { j.shift = parseShift(v); }},
        {"--legenda", "FILE", "righe di testo da scrivere sotto il disegno (la legenda di combina, come tabella)",
         [](DrawJob& j, const std::string& v) { j.legend = givenFileName(v, "--legenda"); }},
        {"--foglio", "A4|A3|A2|A1|A0", paperHelp, [](DrawJob& j, const std::string& v) { j.paper = parsePaper(v); }},
        {"--progetto", "FILE.toml", projectHelp,
         [](DrawJob& j, const std::string& v) { j.project = givenFileName(v, "--progetto"); }},
    },
    "Scrive il disegno DXF dei diagrammi del momento (e del taglio, se il file lo\n"
    "chiede) della trave di NOME.cad, come lo scrive il programma.\n",
    "veldra disegna esempi/TRAVE --etichette -o TRAVE.DXF --svg TRAVE.svg",
    draw,
};
}  // namespace

Tool drawTool() { return toolOf(definition); }
