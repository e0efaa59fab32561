// `veldra calcola` on beams with point and partial loads, run as a process: the
// fixed-end moments of the textbook; seeded random beams whose envelope table and
// reactions are checked against the stiffness method
// (tests/reference/stiffness_beam.h) over a brute-force search of every arrangement
// of the factors, with the statics of each span worked here; the DXF read back by ezdxf, a vertex of every moment
// curve under every point load and at both ends of every partial load, the shear
// upright at a point load.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/reference/stiffness_beam.h"
#include "tests/support/outside_programs.h"
#include "tests/support/random_loading.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;
namespace ref = stiffness_reference;

ProcessResult veldra(const TempDir& dir, const std::vector<std::string>& arguments) {
    return runProgram(VELDRA_BINARY, arguments, dir.path().string());
}

std::string exact(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The CSV's rows: Grandezza;Appoggio;Campata;x [m];Valore;Unità;Concomitante;
// Condizione, the decimal comma read.
struct Row {
    std::string what;
    int support = -1;
    int span = 0;
    double x = 0;
    double value = 0;
    std::string unit;
};

double decimal(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    return text.empty() ? 0 : std::stod(text);
}

std::vector<Row> csvRows(const std::string& csv) {
    std::vector<Row> rows;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ';');) cells.push_back(cell);
        while (cells.size() < 8) cells.push_back("");
        Row r;
        r.what = cells[0];
        r.support = cells[1].empty() ? -1 : std::stoi(cells[1]);
        r.span = cells[2].empty() ? 0 : std::stoi(cells[2]);
        r.x = decimal(cells[3]);
        r.value = decimal(cells[4]);
        r.unit = cells[5];
        rows.push_back(r);
    }
    return rows;
}

struct Beam {
    std::vector<double> length;
    ref::End left = ref::End::pinned, right = ref::End::pinned;
    std::vector<std::string> actions;              // G1, G2, Q
    std::vector<std::vector<SpanLoading>> loads;   // [action][span]
};

std::string endWord(ref::End e) { return e == ref::End::pinned ? "appoggio" : e == ref::End::fixed ? "incastro" : "sbalzo"; }

std::string beamFileOf(const Beam& b) {
    std::string t = "nome = \"B\"\nestremi = [\"" + endWord(b.left) + "\", \"" + endWord(b.right) + "\"]\ncampate = [";
    for (std::size_t s = 0; s < b.length.size(); ++s) t += (s ? ", " : "") + exact(b.length[s]);
    t += "]\n";
    for (std::size_t a = 0; a < b.actions.size(); ++a) {
        t += "[[azione]]\ntipo = \"" + b.actions[a] + "\"\nuniforme = [";
        for (std::size_t s = 0; s < b.length.size(); ++s) t += (s ? ", " : "") + exact(b.loads[a][s].uniform);
        t += "]\n";
        for (std::size_t s = 0; s < b.length.size(); ++s) {
            for (const PointLoad& p : b.loads[a][s].points)
                t += "[[azione.concentrato]]\ncampata = " + std::to_string(s + 1) + "\ndistanza = " + exact(p.distance) +
                     "\nforza = " + exact(p.force) + "\n";
            for (const PatchLoad& p : b.loads[a][s].patches)
                t += "[[azione.distribuito]]\ncampata = " + std::to_string(s + 1) + "\nda = " + exact(p.from) +
                     "\na = " + exact(p.to) + "\ncarico = " + exact(p.load) + "\n";
        }
    }
    return t;
}

// --- the statics of a span, worked here --------------------------------------------

// The simply supported span's left reaction, and the moment and shear of its loads
// left of x (a point load at x counted on the left when withPointAtX).
double reaction(const SpanLoading& l, double L) {
    double r = l.uniform * L / 2;
    for (const PointLoad& p : l.points) r += p.force * (L - p.distance) / L;
    for (const PatchLoad& p : l.patches) r += p.load * (p.to - p.from) * (L - (p.from + p.to) / 2) / L;
    return r;
}

