// veldra.exe under Wine beside this build's veldra: every tool on the samples gives
// the same exit status, the same standard output and error and the same files, byte
// for byte, on a first run and on a second one over the files of the first; and the
// screens, typed with real keys in tmux, write the drawing the Linux program writes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path sourceDir = VELDRA_SOURCE_DIR;

// Wine with the prefix of the Windows build and its own messages off.
std::vector<std::string> wineCommand() {
    return {"/usr/bin/env", "WINEPREFIX=" VELDRA_WINE_PREFIX, "WINEDEBUG=-all", "wine", VELDRA_WINDOWS_EXE};
}

ProcessResult runWindows(const std::vector<std::string>& arguments, const std::string& directory) {
    std::vector<std::string> command = wineCommand();
    const std::string program = command.front();
    command.erase(command.begin());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProgram(program, command, directory);
}

// Another Windows program holding a file open, under the same Wine server as
// veldra.exe (tests/windows/hold_file.cpp): held from the constructor, which
// returns once it says so, to the destructor, which ends its standard input.
class HeldUnderWine {
public:
    explicit HeldUnderWine(const fs::path& file) {
        // Only the holder may keep its standard input open: a veldra.exe run meanwhile,
        // and what Wine starts for it, must not inherit the other end.
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
            ::execl("/usr/bin/env", "env", "WINEPREFIX=" VELDRA_WINE_PREFIX, "WINEDEBUG=-all", "wine",
                    VELDRA_WINDOWS_HOLDER, file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        release_ = in[1];
        std::string said;
        char c;
        while (said.find("held") == std::string::npos && ::read(out[0], &c, 1) == 1) said += c;
        ::close(out[0]);
        held_ = said.find("held") != std::string::npos;
    }
    ~HeldUnderWine() {
        if (release_ >= 0) ::close(release_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    HeldUnderWine(const HeldUnderWine&) = delete;
    HeldUnderWine& operator=(const HeldUnderWine&) = delete;
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

std::vector<std::string> newFilesIn(const fs::path& directory) {
    std::vector<std::string> left = filesIn(directory);
    std::erase_if(left, [](const std::string& name) { return name.find(".tmp-") == std::string::npos; });
    return left;
}

// Two beam files for veldra calcola: uniform loads on whole spans, and point and
// partial loads.
const std::string uniformBeamFile =
    "# Trave di prova\nnome = \"UNIFORME\"\nestremi = [\"appoggio\", \"incastro\"]\ncampate = [4.5, 6.0, 5.0]\n"
    "[[azione]]\ntipo = \"G1\"\nuniforme = [18, 22, 20]\n"
    "[[azione]]\ntipo = \"G2\"\nuniforme = [4, 4, 4]\n"
    "[[azione]]\ntipo = \"Q\"\ncategoria = \"B\"\nuniforme = [9, 12, 10]\n"
    "[disegno]\nscala_momenti = 20\nscala_tagli = 20\nscala_lunghezze = 50\ndistanza_assi = 400\n"
    "taglio = true\ntratteggio = true\n";
const std::string pointLoadBeamFile =
    "nome = \"FILO3\"\ncampate = [4.5, 6.0]\n"
    "[[azione]]\ntipo = \"G1\"\nuniforme = [18, 22]\n"
    "[[azione.concentrato]]\ncampata = 2\ndistanza = 2.5\nforza = 40\n"
    "[[azione.distribuito]]\ncampata = 1\nda = 1.0\na = 4.0\ncarico = 5.0\n"
    "[[azione]]\ntipo = \"Q\"\nuniforme = [9, 12]\n"
    "[disegno]\nscala_momenti = 20\nscala_tagli = 20\nscala_lunghezze = 50\ndistanza_assi = 400\n"
    "taglio = true\ntratteggio = true\n";

// A directory holding the samples, a copy of one under a name with an accent, and
// the beam files.
void putSamples(const fs::path& directory) {
    for (const auto& entry : fs::directory_iterator(sourceDir / "esempi"))
        if (entry.path().extension() == ".cad") fs::copy_file(entry.path(), directory / entry.path().filename());
    fs::copy_file(sourceDir / "esempi" / "ESEMPIO.cad", directory / "perch\u00e8.cad");
    writeWholeFile((directory / "UNIFORME.toml").string(), uniformBeamFile);
    writeWholeFile((directory / "FILO3.toml").string(), pointLoadBeamFile);
}

std::map<std::string, std::string> filesOf(const fs::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(directory))
        files[entry.path().filename().string()] = readWholeFile(entry.path().string());
    return files;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

// The tools' words, from the program's own help: "  risolvi    MS e MD ...".
std::vector<std::string> toolWords() {
    const TempDir dir;
    const ProcessResult help = runProgram(VELDRA_BINARY, {"--help"}, dir.path().string());
    std::vector<std::string> words;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 3 && line.compare(0, 2, "  ") == 0 && line[2] != ' ') words.push_back(line.substr(2, line.find(' ', 2) - 2));
    return words;
}

// Every command line the comparison runs, in order, in one directory: the samples
// drawn, tabulated, solved and combined, with their options, the refusals and the
// help texts.
const std::vector<std::vector<std::string>> commandLines = {
    {"--help"},
    {"--version"},
    {"sconosciuto"},
    {"risolvi", "--help"},
    {"combina", "--help"},
    {"disegna", "--help"},
    {"tabella", "--help"},
    {"disegna", "ESEMPIO", "-o", "ESEMPIO.DXF"},
    {"disegna", "TRAVE"},
    {"disegna", "ESEMPIO.cad", "--tratteggio", "N", "-o", "NUDO.DXF"},
    {"disegna", "CARICHI", "--etichette", "-o", "CARICHI.DXF", "--svg", "CARICHI.svg"},
    {"disegna", "ESEMPIO", "--etichette", "-o", "ETICHETTE.DXF", "--svg", "ESEMPIO.svg"},
    {"disegna", "CARICHI", "--etichette", "-o", "PAGINA.DXF", "--pdf", "PAGINA.pdf"},
    {"tabella", "ESEMPIO"},
    {"tabella", "TRAVE", "--csv", "TRAVE.csv"},
    {"tabella", "perch\u00e8", "--csv", "perch\u00e8.csv"},
    {"risolvi", "ESEMPIO", "-o", "RISOLTA"},
    {"risolvi", "TRAVE", "--estremi", "incastro,sbalzo", "-o", "MENSOLA"},
    {"risolvi", "ESEMPIO", "--rigidezze", "1;2;1,5", "-o", "RIGIDA"},
    {"combina", "CARICHI", "-o", "COMBINATA"},
    {"combina", "ESEMPIO", "-o", "SEMPLIFICATE", "--disposizioni", "semplificate", "--gamma-g", "1,3", "--gamma-q", "1,5",
     "--estremi", "incastro,appoggio"},
    {"combina", "NTC", "-o", "SLU", "--csv", "SLU.csv", "--ridistribuzione", "0,85"},
    {"combina", "NTC", "-o", "CAMPATE", "--relazione", "CAMPATE.csv", "--per-campata"},
    {"combina", "NTC", "-o", "QP", "--stato", "quasi-permanente", "--permanenti", "uniforme", "--categorie", "E"},
    {"combina", "NTC", "-o", "SLUPDF", "--dxf", "SLUPDF.DXF", "--pdf", "SLUPDF.pdf", "--traslazione", "0,5"},
    {"combina", "ESEMPIO", "-o", "RIFIUTATA", "--gamma-g", "1,3"},
    {"disegna", "COMBINATA", "-o", "COMBINATA.DXF"},
    {"calcola", "--help"},
    {"esporta", "--help"},
    {"calcola", "UNIFORME.toml"},
    {"calcola", "UNIFORME.toml", "-o", "RARA", "--stato", "rara", "--traslazione", "0,3"},
    {"calcola", "FILO3.toml"},
    {"esporta", "CARICHI"},
    {"esporta", "ESEMPIO", "--azioni", "G1,Q", "--categorie", "C"},
    {"tabella", "NESSUNO"},
    {"combina", "TRAVE", "-o", "UNA"},
    {"disegna", "ESEMPIO", "-o", "NODIR/X.DXF"},
    {"risolvi"},
    {"combina", "CARICHI"},
};

TEST(WindowsTools, EveryToolIsAmongTheComparedCommands) {
    const std::vector<std::string> words = toolWords();
    ASSERT_FALSE(words.empty()) << "veldra --help names no tool";
    for (const std::string& word : words) {
        bool compared = false;
        for (const auto& line : commandLines) compared = compared || (line.front() == word && line.size() > 2);
        EXPECT_TRUE(compared) << "veldra " << word << " is run on no sample: add it to commandLines";
    }
}

TEST(WindowsTools, OutputsAndFilesAreTheLinuxOnesByteForByte) {
    const TempDir linux;
    const TempDir windows;
    putSamples(linux.path());
    putSamples(windows.path());
    // The second run finds every file of the first in place and replaces it.
    for (const char* run : {"first run", "second run"}) {
        for (const auto& line : commandLines) {
            const std::string what = std::string(run) + ": veldra " + joined(line);
            const ProcessResult expected = runProgram(VELDRA_BINARY, line, linux.path().string());
            const ProcessResult got = runWindows(line, windows.path().string());
            EXPECT_EQ(got.status, expected.status) << what << "\n" << got.err;
            EXPECT_EQ(got.out, expected.out) << what;
            EXPECT_EQ(got.err, expected.err) << what;
            const auto expectedFiles = filesOf(linux.path());
            const auto gotFiles = filesOf(windows.path());
            for (const auto& [name, bytes] : expectedFiles) {
                const auto found = gotFiles.find(name);
                if (found == gotFiles.end()) {
                    ADD_FAILURE() << what << ": " << name << " was not written";
                    continue;
                }
                EXPECT_TRUE(found->second == bytes) << what << ": " << name << " differs (" << found->second.size()
                                                    << " bytes, expected " << bytes.size() << ")";
            }
            for (const auto& [name, bytes] : gotFiles)
                EXPECT_TRUE(expectedFiles.count(name) == 1) << what << ": " << name << " left behind";
        }
    }
}

// The manual's promise for a drawing the CAD holds: the whole line the user reads
// names the other program, the earlier file stays and nothing is left beside it.
TEST(WindowsTools, AFileHeldByAnotherProgramIsSaidSo) {
    const TempDir dir;
    putSamples(dir.path());
    writeWholeFile(dir.file("T.DXF"), "earlier");
    ProcessResult got;
    {
        const HeldUnderWine holder(dir.path() / "T.DXF");
        ASSERT_TRUE(holder.held()) << VELDRA_WINDOWS_HOLDER << " did not hold the file";
        got = runWindows({"disegna", "ESEMPIO", "-o", "T.DXF"}, dir.path().string());
    }
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "veldra: T.DXF: il file \u00e8 aperto in un altro programma: chiuderlo e riprovare\n");
    EXPECT_EQ(readWholeFile(dir.file("T.DXF")), "earlier");
    EXPECT_EQ(newFilesIn(dir.path()), std::vector<std::string>{});
}

// --- the screens -------------------------------------------------------------------

testing::AssertionResult shows(const e2e::Session& session, int row, int column, const std::string& text,
                               e2e::Duration timeout = 15000ms) {
    if (session.waitForText(row, column, text, timeout)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << text << "\" not at row " << row << ", column " << column << "\n"
                                       << session.describe();
}

testing::AssertionResult cursorAt(const e2e::Session& session, int row, int column) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (session.cursorRow() != row || session.cursorColumn() != column) {
        if (std::chrono::steady_clock::now() > deadline)
            return testing::AssertionFailure() << "cursor at " << session.cursorRow() << "," << session.cursorColumn()
                                               << ", expected " << row << "," << column << "\n"
                                               << session.describe();
        std::this_thread::sleep_for(20ms);
    }
    return testing::AssertionSuccess();
}

e2e::SessionOptions underWine() {
    e2e::SessionOptions options;
    options.command = wineCommand();
    options.environment = {{"HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root"}};
    return options;
}

// On the console the tools' Italian text is written as UTF-16: "è" shows as "è",
// not as the two bytes of its UTF-8 in the console's code page.
TEST(WindowsTools, TheConsoleShowsTheToolsItalianText) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"the help on standard output", {"--help"}, "NOME \u00e8 un file di dati, con o senza \".cad\"."},
        {"a failure on standard error", {"tabella", "perch\u00e8"}, "veldra: perch\u00e8.cad: file non trovato"},
    };
    for (const Case& c : cases) {
        e2e::SessionOptions options = underWine();
        options.command.insert(options.command.end(), c.arguments.begin(), c.arguments.end());
        options.stderrToFile = false;
        e2e::Session session(options);
        ASSERT_TRUE(session.waitForExit(15000ms).has_value()) << c.name << "\n" << session.describe();
        const std::vector<std::string> rows = session.screen();
        const bool shown = std::any_of(rows.begin(), rows.end(),
                                       [&](const std::string& row) { return row.rfind(c.line, 0) == 0; });
        EXPECT_TRUE(shown) << c.name << ": no row begins with \"" << c.line << "\"\n" << session.describe();
    }
}

