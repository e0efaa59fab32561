/*
 * Gathers the results of the combinations and writes them as Italian text, CSV lines and tables
 * for the sheet. combinationReport collects envelope, shears at point loads, reactions and
 * deflections; the writers only read what it collected, and a table and its CSV share headings and
 * rows, so they show the same cells. The legend numbers the arrangements by their place in the
 * critical list, so the list given to it must be the one the report was made from, in the same
 * order. legendTableOfLines reads the legend's text back, which ties its parser to the separators
 * combinationLegend writes.
 */
#include "cli/ntc_report.h"

#include <algorithm>
#include <cmath>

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
    // The spans must come in ascending order without repeats, because a run grows only while the
    // next number is exactly one more. For 1, 2, 3, 5 the first pass stops at the 3 and writes
    // "1-3", the second starts from the 5 and adds ", 5".
    std::string text;
    for (std::size_t i = 0; i < spans.size();) {
        std::size_t j = i;
        while (j + 1 < spans.size() && spans[j + 1] == spans[j] + 1) ++j;
        text += (text.empty() ? "" : ", ") + std::to_string(spans[i]);
        // A run of two is written as "1, 2"; the dash starts at three spans.
        if (j > i) text += (j == i + 1 ? ", " : "-") + std::to_string(spans[j]);
        i = j + 1;
    }
    return text;
}

// "×1,3 sulle campate 1, 3; ×1 sulla campata 2", "×1,5 su tutte", "×1 sulla campata 1".
std::string factorWords(const std::vector<double>& factor) {
    // The different factors in the order they first appear along the beam, so the group of span 1
    // is written first. They are compared exactly: two factors that differ only in the last bits
    // would make two groups.
    std::vector<double> values;
    for (double f : factor)
        if (std::find(values.begin(), values.end(), f) == values.end()) values.push_back(f);
    if (values.size() == 1) return "×" + factorText(values[0]) + (factor.size() == 1 ? " sulla campata 1" : " su tutte");
    std::string text;
    for (std::size_t v = 0; v < values.size(); ++v) {
        std::vector<int> spans;
        for (std::size_t s = 0; s < factor.size(); ++s)
            if (factor[s] == values[v]) spans.push_back(static_cast<int>(s) + 1);
        text += (v == 0 ? "×" : "; ×") + factorText(values[v]) +
                (spans.size() == 1 ? " sulla campata " : " sulle campate ") + spanRuns(spans);
    }
    return text;
}

// "G1 ×1,3 sulle campate 1, 3; ×1 sulla campata 2", "Q (principale) ×1,5 su tutte".
std::string actionFactorWords(const Action& action, const std::vector<double>& factor, bool leads) {
    // The name goes first, followed by a blank, because legendRow takes everything up to the first
    // blank of a part as the name. An action's name must therefore hold no blank itself.
    return action.name + (leads ? " (principale)" : "") + " " + factorWords(factor);
}

constexpr const char* legendHeading = "Condizioni scritte: il fattore di ogni azione, campata per campata.";
constexpr const char* legendHeadingWithSettlements =
    "Condizioni scritte: il fattore di ogni azione, campata per campata, e di ogni cedimento.";

// A settlement in the legend: its name, then its support and factor ("appoggio 2 ×1,3").
constexpr const char* settlementName = "cedimento";
// The word "cedimento" is left to the callers: the legend writes it before this text, the table
// uses it as the column's heading.
std::string settlementFactorWords(const SupportSettlement& settlement, double factor) {
    return "appoggio " + std::to_string(settlement.support) + " ×" + factorText(factor);
}

// With a single variable action there is no choice of leader to report, so "(principale)" is
// written only from two upwards.
bool severalVariable(const std::vector<Action>& actions) {
    return std::count_if(actions.begin(), actions.end(), [](const Action& a) { return isVariable(a); }) > 1;
}

// Supports come before spans: support 1 and span 2 give "Mmin appoggio 1, Mmax campata 2". The
// text must not contain "): ", which legendRow takes as its end.
std::string governedWords(const CriticalArrangement& c) {
    std::string text;
    for (int k : c.supports) text += (text.empty() ? "" : ", ") + ("Mmin appoggio " + std::to_string(k));
    for (int s : c.spans) text += (text.empty() ? "" : ", ") + ("Mmax campata " + std::to_string(s));
    return text;
}

// Condition 0 stands for none, and leaves the cell empty.
std::string conditionText(const Extreme& e) { return e.condition == 0 ? "" : std::to_string(e.condition); }