double loadLeftOf(const SpanLoading& l, double x, bool withPointAtX) {
    double f = l.uniform * x;
    for (const PointLoad& p : l.points)
        if (p.distance < x || (withPointAtX && p.distance == x)) f += p.force;
    for (const PatchLoad& p : l.patches) f += p.load * std::max(0.0, std::min(x, p.to) - p.from);
    return f;
}

double momentOfLoadsLeftOf(const SpanLoading& l, double x) {
    double m = l.uniform * x * x / 2;
    for (const PointLoad& p : l.points)
        if (p.distance < x) m += p.force * (x - p.distance);
    for (const PatchLoad& p : l.patches) {
        const double to = std::min(x, p.to);
        if (to > p.from) m += p.load * (to - p.from) * (x - (p.from + to) / 2);
    }
    return m;
}

struct Solved {
    std::vector<SpanLoading> loading;            // per span
    std::vector<std::pair<double, double>> ends;  // MS, MD per span
};

SpanLoading scaledBy(const SpanLoading& l, double f) {
    SpanLoading s{l.uniform * f, {}, {}};
    for (const PointLoad& p : l.points) s.points.push_back({p.distance, p.force * f});
    for (const PatchLoad& p : l.patches) s.patches.push_back({p.from, p.to, p.load * f});
    return s;
}

// Every arrangement: each action on each span at its favourable or unfavourable
// factor of the ultimate state (G1 1 or 1.3, G2 0.8 or 1.5, Q 0 or 1.5), solved by
// the stiffness method.
std::vector<Solved> everyArrangement(const Beam& b) {
    const std::map<std::string, std::pair<double, double>> factors = {
        {"G1", {1.0, 1.3}}, {"G2", {0.8, 1.5}}, {"Q", {0.0, 1.5}}};
    const std::size_t n = b.length.size(), terms = n * b.actions.size();
    std::vector<Solved> all;
    for (unsigned long bits = 0; bits < (1ul << terms); ++bits) {
        Solved s;
        std::vector<ref::Element> elements;
        for (std::size_t span = 0; span < n; ++span) {
            SpanLoading sum;
            for (std::size_t a = 0; a < b.actions.size(); ++a) {
                const auto [fav, unfav] = factors.at(b.actions[a]);
                const SpanLoading part = scaledBy(b.loads[a][span], (bits >> (a * n + span)) & 1 ? unfav : fav);
                sum.uniform += part.uniform;
                sum.points.insert(sum.points.end(), part.points.begin(), part.points.end());
                sum.patches.insert(sum.patches.end(), part.patches.begin(), part.patches.end());
            }
            ref::Element e{b.length[span], 1, sum.uniform, {}, {}};
            for (const PointLoad& p : sum.points) e.points.push_back({p.distance, p.force});
            for (const PatchLoad& p : sum.patches) e.patches.push_back({p.from, p.to, p.load});
            elements.push_back(e);
            s.loading.push_back(sum);
        }
        s.ends = ref::solve(elements, b.left, b.right);
        all.push_back(s);
    }
    return all;
}

double momentAt(const Solved& s, std::size_t span, double L, double x) {
    const SpanLoading& l = s.loading[span];
    const auto [ms, md] = s.ends[span];
    return reaction(l, L) * x - momentOfLoadsLeftOf(l, x) + ms + (md - ms) * x / L;
}

double shearAt(const Solved& s, std::size_t span, double L, double x, bool right) {
    const SpanLoading& l = s.loading[span];
    const auto [ms, md] = s.ends[span];
    return reaction(l, L) - loadLeftOf(l, x, right) + (md - ms) / L;
}

// The greatest or least of value over every arrangement.
double extreme(const std::vector<Solved>& all, const std::function<double(const Solved&)>& value, bool greatest) {
    double best = value(all.front());
    for (const Solved& s : all) best = greatest ? std::max(best, value(s)) : std::min(best, value(s));
    return best;
}

