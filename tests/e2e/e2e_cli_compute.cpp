// `veldra calcola` and `veldra esporta`, run as processes in a temporary directory:
// a beam of uniform loads typed as a data file, moved to a beam file by esporta and
// computed by calcola, gives combina's data file and table byte for byte and the
// sheet that disegna --etichette draws of that data file; every refusal of a beam
// file with its message and line, exit 1 and nothing written.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "beam/beam_data.h"
#include "beam/beam_file.h"
#include "beam/data_file_format.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;

// Runs one `veldra` command with the temporary directory as its working directory. Every test here
// relies on that: the arguments are bare file names, the outputs land beside the inputs, and the
// directory's listing afterwards shows all that the run left behind.
ProcessResult veldra(const TempDir& dir, const std::vector<std::string>& arguments) {
    return runProgram(VELDRA_BINARY, arguments, dir.path().string());
}

// Three spans under G1, G2 and Q as a user types them; the numbers are exact in
// single, so the data file and the beam file hold the same beam.
BeamData threeSpans() {
    BeamData b;
    // Writes the typed text and the number parsed from it together, so the two halves of a field
    // cannot disagree.
    const auto set = [](float& value, std::string& text, const char* typed) {
        text = typed;
        value = std::stof(typed);
    };
    set(b.spanCount, b.spanCountText, "3");
    set(b.conditionCount, b.conditionCountText, "3");
    const char* lengths[] = {"4.5", "6", "5"};
    // One row per load condition (G1, G2, Q) and one column per span. The beam counts both from 1
    // and these arrays from 0, hence the - 1 on each index: span 1 under condition 2 takes
    // q[1][0], "3.5".
    const char* q[3][3] = {{"18", "22.5", "20"}, {"3.5", "4", "4"}, {"9", "12", "10.25"}};
    for (int s = 1; s <= 3; ++s) {
        set(b.spanLength[s], b.spanLengthText[s], lengths[s - 1]);
        for (int c = 1; c <= 3; ++c) {
            SpanLoad& load = b.loads(s, c);
            set(load.q, load.qText, q[c - 1][s - 1]);
            set(load.ms, load.msText, "0");
            set(load.md, load.mdText, "0");
        }
    }
    DrawingOptions& o = b.options;
    set(o.momentScale, o.momentScaleText, "20");
    set(o.shearScale, o.shearScaleText, "25");
    set(o.lengthScale, o.lengthScaleText, "50");
    set(o.axisDistance, o.axisDistanceText, "300");
    o.drawShear = "S";
    // This name travels through the whole first test: esporta carries it into the beam file as its
    // name, and calcola, run without -o, calls its outputs FILO3.cad, FILO3.csv, FILO3.DXF and
    // FILO3.svg.
    o.dxfFileName = "FILO3";
    return b;
}

// The text between the first line that starts with "Grandezza" and the legend.
std::string tableOf(const std::string& out) {
    const std::size_t from = out.find("Grandezza");
    const std::size_t to = out.find("Condizioni scritte:");
    // The failure text carries the whole output, so a missing table shows up in the comparison
    // that called this instead of throwing from substr.
    if (from == std::string::npos || to == std::string::npos) return "no table in: " + out;
    return out.substr(from, to - from);
}

// Puts the lines directly after the "campate" line, ahead of the first [[azione]]: in TOML a key
// that follows a table header belongs to that table, so appending them at the end would make them
// keys of the last action. If there is no "campate" line, npos + 1 wraps to 0 and the lines go at
// the front.
std::string withEnds(std::string beamFile, const std::string& lines) {
    const std::size_t campate = beamFile.find("campate = ");
    return beamFile.insert(beamFile.find('\n', campate) + 1, lines);
}

