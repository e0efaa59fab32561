// The beam file reader: the example of the manual read field by field, every
// refusal with its line, and the writer's text read back to the same beam.

#include "beam/beam_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

const char* const example = R"(# Trave di piano, filo 3
nome = "FILO3"                       # the outputs are FILO3.DXF, FILO3.svg, FILO3.csv
estremi = ["appoggio", "incastro"]   # appoggio | incastro | sbalzo
campate = [4.5, 6.0, 6.0, 5.0]       # m
rigidezze = [1, 1, 1.2, 1]           # relative EI, optional

[[azione]]
tipo = "G1"                          # G1 | G2 | Q | Q1 | Q2 | Q3
uniforme = [18, 22, 22, 20]          # kN/m on each whole span
[[azione.concentrato]]
campata = 2
distanza = 2.5                       # m from the span's left support
forza = 40                           # kN, downwards
[[azione.distribuito]]
campata = 3
da = 1.0                             # m from the span's left support
a = 4.0
carico = 5.0                         # kN/m

[[azione]]
tipo = "Q"
categoria = "A"
uniforme = [9, 12, 12, 10]

[disegno]                            # as on the options screen
scala_momenti = 20                   # 1 cm = 20 kNm
scala_tagli = 20
scala_lunghezze = 50                 # 1:50
distanza_assi = 400
taglio = true
tratteggio = true
)";

// Checks the values and the lines the reader keeps beside them. Numbers are compared exactly: the
// reader must turn 1.2 into the same double as the compiler does. Sizes are asserted before an
// index is used, so a short list stops the test instead of being read past its end.
TEST(BeamFile, ReadsTheExampleFieldByField) {
    Outcome<BeamFile> r = readBeamFile(example, "FILO3.toml");
    ASSERT_TRUE(r) << r.refusal();
    const BeamFile& b = *r;
    EXPECT_EQ(b.name.text, "FILO3");
    EXPECT_EQ(b.name.line, 2);
    ASSERT_TRUE(b.leftEnd && b.rightEnd);
    EXPECT_EQ(b.leftEnd->text, "appoggio");
    EXPECT_EQ(b.rightEnd->text, "incastro");
    EXPECT_EQ(b.rightEnd->line, 3);
    EXPECT_EQ(b.length, (std::vector<double>{4.5, 6, 6, 5}));
    EXPECT_EQ(b.stiffness, (std::vector<double>{1, 1, 1.2, 1}));
    ASSERT_EQ(b.actions.size(), 2u);
    const BeamFileAction& g1 = b.actions[0];
    EXPECT_EQ(g1.line, 7);
    EXPECT_EQ(g1.type.text, "G1");
    EXPECT_EQ(g1.type.line, 8);
    EXPECT_FALSE(g1.category);
    EXPECT_EQ(g1.uniform, (std::vector<double>{18, 22, 22, 20}));
    ASSERT_EQ(g1.points.size(), 1u);
    // Spans keep the number the file gives, counted from 1: campata = 2 stays 2 and means the 6 m
    // span after the first one of 4.5 m. Code that indexes length with it has to subtract 1.
    EXPECT_EQ(g1.points[0].span, 2);
    EXPECT_EQ(g1.points[0].distance, 2.5);
    EXPECT_EQ(g1.points[0].force, 40);
    EXPECT_EQ(g1.points[0].line, 10);
    ASSERT_EQ(g1.partials.size(), 1u);
    EXPECT_EQ(g1.partials[0].span, 3);
    EXPECT_EQ(g1.partials[0].from, 1.0);
    EXPECT_EQ(g1.partials[0].to, 4.0);
    EXPECT_EQ(g1.partials[0].load, 5.0);
    const BeamFileAction& q = b.actions[1];
    EXPECT_EQ(q.type.text, "Q");
    ASSERT_TRUE(q.category);
    EXPECT_EQ(q.category->text, "A");
    EXPECT_EQ(q.category->line, 22);
    EXPECT_TRUE(q.points.empty());
    EXPECT_EQ(b.drawing.momentScale, 20.0);
    EXPECT_EQ(b.drawing.shearScale, 20.0);
    EXPECT_EQ(b.drawing.lengthScale, 50.0);
    EXPECT_EQ(b.drawing.axisDistance, 400.0);
    EXPECT_EQ(b.drawing.shear, true);
    EXPECT_EQ(b.drawing.hatched, true);
}

// The smallest file the reader takes: a name, one span and an action with its type, which the
// refusal cases below show to be required. The reader puts no default in place of an absent key,
// so ends, stiffness and uniform loads come back empty and the caller can tell a value not given
// from one given.
TEST(BeamFile, LeavesWhatTheFileDoesNotGiveToTheCaller) {
    Outcome<BeamFile> r = readBeamFile("nome = \"T\"\ncampate = [5]\n[[azione]]\ntipo = \"G1\"\n", "T.toml");
    ASSERT_TRUE(r) << r.refusal();
    EXPECT_FALSE(r->leftEnd);
    EXPECT_TRUE(r->stiffness.empty());
    EXPECT_TRUE(r->actions[0].uniform.empty());
    EXPECT_FALSE(r->drawing.momentScale);
    EXPECT_FALSE(r->drawing.shear);
}

// Every key of the absolute stiffness, the loads per area and of new shapes, the
// springs and the settlements, with its line.
const char* const withEveryNewKey = R"(nome = "FILO5"
estremi = ["incastro", "sbalzo"]
campate = [5.0, 6.0, 1.5]
calcestruzzo = "C25/30"
sezioni = [{ b = 0.30, h = 0.50 }, { b = 0.30, h = 0.60 },
           { b = 0.25, h = 0.40 }]
peso_proprio = true

[[molla]]
appoggio = 1
k = 20000                            # kN/m

[[cedimento]]
appoggio = 2
valore = -7.5                        # mm, upwards here

[[azione]]
tipo = "G2"
interasse = 4.5                      # m
uniforme_mq = [2.0, 2.5, 0]          # kN/m2
[[azione.trapezio]]
campata = 2
da = 0.5
a = 5.5
carico_da = 0
carico_a = 12
[[azione.coppia]]
campata = 3
distanza = 1.5
momento = -8                         # kNm, counter-clockwise

[disegno]
scala_frecce = 2.5                   # 1 cm = 2.5 mm
)";

