/*
 * Turns the words of a command line into actions, categories of use and limit states, and gives
 * the pair of factors an action takes in a combination. Names are matched in either case against
 * fixed lists, and the results carry the lists' own spelling, which later comparisons rely on. An
 * action starts with zero psi coefficients; withCategories must fill them before factorsOf is
 * asked about a variable action, or its factors come out too low. Lookups that fail return an
 * empty optional, while checks on a whole list return the reason as text, empty when there is
 * none.
 */
#include "analysis/ntc_actions.h"

#include <algorithm>

#include "base/number_text.h"

namespace {
// Tab. 2.6.I, column A1 (STR).
constexpr FactorPair structuralPermanentUltimate{1.0, 1.3};
constexpr FactorPair nonStructuralPermanentUltimate{0.8, 1.5};
constexpr double variableUltimate = 1.5;
}  // namespace

// The table is built on the first call and then shared. Its words and meanings view string
// literals, so a Category copied out of it stays valid.
const std::vector<Category>& categories() {
    static const std::vector<Category> all = {
        {"A", "ambienti ad uso residenziale", {0.7, 0.5, 0.3}},
        {"B", "uffici", {0.7, 0.5, 0.3}},
        {"C", "ambienti suscettibili di affollamento", {0.7, 0.7, 0.6}},
        {"D", "ambienti ad uso commerciale", {0.7, 0.7, 0.6}},
        {"E", "biblioteche, archivi, magazzini, ambienti ad uso industriale", {1.0, 0.9, 0.8}},
        {"F", "rimesse, parcheggi (autoveicoli fino a 30 kN)", {0.7, 0.7, 0.6}},
        {"G", "aree per veicoli da 30 a 160 kN", {0.7, 0.5, 0.3}},
        {"H", "coperture", {0.0, 0.0, 0.0}},
        {"neve", "neve, quota fino a 1000 m", {0.5, 0.2, 0.0}},
        {"neve-1000", "neve, quota oltre 1000 m", {0.7, 0.5, 0.2}},
        {"vento", "vento", {0.6, 0.2, 0.0}},
    };
    return all;
}

std::optional<Category> categoryNamed(std::string_view word) {
    for (const Category& c : categories())
        if (sameWordInEitherCase(word, c.word)) return c;
    return std::nullopt;
}

bool isVariable(const Action& action) { return action.kind == ActionKind::variable; }

std::optional<Action> actionNamed(std::string_view name) {
    // The stored name is the literal, not the caller's text, so g1 and G1 both become G1 and
    // actionListRefusal sees them as duplicates.
    if (sameWordInEitherCase(name, "G1")) return Action{"G1", ActionKind::structuralPermanent, {}, {}};
    if (sameWordInEitherCase(name, "G2")) return Action{"G2", ActionKind::nonStructuralPermanent, {}, {}};
    for (std::string_view q : {"Q", "Q1", "Q2", "Q3"})
        if (sameWordInEitherCase(name, q)) return Action{std::string(q), ActionKind::variable, {}, {}};
    return std::nullopt;
}

