/*
 * Turns a parsed beam file into the input of the analysis, and beams back into data records and
 * beam files. readBeamFileAt settles the ends and the stiffness, then the springs and settlements,
 * then the actions one by one, and throws WorkFailed at the first thing it cannot accept. The
 * FileBeam it returns keeps the parsed file beside the analysis input: selfWeightWords and
 * recordOf work from the file, combinedActions from the actions and categories. input.actions and
 * input.loads run in parallel, so the loads at an index belong to the action at that index.
 * beamFileOf goes the opposite way, from a data file's model.
 */
#include "cli/beam_file_job.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "analysis/concrete.h"
#include "base/number_text.h"
#include "beam/beam_gate.h"
#include "cli/tool_support.h"

// The file's bounds are the solver's, which the beam layer does not see.
static_assert(mostEiInAFile == mostAbsoluteStiffness && mostSpringInAFile == mostSpringStiffness);

namespace {
// The index must not be negative: the cast would wrap it to a huge position. Callers pass support
// numbers, which start at 0, or span numbers less one.
std::size_t at(int index) { return static_cast<std::size_t>(index); }

// Being noreturn, it lets callers dereference an optional right after the check that refuses the
// empty case.
[[noreturn]] void refuse(const std::string& path, int line, const std::string& what) {
    throw WorkFailed(beamFileRefusal(path, line, what));
}

std::string quoted(const std::string& word) { return "\"" + word + "\""; }

std::string categoryWords() {
    std::string words;
    for (const Category& c : categories()) words += (words.empty() ? "" : ", ") + std::string(c.word);
    return words;
}

// An end the file leaves out is pinned; a word that is present must parse, or the refusal points
// at its line.
BeamEnd endOf(const std::string& path, const std::optional<FileWord>& word) {
    BeamEnd end = BeamEnd::pinned;
    if (word && !parseBeamEnd(word->text, end))
        refuse(path, word->line, "\"estremi\": " + quoted(word->text) + " non è appoggio, incastro né sbalzo");
    return end;
}

// The rules of --azioni, each refusal at the line of the later tipo.
Action actionOf(const std::string& path, const BeamFileAction& given, const std::vector<BeamFileAction>& earlierGiven,
                const std::vector<Action>& earlier) {
    const std::optional<Action> a = actionNamed(given.type.text);
    if (!a) refuse(path, given.type.line, "\"tipo\": " + quoted(given.type.text) + " non è un'azione: G1, G2, Q, Q1, Q2, Q3");
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        // earlierGiven and earlier must match index by index, since the line quoted here comes
        // from one and the name compared below from the other.
        const std::string there = " (anche alla riga " + std::to_string(earlierGiven[i].type.line) + ")";
        if (earlier[i].name == a->name) refuse(path, given.type.line, a->name + " è data due volte" + there);
        // Q excludes other variable actions in either order: Q after Q1 and Q1 after Q are both
        // refused. G1 beside Q passes because G1 is not variable, and Q given twice has already
        // been refused as a duplicate.
        const bool single = earlier[i].name == "Q" || a->name == "Q";
        if (single && isVariable(earlier[i]) && isVariable(*a))
            refuse(path, given.type.line,
                   "Q è l'unica azione variabile; con più azioni variabili Q1, Q2, Q3" + there);
    }
    return *a;
}

// The shortest text that reads back as the single of v, and that single.
std::string singleText(float v) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v, std::chars_format::fixed).ptr);
}

// The text is made from the narrowed value, not from v, so the number and its text in a record
// cannot disagree.
void setNumber(float& value, std::string& text, double v) {
    value = static_cast<float>(v);
    text = singleText(value);
}

