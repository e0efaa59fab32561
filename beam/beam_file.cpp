/*
 * Turns the TOML text of a beam file into a BeamFile and writes a BeamFile back as such text.
 * Reading passes a size limit, a check of the raw bytes and the toml++ parse, then beamOf walks
 * the tree through small readers that each test a node's type and range and either hand back its
 * value or throw a refusal. The span lengths are read first, because later lists are counted
 * against them and loads are placed within them, and the stiffness is settled before the springs
 * and settlements that depend on it. The writer checks nothing: it relies on the same conventions
 * the reader sets, where an empty list or an unset optional stands for a key that was not given.
 */
#include "beam/beam_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

// Must stand before the include: with exceptions off, toml::parse returns a parse_result that
// holds either the table or the error, and the tests of "!parsed" below are written for that form.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "beam/beam_data.h"
#include "beam/beam_file_syntax.h"

namespace {

// The first refusal ends the reading, however deep in the tables it is met: it is
// thrown as this and caught once, in readBeamFile, which hands it back as a Refusal.
struct FileRefusal {
    int line;  // 0: the file as a whole
    std::string what;
};

// Being [[noreturn]], it lets a caller go on after a failed test without an else: the lines that
// follow a refuse may take the tested condition as settled. It throws, so it may be called only
// beneath the try blocks of readBeamFile and readProjectTexts, which turn it into a Refusal.
[[noreturn]] void refuse(int line, std::string what) { throw FileRefusal{line, std::move(what)}; }

// The line where the value begins. In a list written over several lines this is the line of the
// bad item itself, which is why perSpan passes the item and not the list.
int lineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

// For the keys in messages only; a text written into a file goes through tomlString, which also
// escapes.
std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// For messages only: the shortest digits that read back as the same double, with a decimal comma,
// so 2.5 shows as "2,5". The file itself needs a point, which tomlNumber keeps.
std::string numberText(double v) {
    char buffer[32];
    // The error code is not looked at because the shortest form of a double takes at most 24
    // characters, sign and exponent included, and the buffer holds 32.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    std::string text(buffer, end);
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

// Every key of the table is one of these; the first that is not is refused.
void onlyKeys(const toml::table& table, std::initializer_list<std::string_view> known) {
    // toml++ keeps the keys of a table sorted, so with several unknown keys the one reported is
    // the first in that order, not the first in the file.
    for (auto&& [key, node] : table) {
        bool found = false;
        for (std::string_view k : known) found = found || key.str() == k;
        // The position is the key's own, not its value's: the two can differ when the value is a
        // table.
        if (!found) refuse(static_cast<int>(key.source().begin.line), "chiave sconosciuta " + quoted(key.str()));
    }
}

// A missing key has no position, so the message carries the line of the table that should hold it;
// beamOf passes 0 for the root, which leaves the line out. The reference points into the parsed
// tree and lives no longer than it.
const toml::node& required(const toml::table& table, std::string_view key, int tableLine) {
    const toml::node* node = table.get(key);
    if (!node) refuse(tableLine, "manca la chiave " + quoted(key));
    return *node;
}

// The double of a number node. toml++ hands back no double for an integer that no
// double holds exactly (9223372036854775807): its nearest is taken, as for a float.
double valueOf(const toml::node& node) {
    if (const auto* integer = node.as_integer()) return static_cast<double>(integer->get());
    // The node must be a number: callers test is_number first, since for any other type this
    // pointer would be null.
    return node.as_floating_point()->get();
}

double number(const toml::node& node, std::string_view key) {
    if (!node.is_number()) refuse(lineOf(node), quoted(key) + " deve essere un numero");
    double v = valueOf(node);
    // TOML has inf and nan as ordinary floats, so the type test alone lets them in; every
    // comparison made later counts on a finite value.
    if (!std::isfinite(v)) refuse(lineOf(node), quoted(key) + " deve essere un numero finito");
    return v;
}

double positive(const toml::node& node, std::string_view key) {
    double v = number(node, key);
    // Zero is refused along with the negatives.
    if (!(v > 0)) refuse(lineOf(node), quoted(key) + " deve essere maggiore di 0 (" + numberText(v) + ")");
    return v;
}

// A number from low to high, refused with the bounds in its unit.
double within(const toml::node& node, std::string_view key, double low, double high, std::string_view unit,
              const std::string& where = "") {
    // Makes the tests of number again instead of calling it, so that each message can begin with
    // where, for example the span a section belongs to. Both bounds are allowed values.
    if (!node.is_number()) refuse(lineOf(node), where + quoted(key) + " deve essere un numero");
    const double v = valueOf(node);
    if (!std::isfinite(v)) refuse(lineOf(node), where + quoted(key) + " deve essere un numero finito");
    if (!(v >= low && v <= high))
        refuse(lineOf(node), where + quoted(key) + " deve essere tra " + numberText(low) + " e " + numberText(high) +
                                 " " + std::string(unit) + " (" + numberText(v) + ")");
    return v;
}

std::string text(const toml::node& node, std::string_view key) {
    if (!node.is_string()) refuse(lineOf(node), quoted(key) + " deve essere un testo tra virgolette");
    // The type was tested above, so the optional holds a value. An empty text passes: a caller
    // that needs more, as beamOf does for the name, tests it itself.
    return *node.value<std::string>();
}

bool flag(const toml::node& node, std::string_view key) {
    // Only TOML's own true and false pass; 1 or "S" is refused rather than read as a yes.
    if (!node.is_boolean()) refuse(lineOf(node), quoted(key) + " deve essere true o false");
    return *node.value<bool>();
}

const toml::array& array(const toml::node& node, std::string_view key) {
    // Hands back a reference into the parsed tree, not a copy, so the items keep their positions
    // for later messages.
    if (!node.is_array()) refuse(lineOf(node), quoted(key) + " deve essere una lista tra parentesi quadre");
    return *node.as_array();
}

// A list of numbers, one per span.
std::vector<double> perSpan(const toml::node& node, std::string_view key, std::size_t spans, bool mustBePositive) {
    const toml::array& list = array(node, key);
    // One value for each span, with no filling in: on a beam of three spans a list of two is
    // refused. For "campate" itself the caller passes the list's own length, so there this test
    // cannot fail.
    if (list.size() != spans)
        refuse(lineOf(node), quoted(key) + " deve dare un valore per ognuna delle " + std::to_string(spans) +
                                 " campate (ne dà " + std::to_string(list.size()) + ")");
    std::vector<double> values;
    for (const toml::node& item : list) {
        // A value is added only after its tests, so the count so far plus one is the span being
        // read: with one value stored, the item at hand is span 2.
        std::string which = quoted(key) + ", campata " + std::to_string(values.size() + 1) + ":";
        if (!item.is_number()) refuse(lineOf(item), which + " non è un numero");
        double v = valueOf(item);
        if (!std::isfinite(v)) refuse(lineOf(item), which + " non è un numero finito");
        if (mustBePositive && !(v > 0))
            refuse(lineOf(item), which + " deve essere maggiore di 0 (" + numberText(v) + ")");
        values.push_back(v);
    }
    return values;
}

// A span within the bounds, or its refusal saying which bound it passes.
void spanWithinBounds(const toml::node& item, std::size_t span, double v) {
    const std::string which = "\"campate\", campata " + std::to_string(span) + ": " + numberText(v) + " m";
    // A length equal to either bound is accepted.
    if (v < shortestSpan)
        refuse(lineOf(item), which + " è troppo corta (almeno " + numberText(shortestSpan) + " m)");
    if (v > longestSpan)
        refuse(lineOf(item), which + " è troppo lunga (al più " + numberText(longestSpan) + " m)");
}

// An array of tables: [[azione]], [[azione.concentrato]].
template <class Each>
void eachTable(const toml::node& node, std::string_view key, Each each) {
    // toml++ does not count an empty array as an array of tables, so a key given as [] is refused
    // here; since beamOf requires "azione", a beam has at least one action. An array of inline
    // tables passes like the [[...]] form.
    if (!node.is_array_of_tables()) refuse(lineOf(node), quoted(key) + " deve essere una lista di tabelle [[" +
                                                             std::string(key) + "]]");
    for (const toml::node& item : *node.as_array()) each(*item.as_table());
}

int spanNumber(const toml::node& node, std::size_t spans) {
    // A whole number written as a float, such as 2.0, is refused too.
    if (!node.is_integer()) refuse(lineOf(node), "\"campata\" deve essere un numero intero");
    // The range is tested on the 64-bit value, before the cast: 4294967297 narrowed first to 32
    // bits would come out as span 1 and be accepted.
    auto s = *node.value<std::int64_t>();
    if (s < 1 || s > static_cast<std::int64_t>(spans))
        refuse(lineOf(node), "la campata " + std::to_string(s) + " non esiste (le campate sono da 1 a " +
                                 std::to_string(spans) + ")");
    return static_cast<int>(s);
}

std::string offSpan(std::string_view key, double v, int span, double length) {
    // With key "distanza", 5.2 on span 2 of 4.5 m this gives: "distanza" = 5,2 è fuori dalla
    // campata 2 (da 0 a 4,5 m).
    return quoted(key) + " = " + numberText(v) + " è fuori dalla campata " + std::to_string(span) + " (da 0 a " +
           numberText(length) + " m)";
}

// The distanza of a load on its span, 0 to its length: the point load's and the couple's.
double distanceOn(const toml::table& table, int line, int span, double length) {
    const toml::node& distance = required(table, "distanza", line);
    const double d = number(distance, "distanza");
    // Both ends of the span are allowed, so a load may stand right over a support.
    if (d < 0 || d > length) refuse(lineOf(distance), offSpan("distanza", d, span, length));
    return d;
}

PointLoadEntry pointLoad(const toml::table& table, const std::vector<double>& length) {
    int line = lineOf(table);
    onlyKeys(table, {"campata", "distanza", "forza"});
    PointLoadEntry load;
    load.line = line;
    // The span is read before the distance because it selects the length the distance is held to.
    // Spans count from 1 and the vector from 0, so span 1 takes length[0]; spanNumber has already
    // proved the index valid.
    load.span = spanNumber(required(table, "campata", line), length.size());
    load.distance = distanceOn(table, line, load.span, length[static_cast<std::size_t>(load.span - 1)]);
    load.force = number(required(table, "forza", line), "forza");
    return load;
}

// A stretch from da to a on its span, da < a: the partial and the trapezoidal load's.
void stretchOn(const toml::table& table, int line, int span, double length, double& from, double& to) {
    // Both keys are looked up before either value is read, so a missing "a" is reported ahead of a
    // wrong "da". The results go straight into the caller's entry, which is dropped when a refusal
    // is thrown.
    const toml::node& f = required(table, "da", line);
    const toml::node& t = required(table, "a", line);
    from = number(f, "da");
    to = number(t, "a");
    if (from < 0 || from > length) refuse(lineOf(f), offSpan("da", from, span, length));
    if (to < 0 || to > length) refuse(lineOf(t), offSpan("a", to, span, length));
    // Equal ends are refused as well: a stretch has a length above 0. On a 5 m span, from 1 to 5
    // passes and from 2 to 2 does not.
    if (!(from < to))
        refuse(lineOf(t), "\"da\" (" + numberText(from) + ") deve essere minore di \"a\" (" + numberText(to) + ")");
}

PartialLoadEntry partialLoad(const toml::table& table, const std::vector<double>& length) {
    int line = lineOf(table);
    onlyKeys(table, {"campata", "da", "a", "carico"});
    PartialLoadEntry load;
    load.line = line;
    load.span = spanNumber(required(table, "campata", line), length.size());
    stretchOn(table, line, load.span, length[static_cast<std::size_t>(load.span - 1)], load.from, load.to);
    // The load may have either sign or be zero; only its being a finite number is tested.
    load.load = number(required(table, "carico", line), "carico");
    return load;
}

TrapezoidEntry trapezoid(const toml::table& table, const std::vector<double>& length) {
    const int line = lineOf(table);
    onlyKeys(table, {"campata", "da", "a", "carico_da", "carico_a"});
    TrapezoidEntry load;
    load.line = line;
    load.span = spanNumber(required(table, "campata", line), length.size());
    stretchOn(table, line, load.span, length[static_cast<std::size_t>(load.span - 1)], load.from, load.to);
    // The value at "da" and the one at "a" are independent: either may be zero or the larger, and
    // their signs may differ.
    load.loadFrom = number(required(table, "carico_da", line), "carico_da");
    load.loadTo = number(required(table, "carico_a", line), "carico_a");
    return load;
}

CoupleEntry couple(const toml::table& table, const std::vector<double>& length) {
    const int line = lineOf(table);
    onlyKeys(table, {"campata", "distanza", "momento"});
    CoupleEntry c;
    c.line = line;
    c.span = spanNumber(required(table, "campata", line), length.size());
    c.distance = distanceOn(table, line, c.span, length[static_cast<std::size_t>(c.span - 1)]);
    // Read by hand instead of through required and number, so that each refusal about the moment
    // also states its unit and sense.
    const toml::node* moment = table.get("momento");
    const std::string sense = " (kNm, positivo in senso orario)";
    if (!moment) refuse(line, "manca la chiave \"momento\"" + sense);
    // The order matters: valueOf may be called only once the node is known to be a number, and the
    // short circuit sees to that.
    if (!moment->is_number() || !std::isfinite(valueOf(*moment)))
        refuse(lineOf(*moment), "\"momento\" deve essere un numero finito" + sense);
    c.moment = valueOf(*moment);
    return c;
}

BeamFileAction action(const toml::table& table, const std::vector<double>& length) {
    BeamFileAction a;
    a.line = lineOf(table);
    onlyKeys(table, {"tipo", "categoria", "uniforme", "uniforme_mq", "interasse", "concentrato", "distribuito",
                     "trapezio", "coppia"});
    const toml::node& type = required(table, "tipo", a.line);
    // The word is kept with its line and not compared with any list of types here, so a later
    // refusal of it can still name the place in the file. The category below is kept in the same
    // way.
    a.type = {text(type, "tipo"), lineOf(type)};
    if (const toml::node* category = table.get("categoria"))
        a.category = FileWord{text(*category, "categoria"), lineOf(*category)};
    // perSpan demands one value per span and a beam has at least one span, so an empty uniform can
    // only mean the key was absent; beamFileText depends on this.
    if (const toml::node* uniform = table.get("uniforme")) a.uniform = perSpan(*uniform, "uniforme", length.size(), false);
    const toml::node* spacing = table.get("interasse");
    // Read before "uniforme_mq", which cannot do without it. A spacing out of bounds is therefore
    // reported for its value first, and only then for lacking a load that uses it.
    if (spacing) a.spacing = within(*spacing, "interasse", leastSpacing, mostSpacing, "m");
    if (const toml::node* perArea = table.get("uniforme_mq")) {
        if (table.get("uniforme"))
            refuse(lineOf(*perArea), "\"uniforme\" (kN/m) e \"uniforme_mq\" (kN/m\u00b2) non vanno insieme: "
                                     "un carico uniforme per azione");
        if (!spacing)
            refuse(lineOf(*perArea), "\"uniforme_mq\" (kN/m\u00b2) vuole \"interasse\" (m), che lo fa in kN/m");
        // Kept per square metre as given, beside the spacing, and not multiplied here: 5 kN/m²
        // with a spacing of 4 m stays 5 and 4, though it amounts to 20 kN/m. This lets the writer
        // give back the same two keys.
        a.uniformPerArea = perSpan(*perArea, "uniforme_mq", length.size(), false);
    } else if (spacing) {
        refuse(lineOf(*spacing), "\"interasse\" vale solo per \"uniforme_mq\": i carichi concentrati e su un "
                                 "tratto restano in kN e kN/m");
    }
    // Each kind of load goes into its own vector in the order of the file. The order between kinds
    // survives only in the line each entry carries, which refuseTooManyLoads uses to restore it.
    if (const toml::node* points = table.get("concentrato"))
        eachTable(*points, "azione.concentrato", [&](const toml::table& t) { a.points.push_back(pointLoad(t, length)); });
    if (const toml::node* partials = table.get("distribuito"))
        eachTable(*partials, "azione.distribuito",
                  [&](const toml::table& t) { a.partials.push_back(partialLoad(t, length)); });
    if (const toml::node* trapezoids = table.get("trapezio"))
        eachTable(*trapezoids, "azione.trapezio",
                  [&](const toml::table& t) { a.trapezoids.push_back(trapezoid(t, length)); });
    if (const toml::node* couples = table.get("coppia"))
        eachTable(*couples, "azione.coppia", [&](const toml::table& t) { a.couples.push_back(couple(t, length)); });
    return a;
}

BeamFileDrawing drawing(const toml::table& table) {
    onlyKeys(table, {"scala_momenti", "scala_tagli", "scala_frecce", "scala_lunghezze", "distanza_assi", "taglio",
                     "tratteggio", "foglio"});
    // Each field stays unset unless its key is given, so no default is chosen here and the writer
    // can leave out what the user left out.
    BeamFileDrawing d;
    if (const toml::node* n = table.get("scala_momenti")) d.momentScale = positive(*n, "scala_momenti");
    if (const toml::node* n = table.get("scala_tagli")) d.shearScale = positive(*n, "scala_tagli");
    if (const toml::node* n = table.get("scala_frecce")) d.deflectionScale = positive(*n, "scala_frecce");
    if (const toml::node* n = table.get("scala_lunghezze")) d.lengthScale = positive(*n, "scala_lunghezze");
    if (const toml::node* n = table.get("distanza_assi")) {
        // Unlike the scales, which must be above 0, the distance may be 0.
        d.axisDistance = number(*n, "distanza_assi");
        if (*d.axisDistance < 0) refuse(lineOf(*n), "\"distanza_assi\" non può essere negativa");
    }
    if (const toml::node* n = table.get("taglio")) d.shear = flag(*n, "taglio");
    if (const toml::node* n = table.get("tratteggio")) d.hatched = flag(*n, "tratteggio");
    if (const toml::node* n = table.get("foglio")) d.paper = FileWord{text(*n, "foglio"), lineOf(*n)};
    return d;
}

// The texts of [progetto], each written as given.
ProjectTexts project(const toml::table& table) {
    onlyKeys(table, {"opera", "elemento", "committente", "progettista", "data", "tavola"});
    ProjectTexts p;
    // An absent key leaves the text empty, so a key given as "" and one not given are the same
    // from here on, and the writer omits both.
    const auto take = [&](std::string_view key, std::string& into) {
        if (const toml::node* n = table.get(key)) into = text(*n, key);
    };
    take("opera", p.work);
    take("elemento", p.element);
    take("committente", p.client);
    take("progettista", p.designer);
    take("data", p.date);
    take("tavola", p.sheetNumber);
    return p;
}

const toml::table& projectTable(const toml::node& node) {
    if (!node.is_table()) refuse(lineOf(node), "\"progetto\" deve essere una tabella [progetto]");
    return *node.as_table();
}

// Counted in the order the file gives the loads, whatever their action: the first
// one past a bound is refused.
void refuseTooManyLoads(const BeamFile& beam) {
    struct Placed {
        int line;
        int span;
    };
    std::vector<Placed> loads;
    for (const BeamFileAction& a : beam.actions) {
        for (const PointLoadEntry& p : a.points) loads.push_back({p.line, p.span});
        for (const PartialLoadEntry& p : a.partials) loads.push_back({p.line, p.span});
        for (const TrapezoidEntry& p : a.trapezoids) loads.push_back({p.line, p.span});
        for (const CoupleEntry& p : a.couples) loads.push_back({p.line, p.span});
    }
    // The loads were gathered by action and by kind, so the sort by line brings back the file's
    // order. Being stable, it leaves loads written on one line, as inline tables can be, in the
    // order they were gathered.
    std::stable_sort(loads.begin(), loads.end(), [](const Placed& a, const Placed& b) { return a.line < b.line; });
    // One slot more than the spans, so a span number is its own index; slot 0 stays unused.
    std::vector<int> onSpan(beam.length.size() + 1, 0);
    int onBeam = 0;
    for (const Placed& load : loads) {
        // The span's count is tested before the beam's, so a load that passes both bounds is
        // refused for its span. The counts are raised before the test: the message gives the
        // number of the load that is one too many.
        const int here = ++onSpan[static_cast<std::size_t>(load.span)];
        if (here > maxLoadsOnASpan)
            refuse(load.line, "il carico " + std::to_string(here) + " della campata " + std::to_string(load.span) +
                                  " è di troppo: al massimo " + std::to_string(maxLoadsOnASpan) +
                                  " carichi (concentrati, su un tratto, trapezi e coppie) su una campata");
        if (++onBeam > maxLoadsOnTheBeam)
            refuse(load.line, "il carico " + std::to_string(onBeam) + " della trave è di troppo: al massimo " +
                                  std::to_string(maxLoadsOnTheBeam) +
                                  " carichi (concentrati, su un tratto, trapezi e coppie) sulla trave");
    }
}

SectionEntry section(const toml::node& node, const std::string& where) {
    if (!node.is_table()) refuse(lineOf(node), where + "deve essere una sezione { b = ..., h = ... } in m");
    const toml::table& table = *node.as_table();
    const int line = lineOf(node);
    onlyKeys(table, {"b", "h"});
    SectionEntry s;
    s.line = line;
    // Looks the key up itself instead of calling required, so that a missing side is reported with
    // the span it belongs to.
    const auto side = [&](std::string_view key) {
        const toml::node* n = table.get(key);
        if (!n) refuse(line, where + "manca la chiave " + quoted(key));
        return within(*n, key, leastSectionSide, mostSectionSide, "m", where);
    };
    s.width = side("b");
    s.height = side("h");
    return s;
}

// The absolute stiffness: ei, or a section with a concrete; refused beside the
// relative one and each beside the other.
void readAbsoluteStiffness(const toml::table& root, BeamFile& beam) {
    const std::size_t spans = beam.length.size();
    const toml::node* ei = root.get("ei");
    const toml::node* one = root.get("sezione");
    const toml::node* each = root.get("sezioni");
    const toml::node* concrete = root.get("calcestruzzo");
    const toml::node* relative = root.get("rigidezze");
    // Either form of section stands for both in the tests that follow. If the two are given
    // together the key named is "sezione", until the test further down refuses the pair.
    const toml::node* sectionNode = one ? one : each;
    const std::string sectionKey = one ? "\"sezione\"" : "\"sezioni\"";
    if (ei && relative)
        refuse(lineOf(*ei), "\"ei\" e \"rigidezze\" non vanno insieme: \"ei\" dà la rigidezza assoluta, "
                            "\"rigidezze\" quella relativa");
    if (ei && sectionNode)
        refuse(lineOf(*ei), "\"ei\" e " + sectionKey + " non vanno insieme: la rigidezza viene da \"ei\" o dalla "
                            "sezione con il calcestruzzo");
    if (ei && concrete)
        refuse(lineOf(*concrete), "\"ei\" e \"calcestruzzo\" non vanno insieme: la rigidezza viene da \"ei\" o "
                                  "dalla sezione con il calcestruzzo");
    if (one && each) refuse(lineOf(*each), "\"sezione\" e \"sezioni\" non vanno insieme: una sezione per tutte le "
                                           "campate o una per campata");
    if (sectionNode && relative)
        refuse(lineOf(*relative), "\"rigidezze\" e " + sectionKey + " non vanno insieme: la sezione con il "
                                  "calcestruzzo dà la rigidezza assoluta");
    if (sectionNode && !concrete)
        refuse(lineOf(*sectionNode), sectionKey + " vuole \"calcestruzzo\", la classe: per esempio \"C25/30\"");
    if (concrete && !sectionNode)
        refuse(lineOf(*concrete), "\"calcestruzzo\" vuole la sezione: \"sezione\" o \"sezioni\"");
    // The combinations were all judged above before any value was read. What can be left is "ei"
    // alone, a concrete class with exactly one form of section, or none of these, in which case
    // both flexuralRigidity and sections stay empty.
    if (ei) {
        beam.flexuralRigidity = perSpan(*ei, "ei", spans, true);
        // perSpan has proved that the node is an array of this length, so the item fetched for its
        // line number exists. A value equal to the bound passes.
        for (std::size_t s = 0; s < spans; ++s)
            if (beam.flexuralRigidity[s] > mostEiInAFile)
                refuse(lineOf(*ei->as_array()->get(s)), "\"ei\", campata " + std::to_string(s + 1) +
                                                            ": deve essere al più 1e9 kNm\u00b2 (" +
                                                            numberText(beam.flexuralRigidity[s]) + ")");
    }
    if (concrete) beam.concrete = FileWord{text(*concrete, "calcestruzzo"), lineOf(*concrete)};
    // A section common to the whole beam is stored once, not copied to each span; sectionOf knows
    // that a single entry serves them all.
    if (one) beam.sections.push_back(section(*one, "\"sezione\": "));
    if (each) {
        const toml::array& list = array(*each, "sezioni");
        if (list.size() != spans)
            refuse(lineOf(*each), "\"sezioni\" deve dare una sezione per ognuna delle " + std::to_string(spans) +
                                      " campate (ne dà " + std::to_string(list.size()) + ")");
        for (std::size_t s = 0; s < spans; ++s)
            beam.sections.push_back(section(*list.get(s), "\"sezioni\", campata " + std::to_string(s + 1) + ": "));
    }
}

// [[molla]] or [[cedimento]]: a support of the beam each, once, and only on a beam
// of absolute stiffness.
std::vector<SupportEntry> supportEntries(const toml::table& root, std::string_view key, std::string_view valueKey,
                                         const BeamFile& beam) {
    std::vector<SupportEntry> entries;
    const toml::node* node = root.get(key);
    if (!node) return entries;
    const bool spring = key == "molla";
    const std::string what = spring ? "una molla" : "un cedimento";
    const std::size_t spans = beam.length.size();
    eachTable(*node, key, [&](const toml::table& t) {
        const int line = lineOf(t);
        onlyKeys(t, {"appoggio", valueKey});
        // Needs readAbsoluteStiffness to have run already. The test stands inside the loop so that
        // its message carries the line of a table, and a file without springs or settlements never
        // meets it.
        if (beam.flexuralRigidity.empty() && beam.sections.empty())
            refuse(line, what + " vuole la rigidezza assoluta della trave: \"ei\", o la sezione con il "
                                "\"calcestruzzo\"");
        SupportEntry e;
        e.line = line;
        const toml::node& support = required(t, "appoggio", line);
        if (!support.is_integer()) refuse(lineOf(support), "\"appoggio\" deve essere un numero intero");
        const auto k = *support.value<std::int64_t>();
        // Supports count from 0 and there is one more than the spans: three spans have supports 0
        // to 3. The test is again made on the 64-bit value, ahead of the cast.
        if (k < 0 || k > static_cast<std::int64_t>(spans))
            refuse(lineOf(support), "l'appoggio " + std::to_string(k) + " non esiste (gli appoggi sono da 0 a " +
                                        std::to_string(spans) + ")");
        e.support = static_cast<int>(k);
        // Duplicates are sought among the entries of this key only, as each call starts its own
        // list: a support may have both a spring and a settlement.
        for (const SupportEntry& earlier : entries)
            if (earlier.support == e.support)
                refuse(lineOf(support), "l'appoggio " + std::to_string(k) + " ha già " + what + " (alla riga " +
                                            std::to_string(earlier.line) + ")");
        const toml::node& value = required(t, valueKey, line);
        if (spring) {
            e.value = positive(value, valueKey);
            if (e.value > mostSpringInAFile)
                refuse(lineOf(value), "\"k\" deve essere al più 1e9 kN/m (" + numberText(e.value) + ")");
        } else {
            // Zero and negative values are allowed; with the sense positive downwards, a negative
            // settlement is a support that rises.
            e.value = within(value, valueKey, -mostSettlement, mostSettlement, "mm, positivo verso il basso");
        }
        entries.push_back(e);
    });
    return entries;
}

// The base name of the outputs: a plain name in the working directory, never a path.
bool isPlainName(std::string_view name) {
    // Letters are compared as ASCII ranges, so the result does not hang on the locale and an
    // accented letter fails. "trave_2" passes; "trave 2", "trave.dxf" and "a/b" do not, as blanks,
    // points and separators are outside the set.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

BeamFile beamOf(const toml::table& root) {
    // Unknown keys are looked for before anything is read, so a misspelt "campate" is reported as
    // unknown and not as missing.
    onlyKeys(root, {"nome", "estremi", "campate", "rigidezze", "ei", "calcestruzzo", "sezione", "sezioni",
                    "peso_proprio", "molla", "cedimento", "azione", "disegno", "progetto"});
    BeamFile beam;
    const toml::node& name = required(root, "nome", 0);
    beam.name = {text(name, "nome"), lineOf(name)};
    if (!isPlainName(beam.name.text))
        refuse(beam.name.line, "\"nome\" deve essere un nome semplice di al massimo 64 caratteri: lettere, cifre, "
                               "\"_\" e \"-\"");

    const toml::node& spans = required(root, "campate", 0);
    const toml::array& spanList = array(spans, "campate");
    if (spanList.empty()) refuse(lineOf(spans), "\"campate\" deve dare almeno una campata");
    if (spanList.size() > static_cast<std::size_t>(maxSpans))
        refuse(lineOf(spans), "al massimo " + std::to_string(maxSpans) + " campate (ne sono date " +
                                  std::to_string(spanList.size()) + ")");
    beam.length = perSpan(spans, "campate", spanList.size(), true);
    // Runs once all the lengths are known to be positive numbers, so a zero or negative one has
    // already been refused in those words and not as a short span.
    for (std::size_t s = 0; s < beam.length.size(); ++s) spanWithinBounds(*spanList.get(s), s + 1, beam.length[s]);

    if (const toml::node* ends = root.get("estremi")) {
        const toml::array& list = array(*ends, "estremi");
        // The words are kept as written, left then right, with no test of their meaning. The size
        // test is what makes the two get calls below valid.
        if (list.size() != 2) refuse(lineOf(*ends), "\"estremi\" deve dare due vincoli: [sinistro, destro]");
        beam.leftEnd = FileWord{text(*list.get(0), "estremi"), lineOf(*list.get(0))};
        beam.rightEnd = FileWord{text(*list.get(1), "estremi"), lineOf(*list.get(1))};
    }
    if (const toml::node* stiffness = root.get("rigidezze")) {
        beam.stiffness = perSpan(*stiffness, "rigidezze", beam.length.size(), true);
        for (std::size_t s = 0; s < beam.stiffness.size(); ++s)
            if (!(beam.stiffness[s] >= leastStiffness && beam.stiffness[s] <= mostStiffness))
                refuse(lineOf(*stiffness->as_array()->get(s)), "\"rigidezze\", campata " + std::to_string(s + 1) +
                                                                 ": " + numberText(beam.stiffness[s]) +
                                                                 " \u00e8 fuori dalle rigidezze che la soluzione tiene (" +
                                                                 stiffnessBoundsWords + ")");
    }

    // Has to follow the lengths, whose count it uses, and precede the self weight and the
    // supports, which look at the sections and rigidities it fills in.
    readAbsoluteStiffness(root, beam);
    // A false is the same as no key at all: neither asks for a section.
    if (const toml::node* selfWeight = root.get("peso_proprio"); selfWeight && flag(*selfWeight, "peso_proprio")) {
        if (beam.sections.empty())
            refuse(lineOf(*selfWeight), "\"peso_proprio\" vuole la sezione: \"sezione\" o \"sezioni\", con il "
                                        "\"calcestruzzo\"");
        // The line doubles as the mark that self weight is wanted; beamFileText writes the key
        // when it is set.
        beam.selfWeightLine = lineOf(*selfWeight);
    }
    beam.springs = supportEntries(root, "molla", "k", beam);
    beam.settlements = supportEntries(root, "cedimento", "valore", beam);

    eachTable(required(root, "azione", 0), "azione",
              [&](const toml::table& t) { beam.actions.push_back(action(t, beam.length)); });
    // Waits until all actions are read, since the bounds count the loads of the different actions
    // together.
    refuseTooManyLoads(beam);
    if (const toml::node* d = root.get("disegno")) {
        if (!d->is_table()) refuse(lineOf(*d), "\"disegno\" deve essere una tabella [disegno]");
        beam.drawing = drawing(*d->as_table());
    }
    if (const toml::node* p = root.get("progetto")) beam.project = project(projectTable(*p));
    return beam;
}

// TOML text of a number that reads back as the same double. Digits alone are a TOML
// integer, which holds no more than 2^63 and no -0: those take a point.
std::string tomlNumber(double v) {
    char buffer[32];
    std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    // The test on the sign takes in every negative whole number, not just -0: 4 gives "4", 2.5
    // "2.5", -5 "-5.0" and -0 "-0.0". A form with a point or an exponent is a TOML float already.
    // The limit 9.2e18 lies just below 2^63, about 9.223e18. Expects a finite value, which is all
    // the reader lets through.
    if (text.find_first_of(".e") == std::string::npos && (std::fabs(v) >= 9.2e18 || std::signbit(v))) text += ".0";
    return text;
}

std::string tomlList(const std::vector<double>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + tomlNumber(values[i]);
    return text + "]";
}

// A basic string of ASCII alone, as the reader takes it: control characters and
// every character outside ASCII written as escapes (the text read is UTF-8).
std::string tomlString(std::string_view s) {
    std::string text = "\"";
    for (char c : s) {
        const auto byte = static_cast<unsigned char>(c);
        // A control character (a project text may hold a tab) as its escape.
        if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(byte));
            text += escape;
            continue;
        }
        // Without the backslash a quote in the text would end the string early, and a backslash
        // would begin an escape.
        if (c == '"' || c == '\\') text += '\\';
        text += c;
    }
    return text + "\"";
}

}  // namespace

