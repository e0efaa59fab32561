// The report of a combination laid out from hand-made results (the numbers are the
// engine's to test): the rows of the reactions and deflections after the moments
// and shears, the Concomitante column filled beside the moment and shear extremes
// only, the printed table holding the CSV's cells in aligned columns, what the
// deflection lines say in each state, and the round scale of the sheet's
// deflection diagram.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/ntc_report.h"
#include "drawing/labelled_sheet.h"

namespace {

// A 5 m span simply supported beside a 1,5 m cantilever, q = 10 kN/m on both:
// MB = -10 1,5^2 / 2 = -11,25; VA = 25 - 2,25 = 22,75; RA = 22,75, RB = 27,25 + 15.
// Only the layout counts here: a few values carry a concomitant, as addConcomitants
// would set them.
Extreme at(double value, double x, int condition, std::optional<double> concomitant = std::nullopt) {
    return {value, x, condition, concomitant};
}

CombinationReport handMadeReport() {
    CombinationReport r;
    Envelope& e = r.envelope;
    e.support = {at(0, 0, 1, 22.75), at(-11.25, 0, 1, 27.25), at(0, 0, 1)};
    SpanEnvelope one;
    one.greatestMoment = at(25.88, 2.28, 1, 0);
    one.leastMoment = at(-11.25, 5, 1, -27.25);
    one.left = {at(0, 0, 1), at(22.75, 0, 1, 0), at(22.75, 0, 1, 0)};
    one.right = {at(-11.25, 5, 1), at(-27.25, 5, 1, -11.25), at(-27.25, 5, 1, -11.25)};
    SpanEnvelope two;
    two.greatestMoment = at(0, 1.5, 1, 0);
    two.leastMoment = at(-11.25, 0, 1, 15);
    two.left = {at(-11.25, 0, 1), at(15, 0, 1, -11.25), at(15, 0, 1, -11.25)};
    two.right = {at(0, 1.5, 1), at(0, 1.5, 1, 0), at(0, 1.5, 1, 0)};
    e.span = {one, two};
    r.reactions = {{0, at(22.75, 0, 1), at(22.75, 0, 1)}, {1, at(42.25, 0, 1), at(42.25, 0, 0)}};
    r.deflections.shown = DeflectionReport::Shown::shortTerm;
    r.deflections.state = "SLE rara";
    r.deflections.spans = {{1, at(3.61, 2.41, 1)}, {2, at(-1.2, 1.5, 0)}};
    r.deflections.referenceLength = {5, 3};
    return r;
}

const std::string handMadeCsv =
    "Grandezza;Appoggio;Campata;x [m];Valore;Unità;Concomitante;Condizione\r\n"
    "Mmin;0;;;0,00;kNm;22,75;1\r\n"
    "Mmin;1;;;-11,25;kNm;27,25;1\r\n"
    "Mmin;2;;;0,00;kNm;;1\r\n"
    "Mmax;;1;2,28;25,88;kNm;0,00;1\r\n"
    "Mmin;;1;5,00;-11,25;kNm;-27,25;1\r\n"
    "Mmax;;2;1,50;0,00;kNm;0,00;1\r\n"
    "Mmin;;2;0,00;-11,25;kNm;15,00;1\r\n"
    "Vmax;;1;0,00;22,75;kN;0,00;1\r\n"
    "Vmin;;1;0,00;22,75;kN;0,00;1\r\n"
    "Vmax;;1;5,00;-27,25;kN;-11,25;1\r\n"
    "Vmin;;1;5,00;-27,25;kN;-11,25;1\r\n"
    "Vmax;;2;0,00;15,00;kN;-11,25;1\r\n"
    "Vmin;;2;0,00;15,00;kN;-11,25;1\r\n"
    "Vmax;;2;1,50;0,00;kN;0,00;1\r\n"
    "Vmin;;2;1,50;0,00;kN;0,00;1\r\n"
    "Rmax;0;;;22,75;kN;;1\r\n"
    "Rmin;0;;;22,75;kN;;1\r\n"
    "Rmax;1;;;42,25;kN;;1\r\n"
    "Rmin;1;;;42,25;kN;;\r\n"
    "fmax;;1;2,41;3,61;mm;;1\r\n"
    "fmax;;2;1,50;-1,20;mm;;\r\n";

std::vector<std::vector<std::string>> csvCells(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t from = 0; from < csv.size();) {
        const std::size_t end = csv.find("\r\n", from);
        const std::string line = csv.substr(from, end - from);
        std::vector<std::string> cells;
        std::size_t at = 0;
        for (std::size_t semi; (semi = line.find(';', at)) != std::string::npos; at = semi + 1)
            cells.push_back(line.substr(at, semi - at));
        cells.push_back(line.substr(at));
        rows.push_back(cells);
        from = end + 2;
    }
    return rows;
}

