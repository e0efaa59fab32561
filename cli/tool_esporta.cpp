// veldra esporta: the beam file of a data file, so a beam typed in the screens moves
// to the text form that `veldra calcola` reads: every load condition an action with
// its q as a uniform load on every span, and the drawing options.

#include <filesystem>
#include <optional>

#include "base/number_text.h"
#include "beam/beam_file.h"
#include "beam/beam_gate.h"
#include "cli/beam_file_job.h"
#include "cli/beam_job.h"
#include "cli/ntc_options.h"
#include "cli/tool_support.h"
#include "cli/tool_table.h"

namespace {
struct ExportJob {
    std::string input;  // the path of NOME.cad
    std::optional<std::vector<Action>> actions;
    NtcSettings ntc;    // only its categories
};

int exportBeam(const ExportJob& job) {
    const BeamData data = readDataFileAt(job.input);
    const BeamModel model = modelPastTheGate(data, job.input, Lengths::positive);
    // The screens take spans a beam file does not: a file calcola would refuse is
    // not written.
    for (int s = 1; s <= model.spanCount(); ++s)
        if (const double l = model.length[static_cast<std::size_t>(s - 1)]; l < shortestSpan || l > longestSpan)
            throw WorkFailed(job.input + ", campata " + std::to_string(s) + ": lunga " + decimalCommaText(l, 2) +
                             " m, ma un file di trave tiene campate da " + decimalCommaText(shortestSpan, 2) + " a " +
                             decimalCommaText(longestSpan, 0) + " m");
    const std::vector<Action> actions = withCategories(job.ntc, conditionActions(job.actions, data, job.input));
    const std::string base = std::filesystem::path(job.input).stem().string();
    const std::string heading = "Trave da " + job.input +
                                " (veldra esporta): ogni condizione di carico è un'azione; MS e MD non passano, "
                                "veldra calcola li risolve";
    printText(beamFileText(beamFileOf(model, actions, base), heading));
    return exitSuccess;
}

const ToolDefinition<ExportJob> definition = {
    "esporta",
    "il file di trave (TOML) di un file di dati, per veldra calcola",
    dataFileOperand<ExportJob>(missingName, surplusName),
    {
        {"--azioni", "A1,A2,...", actionsHelp, [](ExportJob& j, const std::string& v) { j.actions = actionsFrom(v); }},
        {"--categorie", "C1,...", categoriesHelp, [](ExportJob& j, const std::string& v) { storeCategories(j.ntc, v); }},
    },
    "Stampa il file di trave di NOME.cad: ogni condizione di carico è un'azione\n"
    "(come in veldra combina) con il suo q su ogni campata come carico uniforme;\n"
    "le azioni variabili con la loro categoria; le opzioni di disegno del file.\n"
    "MS e MD delle condizioni non passano: veldra calcola risolve la trave dai\n"
    "carichi e dagli estremi (appoggi, se il file di trave non dice altro).\n",
    "veldra esporta esempi/NTC --azioni G1,Q > NTC.toml",
    exportBeam,
};
}  // namespace

Tool exportTool() { return toolOf(definition); }
