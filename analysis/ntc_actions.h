#pragma once
// The actions of the Italian building code (NTC 2018) and the factors each takes
// in a combination: the permanent actions G1 (structural) and G2 (non-structural),
// the variable actions Q (one) or Q1, Q2, Q3 (several), the categories of use that
// give a variable action its psi coefficients (Tab. 2.5.I), the limit states
// (2.5.3) and the partial factors of the ultimate state (Tab. 2.6.I, column A1).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ActionKind {
    structuralPermanent,     // G1
    nonStructuralPermanent,  // G2
    variable                 // Q, Q1, Q2, Q3
};

struct Psi {
    double psi0 = 0;  // combination value
    double psi1 = 0;  // frequent value
    double psi2 = 0;  // quasi-permanent value
};

// A category of use of Tab. 2.5.I: the word given on the command line (a letter,
// or neve, neve-1000, vento) and what it stands for.
struct Category {
    std::string_view word;
    std::string_view meaning;
    Psi psi;
};
const std::vector<Category>& categories();
// The category of a word, in either case; none when there is no such word.
std::optional<Category> categoryNamed(std::string_view word);

struct Action {
    std::string name;  // G1, G2, Q, Q1, Q2, Q3
    ActionKind kind = ActionKind::structuralPermanent;
    Psi psi;               // of its category; zero for a permanent action
    std::string category;  // the word of its category, for the reports; empty for a permanent action
};
bool isVariable(const Action& action);
// The action of a name (G1, G2, Q, Q1, Q2, Q3, in either case), its psi still zero.
std::optional<Action> actionNamed(std::string_view name);

enum class LimitState {
    ultimate,        // slu: 2.5.1
    characteristic,  // rara: 2.5.2
    frequent,        // frequente: 2.5.3
    quasiPermanent   // quasi-permanente: 2.5.4
};
std::string_view italianName(LimitState state);
std::optional<LimitState> limitStateNamed(std::string_view word);

// How a permanent action chooses its factor: span by span, or one factor over the
// whole beam (the single-source rule of EN 1990, 6.4.3.1(4) note 3).
enum class PermanentRule { perSpan, wholeBeam };

struct CombinationRules {
    LimitState state = LimitState::ultimate;
    // G2 fully defined (NTC 2.6.1): it takes the factors of G1.
    bool g2Defined = false;
    PermanentRule permanents = PermanentRule::perSpan;
};

// The factor an action takes where it helps and where it harms.
struct FactorPair {
    double favourable = 0;
    double unfavourable = 0;
};

// The factors of an action under the rules, as the leading variable action or not
// (a permanent action ignores leading):
//   slu: G1 1.0 / 1.3, G2 0.8 / 1.5 (G1's when fully defined), Q 0 / 1.5 leading,
//        0 / 1.5 psi0 otherwise;
//   rara: G 1 / 1, Q 0 / 1 leading, 0 / psi0 otherwise;
//   frequente: G 1 / 1, Q 0 / psi1 leading, 0 / psi2 otherwise;
//   quasi-permanente: G 1 / 1, Q 0 / psi2.
FactorPair factorsOf(const CombinationRules& rules, const Action& action, bool leading);

// Which variable action leads in each combination to be tried: each in turn (its
// index in actions); one entry -1 when none leads (no variable action, or the
// quasi-permanent state, where leading changes nothing).
std::vector<int> leaderChoices(const CombinationRules& rules, const std::vector<Action>& actions);

// The rules of a list of actions, for the tools that take one:
//   actionListRefusal   why the list cannot be combined: an action given twice, or Q
//                       beside another variable action ("" when it can)
//   defaultActions      the actions of a data file's conditions when none are named:
//                       G1,Q for two conditions, G1,G2,Q for three; none otherwise
//   variableCount       how many of the actions are variable
//   withCategories      each variable action in order takes its category's word and
//                       psi (A when none is given); why not when the count of
//                       categories is not that of the variable actions
//   hasG2               whether a non-structural permanent action is among them
std::string actionListRefusal(const std::vector<Action>& actions);
std::optional<std::vector<Action>> defaultActions(int conditions);
std::size_t variableCount(const std::vector<Action>& actions);
std::string withCategories(std::vector<Action>& actions, const std::optional<std::vector<Category>>& categories);
bool hasG2(const std::vector<Action>& actions);