Beam randomBeam(std::mt19937& random) {
    std::uniform_int_distribution<int> spans(1, 3);
    std::uniform_real_distribution<double> length(2, 7);
    Beam b;
    const int n = spans(random);
    for (int s = 0; s < n; ++s) b.length.push_back(length(random));
    b.left = random() % 2 ? ref::End::fixed : ref::End::pinned;
    b.right = random() % 2 ? ref::End::fixed : ref::End::pinned;
    if (n >= 2 && random() % 3 == 0) b.right = ref::End::free;
    b.actions = n == 3 ? std::vector<std::string>{"G1", "Q"} : std::vector<std::string>{"G1", "G2", "Q"};
    for (std::size_t a = 0; a < b.actions.size(); ++a) {
        std::vector<SpanLoading> row;
        for (int s = 0; s < n; ++s) row.push_back(randomLoading(random, b.length[s], 1, 30));
        b.loads.push_back(row);
    }
    return b;
}

// The envelope table is the brute force's: exact points (the supports, the span
// ends, both sides of every point load) within the rounding of two decimals; the
// span's greatest and least moment the extremes of a dense sampling along it with
// every breakpoint, within that rounding and the sampling's error.
TEST(ComputeLoads, RandomBeamsAgainstTheStiffnessMethodOverEveryArrangement) {
    std::mt19937 random(20261224);
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const Beam b = randomBeam(random);
        TempDir dir;
        writeWholeFile(dir.file("B.toml"), beamFileOf(b));
        const ProcessResult run = veldra(dir, {"calcola", "B.toml"});
        ASSERT_EQ(run.status, 0) << run.err << "\n" << beamFileOf(b);
        const std::vector<Row> rows = csvRows(readWholeFile(dir.file("B.csv")));
        const std::vector<Solved> all = everyArrangement(b);
        const std::size_t n = b.length.size();
        const double rounding = 0.0051;
        std::size_t pointRows = 0, reactionRows = 0;
        for (const Row& r : rows) {
            SCOPED_TRACE(r.what + " " + std::to_string(r.support) + " " + std::to_string(r.span) + " " + exact(r.x));
            EXPECT_EQ(r.unit, r.what[0] == 'M' ? "kNm" : "kN");
            if (r.what == "Rmax" || r.what == "Rmin") {
                // The shear just right of the support less the shear just left, each
                // outside its span, so a point load on the support goes into it.
                const std::size_t k = static_cast<std::size_t>(r.support);
                const double v = extreme(
                    all,
                    [&](const Solved& a) {
                        return (k < n ? shearAt(a, k, b.length[k], 0, false) : 0) -
                               (k > 0 ? shearAt(a, k - 1, b.length[k - 1], b.length[k - 1], true) : 0);
                    },
                    r.what == "Rmax");
                EXPECT_NEAR(r.value, v, rounding);
                ++reactionRows;
                continue;
            }
            if (r.support >= 0) {
                const std::size_t k = static_cast<std::size_t>(r.support);
                const double least = extreme(all, [&](const Solved& s) {
                    return k < n ? s.ends[k].first : s.ends[k - 1].second; }, false);
                EXPECT_NEAR(r.value, least, rounding);
                continue;
            }
            const std::size_t s = static_cast<std::size_t>(r.span - 1);
            const double L = b.length[s];
            const bool greatest = r.what.rfind("Vmax", 0) == 0 || r.what == "Mmax";
            if (r.what == "Mmax" || r.what == "Mmin") {
                std::vector<double> xs;
                // h = L / 600 misses a smooth extreme by at most q h^2 / 8: under 0.02 kNm here.
                for (int i = 0; i <= 600; ++i) xs.push_back(L * i / 600);
                for (const auto& loads : b.loads) {
                    for (const PointLoad& p : loads[s].points) xs.push_back(p.distance);
                    for (const PatchLoad& p : loads[s].patches) xs.insert(xs.end(), {p.from, p.to});
                }
                double sampled = greatest ? -HUGE_VAL : HUGE_VAL;
                for (double x : xs) {
                    const double v = extreme(all, [&](const Solved& a) { return momentAt(a, s, L, x); }, greatest);
                    sampled = greatest ? std::max(sampled, v) : std::min(sampled, v);
                }
                EXPECT_NEAR(r.value, sampled, rounding + 0.02);
                continue;
            }
            // A shear at an end, or on one side of a point load.
            const bool atPoint = r.what.size() > 4;
            const bool rightSide = atPoint ? r.what.substr(5) == "dx" : r.x == 0;
            double x = rightSide && !atPoint ? 0 : L;
            if (atPoint) {
                ++pointRows;
                double nearest = HUGE_VAL;
                for (const auto& loads : b.loads)
                    for (const PointLoad& p : loads[s].points)
                        if (std::fabs(p.distance - r.x) < std::fabs(nearest - r.x)) nearest = p.distance;
                ASSERT_LE(std::fabs(nearest - r.x), 0.005);
                x = nearest;
            }
            const double v = extreme(all, [&](const Solved& a) { return shearAt(a, s, L, x, rightSide); }, greatest);
            EXPECT_NEAR(r.value, v, rounding);
        }
        // Every point load strictly inside its span has its four rows.
        std::vector<std::pair<std::size_t, double>> places;
        for (const auto& loads : b.loads)
            for (std::size_t s = 0; s < n; ++s)
                for (const PointLoad& p : loads[s].points)
                    if (p.distance > 0 && p.distance < b.length[s]) places.push_back({s, p.distance});
        std::sort(places.begin(), places.end());
        places.erase(std::unique(places.begin(), places.end()), places.end());
        EXPECT_EQ(pointRows, 4 * places.size());
        // Both reactions of every support that holds the beam, none at a free end.
        EXPECT_EQ(reactionRows, 2 * (b.right == ref::End::free ? n : n + 1));
    }
}

