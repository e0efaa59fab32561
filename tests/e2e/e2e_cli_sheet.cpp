// The labelled sheet on its paper, through the real program and read back by an
// independent reader (ezdxf, tests/reference/check_labelled_dxf.py sheet): the
// paper's edge of an A sheet at the length scale (paper mm x N / 10 units), the
// frame and the title block with the project's texts on CARTIGLIO, the extents on
// the edge; the axis distance the sheet chooses keeps the two diagrams apart, and
// the one a file gives is kept with a note on stderr; a sheet asked too small is
// refused naming the least that fits; the SVG of the sheet renders; the load scheme
// of the actions or of a data file's conditions above the moment side.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/outside_programs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;

const fs::path sourceDir = VELDRA_SOURCE_DIR;

ProcessResult veldra(const TempDir& dir, const std::vector<std::string>& arguments) {
    return runProgram(VELDRA_BINARY, arguments, dir.path().string());
}

// Four spans, G1 with a 40 kN column on span 2 and a partition on span 3, Q of
// category A; the drawing options and the tables after it as given.
std::string beamFile(const std::string& drawing, const std::string& tables = "") {
    return "nome = \"B\"\n"
           "estremi = [\"appoggio\", \"incastro\"]\n"
           "campate = [4.5, 6.0, 6.0, 5.0]\n"
           "[[azione]]\ntipo = \"G1\"\nuniforme = [18, 22, 22, 20]\n"
           "[[azione.concentrato]]\ncampata = 2\ndistanza = 2.5\nforza = 40\n"
           "[[azione.distribuito]]\ncampata = 3\nda = 1.0\na = 4.0\ncarico = 5.0\n"
           "[[azione]]\ntipo = \"Q\"\ncategoria = \"A\"\nuniforme = [9, 12, 12, 10]\n"
           "[disegno]\n" + drawing + tables;
}

const std::string project =
    "[progetto]\n"
    "opera = \"Edificio residenziale, via Roma 12\"\n"
    "elemento = \"Trave di piano, filo 3\"\n"
    "committente = \"Rossi s.r.l.\"\n"
    "progettista = \"Ing. Maria Bianchi\"\n"
    "data = \"12 maggio 2025\"\n"
    "tavola = \"S-07\"\n";

// Runs the sheet check; its stdout (the paper found, with "auto") or "" after a failure.
std::string checkedSheet(const TempDir& dir, const std::string& dxf, const std::string& paper, const std::string& scale,
                         const std::vector<std::string>& texts, bool apart) {
    std::string lines;
    for (const std::string& t : texts) lines += t + "\n";
    writeWholeFile(dir.file("texts.txt"), lines);
    const std::string report = dir.file("report.txt");
    const std::string command = std::string(python) + " " +
                                (sourceDir / "tests" / "reference" / "check_labelled_dxf.py").string() + " sheet '" +
                                dir.file(dxf) + "' " + paper + " " + scale + " '" + dir.file("texts.txt") + "' " +
                                (apart ? "1" : "0") + " > '" + report + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = readWholeFile(report);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(out.ends_with("ok\n")) << out;
    return status == 0 ? out.substr(0, out.size() - 3) : "";
}

// The ordinates of the two axes, the lower one the shear's.
std::vector<double> axesOf(const TempDir& dir, const std::string& dxf) {
    writeWholeFile(dir.file("axes.py"),
                   "import ezdxf,sys\n"
                   "d=ezdxf.readfile(sys.argv[1])\n"
                   "print(' '.join('%.3f' % y for y in sorted({round(e.dxf.start.y, 3) for e in "
                   "d.modelspace().query('LINE') if e.dxf.layer=='ASSI'})))\n");
    const std::string out = dir.file("axes.txt");
    EXPECT_EQ(std::system((std::string(python) + " " + dir.file("axes.py") + " '" + dir.file(dxf) + "' > '" + out + "'").c_str()), 0);
    std::vector<double> axes;
    for (const std::string& word : [&] {
             std::vector<std::string> w;
             std::string text = readWholeFile(out), one;
             for (char c : text)
                 if (c == ' ' || c == '\n') {
                     if (!one.empty()) w.push_back(one);
                     one.clear();
                 } else {
                     one += c;
                 }
             return w;
         }())
        axes.push_back(std::stod(word));
    return axes;
}

