/*
 * Turns the words of the combination options into NtcSettings and refuses wrong ones with a
 * UsageError that names the option. Each store function checks its value before it writes
 * anything, then adds the option to the list of those given. What depends on several options waits
 * for checkNtcSettings, and what depends on the actions for withCategories, because options may
 * come in any order. envelopeRules then makes the rules of the analysis from the settings.
 */
#include "cli/ntc_options.h"

#include <algorithm>

#include "beam/beam_gate.h"
#include "cli/beam_job.h"
#include "cli/tool_support.h"

namespace {
// Built from the table of categories, so the error message follows it when a category is added.
std::string categoryWords() {
    std::string words;
    for (const Category& c : categories()) words += (words.empty() ? "" : ", ") + std::string(c.word);
    return words;
}
}  // namespace

std::vector<Action> actionsFrom(const std::string& text) {
    std::vector<Action> actions;
    for (const std::string& word : commaWords(text)) {
        const std::optional<Action> a = actionNamed(word);
        if (!a) throw UsageError("--azioni: \"" + word + "\" non \u00e8 un'azione: G1, G2, Q, Q1, Q2, Q3");
        actions.push_back(*a);
        // Tested after each word, so the message concerns the first word that spoils the list.
        // actionListRefusal must therefore accept every beginning of a good list, not just whole
        // lists.
        if (const std::string refusal = actionListRefusal(actions); !refusal.empty())
            throw UsageError("--azioni: " + refusal);
    }
    return actions;
}

std::vector<Action> conditionActions(const std::optional<std::vector<Action>>& given, const BeamData& input,
                                     const std::string& inputName) {
    // A count the gate refuses is refused in its words before --azioni is held to it.
    if (!hasUsableCounts(input)) throw WorkFailed(inputName + ": " + recordRefusal(input));
    // Read only after the counts have passed the check above.
    const int conditions = static_cast<int>(input.conditionCount);
    if (given) {
        if (static_cast<int>(given->size()) != conditions)
            throw UsageError("--azioni: " + countWords(static_cast<int>(given->size()), "azione", "azioni") +
                             ", ma " + inputName + " ha " +
                             countWords(conditions, "condizione di carico", "condizioni di carico"));
        return *given;
    }
    // defaultActions has an answer for two and three conditions; with another count the user has
    // to say what each condition is.
    if (std::optional<std::vector<Action>> actions = defaultActions(conditions)) return *actions;
    throw UsageError(inputName + " ha " + countWords(conditions, "condizione di carico", "condizioni di carico") +
                     ": --azioni dice l'azione di ciascuna (G1,Q per 2, G1,G2,Q per 3 se non detto)");
}

// The number of categories is not checked here, as the actions may not be known yet:
// withCategories does it. The option given twice keeps the last list and is noted twice.
void storeCategories(NtcSettings& j, const std::string& text) {
    std::vector<Category> list;
    for (const std::string& word : commaWords(text)) {
        const std::optional<Category> c = categoryNamed(word);
        if (!c) throw UsageError("--categorie: \"" + word + "\" non è una categoria: " + categoryWords());
        list.push_back(*c);
    }
    j.categories = list;
    j.given.push_back("--categorie");
}

void storeState(NtcSettings& j, const std::string& text) {
    const std::optional<LimitState> state = limitStateNamed(text);
    if (!state) throw UsageError("--stato: \"" + text + "\" non è slu, rara, frequente né quasi-permanente");
    j.rules.state = *state;
    j.given.push_back("--stato");
}

// Only the two exact words are taken; another one throws before the settings change.
void storePermanents(NtcSettings& j, const std::string& text) {
    if (text == "campata")
        j.rules.permanents = PermanentRule::perSpan;
    else if (text == "uniforme")
        j.rules.permanents = PermanentRule::wholeBeam;
    else
        throw UsageError("--permanenti: \"" + text + "\" non è campata né uniforme");
    j.given.push_back("--permanenti");
}

// A flag without a value, so nothing can be refused here: checkNtcSettings asks for the ultimate
// state and withCategories for a G2 among the actions.
void storeG2Defined(NtcSettings& j) {
    j.rules.g2Defined = true;
    j.given.push_back("--g2-definiti");
}

