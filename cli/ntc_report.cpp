#include "cli/ntc_report.h"

#include <algorithm>

#include "beam/field_number.h"
#include "cli/text_table.h"

namespace {
// A factor as a person writes it: "1,3", "1", "0", "1,05".
std::string factorText(double f) {
    std::string text = loadFieldNumber(f)->text;
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// "1", "1-3, 5": the spans (from 1) in order, runs joined.
std::string spanRuns(const std::vector<int>& spans) {
    std::string text;
    for (std::size_t i = 0; i < spans.size();) {
        std::size_t j = i;
        while (j + 1 < spans.size() && spans[j + 1] == spans[j] + 1) ++j;
        text += (text.empty() ? "" : ", ") + std::to_string(spans[i]);
        if (j > i) text += (j == i + 1 ? ", " : "-") + std::to_string(spans[j]);
        i = j + 1;
    }
    return text;
}

// "G1 1,3 sulle campate 1, 3; 1 sulla campata 2", "Q 1,5 su tutte".
std::string actionFactorWords(const Action& action, const std::vector<double>& factor, bool leads) {
    std::vector<double> values;
    for (double f : factor)
        if (std::find(values.begin(), values.end(), f) == values.end()) values.push_back(f);
    std::string text = action.name + (leads ? " (principale)" : "");
    if (values.size() == 1) return text + " ×" + factorText(values[0]) + (factor.size() == 1 ? " sulla campata" : " su tutte");
    for (std::size_t v = 0; v < values.size(); ++v) {
        std::vector<int> spans;
        for (std::size_t s = 0; s < factor.size(); ++s)
            if (factor[s] == values[v]) spans.push_back(static_cast<int>(s) + 1);
        text += (v == 0 ? " ×" : "; ×") + factorText(values[v]) +
                (spans.size() == 1 ? " sulla campata " : " sulle campate ") + spanRuns(spans);
    }
    return text;
}

std::string governedWords(const CriticalArrangement& c) {
    std::string text;
    for (int k : c.supports) text += (text.empty() ? "" : ", ") + ("Mmin appoggio " + std::to_string(k));
    for (int s : c.spans) text += (text.empty() ? "" : ", ") + ("Mmax campata " + std::to_string(s));
    return text;
}

std::string conditionText(const Extreme& e) { return e.condition == 0 ? "" : std::to_string(e.condition); }

// Grandezza, Appoggio, Campata, x [m], Valore, Condizione.
std::vector<std::vector<std::string>> envelopeRows(const Envelope& e, const std::vector<PointShearEnvelope>& points) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t k = 0; k < e.support.size(); ++k)
        rows.push_back({"Mmin", std::to_string(k), "", "", twoDecimals(e.support[k].value), conditionText(e.support[k])});
    const auto spanRow = [&](const char* what, std::size_t s, const Extreme& x) {
        rows.push_back({what, "", std::to_string(s + 1), twoDecimals(x.at), twoDecimals(x.value), conditionText(x)});
    };
    // Every length is positive (the solve refuses any other): every value is there.
    for (std::size_t s = 0; s < e.span.size(); ++s) {
        spanRow("Mmax", s, *e.span[s].greatestMoment);
        spanRow("Mmin", s, *e.span[s].leastMoment);
    }
    for (std::size_t s = 0; s < e.span.size(); ++s) {
        spanRow("Vmax", s, *e.span[s].left.greatestShear);
        spanRow("Vmin", s, *e.span[s].left.leastShear);
        for (const PointShearEnvelope& p : points) {
            if (p.span != static_cast<int>(s) + 1) continue;
            spanRow("Vmax sx", s, p.leftGreatest);
            spanRow("Vmin sx", s, p.leftLeast);
            spanRow("Vmax dx", s, p.rightGreatest);
            spanRow("Vmin dx", s, p.rightLeast);
        }
        spanRow("Vmax", s, *e.span[s].right.greatestShear);
        spanRow("Vmin", s, *e.span[s].right.leastShear);
    }
    return rows;
}

