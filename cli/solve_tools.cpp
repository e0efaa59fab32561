/*
 * Runs two command-line tools over beam data files: one solves the support moments of the load
 * conditions, the other builds load patterns from a permanent and a variable load and reports
 * their envelope. Both go through beamJob for the common options, read the file, check the
 * stiffness count, compute, save and only then print. Wrong arguments end in UsageError and a
 * refused computation in WorkFailed, each thrown before the save, so neither leaves an output file
 * written.
 */
#include "cli/solve_tools.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "analysis/continuous_beam.h"
#include "analysis/field_number.h"
#include "analysis/load_patterns.h"
#include "drawing/span_results.h"
#include "base/number_text.h"
#include "beam/beam_data.h"
#include "cli/command_line.h"
#include "cli/tool_support.h"

namespace {
// What both tools take: the input file, how its ends are held, the stiffnesses.
struct BeamJob {
    std::string input;                  // the path of NOME.cad
    std::optional<std::string> output;  // the path of ALTRO.cad, when given
    BeamEnds ends;
    std::vector<double> stiffness;  // empty: 1 for every span
};

// Shared by both tools; runCombineTool copies the list and adds its three factors, so an option
// added here reaches both and must be handled in beamJob.
const std::vector<std::string> beamOptions = {"-o", "--estremi", "--rigidezze"};

BeamEnds parseEnds(const std::string& text) {
    // Exactly one comma is accepted: "appoggio,sbalzo" splits into two words, while "appoggio"
    // alone or three words are refused.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        throw UsageError("--estremi vuole due parole, SX,DX: appoggio, incastro o sbalzo");
    BeamEnds ends;
    const std::string words[2] = {text.substr(0, comma), text.substr(comma + 1)};
    // The words and the pointers run in parallel, left then right, so one loop fills both ends.
    BeamEnd* sides[2] = {&ends.left, &ends.right};
    for (int i = 0; i < 2; ++i)
        if (!parseBeamEnd(words[i], *sides[i]))
            throw UsageError("--estremi: \"" + words[i] + "\" non è appoggio, incastro né sbalzo");
    return ends;
}

// Checks what can be judged from the words alone, before a file is opened. Ends that are not given
// keep the defaults of BeamEnds, and stiffnesses that are not given stay empty.
BeamJob beamJob(const ToolArguments& arguments) {
    if (arguments.positional.empty()) throw UsageError("manca NOME, il file di dati");
    if (arguments.positional.size() > 1)
        throw UsageError("un solo NOME: \"" + arguments.positional[1] + "\" è di troppo");
    BeamJob job;
    job.input = dataFilePath(arguments.positional[0]);
    if (const auto out = arguments.value("-o")) {
        // An option given with an empty text is a mistake, not the same as an option left out.
        if (out->empty()) throw UsageError("-o vuole il nome di un file");
        job.output = dataFilePath(*out);
    }
    if (const auto ends = arguments.value("--estremi")) job.ends = parseEnds(*ends);
    if (const auto list = arguments.value("--rigidezze")) job.stiffness = parseNumberList(*list, "--rigidezze");
    return job;
}

// The stiffnesses are counted against the spans of the file once it is read; a span
// count the solve refuses is left to its own message.
void checkStiffnessCount(const BeamJob& job, const BeamData& beam) {
    // The test for a whole count within range also protects the cast below, which would otherwise
    // be applied to whatever number the file holds.
    if (job.stiffness.empty() || !isWholeCount(beam.spanCount, 1, maxSpans)) return;
    const std::size_t spans = static_cast<std::size_t>(beam.spanCount);
    if (job.stiffness.size() != spans)
        throw UsageError("--rigidezze: " + std::to_string(job.stiffness.size()) + " rigidezze, ma " + job.input +
                         " ha " + std::to_string(spans) + (spans == 1 ? " campata" : " campate"));
}

// Two names of one file: the same path, or two paths (links) to one file.
bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    // Compares the paths as text, without touching the disk, so "./a.cad" and "a.cad" match even
    // when the file does not exist yet.
    if (fs::path(a).lexically_normal() == fs::path(b).lexically_normal()) return true;
    // With an error code the call returns false instead of throwing. That is the usual case of an
    // output that is still to be created, and a file that does not exist cannot be the input.
    std::error_code ignored;
    return fs::equivalent(a, b, ignored);
}