TEST(Sheet, CalcolaPutsTheBeamOnTheSmallestASheetWithTheTitleBlockFilledAndTheDiagramsApart) {
    if (!pythonHas("ezdxf")) GTEST_SKIP() << "python3 with ezdxf is not installed";
    TempDir dir;
    writeWholeFile(dir.file("B.toml"), beamFile("scala_lunghezze = 50\n", project));
    const ProcessResult run = veldra(dir, {"calcola", "B.toml", "--traslazione", "0,5"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "") << "no distance given: the sheet's own keeps the diagrams apart";
    const std::vector<std::string> texts = {
        "Edificio residenziale, via Roma 12", "Trave di piano, filo 3", "Rossi s.r.l.", "Ing. Maria Bianchi",
        "12 maggio 2025", "S-07", "B.toml", "Scala delle lunghezze 1:50   Momenti: 1 cm = 20 kNm   Tagli: 1 cm = 20 kN",
        "stato slu, combinazione fondamentale", "Q categoria A"};
    const std::string paper = checkedSheet(dir, "B.DXF", "auto", "50", texts, true);
    ASSERT_FALSE(paper.empty());
    // The one it chose is the least: asking for the next smaller is refused naming it,
    // and nothing is written.
    const char* const smaller[] = {"", "A4", "A3", "A2", "A1"};
    const std::string names[] = {"A4\n", "A3\n", "A2\n", "A1\n", "A0\n"};
    std::size_t chosen = 0;
    while (chosen < 5 && names[chosen] != paper) ++chosen;
    ASSERT_LT(chosen, 5u) << paper;
    ASSERT_GT(chosen, 0u) << "a 21,5 m beam at 1:50 does not fit an A4";
    fs::remove(dir.path() / "B.DXF");
    const ProcessResult refused = veldra(dir, {"calcola", "B.toml", "-o", "C", "--foglio", smaller[chosen]});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "veldra: B.toml: il disegno alla scala 1:50 non sta in un foglio " +
                               std::string(smaller[chosen]) + ": serve almeno un " + paper.substr(0, 2) + "\n");
    EXPECT_FALSE(fs::exists(dir.path() / "C.DXF") || fs::exists(dir.path() / "C.svg") || fs::exists(dir.path() / "C.csv") ||
                 fs::exists(dir.path() / "C.pdf"));
    // The captions: what each diagram is, its state, its unit; the shifted envelope's a1.
    const std::string dxf = readWholeFile(dir.file("B.svg"));
    for (const char* caption : {">Inviluppo dei momenti SLU [kNm]<", ">Taglio SLU [kN]<", ">Inviluppo traslato di a1 = 0,50 m<"})
        EXPECT_NE(dxf.find(caption), std::string::npos) << caption;
    // The legend a table: the actions' columns under their headings.
    EXPECT_NE(dxf.find(">Condizione<"), std::string::npos);
    EXPECT_NE(dxf.find(">G1<"), std::string::npos);
}

