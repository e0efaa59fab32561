#pragma once
// What `risolvi` and `combina` both take: the data file, the file to write, how the
// ends are held and the stiffness of every span; the checks and stores of their
// option rows, and the rows' help.

#include <optional>
#include <string>
#include <vector>

#include "analysis/continuous_beam.h"
#include "analysis/load_patterns.h"
#include "beam/beam_data.h"

struct BeamJob {
    std::string input;                  // the path of NOME.cad
    std::optional<std::string> output;  // the path of ALTRO.cad, when given
    BeamEnds ends;
    std::vector<double> stiffness;  // empty: 1 for every span
};

// The operand NOME and the values of -o, --estremi and --rigidezze.
void storeInput(BeamJob& job, const std::string& name);
std::string surplusName(const std::string& extra);
void storeOutput(BeamJob& job, const std::string& name);
void storeEnds(BeamJob& job, const std::string& text);
// The words of a value split at its commas, empty ones kept: "G1,,Q" is three.
std::vector<std::string> commaWords(const std::string& text);
// SX,DX of --estremi: appoggio, incastro or sbalzo, in either case.
BeamEnds parseEnds(const std::string& text);
void storeStiffness(BeamJob& job, const std::string& text);

constexpr const char* missingName = "manca NOME, il file di dati";
constexpr const char* endsHelp =
    "gli estremi: appoggio (il solito), incastro, sbalzo (la campata di estremità è a sbalzo, libera in punta)";
constexpr const char* stiffnessHelp =
    "EI relativa di ogni campata (di solito tutte 1); con la virgola decimale si separano con \";\"";

// The stiffnesses are counted against the spans of the file once it is read; a span
// count the solve refuses is left to its own message.
void checkStiffnessCount(const BeamJob& job, const BeamData& beam);

// The record with MS and MD of every load condition solved from the q it holds
// (solveLoadConditions on its model) and written into its six-cell fields; the rest
// as it was. The record must have passed the gate; a refusal is WorkFailed naming
// job.input. What risolvi writes, and what combina's simplified patterns are once
// their q are written.
BeamData solvedRecord(const BeamData& record, const BeamJob& job);

// combina's simplified patterns as a data file: the input's spans, lengths, options
// and file names with one condition per pattern, its factored q written into the
// six cells ("schema di carico c, ..." when one does not fit), then MS and MD
// solved from the q the file holds (solvedRecord), as risolvi would solve it.
BeamData patternsRecord(const BeamData& input, const std::vector<PatternLoads>& loads, const BeamJob& job);

// "1 campata", "3 campate".
std::string countWords(int count, const char* one, const char* many);