std::string concomitantText(const Extreme& e) { return e.concomitant ? twoDecimals(*e.concomitant) : ""; }

// Grandezza, Appoggio, Campata, x [m], Valore, Unità, Concomitante, Condizione.
std::vector<std::vector<std::string>> envelopeRows(const CombinationReport& report) {
    const Envelope& e = report.envelope;
    std::vector<std::vector<std::string>> rows;
    // Supports count from 0 and are written as they are. The span and abscissa cells stay empty
    // but present, so that every row has as many cells as there are headings.
    const auto supportRow = [&](const char* what, std::size_t k, const Extreme& x, const char* unit) {
        rows.push_back({what, std::to_string(k), "", "", twoDecimals(x.value), unit, concomitantText(x), conditionText(x)});
    };
    // Here s counts from 0 and is written from 1, so whoever holds a span number that starts from
    // 1 takes one off first, as the deflections do below.
    const auto spanRow = [&](const char* what, std::size_t s, const Extreme& x, const char* unit) {
        rows.push_back({what, "", std::to_string(s + 1), twoDecimals(x.at), twoDecimals(x.value), unit,
                        concomitantText(x), conditionText(x)});
    };
    for (std::size_t k = 0; k < e.support.size(); ++k) supportRow("Mmin", k, e.support[k], "kNm");
    // Every length is positive (the solve refuses any other): every value is there.
    for (std::size_t s = 0; s < e.span.size(); ++s) {
        spanRow("Mmax", s, *e.span[s].greatestMoment, "kNm");
        spanRow("Mmin", s, *e.span[s].leastMoment, "kNm");
    }
    // A second pass, so that the moments of the whole beam come before its first shear.
    for (std::size_t s = 0; s < e.span.size(); ++s) {
        spanRow("Vmax", s, *e.span[s].left.greatestShear, "kN");
        spanRow("Vmin", s, *e.span[s].left.leastShear, "kN");
        // The rows of the point loads go between those of the span's two ends, so the shears read
        // from left to right if report.points lists a span's loads in that order. p.span counts
        // from 1.
        for (const PointShearEnvelope& p : report.points) {
            if (p.span != static_cast<int>(s) + 1) continue;
            spanRow("Vmax sx", s, p.leftGreatest, "kN");
            spanRow("Vmin sx", s, p.leftLeast, "kN");
            spanRow("Vmax dx", s, p.rightGreatest, "kN");
            spanRow("Vmin dx", s, p.rightLeast, "kN");
        }
        spanRow("Vmax", s, *e.span[s].right.greatestShear, "kN");
        spanRow("Vmin", s, *e.span[s].right.leastShear, "kN");
    }
    // The engine's extremes of reactions and deflections carry no concomitant.
    for (const ReactionEnvelope& r : report.reactions) {
        supportRow("Rmax", static_cast<std::size_t>(r.support), r.greatest, "kN");
        supportRow("Rmin", static_cast<std::size_t>(r.support), r.least, "kN");
    }
    // Adds nothing at the ultimate state or with relative stiffnesses, where combinationReport
    // leaves the list empty.
    for (const SpanDeflection& f : report.deflections.spans)
        spanRow("fmax", static_cast<std::size_t>(f.span - 1), f.greatest, "mm");
    return rows;
}

// The order must match the cells that supportRow and spanRow push: nothing ties a heading to its
// cell but its position.
const std::vector<std::string> envelopeHeadings = {"Grandezza", "Appoggio", "Campata",      "x [m]",
                                                   "Valore",    "Unità",    "Concomitante", "Condizione"};

// In the order of the cells of spanRows, with the unit in the heading because a row has no cell
// for it.
const std::vector<std::string> spanHeadings = {"Campata",        "L [m]",         "M- sinistra [kNm]", "M+ [kNm]",
                                               "x M+ [m]",       "M- destra [kNm]", "V sinistra [kN]",  "V destra [kN]"};

// One row per span, every cell a value of the envelope's own (the flat table's
// rows): L is the abscissa of the right end's shear.
std::vector<std::vector<std::string>> spanRows(const Envelope& e) {
    std::vector<std::vector<std::string>> rows;
    // Every length is positive (the solve refuses any other): every value is there.
    for (std::size_t s = 0; s < e.span.size(); ++s) {
        const SpanEnvelope& span = e.span[s];
        rows.push_back({std::to_string(s + 1), twoDecimals(span.right.leastShear->at),
                        twoDecimals(span.left.leastMoment.value), twoDecimals(span.greatestMoment->value),
                        twoDecimals(span.greatestMoment->at), twoDecimals(span.right.leastMoment.value),
                        twoDecimals(span.left.greatestShear->value), twoDecimals(span.right.leastShear->value)});
    }
    return rows;
}

