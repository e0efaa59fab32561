#pragma once
// The beam file (beam/beam_file.h) for the tools: its words given their meaning
// (the actions, their categories, the ends), each refusal naming the file and the
// line; its loads as the analysis takes them; the record of the data file that
// holds it when every load is uniform; and the beam of a data file as a beam file.

#include <string>
#include <vector>

#include "analysis/exact_envelope.h"
#include "beam/beam_data.h"
#include "beam/beam_file.h"
#include "beam/beam_model.h"
#include "cli/ntc_options.h"

struct FileBeam {
    BeamFile file;
    // The beam, its actions (each variable one with the category the file gives it,
    // A when none) and what each action puts on each span.
    BeamActions input;
    std::vector<Category> categories;  // of the variable actions, in order
    // Every load uniform over whole spans, and no spring nor settlement: what a data
    // file holds.
    bool uniformOnly = true;
};

// Reads the beam file at path and gives its words their meaning; a refusal is
// WorkFailed, "TRAVE.toml, riga 12: ...". The absolute stiffness (ei, or the
// section's EI from the concrete's Ecm), the springs and the settlements (in m) go
// to the beam; uniforme_mq times interasse is a uniform load; the self weight is
// added to G1 on every span, a G1 of its own first when the file has none.
FileBeam readBeamFileAt(const std::string& path);

// The line of the actions' legend that says what G1 holds of the beam's own weight
// (peso_proprio): "G1 comprende il peso proprio: 0,30 × 0,50 m × 25 kN/m³ =
// 3,75 kN/m", span by span when the sections differ; "" without it.
std::string selfWeightWords(const FileBeam& beam);

// The actions as the combination takes them: each variable action with the next
// category of --categorie when given, otherwise with the file's. The options'
// usage errors as in combina.
std::vector<Action> combinedActions(const FileBeam& beam, const NtcSettings& settings);

// The drawing options of the file, an absent one at its default (scala_momenti 20,
// scala_tagli 20, scala_lunghezze 50, distanza_assi 400, taglio and tratteggio
// true), the DXF name the file's nome, and the beam's span lengths, each number with
// the shortest text that reads back as its single: the record a data file of the
// beam starts from, with no load condition.
BeamData recordOf(const FileBeam& beam);

// The beam file of a data file's beam: load condition c is actions[c - 1] with its
// q on every span as a uniform load, a variable action with its category; the
// drawing options the file stores but the axis distance, which calcola's sheet
// chooses, and the hatching, which the file does not store. The end
// moments of the conditions are not carried: the beam file's ends and loads give
// them. nome is the data file's DXF name when that is a plain name (letters, digits,
// "_", "-"), else base when that is one, else TRAVE. A scale of 0 is left out.
BeamFile beamFileOf(const BeamModel& data, const std::vector<Action>& actions, const std::string& base);
