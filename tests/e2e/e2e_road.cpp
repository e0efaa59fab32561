// The whole program in a real terminal (tmux at 80x25), driven by key presses: the
// road of one drawing from the start screen to the DXF file, saving a beam and
// drawing it again from its data file in a new run, paging back through every
// screen, the file errors on the real file system, and the files written under an
// Italian locale.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
using namespace e2e;
namespace fs = std::filesystem;

// A field of `width` cells holding the (ASCII) text, its empty cells shaded.
std::string inField(const std::string& text, int width) {
    return text + shades(width - static_cast<int>(text.size()));
}

const fs::path fixtures = fs::path(__FILE__).parent_path().parent_path() / "fixtures";

std::string fixtureBytes(const std::string& name) {
    std::ifstream in(fixtures / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The data file of the overview's beam with the options TRAVE is drawn with.
const std::string overviewDataFile =
    " 2 ,2, 1 ,1, 5 ,5, 4.5 ,4.5, 10 ,10, 0 ,0,-20 ,-20, 10 ,10,-20 ,-20, 0 ,0, 100 ,100, 50 ,50, 0 ,TRAVE,S, 3 "
    ",3, 50 ,50,EOF";

// Byte comparison that names the first difference instead of printing both files.
testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return testing::AssertionFailure() << actual.size() << " bytes, expected " << expected.size()
                                       << "; first difference at byte " << at << ": \""
                                       << actual.substr(at, 40) << "\" instead of \"" << expected.substr(at, 40)
                                       << "\"";
}

// --- the screens' fixed texts -------------------------------------------------

const char* const startUseLabel = " Vuoi utilizzare dati registrati in un file [S/N]: ";
const char* const startSaveLabel = " Vuoi registrare i dati di input in un file [S/N]: ";
const char* const countsSpanLabel = "Inserisci il  numero   delle   Campate (max 19)";
const char* const lengthsTitle = "  LUNGHEZZA DELLE CAMPATE  ";
const char* const loadsTitle = "  CONDIZIONE DI CARICO NUMERO ";
const char* const optionsShearLabel = " Vuoi disegnare il Diagramma del Taglio        [s/n] = ";
const char* const elapsedLabel = " Tempo Di Elaborazione [h:m:s] = ";
const char* const waitMessage = " Attendere Prego ";
const char* const enterPrompt = " Premi \u25C4\u2500\u2518 per continuare ";

testing::AssertionResult shows(const Session& session, int row, int column, const std::string& text,
                               Duration timeout = 5000ms) {
    if (session.waitForText(row, column, text, timeout)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << text << "\" not at row " << row << ", column " << column
                                       << "; row " << row << " is \"" << session.row(row) << "\"\n"
                                       << session.describe();
}

testing::AssertionResult cursorAt(const Session& session, int row, int column, Duration timeout = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (session.cursorRow() == row && session.cursorColumn() == column) return testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() > deadline)
            return testing::AssertionFailure() << "cursor at row " << session.cursorRow() << ", column "
                                               << session.cursorColumn() << ", expected row " << row
                                               << ", column " << column << "\n"
                                               << session.describe();
        std::this_thread::sleep_for(20ms);
    }
}

testing::AssertionResult bellsReach(const Session& session, int count, Duration timeout = 3000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (session.bellCount() >= count) return testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() > deadline)
            return testing::AssertionFailure() << session.bellCount() << " bells, expected at least " << count;
        std::this_thread::sleep_for(20ms);
    }
}

// Every test begins here: the start screen is really on the screen.
void expectStartScreen(const Session& session) {
    ASSERT_TRUE(shows(session, 5, 12, startTitle));
    ASSERT_TRUE(shows(session, 10, 5, startUseLabel));
}


// --- a beam as the user types it ---------------------------------------------------

struct TypedLoad {
    std::string q, ms, md;
};

struct TypedBeam {
    std::vector<std::string> lengths;
    std::vector<std::vector<TypedLoad>> conditions;  // [condition][span]
    std::string drawShear, momentScale, shearScale, lengthScale, axisDistance, hatched, dxfName;
};

// The beam of the overview, drawn as tests/fixtures/TRAVE.DXF.
TypedBeam overviewBeam() {
    TypedBeam beam;
    beam.lengths = {"5", "4.5"};
    beam.conditions = {{{"10", "0", "-20"}, {"10", "-20", "0"}}};
    beam.drawShear = "S";
    beam.momentScale = "100";
    beam.shearScale = "50";
    beam.lengthScale = "50";
    beam.axisDistance = "3";
    beam.hatched = "S";
    beam.dxfName = "TRAVE";
    return beam;
}

