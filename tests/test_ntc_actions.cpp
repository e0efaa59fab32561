// The NTC 2018 actions: the factors of every state against the numbers of
// Tab. 2.6.I and of the combinations 2.5.1 to 2.5.4, the psi of Tab. 2.5.I, the
// words, and which variable action leads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/ntc_actions.h"

namespace {

// Dereferences the lookup unchecked, so the name must be one that actionNamed accepts. The psi
// always overwrites the action's own, with a default-constructed Psi when the caller passes none.
Action named(const char* name, Psi psi = {}) {
    Action a = *actionNamed(name);
    a.psi = psi;
    return a;
}

TEST(NtcActions, EveryStateGivesTheCodesFactors) {
    const Psi office{0.7, 0.5, 0.3};
    struct FactorCase {
        const char* name;
        LimitState state;
        bool g2Defined;
        const char* action;
        bool leading;
        double favourable;
        double unfavourable;
    };
    using enum LimitState;
    // With psi 0.7, 0.5, 0.3 a second variable action in the ultimate state gets 1.5 x 0.7 = 1.05.
    // In the frequent state the leader gets 0.5 and the others 0.3, while in the quasi-permanent
    // one the leading flag changes nothing: 0.3 both ways. A variable action's favourable factor
    // is 0, so it drops out where it helps. A fully defined G2 moves from 0.8/1.5 to G1's 1.0/1.3
    // in the ultimate state.
    const FactorCase cases[] = {
        {"slu G1", ultimate, false, "G1", false, 1.0, 1.3},
        {"slu G2", ultimate, false, "G2", false, 0.8, 1.5},
        {"slu G2 fully defined", ultimate, true, "G2", false, 1.0, 1.3},
        {"slu G1 with G2 defined", ultimate, true, "G1", false, 1.0, 1.3},
        {"slu leading Q", ultimate, false, "Q", true, 0, 1.5},
        {"slu other Q: 1.5 psi0", ultimate, false, "Q2", false, 0, 1.5 * 0.7},
        {"rara G1", characteristic, false, "G1", false, 1, 1},
        {"rara G2", characteristic, false, "G2", false, 1, 1},
        {"rara leading Q", characteristic, false, "Q1", true, 0, 1},
        {"rara other Q: psi0", characteristic, false, "Q3", false, 0, 0.7},
        {"frequente G2", frequent, true, "G2", false, 1, 1},
        {"frequente leading Q: psi1", frequent, false, "Q", true, 0, 0.5},
        {"frequente other Q: psi2", frequent, false, "Q2", false, 0, 0.3},
        {"quasi-permanente G1", quasiPermanent, false, "G1", false, 1, 1},
        {"quasi-permanente Q: psi2", quasiPermanent, false, "Q1", true, 0, 0.3},
        {"quasi-permanente other Q: psi2", quasiPermanent, false, "Q2", false, 0, 0.3},
    };
    for (const FactorCase& c : cases) {
        // Fresh rules for each row keep one row's state or g2Defined from reaching the next; what
        // a row does not set stays at its default.
        CombinationRules rules;
        rules.state = c.state;
        rules.g2Defined = c.g2Defined;
        const FactorPair f = factorsOf(rules, named(c.action, office), c.leading);
        // Compared within a few units in the last place, because factors such as 1.5 x 0.7 are
        // products that may round differently.
        EXPECT_DOUBLE_EQ(f.favourable, c.favourable) << c.name;
        EXPECT_DOUBLE_EQ(f.unfavourable, c.unfavourable) << c.name;
    }
}

TEST(NtcActions, TheCategoriesCarryThePsiOfTheTable) {
    struct PsiCase {
        const char* word;
        double psi0;
        double psi1;
        double psi2;
    };
    // The mixed case of "b", "neve" and "NEVE-1000" also checks that a category is found whatever
    // the case of its letters.
    const PsiCase cases[] = {
        {"A", 0.7, 0.5, 0.3}, {"b", 0.7, 0.5, 0.3},  {"C", 0.7, 0.7, 0.6},     {"D", 0.7, 0.7, 0.6},
        {"E", 1.0, 0.9, 0.8}, {"F", 0.7, 0.7, 0.6},  {"G", 0.7, 0.5, 0.3},     {"H", 0, 0, 0},
        {"neve", 0.5, 0.2, 0}, {"NEVE-1000", 0.7, 0.5, 0.2}, {"vento", 0.6, 0.2, 0},
    };
    for (const PsiCase& c : cases) {
        const auto category = categoryNamed(c.word);
        // Stops the test here on a missing category, since the lines below dereference it.
        ASSERT_TRUE(category) << c.word;
        EXPECT_EQ(category->psi.psi0, c.psi0) << c.word;
        EXPECT_EQ(category->psi.psi1, c.psi1) << c.word;
        EXPECT_EQ(category->psi.psi2, c.psi2) << c.word;
    }
    // Ties the table to the rows above: a category added to categories() fails here until it has a
    // row of its own.
    EXPECT_EQ(categories().size(), std::size(cases));
    // The whole word must match: "AA" is not taken as A, and the trailing space of "neve " is not
    // trimmed.
    for (const char* unknown : {"", "I", "AA", "neve ", "K"}) EXPECT_FALSE(categoryNamed(unknown)) << unknown;
}

TEST(NtcActions, ActionsAndStatesAreReadFromTheirWords) {
    struct ActionCase {
        const char* word;
        const char* name;
        ActionKind kind;
    };
    // Words are read in either case, but the action's name comes out in capitals: "g2" gives G2
    // and "q" gives Q.
    const ActionCase actions[] = {{"G1", "G1", ActionKind::structuralPermanent},
                                  {"g2", "G2", ActionKind::nonStructuralPermanent},
                                  {"q", "Q", ActionKind::variable},
                                  {"Q3", "Q3", ActionKind::variable}};
    for (const ActionCase& c : actions) {
        const auto a = actionNamed(c.word);
        ASSERT_TRUE(a) << c.word;
        EXPECT_EQ(a->name, c.name);
        EXPECT_EQ(a->kind, c.kind);
    }
    // A numbered variable action runs from Q1 to Q3, so Q0 and Q4 are both refused, as is a G
    // without its number.
    for (const char* unknown : {"G", "G3", "Q4", "Q0", "", "G1 "}) EXPECT_FALSE(actionNamed(unknown)) << unknown;

    const std::pair<const char*, LimitState> states[] = {{"slu", LimitState::ultimate},
                                                         {"RARA", LimitState::characteristic},
                                                         {"frequente", LimitState::frequent},
                                                         {"quasi-permanente", LimitState::quasiPermanent}};
    for (const auto& [word, state] : states) {
        EXPECT_EQ(limitStateNamed(word), state) << word;
        // Round trip: the word italianName gives for a state must read back as that same state, so
        // the two have to change together.
        EXPECT_EQ(limitStateNamed(italianName(state)), state);
    }
    // The hyphen is part of the word: "quasi permanente" with a space is refused.
    for (const char* unknown : {"sle", "quasi permanente", ""}) EXPECT_FALSE(limitStateNamed(unknown)) << unknown;
}

TEST(NtcActions, EachVariableActionLeadsInTurnExceptQuasiPermanent) {
    const std::vector<Action> two = {named("G1"), named("Q1"), named("G2"), named("Q2")};
    const std::vector<Action> none = {named("G1"), named("G2")};
    CombinationRules rules;
    // The choices are positions in the action list, not ordinals among the variable actions: Q1
    // stands at 1 and Q2 at 3, with G2 between them.
    EXPECT_EQ(leaderChoices(rules, two), (std::vector<int>{1, 3}));
    // With no variable action there is still one choice, -1 for no leader, so a caller looping
    // over the choices runs once rather than not at all.
    EXPECT_EQ(leaderChoices(rules, none), (std::vector<int>{-1}));
    rules.state = LimitState::frequent;
    EXPECT_EQ(leaderChoices(rules, two), (std::vector<int>{1, 3}));
    rules.state = LimitState::quasiPermanent;
    // Every variable action takes psi2 in this state, so a leader would make no difference and the
    // single choice is -1 even with two of them.
    EXPECT_EQ(leaderChoices(rules, two), (std::vector<int>{-1}));
}

}  // namespace