TEST(ComputeBeamFile, AUniformBeamGivesCombinasDataFileTableAndTheSheetOfIt) {
    TempDir dir;
    // Axes far enough apart for the diagrams not to overlap, given to both tools:
    // esporta leaves the distance to calcola's sheet, so it is added to the beam file.
    BeamData data = threeSpans();
    data.options.axisDistance = 1500;
    data.options.axisDistanceText = "1500";
    writeWholeFile(dir.file("DATI1.cad"), dataFileBytes(data));
    const ProcessResult exported = veldra(dir, {"esporta", "DATI1", "--azioni", "G1,G2,Q", "--categorie", "B"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.err, "");
    ASSERT_TRUE(exported.out.ends_with("taglio = true\n")) << exported.out;
    // The ends and stiffnesses are the beam file's own: the data file holds none.
    writeWholeFile(dir.file("DATI.toml"),
                   withEnds(exported.out, "estremi = [\"incastro\", \"appoggio\"]\nrigidezze = [1, 1.25, 1]\n") +
                       "distanza_assi = 1500\n");

    const ProcessResult combined = veldra(dir, {"combina", "DATI1", "-o", "COMBINATA", "--azioni", "G1,G2,Q", "--categorie",
                                                "B", "--estremi", "incastro,appoggio", "--rigidezze", "1;1,25;1",
                                                "--csv", "COMBINATA.csv", "--dxf", "COMBINATA.DXF", "--svg",
                                                "COMBINATA.svg", "--traslazione", "0.45", "--relazione",
                                                "COMBINATA-campate.csv"});
    ASSERT_EQ(combined.status, 0) << combined.err;
    EXPECT_EQ(combined.err, "");
    const ProcessResult computed = veldra(dir, {"calcola", "DATI.toml", "--traslazione", "0,45"});
    ASSERT_EQ(computed.status, 0) << computed.err;
    EXPECT_EQ(computed.err, "");

    EXPECT_EQ(readWholeFile(dir.file("FILO3.cad")), readWholeFile(dir.file("COMBINATA.cad")));
    EXPECT_EQ(readWholeFile(dir.file("FILO3.csv")), readWholeFile(dir.file("COMBINATA.csv")));
    EXPECT_EQ(readWholeFile(dir.file("FILO3-campate.csv")), readWholeFile(dir.file("COMBINATA-campate.csv")));
    EXPECT_EQ(tableOf(computed.out), tableOf(combined.out));
    EXPECT_NE(computed.out.find("Azioni: G1 azione 1; G2 azione 2; Q azione 3, categoria B"), std::string::npos)
        << computed.out;

    // The sheet of the written conditions with the legend under the title, as
    // disegna draws it.
    const std::size_t legend = computed.out.find("Condizioni scritte:");
    ASSERT_NE(legend, std::string::npos) << computed.out;
    writeWholeFile(dir.file("LEGENDA.txt"), computed.out.substr(legend));
    fs::rename(dir.path() / "FILO3.cad", dir.path() / "DATI1.cad");
    const ProcessResult drawn = veldra(dir, {"disegna", "DATI1", "--etichette", "-o", "D.DXF", "--svg", "D.svg",
                                             "--estremi", "incastro,appoggio", "--traslazione", "0.45", "--legenda",
                                             "LEGENDA.txt"});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const auto titled = [&](const std::string& file) {
        std::string text = readWholeFile(dir.file(file));
        for (std::size_t at = text.find("DATI.toml"); at != std::string::npos; at = text.find("DATI.toml", at))
            text.replace(at, 9, "DATI1.cad");
        return text;
    };
    EXPECT_NE(readWholeFile(dir.file("FILO3.DXF")).find("DATI.toml"), std::string::npos);
    EXPECT_NE(readWholeFile(dir.file("FILO3.DXF")).find("TRASLATO"), std::string::npos);
    // combina's sheet is calcola's: the same exact envelope, the same values; only
    // the title names the input (DATI.toml, DATI1.cad: as many characters).
    EXPECT_EQ(titled("FILO3.DXF"), readWholeFile(dir.file("COMBINATA.DXF")));
    EXPECT_EQ(titled("FILO3.svg"), readWholeFile(dir.file("COMBINATA.svg")));
    // calcola draws the exact envelope of every arrangement; the data file's sheet
    // the envelope of its written conditions, and says so.
    EXPECT_NE(titled("FILO3.DXF"), readWholeFile(dir.file("D.DXF")));
    EXPECT_EQ(readWholeFile(dir.file("FILO3.DXF")).find("Inviluppo delle condizioni di carico del file"), std::string::npos);
    EXPECT_NE(readWholeFile(dir.file("D.DXF")).find("Inviluppo delle condizioni di carico del file"), std::string::npos);
}

TEST(ComputeBeamFile, TheExportedBeamFileReadsBackAsTheDataFilesBeam) {
    TempDir dir;
    BeamData data = threeSpans();
    data.options.drawShear = "N";
    data.options.shearScale = 0;  // a scale the drawing need not use stays out
    data.options.shearScaleText = "0";
    writeWholeFile(dir.file("DATI.cad"), dataFileBytes(data));
    const ProcessResult exported = veldra(dir, {"esporta", "DATI", "--azioni", "G2,Q1,Q2", "--categorie", "C,neve"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const Outcome<BeamFile> read = readBeamFile(exported.out, "T.toml");
    ASSERT_TRUE(read) << read.refusal() << "\n" << exported.out;
    const BeamFile& f = *read;
    EXPECT_EQ(f.name.text, "FILO3");
    EXPECT_EQ(f.length, (std::vector<double>{4.5, 6, 5}));
    ASSERT_EQ(f.actions.size(), 3u);
    const char* types[] = {"G2", "Q1", "Q2"};
    const std::vector<double> q[] = {{18, 22.5, 20}, {3.5, 4, 4}, {9, 12, 10.25}};
    for (std::size_t a = 0; a < 3; ++a) {
        EXPECT_EQ(f.actions[a].type.text, types[a]);
        EXPECT_EQ(f.actions[a].uniform, q[a]);
        EXPECT_TRUE(f.actions[a].points.empty() && f.actions[a].partials.empty());
    }
    EXPECT_FALSE(f.actions[0].category);
    ASSERT_TRUE(f.actions[1].category && f.actions[2].category);
    EXPECT_EQ(f.actions[1].category->text, "C");
    EXPECT_EQ(f.actions[2].category->text, "neve");
    EXPECT_EQ(f.drawing.momentScale, 20);
    EXPECT_FALSE(f.drawing.shearScale);
    EXPECT_EQ(f.drawing.lengthScale, 50);
    EXPECT_FALSE(f.drawing.axisDistance) << "calcola's sheet chooses it";
    EXPECT_EQ(f.drawing.shear, false);
    EXPECT_FALSE(f.drawing.hatched);  // the data file does not hold it
    EXPECT_FALSE(f.leftEnd || f.rightEnd || !f.stiffness.empty());
}

TEST(ComputeBeamFile, ADataFileSpanABeamFileCannotHoldIsNotExported) {
    // The screens take a span of 250 m; calcola refuses one over 200 m, so esporta
    // writes no file calcola would refuse, and says which span.
    for (const char* length : {"250", "0.005"}) {
        SCOPED_TRACE(length);
        TempDir dir;
        BeamData data = threeSpans();
        data.spanLengthText[2] = length;
        data.spanLength[2] = std::stof(length);
        writeWholeFile(dir.file("DATI.cad"), dataFileBytes(data));
        const ProcessResult exported = veldra(dir, {"esporta", "DATI", "--azioni", "G2,Q1,Q2"});
        EXPECT_EQ(exported.status, 1);
        EXPECT_EQ(exported.out, "");
        EXPECT_NE(exported.err.find("campata 2: lunga"), std::string::npos) << exported.err;
        EXPECT_NE(exported.err.find("da 0,01 a 200 m"), std::string::npos) << exported.err;
    }
}

TEST(ComputeBeamFile, EveryRefusalNamesTheFileAndTheLineAndWritesNothing) {
    const std::string head = "nome = \"T\"\ncampate = [4, 6]\n";  // lines 1 and 2
    const std::string g1 = "[[azione]]\ntipo = \"G1\"\nuniforme = [10, 10]\n";  // lines 3 to 5
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> options;
        int status;
        std::string message;  // the whole of stderr
    };
    const Case cases[] = {
        {"an unknown action", head + "[[azione]]\ntipo = \"G3\"\n", {}, 1,
         "veldra: T.toml, riga 4: \"tipo\": \"G3\" non è un'azione: G1, G2, Q, Q1, Q2, Q3\n"},
        {"an action twice", head + g1 + "[[azione]]\ntipo = \"g1\"\n", {}, 1,
         "veldra: T.toml, riga 7: G1 è data due volte (anche alla riga 4)\n"},
        {"Q beside Q1", head + "[[azione]]\ntipo = \"Q1\"\n[[azione]]\ntipo = \"Q\"\n", {}, 1,
         "veldra: T.toml, riga 6: Q è l'unica azione variabile; con più azioni variabili Q1, Q2, Q3 (anche alla riga 4)\n"},
        {"an unknown category", head + "[[azione]]\ntipo = \"Q\"\ncategoria = \"Z\"\n", {}, 1,
         "veldra: T.toml, riga 5: \"categoria\": \"Z\" non è una categoria: A, B, C, D, E, F, G, H, neve, neve-1000, vento\n"},
        {"a category of a permanent action", head + "[[azione]]\ntipo = \"G2\"\ncategoria = \"A\"\n", {}, 1,
         "veldra: T.toml, riga 5: \"categoria\" vale solo per un'azione variabile (Q, Q1, Q2, Q3), non per G2\n"},
        {"an unknown end", head + "estremi = [\"appoggio\",\n  \"cerniera\"]\n" + g1, {}, 1,
         "veldra: T.toml, riga 4: \"estremi\": \"cerniera\" non è appoggio, incastro né sbalzo\n"},
        {"an unknown key", head + g1 + "colore = 3\n", {}, 1, "veldra: T.toml, riga 6: chiave sconosciuta \"colore\"\n"},
        {"a missing key", "nome = \"T\"\n" + g1, {}, 1, "veldra: T.toml: manca la chiave \"campate\"\n"},
        {"a point load off its span", head + g1 + "[[azione.concentrato]]\ncampata = 2\ndistanza = 6.5\nforza = 40\n", {},
         1, "veldra: T.toml, riga 8: \"distanza\" = 6,5 è fuori dalla campata 2 (da 0 a 6 m)\n"},
        {"a partial load from past to", head + g1 + "[[azione.distribuito]]\ncampata = 1\nda = 3\na = 1\ncarico = 5\n", {},
         1, "veldra: T.toml, riga 9: \"da\" (3) deve essere minore di \"a\" (1)\n"},
        {"a negative length", "nome = \"T\"\ncampate = [4, -6]\n" + g1, {}, 1,
         "veldra: T.toml, riga 2: \"campate\", campata 2: deve essere maggiore di 0 (-6)\n"},
        {"the largest whole length", "nome = \"T\"\ncampate = [4, 9223372036854775807]\n" + g1, {}, 1,
         "veldra: T.toml, riga 2: \"campate\", campata 2: 9223372036854775808 m \u00e8 troppo lunga (al pi\u00f9 200 m)\n"},
        {"a length of 1e300", "nome = \"T\"\ncampate = [1e300, 6]\n" + g1, {}, 1,
         "veldra: T.toml, riga 2: \"campate\", campata 1: 1e+300 m \u00e8 troppo lunga (al pi\u00f9 200 m)\n"},
        {"a length of 1e-300", "nome = \"T\"\ncampate = [4, 1e-300]\n" + g1, {}, 1,
         "veldra: T.toml, riga 2: \"campate\", campata 2: 1e-300 m \u00e8 troppo corta (almeno 0,01 m)\n"},
        {"twenty spans", "nome = \"T\"\ncampate = [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]\n" + g1, {}, 1,
         "veldra: T.toml, riga 2: al massimo 19 campate (ne sono date 20)\n"},
        {"a span of a thousand kilometres", "nome = \"T\"\ncampate = [4,\n 1e9]\n" + g1, {}, 1,
         "veldra: T.toml, riga 3: \"campate\", campata 2: 1e+09 m è troppo lunga (al più 200 m)\n"},
        {"a 101st load on a span", head + g1 + [] {
             std::string loads;
             for (int i = 0; i < 101; ++i) loads += "[[azione.concentrato]]\ncampata = 1\ndistanza = 1\nforza = 1\n";
             return loads;
         }(),
         {}, 1,
         "veldra: T.toml, riga 406: il carico 101 della campata 1 è di troppo: al massimo 100 carichi (concentrati, su "
         "un tratto, trapezi e coppie) su una campata\n"},
        {"a file saved as UTF-16", std::string("\xFF\xFEn\0o\0m\0e\0", 10), {}, 1,
         "veldra: T.toml: il file è in UTF-16: salvare il file in UTF-8\n"},
        {"a file saved as ANSI", "# Trave di pi\xE0no\n" + head + g1, {}, 1,
         "veldra: T.toml, riga 1, colonna 14: il file non è in UTF-8 (è salvato come ANSI?): salvare il file in UTF-8\n"},
        {"a character the parser takes for whitespace", "x = 6\xCE\xB5\n", {}, 1,
         "veldra: T.toml, riga 1, colonna 6: errore di sintassi: il carattere \"\xCE\xB5\" può stare solo in un commento o "
         "in un testo tra virgolette su una riga\n"},
        {"a header the parser asserts on", "[= \"A\"\n", {}, 1,
         "veldra: T.toml, riga 1, colonna 2: errore di sintassi: l'intestazione di una tabella deve cominciare con il suo "
         "nome: [nome] o [[nome]]\n"},
        {"an unknown concrete", head + "calcestruzzo = \"C25\"\nsezione = { b = 0.3, h = 0.5 }\n" + g1, {}, 1,
         "veldra: T.toml, riga 3: \"calcestruzzo\": \"C25\" non \u00e8 una classe di calcestruzzo: C8/10, C12/15, "
         "C16/20, C20/25, C25/30, C28/35, C30/37, C32/40, C35/45, C40/50, C45/55, C50/60, C55/67, C60/75, C70/85, "
         "C80/95, C90/105\n"},
        {"a spring under a free tip", "nome = \"T\"\ncampate = [4, 1.5]\nestremi = [\"appoggio\", \"sbalzo\"]\n"
         "ei = [5e4, 5e4]\n[[molla]]\nappoggio = 2\nk = 1e4\n" + g1, {}, 1,
         "veldra: T.toml, riga 5: l'appoggio 2 \u00e8 l'estremo libero dello sbalzo: non pu\u00f2 avere una molla\n"},
        {"a settlement with relative stiffness", head + "[[cedimento]]\nappoggio = 1\nvalore = 10\n" + g1, {}, 1,
         "veldra: T.toml, riga 3: un cedimento vuole la rigidezza assoluta della trave: \"ei\", o la sezione con il "
         "\"calcestruzzo\"\n"},
        {"loads per area without a spacing", head + "[[azione]]\ntipo = \"G2\"\nuniforme_mq = [2, 2]\n", {}, 1,
         "veldra: T.toml, riga 5: \"uniforme_mq\" (kN/m\u00b2) vuole \"interasse\" (m), che lo fa in kN/m\n"},
        {"a couple without its moment", head + g1 + "[[azione.coppia]]\ncampata = 1\ndistanza = 2\n", {}, 1,
         "veldra: T.toml, riga 6: manca la chiave \"momento\" (kNm, positivo in senso orario)\n"},
        {"a mechanism", "nome = \"T\"\ncampate = [4]\nestremi = [\"sbalzo\", \"sbalzo\"]\n[[azione]]\ntipo = \"G1\"\n", {}, 1,
         "veldra: T.toml: una campata con due sbalzi non ha appoggi\n"},
        {"categories not as many as the variable actions", head + "[[azione]]\ntipo = \"Q\"\n", {"--categorie", "A,B"}, 2,
         "veldra calcola: --categorie: 2 categorie, ma le azioni variabili sono 1\nProva: veldra calcola --help\n"},
        {"G2 defined without a G2", head + g1, {"--g2-definiti"}, 2,
         "veldra calcola: --g2-definiti, ma tra le azioni non c'è G2\nProva: veldra calcola --help\n"},
        {"a redistribution in service", head + g1, {"--ridistribuzione", "0.8", "--stato", "rara"}, 2,
         "veldra calcola: --ridistribuzione vale solo allo slu (NTC 4.1.1.1)\nProva: veldra calcola --help\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeWholeFile(dir.file("T.toml"), c.file);
        std::vector<std::string> arguments = {"calcola", "T.toml"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProcessResult run = veldra(dir, arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"T.toml"}));
    }
}

// The data file calcola writes holds every length and option as its field holds
// it, so the tools read it back as the beam; a length or a scale with more
// characters than its field's cells would be read as another number, and the data
// file is left out with a line saying which.
// Absolute stiffness on rigid supports gives the moments of the same ratios of EI,
// loads per area times the spacing those loads per metre, and the self weight the
// G1 that holds it: the beam written with ei, a section, uniforme_mq and
// peso_proprio writes the very data file of the one written with
// rigidezze and uniforme alone, and prints its envelope.
TEST(ComputeBeamFile, AbsoluteStiffnessLoadsPerAreaAndTheSelfWeightWriteTheDataFileOfTheirPlainBeam) {
    const std::string q = "[[azione]]\ntipo = \"Q\"\nuniforme = [6, 8, 6]\n";
    const struct {
        const char* what;
        std::string file;
        std::string plain;
    } cases[] = {
        {"ei and loads per area",
         "nome = \"B\"\ncampate = [5, 6, 4]\nei = [5e4, 6e4, 5e4]\n[[azione]]\ntipo = \"G1\"\n"
         "interasse = 4\nuniforme_mq = [2.5, 3, 2.5]\n" + q,
         "nome = \"B\"\ncampate = [5, 6, 4]\nrigidezze = [1, 1.2, 1]\n[[azione]]\ntipo = \"G1\"\n"
         "uniforme = [10, 12, 10]\n" + q},
        {"a section a span and the self weight",
         "nome = \"B\"\ncampate = [5, 6, 4]\ncalcestruzzo = \"C30/37\"\n"
         "sezioni = [{ b = 0.3, h = 0.5 }, { b = 0.3, h = 0.5 }, { b = 0.3, h = 0.5 }]\npeso_proprio = true\n" + q,
         "nome = \"B\"\ncampate = [5, 6, 4]\n[[azione]]\ntipo = \"G1\"\nuniforme = [3.75, 3.75, 3.75]\n" + q},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir given, plain;
        writeWholeFile(given.file("T.toml"), c.file);
        writeWholeFile(plain.file("T.toml"), c.plain);
        const ProcessResult run = veldra(given, {"calcola", "T.toml"});
        const ProcessResult reference = veldra(plain, {"calcola", "T.toml"});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(reference.status, 0) << reference.err;
        EXPECT_EQ(readWholeFile(given.file("B.cad")), readWholeFile(plain.file("B.cad")));
        ASSERT_FALSE(readWholeFile(given.file("B.cad")).empty());
        // The envelope's rows of M and V alike (a beam of absolute EI may print more
        // than the plain one: its deflections).
        const auto envelopeRows = [](const std::string& out) {
            std::string rows;
            std::istringstream lines(out);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("Mmin", 0) == 0 || line.rfind("Mmax", 0) == 0 || line.rfind("Vmin", 0) == 0 ||
                    line.rfind("Vmax", 0) == 0)
                    rows += line + "\n";
            return rows;
        };
        EXPECT_NE(envelopeRows(run.out), "");
        EXPECT_EQ(envelopeRows(run.out), envelopeRows(reference.out));
        const std::string words = "\nG1 comprende il peso proprio: 0,30 \u00d7 0,50 m \u00d7 25 kN/m\u00b3 = 3,75 kN/m\n";
        EXPECT_EQ(run.out.find(words) != std::string::npos, c.file.find("peso_proprio") != std::string::npos) << run.out;
    }
}

TEST(ComputeBeamFile, TheDataFileIsWrittenOnlyWhenItsFieldsHoldTheBeam) {
    const std::string g1 = "[[azione]]\ntipo = \"G1\"\nuniforme = [10, 10]\n";
    {
        TempDir dir;
        writeWholeFile(dir.file("T.toml"), "nome = \"B\"\ncampate = [4.25, 199.99]\n" + g1);
        const ProcessResult run = veldra(dir, {"calcola", "T.toml"});
        ASSERT_EQ(run.status, 0) << run.err;
        const ProcessResult table = veldra(dir, {"tabella", "B"});
        ASSERT_EQ(table.status, 0) << table.err;
        EXPECT_NE(table.out.find("\n       2           1    199,99 "), std::string::npos) << table.out;
    }
    const struct {
        const char* what;
        std::string file;
        std::string line;
        const char* critical;
        bool page;  // an A sheet holds it: B.pdf is written, otherwise a line says why not
    } cases[] = {
        // Span 1, 4 m beside 123 m, hogs under every arrangement: no arrangement of its own.
        {"a length of seven characters", "nome = \"B\"\ncampate = [4, 123.456]\n" + g1,
         "Nessun B.cad: il campo 8 non \u00e8 un numero che la schermata terrebbe com'\u00e8 scritto (al pi\u00f9 6 "
         "caratteri: cifre, un punto, il segno meno all'inizio): \"123.456\" (testo della lunghezza della campata 2).\n", "2", false},
        {"a scale of six characters", "nome = \"B\"\ncampate = [4, 6]\n" + g1 + "[disegno]\nscala_momenti = 12.345\n",
         "Nessun B.cad: il campo 22 non \u00e8 un numero che la schermata terrebbe com'\u00e8 scritto (al pi\u00f9 5 "
         "caratteri: cifre, un punto, il segno meno all'inizio): \"12.345\" (testo della scala dei momenti).\n", "3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeWholeFile(dir.file("T.toml"), c.file);
        const ProcessResult run = veldra(dir, {"calcola", "T.toml"});
        ASSERT_EQ(run.status, 0) << run.err;
        std::string out = run.out;
        if (!c.page) {
            // The 123 m span at 1:50 is on no A sheet: the line of the missing page first.
            const std::size_t from = out.find("\nNessun B.pdf: ");
            ASSERT_NE(from, std::string::npos) << out;
            out.erase(from + 1, out.find('\n', from + 1) - from);
        }
        EXPECT_EQ(out.rfind(std::string("B.DXF, B.svg") + (c.page ? ", B.pdf" : "") + ", B.csv, B-campate.csv: " +
                                c.critical + " disposizioni critiche da T.toml.\n" + c.line,
                            0),
                  0u)
            << run.out;
        std::set<std::string> written = {"T.toml", "B.DXF", "B.svg", "B.csv", "B-campate.csv"};
        if (c.page) written.insert("B.pdf");
        EXPECT_EQ(namesIn(dir), written);
    }
}

TEST(ComputeBeamFile, ASyntaxErrorSaysTheParsersLineAndColumn) {
    TempDir dir;
    writeWholeFile(dir.file("T.toml"), "nome = \"T\"\ncampate = [4, 6\n");
    const ProcessResult run = veldra(dir, {"calcola", "T"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "veldra: T.toml, riga 2, colonna 17: errore di sintassi: il file finisce dentro una lista: manca la "
                       "\"]\" di chiusura\n");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"T.toml"}));
}