// Start screen answers: an empty name answers "N".
void answerStartScreen(Session& session, const std::string& loadName, const std::string& saveName) {
    ASSERT_TRUE(cursorAt(session, 10, 58));
    if (loadName.empty()) {
        session.type("N");
        session.press("Enter");
    } else {
        session.type("S");
        session.press("Enter");
        ASSERT_TRUE(cursorAt(session, 12, 47));
        session.type(loadName);
        session.press("Enter");
    }
    ASSERT_TRUE(cursorAt(session, 14, 58));
    if (saveName.empty()) {
        session.type("N");
    } else {
        session.type("S");
        session.press("Enter");
        ASSERT_TRUE(cursorAt(session, 16, 47));
        session.type(saveName);
    }
    session.press("NPage");
}

void typeCounts(Session& session, const TypedBeam& beam) {
    ASSERT_TRUE(shows(session, 14, 10, countsSpanLabel));
    session.type(std::to_string(beam.lengths.size()));
    session.press("Enter");
    session.type(std::to_string(beam.conditions.size()));
    session.press("NPage");
}

// Types every length; the last one ends with `lastKey`.
void typeLengths(Session& session, const TypedBeam& beam, const std::string& lastKey = "NPage") {
    ASSERT_TRUE(shows(session, 2, 27, lengthsTitle));
    for (std::size_t s = 0; s < beam.lengths.size(); ++s) {
        session.type(beam.lengths[s]);
        session.press(s + 1 < beam.lengths.size() ? "Enter" : lastKey);
    }
}

std::string twoColumns(int n) { return (n < 10 ? " " : "") + std::to_string(n); }

testing::AssertionResult onLoadsPage(const Session& session, int condition) {
    if (auto title = shows(session, 1, 23, loadsTitle); !title) return title;
    return shows(session, 1, 54, twoColumns(condition));
}

// Types the three values of every span on the page of one condition (1-based);
// the last one ends with `lastKey`.
void typeLoadsPage(Session& session, const TypedBeam& beam, int condition, const std::string& lastKey = "NPage") {
    ASSERT_TRUE(onLoadsPage(session, condition));
    const auto& page = beam.conditions[static_cast<std::size_t>(condition - 1)];
    for (std::size_t s = 0; s < page.size(); ++s) {
        for (const std::string* value : {&page[s].q, &page[s].ms, &page[s].md}) {
            session.type(*value);
            const bool last = s + 1 == page.size() && value == &page[s].md;
            session.press(last ? lastKey : "Enter");
        }
    }
}

void typeLoads(Session& session, const TypedBeam& beam) {
    for (int c = 1; c <= static_cast<int>(beam.conditions.size()); ++c)
        ASSERT_NO_FATAL_FAILURE(typeLoadsPage(session, beam, c));
}

void typeOptions(Session& session, const TypedBeam& beam, const std::string& lastKey = "NPage") {
    ASSERT_TRUE(shows(session, 6, 2, optionsShearLabel));
    ASSERT_TRUE(cursorAt(session, 6, 60));
    const bool shear = beam.drawShear == "S";
    for (const std::string* value : {&beam.drawShear, &beam.momentScale, &beam.shearScale, &beam.lengthScale,
                                     &beam.axisDistance, &beam.hatched}) {
        if (!shear && (value == &beam.shearScale || value == &beam.axisDistance)) continue;
        session.type(*value);
        session.press("Enter");
    }
    ASSERT_TRUE(cursorAt(session, 18, 29));
    session.type(beam.dxfName);
    session.press(lastKey);
}

// From the counts screen to the drawing options screen, left with `lastKey`.
void typeBeam(Session& session, const TypedBeam& beam, const std::string& lastKey = "NPage") {
    ASSERT_NO_FATAL_FAILURE(typeCounts(session, beam));
    ASSERT_NO_FATAL_FAILURE(typeLengths(session, beam));
    ASSERT_NO_FATAL_FAILURE(typeLoads(session, beam));
    ASSERT_NO_FATAL_FAILURE(typeOptions(session, beam, lastKey));
}

// --- what the screens show again -----------------------------------------------------

void expectCounts(const Session& session, const TypedBeam& beam) {
    ASSERT_TRUE(shows(session, 14, 10, countsSpanLabel));
    EXPECT_EQ(session.textAt(14, 60, 2), inField(std::to_string(beam.lengths.size()), 2));
    EXPECT_EQ(session.textAt(16, 60, 2), inField(std::to_string(beam.conditions.size()), 2));
}

void expectLengths(const Session& session, const TypedBeam& beam) {
    ASSERT_TRUE(shows(session, 2, 27, lengthsTitle));
    for (std::size_t s = 0; s < beam.lengths.size(); ++s)
        EXPECT_EQ(session.textAt(static_cast<int>(s) + 5, 50, 6), inField(beam.lengths[s], 6)) << "span " << s + 1;
}

