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
//   [[azione]]                          at least one
//   tipo = "G1"                         categoria = "A" (optional)
//   uniforme = [18, 22]                 optional, kN/m on each whole span
//   [[azione.concentrato]]              campata, distanza (m from its left support), forza (kN)
//   [[azione.distribuito]]              campata, da, a (m, da < a), carico (kN/m)
//                                       at most 100 loads on a span, 1000 on the beam
//   [disegno]                           optional: scala_momenti, scala_tagli,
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
    std::vector<PointLoadEntry> points;
    std::vector<PartialLoadEntry> partials;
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
    std::vector<BeamFileAction> actions;
    BeamFileDrawing drawing;
    ProjectTexts project;
};

// The span lengths a beam file may give, in metres: a shorter or longer span is
// refused with its line, before anything is solved or drawn.
constexpr double shortestSpan = 0.01;
constexpr double longestSpan = 200;

// The most bytes a beam file may hold; a larger one is refused before it is parsed.
constexpr std::size_t maxBeamFileBytes = 1 << 20;

// The most point and partial loads together on one span and on the whole beam: each
// cuts the curves of its span, and every piece is worked out and drawn.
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