std::string stateWords(const CombinationRules& rules) {
    switch (rules.state) {
        case LimitState::ultimate:
            // The bracket opened before "NTC 2018" is closed only at the end, so that the words on
            // G2 fall inside it.
            return std::string("slu, combinazione fondamentale (NTC 2018, 2.5.3, (2.5.1); coefficienti della Tab. 2.6.I") +
                   (rules.g2Defined ? ", G2 compiutamente definito come G1 (2.6.1)" : "") + ")";
        case LimitState::characteristic: return "rara (NTC 2018, 2.5.3, (2.5.2))";
        case LimitState::frequent: return "frequente (NTC 2018, 2.5.3, (2.5.3))";
        case LimitState::quasiPermanent: return "quasi-permanente (NTC 2018, 2.5.3, (2.5.4))";
    }
    // Reached only by a value outside the four states. The switch has no default, so a compiler
    // can warn when a state is added and not handled.
    return {};
}

// ofEach is the caller's word between an action and its number: with "condizione" the actions G1
// and Q give "G1 condizione 1; Q condizione 2, categoria A (ψ0 ...)". The number is the action's
// place in the list, from 1.
std::string actionsWords(const std::vector<Action>& actions, std::string_view ofEach) {
    std::string text;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Action& a = actions[i];
        text += (i == 0 ? "" : "; ") + a.name + " " + std::string(ofEach) + " " + std::to_string(i + 1);
        // Category and ψ factors belong to variable actions; a permanent one ends with its number.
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
    // An exact comparison is enough, since 1 is the very value envelopeRules puts in when the
    // option is missing. An explicit --ridistribuzione 1 is passed over in the same way.
    if (rules.redistribution != 1)
        text += "Ridistribuzione: momenti sugli appoggi interni per " + factorText(rules.redistribution) +
                " (NTC 4.1.1.1), le campate in equilibrio.\n";
    return text;
}

// Envelope, shears and reactions are worked out for every state, the deflections only for the
// service states and only with absolute stiffnesses. d.shown records which case it was, so that
// deflectionText can say why there are no figures.
CombinationReport combinationReport(const CombinedBeam& beam, ExactEnvelope exact,
                                    const std::vector<CriticalArrangement>& critical, std::optional<double> creep) {
    CombinationReport report;
    report.envelope = envelopeOfConditions(beam, exact, critical);
    report.points = pointLoadShears(beam, critical);
    report.reactions = reactionEnvelope(beam, critical);
    DeflectionReport& d = report.deflections;
    // Set before the early returns, because deflectionCaption writes the state whatever was worked
    // out.
    d.state = stateCaption(beam.rules);
    if (beam.rules.combination.state == LimitState::ultimate) return report;
    // Relative stiffnesses give the right share of the moments but no lengths in millimetres, so
    // the reason is stored in place of the deflections.
    if (!beam.input.beam.absoluteStiffness) {
        d.shown = DeflectionReport::Shown::relativeStiffness;
        return report;
    }
    // The presence of the creep decides, not its value: a PHI of 0 is shown as long term although
    // EI / (1 + 0) is the same stiffness as in the short-term case.
    d.shown = creep ? DeflectionReport::Shown::longTerm : DeflectionReport::Shown::shortTerm;
    d.creep = creep.value_or(0);
    d.spans = deflectionEnvelope(beam, critical, d.creep);
    // One length for every span in order, because deflectionText looks it up by span number, not
    // by its place in d.spans.
    for (int s = 1; s <= static_cast<int>(beam.input.beam.length.size()); ++s)
        d.referenceLength.push_back(deflectionReferenceLength(beam.input.beam, s));
    return report;
}