const SectionEntry& sectionOf(const BeamFile& beam, int span) {
    // With a single entry the span number is not looked at. Otherwise spans count from 1, and at()
    // throws for a span that has no section, as for a beam with no sections at all. The reference
    // is good only while the beam is.
    return beam.sections.size() == 1 ? beam.sections.front() : beam.sections.at(static_cast<std::size_t>(span - 1));
}

std::string beamFileRefusal(std::string_view fileName, int line, std::string_view what) {
    std::string text(fileName);
    if (line > 0) text += ", riga " + std::to_string(line);
    return text + ": " + std::string(what);
}

Outcome<BeamFile> readBeamFile(std::string_view text, std::string_view fileName) {
    // Comes first, so that neither the byte check nor the parser is given an oversized text. A
    // text of exactly the limit is read.
    if (text.size() > maxBeamFileBytes)
        return Refusal{beamFileRefusal(fileName, 0, "il file è più grande di 1 MB: non è un file di trave")};
    // Faults of syntax carry a column as well as a line, unlike the refusals of content, which go
    // through beamFileRefusal.
    const auto syntaxRefusal = [&](int line, int column, std::string_view what) {
        std::string where(fileName);
        if (line > 0) where += ", riga " + std::to_string(line) + ", colonna " + std::to_string(column);
        return Refusal{where + ": " + std::string(what)};
    };
    // Must come before toml::parse: a text with a fault found here is refused without reaching the
    // parser.
    if (const std::optional<SyntaxFault> fault = bytesKeptFromTheParser(text))
        return syntaxRefusal(fault->line, fault->column, fault->what);
    toml::parse_result parsed = toml::parse(text, fileName);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return syntaxRefusal(static_cast<int>(error.source().begin.line), static_cast<int>(error.source().begin.column),
                             "errore di sintassi: " + italianSyntaxError(error.description(), text,
                                                                         static_cast<int>(error.source().begin.line),
                                                                         static_cast<int>(error.source().begin.column)));
    }
    try {
        // The parsed tree has to outlive this call, as the readers pass references into it. Only
        // FileRefusal is caught below; any other exception, such as memory running out, goes on to
        // the caller.
        return beamOf(parsed.table());
    } catch (const FileRefusal& r) {
        return Refusal{beamFileRefusal(fileName, r.line, r.what)};
    }
}

