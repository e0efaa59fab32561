// veldra risolvi: the support moments of every load condition, by the three-moment
// equation, written into MS and MD.

#include "analysis/continuous_beam.h"
#include "beam/beam_data.h"
#include "beam/beam_gate.h"
#include "beam/beam_model.h"
#include "cli/beam_job.h"
#include "cli/text_table.h"
#include "cli/tool_support.h"
#include "cli/tool_table.h"

namespace {
// Support k: MS of span k + 1, and for the right end MD of the last span.
double supportMoment(const BeamModel& beam, int support, int condition) {
    // Supports are numbered from 0 and spans from 1, so the span on the right of support k is k +
    // 1. With 3 spans, support 0 reads MS of span 1 and support 2 reads MS of span 3; support 3
    // has no span on its right and reads MD of span 3.
    const int spans = beam.spanCount();
    return support < spans ? beam.load(support + 1, condition).ms : beam.load(support, condition).md;
}

// The moments as the written file holds them.
std::string supportMomentsTable(const BeamModel& beam) {
    TextTable table{{"Condizione", "Appoggio", "Momento [kNm]"}, {}, {}, false};
    // Supports run from 0 to spanCount() inclusive, one more than the spans: 3 spans and 2
    // conditions give 8 rows, grouped by condition.
    for (int c = 1; c <= beam.conditionCount(); ++c)
        for (int k = 0; k <= beam.spanCount(); ++k)
            table.rows.push_back({std::to_string(c), std::to_string(k), twoDecimals(supportMoment(beam, k, c))});
    return tableText(table);
}

int solve(const BeamJob& job) {
    const BeamData input = readDataFileAt(job.input);
    checkStiffnessCount(job, input);
    // The refusals come before the solution and the save, so a refused record leaves the file on
    // disk untouched.
    if (const std::string refusal = recordRefusal(input); !refusal.empty()) throw WorkFailed(job.input + ": " + refusal);
    const BeamData beam = solvedRecord(input, job);
    // Without -o the target is the input itself; this works because readDataFileAt has already
    // taken the whole file into memory.
    const std::string output = job.output.value_or(job.input);
    saveDataFileAt(output, beam);

    // The report is built from the solved record and printed after the save, so a failed write
    // prints no table.
    const BeamModel written = modelOf(beam);
    printText(output + ": MS e MD di " + countWords(written.spanCount(), "campata", "campate") + " in " +
              countWords(written.conditionCount(), "condizione di carico", "condizioni di carico") + ".\n\n" +
              supportMomentsTable(written));
    return exitSuccess;
}

const ToolDefinition<BeamJob> definition = {
    "risolvi",
    "MS e MD di ogni condizione di carico, dalla trave continua",
    dataFileOperand<BeamJob>(missingName, surplusName),
    {
        {"-o", "ALTRO", "scrive ALTRO.cad invece di NOME.cad", storeOutput},
        {"--estremi", "SX,DX", endsHelp, storeEnds},
        {"--rigidezze", "EI1,...,EIn", stiffnessHelp, storeStiffness},
    },
    "Risolve la trave continua su appoggi rigidi (equazione dei tre momenti) per\n"
    "ogni condizione di carico di NOME.cad e ne scrive MS e MD; il resto del file\n"
    "resta com'era. Senza -o riscrive NOME.cad. Stampa i momenti sugli appoggi:\n"
    "l'appoggio 0 è l'estremo sinistro, l'appoggio j sta tra le campate j e j+1.\n",
    "veldra risolvi TRAVE -o RISOLTA --estremi incastro,appoggio",
    solve,
};
}  // namespace

Tool solveTool() { return toolOf(definition); }