// Values are expected as the file gives them: the reader stores the sections, the concrete, the
// spacing and the loads per area, and works out neither stiffness nor line loads from them.
TEST(BeamFile, ReadsTheNewKeysWithTheirLines) {
    Outcome<BeamFile> r = readBeamFile(withEveryNewKey, "FILO5.toml");
    ASSERT_TRUE(r) << r.refusal();
    const BeamFile& b = *r;
    ASSERT_TRUE(b.concrete);
    EXPECT_EQ(b.concrete->text, "C25/30");
    EXPECT_EQ(b.concrete->line, 4);
    ASSERT_EQ(b.sections.size(), 3u);
    EXPECT_EQ(b.sections[1].width, 0.30);
    EXPECT_EQ(b.sections[1].height, 0.60);
    EXPECT_EQ(b.sections[2].width, 0.25);
    EXPECT_EQ(b.sections[2].line, 6);
    EXPECT_EQ(sectionOf(b, 3).height, 0.40);
    EXPECT_TRUE(b.flexuralRigidity.empty());
    // The line doubles as the switch: it is set when peso_proprio = true was read and stays empty
    // when the key is absent, as with the single section further down.
    EXPECT_EQ(b.selfWeightLine, 7);
    ASSERT_EQ(b.springs.size(), 1u);
    // Supports are counted from 0, unlike spans: three spans have supports 0 to 3, and support 1
    // stands between the first span and the second.
    EXPECT_EQ(b.springs[0].support, 1);
    EXPECT_EQ(b.springs[0].value, 20000);
    EXPECT_EQ(b.springs[0].line, 9);
    ASSERT_EQ(b.settlements.size(), 1u);
    EXPECT_EQ(b.settlements[0].support, 2);
    EXPECT_EQ(b.settlements[0].value, -7.5);
    const BeamFileAction& g2 = b.actions.at(0);
    // The load per area is kept apart, with its spacing, and the product is not stored: 2.0 kN/m2
    // over 4.5 m would be 9 kN/m, yet uniform stays empty. Code that uses an action has to handle
    // both forms.
    EXPECT_TRUE(g2.uniform.empty());
    EXPECT_EQ(g2.spacing, 4.5);
    EXPECT_EQ(g2.uniformPerArea, (std::vector<double>{2, 2.5, 0}));
    ASSERT_EQ(g2.trapezoids.size(), 1u);
    const TrapezoidEntry& t = g2.trapezoids[0];
    EXPECT_EQ(t.span, 2);
    EXPECT_EQ(t.from, 0.5);
    EXPECT_EQ(t.to, 5.5);
    EXPECT_EQ(t.loadFrom, 0);
    EXPECT_EQ(t.loadTo, 12);
    EXPECT_EQ(t.line, 21);
    ASSERT_EQ(g2.couples.size(), 1u);
    EXPECT_EQ(g2.couples[0].span, 3);
    EXPECT_EQ(g2.couples[0].distance, 1.5);
    EXPECT_EQ(g2.couples[0].moment, -8);
    EXPECT_EQ(g2.couples[0].line, 27);
    EXPECT_EQ(b.drawing.deflectionScale, 2.5);

    // One section for every span, and ei in the place of a section.
    Outcome<BeamFile> one = readBeamFile("nome = \"T\"\ncampate = [4, 6]\ncalcestruzzo = \"c30/37\"\n"
                                         "sezione = { b = 0.3, h = 0.5 }\n[[azione]]\ntipo = \"G1\"\n",
                                         "T.toml");
    // sezione gives one entry that serves the whole beam: sectionOf returns it for span 2 although
    // the list has a size of 1. Code that indexed sections by span without sectionOf would run
    // past the end here.
    ASSERT_TRUE(one) << one.refusal();
    ASSERT_EQ(one->sections.size(), 1u);
    EXPECT_EQ(sectionOf(*one, 2).width, 0.3);
    EXPECT_FALSE(one->selfWeightLine);
    Outcome<BeamFile> ei = readBeamFile("nome = \"T\"\ncampate = [4, 6]\nei = [52000, 1e9]\n"
                                        "[[cedimento]]\nappoggio = 0\nvalore = 1000\n[[azione]]\ntipo = \"G1\"\n",
                                        "T.toml");
    // Both limits belong to what is accepted: 1e9 for ei and 1000 mm for a settlement, here on
    // support 0, the left end. The refusal cases take values past them, 1.5e9 and -1000.5.
    ASSERT_TRUE(ei) << ei.refusal();
    EXPECT_EQ(ei->flexuralRigidity, (std::vector<double>{52000, 1e9}));
    EXPECT_TRUE(ei->sections.empty());
    EXPECT_EQ(ei->settlements.at(0).value, 1000);
}

// One refused file: the text handed to the reader and the whole message expected back. The what is
// no part of the check; with its spaces turned to underscores it becomes the name of the test, so
// two cases may not share one and it may hold just letters, digits and spaces.
struct Refused {
    const char* what;
    std::string text;
    const char* refusal;
};

const std::string head = "nome = \"T\"\ncampate = [4, 6]\n";  // lines 1 and 2
const std::string action = "[[azione]]\ntipo = \"G1\"\n";      // lines 3 and 4

class BeamFileRefusal : public testing::TestWithParam<Refused> {};