// The double that the shortest text of a single reads as: 18.3, not 18.299999237.
// A model's numbers are the singles of its data file.
double asWritten(double single) {
    // Narrowing first matters: the shortest text of the widened double would carry the digits of
    // the single's rounding error.
    const std::string text = singleText(static_cast<float>(single));
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

std::string concreteWords() {
    std::string words;
    for (const ConcreteClass& c : concreteClasses()) words += (words.empty() ? "" : ", ") + std::string(c.name);
    return words;
}

// EI of every span in kNm^2, from ei or from the section and the concrete; empty
// when the file gives neither.
std::vector<double> absoluteStiffnessOf(const std::string& path, const BeamFile& f) {
    // An EI given directly is taken as it stands, and the concrete and the sections are not
    // consulted.
    if (!f.flexuralRigidity.empty()) return f.flexuralRigidity;
    if (!f.concrete) return {};
    const std::optional<ConcreteClass> concrete = concreteClassNamed(f.concrete->text);
    if (!concrete)
        refuse(path, f.concrete->line,
               "\"calcestruzzo\": " + quoted(f.concrete->text) + " non è una classe di calcestruzzo: " + concreteWords());
    std::vector<double> stiffness;
    for (int s = 1; s <= static_cast<int>(f.length.size()); ++s) {
        const SectionEntry& section = sectionOf(f, s);
        const double ei = rectangleStiffness(secantModulus(*concrete), section.width, section.height);
        // Written as a negated comparison so that a NaN is refused too. The message shows EI in
        // units of 1e9: 2.5e9 reads as 2,50e9.
        if (!(ei <= mostAbsoluteStiffness))
            refuse(path, section.line,
                   "la sezione " + decimalCommaText(section.width, 2) + " \u00d7 " + decimalCommaText(section.height, 2) +
                       " m di " + std::string(concrete->name) + " ha EI = " + decimalCommaText(ei / 1e9, 2) +
                       "e9 kNm\u00b2: al pi\u00f9 1e9 kNm\u00b2");
        stiffness.push_back(ei);
    }
    return stiffness;
}

// A spring or a settlement at the free end of a cantilever holds nothing up.
void refuseAtAFreeEnd(const std::string& path, const FileBeam& beam, const std::vector<SupportEntry>& entries,
                      const std::string& what) {
    const BeamEnds& ends = beam.input.beam.ends;
    // Supports are numbered from 0 at the left end, so the last one has the number of spans: three
    // spans have supports 0 to 3. The ends must already be stored in the beam when this runs.
    const int last = static_cast<int>(beam.file.length.size());
    for (const SupportEntry& e : entries)
        if ((e.support == 0 && ends.left == BeamEnd::cantilever) || (e.support == last && ends.right == BeamEnd::cantilever))
            refuse(path, e.line,
                   "l'appoggio " + std::to_string(e.support) + " è l'estremo libero dello sbalzo: non può avere " + what);
}

// Width times height times unit weight gives a load per metre of span: 0.40 × 0.60 m at 25 kN/m³
// is 6.00 kN/m.
double selfWeightOn(const BeamFile& f, int span) {
    const SectionEntry& s = sectionOf(f, span);
    return s.width * s.height * concreteUnitWeight;
}

// Accepts 1 to 64 characters. The ranges are spelled out so the locale has no say, and accented
// letters, spaces, dots and slashes are all turned down.
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}
}  // namespace