// Home and End reach a console under Wine only as the xterm sequences; tmux sends
// the VT220 ones for its Home and End keys, which Wine drops.
const std::string homeKey = "\x1b[H";
const std::string endKey = "\x1b[F";

// The road of the overview's beam (tests/fixtures/TRAVE.DXF, written by the
// program on Linux), typed with the editing keys along the way: Home, End, Ins,
// Del, Backspace, F1 and the help's pages, Up and PgUp back.
TEST(WindowsScreens, OneDrawingTypedWithRealKeysIsTheLinuxDrawing) {
    e2e::Session session(underWine());
    ASSERT_TRUE(shows(session, 5, 12, e2e::startTitle));
    ASSERT_TRUE(cursorAt(session, 10, 58));
    session.press("F1");
    ASSERT_TRUE(shows(session, 6, 35, "VELDRA.EXE"));
    session.press("NPage");
    session.press("PPage");
    session.press("F1");
    ASSERT_TRUE(shows(session, 5, 12, e2e::startTitle));
    session.type("N");
    session.press("Enter");
    ASSERT_TRUE(cursorAt(session, 14, 58));
    session.type("S");
    session.press("Enter");
    ASSERT_TRUE(cursorAt(session, 16, 47));
    // "RAVX", Home, Ins (insert), "T", End (onto the last character), Del: "TRAV";
    // then "E".
    session.type("RAVX");
    session.type(homeKey);
    session.press("IC");
    session.type("T");
    session.type(endKey);
    session.press("DC");
    session.type("E");
    ASSERT_TRUE(shows(session, 16, 47, "TRAVE"));
    session.press("NPage");

    ASSERT_TRUE(shows(session, 14, 10, "Inserisci il  numero   delle   Campate (max 19)"));
    session.type("2");
    session.press("Enter");
    session.type("1");
    session.press("NPage");

    ASSERT_TRUE(shows(session, 2, 27, "  LUNGHEZZA DELLE CAMPATE  "));
    session.type("5");
    session.press("Enter");
    // "4,599", Backspace, Left, Del: "4.5" (the comma enters the point).
    session.type("4,599");
    session.press("BSpace");
    session.press("Left");
    session.press("DC");
    ASSERT_TRUE(shows(session, 6, 50, "4.5"));
    session.press("NPage");

    ASSERT_TRUE(shows(session, 1, 23, "  CONDIZIONE DI CARICO NUMERO "));
    for (const char* value : {"10", "0", "-20", "10", "-20", "0"}) {
        session.type(value);
        session.press("Enter");
    }
    // Back to the lengths and forward again: what was typed stays.
    session.press("PPage");
    ASSERT_TRUE(shows(session, 6, 50, "4.5"));
    session.press("NPage");
    ASSERT_TRUE(shows(session, 1, 23, "  CONDIZIONE DI CARICO NUMERO "));
    session.press("NPage");

    ASSERT_TRUE(shows(session, 6, 2, " Vuoi disegnare il Diagramma del Taglio        [s/n] = "));
    ASSERT_TRUE(cursorAt(session, 6, 60));
    for (const char* value : {"S", "100", "50", "50", "3", "S"}) {
        session.type(value);
        session.press("Enter");
    }
    ASSERT_TRUE(cursorAt(session, 18, 29));
    session.type("TRAVE");
    session.press("NPage");

    ASSERT_TRUE(shows(session, 20, 19, " Tempo Di Elaborazione [h:m:s] = "));
    const std::string expected = readWholeFile((sourceDir / "tests" / "fixtures" / "TRAVE.DXF").string());
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(session.readFile("TRAVE.DXF") == expected) << "TRAVE.DXF is not the Linux program's drawing";
    EXPECT_EQ(session.readFile("TRAVE.cad"),
              " 2 ,2, 1 ,1, 5 ,5, 4.5 ,4.5, 10 ,10, 0 ,0,-20 ,-20, 10 ,10,-20 ,-20, 0 ,0, 100 ,100, 50 ,50, 0 "
              ",TRAVE,S, 3 ,3, 50 ,50,EOF");
    EXPECT_EQ(session.bellCount(), 0) << "no key of the road is refused";

    session.press("Enter");
    ASSERT_TRUE(cursorAt(session, 10, 58));
    session.press("Escape");
    const std::optional<int> status = session.waitForExit(15000ms);
    ASSERT_TRUE(status.has_value()) << session.describe();
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(session.stderrText(), "");
    e2e::expectTerminalRestored(session);
    std::vector<std::string> left = filesIn(session.directory());
    std::erase_if(left, [](const std::string& name) { return name.find(".tmp-") == std::string::npos; });
    EXPECT_TRUE(left.empty()) << "a new file was left behind: " << left.front();
}