// The message is compared whole, so a change in the wording, the decimal comma or the line fails
// the case. T.toml is a label passed in beside the text; it has to come back at the head of the
// message.
TEST_P(BeamFileRefusal, NamesTheFileAndTheLine) {
    Outcome<BeamFile> r = readBeamFile(GetParam().text, "T.toml");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.refusal(), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeamFileRefusal,
    testing::Values(
        Refused{"unknown top key", head + "colore = 3\n" + action, "T.toml, riga 3: chiave sconosciuta \"colore\""},
        Refused{"unknown action key", head + action + "uniform = [1, 2]\n",
                "T.toml, riga 5: chiave sconosciuta \"uniform\""},
        Refused{"missing name", "campate = [4]\n" + action, "T.toml: manca la chiave \"nome\""},
        Refused{"missing spans", "nome = \"T\"\n" + action, "T.toml: manca la chiave \"campate\""},
        Refused{"missing action", head, "T.toml: manca la chiave \"azione\""},
        Refused{"missing type", head + "[[azione]]\nuniforme = [1, 2]\n", "T.toml, riga 3: manca la chiave \"tipo\""},
        Refused{"negative length", "nome = \"T\"\ncampate = [4, -6]\n" + action,
                "T.toml, riga 2: \"campate\", campata 2: deve essere maggiore di 0 (-6)"},
        Refused{"zero length", "nome = \"T\"\ncampate = [0]\n" + action,
                "T.toml, riga 2: \"campate\", campata 1: deve essere maggiore di 0 (0)"},
        Refused{"length as text", "nome = \"T\"\ncampate = [4, \"6,5\"]\n" + action,
                "T.toml, riga 2: \"campate\", campata 2: non è un numero"},
        Refused{"infinite length", "nome = \"T\"\ncampate = [inf]\n" + action,
                "T.toml, riga 2: \"campate\", campata 1: non è un numero finito"},
        // Lengths past the bounds, each named with its line and the bound: the largest
        // whole number TOML holds (which no double holds exactly), the largest and the
        // smallest powers a double holds, and either side of each bound.
        Refused{"the largest whole length", "nome = \"T\"\ncampate = [4,\n  9223372036854775807]\n" + action,
                "T.toml, riga 3: \"campate\", campata 2: 9223372036854775808 m \u00e8 troppo lunga (al pi\u00f9 200 m)"},
        Refused{"a length of ten to the 300", "nome = \"T\"\ncampate = [1e300]\n" + action,
                "T.toml, riga 2: \"campate\", campata 1: 1e+300 m \u00e8 troppo lunga (al pi\u00f9 200 m)"},
        Refused{"a length of ten to the minus 300", "nome = \"T\"\ncampate = [4, 1e-300]\n" + action,
                "T.toml, riga 2: \"campate\", campata 2: 1e-300 m \u00e8 troppo corta (almeno 0,01 m)"},
        Refused{"a length just past 200 m", "nome = \"T\"\ncampate = [200.001]\n" + action,
                "T.toml, riga 2: \"campate\", campata 1: 200,001 m \u00e8 troppo lunga (al pi\u00f9 200 m)"},
        Refused{"a length just under 1 cm", "nome = \"T\"\ncampate = [0.0099]\n" + action,
                "T.toml, riga 2: \"campate\", campata 1: 0,0099 m \u00e8 troppo corta (almeno 0,01 m)"},
        Refused{"twenty spans", "nome = \"T\"\ncampate = [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]\n" + action,
                "T.toml, riga 2: al massimo 19 campate (ne sono date 20)"},
        Refused{"no span", "nome = \"T\"\ncampate = []\n" + action,
                "T.toml, riga 2: \"campate\" deve dare almeno una campata"},
        Refused{"uniform short", head + action + "uniforme = [1]\n",
                "T.toml, riga 5: \"uniforme\" deve dare un valore per ognuna delle 2 campate (ne dà 1)"},
        Refused{"stiffness zero", head + "rigidezze = [1, 0]\n" + action,
                "T.toml, riga 3: \"rigidezze\", campata 2: deve essere maggiore di 0 (0)"},
        Refused{"stiffness too small to solve", head + "rigidezze = [1e-308,\n  1]\n" + action,
                "T.toml, riga 3: \"rigidezze\", campata 1: 1e-308 \u00e8 fuori dalle rigidezze che la soluzione tiene "
                "(da 1e-15 a 1e15)"},
        Refused{"stiffness too large to solve", head + "rigidezze = [1,\n  1e16]\n" + action,
                "T.toml, riga 4: \"rigidezze\", campata 2: 1e+16 \u00e8 fuori dalle rigidezze che la soluzione tiene "
                "(da 1e-15 a 1e15)"},
        Refused{"point beyond span", head + action + "[[azione.concentrato]]\ncampata = 1\ndistanza = 4.5\nforza = 1\n",
                "T.toml, riga 7: \"distanza\" = 4,5 è fuori dalla campata 1 (da 0 a 4 m)"},
        Refused{"point before span", head + action + "[[azione.concentrato]]\ncampata = 2\ndistanza = -1\nforza = 1\n",
                "T.toml, riga 7: \"distanza\" = -1 è fuori dalla campata 2 (da 0 a 6 m)"},
        Refused{"point on no span", head + action + "[[azione.concentrato]]\ncampata = 3\ndistanza = 1\nforza = 1\n",
                "T.toml, riga 6: la campata 3 non esiste (le campate sono da 1 a 2)"},
        Refused{"point span not whole", head + action + "[[azione.concentrato]]\ncampata = 1.5\ndistanza = 1\nforza = 1\n",
                "T.toml, riga 6: \"campata\" deve essere un numero intero"},
        Refused{"point without force", head + action + "[[azione.concentrato]]\ncampata = 1\ndistanza = 1\n",
                "T.toml, riga 5: manca la chiave \"forza\""},
        Refused{"partial reversed", head + action + "[[azione.distribuito]]\ncampata = 2\nda = 4\na = 1\ncarico = 5\n",
                "T.toml, riga 8: \"da\" (4) deve essere minore di \"a\" (1)"},
        Refused{"partial empty", head + action + "[[azione.distribuito]]\ncampata = 2\nda = 2\na = 2\ncarico = 5\n",
                "T.toml, riga 8: \"da\" (2) deve essere minore di \"a\" (2)"},
        Refused{"partial beyond span", head + action + "[[azione.distribuito]]\ncampata = 1\nda = 1\na = 4.25\ncarico = 5\n",
                "T.toml, riga 8: \"a\" = 4,25 è fuori dalla campata 1 (da 0 a 4 m)"},
        Refused{"unknown point key", head + action + "[[azione.concentrato]]\ncampata = 1\nx = 1\n",
                "T.toml, riga 7: chiave sconosciuta \"x\""},
        Refused{"name with a path", "nome = \"..\\\\X\"\ncampate = [4]\n" + action,
                "T.toml, riga 1: \"nome\" deve essere un nome semplice di al massimo 64 caratteri: lettere, cifre, "
                "\"_\" e \"-\""},
        Refused{"name with a slash", "nome = \"/tmp/X\"\ncampate = [4]\n" + action,
                "T.toml, riga 1: \"nome\" deve essere un nome semplice di al massimo 64 caratteri: lettere, cifre, "
                "\"_\" e \"-\""},
        Refused{"name a number", "nome = 3\ncampate = [4]\n" + action,
                "T.toml, riga 1: \"nome\" deve essere un testo tra virgolette"},
        Refused{"one end", head + "estremi = [\"appoggio\"]\n" + action,
                "T.toml, riga 3: \"estremi\" deve dare due vincoli: [sinistro, destro]"},
        Refused{"action not a table list", head + "azione = 3\n",
                "T.toml, riga 3: \"azione\" deve essere una lista di tabelle [[azione]]"},
        Refused{"scale zero", head + action + "[disegno]\nscala_momenti = 0\n",
                "T.toml, riga 6: \"scala_momenti\" deve essere maggiore di 0 (0)"},
        Refused{"shear as text", head + action + "[disegno]\ntaglio = \"S\"\n",
                "T.toml, riga 6: \"taglio\" deve essere true o false"},
        Refused{"negative axis distance", head + action + "[disegno]\ndistanza_assi = -1\n",
                "T.toml, riga 6: \"distanza_assi\" non può essere negativa"},
        Refused{"unknown drawing key", head + action + "[disegno]\nscala = 20\n",
                "T.toml, riga 6: chiave sconosciuta \"scala\""},
        // The absolute stiffness: ei or a section with its concrete, never with the
        // relative one, and each of its numbers in its bounds.
        Refused{"ei and rigidezze", head + "rigidezze = [1, 1]\nei = [1, 1]\n" + action,
                "T.toml, riga 4: \"ei\" e \"rigidezze\" non vanno insieme: \"ei\" dà la rigidezza assoluta, "
                "\"rigidezze\" quella relativa"},
        Refused{"ei and a section", head + "ei = [1, 1]\nsezione = { b = 0.3, h = 0.5 }\n" + action,
                "T.toml, riga 3: \"ei\" e \"sezione\" non vanno insieme: la rigidezza viene da \"ei\" o dalla "
                "sezione con il calcestruzzo"},
        Refused{"ei and a concrete", head + "ei = [1, 1]\ncalcestruzzo = \"C25/30\"\n" + action,
                "T.toml, riga 4: \"ei\" e \"calcestruzzo\" non vanno insieme: la rigidezza viene da \"ei\" o dalla "
                "sezione con il calcestruzzo"},
        Refused{"ei of one span", head + "ei = [50000]\n" + action,
                "T.toml, riga 3: \"ei\" deve dare un valore per ognuna delle 2 campate (ne dà 1)"},
        Refused{"ei zero", head + "ei = [50000, 0]\n" + action,
                "T.toml, riga 3: \"ei\", campata 2: deve essere maggiore di 0 (0)"},
        Refused{"ei past 1e9", head + "ei = [50000,\n  1.5e9]\n" + action,
                "T.toml, riga 4: \"ei\", campata 2: deve essere al più 1e9 kNm\u00b2 (1,5e+09)"},
        Refused{"ei as text", head + "ei = [50000, \"1\"]\n" + action,
                "T.toml, riga 3: \"ei\", campata 2: non è un numero"},
        Refused{"sezione and sezioni", head + "calcestruzzo = \"C25/30\"\nsezione = { b = 0.3, h = 0.5 }\n"
                "sezioni = [{ b = 0.3, h = 0.5 }, { b = 0.3, h = 0.5 }]\n" + action,
                "T.toml, riga 5: \"sezione\" e \"sezioni\" non vanno insieme: una sezione per tutte le campate o una "
                "per campata"},
        Refused{"a section and rigidezze", head + "calcestruzzo = \"C25/30\"\nsezione = { b = 0.3, h = 0.5 }\n"
                "rigidezze = [1, 2]\n" + action,
                "T.toml, riga 5: \"rigidezze\" e \"sezione\" non vanno insieme: la sezione con il calcestruzzo dà la "
                "rigidezza assoluta"},
        Refused{"a section without concrete", head + "sezione = { b = 0.3, h = 0.5 }\n" + action,
                "T.toml, riga 3: \"sezione\" vuole \"calcestruzzo\", la classe: per esempio \"C25/30\""},
        Refused{"a concrete without section", head + "calcestruzzo = \"C25/30\"\n" + action,
                "T.toml, riga 3: \"calcestruzzo\" vuole la sezione: \"sezione\" o \"sezioni\""},
        Refused{"a concrete as a number", head + "calcestruzzo = 25\nsezione = { b = 0.3, h = 0.5 }\n" + action,
                "T.toml, riga 3: \"calcestruzzo\" deve essere un testo tra virgolette"},
        Refused{"sections short", head + "calcestruzzo = \"C25/30\"\nsezioni = [{ b = 0.3, h = 0.5 }]\n" + action,
                "T.toml, riga 4: \"sezioni\" deve dare una sezione per ognuna delle 2 campate (ne dà 1)"},
        Refused{"a section too narrow", head + "calcestruzzo = \"C25/30\"\nsezione = { b = 0.04, h = 0.5 }\n" + action,
                "T.toml, riga 4: \"sezione\": \"b\" deve essere tra 0,05 e 5 m (0,04)"},
        Refused{"a section too high", head + "calcestruzzo = \"C25/30\"\n"
                "sezioni = [{ b = 0.3, h = 0.5 },\n  { b = 0.3, h = 5.5 }]\n" + action,
                "T.toml, riga 5: \"sezioni\", campata 2: \"h\" deve essere tra 0,05 e 5 m (5,5)"},
        Refused{"a section without h", head + "calcestruzzo = \"C25/30\"\nsezione = { b = 0.3 }\n" + action,
                "T.toml, riga 4: \"sezione\": manca la chiave \"h\""},
        Refused{"a section of a number", head + "calcestruzzo = \"C25/30\"\nsezione = 0.3\n" + action,
                "T.toml, riga 4: \"sezione\": deve essere una sezione { b = ..., h = ... } in m"},
        Refused{"a section with d", head + "calcestruzzo = \"C25/30\"\nsezione = { b = 0.3, h = 0.5, d = 0.45 }\n" +
                action, "T.toml, riga 4: chiave sconosciuta \"d\""},
        Refused{"self weight without a section", head + "ei = [1, 1]\npeso_proprio = true\n" + action,
                "T.toml, riga 4: \"peso_proprio\" vuole la sezione: \"sezione\" o \"sezioni\", con il "
                "\"calcestruzzo\""},
        Refused{"self weight as a word", head + "peso_proprio = \"si\"\n" + action,
                "T.toml, riga 3: \"peso_proprio\" deve essere true o false"},
        // Loads per area.
        Refused{"uniforme and uniforme_mq", head + action + "interasse = 4\nuniforme = [1, 1]\nuniforme_mq = [1, 1]\n",
                "T.toml, riga 7: \"uniforme\" (kN/m) e \"uniforme_mq\" (kN/m\u00b2) non vanno insieme: un carico "
                "uniforme per azione"},
        Refused{"uniforme_mq without interasse", head + action + "uniforme_mq = [1, 1]\n",
                "T.toml, riga 5: \"uniforme_mq\" (kN/m\u00b2) vuole \"interasse\" (m), che lo fa in kN/m"},
        Refused{"interasse without uniforme_mq", head + action + "interasse = 4\nuniforme = [1, 1]\n",
                "T.toml, riga 5: \"interasse\" vale solo per \"uniforme_mq\": i carichi concentrati e su un tratto "
                "restano in kN e kN/m"},
        Refused{"interasse too small", head + action + "interasse = 0.05\nuniforme_mq = [1, 1]\n",
                "T.toml, riga 5: \"interasse\" deve essere tra 0,1 e 20 m (0,05)"},
        Refused{"interasse too large", head + action + "interasse = 21\nuniforme_mq = [1, 1]\n",
                "T.toml, riga 5: \"interasse\" deve essere tra 0,1 e 20 m (21)"},
        Refused{"uniforme_mq short", head + action + "interasse = 4\nuniforme_mq = [1]\n",
                "T.toml, riga 6: \"uniforme_mq\" deve dare un valore per ognuna delle 2 campate (ne dà 1)"},
        // Trapezoids and couples.
        Refused{"trapezoid reversed", head + action + "[[azione.trapezio]]\ncampata = 2\nda = 4\na = 1\n"
                "carico_da = 0\ncarico_a = 5\n", "T.toml, riga 8: \"da\" (4) deve essere minore di \"a\" (1)"},
        Refused{"trapezoid beyond span", head + action + "[[azione.trapezio]]\ncampata = 1\nda = 1\na = 4.5\n"
                "carico_da = 0\ncarico_a = 5\n", "T.toml, riga 8: \"a\" = 4,5 è fuori dalla campata 1 (da 0 a 4 m)"},
        Refused{"trapezoid without its end load", head + action + "[[azione.trapezio]]\ncampata = 1\nda = 1\na = 2\n"
                "carico_da = 3\n", "T.toml, riga 5: manca la chiave \"carico_a\""},
        Refused{"trapezoid infinite", head + action + "[[azione.trapezio]]\ncampata = 1\nda = 1\na = 2\n"
                "carico_da = inf\ncarico_a = 1\n", "T.toml, riga 9: \"carico_da\" deve essere un numero finito"},
        Refused{"trapezoid with carico", head + action + "[[azione.trapezio]]\ncampata = 1\ncarico = 3\n",
                "T.toml, riga 7: chiave sconosciuta \"carico\""},
        Refused{"couple off its span", head + action + "[[azione.coppia]]\ncampata = 2\ndistanza = 7\nmomento = 5\n",
                "T.toml, riga 7: \"distanza\" = 7 è fuori dalla campata 2 (da 0 a 6 m)"},
        Refused{"couple without moment", head + action + "[[azione.coppia]]\ncampata = 2\ndistanza = 3\n",
                "T.toml, riga 5: manca la chiave \"momento\" (kNm, positivo in senso orario)"},
        Refused{"couple as a word", head + action + "[[azione.coppia]]\ncampata = 2\ndistanza = 3\nmomento = \"orario\"\n",
                "T.toml, riga 8: \"momento\" deve essere un numero finito (kNm, positivo in senso orario)"},
        Refused{"couple nan", head + action + "[[azione.coppia]]\ncampata = 2\ndistanza = 3\nmomento = nan\n",
                "T.toml, riga 8: \"momento\" deve essere un numero finito (kNm, positivo in senso orario)"},
        Refused{"couple on no span", head + action + "[[azione.coppia]]\ncampata = 0\ndistanza = 3\nmomento = 1\n",
                "T.toml, riga 6: la campata 0 non esiste (le campate sono da 1 a 2)"},
        // Springs and settlements.
        Refused{"spring without absolute stiffness", head + "[[molla]]\nappoggio = 1\nk = 1000\n" + action,
                "T.toml, riga 3: una molla vuole la rigidezza assoluta della trave: \"ei\", o la sezione con il "
                "\"calcestruzzo\""},
        Refused{"settlement with relative stiffness", head + "rigidezze = [1, 1]\n[[cedimento]]\nappoggio = 1\n"
                "valore = 5\n" + action,
                "T.toml, riga 4: un cedimento vuole la rigidezza assoluta della trave: \"ei\", o la sezione con il "
                "\"calcestruzzo\""},
        Refused{"spring on no support", head + "ei = [1, 1]\n[[molla]]\nappoggio = 3\nk = 1000\n" + action,
                "T.toml, riga 5: l'appoggio 3 non esiste (gli appoggi sono da 0 a 2)"},
        Refused{"spring on support minus one", head + "ei = [1, 1]\n[[molla]]\nappoggio = -1\nk = 1000\n" + action,
                "T.toml, riga 5: l'appoggio -1 non esiste (gli appoggi sono da 0 a 2)"},
        Refused{"spring support not whole", head + "ei = [1, 1]\n[[molla]]\nappoggio = 1.5\nk = 1000\n" + action,
                "T.toml, riga 5: \"appoggio\" deve essere un numero intero"},
        Refused{"two springs on a support", head + "ei = [1, 1]\n[[molla]]\nappoggio = 1\nk = 1000\n"
                "[[molla]]\nappoggio = 1\nk = 2000\n" + action,
                "T.toml, riga 8: l'appoggio 1 ha già una molla (alla riga 4)"},
        Refused{"two settlements on a support", head + "ei = [1, 1]\n[[cedimento]]\nappoggio = 0\nvalore = 1\n"
                "[[cedimento]]\nappoggio = 0\nvalore = 2\n" + action,
                "T.toml, riga 8: l'appoggio 0 ha già un cedimento (alla riga 4)"},
        Refused{"spring of zero", head + "ei = [1, 1]\n[[molla]]\nappoggio = 1\nk = 0\n" + action,
                "T.toml, riga 6: \"k\" deve essere maggiore di 0 (0)"},
        Refused{"spring past 1e9", head + "ei = [1, 1]\n[[molla]]\nappoggio = 1\nk = 2e9\n" + action,
                "T.toml, riga 6: \"k\" deve essere al più 1e9 kN/m (2e+09)"},
        Refused{"spring without k", head + "ei = [1, 1]\n[[molla]]\nappoggio = 1\n" + action,
                "T.toml, riga 4: manca la chiave \"k\""},
        Refused{"settlement past a metre", head + "ei = [1, 1]\n[[cedimento]]\nappoggio = 1\nvalore = -1000.5\n" +
                action, "T.toml, riga 6: \"valore\" deve essere tra -1000 e 1000 mm, positivo verso il basso (-1000,5)"},
        Refused{"settlement infinite", head + "ei = [1, 1]\n[[cedimento]]\nappoggio = 1\nvalore = inf\n" + action,
                "T.toml, riga 6: \"valore\" deve essere un numero finito"},
        Refused{"spring as a table", head + "ei = [1, 1]\n[molla]\nappoggio = 1\nk = 1\n" + action,
                "T.toml, riga 4: \"molla\" deve essere una lista di tabelle [[molla]]"},
        Refused{"deflection scale zero", head + action + "[disegno]\nscala_frecce = 0\n",
                "T.toml, riga 6: \"scala_frecce\" deve essere maggiore di 0 (0)"}),
    [](const testing::TestParamInfo<Refused>& info) {
        // GoogleTest takes letters, digits and underscores in these names and refuses duplicates,
        // so the spaces are replaced: "zero length" becomes zero_length at the end of the test's
        // name, where a filter can pick it out.
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

// Every kind of syntax error met by mutating the manual's example, in Italian with
// its line and column; the files an editor saves in another encoding; the bytes kept
// from the parser (toml++ 3.3.0 reaches undefined behaviour or fails an assertion on
// them).
TEST(BeamFile, EachSyntaxErrorIsSaidInItalianWithItsLineAndColumn) {
    // The text is a std::string. Made from a plain literal it ends at the first null byte, so the
    // two marked UTF-16 cases come down to their mark and at most the letter after it, which is
    // enough for the reader to recognise them. The unmarked case is built with its length, 8, to
    // keep its nulls.
    struct SyntaxCase {
        const char* what;
        std::string text;
        const char* refusal;
    };
    const std::string n = "nome = \"T\"\n";  // line 1
    const SyntaxCase cases[] = {
        {"unended list", n + "campate = [4, 6\n",
         "T.toml, riga 2, colonna 17: errore di sintassi: il file finisce dentro una lista: manca la \"]\" di chiusura"},
        {"unended text", n + "[[azione]]\ntipo = \"G1\n",
         "T.toml, riga 3, colonna 11: errore di sintassi: il testo non è chiuso: manca la virgoletta di chiusura prima "
         "della fine della riga"},
        {"missing =", n + "campate [4]\n", "T.toml, riga 2, colonna 9: errore di sintassi: dopo la chiave ci vuole \"=\", c'è \"[\""},
        {"= twice", n + "campate = = 4\n",
         "T.toml, riga 2, colonna 11: errore di sintassi: valore non valido: un valore è un numero, un testo tra virgolette, "
         "true o false"},
        {"comma for a point", n + "campate = [4,5 6]\n",
         "T.toml, riga 2, colonna 16: errore di sintassi: nella lista ci vuole \",\" o \"]\", c'è \"6\""},
        {"two commas", n + "campate = [4,,6]\n",
         "T.toml, riga 2, colonna 14: errore di sintassi: nella lista manca un valore prima della \",\""},
        {"leading zero", n + "campate = [05]\n",
         "T.toml, riga 2, colonna 14: errore di sintassi: un numero non comincia con uno zero seguito da cifre (5, non 05)"},
        {"point without digits", n + "campate = [4.]\n",
         "T.toml, riga 2, colonna 14: errore di sintassi: numero non valido: ci vuole una cifra, c'è \"]\""},
        {"underscore", n + "campate = [4__5]\n",
         "T.toml, riga 2, colonna 14: errore di sintassi: in un numero \"_\" sta solo fra due cifre"},
        {"a word for a value", n + "campate = [auto]\n",
         "T.toml, riga 2, colonna 12: errore di sintassi: valore non valido \"auto\": un valore è un numero, un testo tra "
         "virgolette, true o false"},
        {"a date", n + "campate = 1979-05-26T07:32:00\n",
         "T.toml, riga 2, colonna 11: errore di sintassi: valore non valido \"1979-05-26T07:32:00\": un valore è un numero, "
         "un testo tra virgolette, true o false"},
        {"duplicate key", n + "nome = \"U\"\n", "T.toml, riga 2, colonna 8: errore di sintassi: la chiave \"nome\" è già data"},
        {"table twice", n + "[disegno]\n[disegno]\n",
         "T.toml, riga 3, colonna 1: errore di sintassi: la tabella [disegno] è già data"},
        {"table then list", n + "[azione]\n[[azione]]\n",
         "T.toml, riga 3, colonna 1: errore di sintassi: \"azione\" è già una tabella [azione]: non può diventare una lista "
         "[[azione]]"},
        {"unclosed header", n + "[disegno\n",
         "T.toml, riga 2, colonna 9: errore di sintassi: manca la \"]\" che chiude l'intestazione della tabella; c'è la fine "
         "della riga"},
        {"empty header", n + "[]\n",
         "T.toml, riga 2, colonna 2: errore di sintassi: l'intestazione di una tabella deve avere un nome: [nome] o [[nome]]"},
        {"text after a value", n + "campate = [4] 6\n",
         "T.toml, riga 2, colonna 15: errore di sintassi: dopo il valore, sulla stessa riga, può esserci solo un commento; "
         "c'è \"6\""},
        {"a line of nothing", n + "= 4\n",
         "T.toml, riga 2, colonna 1: errore di sintassi: qui ci vuole una chiave, un'intestazione [tabella] o un commento; "
         "c'è \"=\""},
        {"control character in a comment", n + "# a\x01b\n",
         "T.toml, riga 2, colonna 4: errore di sintassi: un carattere di controllo (diverso dal tabulatore) non può stare "
         "in un commento"},
        {"bad escape", "nome = \"T\\q\"\n",
         "T.toml, riga 1, colonna 11: errore di sintassi: la sequenza \"\\q\" non vale in un testo (una \\ si scrive \\\\)"},
        {"lone CR", n + "campate = [4]\r\r\n",
         "T.toml, riga 2, colonna 15: errore di sintassi: un ritorno a capo (CR) deve essere seguito dall'a capo (LF)"},
        {"non-ASCII after a number", "x = 6\xCE\xB5\n",
         "T.toml, riga 1, colonna 6: errore di sintassi: il carattere \"\xCE\xB5\" può stare solo in un commento o in un "
         "testo tra virgolette su una riga"},
        {"non-ASCII in a key", "\"unit\xC3\xA0\" = 1\n",
         "T.toml, riga 1, colonna 6: errore di sintassi: il carattere \"\xC3\xA0\" può stare solo in un commento o in un "
         "testo tra virgolette su una riga"},
        {"non-ASCII in a text of several lines", "nome = \"\"\"Trave \xC3\xA8\"\"\"\n",
         "T.toml, riga 1, colonna 17: errore di sintassi: il carattere \"\xC3\xA8\" può stare solo in un commento o in un "
         "testo tra virgolette su una riga"},
        {"header without a name", "[= \"A\"\n",
         "T.toml, riga 1, colonna 2: errore di sintassi: l'intestazione di una tabella deve cominciare con il suo nome: "
         "[nome] o [[nome]]"},
        {"list header of a list", n + "[[[azione]]]\n",
         "T.toml, riga 2, colonna 3: errore di sintassi: l'intestazione di una tabella deve cominciare con il suo nome: "
         "[nome] o [[nome]]"},
        {"a brace in a list", "n = [}\n", "T.toml, riga 1, colonna 6: errore di sintassi: manca un valore prima di \"}\""},
        {"a time without its digits", "x = 1979-05-26T:\n",
         "T.toml, riga 1, colonna 5: errore di sintassi: valore non valido \"1979-05-26T:\": un valore è un numero, un testo "
         "tra virgolette, true o false"},
        {"ANSI", n + "# unit\xE0 di misura\n",
         "T.toml, riga 2, colonna 7: il file non è in UTF-8 (è salvato come ANSI?): salvare il file in UTF-8"},
        {"UTF-16 little-endian", "\xFF\xFEn\0o\0", "T.toml: il file è in UTF-16: salvare il file in UTF-8"},
        {"UTF-16 big-endian", "\xFE\xFF\0n\0o", "T.toml: il file è in UTF-16: salvare il file in UTF-8"},
        {"UTF-16 without its mark", std::string("n\0o\0m\0e\0", 8),
         "T.toml: il file contiene byte nulli (è in UTF-16?): salvare il file in UTF-8"},
    };
    // EXPECT rather than ASSERT lets the loop go on after a failure, so one run shows the whole
    // set of wrong messages, told apart by the name of the case.
    for (const SyntaxCase& c : cases) {
        const Outcome<BeamFile> r = readBeamFile(c.text, "T.toml");
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(r.refusal(), c.refusal) << c.what;
        // toml++ words its own messages in English, beginning with Error. The comparison above
        // already fixes the text, so this guards the table: an expected message copied from the
        // parser would pass there and fail here. The Italian errore, in small letters, does not
        // match.
        EXPECT_EQ(r.refusal().find("Error"), std::string::npos) << c.what;
    }
}

// What an editor on Windows saves: a UTF-8 byte order mark, CRLF line ends, accents
// in the comments, a text in single quotes; all read as the same beam.
TEST(BeamFile, ReadsAByteOrderMarkCrlfAndAccentsInComments) {
    std::string windows = "\xEF\xBB\xBF";
    // Before each line feed goes a comment with an accented letter, and then the CR, in that
    // order: a CR not followed at once by LF is refused, as the lone CR case shows. Lines that
    // already end in a comment get a longer one, and blank lines become comments. This can be done
    // at each line end because no quoted text of the example runs over one.
    for (char c : std::string(example)) {
        if (c == '\n') windows += "  # unit\xC3\xA0 \xE2\x80\x94 luce\r";
        windows += c;
    }
    const Outcome<BeamFile> a = readBeamFile(example, "FILO3.toml"), b = readBeamFile(windows, "FILO3.toml");
    ASSERT_TRUE(a) << a.refusal();
    ASSERT_TRUE(b) << b.refusal();
    EXPECT_EQ(beamFileText(*a, ""), beamFileText(*b, ""));
    // A text in single quotes is literal in TOML, with no escapes. The accented letter in opera
    // shows the other half of the rule on non-ASCII characters: refused in a key, after a number
    // and in a text of several lines, but taken in a quoted text on one line.
    const Outcome<BeamFile> quoted =
        readBeamFile("nome = 'T'\ncampate = [4]\n[[azione]]\ntipo = 'G1'\n[progetto]\nopera = \"Via Libert\xC3\xA0\"\n",
                     "T.toml");
    ASSERT_TRUE(quoted) << quoted.refusal();
    EXPECT_EQ(quoted->actions[0].type.text, "G1");
    EXPECT_EQ(quoted->project.work, "Via Libert\xC3\xA0");
}

// The bounds a beam file is held to: a span up to 200 m, up to 100 loads but the
// uniform ones (point, partial, trapezoidal, couples) on a span and 1000 on the
// beam, the first one past a bound refused with its line whatever action it belongs
// to and whatever its kind.
TEST(BeamFile, RefusesASpanOrALoadPastItsBound) {
    const std::string g1 = "[[azione]]\ntipo = \"G1\"\n";  // lines 3 and 4
    EXPECT_TRUE(readBeamFile("nome = \"T\"\ncampate = [4, 200]\n" + g1, "T.toml"));
    EXPECT_EQ(readBeamFile("nome = \"T\"\ncampate = [4,\n 1e9]\n" + g1, "T.toml").refusal(),
              "T.toml, riga 3: \"campate\", campata 2: 1e+09 m è troppo lunga (al più 200 m)");

    // Loads of each kind on a span: a point load and a couple take four lines, a
    // partial load five, a trapezoid six.
    const auto loads = [](int points, int partials, int span, int trapezoids = 0, int couples = 0) {
        // Positions are fixed at 1 and 2 m, so a span loaded here must be at least 2 m long. The
        // kinds are written in the order points, partials, trapezoids, couples, and the line sums
        // further down depend on it: the load written last is the one that goes past the bound.
        const std::string on = "campata = " + std::to_string(span) + "\n";
        std::string t;
        for (int i = 0; i < points; ++i) t += "[[azione.concentrato]]\n" + on + "distanza = 1\nforza = 1\n";
        for (int i = 0; i < partials; ++i) t += "[[azione.distribuito]]\n" + on + "da = 1\na = 2\ncarico = 1\n";
        for (int i = 0; i < trapezoids; ++i)
            t += "[[azione.trapezio]]\n" + on + "da = 1\na = 2\ncarico_da = 0\ncarico_a = 1\n";
        for (int i = 0; i < couples; ++i) t += "[[azione.coppia]]\n" + on + "distanza = 1\nmomento = 1\n";
        return t;
    };
    const std::string head = "nome = \"T\"\ncampate = [4, 6]\n";
    const std::string q = "[[azione]]\ntipo = \"Q\"\n";
    // Span 2 gets 70 loads from G1 (30 + 20 + 10 + 10) and 30 from Q (20 + 10), 100 together, and
    // span 1 gets 100 points. Both spans stand exactly at their bound, and the 200 of the beam are
    // well below 1000. Loads are counted by span across actions and kinds; a count kept for each
    // action would not tell this file from the next one.
    const std::string atTheBound = head + g1 + loads(30, 20, 2, 10, 10) + q + loads(20, 0, 2, 0, 10) + loads(100, 0, 1);
    const Outcome<BeamFile> full = readBeamFile(atTheBound, "T.toml");
    ASSERT_TRUE(full) << full.refusal();
    // Line of the 101st on span 2, a couple of Q: after the head (2), G1 (2 + 30 * 4 +
    // 20 * 5 + 10 * 6 + 10 * 4), Q's header (2), its 20 points and 10 couples.
    const std::string past = head + g1 + loads(30, 20, 2, 10, 10) + q + loads(20, 0, 2, 0, 11);
    // The sum comes to 447, the header of the eleventh couple: 326 lines up to the type of Q, 80
    // for its points, 40 for its first ten couples, and one more.
    EXPECT_EQ(readBeamFile(past, "T.toml").refusal(),
              "T.toml, riga " + std::to_string(2 + 2 + 120 + 100 + 60 + 40 + 2 + 20 * 4 + 10 * 4 + 1) +
                  ": il carico 101 della campata 2 è di troppo: al massimo 100 carichi (concentrati, su un tratto, "
                  "trapezi e coppie) su una campata");

    std::string beam = "nome = \"T\"\ncampate = [" + std::string("4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4") + "]\n" + g1;
    // 50 points, 25 trapezoids and 25 couples make 100 on a span, and ten such spans make 1000.
    // This beam must still be accepted, at both bounds at once.
    for (int s = 1; s <= 10; ++s) beam += loads(50, 0, s, 25, 25);
    ASSERT_TRUE(readBeamFile(beam, "T.toml"));
    beam += loads(0, 0, 11, 1);
    EXPECT_EQ(readBeamFile(beam, "T.toml").refusal(),
              "T.toml, riga " + std::to_string(4 + 10 * (50 * 4 + 25 * 6 + 25 * 4) + 1) +
                  ": il carico 1001 della trave è di troppo: al massimo 1000 carichi (concentrati, su un tratto, "
                  "trapezi e coppie) sulla trave");
}

TEST(BeamFile, ALargerFileIsRefusedUnread) {
    // In TOML a run of # is a comment, so the text would be a valid beam were it not for its size,
    // and the size alone can be the reason for the refusal. The filler is as long as the bound
    // itself, so head and action carry the text past it whatever the constant is set to.
    std::string text = head + action + std::string(maxBeamFileBytes, '#');
    Outcome<BeamFile> r = readBeamFile(text, "T.toml");
    EXPECT_FALSE(r);
    // The message names no line, since the text is turned down as a whole. It says 1 MB in words,
    // so a change of maxBeamFileBytes may call for a change here.
    EXPECT_EQ(r.refusal(), "T.toml: il file è più grande di 1 MB: non è un file di trave");
}

// Compares what two beams say and leaves out the lines they were read from: the written text is
// laid out anew, and the random beams below are built with made-up lines. Numbers are compared
// with ==, so the writer has to give enough digits for the same double to come back. A field newly
// added to the beam counts in the round trip once it is named here.
bool sameBeam(const BeamFile& a, const BeamFile& b) {
    // Equal when both words are absent, or both are there with the same text. With one absent the
    // first comparison already fails; with both absent !x ends the test before either is looked
    // into.
    auto sameWord = [](const std::optional<FileWord>& x, const std::optional<FileWord>& y) {
        return x.has_value() == y.has_value() && (!x || x->text == y->text);
    };
    if (a.name.text != b.name.text || !sameWord(a.leftEnd, b.leftEnd) || !sameWord(a.rightEnd, b.rightEnd) ||
        a.length != b.length || a.stiffness != b.stiffness || a.actions.size() != b.actions.size())
        return false;
    // One index serves both lists here and in the loops inside, which is why the sizes are
    // compared first: without that, the longer list would lead past the end of the shorter.
    for (std::size_t i = 0; i < a.actions.size(); ++i) {
        const BeamFileAction& x = a.actions[i];
        const BeamFileAction& y = b.actions[i];
        if (x.type.text != y.type.text || !sameWord(x.category, y.category) || x.uniform != y.uniform ||
            x.points.size() != y.points.size() || x.partials.size() != y.partials.size())
            return false;
        for (std::size_t k = 0; k < x.points.size(); ++k)
            if (x.points[k].span != y.points[k].span || x.points[k].distance != y.points[k].distance ||
                x.points[k].force != y.points[k].force)
                return false;
        for (std::size_t k = 0; k < x.partials.size(); ++k)
            if (x.partials[k].span != y.partials[k].span || x.partials[k].from != y.partials[k].from ||
                x.partials[k].to != y.partials[k].to || x.partials[k].load != y.partials[k].load)
                return false;
        if (x.spacing != y.spacing || x.uniformPerArea != y.uniformPerArea ||
            x.trapezoids.size() != y.trapezoids.size() || x.couples.size() != y.couples.size())
            return false;
        for (std::size_t k = 0; k < x.trapezoids.size(); ++k) {
            const TrapezoidEntry &t = x.trapezoids[k], &u = y.trapezoids[k];
            if (t.span != u.span || t.from != u.from || t.to != u.to || t.loadFrom != u.loadFrom || t.loadTo != u.loadTo)
                return false;
        }
        for (std::size_t k = 0; k < x.couples.size(); ++k)
            if (x.couples[k].span != y.couples[k].span || x.couples[k].distance != y.couples[k].distance ||
                x.couples[k].moment != y.couples[k].moment)
                return false;
    }
    // Serves springs and settlements, which share a type. Given the end of both ranges, std::equal
    // answers false for lists of different length instead of reading past the shorter one. The
    // order of the entries counts as well.
    const auto sameEntries = [](const std::vector<SupportEntry>& x, const std::vector<SupportEntry>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const SupportEntry& p, const SupportEntry& q) {
            return p.support == q.support && p.value == q.value;
        });
    };
    // A beam with one section for its whole length is not equal to one that repeats it span by
    // span, so the form given must survive the writing too.
    const bool sameSections =
        std::equal(a.sections.begin(), a.sections.end(), b.sections.begin(), b.sections.end(),
                   [](const SectionEntry& p, const SectionEntry& q) { return p.width == q.width && p.height == q.height; });
    // selfWeightLine is compared by presence: being set asks for the self weight, while the line
    // it holds changes with the layout of the text.
    if (a.flexuralRigidity != b.flexuralRigidity || !sameWord(a.concrete, b.concrete) || !sameSections ||
        a.selfWeightLine.has_value() != b.selfWeightLine.has_value() || !sameEntries(a.springs, b.springs) ||
        !sameEntries(a.settlements, b.settlements))
        return false;
    const BeamFileDrawing& d = a.drawing;
    const BeamFileDrawing& e = b.drawing;
    return d.momentScale == e.momentScale && d.shearScale == e.shearScale && d.lengthScale == e.lengthScale &&
           d.axisDistance == e.axisDistance && d.shear == e.shear && d.hatched == e.hatched &&
           d.deflectionScale == e.deflectionScale;
}