// Returns otherwise only when the option is absent. Zero is accepted, a negative number is
// refused.
double factorOption(const ToolArguments& arguments, const std::string& option, double otherwise) {
    const auto text = arguments.value(option);
    if (!text) return otherwise;
    const double factor = parseOptionNumber(*text, option);
    if (factor < 0) throw UsageError(option + ": il coefficiente non può essere negativo");
    return factor;
}

// --- what is printed ---------------------------------------------------------
// Numbers for people are written with the decimal comma; the files keep the point.

std::string twoDecimals(double value) { return decimalCommaText(value, 2); }

std::string shortest(double value) {
    char text[64];
    // to_chars without a precision gives the shortest digits that read back as the same double, so
    // 1.35 becomes "1,35" with no trailing zeros. Such a text is far shorter than the buffer, so
    // the error code is not looked at.
    std::string written(text, std::to_chars(text, text + sizeof text, value).ptr);
    std::replace(written.begin(), written.end(), '.', ',');
    return written;
}

// Columns right-aligned under their headings, two blanks apart; the last one
// left-aligned when it is words.
void printTable(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows,
                bool lastIsWords = false) {
    // Each column starts as wide as its heading and grows to its widest cell. A row must not have
    // more cells than there are headings, because the widths are indexed by cell.
    std::vector<std::size_t> width;
    for (const std::string& h : headings) width.push_back(h.size());
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], row[i].size());
    auto printRow = [&](const std::vector<std::string>& cells) {
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) line += "  ";
            // The width is the greatest of the column, so this subtraction cannot go below zero.
            const std::string pad(width[i] - cells[i].size(), ' ');
            const bool left = lastIsWords && i + 1 == cells.size();
            line += left ? cells[i] : pad + cells[i];
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::printf("%s\n", line.c_str());
    };
    printRow(headings);
    for (const auto& row : rows) printRow(row);
}

// These two casts are used only after the solve or the combination has accepted the beam.
int spansOf(const BeamData& beam) { return static_cast<int>(beam.spanCount); }
int conditionsOf(const BeamData& beam) { return static_cast<int>(beam.conditionCount); }

// Support k: MS of span k + 1, and for the right end MD of the last span.
double supportMoment(const BeamData& beam, int support, int condition) {
    // With two spans, support 0 reads MS of span 1, support 1 reads MS of span 2 and support 2,
    // which has no span to its right, reads MD of span 2.
    return support < spansOf(beam) ? beam.loads(support + 1, condition).ms : beam.loads(support, condition).md;
}

// A beam of n spans has n + 1 supports, hence the inclusive bound on k: three spans under two
// conditions give eight rows.
void printSupportMoments(const BeamData& beam) {
    std::vector<std::vector<std::string>> rows;
    for (int c = 1; c <= conditionsOf(beam); ++c)
        for (int k = 0; k <= spansOf(beam); ++k)
            rows.push_back({std::to_string(c), std::to_string(k), twoDecimals(supportMoment(beam, k, c))});
    printTable({"Condizione", "Appoggio", "Momento [kNm]"}, rows);
}

// Flags true, false, true give "1, 3"; no loaded span gives an empty text.
std::string spanList(const std::vector<bool>& loaded) {
    std::string list;
    for (std::size_t i = 0; i < loaded.size(); ++i)
        if (loaded[i]) list += (list.empty() ? "" : ", ") + std::to_string(i + 1);
    return list;
}

std::string patternWords(const LoadPattern& pattern) {
    switch (pattern.kind) {
        case PatternKind::allSpans: return "tutte";
        case PatternKind::oddSpans: return "dispari: " + spanList(pattern.loaded);
        case PatternKind::evenSpans: return "pari: " + spanList(pattern.loaded);
        case PatternKind::besideSupport:
            return "accanto all'appoggio " + std::to_string(pattern.support) + ": " + spanList(pattern.loaded);
    }
    // A kind outside the four above still shows its loaded spans.
    return spanList(pattern.loaded);
}

