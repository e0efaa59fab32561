// The command-line tools against hostile files, options and limits, run as
// processes on real files: other users (setpriv), a small tmpfs, `ulimit -f` and
// `ulimit -v`, pipes, planted links, names that would choose where a drawing goes,
// outputs that clash, long names, oversized data files and control bytes in names.
// Every refusal writes nothing and leaves the earlier files byte for byte.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "beam/data_file_format.h"
#include "tests/support/beam_samples.h"
#include "tests/support/full_disk.h"
#include "tests/support/kernel_link_rule.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_process.h"

namespace {
namespace fs = std::filesystem;

const fs::path sourceDir = VELDRA_SOURCE_DIR;
const std::string example = readWholeFile((sourceDir / "esempi" / "TRAVE.cad").string());

// The program run through /bin/sh, so that a shell's limit or another user's
// identity comes first: limits are shell words ("ulimit -f 64;"), wrapper a
// program that runs the program's own words ("setpriv ...").
ProcessResult veldraUnder(const fs::path& workingDirectory, const std::string& limits,
                          const std::vector<std::string>& words, const std::string& wrapper = "") {
    std::vector<std::string> arguments = {"-c", limits + " exec " + wrapper + " \"$0\" \"$@\"", VELDRA_BINARY};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return runProgram("/bin/sh", arguments, workingDirectory.string());
}

ProcessResult veldraUnder(const TempDir& dir, const std::string& limits, const std::vector<std::string>& words,
                          const std::string& wrapper = "") {
    return veldraUnder(dir.path(), limits, words, wrapper);
}

ProcessResult veldra(const TempDir& dir, const std::vector<std::string>& words) {
    // A tool that waits for ever is a fault: timeout ends it with status 124.
    std::vector<std::string> arguments = {"10", VELDRA_BINARY};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return runProgram("/usr/bin/timeout", arguments, dir.path().string());
}

const std::string asOtherUser = "setpriv --reuid=65534 --regid=65534 --clear-groups";

bool isRoot() { return ::geteuid() == 0; }

// The names of the new files a save makes beside its target.
bool leftNewFiles(const fs::path& directory) {
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
    return false;
}

// Two spans as long as their fields take, so long that their drawing is
// gigabytes.
std::string hugeBeam() {
    BeamData beam = exampleBeam();
    beam.spanLength[1] = beam.spanLength[2] = 999999;
    beam.spanLengthText[1] = beam.spanLengthText[2] = "999999";
    return dataFileBytes(beam);
}
}  // namespace