// An output that cannot be written (its name taken by a directory) leaves every
// other output as it was: earlier files kept, no new one.
TEST(ComputeBeamFile, WritesEveryOutputOrNone) {
    TempDir dir;
    writeWholeFile(dir.file("T.toml"), "nome = \"B\"\ncampate = [4, 6]\n[[azione]]\ntipo = \"G1\"\nuniforme = [10, 10]\n");
    writeWholeFile(dir.file("B.DXF"), "earlier");
    // Takes the name of the table's file, since the outputs are called after nome, "B". The
    // refusal must then name B.csv.
    fs::create_directory(dir.path() / "B.csv");
    const ProcessResult run = veldra(dir, {"calcola", "T.toml"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("veldra: B.csv: ", 0), 0u) << run.err;
    EXPECT_EQ(readWholeFile(dir.file("B.DXF")), "earlier");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"T.toml", "B.DXF", "B.csv"}));
}

TEST(ComputeBeamFile, TheOutputsTakeTheNameOfMinusO) {
    TempDir dir;
    writeWholeFile(dir.file("T.toml"), "nome = \"B\"\ncampate = [4, 6]\n[[azione]]\ntipo = \"G1\"\nuniforme = [10, 10]\n");
    const ProcessResult run = veldra(dir, {"calcola", "T.toml", "-o", "ALTRA"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind(
                  "ALTRA.DXF, ALTRA.svg, ALTRA.pdf, ALTRA.csv, ALTRA-campate.csv, ALTRA.cad: 3 condizioni di carico da T.toml",
                  0),
              0u)
        << run.out;
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"T.toml", "ALTRA.DXF", "ALTRA.svg", "ALTRA.pdf", "ALTRA.csv",
                                                   "ALTRA-campate.csv", "ALTRA.cad"}));
}
}  // namespace