// Prints three tables with a blank line between them: the patterns, numbered from 1 by their
// place, then the least support moments and the greatest span moments, each with the condition
// that gives it.
void printCombination(const Combination& combination, const Envelope& envelope) {
    std::vector<std::vector<std::string>> patterns;
    for (std::size_t p = 0; p < combination.patterns.size(); ++p)
        patterns.push_back({std::to_string(p + 1), patternWords(combination.patterns[p])});
    printTable({"Condizione", "Campate caricate"}, patterns, true);

    std::printf("\n");
    std::vector<std::vector<std::string>> supports;
    for (std::size_t k = 0; k < envelope.support.size(); ++k)
        supports.push_back({std::to_string(k), twoDecimals(envelope.support[k].moment),
                            std::to_string(envelope.support[k].condition)});
    printTable({"Appoggio", "Momento minimo [kNm]", "Condizione"}, supports);

    std::printf("\n");
    std::vector<std::vector<std::string>> spans;
    for (std::size_t s = 0; s < envelope.span.size(); ++s)
        spans.push_back({std::to_string(s + 1), twoDecimals(envelope.span[s].moment), twoDecimals(envelope.span[s].at),
                         std::to_string(envelope.span[s].condition)});
    printTable({"Campata", "Momento massimo [kNm]", "Ascissa [m]", "Condizione"}, spans);
}

std::string countWords(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
}  // namespace

int runSolveTool(const std::vector<std::string>& words) {
    const BeamJob job = beamJob(parseToolArguments(words, beamOptions, {}));
    BeamData beam = readDataFileAt(job.input);
    checkStiffnessCount(job, beam);
    // The beam is changed in place, and an empty text means success. On a refusal the throw comes
    // before the save, so the input file keeps its old moments.
    const std::string refusal = solveLoadConditions(beam, job.ends, job.stiffness);
    if (!refusal.empty()) throw WorkFailed(job.input + ": " + refusal);
    // Without -o the result goes back into the input file.
    const std::string output = job.output.value_or(job.input);
    saveDataFileAt(output, beam);

    std::printf("%s: MS e MD di %s in %s.\n\n", output.c_str(), countWords(spansOf(beam), "campata", "campate").c_str(),
                countWords(conditionsOf(beam), "condizione di carico", "condizioni di carico").c_str());
    printSupportMoments(beam);
    return exitSuccess;
}

int runCombineTool(const std::vector<std::string>& words) {
    std::vector<std::string> valued = beamOptions;
    valued.insert(valued.end(), {"--gamma-g", "--gamma-q", "--gamma-g-fav"});
    const ToolArguments arguments = parseToolArguments(words, valued, {});
    const BeamJob job = beamJob(arguments);
    // The output is compulsory here, unlike in runSolveTool, because the input holds G and Q as
    // conditions 1 and 2 and writing over it would lose them. For the same reason sameFile is
    // asked before anything is read.
    if (!job.output) throw UsageError("manca -o ALTRO: combina scrive le disposizioni di carico in un altro file");
    if (sameFile(job.input, *job.output))
        throw UsageError("-o " + *job.output + " è il file di partenza: combina non scrive sopra G e Q");
    PartialFactors factors;
    // The current value of the field is passed as the fallback, so the defaults live in
    // PartialFactors alone.
    factors.gammaG = factorOption(arguments, "--gamma-g", factors.gammaG);
    factors.gammaQ = factorOption(arguments, "--gamma-q", factors.gammaQ);
    // Set only when the option is present, so that a given 0 stays distinct from no value. The
    // fallback 0 is therefore never used.
    if (arguments.value("--gamma-g-fav")) factors.gammaGFav = factorOption(arguments, "--gamma-g-fav", 0);

    const BeamData input = readDataFileAt(job.input);
    checkStiffnessCount(job, input);
    const Combination combination = combineLoadPatterns(input, job.ends, job.stiffness, factors);
    if (!combination.refusal.empty()) throw WorkFailed(job.input + ": " + combination.refusal);
    // The envelope is worked out before the save, so that a refusal here leaves no file behind.
    const Envelope envelope = envelopeOf(combination.beam);
    if (!envelope.refusal.empty()) throw WorkFailed(job.input + ": " + envelope.refusal);
    saveDataFileAt(*job.output, combination.beam);

    std::printf("%s: %s da %s (G: condizione 1, Q: condizione 2).\n", job.output->c_str(),
                countWords(conditionsOf(combination.beam), "condizione di carico", "condizioni di carico").c_str(),
                job.input.c_str());
    // A favourable factor that was not given is shown as gammaG, the value the line falls back on.
    std::printf("Campate caricate: %s G + %s Q; le altre: %s G.\n\n", shortest(factors.gammaG).c_str(),
                shortest(factors.gammaQ).c_str(), shortest(factors.gammaGFav.value_or(factors.gammaG)).c_str());
    printCombination(combination, envelope);
    return exitSuccess;
}
