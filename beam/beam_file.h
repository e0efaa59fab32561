#pragma once
// The beam file: a beam written by hand in TOML, with its spans, how its ends are
// held, and its loads grouped by action (uniform loads on whole spans, point loads,
// partial loads), and the drawing options. The reader checks the shape of the file
// and every number; the words that name an action, a category or an end are kept
// with their line for the tool that gives them a meaning, so that every refusal
// names the file and the line.
//
//   nome = "FILO3"                      the base name of the outputs
//   estremi = ["appoggio", "incastro"]  optional, appoggio at both ends by default
//   campate = [4.5, 6.0]                m, 1 to 19 spans, each > 0
//   rigidezze = [1, 1.2]                optional, relative EI, each > 0
//   ei = [52000, 60000]                 or absolute EI, kNm^2, each > 0 and at most 1e9
//   calcestruzzo = "C25/30"             or a concrete class (given a meaning by the caller)
//   sezione = { b = 0.3, h = 0.5 }      with a section, m, each 0.05 to 5, for every span,
//   sezioni = [{ b = ..., h = ... }]    or one per span
//   peso_proprio = true                 optional: b h 25 kN/m^3 on G1, needs a section
//   [[molla]]                           appoggio (0..n), k (kN/m, > 0, at most 1e9)
//   [[cedimento]]                       appoggio, valore (mm downwards, at most 1000 either way);
//                                       one of each a support, only with ei or a section
//   [[azione]]                          at least one
//   tipo = "G1"                         categoria = "A" (optional)
//   uniforme = [18, 22]                 optional, kN/m on each whole span
//   interasse = 4.5                     with uniforme_mq = [3, 3] (kN/m^2) in its place:
//                                       kN/m = kN/m^2 x interasse (m, 0.1 to 20)
//   [[azione.concentrato]]              campata, distanza (m from its left support), forza (kN)
//   [[azione.distribuito]]              campata, da, a (m, da < a), carico (kN/m)
//   [[azione.trapezio]]                 campata, da, a, carico_da, carico_a (kN/m at each end)
//   [[azione.coppia]]                   campata, distanza, momento (kNm, clockwise positive)
//                                       at most 100 loads on a span, 1000 on the beam
//   [disegno]                           optional: scala_momenti, scala_tagli, scala_frecce,
//                                       scala_lunghezze, distanza_assi, taglio, tratteggio,
//                                       foglio ("A4" ... "A0", given a meaning by the caller)
//   [progetto]                          optional, texts for the title block: opera,
//                                       elemento, committente, progettista, data, tavola

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"

// A load as the file gives it: on which span, and the line that holds it. Loads are
// positive downwards, as on the loads screen. Spans count from 1.
struct PointLoadEntry {
    int span = 1;
    double distance = 0;  // m from the span's left support
    double force = 0;     // kN
    int line = 0;         // where the file gives it
};

struct PartialLoadEntry {
    int span = 1;
    double from = 0;  // m from the span's left support
    double to = 0;    // m, from < to
    double load = 0;  // kN/m
    int line = 0;
};

// A load varying linearly from loadFrom at from to loadTo at to (kN/m).
struct TrapezoidEntry {
    int span = 1;
    double from = 0;  // m from the span's left support, from < to
    double to = 0;
    double loadFrom = 0;  // kN/m
    double loadTo = 0;
    int line = 0;
};

// A concentrated moment, clockwise positive.
struct CoupleEntry {
    int span = 1;
    double distance = 0;  // m from the span's left support
    double moment = 0;    // kNm
    int line = 0;
};

// A value at one support (0 at the left end): a spring's k in kN/m, or a
// settlement in mm, downwards positive.
struct SupportEntry {
    int support = 0;
    double value = 0;
    int line = 0;
};

// A rectangular section, m.
struct SectionEntry {
    double width = 0;   // b
    double height = 0;  // h
    int line = 0;
};

// A word of the file with the line that holds it.
struct FileWord {
    std::string text;
    int line = 0;
};

struct BeamFileAction {
    int line = 0;                  // the line of its [[azione]] header
    FileWord type;                 // G1, G2, Q, Q1, Q2, Q3: given a meaning by the caller
    std::optional<FileWord> category;
    std::vector<double> uniform;   // kN/m on every span, or empty
    std::vector<double> uniformPerArea;  // kN/m^2 on every span, or empty; only with spacing
    std::optional<double> spacing;       // interasse, m: uniformPerArea times it is kN/m
    std::vector<PointLoadEntry> points;
    std::vector<PartialLoadEntry> partials;
    std::vector<TrapezoidEntry> trapezoids;
    std::vector<CoupleEntry> couples;
};

