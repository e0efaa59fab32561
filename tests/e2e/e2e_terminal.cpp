// The program in a real terminal (tmux at 80x25): it comes up, reads the keys of
// several terminal types, survives resizing, waits without using the processor, and
// leaves the terminal as it found it on every way out.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/e2e/tmux_harness.h"

namespace {
using namespace e2e;

// The start screen's fixed texts and its four fields.
constexpr int titleRow = 5;
constexpr int titleColumn = 12;
constexpr int useFileRow = 10;     // answer, column 58
constexpr int loadNameRow = 12;    // name, columns 47-79
constexpr int answerColumn = 58;
constexpr int nameColumn = 47;

SessionOptions inTerminal(const char* term) {
    SessionOptions options;
    options.term = term;
    return options;
}

SessionOptions inLocale(const std::string& lang, const std::string& lcAll) {
    SessionOptions options;
    options.lang = lang;
    options.lcAll = lcAll;
    return options;
}

// Every test begins here: the start screen is really on the screen.
void expectStartScreen(const Session& session) {
    ASSERT_TRUE(session.waitForText(titleRow, titleColumn, startTitle)) << session.describe();
    ASSERT_TRUE(session.waitForText(2, 36, " VELDRA ")) << session.describe();
}

// Answers "S" on the first field and goes on to the name of the file to read.
void openLoadNameField(Session& session) {
    session.type("S");
    session.press("Enter");
    ASSERT_TRUE(session.waitForText(useFileRow, answerColumn, "S")) << session.describe();
    session.waitForQuiet();
}

bool waitForBell(const Session& session, int bellsBefore) {
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (session.bellCount() <= bellsBefore) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}


TEST(Terminal, ComesUpOnTheAlternateScreenWithTheStartScreen) {
    Session session;
    expectStartScreen(session);
    EXPECT_EQ(session.textAt(6, 12, 56), "E DEL TAGLIO DI UNA TRAVE (MAX 19 CAMPATE)  CON AUTOCAD ");
    EXPECT_EQ(session.textAt(useFileRow, answerColumn, 1), shade);
    EXPECT_EQ(session.textAt(loadNameRow, nameColumn, 33), shades(33));
    EXPECT_EQ(session.textAt(25, 16, 6), " Pag\u2193 ");
    EXPECT_EQ(session.format("#{alternate_on}"), "1");
    // The first field waits with the cursor shown on it.
    EXPECT_EQ(session.format("#{cursor_flag}"), "1");
    EXPECT_EQ(session.cursorRow(), useFileRow);
    EXPECT_EQ(session.cursorColumn(), answerColumn);
}

struct SignalCase {
    const char* name;
    int signalNumber;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class RestoredAfterSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(RestoredAfterSignal, TerminalIsBackAndTheSignalEndsTheProgram) {
    Session session;
    expectStartScreen(session);
    openLoadNameField(session);
    session.signal(GetParam().signalNumber);
    const std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << session.describe();
    // The handler puts the terminal back, then the signal ends the process as usual.
    EXPECT_EQ(*status, 128 + GetParam().signalNumber);
    expectTerminalRestored(session);
}

INSTANTIATE_TEST_SUITE_P(Signals, RestoredAfterSignal,
                         testing::Values(SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGTERM", SIGTERM},
                                         SignalCase{"SIGHUP", SIGHUP}, SignalCase{"SIGQUIT", SIGQUIT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Terminal, FatalReportComesAfterTheTerminalIsRestored) {
    Session session;
    // A data file that ends before its first field: the standard report.
    std::ofstream(session.directory() / "X.cad").close();
    expectStartScreen(session);
    openLoadNameField(session);
    session.type("X");
    session.press("Enter");
    ASSERT_TRUE(session.waitForText(loadNameRow, nameColumn, "X" + shade)) << session.describe();
    session.type("N");
    session.press("PageDown");
    const std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << session.describe();
    EXPECT_EQ(*status, 1);
    const std::string report = session.stderrText();
    EXPECT_EQ(report.rfind("veldra: ", 0), 0u) << report;
    EXPECT_NE(report.find("X.cad"), std::string::npos) << report;
    EXPECT_EQ(report.find('\x1b'), std::string::npos) << "terminal output in the report: " << report;
    expectTerminalRestored(session);
}

// With stderr on the terminal itself the report must come after the normal screen
// is back, or it would vanish with the program's screen.
TEST(Terminal, FatalReportOnTheTerminalStaysVisibleAfterTheProgram) {
    SessionOptions options;
    options.stderrToFile = false;
    Session session(options);
    std::ofstream(session.directory() / "X.cad").close();
    expectStartScreen(session);
    openLoadNameField(session);
    session.type("X");
    session.press("Enter");
    ASSERT_TRUE(session.waitForText(loadNameRow, nameColumn, "X" + shade)) << session.describe();
    session.type("N");
    session.press("PageDown");
    ASSERT_EQ(session.waitForExit(), 1) << session.describe();
    session.sttyAfterExit();
    EXPECT_EQ(session.format("#{alternate_on}"), "0");
    const std::vector<std::string> rows = session.screen();
    int reportRow = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r].rfind("veldra: ", 0) == 0 && rows[r].find("X.cad") != std::string::npos)
            reportRow = static_cast<int>(r) + 1;
    EXPECT_NE(reportRow, 0) << session.describe();
    for (const std::string& r : rows) EXPECT_EQ(r.find("PROGRAMMA"), std::string::npos) << r;
}

TEST(Terminal, EscEndsTheProgramAtOnceWithStatusZero) {
    Session session;
    expectStartScreen(session);
    session.waitForQuiet();
    const auto pressed = std::chrono::steady_clock::now();
    session.press("Escape");
    const std::optional<int> status = session.waitForExit(3000ms);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
    ASSERT_TRUE(status.has_value()) << session.describe();
    EXPECT_EQ(*status, 0);
    // Curses would wait a whole second for the rest of an escape sequence.
    EXPECT_LT(took.count(), 700) << "ESC took " << took.count() << " ms";
    EXPECT_EQ(session.stderrText(), "");
    expectTerminalRestored(session);
}

TEST(Terminal, HelpBoxDrawsInUtf8) {
    Session session(inLocale("C.UTF-8", ""));
    expectStartScreen(session);
    session.press("F1");
    ASSERT_TRUE(session.waitForText(4, 16, "\u250C\u2500")) << session.describe();
    EXPECT_EQ(session.textAt(4, 65, 1), "\u2510");
    EXPECT_EQ(session.textAt(20, 16, 1), "\u2514");
    EXPECT_EQ(session.textAt(20, 65, 1), "\u2518");
    EXPECT_EQ(session.textAt(10, 16, 1), "\u2502");
    EXPECT_NE(session.row(19).find("Unit\u00E0 Grafica"), std::string::npos) << session.row(19);
    // The shade of the name field still shows right of the help window's shadow.
    EXPECT_EQ(session.textAt(loadNameRow, 68, 12), shades(12));
}

TEST(Terminal, HelpBoxDrawsWithTheAlternateCharacterSetInTheCLocale) {
    SessionOptions options = inLocale("", "C");
    options.term = "xterm";
    Session session(options);
    expectStartScreen(session);
    session.press("F1");
    // The VT100 line-drawing letters, selected with SO and SI.
    ASSERT_TRUE(session.waitForText(20, 16, "mqqq")) << session.describe();
    const std::string top = session.rowWithAttributes(4);
    EXPECT_NE(top.find("\x0elqqq"), std::string::npos) << top;
    EXPECT_NE(top.find("qk"), std::string::npos) << top;
    // The shade right of the help window's shadow: "a" while the alternate set is on.
    const std::string nameRow = session.rowWithAttributes(loadNameRow);
    const std::size_t shadeRun = nameRow.find("aaaaaaaaaaaa");
    ASSERT_NE(shadeRun, std::string::npos) << nameRow;
    const std::size_t shiftOut = nameRow.rfind('\x0e', shadeRun);
    ASSERT_NE(shiftOut, std::string::npos) << nameRow;
    EXPECT_EQ(nameRow.find('\x0f', shiftOut), std::string::npos) << nameRow;
    // No UTF-8 bytes reach a terminal whose locale cannot take them.
    const std::string all = session.screenWithAttributes();
    for (unsigned char c : all) ASSERT_LT(c, 0x80) << all;
    EXPECT_NE(session.row(19).find("Unita Grafica"), std::string::npos) << session.row(19);
}

// One key script: the editing keys of a name field, in every terminal type.
class KeysUnderTerm : public testing::TestWithParam<const char*> {};

TEST_P(KeysUnderTerm, EditingKeysAndFunctionKeysWork) {
    Session session(inTerminal(GetParam()));
    expectStartScreen(session);
    openLoadNameField(session);
    session.type("ABCD");
    ASSERT_TRUE(session.waitForText(loadNameRow, nameColumn, "ABCD" + shade)) << session.describe();
    session.press("Home");
    session.type("X");  // overwrites the A
    session.press("End");  // onto the D
    session.press("Left");
    session.press("DC");  // deletes the C
    session.press("Right");
    session.type("E");
    ASSERT_TRUE(session.waitForText(loadNameRow, nameColumn, "XBDE" + shade)) << session.describe();
    session.press("Home");
    session.press("IC");  // insert mode
    session.type("Z");
    ASSERT_TRUE(session.waitForText(loadNameRow, nameColumn, "ZXBDE" + shade)) << session.describe();
    // Keys no field takes are refused with the tone, never taken for ESC; so is a
    // character that code page 437 does not have.
    const std::vector<std::function<void()>> refused = {
        [&] { session.press("F2"); },         [&] { session.press("F5"); },
        [&] { session.press("F10"); },        [&] { session.press("F12"); },
        [&] { session.press("M-x"); },        [&] { session.type("\x1b[99~"); },
        [&] { session.type("\u20AC"); },
    };
    for (std::size_t k = 0; k < refused.size(); ++k) {
        const int bells = session.bellCount();
        refused[k]();
        EXPECT_TRUE(waitForBell(session, bells)) << "refused key " << k << " gave no tone";
    }
    session.type("W");
    ASSERT_TRUE(session.waitForText(loadNameRow, nameColumn, "ZWXBDE" + shade)) << session.describe();
    EXPECT_FALSE(session.hasExited()) << session.describe();
    // Up goes back to the answer; Down and PageDown go on.
    session.press("Up");
    session.waitForQuiet();
    EXPECT_EQ(session.cursorRow(), useFileRow);
    EXPECT_EQ(session.cursorColumn(), answerColumn);
    session.press("Down");
    session.waitForQuiet();
    EXPECT_EQ(session.cursorRow(), loadNameRow);
    EXPECT_EQ(session.cursorColumn(), nameColumn);
    // F1 opens the help, PageDown pages it, F1 closes it over the same screen.
    session.press("F1");
    ASSERT_TRUE(session.waitForText(4, 16, "\u250C")) << session.describe();
    session.press("NPage");
    session.waitForQuiet();
    session.press("F1");
    ASSERT_TRUE(session.waitForText(loadNameRow, 5, " Se SI'inserisci il nome del file .CAD: ")) << session.describe();
    EXPECT_EQ(session.textAt(loadNameRow, nameColumn, 7), "ZWXBDE" + shade);
    // "N" on both answers and PageDown lead on to the counts screen.
    session.press("Up");
    session.waitForQuiet();
    session.type("N");
    session.press("Down");
    ASSERT_TRUE(session.waitForText(loadNameRow, nameColumn, shades(33))) << session.describe();
    session.type("N");
    session.press("PageDown");
    ASSERT_TRUE(session.waitForText(14, 10, "Inserisci il  numero   delle   Campate (max 19)")) << session.describe();
    EXPECT_EQ(session.textAt(16, 10, 47), "Inserisci il n\u00B0 delle  Cond. di Carico (max 57)");
    EXPECT_EQ(session.textAt(25, 16, 6), " Pag\u2191 ");
    session.waitForQuiet();
    session.press("Escape");
    ASSERT_EQ(session.waitForExit(), 0) << session.describe();
}

INSTANTIATE_TEST_SUITE_P(Terms, KeysUnderTerm,
                         testing::Values("tmux-256color", "screen", "xterm", "xterm-256color"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(Terminal, BackspaceFromCtrlHAndDelAndTheBackspaceKeyAllDelete) {
    Session session;
    expectStartScreen(session);
    openLoadNameField(session);
    session.type("ABCD");
    ASSERT_TRUE(session.waitForText(loadNameRow, nameColumn, "ABCD" + shade)) << session.describe();
    session.press("C-h");
    ASSERT_TRUE(session.waitForText(loadNameRow, nameColumn, "ABC" + shade)) << "C-h: " << session.describe();
    session.press("BSpace");
    ASSERT_TRUE(session.waitForText(loadNameRow, nameColumn, "AB" + shade)) << "BSpace: " << session.describe();
    session.sendBytes({"7f"});
    ASSERT_TRUE(session.waitForText(loadNameRow, nameColumn, "A" + shade)) << "0x7f: " << session.describe();
    session.sendBytes({"08"});
    ASSERT_TRUE(session.waitForText(loadNameRow, nameColumn, shade + shade)) << "0x08: " << session.describe();
}

TEST(Terminal, TooSmallShowsANoticeAndGrowingBackRedrawsWithoutLosingKeys) {
    Session session;
    expectStartScreen(session);
    session.waitForQuiet();
    const std::string before = session.screenWithAttributes();

    session.resize(70, 20);
    ASSERT_TRUE(session.waitForText(1, 1, "Ingrandire la finestra ad almeno 80x25")) << session.describe();
    EXPECT_EQ(session.row(5).find("PROGRAMMA"), std::string::npos) << "the screen stays hidden while too small";
    session.resize(80, 25);
    ASSERT_TRUE(session.waitForText(titleRow, titleColumn, startTitle)) << session.describe();
    session.waitForQuiet();
    EXPECT_EQ(session.screenWithAttributes(), before);

    // Keys typed while the notice is up are kept for the screen.
    session.resize(79, 25);
    ASSERT_TRUE(session.waitForText(1, 1, "Ingrandire")) << session.describe();
    session.type("S");
    session.press("Enter");
    session.type("AB");
    session.waitForQuiet();
    session.resize(100, 30);
    ASSERT_TRUE(session.waitForText(loadNameRow, nameColumn, "AB" + shade)) << session.describe();
    EXPECT_EQ(session.textAt(useFileRow, answerColumn, 1), "S");
    // In a larger terminal the screen sits at the top-left corner.
    EXPECT_EQ(session.textAt(titleRow, titleColumn, 9), "PROGRAMMA");
    EXPECT_EQ(session.textAt(25, 3, 5), " ESC ");
    EXPECT_EQ(session.textAt(26, 1, 100), std::string(100, ' '));
    EXPECT_EQ(session.textAt(1, 81, 20), std::string(20, ' '));
    EXPECT_FALSE(session.hasExited());
}

TEST(Terminal, WaitingForAKeyUsesNoProcessorAndClosingThePaneEndsTheProgram) {
    Session session;
    expectStartScreen(session);
    session.waitForQuiet();
    const int pid = session.programPid();
    ASSERT_NE(pid, 0);
    const long before = session.cpuTicks();
    std::this_thread::sleep_for(3s);
    const long after = session.cpuTicks();
    ASSERT_GE(before, 0);
    ASSERT_GE(after, 0);
    EXPECT_LE(after - before, 2) << "ticks used while idle for 3 s";

    session.killPane();
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (std::filesystem::exists("/proc/" + std::to_string(pid)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid))) << "still running after the pane closed";
}

TEST(Terminal, WithoutATerminalTheProgramSaysSoAndEnds) {
    const CommandResult result = runWithoutTerminal();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "veldra: lo standard input e lo standard output devono essere un terminale\n");
}

struct UnusableTerm {
    const char* name;
    std::optional<std::string> term;
    const char* report;
};

void PrintTo(const UnusableTerm& c, std::ostream* out) { *out << c.name; }

class UnusableTerminalType : public testing::TestWithParam<UnusableTerm> {};

TEST_P(UnusableTerminalType, ReportedByTheProgramWithStatusOne) {
    SessionOptions options;
    options.term = GetParam().term;
    Session session(options);
    const std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << session.describe();
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(session.stderrText(), GetParam().report);
    expectTerminalRestored(session);
}

INSTANTIATE_TEST_SUITE_P(
    Terms, UnusableTerminalType,
    testing::Values(UnusableTerm{"bogus", std::string("bogus"),
                                 "veldra: tipo di terminale \"bogus\" (TERM) sconosciuto: nessuna descrizione utilizzabile\n"},
                    UnusableTerm{"unset", std::nullopt, "veldra: TERM non \u00e8 impostata: il tipo di terminale \u00e8 sconosciuto\n"},
                    UnusableTerm{"dumb", std::string("dumb"),
                                 "veldra: il tipo di terminale \"dumb\" (TERM) non sa posizionare il cursore\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Terminal, BrightColoursAreBoldOnAnEightColourTerminal) {
    Session session(inTerminal("screen"));
    expectStartScreen(session);
    session.waitForQuiet();
    // The title is bright white on blue: white, bold, on blue.
    const std::string title = session.rowWithAttributes(titleRow);
    EXPECT_NE(title.find("\x1b[1m"), std::string::npos) << title;
    EXPECT_NE(title.find("\x1b[37m"), std::string::npos) << title;
    EXPECT_NE(title.find("\x1b[44m"), std::string::npos) << title;
    // Black on light grey is not bold.
    const std::string legend = session.rowWithAttributes(25);
    EXPECT_NE(legend.find("\x1b[0m\x1b[30m\x1b[47m ESC "), std::string::npos) << legend;
}

TEST(Terminal, BrightColoursAreTheirOwnColoursOnASixteenColourTerminal) {
    Session session(inTerminal("tmux-256color"));
    expectStartScreen(session);
    session.waitForQuiet();
    const std::string title = session.rowWithAttributes(titleRow);
    EXPECT_NE(title.find("\x1b[97m"), std::string::npos) << title;
    EXPECT_NE(title.find("\x1b[44m"), std::string::npos) << title;
    EXPECT_EQ(title.find("\x1b[1m"), std::string::npos) << title;
}

}  // namespace

namespace {
TEST(Terminal, WithoutColoursTheMonochromeScreenUsesBoldAndReverse) {
    Session session(inTerminal("vt100"));
    expectStartScreen(session);
    session.waitForQuiet();
    const std::string screen = session.screenWithAttributes();
    // No colour is ever selected: foregrounds 30-37/90-97 and backgrounds 40-47.
    for (const char* colour : {"[30m", "[37m", "[97m", "[40m", "[44m", "[47m"})
        EXPECT_EQ(screen.find(colour), std::string::npos) << colour << " in\n" << screen;
    // The title in bright white on black is bold; the labels on light grey reversed.
    EXPECT_NE(session.rowWithAttributes(titleRow).find("1m"), std::string::npos) << session.rowWithAttributes(titleRow);
    const std::string label = session.rowWithAttributes(useFileRow);
    EXPECT_NE(label.find("7m"), std::string::npos) << label;
    EXPECT_NE(label.find(" Vuoi utilizzare"), std::string::npos) << label;
}
}  // namespace