FileBeam readBeamFileAt(const std::string& path) {
    const std::string text = readSmallFileAt(path, "un file di trave");
    Outcome<BeamFile> reading = readBeamFile(text, path);
    if (!reading) throw WorkFailed(reading.refusal());
    FileBeam beam;
    beam.file = std::move(*reading);
    const BeamFile& f = beam.file;
    BeamActions& input = beam.input;
    input.beam.length = f.length;
    input.beam.stiffness = f.stiffness;
    input.beam.ends = {endOf(path, f.leftEnd), endOf(path, f.rightEnd)};
    const std::size_t spans = f.length.size();
    // An absolute EI replaces the relative stiffness copied above, and the flag tells the analysis
    // which of the two it holds. An empty result leaves the relative values in place.
    if (std::vector<double> ei = absoluteStiffnessOf(path, f); !ei.empty()) {
        input.beam.stiffness = std::move(ei);
        input.beam.absoluteStiffness = true;
    }
    // These checks read the ends stored above, so they cannot move before that assignment.
    refuseAtAFreeEnd(path, beam, f.springs, "una molla");
    refuseAtAFreeEnd(path, beam, f.settlements, "un cedimento");
    if (!f.springs.empty()) {
        // One entry per support, 0 where the file gives no spring: two spans with a spring k at
        // support 1 give 0, k, 0. Without springs the vector stays empty.
        input.beam.spring.assign(spans + 1, 0);
        for (const SupportEntry& e : f.springs) input.beam.spring[at(e.support)] = e.value;
    }
    // The division brings the file's value to metres: 5 becomes 0.005.
    for (const SupportEntry& e : f.settlements) input.settlements.push_back({e.support, e.value / 1000});
    for (const BeamFileAction& given : f.actions) {
        // input.actions grows by one each pass, so its size is the number of file entries already
        // handled, and the slice pairs each with its action. Inserting a G1 inside this loop would
        // break that pairing.
        Action a = actionOf(path, given, {f.actions.begin(), f.actions.begin() + static_cast<long>(input.actions.size())},
                            input.actions);
        if (given.category) {
            if (!isVariable(a))
                refuse(path, given.category->line,
                       "\"categoria\" vale solo per un'azione variabile (Q, Q1, Q2, Q3), non per " + a.name);
            const std::optional<Category> c = categoryNamed(given.category->text);
            if (!c)
                refuse(path, given.category->line,
                       "\"categoria\": " + quoted(given.category->text) + " non è una categoria: " + categoryWords());
            beam.categories.push_back(*c);
        } else if (isVariable(a)) {
            beam.categories.push_back(*categoryNamed("A"));
        }
        // A variable action has just pushed its own category, so back() is the one that belongs to
        // it. Permanent actions push nothing, which keeps the list in the order of the variable
        // actions.
        if (isVariable(a)) {
            a.category = beam.categories.back().word;
            a.psi = beam.categories.back().psi;
        }
        std::vector<SpanLoading> loads(spans);
        for (std::size_t s = 0; s < spans && !given.uniform.empty(); ++s) loads[s].uniform = given.uniform[s];
        // A load per area becomes a load per metre through the spacing, which must be present
        // here: 3 kN/m² at 4 m gives 12 kN/m.
        for (std::size_t s = 0; s < spans && !given.uniformPerArea.empty(); ++s)
            loads[s].uniform = given.uniformPerArea[s] * *given.spacing;
        // The self weight is added to what the two loops above assigned, so it has to come after
        // them; before them it would be overwritten.
        if (f.selfWeightLine && a.name == "G1")
            for (std::size_t s = 0; s < spans; ++s) loads[s].uniform += selfWeightOn(f, static_cast<int>(s + 1));
        // The file counts spans from 1 and loads from 0. Each kind of load is appended to its
        // span, so several may act on the same one.
        for (const PointLoadEntry& p : given.points) loads[at(p.span - 1)].points.push_back({p.distance, p.force});
        for (const PartialLoadEntry& p : given.partials)
            loads[at(p.span - 1)].patches.push_back({p.from, p.to, p.load});
        for (const TrapezoidEntry& p : given.trapezoids)
            loads[at(p.span - 1)].trapezoids.push_back({p.from, p.to, p.loadFrom, p.loadTo});
        for (const CoupleEntry& c : given.couples) loads[at(c.span - 1)].couples.push_back({c.distance, c.moment});
        // Once one action has a load that is not uniform, the flag stays false whatever the later
        // actions hold.
        beam.uniformOnly = beam.uniformOnly && given.points.empty() && given.partials.empty() &&
                           given.trapezoids.empty() && given.couples.empty();
        input.actions.push_back(a);
        input.loads.push_back(std::move(loads));
    }
    // The self weight of a file without G1 is a G1 of its own, first as G1 stands.
    const bool hasG1 = std::any_of(input.actions.begin(), input.actions.end(), [](const Action& a) { return a.name == "G1"; });
    if (f.selfWeightLine && !hasG1) {
        std::vector<SpanLoading> loads(spans);
        for (std::size_t s = 0; s < spans; ++s) loads[s].uniform = selfWeightOn(f, static_cast<int>(s + 1));
        // Both lists get their new entry at the front, so actions and loads stay paired. The
        // categories need no shift, because G1 is not variable and has none.
        input.actions.insert(input.actions.begin(), *actionNamed("G1"));
        input.loads.insert(input.loads.begin(), std::move(loads));
    }
    // A data file holds neither springs nor settlements, nor the deflections they give.
    beam.uniformOnly = beam.uniformOnly && f.springs.empty() && f.settlements.empty();
    return beam;
}