TEST(Sheet, ANarrowDrawingTakesItsLegendInAColumnAtItsRightOnASmallerPaper) {
    if (!pythonHas("ezdxf")) GTEST_SKIP() << "python3 with ezdxf is not installed";
    // 15 m at 1:50 with loads, moments, shears and deflections is tall and narrow;
    // with the legend and the title block under it, it took an A1.
    TempDir dir;
    writeWholeFile(dir.file("N.toml"),
                   "nome = \"N\"\ncampate = [5.0, 6.0, 4.0]\nestremi = [\"appoggio\", \"incastro\"]\n"
                   "ei = [90000, 90000, 90000]\n"
                   "[[azione]]\ntipo = \"G1\"\nuniforme = [15, 15, 15]\n"
                   "[[azione]]\ntipo = \"G2\"\nuniforme = [8, 8, 8]\n"
                   "[[azione]]\ntipo = \"Q\"\ncategoria = \"B\"\nuniforme = [8, 8, 8]\n");
    const ProcessResult run = veldra(dir, {"calcola", "N.toml", "--stato", "rara"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(checkedSheet(dir, "N.DXF", "auto", "50", {"N.toml"}, true), "A2\n");
    // Every text of the legend stands right of the whole drawing.
    writeWholeFile(dir.file("column.py"),
                   "import ezdxf,sys\n"
                   "m=ezdxf.readfile(sys.argv[1]).modelspace()\n"
                   "right=max(max(e.dxf.start.x,e.dxf.end.x) for e in m.query('LINE') if e.dxf.layer=='ASSI')\n"
                   "heads=[t for t in m.query('TEXT') if t.dxf.text=='Condizione']\n"
                   "print('ok' if heads and all(t.dxf.insert.x>right for t in heads) else 'no %r %r' % "
                   "(right,[t.dxf.insert.x for t in heads]))\n");
    const std::string out = dir.file("column.txt");
    ASSERT_EQ(std::system((std::string(python) + " " + dir.file("column.py") + " '" + dir.file("N.DXF") + "' > '" + out +
                           "'").c_str()),
              0);
    EXPECT_EQ(readWholeFile(out), "ok\n");
}

TEST(Sheet, TheFrameIsThePapersMillimetresTimesTheScaleOverTen) {
    if (!pythonHas("ezdxf")) GTEST_SKIP() << "python3 with ezdxf is not installed";
    TempDir dir;
    struct Case {
        const char* scale;
        const char* paper;
    };
    // 1:50 on an A0 is 5945 x 4205 units, 1:100 on an A1 8410 x 5940, 1:20 on an A0
    // 2378 x 1682: the checker works each out from ISO 216 and the scale.
    // The diagrams' heights on paper are the moment and shear scales', whatever the
    // length scale: this beam needs an A1 at 1:100, and an A0 at 1:20 for its length.
    for (const Case c : {Case{"50", "A0"}, Case{"100", "A1"}, Case{"100", "A0"}, Case{"20", "A0"}}) {
        SCOPED_TRACE(std::string("1:") + c.scale + " " + c.paper);
        writeWholeFile(dir.file("B.toml"), beamFile(std::string("scala_lunghezze = ") + c.scale + "\nfoglio = \"" +
                                                    c.paper + "\"\n"));
        const ProcessResult run = veldra(dir, {"calcola", "B.toml"});
        ASSERT_EQ(run.status, 0) << run.err;
        checkedSheet(dir, "B.DXF", c.paper, c.scale, {"B.toml"}, true);
    }
    // --foglio over foglio; a word that is no A sheet in the file refused at its line.
    const ProcessResult given = veldra(dir, {"calcola", "B.toml", "--foglio", "a0"});
    ASSERT_EQ(given.status, 0) << given.err;
    checkedSheet(dir, "B.DXF", "A0", "20", {"B.toml"}, true);
    writeWholeFile(dir.file("B.toml"), beamFile("foglio = \"A5\"\n"));
    const ProcessResult wrong = veldra(dir, {"calcola", "B.toml"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("B.toml, riga 21: \"foglio\": \"A5\" non è A4, A3, A2, A1 né A0"), std::string::npos)
        << wrong.err;
}

TEST(Sheet, AGivenDistanceThatOverlapsIsKeptAndStderrSaysTheOneTheSheetWouldChoose) {
    if (!pythonHas("ezdxf")) GTEST_SKIP() << "python3 with ezdxf is not installed";
    TempDir dir;
    writeWholeFile(dir.file("A.toml"), beamFile("taglio = true\n"));
    ASSERT_EQ(veldra(dir, {"calcola", "A.toml", "-o", "A"}).status, 0);
    const std::vector<double> chosen = axesOf(dir, "A.DXF");
    ASSERT_EQ(chosen.size(), 2u);
    const long distance = std::lround(chosen[1] - chosen[0]);
    EXPECT_GT(distance, 400) << "the samples' 400 let these diagrams overlap";
    writeWholeFile(dir.file("G.toml"), beamFile("distanza_assi = 400\n"));
    const ProcessResult run = veldra(dir, {"calcola", "G.toml", "-o", "G"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "veldra: G.toml: con la distanza degli assi di 400 cm i diagrammi del momento e del taglio si "
                       "sovrappongono: li tiene separati una distanza di almeno " +
                           std::to_string(distance) + " cm\n");
    const std::vector<double> kept = axesOf(dir, "G.DXF");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_NEAR(kept[1] - kept[0], 400, 1e-3) << "the given distance is kept";
    // The one stderr names is enough: given, no note, the sides apart.
    writeWholeFile(dir.file("N.toml"), beamFile("distanza_assi = " + std::to_string(distance) + "\n"));
    const ProcessResult enough = veldra(dir, {"calcola", "N.toml", "-o", "N"});
    ASSERT_EQ(enough.status, 0) << enough.err;
    EXPECT_EQ(enough.err, "");
    checkedSheet(dir, "N.DXF", "auto", "50", {"N.toml"}, true);
    // The chosen distance goes into the data file calcola writes of a uniform beam.
    writeWholeFile(dir.file("U.toml"), "nome = \"U\"\ncampate = [5, 5]\n[[azione]]\ntipo = \"G1\"\nuniforme = [30, 30]\n"
                                      "[[azione]]\ntipo = \"Q\"\nuniforme = [20, 20]\n");
    ASSERT_EQ(veldra(dir, {"calcola", "U.toml"}).status, 0);
    const std::vector<double> uniform = axesOf(dir, "U.DXF");
    ASSERT_EQ(uniform.size(), 2u);
    const std::string cad = readWholeFile(dir.file("U.cad"));
    EXPECT_NE(cad.find(" " + std::to_string(std::lround(uniform[1] - uniform[0])) + " ,"), std::string::npos) << cad;
}

TEST(Sheet, ADataFilesSheetTakesItsTitleBlockFromAnyTomlFileAndSaysWhatItsEnvelopeIs) {
    if (!pythonHas("ezdxf")) GTEST_SKIP() << "python3 with ezdxf is not installed";
    TempDir dir;
    writeWholeFile(dir.file("DATI.cad"), readWholeFile((sourceDir / "esempi" / "ESEMPIO.cad").string()));
    writeWholeFile(dir.file("PROGETTO.toml"), "# qualunque file TOML\ntitolo = \"altro\"\n" + project +
                                                  "[altro]\nchiave = 1\n");
    const ProcessResult run = veldra(dir, {"disegna", "DATI", "--etichette", "-o", "D.DXF", "--svg", "D.svg",
                                           "--progetto", "PROGETTO.toml"});
    ASSERT_EQ(run.status, 0) << run.err;
    // ESEMPIO.cad's axes 200 cm apart: the curves clear of each other, the labels not.
    EXPECT_NE(run.err.find("veldra: DATI.cad: con la distanza degli assi di 200 cm"), std::string::npos) << run.err;
    checkedSheet(dir, "D.DXF", "auto", "50",
                 {"Edificio residenziale, via Roma 12", "S-07", "DATI.cad", "Inviluppo delle condizioni di carico del file"},
                 false);
    const std::string svg = readWholeFile(dir.file("D.svg"));
    for (const char* caption : {">Momenti flettenti [kNm]<", ">Taglio [kN]<", "class=\"CARTIGLIO\""})
        EXPECT_NE(svg.find(caption), std::string::npos) << caption;
    if (hasProgram("rsvg-convert")) {
        EXPECT_EQ(std::system(("rsvg-convert -o '" + dir.file("D.png") + "' '" + dir.file("D.svg") + "'").c_str()), 0);
        EXPECT_TRUE(readWholeFile(dir.file("D.png")).starts_with("\x89PNG"));
    }
    // A TOML file without [progetto], a key it does not know, a value not a text.
    struct Refused {
        const char* text;
        const char* message;
    };
    for (const Refused& r : {Refused{"opera = \"x\"\n", "P.toml: manca la tabella [progetto]"},
                             Refused{"[progetto]\ncolore = \"rosso\"\n", "P.toml, riga 2: chiave sconosciuta \"colore\""},
                             Refused{"[progetto]\ndata = 2025-05-12\n",
                                     "P.toml, riga 2: \"data\" deve essere un testo tra virgolette"}}) {
        writeWholeFile(dir.file("P.toml"), r.text);
        fs::remove(dir.path() / "E.DXF");
        const ProcessResult bad = veldra(dir, {"disegna", "DATI", "--etichette", "-o", "E.DXF", "--progetto", "P.toml"});
        EXPECT_EQ(bad.status, 1) << r.text;
        EXPECT_EQ(bad.err, std::string("veldra: ") + r.message + "\n");
        EXPECT_FALSE(fs::exists(dir.path() / "E.DXF"));
    }
    // Without the sheet the options have no meaning.
    const ProcessResult bare = veldra(dir, {"disegna", "DATI", "-o", "F.DXF", "--foglio", "A3"});
    EXPECT_EQ(bare.status, 2);
}

TEST(Sheet, TheStateIsInTheCaptionsAndTheTitleBlockAndTheOneSpanLegendNamesItsSpan) {
    if (!pythonHas("ezdxf")) GTEST_SKIP() << "python3 with ezdxf is not installed";
    TempDir dir;
    // One span of 5 m, G1 10 and Q 10 kN/m.
    writeWholeFile(dir.file("U.toml"), "nome = \"U\"\ncampate = [5]\n[[azione]]\ntipo = \"G1\"\nuniforme = [10]\n"
                                      "[[azione]]\ntipo = \"Q\"\nuniforme = [10]\n");
    const ProcessResult one = veldra(dir, {"calcola", "U.toml", "--stato", "rara", "--foglio", "A3"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("G1 ×1 sulla campata 1 | Q ×1 sulla campata 1"), std::string::npos) << one.out;
    EXPECT_EQ(one.out.find("sulla campata |"), std::string::npos) << one.out;
    checkedSheet(dir, "U.DXF", "A3", "50", {"U.toml", "stato rara (NTC 2018, 2.5.3, (2.5.2))"}, true);
    for (const char* caption : {"Inviluppo dei momenti SLE rara [kNm]", "Taglio SLE rara [kN]"})
        EXPECT_NE(readWholeFile(dir.file("U.DXF")).find(caption), std::string::npos) << caption;
    // combina's sheet of a data file's actions the same, its axis distance the file's.
    writeWholeFile(dir.file("NTC.cad"), readWholeFile((sourceDir / "esempi" / "NTC.cad").string()));
    writeWholeFile(dir.file("P.toml"), project);
    const ProcessResult run = veldra(dir, {"combina", "NTC", "-o", "C", "--stato", "frequente", "--dxf", "C.DXF",
                                           "--progetto", "P.toml"});
    ASSERT_EQ(run.status, 0) << run.err;
    checkedSheet(dir, "C.DXF", "auto", "50", {"NTC.cad", "stato frequente", "Q categoria A", "Rossi s.r.l."}, false);
    EXPECT_NE(readWholeFile(dir.file("C.DXF")).find("Inviluppo dei momenti SLE frequente [kNm]"), std::string::npos);
    const ProcessResult lone = veldra(dir, {"combina", "NTC", "-o", "D", "--foglio", "A3"});
    EXPECT_EQ(lone.status, 2) << "--foglio without --dxf or --svg";
}

// Runs a mode of the checker on files of dir; its report is "ok" or what is wrong.
void expectChecker(const TempDir& dir, const std::vector<std::string>& arguments) {
    std::string command = std::string(python) + " " + (sourceDir / "tests" / "reference" / "check_labelled_dxf.py").string();
    for (const std::string& a : arguments) command += " '" + a + "'";
    const std::string report = dir.file("report.txt");
    const int status = std::system((command + " > '" + report + "' 2>&1").c_str());
    EXPECT_EQ(status, 0) << readWholeFile(report);
    EXPECT_EQ(readWholeFile(report), "ok\n");
}

// The loads read back against the beam file (tomllib) and the data files: a row per
// action or condition named at its left, every uniform value over its span's band,
// the partial load's band over its stretch, the 40 kN column an arrow pointing down
// at 2,5 m into span 2 (x = 700 at 100 units a metre), all above the moment side.
TEST(Sheet, TheLoadSchemeDrawsTheActionsLoadsAndTheConditionsAboveTheMomentSide) {
    if (!pythonHas("ezdxf, numpy")) GTEST_SKIP() << "python3 with ezdxf and numpy is not installed";
    TempDir dir;
    writeWholeFile(dir.file("B.toml"), beamFile("scala_lunghezze = 50\n", project));
    const ProcessResult run = veldra(dir, {"calcola", "B.toml", "--traslazione", "0,5"});
    ASSERT_EQ(run.status, 0) << run.err;
    expectChecker(dir, {"loads", dir.file("B.DXF"), dir.file("B.toml")});
    checkedSheet(dir, "B.DXF", "auto", "50", {"B.toml"}, true);
    const std::string svg = readWholeFile(dir.file("B.svg"));
    for (const char* text : {"<text class=\"CARICHI\"", ">40,00 kN<", ">5,00 kN/m<", ">G1<", ">Q<"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    if (hasProgram("rsvg-convert")) expectChecker(dir, {"svg", dir.file("B.DXF"), dir.file("B.svg"), dir.file("B.png")});

    // combina: the data file's conditions are its actions, each named as combina took it.
    writeWholeFile(dir.file("AZ.cad"), " 2 ,2, 2 ,2, 5 ,5, 4.5 ,4.5, 12.5 ,12.5, 0 ,0, 0 ,0, 20 ,20, 0 ,0, 0 ,0,"
                                       " 0 ,0, 0 ,0, 0 ,0, 7.25 ,7.25, 0 ,0, 0 ,0, 20 ,20, 50 ,50, 0 ,AZ,S, 400 ,400,"
                                       " 20 ,20,EOF");
    const ProcessResult combined =
        veldra(dir, {"combina", "AZ", "-o", "C", "--azioni", "G1,Q", "--dxf", "C.DXF", "--svg", "C.svg"});
    ASSERT_EQ(combined.status, 0) << combined.err;
    expectChecker(dir, {"loads", dir.file("C.DXF"), dir.file("AZ.cad"), "G1,Q"});
    // The written file's sheet: each critical arrangement's loads, a row per condition.
    const ProcessResult drawn = veldra(dir, {"disegna", "C", "--etichette", "-o", "D.DXF"});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    expectChecker(dir, {"loads", dir.file("D.DXF"), dir.file("C.cad")});
    const std::string labelled = readWholeFile(dir.file("D.DXF"));
    for (const char* name : {"Condizione 1", "Condizione 2", "Condizione 3"})
        EXPECT_NE(labelled.find(name), std::string::npos) << name;
}

// The new loads read back against the beam file: the trapezoid's band sloping as
// its load with each end's kN/m, the couples' arcs turning their way, the loads per
// area times the spacing, the self weight in G1's row (a G1 made for it) and its
// line in the legend, printed too, the same words; no data file, with the reason.
TEST(Sheet, TheLoadSchemeDrawsTrapezoidsCouplesAndTheSelfWeight) {
    if (!pythonHas("ezdxf, numpy")) GTEST_SKIP() << "python3 with ezdxf and numpy is not installed";
    TempDir dir;
    writeWholeFile(dir.file("N.toml"), R"(nome = "N"
campate = [5.0, 6.0]
calcestruzzo = "C25/30"
sezione = { b = 0.30, h = 0.50 }
peso_proprio = true
[[molla]]
appoggio = 1
k = 50000
[[azione]]
tipo = "G2"
interasse = 4
uniforme_mq = [2.5, 2.5]
[[azione.trapezio]]
campata = 2
da = 1
a = 5
carico_da = 4
carico_a = 10
[[azione]]
tipo = "Q"
uniforme = [6, 6]
[[azione.trapezio]]
campata = 1
da = 0
a = 2.5
carico_da = 8
carico_a = 0
[[azione.coppia]]
campata = 1
distanza = 3.5
momento = 15
[[azione.coppia]]
campata = 2
distanza = 2
momento = -12.5
)");
    const ProcessResult run = veldra(dir, {"calcola", "N.toml"});
    ASSERT_EQ(run.status, 0) << run.err;
    expectChecker(dir, {"loads", dir.file("N.DXF"), dir.file("N.toml")});
    const std::string words = "G1 comprende il peso proprio: 0,30 \u00d7 0,50 m \u00d7 25 kN/m\u00b3 = 3,75 kN/m";
    EXPECT_NE(run.out.find("\n" + words + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Nessun N.cad: "), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("N.cad")));
    const std::string svg = readWholeFile(dir.file("N.svg"));
    for (const std::string& text : std::vector<std::string>{">3,75 kN/m<", ">10,00 kN/m<", ">4,00 kN/m<", ">15,00 kNm<", ">-12,50 kNm<", ">G1<",
                                   ">" + words + "<"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
}

TEST(Sheet, ACantileverGetsNoWrittenArrangementOfItsOwn) {
    TempDir dir;
    writeWholeFile(dir.file("S.toml"), "nome = \"S\"\nestremi = [\"appoggio\", \"sbalzo\"]\ncampate = [5, 2]\n"
                                      "[[azione]]\ntipo = \"G1\"\nuniforme = [10, 10]\n"
                                      "[[azione]]\ntipo = \"Q\"\nuniforme = [10, 10]\n");
    const ProcessResult run = veldra(dir, {"calcola", "S.toml"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Mmax campata 1"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Mmax campata 2"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Mmin appoggio 1"), std::string::npos) << run.out;
}

}  // namespace
