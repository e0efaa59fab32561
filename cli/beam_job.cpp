/*
 * Checks and stores the option values of a job, then solves its record. The store functions run
 * while the options are parsed and throw UsageError for a bad value; the stiffness count has to
 * wait until the file is read. patternsRecord writes the loads of the patterns into a record and
 * hands it to solvedRecord, so both kinds of job share one solve.
 */
#include "cli/beam_job.h"

#include "beam/beam_gate.h"
#include "beam/beam_model.h"
#include "beam/condition_fields.h"
#include "cli/tool_support.h"

void storeInput(BeamJob& job, const std::string& name) { job.input = dataFilePath(name); }

std::string surplusName(const std::string& extra) { return "un solo NOME: \"" + extra + "\" è di troppo"; }

void storeOutput(BeamJob& job, const std::string& name) {
    job.output = dataFilePath(name, "-o");
}

std::vector<std::string> commaWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // With no comma left, comma is npos and substr stops at the end of the text, giving the
        // last word. An empty text therefore gives one empty word, not an empty list.
        words.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return words;
        start = comma + 1;
    }
}

BeamEnds parseEnds(const std::string& text) {
    const std::vector<std::string> words = commaWords(text);
    if (words.size() != 2) throw UsageError("--estremi vuole due parole, SX,DX: appoggio, incastro o sbalzo");
    BeamEnds ends;
    // The pointers pair word 0 with the left end and word 1 with the right.
    BeamEnd* sides[2] = {&ends.left, &ends.right};
    for (int i = 0; i < 2; ++i)
        if (!parseBeamEnd(words[i], *sides[i]))
            throw UsageError("--estremi: \"" + words[i] + "\" non è appoggio, incastro né sbalzo");
    return ends;
}

void storeEnds(BeamJob& job, const std::string& text) { job.ends = parseEnds(text); }

void storeStiffness(BeamJob& job, const std::string& text) {
    job.stiffness = parseNumberList(text, "--rigidezze");
    // 0 and negative values are the solve's own refusal, naming the span.
    for (std::size_t s = 0; s < job.stiffness.size(); ++s)
        if (const double ei = job.stiffness[s]; ei > 0 && !(ei >= leastStiffness && ei <= mostStiffness))
            throw UsageError("--rigidezze: la rigidezza della campata " + std::to_string(s + 1) +
                             " \u00e8 fuori da quelle che la soluzione tiene (" + stiffnessBoundsWords + ")");
}

void checkStiffnessCount(const BeamJob& job, const BeamData& beam) {
    // The counts are checked before spanCountOf reads them. No list at all also passes, standing
    // for equal stiffnesses.
    if (job.stiffness.empty() || !hasUsableCounts(beam)) return;
    const std::size_t spans = static_cast<std::size_t>(spanCountOf(beam));
    if (job.stiffness.size() != spans)
        throw UsageError("--rigidezze: " + std::to_string(job.stiffness.size()) + " rigidezze, ma " + job.input +
                         " ha " + countWords(static_cast<int>(spans), "campata", "campate"));
}

BeamData solvedRecord(const BeamData& record, const BeamJob& job) {
    // The model is built from the record's fields, so the solve uses the loads as stored there.
    const BeamModel solved = valueOrFailure(solveLoadConditions(modelOf(record), job.ends, job.stiffness), job.input);
    return valueOrFailure(recordWithEndMoments(record, solved.condition, "condizione di carico"), job.input);
}

BeamData patternsRecord(const BeamData& input, const std::vector<PatternLoads>& loads, const BeamJob& job) {
    std::vector<std::vector<double>> q;
    // The order is kept: pattern c becomes load condition c.
    for (const PatternLoads& l : loads) q.push_back(l.q);
    return solvedRecord(valueOrFailure(recordWithLoads(input, q, "schema di carico"), job.input), job);
}

// Just 1 takes the singular, so 0 gives "0 campate".
std::string countWords(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
