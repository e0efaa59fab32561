// veldra disegna: the drawing of a data file, bare as the interactive program
// writes it or labelled for CAD users, and as an SVG picture.

#include <optional>
#include <string>
#include <vector>

#include "analysis/span_results.h"
#include "base/typed_name.h"
#include "beam/beam_data.h"
#include "cli/labelled_sheet.h"
#include "cli/tool_support.h"
#include "cli/tool_table.h"
#include "drawing/layered_dxf.h"
#include "drawing/parallel_dxf.h"
#include "drawing/svg_picture.h"

namespace {
struct DrawJob {
    std::string input;  // the path of NOME.cad
    std::optional<std::string> output;
    std::string hatching = "S";
    bool labelled = false;
    std::optional<std::string> picture;  // the SVG file
};

constexpr const char* oneName = "serve un NOME, uno solo";

// Why the record cannot be drawn, or "" when it can: a scale that would divide by
// zero, counts the drawing does not take.
std::string drawingRefusal(const BeamData& beam) {
    if (!isWholeCount(beam.spanCount, 1, maxSpans)) return "il numero delle campate non è un intero da 1 a 19";
    if (!isWholeCount(beam.conditionCount, 1, maxConditions))
        return "il numero delle condizioni di carico non è un intero da 1 a 57";
    if (beam.options.momentScale == 0) return "la scala dei momenti è zero";
    if (beam.options.lengthScale == 0) return "la scala delle lunghezze è zero";
    if (beam.options.drawShear == "S" && beam.options.shearScale == 0) return "la scala dei tagli è zero";
    return "";
}

// Without -o: the data file's DXF name, only a plain name in the working directory
// (letters and digits, as its field on the options screen takes them, with no
// directory and no drive): a file received from someone else never chooses where
// the drawing goes. Any other place needs -o.
std::string drawingTarget(const DrawJob& job, const BeamData& beam) {
    if (job.output) return *job.output;
    const std::string& name = beam.options.dxfFileName;
    if (name.empty()) throw WorkFailed(job.input + ": il nome del file DXF è vuoto");
    if (!isPlainTypedName(name, dxfNameWidth))
        throw WorkFailed(job.input + ": il nome del file DXF \"" + name +
                         "\" non è un nome che il programma accetta senza -o: solo lettere e cifre, al massimo 36, "
                         "nella directory di lavoro (niente \"\\\", \"/\", unità o \"..\"): indicare il file con -o");
    return name + ".DXF";
}

// The outputs named on the command line, as it named them.
std::vector<NamedOutput> givenOutputs(const DrawJob& job) {
    std::vector<NamedOutput> outputs;
    if (job.output) outputs.push_back({"-o", *job.output});
    if (job.picture) outputs.push_back({"--svg", *job.picture});
    return outputs;
}

int draw(const DrawJob& job) {
    refuseClashingOutputs(job.input, givenOutputs(job));
    BeamData beam = readDataFileAt(job.input);
    beam.options.hatched = job.hatching;
    if (const std::string refusal = drawingRefusal(beam); !refusal.empty()) throw WorkFailed(job.input + ": " + refusal);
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
    if (job.labelled || job.picture) sheet = labelledSheet(beam, envelopeOf(beam));
    std::vector<ToolOutput> outputs;
    if (job.picture) outputs.push_back(remakeable(*job.picture, [&](ByteSink& out) { whole(writeSvg(out, beam, sheet)); }));
    if (job.labelled)
        outputs.push_back(remakeable(target, [&](ByteSink& out) { whole(writeLabelledDxf(out, beam, sheet)); }));
    else
        outputs.push_back(remakeable(target, [&](ByteSink& out) { whole(writeDxfInParallel(out, beam)); }));
    writeAllOrNone(outputs);
    return exitSuccess;
}

const ToolSpec<DrawJob> spec = {
    "disegna",
    "il disegno DXF dei diagrammi di un file di dati",
    {"NOME", oneName, [](const std::string&) { return std::string(oneName); },
     [](DrawJob& j, const std::string& w) { j.input = dataFilePath(w); }},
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
    },
    "Scrive il disegno DXF dei diagrammi del momento (e del taglio, se il file lo\n"
    "chiede) della trave di NOME.cad, come lo scrive il programma.\n",
    "veldra disegna esempi/TRAVE --etichette -o TRAVE.DXF --svg TRAVE.svg",
    draw,
};
}  // namespace

const Tool& drawTool() {
    static const Tool tool = toolOf(spec);
    return tool;
}