// Three sources go through the writer and back: the example, the text with the newer keys, and 200
// random beams that mix the forms a file may take. The random values are drawn to fit the reader's
// bounds, and keys it refuses to see together are kept apart; otherwise a refusal would end the
// test and say nothing about the writer.
TEST(BeamFile, TheWrittenTextReadsBackAsTheSameBeam) {
    Outcome<BeamFile> example_ = readBeamFile(example, "FILO3.toml");
    ASSERT_TRUE(example_);
    Outcome<BeamFile> again = readBeamFile(beamFileText(*example_, "Trave di piano"), "FILO3.toml");
    ASSERT_TRUE(again) << again.refusal();
    EXPECT_TRUE(sameBeam(*example_, *again));
    Outcome<BeamFile> withNewKeys = readBeamFile(withEveryNewKey, "FILO5.toml");
    ASSERT_TRUE(withNewKeys);
    Outcome<BeamFile> newAgain = readBeamFile(beamFileText(*withNewKeys, ""), "FILO5.toml");
    ASSERT_TRUE(newAgain) << newAgain.refusal();
    EXPECT_TRUE(sameBeam(*withNewKeys, *newAgain)) << beamFileText(*withNewKeys, "");

    // Random beams with numbers of every size, the shortest texts of doubles among them.
    std::mt19937 random(2024);
    // The fixed seed gives the same beams in each run with the same standard library. The way a
    // distribution turns the engine's numbers into doubles is left to the library, so another one
    // may give other beams.
    std::uniform_real_distribution<double> unit(0, 1);
    const char* types[] = {"G1", "G2", "Q", "Q1", "Q2", "Q3"};
    // Remainders of round pick many of the variants, so their coverage is not left to chance.
    // Round 7, for example, has both ends, a section for each span, a lower case class, self
    // weight and a type with escapes.
    for (int round = 0; round < 200; ++round) {
        BeamFile b;
        b.name.text = "T" + std::to_string(round);
        int spans = 1 + static_cast<int>(random() % 19);
        // 0.125 m to 192 m, inside the bounds
        for (int s = 0; s < spans; ++s) b.length.push_back(std::ldexp(0.5 + unit(random), static_cast<int>(random() % 10) - 2));
        if (round % 2) {
            b.leftEnd = FileWord{"incastro", 0};
            b.rightEnd = FileWord{"sbalzo", 0};
        }
        // Relative stiffness, ei, one section or a section a span, each in turn; the
        // springs and settlements where they may stand.
        const auto side = [&] { return 0.05 + 4.95 * unit(random); };
        // Round 4n has relative stiffness, 4n + 1 has ei, 4n + 2 one section for the beam and 4n +
        // 3 a section for each span. They are not mixed, since the reader refuses a beam that
        // gives its stiffness in two ways.
        switch (round % 4) {
            case 0: b.stiffness = b.length; break;
            case 1:
                // With L from 0.125 to 192 this runs from 12500 to about 2.1e8, inside the limit
                // of 1e9.
                for (double L : b.length) b.flexuralRigidity.push_back(L * 1e6 * (0.1 + unit(random)));
                break;
            default:
                // The lower case class has to come back in lower case, since words are compared as
                // text: neither the reader nor the writer may turn it into C25/30.
                b.concrete = FileWord{round % 8 == 2 ? "C90/105" : "c25/30", 0};
                // side() gives 0.05 to 5 m, the range the reader takes for a section. Rounds 2, 6,
                // 10 and so on store one section however many spans there are.
                for (int s = 0; s < (round % 4 == 2 ? 1 : spans); ++s) b.sections.push_back({side(), side(), 0});
                // Set in this branch because self weight is refused without a section and its
                // concrete. The 1 stands for a line and just has to be there.
                if (round % 3) b.selfWeightLine = 1;
        }
        // Springs and settlements need the absolute stiffness, which rounds divisible by 4 do not
        // have.
        if (round % 4) {
            // k climbs by 1 to 3, so a support gets at most one spring, and spans - k goes down by
            // the same steps, so it gets at most one settlement; the reader refuses a second of
            // either. With 5 spans and k = 0, 2, 5 the springs stand on 0, 2, 5 and the
            // settlements on 5, 3, 0.
            for (int k = 0; k <= spans; k += 1 + static_cast<int>(random() % 3)) {
                // The + 1 keeps the stiffness above 0 even when unit gives 0, which the reader
                // refuses for k.
                b.springs.push_back({k, 1e9 * unit(random) + 1, 0});
                b.settlements.push_back({spans - k, (unit(random) - 0.5) * 2000, 0});
            }
        }
        int actions = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < actions; ++k) {
            BeamFileAction a;
            // The reader hands on the word of tipo as it is written and does not hold it to a list
            // of types: the rounds that add odd characters to it must read back without a refusal.
            a.type.text = types[random() % 6];
            // A word with what a basic string holds only as escapes reads back too.
            if (round % 7 == 0) a.type.text += "\t\x01\xC3\xA8\xF0\x9F\x98\x80\"\\";
            if (k % 2) a.category = FileWord{"C", 0};
            if (random() % 3) {
                for (int s = 0; s < spans; ++s) a.uniform.push_back((unit(random) - 0.2) * 1e3);
            }
            // Up to two turns, each adding one load of the four kinds to a span drawn at random.
            // Four actions give at most 4 * 2 * 4 = 32 loads, below the bounds of 100 on a span
            // and 1000 on the beam.
            for (int p = static_cast<int>(random() % 3); p > 0; --p) {
                int s = 1 + static_cast<int>(random() % spans);
                double L = b.length[static_cast<std::size_t>(s - 1)];
                a.points.push_back({s, L * unit(random), -50 + 100 * unit(random), 0});
                // The load starts in the first half of the span and covers from a tenth to the
                // whole of what is left, so da stays below a and a within the span: with L = 6,
                // from = 2 and a factor of 0.5 it ends at 2 + 4 * 0.5 = 4.
                double from = L * unit(random) * 0.5;
                a.partials.push_back({s, from, from + (L - from) * (0.1 + 0.9 * unit(random)), 1e-3 * unit(random), 0});
                a.trapezoids.push_back(
                    {s, from, from + (L - from) * (0.1 + 0.9 * unit(random)), -5 + 10 * unit(random), 0, 0});
                a.couples.push_back({s, L * unit(random), -100 + 200 * unit(random), 0});
            }
            // Loads per area go in where uniforme is absent, since the reader refuses the two
            // together. The spacing, from 0.1 to 20 m, is set along with them because either one
            // without the other is refused too.
            if (a.uniform.empty() && random() % 2) {
                a.spacing = 0.1 + 19.9 * unit(random);
                for (int s = 0; s < spans; ++s) a.uniformPerArea.push_back(10 * unit(random));
            }
            b.actions.push_back(a);
        }
        // A whole number past every TOML integer is written as a float.
        if (round % 11 == 0 && !b.actions[0].partials.empty()) b.actions[0].partials[0].load = 5.111111111111111e19;
        // A zero and a false are among the values, and they have to come back as they are. Two
        // rounds in three leave the drawing as it starts, so absent settings go through the writer
        // as well.
        if (round % 3 == 0) b.drawing = {20, 17.5, 50, 0, false, true, std::nullopt, 0.1 + unit(random)};
        Outcome<BeamFile> r = readBeamFile(beamFileText(b, ""), "T.toml");
        // ASSERT ends the test at the first beam that fails, and the written text goes with the
        // failure, enough to repeat the case without the random numbers.
        ASSERT_TRUE(r) << r.refusal() << "\n" << beamFileText(b, "");
        ASSERT_TRUE(sameBeam(b, *r)) << beamFileText(b, "");
    }
}

}  // namespace

// The bounds themselves are lengths, and a whole number is read as itself: a
// length of the integer 6 is 6 m, and of 200 and 0.01 those bounds.
TEST(BeamFile, TheBoundsAndWholeNumbersAreLengths) {
    // The list mixes integers with a fraction, and they must come out as doubles alike. With both
    // bounds in one beam, the read is refused if either comparison shuts out its own limit.
    const Outcome<BeamFile> r = readBeamFile("nome = \"T\"\ncampate = [6, 200, 0.01]\n[[azione]]\ntipo = \"G1\"\n", "T.toml");
    ASSERT_TRUE(r) << r.refusal();
    EXPECT_EQ(r.value().length, (std::vector<double>{6, 200, 0.01}));
}