// A read-only file system, made two real ways: a tmpfs remounted read-only and a
// read-only bind mount of an ordinary directory. Every tool says so in the system's
// words, not the "accesso negato" of a permission, and changes nothing there.
TEST(ToolFaults, AReadOnlyFileSystemIsSaidSo) {
    TempDir dir;
    const fs::path tmpfs = dir.path() / "tmpfs", source = dir.path() / "source", bound = dir.path() / "bound";
    for (const fs::path& p : {tmpfs, source, bound}) fs::create_directory(p);
    const bool mounted = ::mount("tmpfs", tmpfs.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
    if (!mounted) {
        if (std::getenv("CI") != nullptr) FAIL() << "no right to mount a file system here";
        GTEST_SKIP() << "no right to mount a file system here (root, or a namespace that allows it)";
    }
    for (const fs::path& p : {tmpfs, source}) {
        writeWholeFile((p / "T.cad").string(), example);
        writeWholeFile((p / "T.DXF").string(), "earlier drawing");
    }
    const bool readOnly =
        ::mount(nullptr, tmpfs.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0 &&
        ::mount(source.c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
        ::mount(nullptr, bound.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    for (const fs::path& place : {tmpfs, bound}) {
        SCOPED_TRACE(place.filename().string());
        if (!readOnly) {
            ADD_FAILURE() << "the mounts could not be made read-only";
            break;
        }
        const std::string t = (place / "T").string();
        const struct {
            std::vector<std::string> words;
            std::string written;
        } commands[] = {
            {{"risolvi", t}, t + ".cad"},
            {{"risolvi", t, "-o", t + "2"}, t + "2.cad"},
            {{"disegna", t, "-o", t + ".DXF"}, t + ".DXF"},
            {{"tabella", t, "--csv", t + ".csv"}, t + ".csv"},
        };
        for (const auto& c : commands) {
            SCOPED_TRACE(c.words[0] + " " + c.written);
            const ProcessResult run = veldra(dir, c.words);
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(run.err, "veldra: " + c.written + ": file system in sola lettura\n");
            EXPECT_EQ(readWholeFile(t + ".cad"), example);
            EXPECT_EQ(readWholeFile(t + ".DXF"), "earlier drawing");
            EXPECT_EQ(namesIn(place), (std::set<std::string>{"T.DXF", "T.cad"}));
        }
    }
    ::umount2(bound.c_str(), MNT_DETACH);
    ::umount2(tmpfs.c_str(), MNT_DETACH);
}

// A directory that takes no new file, owned by someone else: the earlier file
// could only be written in place, so every tool refuses, naming the directory.
TEST(ToolFaults, ADirectoryThatTakesNoNewFileKeepsItsFileByteForByte) {
    if (!isRoot()) GTEST_SKIP() << "running as another user needs root";
    TempDir dir;
    SmallTmpfs disk(dir.path() / "disk", 2 * 1024 * 1024);
    const fs::path place = disk.mounted() ? disk.path() : dir.path() / "plain";
    if (!disk.mounted()) {
        fs::create_directory(place);
        std::printf("no right to mount a tmpfs here: an ordinary directory instead\n");
    }
    const fs::path locked = place / "locked";
    fs::create_directory(locked);
    if (disk.mounted()) writeWholeFile((place / "filler").string(), std::string(2 * 1024 * 1024 - 48 * 1024, 'f'));
    writeWholeFile((locked / "T.cad").string(), example);
    writeWholeFile((locked / "T.DXF").string(), "earlier drawing");
    writeWholeFile((locked / "T.csv").string(), "earlier table");
    for (const char* name : {"T.cad", "T.DXF", "T.csv"}) ::chmod((locked / name).c_str(), 0666);
    ::chmod(locked.c_str(), 0555);
    TempDir work;
    const std::string t = (locked / "T").string();
    const std::vector<std::vector<std::string>> commands = {
        {"risolvi", t},
        {"disegna", t, "-o", t + ".DXF"},
        {"tabella", t, "--csv", t + ".csv"},
    };
    for (const auto& words : commands) {
        SCOPED_TRACE(words[0]);
        const ProcessResult run = veldraUnder(work, "", words, asOtherUser);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("la directory " + locked.string() + " non accetta file nuovi"), std::string::npos)
            << run.err;
        EXPECT_EQ(readWholeFile(t + ".cad"), example);
        EXPECT_EQ(readWholeFile(t + ".DXF"), "earlier drawing");
        EXPECT_EQ(readWholeFile(t + ".csv"), "earlier table");
        EXPECT_EQ(namesIn(locked), (std::set<std::string>{"T.DXF", "T.cad", "T.csv"}));
    }
    // Named from inside it, the directory is named as from anywhere else.
    for (const char* output : {"T.DXF", "./T.DXF"}) {
        SCOPED_TRACE(output);
        const ProcessResult run = veldraUnder(locked, "", {"disegna", "T", "-o", output}, asOtherUser);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, std::string("veldra: ") + output + ": la directory " + locked.string() +
                               " non accetta file nuovi: il file resta com'era\n");
        EXPECT_EQ(readWholeFile(t + ".DXF"), "earlier drawing");
    }
    ::chmod(locked.c_str(), 0755);
}

// A link planted by another user in a shared sticky directory, leading to the
// victim's file: followed only as the kernel would, so refused.
TEST(ToolFaults, ALinkPlantedInASharedStickyDirectoryIsRefused) {
    if (!isRoot()) GTEST_SKIP() << "planting a link as another user needs root";
    TempDir dir;
    const fs::path shared = dir.path() / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    const fs::path home = dir.path() / "home";
    fs::create_directory(home);
    ::chown(home.c_str(), 65534, 65534);
    const std::string victim = (home / ".profile").string();
    writeWholeFile(victim, "the victim's own settings");
    ::chown(victim.c_str(), 65534, 65534);
    writeWholeFile((shared / "TRAVE.cad").string(), example);
    ::chmod((shared / "TRAVE.cad").c_str(), 0644);
    for (const char* link : {"TRAVE.DXF", "X.svg"}) {
        fs::create_symlink(victim, shared / link);
        ::lchown((shared / link).c_str(), 4321, 4321);
    }
    TempDir work;
    const std::vector<std::vector<std::string>> commands = {
        {"disegna", (shared / "TRAVE").string(), "-o", (shared / "TRAVE.DXF").string()},
        {"disegna", (shared / "TRAVE").string(), "-o", (work.path() / "OK.DXF").string(), "--svg",
         (shared / "X.svg").string()},
    };
    ::chmod(work.path().c_str(), 0777);
    for (const auto& words : commands) {
        const ProcessResult run = veldraUnder(work, "", words, asOtherUser);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("collegamento simbolico di un altro utente"), std::string::npos) << run.err;
        EXPECT_EQ(readWholeFile(victim), "the victim's own settings");
        EXPECT_FALSE(fs::exists(work.path() / "OK.DXF")) << "one output refused: none written";
    }
}

// A link to a directory planted by another user in a shared sticky directory,
// leading to the victim's directory, with the kernel's own rule off: every tool
// refuses it, each output of the command unwritten and nothing new where the link
// leads; the user's own link there and a link in a directory that is not sticky
// are followed as before.
TEST(ToolFaults, ADirectoryLinkPlantedInASharedStickyDirectoryIsRefused) {
    if (!isRoot()) {
        if (std::getenv("CI") != nullptr) FAIL() << "planting a link as another user needs root";
        GTEST_SKIP() << "planting a link as another user needs root";
    }
    const KernelLinkRuleOff kernelRule;
    TempDir dir;
    const fs::path st = dir.path() / "st";
    const fs::path victim = dir.path() / "victim";
    const fs::path plain = dir.path() / "plain";
    const fs::path out = dir.path() / "out";
    for (const fs::path& made : {st, victim, plain, out}) fs::create_directory(made);
    ::chmod(st.c_str(), 01777);
    ::chmod(plain.c_str(), 0777);
    ::chmod(out.c_str(), 0777);
    ::chown(victim.c_str(), 4321, 4321);
    ::chmod(victim.c_str(), 0777);  // so that only the rule keeps the tool out
    writeWholeFile((victim / "keep").string(), "the victim's own bytes");
    writeWholeFile((st / "ESEMPIO.cad").string(), readWholeFile((sourceDir / "esempi" / "ESEMPIO.cad").string()));
    ::chmod((st / "ESEMPIO.cad").c_str(), 0644);
    const auto plant = [&](const fs::path& link, uid_t owner) {
        fs::create_symlink(victim, link);
        ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
    };
    plant(st / "mydir", 4321);
    plant(st / "own", 65534);
    plant(plain / "link", 4321);
    const std::vector<std::vector<std::string>> refused = {
        {"disegna", "st/ESEMPIO", "-o", "st/mydir/OUT.DXF"},
        {"disegna", "st/ESEMPIO", "-o", "out/OK.DXF", "--svg", "st/mydir/X.svg"},
        {"tabella", "st/ESEMPIO", "--csv", "st/mydir/T.csv"},
        {"risolvi", "st/ESEMPIO", "-o", "st/mydir/R"},
        {"disegna", "st/ESEMPIO", "-o", "st/./mydir/../mydir/OUT.DXF"},
    };
    for (const auto& words : refused) {
        SCOPED_TRACE(words.back());
        const ProcessResult run = veldraUnder(dir.path(), "", words, asOtherUser);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(": st/mydir \u00e8 un collegamento simbolico di un altro utente in una directory "
                               "condivisa: non si segue\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(namesIn(victim), std::set<std::string>{"keep"});
        EXPECT_EQ(readWholeFile((victim / "keep").string()), "the victim's own bytes");
        EXPECT_TRUE(fs::is_empty(out)) << "one output refused: none written";
    }
    const std::vector<std::pair<std::string, std::string>> followed = {
        {"st/own/OWN.DXF", "OWN.DXF"},
        {"plain/link/PLAIN.DXF", "PLAIN.DXF"},
    };
    for (const auto& [output, name] : followed) {
        SCOPED_TRACE(output);
        const ProcessResult run = veldraUnder(dir.path(), "", {"disegna", "st/ESEMPIO", "-o", output}, asOtherUser);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(readWholeFile((victim / name).string()).find("EOF"), std::string::npos);
    }
    EXPECT_EQ(namesIn(victim), (std::set<std::string>{"OWN.DXF", "PLAIN.DXF", "keep"}));
}

// A DXF name from a received data file is a plain name in the working directory.
TEST(ToolFaults, ADataFilesDxfNameNeverLeavesTheWorkingDirectory) {
    for (const char* name : {"\\tmp\\shared\\X", "\\", "..\\X", "A:X", "SUB\\X", "X/Y"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        fs::create_directory(dir.path() / "SUB");
        BeamData beam = exampleBeam();
        beam.options.dxfFileName = name;
        writeWholeFile(dir.file("TRAVE.cad"), dataFileBytes(beam));
        const ProcessResult run = veldra(dir, {"disegna", "TRAVE"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("indicare il file con -o"), std::string::npos) << run.err;
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"SUB", "TRAVE.cad"}));
        EXPECT_TRUE(fs::is_empty(dir.path() / "SUB"));
        EXPECT_FALSE(fs::exists("/.DXF"));
    }
}

// Pipes and devices are refused at once, as outputs and as data files.
TEST(ToolFaults, PipesAreRefusedWithoutWaiting) {
    TempDir dir;
    writeWholeFile(dir.file("TRAVE.cad"), example);
    ASSERT_EQ(::mkfifo(dir.file("T.DXF").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(dir.file("P.cad").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir.path() / "Z.cad");
    fs::create_symlink("/dev/tty", dir.path() / "TTY.csv");
    const std::vector<std::vector<std::string>> commands = {
        {"disegna", "TRAVE", "-o", "T.DXF"},
        {"disegna", "TRAVE", "-o", "OK.DXF", "--svg", "T.DXF"},
        {"tabella", "TRAVE", "--csv", "TTY.csv"},
        {"tabella", "P"},
        {"risolvi", "Z", "-o", "OUT"},
    };
    for (const auto& words : commands) {
        SCOPED_TRACE(words[1] + " " + words.back());
        const ProcessResult run = veldra(dir, words);
        EXPECT_EQ(run.status, 1) << "124 is a tool that waited: " << run.err;
        EXPECT_NE(run.err.find("non \u00e8 un file regolare"), std::string::npos) << run.err;
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"P.cad", "T.DXF", "TRAVE.cad", "TTY.csv", "Z.cad"}));
    }
    // The devices a user names on purpose.
    const ProcessResult toNull = veldra(dir, {"disegna", "TRAVE", "-o", "/dev/null", "--svg", "/dev/stdout"});
    EXPECT_EQ(toNull.status, 0) << toNull.err;
    EXPECT_NE(toNull.out.find("<svg"), std::string::npos);
}

