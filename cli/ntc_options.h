#pragma once
// The options of the NTC 2018 combinations that the tools share (`combina`, and
// `calcola` after it): their checks and stores, their help, the checks of the
// options against each other and against the actions, and the rules they make.

#include <optional>
#include <string>
#include <vector>

#include "analysis/exact_envelope.h"
#include "beam/beam_data.h"

struct NtcSettings {
    std::vector<std::string> given;  // the options given, in order
    std::optional<std::vector<Category>> categories;
    CombinationRules rules;
    std::optional<double> redistribution;
    std::optional<double> creep;  // --viscosita: phi of the long-term deflection
};

// The value of each option checked and stored; a wrong one is a usage error that
// names the option and says what it takes.
std::vector<Action> actionsFrom(const std::string& text);  // --azioni: G1, G2, Q or Q1..Q3, each once
void storeCategories(NtcSettings& settings, const std::string& text);
void storeState(NtcSettings& settings, const std::string& text);
void storePermanents(NtcSettings& settings, const std::string& text);
void storeG2Defined(NtcSettings& settings);
void storeRedistribution(NtcSettings& settings, const std::string& text);  // 0.70 to 1
void storeCreep(NtcSettings& settings, const std::string& text);           // 0 to 5
// An option counted as given (for a tool that stores it elsewhere).
void noteGiven(NtcSettings& settings, const std::string& option);

// The actions of a data file's load conditions, in order: those of --azioni when
// given (as many as the conditions), G1,Q for two conditions and G1,G2,Q for three
// otherwise; any other case is a usage error naming the file (inputName). Counts
// the gate refuses are its refusal (WorkFailed), whatever --azioni says.
std::vector<Action> conditionActions(const std::optional<std::vector<Action>>& given, const BeamData& input,
                                     const std::string& inputName);

extern const char* const actionsHelp;
extern const char* const categoriesHelp;
extern const char* const stateHelp;
extern const char* const permanentsHelp;
extern const char* const g2DefinedHelp;
extern const char* const redistributionHelp;
extern const char* const creepHelp;

// The options against each other: the redistribution and G2 fully defined belong to
// the ultimate state, the creep of the long-term deflection to the quasi-permanent
// combination.
void checkNtcSettings(const NtcSettings& settings);

// The actions with their categories' words and psi: each variable action in order
// takes the next category of --categorie, A when it is not given. A count of
// categories other than that of the variable actions, or G2 fully defined without
// a G2, is a usage error.
std::vector<Action> withCategories(const NtcSettings& settings, std::vector<Action> actions);

EnvelopeRules envelopeRules(const NtcSettings& settings);
