// The beam file's new keys as the analysis takes them: the absolute stiffness from
// ei or from a section's EI with the published Ecm of its class, the loads per area,
// the self weight on G1, the shapes, the springs and the settlements in metres; the
// refusals that need the file's words given a meaning; the line of the legend.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/beam_file_job.h"
#include "cli/tool_support.h"
#include "support/temp_dir.h"

namespace {

FileBeam readText(const TempDir& dir, const std::string& text) {
    const std::string path = dir.file("T.toml");
    std::ofstream(path, std::ios::binary) << text;
    return readBeamFileAt(path);
}

// The message of the WorkFailed the reading throws, the directory's path left out.
std::string refusalOf(const std::string& text) {
    TempDir dir;
    try {
        readText(dir, text);
    } catch (const WorkFailed& failed) {
        const std::string what = failed.what();
        const std::string path = dir.file("T.toml");
        return what.rfind(path, 0) == 0 ? "T.toml" + what.substr(path.size()) : what;
    }
    return "";
}

// Ecm of NTC 2018 Tab. 4.1.I (rounded to the MPa as the table prints it): C25/30
// 31476 MPa, C30/37 32837 MPa.
constexpr double ecmC25 = 31476e3;  // kN/m^2
constexpr double ecmC30 = 32837e3;

TEST(BeamFileJob, TheSectionAndTheConcreteGiveEiAndTheSelfWeight) {
    TempDir dir;
    const FileBeam beam = readText(dir, R"(nome = "T"
campate = [5, 6]
calcestruzzo = "C25/30"
sezioni = [{ b = 0.30, h = 0.50 }, { b = 0.25, h = 0.60 }]
peso_proprio = true
[[azione]]
tipo = "G1"
uniforme = [10, 12]
[[azione]]
tipo = "G2"
interasse = 4.5
uniforme_mq = [2, 3]
)");
    const ContinuousBeam& b = beam.input.beam;
    EXPECT_TRUE(b.absoluteStiffness);
    ASSERT_EQ(b.stiffness.size(), 2u);
    // E b h^3 / 12: 0.30 x 0.50^3 / 12 = 0.003125 m^4, 0.25 x 0.60^3 / 12 = 0.0045 m^4.
    EXPECT_NEAR(b.stiffness[0], ecmC25 * 0.003125, 1e-4 * b.stiffness[0]);
    EXPECT_NEAR(b.stiffness[1], ecmC25 * 0.0045, 1e-4 * b.stiffness[1]);
    ASSERT_EQ(beam.input.actions.size(), 2u);
    // G1 carries its own 10 and 12 kN/m and 0.30 x 0.50 x 25 = 3.75, 0.25 x 0.60 x 25 = 3.75.
    EXPECT_DOUBLE_EQ(beam.input.loads[0][0].uniform, 13.75);
    EXPECT_DOUBLE_EQ(beam.input.loads[0][1].uniform, 15.75);
    // G2: 2 and 3 kN/m^2 over 4.5 m.
    EXPECT_DOUBLE_EQ(beam.input.loads[1][0].uniform, 9);
    EXPECT_DOUBLE_EQ(beam.input.loads[1][1].uniform, 13.5);
    // What a data file holds: uniform loads alone.
    EXPECT_TRUE(beam.uniformOnly);
    EXPECT_EQ(selfWeightWords(beam), "G1 comprende il peso proprio: campata 1 0,30 \u00d7 0,50 m \u00d7 25 kN/m\u00b3 = "
                                     "3,75 kN/m; campata 2 0,25 \u00d7 0,60 m \u00d7 25 kN/m\u00b3 = 3,75 kN/m");
}

TEST(BeamFileJob, TheSelfWeightOfAFileWithoutG1IsAG1OfItsOwnFirst) {
    TempDir dir;
    const FileBeam beam = readText(dir, R"(nome = "T"
campate = [4, 4, 4]
calcestruzzo = "c30/37"
sezione = { b = 0.3, h = 0.5 }
peso_proprio = true
[[azione]]
tipo = "Q"
uniforme = [5, 5, 5]
)");
    ASSERT_EQ(beam.input.actions.size(), 2u);
    EXPECT_EQ(beam.input.actions[0].name, "G1");
    EXPECT_EQ(beam.input.actions[1].name, "Q");
    for (const SpanLoading& span : beam.input.loads[0]) EXPECT_DOUBLE_EQ(span.uniform, 3.75);
    EXPECT_DOUBLE_EQ(beam.input.loads[1][2].uniform, 5);
    ASSERT_EQ(beam.categories.size(), 1u);
    EXPECT_EQ(std::string(beam.categories[0].word), "A");
    EXPECT_NEAR(beam.input.beam.stiffness[2], ecmC30 * 0.003125, 1e-4 * beam.input.beam.stiffness[2]);
    EXPECT_EQ(selfWeightWords(beam), "G1 comprende il peso proprio: 0,30 \u00d7 0,50 m \u00d7 25 kN/m\u00b3 = 3,75 kN/m");

    // Without peso_proprio nothing is added and nothing said.
    const FileBeam plain = readText(dir, "nome = \"T\"\ncampate = [4]\ncalcestruzzo = \"C25/30\"\n"
                                         "sezione = { b = 0.3, h = 0.5 }\n[[azione]]\ntipo = \"Q\"\nuniforme = [5]\n");
    ASSERT_EQ(plain.input.actions.size(), 1u);
    EXPECT_EQ(selfWeightWords(plain), "");
}

TEST(BeamFileJob, EiSpringsSettlementsAndTheNewShapesGoToTheBeam) {
    TempDir dir;
    const FileBeam beam = readText(dir, R"(nome = "T"
estremi = ["incastro", "appoggio"]
campate = [5, 6, 4]
ei = [50000, 60000, 1e9]
[[molla]]
appoggio = 1
k = 20000
[[molla]]
appoggio = 3
k = 1e9
[[cedimento]]
appoggio = 2
valore = 12.5
[[cedimento]]
appoggio = 0
valore = -3
[[azione]]
tipo = "G1"
[[azione.trapezio]]
campata = 2
da = 1
a = 5
carico_da = 0
carico_a = 12
[[azione.coppia]]
campata = 3
distanza = 1.5
momento = -8
)");
    const ContinuousBeam& b = beam.input.beam;
    EXPECT_TRUE(b.absoluteStiffness);
    EXPECT_EQ(b.stiffness, (std::vector<double>{50000, 60000, 1e9}));
    EXPECT_EQ(b.spring, (std::vector<double>{0, 20000, 0, 1e9}));
    ASSERT_EQ(beam.input.settlements.size(), 2u);
    EXPECT_EQ(beam.input.settlements[0].support, 2);
    EXPECT_DOUBLE_EQ(beam.input.settlements[0].value, 0.0125);
    EXPECT_EQ(beam.input.settlements[1].support, 0);
    EXPECT_DOUBLE_EQ(beam.input.settlements[1].value, -0.003);
    const std::vector<SpanLoading>& g1 = beam.input.loads.at(0);
    ASSERT_EQ(g1[1].trapezoids.size(), 1u);
    EXPECT_EQ(g1[1].trapezoids[0].from, 1);
    EXPECT_EQ(g1[1].trapezoids[0].to, 5);
    EXPECT_EQ(g1[1].trapezoids[0].loadFrom, 0);
    EXPECT_EQ(g1[1].trapezoids[0].loadTo, 12);
    ASSERT_EQ(g1[2].couples.size(), 1u);
    EXPECT_EQ(g1[2].couples[0].distance, 1.5);
    EXPECT_EQ(g1[2].couples[0].moment, -8);
    EXPECT_TRUE(g1[0].trapezoids.empty() && g1[0].couples.empty());
    EXPECT_FALSE(beam.uniformOnly);
}

// Each new load or support alone is what no data file holds; ei alone is not: its
// moments are those of the relative stiffness.
TEST(BeamFileJob, OnlyUniformLoadsOnRigidSupportsAreUniformOnly) {
    const std::string head = "nome = \"T\"\ncampate = [4, 5]\nei = [1e4, 2e4]\n";
    const std::string g1 = "[[azione]]\ntipo = \"G1\"\nuniforme = [1, 2]\n";
    struct Case {
        const char* what;
        std::string text;
        bool uniformOnly;
    };
    const Case cases[] = {
        {"ei alone", head + g1, true},
        {"a spring", head + "[[molla]]\nappoggio = 1\nk = 5000\n" + g1, false},
        {"a settlement", head + "[[cedimento]]\nappoggio = 1\nvalore = 5\n" + g1, false},
        {"a trapezoid", head + g1 + "[[azione.trapezio]]\ncampata = 1\nda = 0\na = 4\ncarico_da = 1\ncarico_a = 0\n", false},
        {"a couple", head + g1 + "[[azione.coppia]]\ncampata = 2\ndistanza = 0\nmomento = 3\n", false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        EXPECT_EQ(readText(dir, c.text).uniformOnly, c.uniformOnly) << c.what;
    }
}

TEST(BeamFileJob, RefusesAnUnknownConcreteAndASupportAtAFreeTip) {
    const std::string section = "sezione = { b = 0.3, h = 0.5 }\n[[azione]]\ntipo = \"G1\"\n";
    EXPECT_EQ(refusalOf("nome = \"T\"\ncampate = [4]\ncalcestruzzo = \"C26/30\"\n" + section),
              "T.toml, riga 3: \"calcestruzzo\": \"C26/30\" non \u00e8 una classe di calcestruzzo: C8/10, C12/15, "
              "C16/20, C20/25, C25/30, C28/35, C30/37, C32/40, C35/45, C40/50, C45/55, C50/60, C55/67, C60/75, "
              "C70/85, C80/95, C90/105");
    // The stiffest class on the largest section is past the EI the solve takes.
    EXPECT_EQ(refusalOf("nome = \"T\"\ncampate = [4]\ncalcestruzzo = \"C90/105\"\nsezione = { b = 5, h = 5 }\n"
                        "[[azione]]\ntipo = \"G1\"\n"),
              "T.toml, riga 4: la sezione 5,00 \u00d7 5,00 m di C90/105 ha EI = 2,27e9 kNm\u00b2: al pi\u00f9 1e9 kNm\u00b2");
    const std::string cantilevers = "nome = \"T\"\nestremi = [\"sbalzo\", \"sbalzo\"]\ncampate = [2, 6, 2]\n"
                                    "ei = [1e4, 1e4, 1e4]\n";
    EXPECT_EQ(refusalOf(cantilevers + "[[molla]]\nappoggio = 0\nk = 100\n[[azione]]\ntipo = \"G1\"\n"),
              "T.toml, riga 5: l'appoggio 0 \u00e8 l'estremo libero dello sbalzo: non pu\u00f2 avere una molla");
    EXPECT_EQ(refusalOf(cantilevers + "[[cedimento]]\nappoggio = 3\nvalore = 1\n[[azione]]\ntipo = \"G1\"\n"),
              "T.toml, riga 5: l'appoggio 3 \u00e8 l'estremo libero dello sbalzo: non pu\u00f2 avere un cedimento");
    // The supports of the overhangs themselves may settle and stand on springs.
    EXPECT_EQ(refusalOf(cantilevers + "[[molla]]\nappoggio = 1\nk = 100\n[[cedimento]]\nappoggio = 2\nvalore = 1\n"
                                      "[[azione]]\ntipo = \"G1\"\n"),
              "");
}

}  // namespace