void expectLoadsPage(const Session& session, const TypedBeam& beam, int condition) {
    ASSERT_TRUE(onLoadsPage(session, condition));
    const auto& page = beam.conditions[static_cast<std::size_t>(condition - 1)];
    for (std::size_t s = 0; s < page.size(); ++s) {
        const int row = static_cast<int>(s) + 5;
        EXPECT_EQ(session.textAt(row, 31, 6), inField(page[s].q, 6)) << "Q of span " << s + 1;
        EXPECT_EQ(session.textAt(row, 53, 6), inField(page[s].ms, 6)) << "MS of span " << s + 1;
        EXPECT_EQ(session.textAt(row, 73, 6), inField(page[s].md, 6)) << "MD of span " << s + 1;
    }
}

// The shear answer is drawn only once its field is entered: `onShearAnswer` says
// the screen opened there.
void expectOptions(const Session& session, const TypedBeam& beam, bool onShearAnswer = true) {
    ASSERT_TRUE(shows(session, 6, 2, optionsShearLabel));
    if (onShearAnswer) {
        ASSERT_TRUE(shows(session, 6, 60, beam.drawShear));
    }
    EXPECT_EQ(session.textAt(8, 60, 5), inField(beam.momentScale, 5));
    EXPECT_EQ(session.textAt(10, 60, 5), inField(beam.shearScale, 5));
    EXPECT_EQ(session.textAt(12, 60, 5), inField(beam.lengthScale, 5));
    EXPECT_EQ(session.textAt(14, 60, 5), inField(beam.axisDistance, 5));
    EXPECT_EQ(session.textAt(16, 60, 1), beam.hatched);
    EXPECT_EQ(session.textAt(18, 29, 36), inField(beam.dxfName, 36));
}