std::string envelopeTableText(const CombinationReport& report) {
    // Each note at the foot is written only when the table has the rows it explains.
    const bool reactions = !report.reactions.empty(), deflections = !report.deflections.spans.empty();
    std::string text = tableText({envelopeHeadings, envelopeRows(report), {}, false, true}) +
                       "\nx dall'estremo sinistro della campata; valori dell'inviluppo esatto.\n"
                       "Concomitante: accanto a un momento il taglio (kN), accanto a un taglio il momento (kNm), "
                       "nello stesso punto e nella stessa disposizione.\n";
    if (!report.points.empty())
        text += "Vmax sx, Vmin sx: appena a sinistra di un carico concentrato; dx: appena a destra.\n";
    if (reactions) text += "Rmax, Rmin: la reazione dell'appoggio, positiva verso l'alto.\n";
    if (deflections) text += "fmax: la freccia massima della campata, verso il basso, a x dall'estremo sinistro.\n";
    text += "Condizione: la prima condizione scritta che dà il valore; vuota se nessuna lo dà.\n";
    // Tested apart from the deflection rows: with relative stiffnesses there are none, yet there
    // is a sentence to say why.
    const std::string said = deflectionText(report.deflections);
    return said.empty() ? text : text + "\n" + said;
}

// The rows of the text table without its notes, which would not be records of the file.
std::string envelopeCsvText(const CombinationReport& report) {
    std::string out = csvLine(envelopeHeadings);
    for (const auto& row : envelopeRows(report)) out += csvLine(row);
    return out;
}

namespace {
// L over f as a whole number, "1563"; "-" where the span does not go down.
std::string slendernessText(double lengthMetres, double deflectionMm) {
    // A deflection the table shows as 0,00 mm has no ratio worth the name (and a
    // trace of one left by rounding would overflow any integer).
    const double ratio = lengthMetres * 1000 / deflectionMm;
    // The negated test also stops a NaN and a span that rises. Five metres and 3.2 mm give 5000 /
    // 3.2 = 1562.5, written "1563"; 0.004 mm gives "-".
    if (!(deflectionMm >= 0.005) || !std::isfinite(ratio)) return "-";
    // With at least 0.005 mm below the line, a 10 m span reaches 2,000,000 at the most, far inside
    // the range of the integer.
    return std::to_string(static_cast<long long>(std::llround(ratio)));
}

// The two quotients named here are the two limit columns of the table in deflectionText; they have
// to change together.
const char* const limitWords =
    "Limiti da confrontare (NTC 2018, 4.1.2.2.2; Circolare 2019, C4.1.2.2.2): L/250 per la combinazione quasi "
    "permanente a lungo termine, L/500 per la parte della freccia dopo la costruzione dei tramezzi.\n";
}  // namespace

std::string deflectionText(const DeflectionReport& d) {
    using Shown = DeflectionReport::Shown;
    // Two cases end here with no table; short term and long term go on to the same one and differ
    // only in the sentence above it.
    switch (d.shown) {
        case Shown::notAsked: return "";
        case Shown::relativeStiffness:
            return "Frecce: non calcolate, le rigidezze sono relative: servono le EI in kNm² (ei, o la sezione con il "
                   "calcestruzzo, in un file di trave).\n";
        case Shown::shortTerm:
        case Shown::longTerm: break;
    }
    std::string text = "Frecce " + d.state;
    // The hint at --viscosita is given only where checkNtcSettings would accept the option. It is
    // found by comparing the caption's words, so they must stay equal to what stateCaption returns
    // for the quasi-permanent state.
    if (d.shown == Shown::longTerm)
        text += " a lungo termine: EI / (1 + φ) con φ = " + factorText(d.creep) +
                " (--viscosita), sulla sezione non fessurata, molle e cedimenti come sono.\n";
    else
        text += std::string(": elastiche, sulla sezione non fessurata, a breve termine") +
                (d.state == "SLE quasi permanente" ? " (a lungo termine con --viscosita PHI)" : "") + ".\n";
    TextTable table{{"Campata", "L [m]", "fmax [mm]", "L/f", "L/250 [mm]", "L/500 [mm]"}, {}, {}, false, false};
    for (const SpanDeflection& f : d.spans) {
        // Span numbers start from 1, the lengths from 0. A span with no stored length makes at()
        // throw instead of reading past the end.
        const double length = d.referenceLength.at(static_cast<std::size_t>(f.span - 1));
        // The limits are in millimetres like the deflection beside them: a length of 5 m gives
        // 5000 / 250 = 20 and 5000 / 500 = 10.
        table.rows.push_back({std::to_string(f.span), twoDecimals(length), twoDecimals(f.greatest.value),
                              slendernessText(length, f.greatest.value), twoDecimals(length * 1000 / 250),
                              twoDecimals(length * 1000 / 500)});
    }
    return text + tableText(table) + "L: la luce della campata, il doppio della sua per uno sbalzo.\n" + limitWords;
}