// Under a real file size limit the write fails with EFBIG: the full-disk path,
// not the signal that would end the tool and leave its new file behind.
TEST(ToolFaults, AFileSizeLimitIsAFullDisk) {
    TempDir dir;
    BeamData large = withAgreeingTexts(largestDrawingBeam(8, "GRANDE"));
    writeWholeFile(dir.file("GRANDE.cad"), dataFileBytes(large));
    writeWholeFile(dir.file("OUT.DXF"), "earlier drawing");
    for (const char* labelled : {"", "--etichette"}) {
        SCOPED_TRACE(labelled);
        std::vector<std::string> words = {"disegna", "GRANDE", "-o", "OUT.DXF"};
        if (*labelled != '\0') words.push_back(labelled);
        const ProcessResult run = veldraUnder(dir, "ulimit -f 1000;", words);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, "veldra: OUT.DXF: disco pieno\n");
        EXPECT_EQ(readWholeFile(dir.file("OUT.DXF")), "earlier drawing");
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"GRANDE.cad", "OUT.DXF"}));
    }
}

// Every output is checked before any is written; an output naming the data file
// or two outputs of one name are usage errors.
TEST(ToolFaults, AllOutputsOrNone) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        int status;
        const char* message;
    } cases[] = {
        {"a directory as the drawing, with a picture", {"disegna", "E", "-o", "ADIR", "--svg", "OUT.svg"}, 1,
         "ADIR: "},
        {"a missing directory for the picture", {"disegna", "E", "-o", "OUT.DXF", "--svg", "NO/OUT.svg"}, 1,
         "NO/OUT.svg: percorso non trovato"},
        {"the drawing over the data file", {"disegna", "E", "-o", "E.cad"}, 2, "è il file di dati"},
        {"the picture over the data file", {"disegna", "E", "-o", "OUT.DXF", "--svg", "./E.cad"}, 2,
         "è il file di dati"},
        {"the table over the data file", {"tabella", "E", "--csv", "E.cad"}, 2, "è il file di dati"},
        {"the drawing and the picture of one name", {"disegna", "E", "-o", "SAME", "--svg", "SAME"}, 2,
         "nominano lo stesso file"},
        {"one name two ways", {"disegna", "E", "-o", "SAME", "--svg", "ADIR/../SAME"}, 2,
         "nominano lo stesso file"},
        {"the data file's DXF name and the picture", {"disegna", "E", "--svg", "TRAVE.DXF"}, 2,
         "nominano lo stesso file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeWholeFile(dir.file("E.cad"), example);
        fs::create_directory(dir.path() / "ADIR");
        const ProcessResult run = veldra(dir, c.words);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(readWholeFile(dir.file("E.cad")), example);
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"ADIR", "E.cad"}));
        EXPECT_TRUE(fs::is_empty(dir.path() / "ADIR"));
    }
}