std::string trimmed(const std::string& text) {
    const std::size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return text.substr(a, text.find_last_not_of(' ') - a + 1);
}

// The printed table's rows up to its first empty line, cut into cells at the ends
// of the headings: the first column left-aligned, the others ending where their
// heading ends. "Unità" is read with a plain a so that every position is a byte.
std::vector<std::vector<std::string>> printedCells(std::string text, const std::vector<std::string>& headings) {
    for (std::size_t at; (at = text.find("à")) != std::string::npos;) text.replace(at, 2, "a");
    std::vector<std::size_t> ends;
    const std::size_t headEnd = text.find('\n');
    const std::string head = text.substr(0, headEnd);
    std::size_t from = 0;
    for (std::string h : headings) {
        if (h == "Unità") h = "Unita";
        from = head.find(h, from);
        EXPECT_NE(from, std::string::npos) << h;
        from += h.size();
        ends.push_back(from);
    }
    std::vector<std::vector<std::string>> rows;
    for (std::size_t line = 0; line < text.size();) {
        const std::size_t end = text.find('\n', line);
        const std::string row = text.substr(line, end - line);
        line = end + 1;
        if (row.empty()) break;
        EXPECT_LE(row.size(), ends.back()) << row;
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            const std::size_t start = i == 0 ? 0 : ends[i - 1];
            cells.push_back(start < row.size() ? trimmed(row.substr(start, ends[i] - start)) : "");
            // A right-aligned cell ends where its heading does.
            if (i > 0 && !cells.back().empty()) {
                EXPECT_EQ(row.find_last_not_of(' ', ends[i] - 1), ends[i] - 1) << row;
            }
        }
        rows.push_back(cells);
    }
    if (!rows.empty()) rows[0][5] = "Unità";
    return rows;
}

TEST(CombinationReportLayout, ReactionsAndDeflectionsFollowTheMomentsAndShearsWithTheirUnits) {
    EXPECT_EQ(envelopeCsvText(handMadeReport()), handMadeCsv);
}

TEST(CombinationReportLayout, ThePrintedTableHoldsTheCsvsCellsAlignedUnderItsHeadings) {
    const CombinationReport report = handMadeReport();
    const std::string text = envelopeTableText(report);
    const auto csv = csvCells(handMadeCsv);
    EXPECT_EQ(printedCells(text, csv.front()), csv);
    // After the rows: the notes of every kind of row it holds, then the deflections.
    for (const char* line : {"Concomitante: accanto a un momento il taglio (kN), accanto a un taglio il momento (kNm)",
                             "Rmax, Rmin: la reazione dell'appoggio, positiva verso l'alto.",
                             "fmax: la freccia massima della campata, verso il basso",
                             "Frecce SLE rara: elastiche, sulla sezione non fessurata, a breve termine."})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("Vmax sx"), std::string::npos) << "no point load, no note of one";
}

TEST(CombinationReportLayout, WithoutReactionsOrDeflectionsTheirRowsAndNotesAreLeftOut) {
    CombinationReport report = handMadeReport();
    report.reactions.clear();
    report.deflections = {};
    const std::string csv = envelopeCsvText(report);
    EXPECT_EQ(csv, handMadeCsv.substr(0, handMadeCsv.find("Rmax")));
    const std::string text = envelopeTableText(report);
    EXPECT_EQ(text.find("Rmax"), std::string::npos) << text;
    EXPECT_EQ(text.find("fmax"), std::string::npos) << text;
    EXPECT_EQ(text.find("Frecce"), std::string::npos) << text;
}