std::string_view italianName(LimitState state) {
    switch (state) {
        case LimitState::ultimate: return "slu";
        case LimitState::characteristic: return "rara";
        case LimitState::frequent: return "frequente";
        case LimitState::quasiPermanent: return "quasi-permanente";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return {};
}

// Compares with italianName's own words, so reading and writing agree; a new state must be added
// to this list as well as to that switch.
std::optional<LimitState> limitStateNamed(std::string_view word) {
    for (LimitState s : {LimitState::ultimate, LimitState::characteristic, LimitState::frequent,
                         LimitState::quasiPermanent})
        if (sameWordInEitherCase(word, italianName(s))) return s;
    return std::nullopt;
}

FactorPair factorsOf(const CombinationRules& rules, const Action& action, bool leading) {
    const bool ultimate = rules.state == LimitState::ultimate;
    switch (action.kind) {
        case ActionKind::structuralPermanent: return ultimate ? structuralPermanentUltimate : FactorPair{1, 1};
        case ActionKind::nonStructuralPermanent:
            if (!ultimate) return {1, 1};
            // With g2Defined the unfavourable factor falls from 1.5 to 1.3, but the favourable one
            // rises from 0.8 to 1.0.
            return rules.g2Defined ? structuralPermanentUltimate : nonStructuralPermanentUltimate;
        case ActionKind::variable: break;
    }
    // Only variable actions get here. Their favourable factor is 0 in each state: where they help,
    // they are left out.
    switch (rules.state) {
        // For category A, psi0 = 0.7 gives 1.5 when leading and 1.5 x 0.7 = 1.05 otherwise; for E,
        // psi0 = 1.0 makes both 1.5.
        case LimitState::ultimate: return {0, leading ? variableUltimate : variableUltimate * action.psi.psi0};
        case LimitState::characteristic: return {0, leading ? 1.0 : action.psi.psi0};
        case LimitState::frequent: return {0, leading ? action.psi.psi1 : action.psi.psi2};
        case LimitState::quasiPermanent: return {0, action.psi.psi2};
    }
    return {};
}

std::vector<int> leaderChoices(const CombinationRules& rules, const std::vector<Action>& actions) {
    std::vector<int> leaders;
    if (rules.state != LimitState::quasiPermanent)
        for (std::size_t a = 0; a < actions.size(); ++a)
            if (isVariable(actions[a])) leaders.push_back(static_cast<int>(a));
    // The result is never empty: G1, G2, Q1, Q2 give 2 and 3 in the ultimate state, but a single
    // -1 in the quasi-permanent one.
    if (leaders.empty()) leaders.push_back(-1);
    return leaders;
}

std::string actionListRefusal(const std::vector<Action>& actions) {
    for (std::size_t i = 0; i < actions.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            // Tested before the rule on Q, so Q given twice is reported as a duplicate. Names are
            // compared exactly.
            if (actions[j].name == actions[i].name) return actions[i].name + " \u00e8 data due volte";
            const bool single = actions[j].name == "Q" || actions[i].name == "Q";
            if (single && isVariable(actions[j]) && isVariable(actions[i]))
                return "Q \u00e8 l'unica azione variabile; con pi\u00f9 azioni variabili Q1, Q2, Q3";
        }
    return {};
}

std::optional<std::vector<Action>> defaultActions(int conditions) {
    // Both names are in actionNamed's lists, so the optionals dereferenced here are filled.
    if (conditions == 2) return std::vector<Action>{*actionNamed("G1"), *actionNamed("Q")};
    if (conditions == 3) return std::vector<Action>{*actionNamed("G1"), *actionNamed("G2"), *actionNamed("Q")};
    return std::nullopt;
}

std::size_t variableCount(const std::vector<Action>& actions) {
    return static_cast<std::size_t>(std::count_if(actions.begin(), actions.end(), [](const Action& a) { return isVariable(a); }));
}

std::string withCategories(std::vector<Action>& actions, const std::optional<std::vector<Category>>& categories) {
    const std::size_t variable = variableCount(actions);
    std::vector<Category> list(variable, *categoryNamed("A"));
    if (categories) {
        // Checked before any action is changed, so a refusal leaves the list as it was. A list
        // given but empty is refused too, unless there are no variable actions.
        if (categories->size() != variable)
            return std::to_string(categories->size()) + (categories->size() == 1 ? " categoria" : " categorie") +
                   ", ma le azioni variabili sono " + std::to_string(variable);
        list = *categories;
    }
    std::size_t next = 0;
    for (Action& a : actions)
        if (isVariable(a)) {
            // next counts variable actions only: with G1, Q1, Q2 the first category goes to Q1. It
            // advances on the psi line, after both reads of the same entry.
            a.category = list[next].word;
            a.psi = list[next++].psi;
        }
    return {};
}

bool hasG2(const std::vector<Action>& actions) {
    return std::any_of(actions.begin(), actions.end(),
                       [](const Action& a) { return a.kind == ActionKind::nonStructuralPermanent; });
}