// A target of the longest name a file system takes is read and written again.
TEST(ToolFaults, NamesOfEveryValidLength) {
    for (const std::size_t length : {241u, 244u, 255u}) {
        SCOPED_TRACE(length);
        TempDir dir;
        const std::string stem(length - 4, 'N');
        writeWholeFile(dir.file(stem + ".cad"), example);
        const ProcessResult solved = veldra(dir, {"risolvi", stem});
        EXPECT_EQ(solved.status, 0) << solved.err;
        const ProcessResult drawn = veldra(dir, {"disegna", stem, "-o", stem + ".DXF"});
        EXPECT_EQ(drawn.status, 0) << drawn.err;
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{stem + ".DXF", stem + ".cad"}));
        EXPECT_FALSE(leftNewFiles(dir.path()));
    }
}

// A data file larger than any the program writes is refused by its size, before
// a byte is read: a sparse file of 3 GB, within a memory limit far below it.
TEST(ToolFaults, AnOversizedDataFileIsRefusedAtOnce) {
    TempDir dir;
    {
        const int fd = ::open(dir.file("ENORME.cad").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 3LL << 30), 0);
        ::close(fd);
    }
    writeWholeFile(dir.file("GRANDE.cad"), example + std::string(2 << 20, ' '));
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit = "";  // the sanitizers' runtime reserves more than any limit
#else
    const std::string limit = "ulimit -v 400000;";