// A drawing the CAD holds, drawn from the screens: after " Attendere Prego " the
// report stands alone (row 21, row 22 blank), the new file is already gone while
// it waits, and after Enter the earlier drawing is there as it was.
TEST(WindowsScreens, AHeldDrawingIsReportedAloneWithNothingLeftBehind) {
    e2e::Session session(underWine());
    fs::copy_file(sourceDir / "esempi" / "TRAVE.cad", session.directory() / "TRAVE.cad");
    writeWholeFile((session.directory() / "TRAVE.DXF").string(), "earlier");
    const HeldUnderWine holder(session.directory() / "TRAVE.DXF");
    ASSERT_TRUE(holder.held()) << VELDRA_WINDOWS_HOLDER << " did not hold the file";
    ASSERT_TRUE(shows(session, 5, 12, e2e::startTitle));
    ASSERT_TRUE(cursorAt(session, 10, 58));
    // The help opened and closed first, as the other road does: Wine's console may
    // show the cursor before it reads the keys, and a key typed then is lost.
    session.press("F1");
    ASSERT_TRUE(shows(session, 6, 35, "VELDRA.EXE"));
    session.press("F1");
    ASSERT_TRUE(shows(session, 5, 12, e2e::startTitle));
    ASSERT_TRUE(cursorAt(session, 10, 58));
    session.type("S");
    session.press("Enter");
    ASSERT_TRUE(cursorAt(session, 12, 47));
    session.type("TRAVE");
    session.press("Enter");
    ASSERT_TRUE(cursorAt(session, 14, 58));
    session.type("N");
    session.press("NPage");
    ASSERT_TRUE(shows(session, 14, 10, "Inserisci il  numero   delle   Campate (max 19)"));
    session.press("NPage");
    ASSERT_TRUE(shows(session, 2, 27, "  LUNGHEZZA DELLE CAMPATE  "));
    session.press("NPage");
    ASSERT_TRUE(shows(session, 1, 23, "  CONDIZIONE DI CARICO NUMERO "));
    session.press("NPage");
    ASSERT_TRUE(shows(session, 6, 2, " Vuoi disegnare il Diagramma del Taglio        [s/n] = "));
    session.press("NPage");

    const std::string accessError = " Errore di accesso al percorso di ricerca del file ";
    ASSERT_TRUE(shows(session, 21, 14, accessError, 30000ms));
    ASSERT_TRUE(shows(session, 23, 27, " Premi \u25C4\u2500\u2518 per continuare "));
    EXPECT_EQ(session.textAt(22, 1, 80), std::string(80, ' ')) << session.describe();
    EXPECT_EQ(newFilesIn(session.directory()), std::vector<std::string>{}) << "while the report waits";
    EXPECT_EQ(readWholeFile((session.directory() / "TRAVE.DXF").string()), "earlier");
    session.press("Enter");
    ASSERT_TRUE(shows(session, 20, 19, " Tempo Di Elaborazione [h:m:s] = "));
    session.press("Enter");
    ASSERT_TRUE(cursorAt(session, 10, 58));
    session.press("Escape");
    const std::optional<int> status = session.waitForExit(15000ms);
    ASSERT_TRUE(status.has_value()) << session.describe();
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(readWholeFile((session.directory() / "TRAVE.DXF").string()), "earlier");
    EXPECT_EQ(newFilesIn(session.directory()), std::vector<std::string>{});
}
}  // namespace