Outcome<ProjectTexts> readProjectTexts(std::string_view text, std::string_view fileName) {
    if (text.size() > maxBeamFileBytes)
        return Refusal{beamFileRefusal(fileName, 0, "il file è più grande di 1 MB")};
    toml::parse_result parsed = toml::parse(text, fileName);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return Refusal{std::string(fileName) + ", riga " + std::to_string(error.source().begin.line) + ", colonna " +
                       std::to_string(error.source().begin.column) +
                       ": errore di sintassi TOML: " + std::string(error.description())};
    }
    try {
        const toml::node* p = parsed.table().get("progetto");
        // Here the table is the whole purpose and its absence a refusal, while in beamOf it is
        // optional. The rest of the file has to be valid TOML, but its keys are not looked at.
        if (!p) refuse(0, "manca la tabella [progetto]");
        return project(projectTable(*p));
    } catch (const FileRefusal& r) {
        return Refusal{beamFileRefusal(fileName, r.line, r.what)};
    }
}

std::string beamFileText(const BeamFile& beam, std::string_view heading) {
    std::string t;
    // The heading must be a single line, since the "#" makes a comment only up to the line feed.
    if (!heading.empty()) t += "# " + std::string(heading) + "\n";
    // The keys of the root have to be written before the first table header: in TOML a key after
    // [[azione]] belongs to that action, and the reader would refuse it there as unknown.
    t += "nome = " + tomlString(beam.name.text) + "\n";
    // Written as a pair or not at all, because the reader wants exactly two words.
    if (beam.leftEnd && beam.rightEnd)
        t += "estremi = [" + tomlString(beam.leftEnd->text) + ", " + tomlString(beam.rightEnd->text) +
             "]   # appoggio | incastro | sbalzo\n";
    t += "campate = " + tomlList(beam.length) + "   # m\n";
    if (!beam.stiffness.empty()) t += "rigidezze = " + tomlList(beam.stiffness) + "   # EI relativa\n";
    if (!beam.flexuralRigidity.empty()) t += "ei = " + tomlList(beam.flexuralRigidity) + "   # kNm2\n";
    if (beam.concrete) t += "calcestruzzo = " + tomlString(beam.concrete->text) + "\n";
    const auto sectionText = [](const SectionEntry& s) {
        return "{ b = " + tomlNumber(s.width) + ", h = " + tomlNumber(s.height) + " }";
    };
    // One entry is written as "sezione" even if it was read from a "sezioni" of one span; both
    // read back to the same single entry.
    if (beam.sections.size() == 1) t += "sezione = " + sectionText(beam.sections.front()) + "   # m\n";
    if (beam.sections.size() > 1) {
        t += "sezioni = [";
        for (std::size_t s = 0; s < beam.sections.size(); ++s) t += (s ? ", " : "") + sectionText(beam.sections[s]);
        t += "]   # m\n";
    }
    if (beam.selfWeightLine) t += "peso_proprio = true   # b h 25 kN/m3 su G1\n";
    for (const BeamFileAction& a : beam.actions) {
        // A header such as [[azione.concentrato]] attaches to the latest [[azione]], so each
        // action is written whole before the next, and its own keys come before its loads, whose
        // headers would otherwise claim them. The loads come out grouped by kind, whatever their
        // order was in the file read.
        t += "\n[[azione]]\ntipo = " + tomlString(a.type.text) + "\n";
        if (a.category) t += "categoria = " + tomlString(a.category->text) + "\n";
        if (!a.uniform.empty()) t += "uniforme = " + tomlList(a.uniform) + "   # kN/m su ogni campata\n";
        if (a.spacing) t += "interasse = " + tomlNumber(*a.spacing) + "   # m\n";
        if (!a.uniformPerArea.empty())
            t += "uniforme_mq = " + tomlList(a.uniformPerArea) + "   # kN/m2 su ogni campata\n";
        for (const PointLoadEntry& p : a.points)
            t += "[[azione.concentrato]]\ncampata = " + std::to_string(p.span) + "\ndistanza = " +
                 tomlNumber(p.distance) + "   # m dall'appoggio sinistro\nforza = " + tomlNumber(p.force) +
                 "   # kN, verso il basso\n";
        for (const PartialLoadEntry& p : a.partials)
            t += "[[azione.distribuito]]\ncampata = " + std::to_string(p.span) + "\nda = " + tomlNumber(p.from) +
                 "   # m dall'appoggio sinistro\na = " + tomlNumber(p.to) + "\ncarico = " + tomlNumber(p.load) +
                 "   # kN/m\n";
        for (const TrapezoidEntry& p : a.trapezoids)
            t += "[[azione.trapezio]]\ncampata = " + std::to_string(p.span) + "\nda = " + tomlNumber(p.from) +
                 "   # m dall'appoggio sinistro\na = " + tomlNumber(p.to) + "\ncarico_da = " + tomlNumber(p.loadFrom) +
                 "   # kN/m\ncarico_a = " + tomlNumber(p.loadTo) + "   # kN/m\n";
        for (const CoupleEntry& c : a.couples)
            t += "[[azione.coppia]]\ncampata = " + std::to_string(c.span) + "\ndistanza = " + tomlNumber(c.distance) +
                 "   # m dall'appoggio sinistro\nmomento = " + tomlNumber(c.moment) +
                 "   # kNm, positivo in senso orario\n";
    }
    // These may follow the actions because their headers start again from the root, not from the
    // last action.
    for (const SupportEntry& e : beam.springs)
        t += "\n[[molla]]\nappoggio = " + std::to_string(e.support) + "\nk = " + tomlNumber(e.value) + "   # kN/m\n";
    for (const SupportEntry& e : beam.settlements)
        t += "\n[[cedimento]]\nappoggio = " + std::to_string(e.support) + "\nvalore = " + tomlNumber(e.value) +
             "   # mm, positivo verso il basso\n";
    const BeamFileDrawing& d = beam.drawing;
    // Tests whether each option was given, not its value: a shear set to false still brings out
    // the table and is written as false. With nothing given, the header is left out too.
    if (d.momentScale || d.shearScale || d.deflectionScale || d.lengthScale || d.axisDistance || d.shear || d.hatched ||
        d.paper) {
        t += "\n[disegno]\n";
        if (d.momentScale) t += "scala_momenti = " + tomlNumber(*d.momentScale) + "   # 1 cm = kNm\n";
        if (d.shearScale) t += "scala_tagli = " + tomlNumber(*d.shearScale) + "   # 1 cm = kN\n";
        if (d.deflectionScale) t += "scala_frecce = " + tomlNumber(*d.deflectionScale) + "   # 1 cm = mm\n";
        if (d.lengthScale) t += "scala_lunghezze = " + tomlNumber(*d.lengthScale) + "   # 1:scala\n";
        if (d.axisDistance) t += "distanza_assi = " + tomlNumber(*d.axisDistance) + "   # cm del disegno\n";
        // The std::string is needed because two character pointers cannot be added.
        if (d.shear) t += std::string("taglio = ") + (*d.shear ? "true" : "false") + "\n";
        if (d.hatched) t += std::string("tratteggio = ") + (*d.hatched ? "true" : "false") + "\n";
        if (d.paper) t += "foglio = " + tomlString(d.paper->text) + "   # A4 | A3 | A2 | A1 | A0\n";
    }
    const ProjectTexts& p = beam.project;
    // Compared with an empty set of texts, so a beam without project texts gets no bare [progetto]
    // header.
    if (p != ProjectTexts{}) {
        t += "\n[progetto]\n";
        const auto put = [&](const char* key, const std::string& value) {
            if (!value.empty()) t += std::string(key) + " = " + tomlString(value) + "\n";
        };
        put("opera", p.work);
        put("elemento", p.element);
        put("committente", p.client);
        put("progettista", p.designer);
        put("data", p.date);
        put("tavola", p.sheetNumber);
    }
    return t;
}