#endif
    for (const char* name : {"ENORME", "GRANDE"}) {
        SCOPED_TRACE(name);
        for (const char* tool : {"tabella", "risolvi", "disegna"}) {
            const ProcessResult run = veldraUnder(dir, limit, {tool, name, "-o", "OUT"});
            EXPECT_EQ(run.status, std::string(tool) == "tabella" ? 2 : 1) << run.err;
            if (std::string(tool) == "tabella") continue;  // -o is none of its options
            EXPECT_EQ(run.err, std::string("veldra: ") + name + ".cad: il file supera 1048576 byte: non \u00e8 un file di dati\n");
        }
        const ProcessResult table = veldraUnder(dir, limit, {"tabella", name});
        EXPECT_EQ(table.status, 1) << table.err;
        EXPECT_NE(table.err.find("il file supera 1048576 byte"), std::string::npos) << table.err;
    }
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"ENORME.cad", "GRANDE.cad"}));
}

// Control bytes in names reach the terminal escaped; an empty name is a usage error.
TEST(ToolFaults, NamesAreShownEscapedAndNoNameIsEmpty) {
    TempDir dir;
    writeWholeFile(dir.file("TRAVE.cad"), example);
    const ProcessResult escaped = veldra(dir, {"tabella", "A\x1b[2JB\x9b" "1m\xc2\x9b"});
    EXPECT_EQ(escaped.status, 1);
    EXPECT_EQ(escaped.err, "veldra: A\\x1b[2JB\\x9b1m\\xc2\\x9b.cad: file non trovato\n");
    const ProcessResult unknown = veldra(dir, {"A\x07"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "veldra: strumento sconosciuto: A\\x07\nProva: veldra --help\n");
    const ProcessResult option = veldra(dir, {"tabella", "TRAVE", "--\x1b[2J"});
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.err.find('\x1b'), std::string::npos) << option.err;
    struct Case {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"disegna", "TRAVE", "-o", ""}, "-o vuole il nome di un file"},
        {{"disegna", "TRAVE", "-o", "OUT.DXF", "--svg", ""}, "--svg vuole il nome di un file"},
        {{"disegna", "TRAVE", "-o="}, "-o vuole il nome di un file"},
        {{"tabella", "TRAVE", "--csv", ""}, "--csv vuole il nome di un file"},
        {{"risolvi", "TRAVE", "-o", ""}, "-o vuole il nome di un file"},
        {{"combina", "TRAVE", "-o", ""}, "-o vuole il nome di un file"},
        {{"tabella", ""}, "NOME vuole il nome di un file"},
        {{"risolvi", ""}, "NOME vuole il nome di un file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words.back());
        const ProcessResult run = veldra(dir, c.words);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"TRAVE.cad"}));
    }
}