// Fixed at both ends, one span under G1 alone at the characteristic state (factor
// 1): the end moments are the textbook's fixed-end moments.
TEST(ComputeLoads, TheTextbooksFixedEndMoments) {
    struct Case {
        const char* what;
        std::string loads;
        double length;
        double left, right;  // the least moments of supports 0 and 1
    };
    // P a b^2 / L^2 and P a^2 b / L^2; w over half the span 11 w L^2 / 192 and 5 w L^2 / 192.
    const Case cases[] = {
        {"a point load", "[[azione.concentrato]]\ncampata = 1\ndistanza = 1.5\nforza = 40\n", 5,
         -40 * 1.5 * 3.5 * 3.5 / 25, -40 * 1.5 * 1.5 * 3.5 / 25},
        {"a partial load on the left half", "[[azione.distribuito]]\ncampata = 1\nda = 0\na = 2\ncarico = 10\n", 4,
         -11.0 * 10 * 16 / 192, -5.0 * 10 * 16 / 192},
        {"a partial load over the whole span", "[[azione.distribuito]]\ncampata = 1\nda = 0\na = 6\ncarico = 12\n", 6,
         -12.0 * 36 / 12, -12.0 * 36 / 12},
        {"a narrow partial load is the point load", "[[azione.distribuito]]\ncampata = 1\nda = 1.4995\na = 1.5005\ncarico = 40000\n",
         5, -40 * 1.5 * 3.5 * 3.5 / 25, -40 * 1.5 * 1.5 * 3.5 / 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeWholeFile(dir.file("T.toml"), "nome = \"T\"\nestremi = [\"incastro\", \"incastro\"]\ncampate = [" +
                                               exact(c.length) + "]\n[[azione]]\ntipo = \"G1\"\n" + c.loads);
        const ProcessResult run = veldra(dir, {"calcola", "T", "--stato", "rara"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<Row> rows = csvRows(readWholeFile(dir.file("T.csv")));
        ASSERT_GE(rows.size(), 2u);
        EXPECT_NEAR(rows[0].value, c.left, 0.0051);
        EXPECT_NEAR(rows[1].value, c.right, 0.0051);
    }
}

// A uniform load written as a partial load over the whole span is the uniform load:
// the same table, though only the uniform one gives a data file.
TEST(ComputeLoads, AWholeSpanPartialLoadIsTheUniformLoad) {
    TempDir dir;
    const std::string head = "nome = \"T\"\nestremi = [\"incastro\", \"appoggio\"]\ncampate = [4, 6.5]\n";
    writeWholeFile(dir.file("U.toml"), head + "[[azione]]\ntipo = \"G1\"\nuniforme = [12, 7]\n[[azione]]\ntipo = \"Q\"\nuniforme = [3, 9]\n");
    writeWholeFile(dir.file("P.toml"), head + "[[azione]]\ntipo = \"G1\"\n"
                   "[[azione.distribuito]]\ncampata = 1\nda = 0\na = 4\ncarico = 12\n"
                   "[[azione.distribuito]]\ncampata = 2\nda = 0\na = 6.5\ncarico = 7\n"
                   "[[azione]]\ntipo = \"Q\"\nuniforme = [3, 0]\n"
                   "[[azione.distribuito]]\ncampata = 2\nda = 0\na = 6.5\ncarico = 9\n");
    ASSERT_EQ(veldra(dir, {"calcola", "U", "-o", "U"}).status, 0);
    const ProcessResult partial = veldra(dir, {"calcola", "P", "-o", "P"});
    ASSERT_EQ(partial.status, 0) << partial.err;
    EXPECT_NE(partial.out.find("Nessun P.cad: "), std::string::npos) << partial.out;
    const std::vector<Row> u = csvRows(readWholeFile(dir.file("U.csv")));
    const std::vector<Row> p = csvRows(readWholeFile(dir.file("P.csv")));
    ASSERT_EQ(u.size(), p.size());
    for (std::size_t i = 0; i < u.size(); ++i) {
        EXPECT_EQ(u[i].what, p[i].what);
        EXPECT_NEAR(u[i].value, p[i].value, 0.0101) << i;  // rounding of either side of a half hundredth
    }
    EXPECT_TRUE(fs::exists(dir.path() / "U.cad"));
    EXPECT_FALSE(fs::exists(dir.path() / "P.cad"));
}

// The DXF read by ezdxf: every polyline on MOMENTO of a span has a vertex at the
// place of every point load and of both ends of every partial load on it; the
// shear polylines on TAGLIO have two vertices there, one on each side of the jump
// (one where the load's factor is 0).
TEST(ComputeLoads, TheDxfHasAVertexUnderEveryPointLoad) {
    if (!pythonHas("ezdxf")) GTEST_SKIP() << "python3 with ezdxf is not installed";
    std::mt19937 random(7);
    for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const Beam b = randomBeam(random);
        TempDir dir;
        writeWholeFile(dir.file("B.toml"), beamFileOf(b) + "[disegno]\ntaglio = true\ntratteggio = false\n");
        const ProcessResult run = veldra(dir, {"calcola", "B.toml"});
        ASSERT_EQ(run.status, 0) << run.err;
        // The places, in drawing units (1 cm along the beam), with how many vertices
        // each shear polyline of that span must have there.
        std::string places;
        double start = 0;
        for (std::size_t s = 0; s < b.length.size(); ++s) {
            const double end = start + 100 * b.length[s];
            for (std::size_t a = 0; a < b.loads.size(); ++a) {
                const auto& loads = b.loads[a];
                // A permanent action's factor is never 0: its point load always makes the
                // shear jump; Q's may be 0, and the shear only bends there.
                const char* jump = b.actions[a] == "Q" ? " 1\n" : " 2\n";
                for (const PointLoad& p : loads[s].points)
                    places += exact(start) + " " + exact(end) + " " + exact(start + 100 * p.distance) + jump;
                for (const PatchLoad& p : loads[s].patches)
                    for (double x : {p.from, p.to})
                        places += exact(start) + " " + exact(end) + " " + exact(start + 100 * x) + " 0\n";
            }
            start = static_cast<float>(end);
        }
        writeWholeFile(dir.file("places.txt"), places);
        writeWholeFile(dir.file("check.py"),
                       "import ezdxf,sys\n"
                       "d=ezdxf.readfile(sys.argv[1])\n"
                       "lines=[(l.dxf.layer,[v.dxf.location[0] for v in l.vertices]) for l in d.modelspace().query('POLYLINE')]\n"
                       "bad=0\n"
                       "for row in open(sys.argv[2]):\n"
                       "  a,b,x,jump=map(float,row.split())\n"
                       "  for layer,xs in lines:\n"
                       "    if not (min(xs)>=a-0.01 and max(xs)<=b+0.01): continue\n"
                       "    near=sum(1 for v in xs if abs(v-x)<0.0015)\n"
                       "    if layer=='MOMENTO' and near<1 or layer=='TAGLIO' and near<jump:\n"
                       "      bad+=1; print(layer,x,sorted(xs,key=lambda v:abs(v-x))[:3])\n"
                       "print('momento',sum(1 for l,_ in lines if l=='MOMENTO'),'taglio',sum(1 for l,_ in lines if l=='TAGLIO'))\n"
                       "sys.exit(1 if bad else 0)\n");
        const std::string out = dir.file("out.txt");
        const int status = std::system((std::string(python) + " " + dir.file("check.py") + " " + dir.file("B.DXF") + " " +
                                        dir.file("places.txt") + " > " + out + " 2>&1")
                                           .c_str());
        EXPECT_EQ(status, 0) << readWholeFile(out);
        EXPECT_NE(readWholeFile(out).find("momento "), std::string::npos) << readWholeFile(out);
    }
}
// --traslazione A1 with point and partial loads: every vertex of TRASLATO is the
// greatest (sagging branch) or least (hogging branch) moment of the drawn envelope
// within A1 of it, the envelope's polylines read between their vertices, within the
// chord error the sheet allows (half of one per cent of its largest moment) and the
// rounding; two polylines a span.
TEST(ComputeLoads, TheShiftedEnvelopeIsTheEnvelopesExtremeWithinA1) {
    if (!pythonHas("ezdxf")) GTEST_SKIP() << "python3 with ezdxf is not installed";
    std::mt19937 random(11);
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const Beam b = randomBeam(random);
        TempDir dir;
        // The shear axis far below, so the moment envelope is told by its place.
        writeWholeFile(dir.file("B.toml"), beamFileOf(b) + "[disegno]\ndistanza_assi = 5000\ntratteggio = false\n");
        const ProcessResult run = veldra(dir, {"calcola", "B.toml", "--traslazione", "0,4"});
        ASSERT_EQ(run.status, 0) << run.err;
        writeWholeFile(dir.file("check.py"),
                       "import ezdxf,sys\n"
                       "d=ezdxf.readfile(sys.argv[1])\n"
                       "spans=int(sys.argv[2]); A=40.0\n"
                       "env=[]; shifted=[]\n"
                       "for l in d.modelspace().query('POLYLINE'):\n"
                       "  pts=[(v.dxf.location[0],v.dxf.location[1]) for v in l.vertices]\n"
                       "  if l.dxf.layer=='INVILUPPO' and min(y for _,y in pts)>-2000: env.append(pts)\n"
                       "  if l.dxf.layer=='TRASLATO': shifted.append(pts)\n"
                       "tol=0.01+0.006*max(abs(y-50) for p in env for _,y in p)\n"
                       "def along(p,u):\n"
                       "  out=[]\n"
                       "  for (x0,y0),(x1,y1) in zip(p,p[1:]):\n"
                       "    if x0<=u<=x1: out.append(y0 if x1==x0 else y0+(y1-y0)*(u-x0)/(x1-x0))\n"
                       "  return out\n"
                       "def window(x):\n"
                       "  vs=[]\n"
                       "  for p in env:\n"
                       "    us=[x-A+i*0.5 for i in range(int(4*A)+1)]+[u for u,_ in p if abs(u-x)<=A]\n"
                       "    for u in us: vs+=along(p,u)\n"
                       "  return vs\n"
                       "bad=0\n"
                       "for line in shifted:\n"
                       "  for x,y in line:\n"
                       "    vs=window(x)\n"
                       "    sag=abs(y-min(vs))<=tol; hog=abs(y-max(vs))<=tol\n"
                       "    if not (sag or hog): bad+=1; print(x,y,min(vs),max(vs),tol)\n"
                       "print('traslato',len(shifted))\n"
                       "sys.exit(1 if bad or len(shifted)!=2*spans else 0)\n");
        const std::string out = dir.file("out.txt");
        const int status = std::system((std::string(python) + " " + dir.file("check.py") + " " + dir.file("B.DXF") + " " +
                                        std::to_string(b.length.size()) + " > " + out + " 2>&1")
                                           .c_str());
        EXPECT_EQ(status, 0) << readWholeFile(out);
    }
}
}  // namespace