// L/f with L the reference length the engine gives (twice the cantilever's 1,5 m),
// and the limits in mm of that L: 5000 / 3,61 = 1385, 5000 / 250 = 20, 3000 / 250 =
// 12; a span that only rises has no L/f.
TEST(CombinationReportLayout, TheDeflectionLinesSayWhatTheFiguresAreInEachState) {
    using Shown = DeflectionReport::Shown;
    struct Case {
        Shown shown;
        std::string state;
        double creep;
        std::vector<std::string> said;  // lines or parts of lines, in order
    };
    const std::string limits =
        "Limiti da confrontare (NTC 2018, 4.1.2.2.2; Circolare 2019, C4.1.2.2.2): L/250 per la combinazione quasi "
        "permanente a lungo termine, L/500 per la parte della freccia dopo la costruzione dei tramezzi.";
    const std::vector<std::string> rows = {"Campata  L [m]  fmax [mm]   L/f  L/250 [mm]  L/500 [mm]",
                                           "      1   5,00       3,61  1385       20,00       10,00",
                                           "      2   3,00      -1,20     -       12,00        6,00",
                                           "L: la luce della campata, il doppio della sua per uno sbalzo.", limits};
    std::vector<Case> cases = {
        {Shown::shortTerm, "SLE rara", 0, {"Frecce SLE rara: elastiche, sulla sezione non fessurata, a breve termine."}},
        {Shown::shortTerm,
         "SLE quasi permanente",
         0,
         {"Frecce SLE quasi permanente: elastiche, sulla sezione non fessurata, a breve termine (a lungo termine con "
          "--viscosita PHI)."}},
        {Shown::longTerm,
         "SLE quasi permanente",
         2.5,
         {"Frecce SLE quasi permanente a lungo termine: EI / (1 + φ) con φ = 2,5 (--viscosita), sulla sezione non "
          "fessurata, molle e cedimenti come sono."}},
    };
    for (Case& c : cases) c.said.insert(c.said.end(), rows.begin(), rows.end());
    cases.push_back({Shown::relativeStiffness,
                     "SLE frequente",
                     0,
                     {"Frecce: non calcolate, le rigidezze sono relative: servono le EI in kNm² (ei, o la sezione "
                      "con il calcestruzzo, in un file di trave)."}});
    cases.push_back({Shown::notAsked, "SLU", 0, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state + " " + std::to_string(static_cast<int>(c.shown)));
        DeflectionReport d = handMadeReport().deflections;
        d.shown = c.shown;
        d.state = c.state;
        d.creep = c.creep;
        if (c.shown == Shown::relativeStiffness || c.shown == Shown::notAsked) d.spans.clear();
        std::string expected;
        for (const std::string& line : c.said) expected += line + "\n";
        EXPECT_EQ(deflectionText(d), expected);
    }
}

TEST(CombinationReportLayout, TheDeflectionCaptionSaysTheStateAndTheLongTerm) {
    DeflectionReport d;
    d.state = "SLE rara";
    d.shown = DeflectionReport::Shown::shortTerm;
    EXPECT_EQ(deflectionCaption(d), "Frecce SLE rara [mm]");
    d.state = "SLE quasi permanente";
    d.shown = DeflectionReport::Shown::longTerm;
    EXPECT_EQ(deflectionCaption(d), "Frecce SLE quasi permanente a lungo termine [mm]");
}

// The scale nearest, on a logarithmic ruler, to the one that draws the largest
// deflection 2 cm deep: 12,3 mm wants 6,15 mm a cm, 5 is nearer than 10.
TEST(DeflectionScale, ARoundScaleDrawsTheLargestDeflectionAboutTwoCentimetresDeep) {
    const struct {
        double largest, scale;
    } cases[] = {{40, 20}, {12.3, 5}, {3, 2}, {2, 1}, {0.1, 0.05}, {1000, 500}, {150, 100}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.largest);
        const double scale = deflectionScaleFor(c.largest);
        EXPECT_DOUBLE_EQ(scale, c.scale);
        if (c.largest > 0) {
            EXPECT_GE(c.largest / scale, 2 / 2.5);
            EXPECT_LE(c.largest / scale, 2 * 2.5);
        }
    }
}

}  // namespace
