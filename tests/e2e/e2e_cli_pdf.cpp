// The PDF page of the labelled sheet, written by the real program (`calcola`,
// `disegna --etichette --pdf`, `combina --dxf --pdf`) and read back by poppler:
// pdfinfo for the page's A size, pdffonts for the embedded font, pdftotext for the
// texts and where their words sit, pdftoppm for the pixels of the drawn lines. The
// page is the sheet's A paper, its edge the DXF's extents; at 1:50 a span of
// 5,00 m is 100 mm on the page, the support numbers as the beam's axis as drawn,
// and the frame 20 mm in from the left edge, 10 mm from the others.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/outside_programs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;

const fs::path sourceDir = VELDRA_SOURCE_DIR;
constexpr double pointsPerMm = 72 / 25.4;

ProcessResult veldra(const TempDir& dir, const std::vector<std::string>& arguments) {
    return runProgram(VELDRA_BINARY, arguments, dir.path().string());
}

// A poppler program's standard output and error together.
std::string poppler(const TempDir& dir, const std::string& command) {
    const std::string out = dir.file("poppler.txt");
    EXPECT_EQ(std::system(("cd " + dir.path().string() + " && " + command + " > " + out + " 2>&1").c_str()), 0)
        << command << "\n" << readWholeFile(out);
    return readWholeFile(out);
}

bool hasPoppler() { return hasProgram("pdfinfo") && hasProgram("pdftotext") && hasProgram("pdftoppm"); }

// Two spans of 5,00 and 4,00 m at 1:50, a point load of 40 kN, the title block's texts;
// no load of 5 or 4 kN/m, so "5,00" and "4,00" on the page are the spans' lengths.
const std::string beamFile =
    "nome = \"TRAVE\"\ncampate = [5.0, 4.0]\n"
    "[[azione]]\ntipo = \"G1\"\nuniforme = [10, 10]\n"
    "[[azione.concentrato]]\ncampata = 1\ndistanza = 2.5\nforza = 40\n"
    "[[azione]]\ntipo = \"Q\"\ncategoria = \"B\"\nuniforme = [6, 6]\n"
    "[disegno]\nscala_momenti = 50\nscala_tagli = 50\nscala_lunghezze = 50\ndistanza_assi = 250\n"
    "taglio = true\ntratteggio = true\n"
    "[progetto]\nopera = \"Scuola media, via Verdi 3\"\nelemento = \"Trave del solaio, filo 2\"\n"
    "progettista = \"Ing. Lucia Neri\"\ndata = \"3 marzo 2026\"\ntavola = \"S-12\"\n";

std::string uniformBeamFile(const std::string& spans, int count) {
    std::string loads = "[";
    for (int i = 0; i < count; ++i) loads += (i ? ", " : "") + std::string("20");
    loads += "]";
    return "nome = \"TRAVE\"\ncampate = " + spans + "\n[[azione]]\ntipo = \"G1\"\nuniforme = " + loads +
           "\n[[azione]]\ntipo = \"Q\"\nuniforme = " + loads +
           "\n[disegno]\nscala_momenti = 100\nscala_tagli = 100\nscala_lunghezze = 50\n"
           "taglio = true\ntratteggio = true\n";
}

// The paper's edge in the DXF, in drawing units: $EXTMAX less $EXTMIN across and up.
std::pair<double, double> dxfExtentsOf(const std::string& dxf) {
    const auto point = [&](const std::string& name) {
        std::smatch m;
        const std::regex at("\\$" + name.substr(1) + "\r?\n *10\r?\n([-0-9.eE]+)\r?\n *20\r?\n([-0-9.eE]+)");
        EXPECT_TRUE(std::regex_search(dxf, m, at)) << name;
        return m.empty() ? std::pair<double, double>{0, 0} : std::pair<double, double>{std::stod(m[1]), std::stod(m[2])};
    };
    const auto [x0, y0] = point("$EXTMIN");
    const auto [x1, y1] = point("$EXTMAX");
    return {x1 - x0, y1 - y0};
}