// For the quasi-permanent state with creep it reads "Frecce SLE quasi permanente a lungo termine
// [mm]".
std::string deflectionCaption(const DeflectionReport& d) {
    return "Frecce " + d.state + (d.shown == DeflectionReport::Shown::longTerm ? " a lungo termine" : "") + " [mm]";
}

std::string spanTableText(const Envelope& envelope) {
    return tableText({spanHeadings, spanRows(envelope), {}, false, false}) +
           "\nM- sinistra, M- destra: il momento minimo agli estremi della campata.\n"
           "M+: il momento massimo nella campata, a x M+ dall'estremo sinistro.\n"
           "V sinistra: il taglio massimo all'estremo sinistro; V destra: il minimo all'estremo destro.\n"
           "Valori dell'inviluppo esatto.\n";
}

// The blank line goes in only when there is something to say on the deflections, so a report at
// the ultimate state ends with the table's notes.
std::string spanReportText(const CombinationReport& report) {
    const std::string said = deflectionText(report.deflections);
    return spanTableText(report.envelope) + (said.empty() ? "" : "\n" + said);
}

std::string spanCsvText(const Envelope& envelope) {
    std::string out = csvLine(spanHeadings);
    for (const auto& row : spanRows(envelope)) out += csvLine(row);
    return out;
}

// One line for each arrangement, such as "  1 (Mmin appoggio 1): G1 ×1,3 su tutte | Q ×1,5 su
// tutte". The number is the one the Condizione column of the envelope refers to.
std::string combinationLegend(const CombinedBeam& beam, const std::vector<CriticalArrangement>& critical) {
    const std::vector<Action>& actions = beam.input.actions;
    const std::vector<SupportSettlement>& settlements = beam.input.settlements;
    const bool leaders = severalVariable(actions);
    // A settlement's part reads "cedimento appoggio 2 ×1,3": its first word is its
    // name, as an action's is, so a legend file read back (legendTableOfLines) gives
    // the table combinationLegendTable does.
    std::string text = std::string(settlements.empty() ? legendHeading : legendHeadingWithSettlements) + "\n";
    for (std::size_t w = 0; w < critical.size(); ++w) {
        const Arrangement& a = critical[w].arrangement;
        // legendRow looks for exactly these marks: the number, " (", "): " and, between the parts,
        // " | ". A change to one of them has to be made there as well, or written legends are no
        // longer recognised.
        std::string line = "  " + std::to_string(w + 1) + " (" + governedWords(critical[w]) + "): ";
        // a.factor has a list for each action with a factor for each span, and a.leader is an
        // index into the same actions.
        for (std::size_t i = 0; i < actions.size(); ++i)
            line += (i == 0 ? "" : " | ") +
                    actionFactorWords(actions[i], a.factor[i], leaders && static_cast<int>(i) == a.leader);
        // The bar is written before every settlement without a test, which counts on an action
        // standing before it.
        for (std::size_t i = 0; i < settlements.size(); ++i)
            line += " | " + std::string(settlementName) + " " + settlementFactorWords(settlements[i], a.settlementFactor[i]);
        text += line + "\n";
    }
    return text;
}

// The same content as combinationLegend, with the names moved from the cells to the headings. Each
// row gets its cells in the order of the headings: number, what it governs, actions, settlements.
SheetTable combinationLegendTable(const CombinedBeam& beam, const std::vector<CriticalArrangement>& critical) {
    const std::vector<Action>& actions = beam.input.actions;
    const std::vector<SupportSettlement>& settlements = beam.input.settlements;
    const bool leaders = severalVariable(actions);
    SheetTable table;
    table.above.push_back(settlements.empty() ? legendHeading : legendHeadingWithSettlements);
    table.headings = {"Condizione", "Dà"};
    for (const Action& a : actions) table.headings.push_back(a.name);
    // One column for each settlement, all under the same word; the support is told by the cell,
    // "appoggio 2 ×1,3".
    table.headings.insert(table.headings.end(), settlements.size(), settlementName);
    for (std::size_t w = 0; w < critical.size(); ++w) {
        const Arrangement& a = critical[w].arrangement;
        std::vector<std::string> row = {std::to_string(w + 1), governedWords(critical[w])};
        // "(principale)" leads the cell because that is what remains of "Q (principale) ×1,5 su
        // tutte" once legendRow has cut the name off.
        for (std::size_t i = 0; i < actions.size(); ++i)
            row.push_back((leaders && static_cast<int>(i) == a.leader ? "(principale) " : "") + factorWords(a.factor[i]));
        for (std::size_t i = 0; i < settlements.size(); ++i)
            row.push_back(settlementFactorWords(settlements[i], a.settlementFactor[i]));
        table.rows.push_back(std::move(row));
    }
    return table;
}