namespace {
// An overload of the helper above for whole lists, keeping the order given and each action as
// actionNamed returns it. An unknown name is dereferenced unchecked here too.
std::vector<Action> named(const std::vector<std::string>& names) {
    std::vector<Action> actions;
    for (const std::string& n : names) actions.push_back(*actionNamed(n));
    return actions;
}
}  // namespace

TEST(NtcActions, AListOfActionsIsRefusedForARepeatOrAQBesideOthers) {
    // An empty refusal means the list is accepted. "q1" repeats "Q1" because names are compared
    // after being read, and a plain Q is refused beside a numbered one whether it comes before or
    // after it.
    const struct {
        std::vector<std::string> names;
        const char* refusal;
    } cases[] = {
        {{"G1", "G2", "Q"}, ""},
        {{"G1", "Q1", "Q2", "Q3"}, ""},
        {{"G1", "G1"}, "G1 \u00e8 data due volte"},
        {{"Q1", "q1"}, "Q1 \u00e8 data due volte"},
        {{"G1", "Q", "Q1"}, "Q \u00e8 l'unica azione variabile; con pi\u00f9 azioni variabili Q1, Q2, Q3"},
        {{"Q2", "G2", "Q"}, "Q \u00e8 l'unica azione variabile; con pi\u00f9 azioni variabili Q1, Q2, Q3"},
    };
    for (const auto& c : cases) EXPECT_EQ(actionListRefusal(named(c.names)), c.refusal) << c.names.size();
}