// Memory that runs out is the tool's Italian message and exit 1, and the new file
// goes, whether a thread of the drawing or the tool itself runs out.
TEST(ToolFaults, MemoryRunningOutIsReportedInItalian) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' runtime reserves more than any memory limit";
#endif
    TempDir dir;
    writeWholeFile(dir.file("ENORME.cad"), hugeBeam());
    writeWholeFile(dir.file("OUT.DXF"), "earlier drawing");
    // The drawing's memory does not grow with the drawing: it runs out only under
    // a limit that leaves no room for the pool its text waits in (12 MB, or for the
    // tool before it) or for the stack of any of its threads (16 MB; the program
    // holds its own C++ runtime, so 20 MB is enough), and either is said in Italian.
    for (const char* limit : {"ulimit -v 12000;", "ulimit -v 16000;"}) {
        SCOPED_TRACE(limit);
        const ProcessResult run = veldraUnder(dir, std::string(limit) + " ulimit -f 400000;", {"disegna", "ENORME", "-o", "OUT.DXF"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(run.err == "veldra: memoria esaurita\n" || run.err == "veldra: OUT.DXF: memoria esaurita\n") << run.err;
        EXPECT_EQ(readWholeFile(dir.file("OUT.DXF")), "earlier drawing");
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"ENORME.cad", "OUT.DXF"}));
    }
    // With 100 MB the drawing of 4.6 GB goes on until the file size limit stops it.
    const ProcessResult run = veldraUnder(dir, "ulimit -v 100000; ulimit -f 40000;", {"disegna", "ENORME", "-o", "OUT.DXF"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "veldra: OUT.DXF: disco pieno\n");
    EXPECT_EQ(readWholeFile(dir.file("OUT.DXF")), "earlier drawing");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"ENORME.cad", "OUT.DXF"}));
}

