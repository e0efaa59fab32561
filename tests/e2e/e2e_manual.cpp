// The engineer's manual (docs/manuale.md) and the man page (docs/veldra.1) held to
// the built program wherever a machine can hold them: every tool of `veldra
// --help` has its chapter and its man page section; every option its own `--help`
// lists is told in both, and the chapter's synopsis is the help's; every message of
// row 21 is in the manual as the screen writes it; the man page renders without a
// warning and carries the program's version; the manual's links lead somewhere;
// every example run it shows ("$ veldra ...") prints what it shows; its table of
// the beam file's keys holds every key the beam file has, and no other; its
// pictures of the five screens are what the program shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "beam/beam_file.h"
#include "files/file_errors.h"
#include "screens/file_error_messages.h"
#include "tests/e2e/tmux_harness.h"
#include "tests/support/manual_runs.h"
#include "tests/support/outside_programs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;

const fs::path sourceDir = VELDRA_SOURCE_DIR;

std::string manual() { return readWholeFile((sourceDir / "docs" / "manuale.md").string()); }
std::string manPage() { return readWholeFile((sourceDir / "docs" / "veldra.1").string()); }

std::string helpOf(const std::vector<std::string>& words) {
    TempDir dir;
    const ProcessResult run = runProgram(VELDRA_BINARY, words, dir.path().string());
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string collapsed(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The words of `veldra --help`: its lines "  parola    what it does".
std::vector<std::string> toolWords() {
    std::vector<std::string> words;
    const std::regex toolLine("^  ([a-z]+)  +\\S.*");
    for (const std::string& line : linesOf(helpOf({"--help"}))) {
        std::smatch m;
        if (std::regex_match(line, m, toolLine)) words.push_back(m[1]);
    }
    return words;
}

// The options of a tool's help: the lines of "Opzioni:" that start with an option
// two columns in (a help that goes on below its option starts further in).
std::vector<std::string> optionsOf(const std::string& help) {
    std::vector<std::string> options;
    bool inOptions = false;
    const std::regex optionLine("^  (-[-a-z0-9]+)(\\s.*)?");
    for (const std::string& line : linesOf(help)) {
        if (line == "Opzioni:") inOptions = true;
        std::smatch m;
        if (inOptions && std::regex_match(line, m, optionLine)) options.push_back(m[1]);
    }
    return options;
}

// "Uso: veldra parola ..." up to the first empty line, on one line.
std::string usageOf(const std::string& help) {
    std::string usage;
    for (const std::string& line : linesOf(help)) {
        if (line.empty()) break;
        usage += line + "\n";
    }
    return collapsed(usage.rfind("Uso: ", 0) == 0 ? usage.substr(5) : usage);
}

// The manual's chapter headed "### `veldra parola`", up to the next heading of its
// level or above, outside fenced code.
std::string chapterOf(const std::string& text, const std::string& word) {
    const std::string heading = "### `veldra " + word + "`";
    std::string chapter;
    bool in = false;
    bool fenced = false;
    for (const std::string& line : linesOf(text)) {
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        const bool isHeading = !fenced && (line.rfind("# ", 0) == 0 || line.rfind("## ", 0) == 0 ||
                                           line.rfind("### ", 0) == 0);
        if (isHeading && in) break;
        if (isHeading && line == heading) in = true;
        if (in) chapter += line + "\n";
    }
    return chapter;
}

// The chapter's synopsis: its first indented line "    veldra parola" and the
// indented lines after it.
std::string synopsisOf(const std::string& chapter, const std::string& word) {
    std::string synopsis;
    for (const std::string& line : linesOf(chapter)) {
        if (synopsis.empty()) {
            if (line.rfind("    veldra " + word, 0) == 0) synopsis = line + "\n";
        } else if (line.rfind("    ", 0) == 0) {
            synopsis += line + "\n";
        } else {
            break;
        }
    }
    return collapsed(synopsis);
}

// The man page's section ".SS veldra parola", up to the next section.
std::string manSectionOf(const std::string& page, const std::string& word) {
    std::string section;
    bool in = false;
    for (const std::string& line : linesOf(page)) {
        const bool isSection = line.rfind(".SS", 0) == 0 || line.rfind(".SH", 0) == 0;
        if (isSection && in) break;
        if (line == ".SS veldra " + word) in = true;
        if (in) section += line + "\n";
    }
    return section;
}

// The option as the manual writes it: in code, the name whole (`--gamma-g` is not
// told by `--gamma-g-fav`).
bool manualTells(const std::string& chapter, const std::string& option) {
    const std::regex written("`" + option + "([ `=]|\\\\\\|)");
    return std::regex_search(chapter, written);
}

// The option as roff writes it, its minus signs escaped, the name whole.
bool manPageTells(const std::string& section, const std::string& option) {
    std::string roff;
    for (char c : option) roff += c == '-' ? std::string("\\\\-") : std::string(1, c);
    return std::regex_search(section, std::regex(roff + "([^a-z0-9\\\\]|$)"));
}

TEST(Manual, HasAChapterAndAManSectionForEveryTool) {
    const std::vector<std::string> words = toolWords();
    ASSERT_FALSE(words.empty()) << "veldra --help lists no tool";
    const std::string text = manual();
    const std::string page = manPage();
    for (const std::string& word : words) {
        EXPECT_FALSE(chapterOf(text, word).empty())
            << "docs/manuale.md has no chapter \"### `veldra " << word << "`\": write it from veldra " << word
            << " --help";
        EXPECT_FALSE(manSectionOf(page, word).empty())
            << "docs/veldra.1 has no section \".SS veldra " << word << "\"";
    }
}

TEST(Manual, TellsEveryOptionOfEveryToolInItsChapterAndManSection) {
    const std::string text = manual();
    const std::string page = manPage();
    for (const std::string& word : toolWords()) {
        const std::string help = helpOf({word, "--help"});
        const std::vector<std::string> options = optionsOf(help);
        const std::string chapter = chapterOf(text, word);
        const std::string section = manSectionOf(page, word);
        for (const std::string& option : options) {
            EXPECT_TRUE(manualTells(chapter, option))
                << "the chapter of veldra " << word << " in docs/manuale.md does not tell " << option;
            EXPECT_TRUE(manPageTells(section, option))
                << "the section of veldra " << word << " in docs/veldra.1 does not tell " << option;
        }
    }
}

// The reading of the options and chapters above, on texts whose faults are known:
// a check that finds nothing in a help or passes a chapter that lacks an option
// would pass every manual.
TEST(Manual, ItsReadingFindsWhatIsThereAndMissesWhatIsNot) {
    const std::string help =
        "Uso: veldra prova NOME [-o ALTRO]\n"
        "                  [--gamma-g-fav X]\n"
        "\n"
        "Opzioni:\n"
        "  -o ALTRO          il file\n"
        "  --gamma-g X       il fattore, su due righe:\n"
        "                    --gamma-g-fav non comincia qui\n"
        "  --gamma-g-fav X   l'altro\n"
        "  --permanenti campata|uniforme\n"
        "                    una riga sotto\n";
    EXPECT_EQ(optionsOf(help), (std::vector<std::string>{"-o", "--gamma-g", "--gamma-g-fav", "--permanenti"}));
    EXPECT_EQ(usageOf(help), "veldra prova NOME [-o ALTRO] [--gamma-g-fav X]");

    const std::string text =
        "## 9. Strumenti\n\n### `veldra prova`\n\n    veldra prova NOME [-o ALTRO]\n"
        "                 [--gamma-g-fav X]\n\n"
        "| `-o ALTRO` | x |\n| `--gamma-g-fav X` | y |\n| `--permanenti campata\\|uniforme` | z |\n"
        "```\n# not a heading\n```\n"
        "### `veldra altra`\n\n`--gamma-g X`\n";
    const std::string chapter = chapterOf(text, "prova");
    EXPECT_EQ(synopsisOf(chapter, "prova"), "veldra prova NOME [-o ALTRO] [--gamma-g-fav X]");
    EXPECT_NE(chapter.find("# not a heading"), std::string::npos);
    EXPECT_TRUE(manualTells(chapter, "-o"));
    EXPECT_TRUE(manualTells(chapter, "--gamma-g-fav"));
    EXPECT_TRUE(manualTells(chapter, "--permanenti"));
    EXPECT_FALSE(manualTells(chapter, "--gamma-g")) << "told only in the next chapter, or as a longer option";
    EXPECT_TRUE(chapterOf(text, "manca").empty());

    const std::string page = ".SS veldra prova\n.BI \\-o \" ALTRO\"\n.BI \\-\\-gamma\\-g\\-fav \" X\"\n"
                             ".SS veldra altra\n.B \\-\\-gamma\\-g\n";
    const std::string section = manSectionOf(page, "prova");
    EXPECT_TRUE(manPageTells(section, "-o"));
    EXPECT_TRUE(manPageTells(section, "--gamma-g-fav"));
    EXPECT_FALSE(manPageTells(section, "--gamma-g"));
}

// A help says what the options do now; how the program used to work is the
// manual's notes ("Perché il solito è cambiato"), which the help never retells.
TEST(Manual, EveryHelpSaysWhatTheToolDoesNowAndTheNotesKeepItsPast) {
    const std::regex past("(^|[^a-z])([Pp]rima il|di prima|faceva|[Pp]rima era|versioni precedenti|\\b[Ee]ra\\b il)");
    for (const std::string& word : toolWords()) {
        const std::string help = helpOf({word, "--help"});
        std::smatch found;
        EXPECT_FALSE(std::regex_search(help, found, past))
            << "veldra " << word << " --help tells the program's past (\"" << found.str() << "\"): put it in the notes";
    }
    EXPECT_NE(manual().find("### Perch\u00e9 il solito \u00e8 cambiato"), std::string::npos);
}

TEST(Manual, GivesEachToolsSynopsisAsItsHelpDoes) {
    const std::string text = manual();
    for (const std::string& word : toolWords()) {
        const std::string usage = usageOf(helpOf({word, "--help"}));
        ASSERT_EQ(usage.rfind("veldra " + word, 0), 0u) << "the help of " << word << " starts otherwise: " << usage;
        EXPECT_EQ(synopsisOf(chapterOf(text, word), word), usage) << "the synopsis of veldra " << word;
    }
}

TEST(Manual, QuotesEveryRowTwentyOneMessageAsTheScreenWritesIt) {
    const std::string text = manual();
    for (FileErrorKind kind : {FileErrorKind::invalidFileName, FileErrorKind::badFileNameOrNumber,
                               FileErrorKind::driveNotReady, FileErrorKind::diskFull,
                               FileErrorKind::pathFileAccessError, FileErrorKind::fileNotFound,
                               FileErrorKind::pathNotFound}) {
        const FileErrorMessage message = messageFor(kind);
        ASSERT_NE(message.text, nullptr) << "kind " << static_cast<int>(kind);
        EXPECT_NE(text.find(std::string("`") + message.text + "`"), std::string::npos)
            << "docs/manuale.md does not quote \"" << message.text << "\"";
    }
}

// The manual's example runs (tests/support/manual_runs.h), run by the shell in a
// directory holding the samples (as NAME.cad and as esempi/NAME.cad) with this
// veldra first on the PATH.
TEST(Manual, ItsExampleRunsPrintWhatItShows) {
    const std::vector<ExampleRun> runs = exampleRuns(manual());
    ASSERT_FALSE(runs.empty()) << "no example run found in docs/manuale.md";
    TempDir dir;
    fs::create_directory(dir.path() / "esempi");
    fs::create_directory(dir.path() / "bin");
    fs::create_symlink(VELDRA_BINARY, dir.path() / "bin" / "veldra");
    for (const auto& entry : fs::directory_iterator(sourceDir / "esempi")) {
        fs::copy_file(entry.path(), dir.path() / entry.path().filename());
        fs::copy_file(entry.path(), dir.path() / "esempi" / entry.path().filename());
    }
    for (const ExampleRun& run : runs) {
        const ProcessResult result =
            runProgram("/bin/sh", {"-c", "PATH=\"$0/bin:$PATH\"; " + run.command, dir.path().string()},
                       dir.path().string());
        EXPECT_EQ(result.status, 0) << run.command << "\n" << result.err;
        EXPECT_EQ(result.out, run.shown) << "what docs/manuale.md shows for: " << run.command;
    }
}

// The keys of the beam file as the program writes beams that have every part
// between them (both ends, relative stiffness, ei, a section for every span and one
// a span with the concrete and the self weight, springs and settlements, a
// permanent action with uniform, point, partial, trapezoidal loads and couples, one
// with loads per area, a variable one with its category, every drawing option): the
// files the reader takes back as the same beams, so their keys are the reader's.
std::set<std::string> beamFileKeys() {
    BeamFile beam;
    beam.name = {"FILO3", 0};
    beam.leftEnd = FileWord{"appoggio", 0};
    beam.rightEnd = FileWord{"incastro", 0};
    beam.length = {4.5, 6};
    beam.stiffness = {1, 1.2};
    BeamFileAction permanent;
    permanent.type = {"G1", 0};
    permanent.uniform = {18, 22};
    permanent.points = {{2, 2.5, 40, 0}};
    permanent.partials = {{1, 1, 4, 5, 0}};
    permanent.trapezoids = {{2, 1, 5, 0, 12, 0}};
    permanent.couples = {{1, 2, 15, 0}};
    BeamFileAction perArea;
    perArea.type = {"G2", 0};
    perArea.spacing = 4.5;
    perArea.uniformPerArea = {2, 2.5};
    BeamFileAction variable;
    variable.type = {"Q", 0};
    variable.category = FileWord{"A", 0};
    variable.uniform = {9, 12};
    beam.actions = {permanent, perArea, variable};
    beam.drawing = {20.0, 20.0, 50.0, 400.0, true, true, FileWord{"A1", 0}, 2.5};
    beam.project = {"opera", "elemento", "committente", "progettista", "data", "tavola"};

    BeamFile absolute = beam;
    absolute.stiffness.clear();
    absolute.flexuralRigidity = {5e4, 6e4};
    absolute.springs = {{1, 2e4, 0}};
    absolute.settlements = {{2, 10, 0}};
    BeamFile oneSection = beam;
    oneSection.stiffness.clear();
    oneSection.concrete = FileWord{"C25/30", 0};
    oneSection.sections = {{0.3, 0.5, 0}};
    oneSection.selfWeightLine = 1;
    BeamFile sections = oneSection;
    sections.sections = {{0.3, 0.5, 0}, {0.3, 0.6, 0}};

    std::set<std::string> keys;
    const std::regex key("^([a-z_]+) = .*");
    const std::regex table("^(\\[\\[?[a-z_.]+\\]\\]?)\\s*$");
    for (const BeamFile& each : {beam, absolute, oneSection, sections}) {
        const std::string text = beamFileText(each, "");
        const Outcome<BeamFile> read = readBeamFile(text, "T.toml");
        EXPECT_TRUE(read) << read.refusal() << "\n" << text;
        for (const std::string& line : linesOf(text)) {
            std::smatch m;
            if (std::regex_match(line, m, key) || std::regex_match(line, m, table)) keys.insert(m[1]);
        }
    }
    return keys;
}

// The first column of the manual's table of keys: "| `chiave` |", or "| `da`, `a` |".
std::set<std::string> keysOfTheManual(const std::string& text) {
    std::set<std::string> keys;
    bool inTable = false;
    const std::regex code("`([^`]+)`");
    for (const std::string& line : linesOf(text)) {
        if (line == "### Le chiavi") inTable = true;
        else if (inTable && line.rfind("### ", 0) == 0) break;
        if (!inTable || line.rfind("| `", 0) != 0) continue;
        const std::string first = line.substr(1, line.find('|', 1) - 1);
        for (auto it = std::sregex_iterator(first.begin(), first.end(), code); it != std::sregex_iterator(); ++it)
            keys.insert((*it)[1]);
    }
    return keys;
}

TEST(Manual, ItsTableOfTheBeamFilesKeysHoldsEveryKeyAndNoOther) {
    const std::set<std::string> keys = beamFileKeys();
    ASSERT_TRUE(keys.count("nome") && keys.count("[[azione.concentrato]]") && keys.count("tratteggio"))
        << "the keys were not read from the beam file's text";
    EXPECT_EQ(keysOfTheManual(manual()), keys) << "the keys of \"### Le chiavi\" in docs/manuale.md";
}

// The picture of each screen in the manual: the first fenced block after its
// heading "### Schermata N: ...", its lines as they stand (right blanks aside).
std::vector<std::string> screenPicture(const std::string& text, int screenNumber) {
    const std::string heading = "### Schermata " + std::to_string(screenNumber) + ":";
    std::vector<std::string> picture;
    bool after = false;
    bool fenced = false;
    for (const std::string& line : linesOf(text)) {
        if (line.rfind(heading, 0) == 0) after = true;
        else if (after && !fenced && line.rfind("#", 0) == 0) break;
        if (!after || line.rfind("```", 0) != 0) {
            if (fenced) picture.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
            continue;
        }
        if (fenced) break;
        fenced = true;
    }
    return picture;
}

// Whether the picture stands on consecutive rows of the screen, waiting a while
// for the screen to be drawn.
bool screenShows(const e2e::Session& session, const std::vector<std::string>& picture) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::vector<std::string> rows = session.screen();
        for (std::string& row : rows) row = row.substr(0, row.find_last_not_of(' ') + 1);
        for (std::size_t first = 0; first + picture.size() <= rows.size(); ++first)
            if (std::equal(picture.begin(), picture.end(), rows.begin() + static_cast<std::ptrdiff_t>(first)))
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(Manual, ItsPicturesOfTheScreensAreWhatTheProgramShows) {
    const std::string text = manual();
    e2e::Session session;
    fs::copy_file(sourceDir / "esempi" / "ESEMPIO.cad", session.directory() / "ESEMPIO.cad");
    ASSERT_TRUE(session.waitForText(5, 12, e2e::startTitle)) << session.describe();
    // The start screen as it comes up, then the example beam read from its file.
    // Text in quotes is typed, the rest are key names.
    const std::vector<std::vector<std::string>> keysAfter = {
        {"'S'", "Enter", "'ESEMPIO'", "Enter", "'N'", "NPage"}, {"NPage"}, {"NPage"}, {"NPage", "NPage"}, {}};
    for (int screenNumber = 1; screenNumber <= 5; ++screenNumber) {
        const std::vector<std::string> picture = screenPicture(text, screenNumber);
        ASSERT_FALSE(picture.empty()) << "no picture of screen " << screenNumber << " in docs/manuale.md";
        EXPECT_TRUE(screenShows(session, picture))
            << "the picture of screen " << screenNumber << " in docs/manuale.md\n" << session.describe();
        for (const std::string& key : keysAfter[static_cast<std::size_t>(screenNumber - 1)]) {
            if (key.front() == '\'') session.type(key.substr(1, key.size() - 2));
            else session.press(key);
        }
    }
}

TEST(ManPage, RendersWithoutAWarningAndNamesTheVersion) {
    const std::string page = manPage();
    std::string version = helpOf({"--version"});
    while (!version.empty() && version.back() == '\n') version.pop_back();
    const std::string th = page.substr(page.find(".TH "), page.find('\n', page.find(".TH ")) - page.find(".TH "));
    EXPECT_NE(th.find('"' + version + '"'), std::string::npos) << th << " does not name " << version;

    if (!hasProgram("groff")) GTEST_SKIP() << "groff is not installed";
    TempDir dir;
    const ProcessResult run = runProgram(
        "/bin/sh", {"-c", "groff -k -man -Tutf8 -ww -z \"$0\"", (sourceDir / "docs" / "veldra.1").string()},
        dir.path().string());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "") << "groff's warnings on docs/veldra.1";

    // A request run into the line before it is printed as text, without a warning.
    const ProcessResult rendered = runProgram(
        "/bin/sh", {"-c", "groff -k -man -Tutf8 -P-cbou \"$0\"", (sourceDir / "docs" / "veldra.1").string()},
        dir.path().string());
    ASSERT_EQ(rendered.status, 0);
    const std::regex request("\\.(br|BI|BR|IR|RB|RI|TP|PP|SH|SS|TH|nf|fi)(\\s|$)|(^|\\s)\\.[BI]\\s");
    for (const std::string& line : linesOf(rendered.out))
        EXPECT_FALSE(std::regex_search(line, request)) << "a roff request shown as text: " << line;
    EXPECT_NE(rendered.out.find("veldra PAROLA --help"), std::string::npos) << rendered.out;
}

// A heading's anchor as the Markdown viewers make it: lower case, punctuation
// dropped (letters beyond ASCII kept), each blank a hyphen.
std::string anchorOf(const std::string& heading) {
    std::string anchor;
    for (unsigned char c : heading) {
        if (std::isalnum(c) || c >= 0x80 || c == '-' || c == '_') anchor += static_cast<char>(std::tolower(c));
        else if (c == ' ') anchor += '-';
    }
    return anchor;
}

TEST(Manual, LinksLeadToAHeadingOrAFile) {
    EXPECT_EQ(anchorOf("8. Il percorso di lavoro: dalle azioni alla tavola"),
              "8-il-percorso-di-lavoro-dalle-azioni-alla-tavola");
    EXPECT_EQ(anchorOf("5. Il file di dati .cad"), "5-il-file-di-dati-cad");

    std::set<std::string> anchors;
    bool fenced = false;
    const std::string text = manual();
    for (const std::string& line : linesOf(text)) {
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        if (fenced || line.empty() || line[0] != '#') continue;
        anchors.insert(anchorOf(line.substr(line.find(' ') + 1)));
    }
    const std::regex link("\\]\\(([^)\\s]+)\\)");
    int links = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
        const std::string target = (*it)[1];
        ++links;
        if (target[0] == '#') {
            EXPECT_TRUE(anchors.count(target.substr(1))) << "no heading for the link " << target;
        } else if (target.find("://") == std::string::npos) {
            EXPECT_TRUE(fs::exists(sourceDir / "docs" / target)) << "no file for the link " << target;
        }
    }
    EXPECT_GT(links, 0) << "the manual's index was not read";
}

}  // namespace