TEST(NtcActions, DefaultActionsAndCategoriesGoToTheVariableActionsInOrder) {
    // The argument is the number of actions: two give Q in second place, three put G2 there, and
    // one or four have no default.
    ASSERT_TRUE(defaultActions(2));
    EXPECT_EQ((*defaultActions(2))[1].name, "Q");
    ASSERT_TRUE(defaultActions(3));
    EXPECT_EQ((*defaultActions(3))[1].name, "G2");
    EXPECT_FALSE(defaultActions(1));
    EXPECT_FALSE(defaultActions(4));

    std::vector<Action> actions = named({"Q1", "G1", "Q2"});
    // Fills the actions in place and returns the refusal, empty on success. Categories go to the
    // variable actions alone, in list order: B to Q1 at 0, neve to Q2 at 2, while G1 between them
    // uses none up and keeps an empty category.
    EXPECT_EQ(withCategories(actions, std::vector<Category>{*categoryNamed("B"), *categoryNamed("neve")}), "");
    EXPECT_EQ(actions[0].category, "B");
    EXPECT_EQ(actions[0].psi.psi0, categoryNamed("B")->psi.psi0);
    EXPECT_EQ(actions[1].category, "");
    EXPECT_EQ(actions[2].category, categoryNamed("neve")->word);
    EXPECT_EQ(actions[2].psi.psi2, categoryNamed("neve")->psi.psi2);
    std::vector<Action> plain = named({"G1", "Q"});
    // Without a list of categories the variable action falls back to A.
    EXPECT_EQ(withCategories(plain, std::nullopt), "");
    EXPECT_EQ(plain[1].category, "A");
    // The number of categories must equal that of the variable actions, not of all actions: plain
    // holds two actions, but G1 does not count.
    EXPECT_EQ(withCategories(plain, std::vector<Category>{*categoryNamed("A"), *categoryNamed("B")}),
              "2 categorie, ma le azioni variabili sono 1");
    EXPECT_TRUE(hasG2(named({"G1", "G2"})));
    EXPECT_FALSE(hasG2(named({"G1", "Q"})));
}