// The tools read each number from its twin text as the screens take it: the
// table of a span written as `5 ,7,` says 7,00. A text its field would not hold
// as written (the field would drop or cut a character and read another number:
// 1e3 as 13, 0x10 as 10, 1234567 as 123456, 1,5 as 15), or one it would hold the
// user on, or a shear answer that is neither S nor N, is refused naming the field
// where the file holds it, and nothing is written.
TEST(ToolFaults, NumbersAreTakenFromTheirTextsAsTheScreensTakeThem) {
    const auto withChange = [](const std::string& from, const std::string& to) {
        std::string bytes = example;
        bytes.replace(bytes.find(from), from.size(), to);
        return bytes;
    };
    {
        TempDir dir;
        writeWholeFile(dir.file("TRAVE.cad"), withChange(" 5 ,5,", " 5 ,7,"));
        const ProcessResult table = veldra(dir, {"tabella", "TRAVE"});
        ASSERT_EQ(table.status, 0) << table.err;
        EXPECT_NE(table.out.find("       1           1      7,00"), std::string::npos) << table.out;
        EXPECT_EQ(table.out.find("5,00"), std::string::npos) << table.out;
    }
    const auto notHeld = [](int field, const std::string& text, const std::string& place, int cells = 6) {
        return "veldra: TRAVE.cad: il campo " + std::to_string(field) +
               " non \u00e8 un numero che la schermata terrebbe com'\u00e8 scritto (al pi\u00f9 " +
               std::to_string(cells) + " caratteri: cifre, un punto, il segno meno all'inizio): \"" + text + "\" (" +
               place + ")\n";
    };
    const std::string length2 = "testo della lunghezza della campata 2";
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"an exponent", withChange(" 4.5 ,4.5,", " 4.5 ,1e3,"), notHeld(8, "1e3", length2)},
        {"a hexadecimal number", withChange(" 4.5 ,4.5,", " 4.5 ,0x10,"), notHeld(8, "0x10", length2)},
        {"a letter after the number", withChange(" 4.5 ,4.5,", " 4.5 ,4.5x,"), notHeld(8, "4.5x", length2)},
        {"more digits than cells", withChange(" 4.5 ,4.5,", " 4.5 ,1234567,"), notHeld(8, "1234567", length2)},
        {"a decimal comma in double quotes", withChange(" 4.5 ,4.5,", " 4.5 ,\"1,5\","), notHeld(8, "1,5", length2)},
        {"a blank inside the number", withChange(" 4.5 ,4.5,", " 4.5 ,4 5,"), notHeld(8, "4 5", length2)},
        {"a minus alone", withChange(" 4.5 ,4.5,", " 4.5 ,-,"), notHeld(8, "-", length2)},
        {"a character before the minus", withChange(" 5 ,5,", " 5 ,5-,"),
         notHeld(6, "5-", "testo della lunghezza della campata 1")},
        {"two points", withChange(" 10 ,10,", " 10 ,1.0.,"),
         notHeld(10, "1.0.", "testo di Q della campata 1, condizione di carico 1")},
        {"a blank before the minus", withChange("-20 ,-20, 10", "-20 ,\" -20\", 10"),
         notHeld(14, " -20", "testo di MD della campata 1, condizione di carico 1")},
        {"a span count of three digits", withChange(" 2 ,2,", " 2 ,002,"),
         notHeld(2, "002", "testo del numero delle campate", 2)},
        {"a scale of six cells", withChange(" 100 ,100,", " 100 ,100000,"),
         notHeld(22, "100000", "testo della scala dei momenti", 5)},
        {"a shear answer of neither", withChange(",TRAVE,S,", ",TRAVE,X,"),
         "veldra: TRAVE.cad: la risposta \"X\" (diagramma del taglio) non \u00e8 S n\u00e9 N\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* tool : {"disegna", "tabella", "risolvi"}) {
            TempDir dir;
            writeWholeFile(dir.file("TRAVE.cad"), c.bytes);
            const ProcessResult run = veldra(dir, {tool, "TRAVE"});
            EXPECT_EQ(run.status, 1) << tool << ": " << run.err;
            EXPECT_EQ(run.err, c.message) << tool;
            EXPECT_EQ(readWholeFile(dir.file("TRAVE.cad")), c.bytes);
            EXPECT_EQ(namesIn(dir), (std::set<std::string>{"TRAVE.cad"}));
        }
    }
}