// The drawing options the file gives; an absent one is left to the caller.
struct BeamFileDrawing {
    std::optional<double> momentScale;  // 1 cm = momentScale kNm
    std::optional<double> shearScale;   // 1 cm = shearScale kN
    std::optional<double> lengthScale;  // 1:lengthScale
    std::optional<double> axisDistance; // drawing units (real cm) between the two axes
    std::optional<bool> shear;          // draw the shear diagram
    std::optional<bool> hatched;
    std::optional<FileWord> paper;      // foglio: the sheet asked for, "A1"
    std::optional<double> deflectionScale;  // scala_frecce: 1 cm = deflectionScale mm
};

// The texts of the title block, each as the file writes it ("" when not given).
struct ProjectTexts {
    std::string work;         // opera
    std::string element;      // elemento
    std::string client;       // committente
    std::string designer;     // progettista
    std::string date;         // data
    std::string sheetNumber;  // tavola
    bool operator==(const ProjectTexts&) const = default;
};

struct BeamFile {
    FileWord name;
    std::optional<FileWord> leftEnd;  // appoggio, incastro, sbalzo: given a meaning by the caller
    std::optional<FileWord> rightEnd;
    std::vector<double> length;       // m, span s at [s - 1]
    std::vector<double> stiffness;    // relative EI, or empty
    std::vector<double> flexuralRigidity;  // ei: absolute EI in kNm^2, or empty
    std::optional<FileWord> concrete;      // calcestruzzo, given a meaning by the caller
    std::vector<SectionEntry> sections;    // one: every span's (sezione); else span s at [s - 1]
    std::optional<int> selfWeightLine;     // the line of peso_proprio = true
    std::vector<SupportEntry> springs;     // kN/m, at most one a support
    std::vector<SupportEntry> settlements; // mm downwards, at most one a support
    std::vector<BeamFileAction> actions;
    BeamFileDrawing drawing;
    ProjectTexts project;
};

// The section of span s (from 1), when the file gives sections.
const SectionEntry& sectionOf(const BeamFile& beam, int span);

// The bounds of the new numbers: absolute EI and a spring's k, a section's sides,
// an action's spacing, a settlement's size, and the weight of reinforced concrete.
constexpr double mostEiInAFile = 1e9;       // kNm^2
constexpr double mostSpringInAFile = 1e9;   // kN/m
constexpr double leastSectionSide = 0.05;   // m
constexpr double mostSectionSide = 5;
constexpr double leastSpacing = 0.1;        // m
constexpr double mostSpacing = 20;
constexpr double mostSettlement = 1000;     // mm, either way
constexpr double concreteUnitWeight = 25;   // kN/m^3

// The span lengths a beam file may give, in metres: a shorter or longer span is
// refused with its line, before anything is solved or drawn.
constexpr double shortestSpan = 0.01;
constexpr double longestSpan = 200;

// The most bytes a beam file may hold; a larger one is refused before it is parsed.
constexpr std::size_t maxBeamFileBytes = 1 << 20;

// The most loads but the uniform ones (point, partial, trapezoidal loads and couples)
// together on one span and on the whole beam: each cuts the curves of its span, and
// every piece is worked out and drawn.
constexpr int maxLoadsOnASpan = 100;
constexpr int maxLoadsOnTheBeam = 1000;

// Reads the text of the file shown as fileName in the refusals:
// "FILO3.toml, riga 12: ...".
Outcome<BeamFile> readBeamFile(std::string_view text, std::string_view fileName);

// The [progetto] table of any TOML file (its other tables and keys are not looked
// at), for a sheet drawn from a data file: its keys as in a beam file, each a text;
// a file without the table, an unknown key in it or a value that is not a text is
// refused, "PROGETTO.toml, riga 3: ...".
Outcome<ProjectTexts> readProjectTexts(std::string_view text, std::string_view fileName);

// The refusal of the file at one of its lines, in the reader's own form, for a
// caller that finds a word it cannot take: "FILO3.toml, riga 12: ...".
std::string beamFileRefusal(std::string_view fileName, int line, std::string_view what);

// The file's text for a beam: the reader gives the same beam back (lines aside).
// Numbers are written with the point and as few digits as read back exactly.
std::string beamFileText(const BeamFile& beam, std::string_view heading);