void storeRedistribution(NtcSettings& j, const std::string& text) {
    const double d = parseOptionNumber(text, "--ridistribuzione");
    // Both ends are accepted. Written as a negation so that a NaN, for which every comparison is
    // false, is refused too.
    if (!(d >= 0.7 && d <= 1)) throw UsageError("--ridistribuzione: D va da 0,70 a 1 (NTC 4.1.1.1), non " + text);
    j.redistribution = d;
    j.given.push_back("--ridistribuzione");
}

void storeCreep(NtcSettings& j, const std::string& text) {
    const double phi = parseOptionNumber(text, "--viscosita");
    // Negated for NaN as above. A PHI of 0 is accepted and is not the same as no option: it still
    // asks for the long-term deflection.
    if (!(phi >= 0 && phi <= 5)) throw UsageError("--viscosita: PHI va da 0 a 5, non " + text);
    j.creep = phi;
    j.given.push_back("--viscosita");
}

void noteGiven(NtcSettings& settings, const std::string& option) { settings.given.push_back(option); }

const char* const actionsHelp =
    "l'azione di ogni condizione di carico, in ordine: G1, G2, Q (una variabile) o Q1, Q2, Q3; G1,Q per 2 "
    "condizioni, G1,G2,Q per 3 se non detto";
const char* const categoriesHelp =
    "la categoria (Tab. 2.5.I) di ogni azione variabile: A-H, neve, neve-1000, vento (A)";
const char* const stateHelp = "slu (2.5.1, il solito), rara (2.5.2), frequente (2.5.3), quasi-permanente (2.5.4)";
const char* const permanentsHelp =
    "G1 e G2 favorevoli o sfavorevoli campata per campata (il solito), o un fattore su tutta la trave (EN 1990, "
    "Tab. A1.2(B), nota 3)";
const char* const g2DefinedHelp = "G2 compiutamente definito: i fattori di G1 (2.6.1)";
const char* const redistributionHelp = "allo slu, i momenti sugli appoggi interni per D, da 0,70 a 1 (4.1.1.1)";
const char* const creepHelp =
    "con --stato quasi-permanente: la freccia a lungo termine con EI / (1 + PHI)\n"
    "((1 + PHI) f su appoggi rigidi), PHI il coefficiente di viscosità da 0 a 5";

// To be called once all options are read, since --stato may follow the option it rules out.
void checkNtcSettings(const NtcSettings& settings) {
    // The presence of the option counts, not its value: --ridistribuzione 1 is refused outside the
    // ultimate state although it would change no moment. The same holds for --viscosita 0 below.
    if (settings.redistribution && settings.rules.state != LimitState::ultimate)
        throw UsageError("--ridistribuzione vale solo allo slu (NTC 4.1.1.1)");
    if (settings.rules.g2Defined && settings.rules.state != LimitState::ultimate)
        throw UsageError("--g2-definiti vale solo allo slu: negli stati di esercizio G2 ha fattore 1");
    if (settings.creep && settings.rules.state != LimitState::quasiPermanent)
        throw UsageError("--viscosita vale solo con --stato quasi-permanente: la freccia a lungo termine");
}

std::vector<Action> withCategories(const NtcSettings& settings, std::vector<Action> actions) {
    // This is the overload that takes the categories: it completes the local copy of the actions
    // and returns the reason when it cannot. The copy is returned only if there was none.
    if (const std::string refusal = withCategories(actions, settings.categories); !refusal.empty())
        throw UsageError("--categorie: " + refusal);
    if (settings.rules.g2Defined && !hasG2(actions)) throw UsageError("--g2-definiti, ma tra le azioni non c'\u00e8 G2");
    return actions;
}

EnvelopeRules envelopeRules(const NtcSettings& settings) {
    EnvelopeRules rules;
    rules.combination = settings.rules;
    // Without the option the factor is 1, which leaves the moments as they are. The creep is no
    // part of these rules: combinationReport takes it by itself.
    rules.redistribution = settings.redistribution.value_or(1);
    return rules;
}