// pdfinfo's page size in points: "Page size:       841.89 x 595.276 pts (A4)".
std::pair<double, double> pageSizeOf(const std::string& info) {
    std::smatch m;
    if (!std::regex_search(info, m, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts"))) return {0, 0};
    return {std::stod(m[1]), std::stod(m[2])};
}

struct Word {
    double xMin, yMin, xMax, yMax;
    std::string text;
    double centre() const { return (xMin + xMax) / 2; }
};

std::vector<Word> wordsOf(const TempDir& dir, const std::string& pdf) {
    poppler(dir, "pdftotext -bbox " + pdf + " words.html");
    const std::string html = readWholeFile(dir.file("words.html"));
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::vector<Word> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
    return words;
}

// The first word of that text on the page below y (pdftotext's y grows down): the
// support numbers lie next under the dimension line's lengths, the legend's and the
// title block's numbers further down.
Word nextBelow(const std::vector<Word>& words, const std::string& text, double y) {
    Word found{0, 1e9, 0, 0, ""};
    for (const Word& w : words)
        if (w.text == text && w.yMin > y && w.yMin < found.yMin) found = w;
    EXPECT_EQ(found.text, text) << "no word \"" << text << "\" below " << y;
    return found;
}

Word only(const std::vector<Word>& words, const std::string& text) {
    std::vector<Word> found;
    for (const Word& w : words)
        if (w.text == text) found.push_back(w);
    EXPECT_EQ(found.size(), 1u) << "\"" << text << "\"";
    return found.empty() ? Word{0, 0, 0, 0, ""} : found.front();
}

// A page rendered without smoothing, so every pixel is a pen's colour or white.
struct Picture {
    int width = 0, height = 0;
    std::string rgb;
    bool is(int x, int y, int r, int g, int b) const {
        const std::size_t at = 3 * (static_cast<std::size_t>(y) * width + x);
        const auto near = [&](std::size_t k, int v) { return std::abs(static_cast<unsigned char>(rgb[at + k]) - v) <= 2; };
        return near(0, r) && near(1, g) && near(2, b);
    }
};

Picture render(const TempDir& dir, const std::string& pdf, int dpi) {
    poppler(dir, "pdftoppm -r " + std::to_string(dpi) + " -aa no -aaVector no -singlefile " + pdf + " page");
    std::ifstream in(dir.file("page.ppm"), std::ios::binary);
    std::string magic;
    int most = 0;
    Picture p;
    in >> magic >> p.width >> p.height >> most;
    in.get();
    EXPECT_EQ(magic, "P6");
    p.rgb.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(p.rgb.size(), 3u * p.width * p.height);
    return p;
}

// `calcola` writes TRAVE.pdf with the others: the sheet's A3 page, landscape, the
// drawing at 1:50 with the load scheme over it. The support numbers are 100 and 80 mm apart, centred on the ends
// of the beam's axis as the pixels show it, each span's length in its middle; the
// frame's sides 20 and 10 mm in from the page's edges; the texts are there with
// their accents and signs, the title block's with them; the font is DejaVu Sans
// embedded as a subset with its characters.
TEST(PdfPage, CalcolaDrawsTheSheetToScaleOnItsPaper) {
    if (!hasPoppler()) GTEST_SKIP() << "poppler-utils is missing";
    TempDir dir;
    writeWholeFile(dir.file("TRAVE.toml"), beamFile);
    const ProcessResult run = veldra(dir, {"calcola", "TRAVE.toml"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("TRAVE.DXF, TRAVE.svg, TRAVE.pdf, TRAVE.csv, TRAVE-campate.csv: ", 0), 0u) << run.out;

    const std::string info = poppler(dir, "pdfinfo TRAVE.pdf");
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       1190.55 x 841.89 pts (A3)"), std::string::npos) << info;
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;
    EXPECT_EQ(info.find("CreationDate"), std::string::npos) << info;
    const std::string fonts = poppler(dir, "pdffonts TRAVE.pdf");
    EXPECT_TRUE(std::regex_search(fonts, std::regex("[A-Z]{6}\\+DejaVuSans +CID TrueType +Identity-H +yes yes yes")))
        << fonts;
    EXPECT_EQ(fonts.find("Helvetica"), std::string::npos) << fonts;

    const std::string text = poppler(dir, "pdftotext TRAVE.pdf -");
    for (const std::string expected :
         {"TRAVE.toml", "Scala delle lunghezze 1:50", "\u00d71,3", "5,00 m", "4,00 m", "Inviluppo dei momenti SLU [kNm]",
          "Taglio SLU [kN]", "Opera", "Scuola media, via Verdi 3", "Trave del solaio, filo 2", "Ing. Lucia Neri",
          "3 marzo 2026", "S-12", "Tavola", "combinazione fondamentale", "\u03c80"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    const std::vector<Word> words = wordsOf(dir, "TRAVE.pdf");
    const Word first = only(words, "5,00"), second = only(words, "4,00");
    const Word s0 = nextBelow(words, "0", first.yMax), s1 = nextBelow(words, "1", first.yMax),
               s2 = nextBelow(words, "2", first.yMax);
    EXPECT_NEAR((s1.centre() - s0.centre()) / pointsPerMm, 100.0, 0.05);
    EXPECT_NEAR((s2.centre() - s1.centre()) / pointsPerMm, 80.0, 0.05);
    // Each span's length over its middle (its word "5,00" and the unit after it).
    EXPECT_LT(std::fabs(first.xMin - (s0.centre() + s1.centre()) / 2), 10 * pointsPerMm);
    EXPECT_LT(std::fabs(second.xMin - (s1.centre() + s2.centre()) / 2), 10 * pointsPerMm);

    // The beam's axes (layer ASSI, #606060) as pixels, 10 a millimetre: the row
    // with most of them holds an axis, its ink from the first support number to
    // the last (where the closing lines of the diagram, 0,25 mm wide, end it).
    const Picture page = render(dir, "TRAVE.pdf", 254);
    ASSERT_NEAR(page.width, 4200, 1);
    ASSERT_NEAR(page.height, 2970, 1);
    const double pixelsPerMm = page.width / 420.0;
    int bestRow = -1, bestCount = 0;
    for (int y = 0; y < page.height; ++y) {
        int count = 0;
        for (int x = 0; x < page.width; ++x) count += page.is(x, y, 0x60, 0x60, 0x60);
        if (count > bestCount) {
            bestCount = count;
            bestRow = y;
        }
    }
    ASSERT_GE(bestRow, 0) << "no pixel of the axis' colour";
    int left = page.width, right = -1;
    for (int x = 0; x < page.width; ++x)
        if (page.is(x, bestRow, 0x60, 0x60, 0x60)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    // The ink that runs on from the axis' own, up to the white either side (the
    // frame, further out, is not part of it).
    while (left > 0 && !page.is(left - 1, bestRow, 255, 255, 255)) --left;
    while (right + 1 < page.width && !page.is(right + 1, bestRow, 255, 255, 255)) ++right;
    EXPECT_NEAR(left / pixelsPerMm, s0.centre() / pointsPerMm, 0.4);
    EXPECT_NEAR(right / pixelsPerMm, s2.centre() / pointsPerMm, 0.4);
    EXPECT_NEAR((right - left) / pixelsPerMm, 180.25, 0.3);

    // The frame (layer CARTIGLIO, #333333): the columns its ink runs down most of
    // the page are the paper's edges and the frame's sides.
    std::vector<double> sides;
    for (int x = 0; x < page.width; ++x) {
        int count = 0;
        for (int y = 0; y < page.height; ++y) count += page.is(x, y, 0x33, 0x33, 0x33);
        if (count > page.height * 9 / 10 && (sides.empty() || x / pixelsPerMm - sides.back() > 1))
            sides.push_back(x / pixelsPerMm);
    }
    ASSERT_EQ(sides.size(), 4u) << "the paper's two edges and the frame's two sides";
    EXPECT_NEAR(sides[0], 0, 0.3);
    EXPECT_NEAR(sides[1], 20, 0.3);
    EXPECT_NEAR(sides[2], 420 - 10, 0.3);
    EXPECT_NEAR(sides[3], 420, 0.3);
}

// Two runs, the same bytes; another name of the files, the same page.
TEST(PdfPage, TheSameBytesEveryRun) {
    TempDir dir;
    writeWholeFile(dir.file("TRAVE.toml"), beamFile);
    ASSERT_EQ(veldra(dir, {"calcola", "TRAVE.toml"}).status, 0);
    ASSERT_EQ(veldra(dir, {"calcola", "TRAVE.toml", "-o", "ANCORA"}).status, 0);
    const std::string first = readWholeFile(dir.file("TRAVE.pdf")), second = readWholeFile(dir.file("ANCORA.pdf"));
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == second);
}

// The A size grows with the drawing: the page is the sheet's paper, the least that
// holds it with its frame and title block, in points as pdfinfo reads them, the
// paper's edge the DXF's extents at 1:50 (a unit is 0,2 mm); --foglio sets the
// page as it sets the frame. The reactions under the support numbers take two lines
// more than the sheets had without them.
TEST(PdfPage, ThePageIsTheSheetsPaper) {
    if (!hasPoppler()) GTEST_SKIP() << "poppler-utils is missing";
    struct Case {
        std::string spans;
        int count;
        std::vector<std::string> options;
        std::string size;
    };
    const std::vector<Case> cases = {
        {"[3.0, 2.0]", 2, {}, "841.89 x 595.276 pts (A4)"},
        {"[5.0, 5.0, 5.0]", 3, {}, "1190.55 x 841.89 pts (A3)"},
        {"[8.0, 8.0, 8.0]", 3, {}, "1683.78 x 1190.55 pts (A2)"},
        {"[9.0, 9.0, 9.0, 9.0]", 4, {}, "2383.94 x 1683.78 pts (A1)"},
        {"[10.0, 10.0, 10.0, 10.0, 10.0]", 5, {}, "3370.39 x 2383.94 pts (A0)"},
        {"[5.0, 4.0]", 2, {"--foglio", "A1"}, "2383.94 x 1683.78 pts (A1)"},
        {"[6.0, 6.0, 6.0]", 3, {"--foglio", "a0"}, "3370.39 x 2383.94 pts (A0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spans + (c.options.empty() ? "" : " " + c.options.back()));
        TempDir dir;
        writeWholeFile(dir.file("TRAVE.toml"), uniformBeamFile(c.spans, c.count));
        std::vector<std::string> arguments = {"calcola", "TRAVE.toml"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProcessResult run = veldra(dir, arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string info = poppler(dir, "pdfinfo TRAVE.pdf");
        EXPECT_NE(info.find("Page size:       " + c.size), std::string::npos) << info;
        const auto [width, height] = pageSizeOf(info);
        const auto [across, up] = dxfExtentsOf(readWholeFile(dir.file("TRAVE.DXF")));
        EXPECT_NEAR(width / pointsPerMm, across * 0.2, 0.05);
        EXPECT_NEAR(height / pointsPerMm, up * 0.2, 0.05);
        // The picture is the same paper at the same scale: its size in mm, its view
        // the paper's edge in drawing units (5 a millimetre at 1:50).
        const std::string svg = readWholeFile(dir.file("TRAVE.svg"));
        std::smatch m;
        ASSERT_TRUE(std::regex_search(svg, m, std::regex("width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\" viewBox=\"[-0-9.]+ [-0-9.]+ ([0-9.]+) ([0-9.]+)\"")))
            << svg.substr(0, 300);
        EXPECT_NEAR(std::stod(m[1]), width / pointsPerMm, 0.05);
        EXPECT_NEAR(std::stod(m[2]), height / pointsPerMm, 0.05);
        EXPECT_NEAR(std::stod(m[3]), across, 0.01);
        EXPECT_NEAR(std::stod(m[4]), up, 0.01);
    }
}

// A beam no A0 holds at its scale: calcola writes the other files and says why
// there is no page; a page asked of disegna is refused, nothing written.
TEST(PdfPage, ADrawingNoSheetHoldsGetsNoPage) {
    TempDir dir;
    writeWholeFile(dir.file("TRAVE.toml"), uniformBeamFile("[10.0, 10.0, 10.0, 10.0, 10.0, 10.0]", 6));
    const ProcessResult run = veldra(dir, {"calcola", "TRAVE.toml"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("TRAVE.DXF, TRAVE.svg, TRAVE.csv, TRAVE-campate.csv, TRAVE.cad: ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("Nessun TRAVE.pdf: la tavola alla scala 1:50 con la cornice e il cartiglio misura 12"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(": non sta nemmeno in un foglio A0 (1189 x 841 mm).\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("non sta in un foglio A0"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path() / "TRAVE.pdf"));
    EXPECT_TRUE(fs::exists(dir.path() / "TRAVE.DXF"));

    const std::set<std::string> before = namesIn(dir);
    const ProcessResult asked = veldra(dir, {"disegna", "TRAVE", "--etichette", "-o", "L.DXF", "--pdf", "L.pdf"});
    EXPECT_EQ(asked.status, 1);
    EXPECT_NE(asked.err.find("veldra: TRAVE.cad: la tavola alla scala 1:50 con la cornice e il cartiglio misura"),
              std::string::npos)
        << asked.err;
    EXPECT_NE(asked.err.find("non sta nemmeno in un foglio A0"), std::string::npos) << asked.err;
    EXPECT_EQ(namesIn(dir), before);
    // Nor a sheet asked larger than the least: --foglio refuses the drawing first.
    const ProcessResult small = veldra(dir, {"disegna", "TRAVE", "--etichette", "-o", "L.DXF", "--pdf", "L.pdf",
                                             "--foglio", "A0"});
    EXPECT_EQ(small.status, 1);
    EXPECT_NE(small.err.find("non sta in un foglio A0: non lo tiene nemmeno un A0"), std::string::npos) << small.err;
    EXPECT_EQ(namesIn(dir), before);
}

// disegna --etichette and combina --dxf take --pdf: the same sheet as the DXF,
// its legend's Greek letters, signs and accents found by pdftotext; without the
// sheet --pdf is a usage error and nothing is written.
TEST(PdfPage, DisegnaAndCombinaWriteThePageOfTheirSheet) {
    if (!hasPoppler()) GTEST_SKIP() << "poppler-utils is missing";
    TempDir dir;
    fs::copy_file(sourceDir / "esempi" / "CARICHI.cad", dir.path() / "CARICHI.cad");
    fs::copy_file(sourceDir / "esempi" / "NTC.cad", dir.path() / "NTC.cad");
    const std::string legend = "\u03c80 = 0,7; \u03b3G1 = 1,3 \u00d7 G1; q in kN/m\u00b2, perch\u00e9 \u00e0 \u00f2 \u00f9";
    writeWholeFile(dir.file("legenda.txt"), legend + "\r\n");
    const ProcessResult drawn =
        veldra(dir, {"disegna", "CARICHI", "--etichette", "-o", "C.DXF", "--legenda", "legenda.txt", "--pdf", "C.pdf"});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const std::string text = poppler(dir, "pdftotext C.pdf -");
    for (const std::string& expected : {legend, std::string("CARICHI.cad"),
                                       std::string("Inviluppo delle condizioni di carico del file")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_NE(poppler(dir, "pdfinfo C.pdf").find("(A4)"), std::string::npos);

    const ProcessResult combined = veldra(dir, {"combina", "NTC", "-o", "SLU", "--dxf", "SLU.DXF", "--pdf", "SLU.pdf"});
    ASSERT_EQ(combined.status, 0) << combined.err;
    const std::string sheet = poppler(dir, "pdftotext SLU.pdf -");
    EXPECT_NE(sheet.find("NTC.cad"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("\u00d7"), std::string::npos) << sheet;

    const std::set<std::string> before = namesIn(dir);
    const std::vector<std::vector<std::string>> refused = {
        {"disegna", "CARICHI", "-o", "X.DXF", "--pdf", "X.pdf"},
        {"disegna", "CARICHI", "-o", "X.DXF", "--svg", "X.svg", "--pdf", "X.pdf"},
        {"combina", "NTC", "-o", "X", "--pdf", "X.pdf"},
        {"combina", "NTC", "-o", "X", "--csv", "X.csv", "--pdf", "X.pdf"},
        {"combina", "CARICHI", "-o", "X", "--disposizioni", "semplificate", "--pdf", "X.pdf"},
        {"combina", "NTC", "-o", "X", "--dxf", "X.DXF", "--pdf", "X.DXF"},
    };
    for (const auto& words : refused) {
        const ProcessResult run = veldra(dir, words);
        EXPECT_EQ(run.status, 2) << words.back() << ": " << run.err;
        EXPECT_NE(run.err.find("--pdf"), std::string::npos) << run.err;
    }
    EXPECT_EQ(namesIn(dir), before);
}

}  // namespace

namespace {
// The page is one of calcola's files, all written or none: a page that cannot be
// written leaves every earlier file as it was and no new one.
TEST(PdfPage, APageThatCannotBeWrittenLeavesEveryFileAsItWas) {
    TempDir dir;
    writeWholeFile(dir.file("TRAVE.toml"), beamFile);
    writeWholeFile(dir.file("TRAVE.DXF"), "earlier");
    fs::create_directory(dir.path() / "TRAVE.pdf");
    const ProcessResult run = veldra(dir, {"calcola", "TRAVE.toml"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("veldra: TRAVE.pdf: ", 0), 0u) << run.err;
    EXPECT_EQ(readWholeFile(dir.file("TRAVE.DXF")), "earlier");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"TRAVE.toml", "TRAVE.DXF", "TRAVE.pdf"}));
}
}  // namespace