// A count beyond the tables (20 spans, 58 conditions, in the number field that
// places the file's fields or in its text) gets the count's own words, as 0 and
// -3 do, from every tool that reads a data file; never the index of a table.
TEST(ToolFaults, ACountBeyondTheTablesGetsTheCountMessage) {
    const auto withChange = [](std::string bytes, const std::string& from, const std::string& to) {
        bytes.replace(bytes.find(from), from.size(), to);
        return bytes;
    };
    const std::string spans = "veldra: TRAVE.cad: il numero delle campate deve essere un intero da 1 a 19\n";
    const std::string conditions =
        "veldra: TRAVE.cad: il numero delle condizioni di carico deve essere un intero da 1 a 57\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"20 spans", readWholeFile((sourceDir / "tests" / "fixtures" / "too_many_spans.cad").string()), spans},
        {"58 conditions", readWholeFile((sourceDir / "tests" / "fixtures" / "too_many_conditions.cad").string()), conditions},
        {"20 spans in the number field alone", withChange(example, " 2 ,2,", " 20 ,2,"), spans},
        {"a thousand million spans", withChange(example, " 2 ,2,", " 1E9 ,2,"), spans},
        {"20 spans in the text alone", withChange(example, " 2 ,2,", " 2 ,20,"), spans},
        {"58 conditions in the text alone", withChange(example, " 1 ,1, 5", " 1 ,58, 5"), conditions},
        {"0 spans", withChange(example, " 2 ,2,", " 0 ,0,"), spans},
        {"-3 spans", withChange(example, " 2 ,2,", "-3 ,-3,"), spans},
    };
    const std::vector<std::vector<std::string>> tools = {
        {"tabella", "TRAVE"}, {"disegna", "TRAVE", "-o", "OUT.DXF"}, {"risolvi", "TRAVE", "-o", "OUT"},
        {"combina", "TRAVE", "-o", "OUT", "--azioni", "G1"}, {"esporta", "TRAVE", "--azioni", "G1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        for (const auto& arguments : tools) {
            TempDir dir;
            writeWholeFile(dir.file("TRAVE.cad"), c.bytes);
            const ProcessResult run = veldra(dir, arguments);
            EXPECT_EQ(run.status, 1) << arguments[0] << ": " << run.err;
            EXPECT_EQ(run.err, c.message) << arguments[0];
            EXPECT_EQ(namesIn(dir), (std::set<std::string>{"TRAVE.cad"})) << arguments[0];
        }
    }
}

// SIGTERM at random moments of a whole `veldra risolvi`, spread over its run
// time: whenever it lands, the data file is the earlier one or the whole new one,
// and no new file is left behind, also when the signal comes while the new file
// is being created and recorded.
TEST(ToolFaults, SigtermAtAnyMomentLeavesNoNewFile) {
    TempDir dir;
    const std::string input = dataFileBytes(withAgreeingTexts(withEndMoments(variedBeam(maxSpans, 20), 999)));
    writeWholeFile(dir.file("GRANDE.cad"), input);
    const ProcessResult once = veldra(dir, {"risolvi", "GRANDE", "-o", "OUT"});
    ASSERT_EQ(once.status, 0) << once.err;
    const std::string solved = readWholeFile(dir.file("OUT.cad"));
    // How long a run takes, from fork to exit.
    const auto runFor = [&](std::chrono::microseconds delay) {
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
            ::execl(VELDRA_BINARY, VELDRA_BINARY, "risolvi", "GRANDE", "-o", "OUT", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto started = std::chrono::steady_clock::now();
        if (delay.count() >= 0) {
            std::this_thread::sleep_for(delay);
            ::kill(child, SIGTERM);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return std::make_pair(status, std::chrono::steady_clock::now() - started);
    };
    const auto lifetime =
        std::chrono::duration_cast<std::chrono::microseconds>(runFor(std::chrono::microseconds(-1)).second);
    std::mt19937 random(20261224);
    int endedBySignal = 0;
    for (int attempt = 0; attempt < 300; ++attempt) {
        writeWholeFile(dir.file("OUT.cad"), "earlier");
        const auto delay = std::chrono::microseconds(random() % static_cast<unsigned>(lifetime.count() + 1));
        const int status = runFor(delay).first;
        if (WIFSIGNALED(status)) ++endedBySignal;
        const std::string out = readWholeFile(dir.file("OUT.cad"));
        ASSERT_TRUE(out == "earlier" || out == solved) << "attempt " << attempt << ": " << out.size() << " bytes";
        ASSERT_EQ(namesIn(dir), (std::set<std::string>{"GRANDE.cad", "OUT.cad"})) << "attempt " << attempt;
    }
    std::printf("%d of 300 runs ended by SIGTERM, a run lasting %lld us\n", endedBySignal,
                static_cast<long long>(lifetime.count()));
    EXPECT_GT(endedBySignal, 30) << "the signals came too late to prove anything";
}