const std::vector<std::string> envelopeHeadings = {"Grandezza", "Appoggio", "Campata", "x [m]", "Valore", "Condizione"};

std::string stateWords(const CombinationRules& rules) {
    switch (rules.state) {
        case LimitState::ultimate:
            return std::string("slu, combinazione fondamentale (NTC 2018, 2.5.3, (2.5.1); coefficienti della Tab. 2.6.I") +
                   (rules.g2Defined ? ", G2 compiutamente definito come G1 (2.6.1)" : "") + ")";
        case LimitState::characteristic: return "rara (NTC 2018, 2.5.3, (2.5.2))";
        case LimitState::frequent: return "frequente (NTC 2018, 2.5.3, (2.5.3))";
        case LimitState::quasiPermanent: return "quasi-permanente (NTC 2018, 2.5.3, (2.5.4))";
    }
    return {};
}

std::string actionsWords(const std::vector<Action>& actions, std::string_view ofEach) {
    std::string text;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Action& a = actions[i];
        text += (i == 0 ? "" : "; ") + a.name + " " + std::string(ofEach) + " " + std::to_string(i + 1);
        if (!isVariable(a)) continue;
        text += ", categoria " + a.category + " (ψ0 " + factorText(a.psi.psi0) + ", ψ1 " + factorText(a.psi.psi1) +
                ", ψ2 " + factorText(a.psi.psi2) + ")";
    }
    return text;
}

}  // namespace

std::string combinationSummary(const EnvelopeRules& rules, const std::vector<Action>& actions, std::string_view ofEach) {
    std::string text = "Stato: " + stateWords(rules.combination) + ".\n";
    text += "Azioni: " + actionsWords(actions, ofEach) + ".\n";
    text += std::string("Permanenti: ") +
            (rules.combination.permanents == PermanentRule::perSpan ? "favorevoli o sfavorevoli campata per campata"
                                                                    : "un solo fattore su tutta la trave") +
            ".\n";
    if (rules.redistribution != 1)
        text += "Ridistribuzione: momenti sugli appoggi interni per " + factorText(rules.redistribution) +
                " (NTC 4.1.1.1), le campate in equilibrio.\n";
    return text;
}

std::string envelopeTableText(const Envelope& envelope, const std::vector<PointShearEnvelope>& points) {
    return tableText({envelopeHeadings, envelopeRows(envelope, points), {}, false, true}) +
           "\nM in kNm, V in kN, x dall'estremo sinistro della campata; valori dell'inviluppo esatto.\n" +
           (points.empty() ? "" : "Vmax sx, Vmin sx: appena a sinistra di un carico concentrato; dx: appena a destra.\n") +
           "Condizione: la prima condizione scritta che dà il valore; vuota se nessuna lo dà.\n";
}

std::string envelopeCsvText(const Envelope& envelope, const std::vector<PointShearEnvelope>& points) {
    std::string out = csvLine(envelopeHeadings);
    for (const auto& row : envelopeRows(envelope, points)) out += csvLine(row);
    return out;
}

std::string combinationLegend(const CombinedBeam& beam, const std::vector<CriticalArrangement>& critical) {
    const std::vector<Action>& actions = beam.input.actions;
    const bool severalVariable =
        std::count_if(actions.begin(), actions.end(), [](const Action& a) { return isVariable(a); }) > 1;
    std::string text = "Condizioni scritte: il fattore di ogni azione, campata per campata.\n";
    for (std::size_t w = 0; w < critical.size(); ++w) {
        const Arrangement& a = critical[w].arrangement;
        std::string line = "  " + std::to_string(w + 1) + " (" + governedWords(critical[w]) + "): ";
        for (std::size_t i = 0; i < actions.size(); ++i)
            line += (i == 0 ? "" : " | ") +
                    actionFactorWords(actions[i], a.factor[i], severalVariable && static_cast<int>(i) == a.leader);
        text += line + "\n";
    }
    return text;
}