namespace {
// A line of combinationLegend's: its number, what it gives and each action's
// name and factors; false for any other line.
bool legendRow(const std::string& line, std::vector<std::string>& cells, std::vector<std::string>& names) {
    // The line "  2 (Mmax campata 1): G1 ×1,3 su tutte | Q ×1,5 su tutte" gives the cells "2",
    // "Mmax campata 1", "×1,3 su tutte" and "×1,5 su tutte", and the names "G1" and "Q".
    std::size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos) return false;
    const std::size_t digits = line.find_first_not_of("0123456789", at);
    // Refuses a line that does not begin with a number, one that is nothing but a number, and one
    // whose number is not followed by the bracket.
    if (digits == at || digits == std::string::npos || line.compare(digits, 2, " (") != 0) return false;
    const std::size_t close = line.find("): ", digits);
    if (close == std::string::npos) return false;
    // From here on the results are being written, and a false further down leaves them half
    // filled: the caller may use them only after a true.
    cells = {line.substr(at, digits - at), line.substr(digits + 2, close - digits - 2)};
    names.clear();
    // After the last part, from goes past the end and stops the loop. Its being equal to the size
    // is let in on purpose of the test below: a line ending right after "): " yields an empty
    // part, which is refused.
    for (std::size_t from = close + 3; from <= line.size();) {
        std::size_t bar = line.find(" | ", from);
        if (bar == std::string::npos) bar = line.size();
        const std::string part = line.substr(from, bar - from);
        const std::size_t blank = part.find(' ');
        if (blank == std::string::npos || blank == 0) return false;
        names.push_back(part.substr(0, blank));
        cells.push_back(part.substr(blank + 1));
        // Skips the three characters of " | ".
        from = bar + 3;
    }
    return true;
}
}  // namespace

// Sorts lines into three places: those before the first legend row go above the table, rows with
// the first one's names become table rows, and anything later that does not fit is kept as a row
// of one cell, so no line is lost.
SheetTable legendTableOfLines(const std::vector<std::string>& lines) {
    SheetTable table;
    std::vector<std::string> cells, names;
    for (const std::string& line : lines) {
        const bool row = legendRow(line, cells, names);
        // The first row recognised fixes the headings for the whole table, and passes the
        // comparison below with its own names.
        if (row && table.headings.empty()) {
            table.headings = {"Condizione", "Dà"};
            table.headings.insert(table.headings.end(), names.begin(), names.end());
        }
        // The comparison starts after the two fixed headings, which a recognised row guarantees
        // are there, and covers the number of names as well as their words. Testing row first
        // keeps half-filled names out of it.
        if (row && std::equal(names.begin(), names.end(), table.headings.begin() + 2, table.headings.end()))
            table.rows.push_back(cells);
        else if (table.headings.empty())
            table.above.push_back(line);
        else
            table.rows.push_back({line});
    }
    return table;
}

std::string stateCaption(const EnvelopeRules& rules) {
    switch (rules.combination.state) {
        case LimitState::ultimate: return "SLU";
        case LimitState::characteristic: return "SLE rara";
        case LimitState::frequent: return "SLE frequente";
        // deflectionText compares with these exact words to decide on its hint.
        case LimitState::quasiPermanent: return "SLE quasi permanente";
    }
    return {};
}

// Describes the sheet as a whole, so unlike actionsWords it gives no load condition numbers and
// passes over permanent actions; with no variable action a sentence says so in place of an empty
// list.
std::string sheetContents(const EnvelopeRules& rules, const std::vector<Action>& actions) {
    std::string categories;
    for (const Action& a : actions) {
        if (!isVariable(a)) continue;
        categories += (categories.empty() ? "" : "; ") + a.name + " categoria " + a.category + " (ψ0 " +
                      factorText(a.psi.psi0) + ", ψ1 " + factorText(a.psi.psi1) + ", ψ2 " + factorText(a.psi.psi2) + ")";
    }
    return "Inviluppo esatto delle combinazioni, stato " + stateWords(rules.combination) + ". " +
           (categories.empty() ? std::string("Nessuna azione variabile.") : "Categorie: " + categories + ".");
}