// After a drawing: the processing time once on the next start screen.
void expectElapsedTime(const Session& session) {
    ASSERT_TRUE(shows(session, 20, 19, elapsedLabel, 15000ms));
    const std::string time = session.textAt(20, 52, 9);
    EXPECT_TRUE(std::regex_match(time, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2} "))) << "\"" << time << "\"";
    EXPECT_EQ(session.textAt(5, 12, 55), startTitle);
    EXPECT_EQ(session.textAt(10, 5, 51), startUseLabel);
}

// Any key takes the time away; ESC then ends the program with status 0.
void dismissTimeAndQuit(Session& session) {
    session.press("Enter");
    ASSERT_TRUE(shows(session, 20, 19, std::string(46, ' ')));
    ASSERT_TRUE(cursorAt(session, 10, 58));
    session.press("Escape");
    const std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << session.describe();
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(session.stderrText(), "");
    expectTerminalRestored(session);
}

void copyInto(const Session& session, const std::string& name, const std::string& bytes) {
    std::ofstream(session.directory() / name, std::ios::binary) << bytes;
}

// --- the road of one drawing -------------------------------------------------------

TEST(Road, OneDrawingFromTheStartScreenToTheDxfFile) {
    const std::string expectedDxf = fixtureBytes("TRAVE.DXF");
    ASSERT_FALSE(expectedDxf.empty()) << "no fixture in " << fixtures;
    Session session;
    ASSERT_NO_FATAL_FAILURE(expectStartScreen(session));
    ASSERT_NO_FATAL_FAILURE(answerStartScreen(session, "", ""));
    ASSERT_NO_FATAL_FAILURE(typeBeam(session, overviewBeam()));
    ASSERT_NO_FATAL_FAILURE(expectElapsedTime(session));
    EXPECT_TRUE(sameBytes(session.readFile("TRAVE.DXF"), expectedDxf)) << "TRAVE.DXF against the fixture";
    EXPECT_FALSE(fs::exists(session.directory() / "TRAVE.cad")) << "no data file was asked for";
    EXPECT_EQ(session.bellCount(), 0) << "no key of the road is refused";
    // The answers of the pass stay on the next start screen.
    EXPECT_EQ(session.textAt(10, 58, 1), "N");
    EXPECT_EQ(session.textAt(14, 58, 1), "N");
    ASSERT_NO_FATAL_FAILURE(dismissTimeAndQuit(session));
}

// A data file whose numbers and texts disagree: the screens show the texts and,
// passed through field by field, take every number from its text; `veldra
// disegna` reads the file the same way, so its bare drawing is byte for byte the
// one the screens write. A text the field reads as another number (it drops a
// character) is still taken by the screens, and refused by the tool naming the
// field, which writes nothing.
TEST(Road, AFileWhoseNumbersAndTextsDisagreeIsDrawnByTheScreensAsTheToolDrawsIt) {
    const std::string example = fixtureBytes("../../esempi/TRAVE.cad");
    ASSERT_FALSE(example.empty());
    const auto replaced = [&](std::vector<std::pair<std::string, std::string>> changes) {
        std::string bytes = example;
        for (const auto& [from, to] : changes) {
            const std::size_t at = bytes.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) bytes.replace(at, from.size(), to);
        }
        return bytes;
    };
    const std::string notHeld =
        " non \u00e8 un numero che la schermata terrebbe com'\u00e8 scritto (al pi\u00f9 6 caratteri: cifre, un "
        "punto, il segno meno all'inizio): ";
    struct Case {
        const char* name;
        std::string bytes;
        std::string toolRefusal;  // empty: the tool draws what the screens draw
    } cases[] = {
        {"a span length of 5 written as 7", replaced({{" 5 ,5,", " 5 ,7,"}}), ""},
        {"loads", replaced({{" 10 ,10, 0 ,0,-20 ,-20,", " 10 ,12, 0 ,-5,-20 ,-20,"}}), ""},
        {"an empty text", replaced({{" 4.5 ,4.5,", " 4.5 ,,"}}), ""},
        {"the options", replaced({{" 100 ,100,", " 100 ,50,"}, {",S, 3 ,3, 50 ,50,", ",s, 3 ,100, 50 ,25,"}}), ""},
        {"a letter the field drops", replaced({{" 5 ,5,", " 5 ,7x,"}}),
         "veldra: DATI.cad: il campo 6" + notHeld + "\"7x\" (testo della lunghezza della campata 1)\n"},
        {"an exponent the field drops", replaced({{" 10 ,10, 0 ,0,", " 10 ,1E1, 0 ,0,"}}),
         "veldra: DATI.cad: il campo 10" + notHeld + "\"1E1\" (testo di Q della campata 1, condizione di carico 1)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        copyInto(session, "DATI.cad", c.bytes);
        ASSERT_NO_FATAL_FAILURE(expectStartScreen(session));
        ASSERT_NO_FATAL_FAILURE(answerStartScreen(session, "DATI", ""));
        ASSERT_TRUE(shows(session, 14, 10, countsSpanLabel));
        session.pressKeys({"Enter", "Enter", "NPage"});
        ASSERT_TRUE(shows(session, 2, 27, lengthsTitle));
        session.pressKeys({"Enter", "Enter", "NPage"});
        ASSERT_TRUE(onLoadsPage(session, 1));
        session.pressKeys({"Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "NPage"});
        ASSERT_TRUE(shows(session, 6, 2, optionsShearLabel));
        session.pressKeys({"Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "NPage"});
        ASSERT_NO_FATAL_FAILURE(expectElapsedTime(session));
        EXPECT_EQ(session.bellCount(), 0) << "every field let go";
        const ProcessResult tool = runProgram(VELDRA_BINARY, {"disegna", "DATI", "-o", "TOOL.DXF"},
                                              session.directory().string());
        const std::string screens = session.readFile("TRAVE.DXF");
        EXPECT_FALSE(screens.empty());
        EXPECT_FALSE(sameBytes(fixtureBytes("TRAVE.DXF"), screens)) << "the texts changed the drawing";
        if (c.toolRefusal.empty()) {
            ASSERT_EQ(tool.status, 0) << tool.err;
            EXPECT_TRUE(sameBytes(session.readFile("TOOL.DXF"), screens)) << "the tool's drawing against the screens'";
        } else {
            EXPECT_EQ(tool.status, 1);
            EXPECT_EQ(tool.err, c.toolRefusal);
            EXPECT_FALSE(fs::exists(session.directory() / "TOOL.DXF"));
        }
        ASSERT_NO_FATAL_FAILURE(dismissTimeAndQuit(session));
    }
}

TEST(Road, SavedBeamIsReadBackInANewRunAndDrawnAgain) {
    const std::string expectedDxf = fixtureBytes("TRAVE.DXF");
    ASSERT_FALSE(expectedDxf.empty()) << "no fixture in " << fixtures;
    std::string saved;
    {
        Session first;
        ASSERT_NO_FATAL_FAILURE(expectStartScreen(first));
        ASSERT_NO_FATAL_FAILURE(answerStartScreen(first, "", "TRAVE"));
        ASSERT_NO_FATAL_FAILURE(typeBeam(first, overviewBeam()));
        ASSERT_NO_FATAL_FAILURE(expectElapsedTime(first));
        saved = first.readFile("TRAVE.cad");
        EXPECT_EQ(saved, overviewDataFile);
        EXPECT_EQ(first.bellCount(), 0) << "a data file to save that does not exist yet passes silently";
        EXPECT_TRUE(sameBytes(first.readFile("TRAVE.DXF"), expectedDxf)) << "first run";
        ASSERT_NO_FATAL_FAILURE(dismissTimeAndQuit(first));
    }

    // A new run reads the file and saves it again under another name.
    Session second;
    copyInto(second, "TRAVE.cad", saved);
    ASSERT_NO_FATAL_FAILURE(expectStartScreen(second));
    ASSERT_NO_FATAL_FAILURE(answerStartScreen(second, "TRAVE", "COPIA"));
    // Every screen shows what the file held; PgDn takes it as it is.
    const TypedBeam beam = overviewBeam();
    ASSERT_NO_FATAL_FAILURE(expectCounts(second, beam));
    second.press("NPage");
    ASSERT_NO_FATAL_FAILURE(expectLengths(second, beam));
    second.press("NPage");
    ASSERT_NO_FATAL_FAILURE(expectLoadsPage(second, beam, 1));
    second.press("NPage");
    ASSERT_NO_FATAL_FAILURE(expectOptions(second, beam));
    second.press("NPage");
    ASSERT_NO_FATAL_FAILURE(expectElapsedTime(second));
    EXPECT_TRUE(sameBytes(second.readFile("TRAVE.DXF"), expectedDxf)) << "drawn from the data file";
    EXPECT_EQ(second.readFile("COPIA.cad"), overviewDataFile) << "saved again after reading";
    EXPECT_EQ(second.readFile("TRAVE.cad"), overviewDataFile) << "the file read is left as it was";
    ASSERT_NO_FATAL_FAILURE(dismissTimeAndQuit(second));
}

// An Italian engineer types the decimal comma: the field shows a point and the data
// file and the drawing are those of "4.5".
TEST(Road, DecimalCommaInASpanLengthIsSavedAsAPoint) {
    const std::string expectedDxf = fixtureBytes("TRAVE.DXF");
    ASSERT_FALSE(expectedDxf.empty()) << "no fixture in " << fixtures;
    TypedBeam beam = overviewBeam();
    beam.lengths = {"5", "4,5"};
    Session session;
    ASSERT_NO_FATAL_FAILURE(expectStartScreen(session));
    ASSERT_NO_FATAL_FAILURE(answerStartScreen(session, "", "TRAVE"));
    ASSERT_NO_FATAL_FAILURE(typeCounts(session, beam));
    ASSERT_NO_FATAL_FAILURE(typeLengths(session, beam, "Enter"));
    ASSERT_TRUE(shows(session, 6, 50, inField("4.5", 6)));
    session.press("NPage");
    ASSERT_NO_FATAL_FAILURE(typeLoads(session, beam));
    ASSERT_NO_FATAL_FAILURE(typeOptions(session, beam));
    ASSERT_NO_FATAL_FAILURE(expectElapsedTime(session));
    EXPECT_EQ(session.readFile("TRAVE.cad"), overviewDataFile);
    EXPECT_TRUE(sameBytes(session.readFile("TRAVE.DXF"), expectedDxf));
    EXPECT_EQ(session.bellCount(), 0) << "the comma is taken without the tone";
    ASSERT_NO_FATAL_FAILURE(dismissTimeAndQuit(session));
}

// --- paging back ------------------------------------------------------------------

TEST(Navigation, PageUpFromEveryScreenLandsOnTheScreenBeforeWithAllInputKept) {
    TypedBeam beam = overviewBeam();
    beam.conditions.push_back({{"5", "1.5", "-7"}, {"-3", "2", "4"}});
    Session session;
    ASSERT_NO_FATAL_FAILURE(expectStartScreen(session));

    // The start screen refuses PgUp with the tone and edits the same answer field
    // again, even when its "N" passed over the name below it: the S typed next
    // lands in the answer, and Enter goes on to the name.
    session.type("N");
    session.press("PPage");
    ASSERT_TRUE(bellsReach(session, 1));
    session.type("S");
    session.press("Enter");
    ASSERT_TRUE(cursorAt(session, 12, 47));
    EXPECT_EQ(session.textAt(10, 58, 1), "S");
    EXPECT_EQ(session.textAt(12, 47, 33), shades(33));
    session.press("Up");
    ASSERT_TRUE(cursorAt(session, 10, 58));
    session.type("N");
    session.press("Enter");
    ASSERT_TRUE(cursorAt(session, 14, 58)) << "the name of the file to read is passed over";
    session.type("S");
    session.press("Enter");
    ASSERT_TRUE(cursorAt(session, 16, 47));
    session.type("KEEP");
    session.press("NPage");

    // Counts -> start screen.
    ASSERT_TRUE(shows(session, 14, 10, countsSpanLabel));
    session.type("2");
    session.press("Enter");
    session.type("2");
    session.press("PPage");
    ASSERT_TRUE(shows(session, 14, 5, startSaveLabel));
    ASSERT_TRUE(cursorAt(session, 10, 58));
    EXPECT_EQ(session.textAt(10, 58, 1), "N");
    EXPECT_EQ(session.textAt(12, 47, 33), shades(33));
    EXPECT_EQ(session.textAt(14, 58, 1), "S");
    EXPECT_EQ(session.textAt(16, 47, 33), inField("KEEP", 33));
    session.press("NPage");
    ASSERT_NO_FATAL_FAILURE(expectCounts(session, beam));
    session.press("NPage");

    // Span lengths -> counts, the start screen passed over.
    ASSERT_TRUE(shows(session, 2, 27, lengthsTitle));
    // The field being edited is all shade; the other one shows its placeholder.
    EXPECT_EQ(session.textAt(5, 50, 6), shades(6)) << "nothing typed yet";
    EXPECT_EQ(session.textAt(6, 50, 6), "0" + shades(5)) << "nothing typed yet";
    ASSERT_NO_FATAL_FAILURE(typeLengths(session, beam, "PPage"));
    ASSERT_NO_FATAL_FAILURE(expectCounts(session, beam));
    session.press("NPage");
    ASSERT_NO_FATAL_FAILURE(expectLengths(session, beam));
    session.press("NPage");

    // Load conditions: PgUp turns back a page, and from condition 1 goes to the
    // span lengths; forwards again it opens on condition 1.
    ASSERT_NO_FATAL_FAILURE(typeLoadsPage(session, beam, 1));
    ASSERT_NO_FATAL_FAILURE(typeLoadsPage(session, beam, 2, "PPage"));
    ASSERT_NO_FATAL_FAILURE(expectLoadsPage(session, beam, 1));
    session.press("PPage");
    ASSERT_NO_FATAL_FAILURE(expectLengths(session, beam));
    session.press("NPage");
    ASSERT_NO_FATAL_FAILURE(expectLoadsPage(session, beam, 1));
    session.press("NPage");
    ASSERT_NO_FATAL_FAILURE(expectLoadsPage(session, beam, 2));
    session.press("NPage");

    // Drawing options -> the last load condition.
    ASSERT_NO_FATAL_FAILURE(typeOptions(session, beam, "PPage"));
    ASSERT_NO_FATAL_FAILURE(expectLoadsPage(session, beam, 2));
    // The number stands right-aligned over the title's own digit.
    EXPECT_EQ(session.textAt(1, 23, 34), "  CONDIZIONE DI CARICO NUMERO   2 ");
    session.press("NPage");
    ASSERT_NO_FATAL_FAILURE(expectOptions(session, beam));

    session.press("Escape");
    ASSERT_EQ(session.waitForExit(), 0) << session.describe();
    EXPECT_FALSE(fs::exists(session.directory() / "TRAVE.DXF")) << "paging never draws";
    EXPECT_FALSE(fs::exists(session.directory() / "KEEP.cad")) << "paging never saves";
    expectTerminalRestored(session);
}

// --- file errors ----------------------------------------------------------------------

// The recovery's message with the prompt, waiting for Enter.
void expectFileErrorMessage(const Session& session, int column, const std::string& message, int bellsBefore) {
    ASSERT_TRUE(shows(session, 21, column, message, 10000ms));
    ASSERT_TRUE(shows(session, 23, 27, enterPrompt));
    EXPECT_TRUE(bellsReach(session, bellsBefore + 1)) << "the error tone";
}

// A pipe named like the drawing would hold the probe until something opened its
// other end: it is refused at once as a name that cannot be opened that way, and
// after Enter the options screen is back on the name.
TEST(FileErrors, APipeNamedLikeTheDrawingIsRefusedWithoutWaiting) {
    Session session;
    const fs::path fifo = session.directory() / "TRAVE.DXF";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_NO_FATAL_FAILURE(expectStartScreen(session));
    ASSERT_NO_FATAL_FAILURE(answerStartScreen(session, "", ""));
    ASSERT_NO_FATAL_FAILURE(typeBeam(session, overviewBeam()));
    ASSERT_NO_FATAL_FAILURE(
        expectFileErrorMessage(session, 14, " Errore di accesso al percorso di ricerca del file ", 0));
    EXPECT_NE(session.textAt(22, 31, 17), waitMessage) << "refused in the probe, before the drawing";
    session.press("Enter");
    ASSERT_TRUE(cursorAt(session, 18, 29)) << session.describe();
    EXPECT_EQ(session.textAt(21, 1, 80), std::string(80, ' '));
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe stays as it was";
    for (const std::string& name : filesIn(session.directory()))
        EXPECT_EQ(name.find("TRAVE.DXF.tmp"), std::string::npos) << name;
    session.press("Escape");
    ASSERT_EQ(session.waitForExit(), 0) << session.describe();
}

TEST(FileErrors, DataFileToReadThatDoesNotExistBringsBackTheStartScreenOnItsName) {
    Session session;
    ASSERT_NO_FATAL_FAILURE(expectStartScreen(session));
    ASSERT_NO_FATAL_FAILURE(answerStartScreen(session, "NOFILE", ""));
    ASSERT_NO_FATAL_FAILURE(expectFileErrorMessage(session, 31, " File non trovato ", 0));
    // Only Enter ends the wait.
    session.type("x");
    session.pressKeys({"NPage", "F1", "Up", "Escape"});
    session.waitForQuiet(300ms);
    EXPECT_EQ(session.textAt(21, 31, 18), " File non trovato ") << session.describe();
    EXPECT_EQ(session.textAt(23, 27, 26), enterPrompt);
    ASSERT_FALSE(session.hasExited()) << session.describe();
    session.press("Enter");
    ASSERT_TRUE(cursorAt(session, 12, 47)) << "the name of the file to read";
    ASSERT_TRUE(shows(session, 21, 1, std::string(80, ' '))) << "the start screen is drawn anew";
    EXPECT_EQ(session.textAt(5, 12, 55), startTitle);
    EXPECT_EQ(session.textAt(10, 58, 1), "S");
    EXPECT_EQ(session.textAt(12, 47, 33), inField("NOFILE", 33));
    EXPECT_EQ(session.textAt(14, 58, 1), "N");
    session.press("Escape");
    ASSERT_EQ(session.waitForExit(), 0) << session.describe();
    EXPECT_EQ(session.stderrText(), "");
}

TEST(FileErrors, DxfNameInADirectoryThatDoesNotExistBringsBackTheOptionsScreen) {
    const std::string expectedDxf = fixtureBytes("TRAVE.DXF");
    ASSERT_FALSE(expectedDxf.empty()) << "no fixture in " << fixtures;
    TypedBeam beam = overviewBeam();
    beam.dxfName = "NODIR\\TRAVE";
    Session session;
    ASSERT_NO_FATAL_FAILURE(expectStartScreen(session));
    ASSERT_NO_FATAL_FAILURE(answerStartScreen(session, "", ""));
    ASSERT_NO_FATAL_FAILURE(typeBeam(session, beam));
    ASSERT_NO_FATAL_FAILURE(expectFileErrorMessage(session, 23, " Percorso di ricerca non trovato ", 0));
    EXPECT_NE(session.textAt(22, 31, 17), waitMessage) << "the name is probed before the drawing begins";
    session.press("Enter");
    // Back on the options screen, on the name, with everything as it was typed.
    ASSERT_TRUE(cursorAt(session, 18, 29));
    ASSERT_NO_FATAL_FAILURE(expectOptions(session, beam, false));
    EXPECT_EQ(session.textAt(6, 60, 1), " ") << "the shear answer is not entered yet";
    EXPECT_EQ(session.textAt(21, 1, 80), std::string(80, ' '));
    // Mending the name draws the beam typed before; Enter goes round to the shear
    // answer, which shows the answer typed.
    session.pressKeys({"DC", "DC", "DC", "DC", "DC", "DC"});
    ASSERT_TRUE(shows(session, 18, 29, inField("TRAVE", 36)));
    session.press("Enter");
    ASSERT_TRUE(cursorAt(session, 6, 60));
    EXPECT_EQ(session.textAt(6, 60, 1), "S");
    session.press("NPage");
    ASSERT_NO_FATAL_FAILURE(expectElapsedTime(session));
    EXPECT_TRUE(sameBytes(session.readFile("TRAVE.DXF"), expectedDxf)) << "TRAVE.DXF against the fixture";
    EXPECT_FALSE(fs::exists(session.directory() / "NODIR"));
    ASSERT_NO_FATAL_FAILURE(dismissTimeAndQuit(session));
}

TEST(FileErrors, FullDiskWhileDrawingIsReportedAndTheNextPassFollows) {
    TypedBeam beam = overviewBeam();
    beam.dxfName = "FULL";
    Session session;
    fs::create_symlink("/dev/full", session.directory() / "FULL.DXF");
    ASSERT_NO_FATAL_FAILURE(expectStartScreen(session));
    ASSERT_NO_FATAL_FAILURE(answerStartScreen(session, "", ""));
    ASSERT_NO_FATAL_FAILURE(typeBeam(session, beam));
    ASSERT_NO_FATAL_FAILURE(expectFileErrorMessage(session, 33, " Disco pieno ", 0));
    // The drawing began after the wait message; the report ends it.
    EXPECT_EQ(session.textAt(22, 1, 80), std::string(80, ' '));
    session.press("Enter");
    ASSERT_NO_FATAL_FAILURE(expectElapsedTime(session));
    EXPECT_TRUE(fs::is_symlink(session.directory() / "FULL.DXF")) << "the drawing is written through the link";
    ASSERT_NO_FATAL_FAILURE(dismissTimeAndQuit(session));
}

// A truncated file, and counts beyond the tables (which the screens' reading
// once reported as the index of a table), each end the program with its report.
TEST(FileErrors, TruncatedDataFileStopsTheProgramWithTheStandardReport) {
    const struct {
        const char* name;
        std::string bytes;
        const char* report;
    } cases[] = {
        {"truncated", "2 ,2, 1 ,1, 5 ,5,", "veldra: BAD.cad: il file finisce prima del campo 7 (lunghezza della campata 2)\n"},
        {"20 spans", fixtureBytes("too_many_spans.cad"),
         "veldra: BAD.cad: il numero delle campate deve essere un intero da 1 a 19\n"},
        {"58 conditions", fixtureBytes("too_many_conditions.cad"),
         "veldra: BAD.cad: il numero delle condizioni di carico deve essere un intero da 1 a 57\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        Session session;
        copyInto(session, "BAD.cad", c.bytes);
        ASSERT_NO_FATAL_FAILURE(expectStartScreen(session));
        ASSERT_NO_FATAL_FAILURE(answerStartScreen(session, "BAD", ""));
        const std::optional<int> status = session.waitForExit();
        ASSERT_TRUE(status.has_value()) << session.describe();
        EXPECT_NE(*status, 0);
        EXPECT_EQ(session.stderrText(), c.report);
        EXPECT_EQ(session.bellCount(), 0) << "no Italian message, no tone";
        expectTerminalRestored(session);
    }
}

// --- the decimal comma ---------------------------------------------------------------

// An Italian locale (decimal comma) built into a directory of its own; empty when
// localedef cannot make one here.
class ItalianLocaleDirectory {
public:
    ItalianLocaleDirectory() {
        std::string pattern = (fs::temp_directory_path() / "veldra-locale-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        path_ = pattern;
        const CommandResult made =
            runCommand({"localedef", "-i", "it_IT", "-f", "UTF-8", (path_ / "it_IT.UTF-8").string()});
        const CommandResult check =
            runCommand({"env", "LOCPATH=" + path_.string(), "LC_ALL=it_IT.UTF-8", "locale", "decimal_point"});
        if (check.status == 0 && check.output == ",\n") {
            why_.clear();
            return;
        }
        why_ = "localedef could not make it_IT.UTF-8 (status " + std::to_string(made.status) + ": " + made.output +
               "; locale decimal_point gave \"" + check.output + "\")";
    }
    ~ItalianLocaleDirectory() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    // Why there is no locale; empty when there is one.
    const std::string& whyMissing() const { return why_; }

private:
    fs::path path_;
    std::string why_ = "no temporary directory for the locale";
};

struct LocaleCase {
    const char* name;
    std::string lang, lcAll, lcNumeric;
};

void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.name; }

class ItalianLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(ItalianLocale, DxfAndDataFilesAreTheBytesOfTheCLocale) {
    const ItalianLocaleDirectory locale;
    if (!locale.whyMissing().empty()) GTEST_SKIP() << locale.whyMissing();
    const std::string expectedDxf = fixtureBytes("TRAVE.DXF");
    ASSERT_FALSE(expectedDxf.empty()) << "no fixture in " << fixtures;

    SessionOptions options;
    options.lang = GetParam().lang;
    options.lcAll = GetParam().lcAll;
    options.environment.emplace_back("LOCPATH", locale.path().string());
    if (!GetParam().lcNumeric.empty()) options.environment.emplace_back("LC_NUMERIC", GetParam().lcNumeric);
    Session session(options);
    ASSERT_NO_FATAL_FAILURE(expectStartScreen(session));
    // The locale took: UTF-8 text, not the line-drawing letters of the C locale.
    EXPECT_EQ(session.textAt(12, 47, 33), shades(33));
    ASSERT_NO_FATAL_FAILURE(answerStartScreen(session, "", "TRAVE"));
    ASSERT_NO_FATAL_FAILURE(typeBeam(session, overviewBeam()));
    ASSERT_NO_FATAL_FAILURE(expectElapsedTime(session));
    // The fixture and the data file are what a run in the C locale writes.
    EXPECT_TRUE(sameBytes(session.readFile("TRAVE.DXF"), expectedDxf)) << "TRAVE.DXF against the fixture";
    EXPECT_EQ(session.readFile("TRAVE.cad"), overviewDataFile);
    ASSERT_NO_FATAL_FAILURE(dismissTimeAndQuit(session));
}

INSTANTIATE_TEST_SUITE_P(Variables, ItalianLocale,
                         testing::Values(LocaleCase{"LANG", "it_IT.UTF-8", "", ""},
                                         LocaleCase{"LC_ALL", "C.UTF-8", "it_IT.UTF-8", ""},
                                         LocaleCase{"LC_NUMERIC", "C.UTF-8", "", "it_IT.UTF-8"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
