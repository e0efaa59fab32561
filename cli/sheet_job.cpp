/*
 * Turns options, files and beam data into what a labelled sheet is drawn from, then judges the
 * sheet once it is laid out. Words that name no paper and refused project files end in exceptions;
 * the load schemes, the support gives and the results are built fresh from the beam or its report.
 * After layout, refuseUnfitPaper can still throw, so it belongs before the outputs are written,
 * while noteSheet stops nothing and only writes to stderr. The functions share no state.
 */
#include "cli/sheet_job.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "base/report_words.h"
#include "cli/tool_support.h"
#include "platform/process.h"

namespace {
// The length scale as the record has it: its text, or the number's without the sign's blank.
std::string scaleWords(const DrawingOptions& o) {
    if (!o.lengthScaleText.empty()) return o.lengthScaleText;
    std::string text = formatSingle(o.lengthScale);
    return text.substr(text.find_first_not_of(' '));
}
}  // namespace

PaperSize parsePaper(const std::string& text) {
    std::string upper = text;
    // Only ASCII letters are raised, so "a3" is looked up as "A3"; the refusal below still quotes
    // the word as typed.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (const std::optional<PaperSize> p = paperNamed(upper)) return *p;
    throw UsageError("--foglio vuole A4, A3, A2, A1 o A0, non \"" + text + "\"");
}

ProjectTexts readProjectAt(const std::string& path) {
    Outcome<ProjectTexts> read = readProjectTexts(readSmallFileAt(path, "un file TOML"), path);
    if (!read) throw WorkFailed(read.refusal());
    return *read;
}

void refuseUnfitPaper(const LabelledSheet& sheet, const std::optional<PaperSize>& asked, const std::string& file) {
    // No paper asked, nothing to refuse. Widths alone decide, since A sizes keep one proportion:
    // with A2 the least, A3 is refused and A1 passes. An empty leastPaper means even A0 is too
    // small.
    if (!asked || (sheet.leastPaper && sheet.leastPaper->widthMm <= asked->widthMm)) return;
    const DrawingOptions& o = sheet.layout.options;
    const std::string scale = scaleWords(o);
    throw WorkFailed(file + ": il disegno alla scala 1:" + scale + " non sta in un foglio " + asked->name + ": " +
                     (sheet.leastPaper ? "serve almeno un " + std::string(sheet.leastPaper->name)
                                       : std::string("non lo tiene nemmeno un A0")));
}

void noteSheet(const LabelledSheet& sheet, const std::string& file) {
    if (const std::string words = axisDistanceWords(sheet); !words.empty())
        writeStandardError(report::line(file + ": " + words));
    if (!sheet.paper) {
        const DrawingOptions& o = sheet.layout.options;
        const std::string scale = scaleWords(o);
        writeStandardError(report::line(file + ": il disegno alla scala 1:" + scale +
                                        " non sta in un foglio A0: la cornice è grande quanto il disegno"));
    }
}

LoadScheme actionsLoadScheme(const BeamActions& beam) {
    LoadScheme scheme{"Carichi caratteristici delle azioni", {}};
    for (std::size_t a = 0; a < beam.actions.size() && a < beam.loads.size(); ++a)
        scheme.rows.push_back({beam.actions[a].name, beam.loads[a]});
    return scheme;
}

std::vector<SupportGive> supportGivesOf(const BeamActions& beam) {
    std::vector<SupportGive> gives;
    // Finds the support's entry or appends one, so a spring and a settlement at one support share
    // it. The reference must be used at once: a later append may move the entries.
    const auto giveAt = [&](int support) -> SupportGive& {
        for (SupportGive& g : gives)
            if (g.support == support) return g;
        return gives.emplace_back(SupportGive{support});
    };
    for (std::size_t k = 0; k < beam.beam.spring.size(); ++k)
        if (beam.beam.spring[k] > 0) giveAt(static_cast<int>(k)).spring = beam.beam.spring[k];
    // Settlements repeated at one support add up: 3 and 2 give 5.
    for (const SupportSettlement& s : beam.settlements)
        if (s.value != 0) giveAt(s.support).settlement += s.value;
    // Springs go in first, so springs at 0 and 2 with a settlement at 1 stand as 0, 2, 1 until
    // sorted.
    std::sort(gives.begin(), gives.end(), [](const SupportGive& a, const SupportGive& b) { return a.support < b.support; });
    return gives;
}

LoadScheme conditionsLoadScheme(const BeamModel& beam) {
    LoadScheme scheme{"Carichi uniformi delle condizioni di carico", {}};
    for (int c = 1; c <= beam.conditionCount(); ++c) {
        LoadSchemeRow row{"Condizione " + std::to_string(c), {}};
        for (int s = 1; s <= beam.spanCount(); ++s) row.spans.push_back({beam.load(s, c).q, {}, {}});
        scheme.rows.push_back(std::move(row));
    }
    return scheme;
}

SheetResults sheetResultsOf(const CombinedBeam& beam, const CombinationReport& report, SheetCurves curves) {
    SheetResults results{std::move(curves), report.envelope};
    results.reactions = report.reactions;
    const DeflectionReport& d = report.deflections;
    // Without deflections the curves, envelope and reactions go out alone.
    if (d.spans.empty()) return results;
    double largest = 0;
    for (const SpanDeflection& f : d.spans) largest = std::max(largest, std::fabs(f.greatest.value));
    // A beam that does not bend draws its flat curves to a tolerance of its own.
    const double tolerance = largest > 0 ? chordErrorShare * largest : 1e-6;
    results.deflections = deflectionCurves(beam, tolerance, d.creep);
    results.greatestDeflections = d.spans;
    return results;
}
