// veldra combina: the load patterns of a permanent load G (condition 1) and a
// variable load Q (condition 2), each solved, written as the load conditions of
// another data file, and their envelope printed.

#include <algorithm>
#include <charconv>

#include "analysis/load_patterns.h"
#include "analysis/span_results.h"
#include "beam/beam_data.h"
#include "cli/beam_job.h"
#include "cli/text_table.h"
#include "cli/tool_table.h"

namespace {
struct CombineJob {
    BeamJob beam;
    PartialFactors factors;
};

double factorOf(const std::string& text, const char* option) {
    const double factor = parseOptionNumber(text, option);
    if (factor < 0) throw UsageError(std::string(option) + ": il coefficiente non può essere negativo");
    return factor;
}

// The shortest text that reads back as the value, with the decimal comma: the
// factors as the user gave them.
std::string shortest(double value) {
    char text[64];
    std::string written(text, std::to_chars(text, text + sizeof text, value).ptr);
    std::replace(written.begin(), written.end(), '.', ',');
    return written;
}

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
    return spanList(pattern.loaded);
}

std::string combinationText(const Combination& combination, const Envelope& envelope) {
    TextTable patterns{{"Condizione", "Campate caricate"}, {}, {}, true};
    for (std::size_t p = 0; p < combination.patterns.size(); ++p)
        patterns.rows.push_back({std::to_string(p + 1), patternWords(combination.patterns[p])});

    TextTable supports{{"Appoggio", "Momento minimo [kNm]", "Condizione"}, {}, {}, false};
    for (std::size_t k = 0; k < envelope.support.size(); ++k)
        supports.rows.push_back({std::to_string(k), twoDecimals(envelope.support[k].value),
                                 std::to_string(envelope.support[k].condition)});

    TextTable spans{{"Campata", "Momento massimo [kNm]", "Ascissa [m]", "Condizione"}, {}, {}, false};
    // Every length is positive (the solve refuses any other): every span has its greatest moment.
    for (std::size_t s = 0; s < envelope.span.size(); ++s) {
        const Extreme& e = *envelope.span[s].greatestMoment;
        spans.rows.push_back({std::to_string(s + 1), twoDecimals(e.value), twoDecimals(e.at), std::to_string(e.condition)});
    }
    return tableText(patterns) + "\n" + tableText(supports) + "\n" + tableText(spans);
}

int combine(const CombineJob& job) {
    const BeamJob& beam = job.beam;
    if (sameFile(beam.input, *beam.output))
        throw UsageError("-o " + *beam.output + " è il file di partenza: combina non scrive sopra G e Q");
    const BeamData input = readDataFileAt(beam.input);
    checkStiffnessCount(beam, input);
    const Combination combination = combineLoadPatterns(input, beam.ends, beam.stiffness, job.factors);
    if (!combination.refusal.empty()) throw WorkFailed(beam.input + ": " + combination.refusal);
    if (const std::string refusal = envelopeRefusal(combination.beam); !refusal.empty())
        throw WorkFailed(beam.input + ": " + refusal);
    const Envelope envelope = envelopeOf(combination.beam);
    saveDataFileAt(*beam.output, combination.beam);

    const PartialFactors& f = job.factors;
    printText(*beam.output + ": " +
              countWords(static_cast<int>(combination.beam.conditionCount), "condizione di carico",
                         "condizioni di carico") +
              " da " + beam.input + " (G: condizione 1, Q: condizione 2).\n" + "Campate caricate: " +
              shortest(f.gammaG) + " G + " + shortest(f.gammaQ) + " Q; le altre: " +
              shortest(f.gammaGFav.value_or(f.gammaG)) + " G.\n\n" + combinationText(combination, envelope));
    return exitSuccess;
}

const ToolSpec<CombineJob> spec = {
    "combina",
    "le disposizioni di carico di G e Q e l'inviluppo dei momenti",
    {"NOME", missingName, surplusName, [](CombineJob& j, const std::string& w) { storeInput(j.beam, w); }},
    {
        {"-o", "ALTRO", "il file da scrivere (obbligatorio)",
         [](CombineJob& j, const std::string& v) { storeOutput(j.beam, v); },
         "manca -o ALTRO: combina scrive le disposizioni di carico in un altro file"},
        {"--estremi", "SX,DX", "come in veldra risolvi",
         [](CombineJob& j, const std::string& v) { storeEnds(j.beam, v); }},
        {"--rigidezze", "EI1,...,EIn", "come in veldra risolvi",
         [](CombineJob& j, const std::string& v) { storeStiffness(j.beam, v); }},
        {"--gamma-g", "X", "G sulle campate caricate (1,3)",
         [](CombineJob& j, const std::string& v) { j.factors.gammaG = factorOf(v, "--gamma-g"); }},
        {"--gamma-q", "X", "Q sulle campate caricate (1,5)",
         [](CombineJob& j, const std::string& v) { j.factors.gammaQ = factorOf(v, "--gamma-q"); }},
        {"--gamma-g-fav", "X", "G sulle altre campate (come --gamma-g)",
         [](CombineJob& j, const std::string& v) { j.factors.gammaGFav = factorOf(v, "--gamma-g-fav"); }},
    },
    "La condizione 1 di NOME.cad è il carico permanente G, la 2 il variabile Q.\n"
    "ALTRO.cad riceve una condizione per disposizione: tutte le campate, le dispari,\n"
    "le pari, le due accanto a ogni appoggio interno (senza ripetizioni). Una campata\n"
    "caricata porta gamma-g G + gamma-q Q, le altre gamma-g-fav G; ogni condizione è\n"
    "risolta come da veldra risolvi. Stampa l'inviluppo dei momenti. ALTRO non può\n"
    "essere NOME.\n",
    "veldra combina TRAVE -o COMBINATA --gamma-g-fav 1",
    combine,
};
}  // namespace

const Tool& combineTool() {
    static const Tool tool = toolOf(spec);
    return tool;
}