std::string selfWeightWords(const FileBeam& beam) {
    const BeamFile& f = beam.file;
    if (!f.selfWeightLine) return "";
    // Whole centimetres take two decimals, other sizes three: 0.30 gives 0,30 and 0.255 gives
    // 0,255. The tolerance absorbs binary rounding, since 0.29 * 100 falls just short of 29.
    const auto side = [](double m) { return decimalCommaText(m, std::fabs(m * 100 - std::round(m * 100)) < 1e-9 ? 2 : 3); };
    const auto weight = [&](const SectionEntry& s) {
        return side(s.width) + " \u00d7 " + side(s.height) + " m \u00d7 " + decimalCommaText(concreteUnitWeight, 0) +
               " kN/m\u00b3 = " + decimalCommaText(s.width * s.height * concreteUnitWeight, 2) + " kN/m";
    };
    std::string words = "G1 comprende il peso proprio: ";
    // Needs at least one section when the self weight is on. A single entry counts as all the same
    // and is worded without span numbers.
    const bool same = std::all_of(f.sections.begin(), f.sections.end(), [&](const SectionEntry& s) {
        return s.width == f.sections.front().width && s.height == f.sections.front().height;
    });
    if (same) return words + weight(f.sections.front());
    for (std::size_t s = 0; s < f.sections.size(); ++s)
        words += (s ? "; campata " : "campata ") + std::to_string(s + 1) + " " + weight(f.sections[s]);
    return words;
}

// The option's categories replace the file's as a whole; the two lists are not merged. The
// settings are copied because the caller's stay unchanged.
std::vector<Action> combinedActions(const FileBeam& beam, const NtcSettings& settings) {
    if (settings.categories) return withCategories(settings, beam.input.actions);
    NtcSettings fromFile = settings;
    fromFile.categories = beam.categories;
    return withCategories(fromFile, beam.input.actions);
}

BeamData recordOf(const FileBeam& beam) {
    BeamData data;
    // The defaults go in first, so fields not assigned below keep them and those assigned are not
    // reset.
    setFreshDefaults(data);
    const BeamFile& f = beam.file;
    const int spans = static_cast<int>(f.length.size());
    setNumber(data.spanCount, data.spanCountText, spans);
    setNumber(data.conditionCount, data.conditionCountText, 0);
    // The record's span arrays start at 1 and the file's lengths at 0.
    for (int s = 1; s <= spans; ++s) setNumber(data.spanLength[s], data.spanLengthText[s], f.length[at(s - 1)]);
    DrawingOptions& o = data.options;
    const BeamFileDrawing& d = f.drawing;
    setNumber(o.momentScale, o.momentScaleText, d.momentScale.value_or(20));
    setNumber(o.shearScale, o.shearScaleText, d.shearScale.value_or(20));
    setNumber(o.lengthScale, o.lengthScaleText, d.lengthScale.value_or(50));
    setNumber(o.axisDistance, o.axisDistanceText, d.axisDistance.value_or(400));
    o.drawShear = d.shear.value_or(true) ? "S" : "N";
    o.hatched = d.hatched.value_or(true) ? "S" : "N";
    o.dxfFileName = f.name.text;
    return data;
}

// The model needs a condition for each action: at() throws when there are fewer, and conditions
// beyond the last action are left out.
BeamFile beamFileOf(const BeamModel& data, const std::vector<Action>& actions, const std::string& base) {
    BeamFile f;
    const DrawingChoices& o = data.drawing;
    f.name.text = plainName(o.dxfName) ? o.dxfName : plainName(base) ? base : "TRAVE";
    for (double length : data.length) f.length.push_back(asWritten(length));
    for (std::size_t c = 0; c < actions.size(); ++c) {
        BeamFileAction a;
        a.type.text = actions[c].name;
        if (isVariable(actions[c])) a.category = FileWord{actions[c].category, 0};
        for (const SpanLoadValues& span : data.condition.at(c)) a.uniform.push_back(asWritten(span.q));
        f.actions.push_back(std::move(a));
    }
    BeamFileDrawing& d = f.drawing;
    // A scale the drawing could not use is left to the beam file's default.
    if (o.momentScale > 0) d.momentScale = asWritten(o.momentScale);
    if (o.shearScale > 0) d.shearScale = asWritten(o.shearScale);
    if (o.lengthScale > 0) d.lengthScale = asWritten(o.lengthScale);
    // No distanza_assi: calcola's sheet chooses the one that keeps the diagrams apart.
    d.shear = o.shear;
    return f;
}
