/*
 * Drives the recovery from file errors with scripted keys on a text screen, then provokes real
 * failures on temporary files to see how they are classified and worded. A FileError carries a
 * kind; handleFileError combines it with the file stage held in FlowState and returns a re-entry
 * point, or throws FatalError for a kind it does not handle. runFileStep wraps that: it returns
 * true or false to go on and throws Reentry to travel up. Keys must be queued before any call that
 * shows a message, because the message waits for Enter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "control/recovery.h"
#include "files/file_errors.h"
#include "files/file_slot.h"
#include "screen/keys.h"
#include "screens/flow_state.h"
#include "tests/support/key_texts.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/temp_dir.h"

namespace {
// Raw single bytes, one per screen cell, not UTF-8: 7 + 3 + 16 = 26 cells, the width read back
// from row 23.
const std::string prompt = std::string(" Premi ") + "\x11\xC4\xD9" + " per continuare ";

// The screen is built on the terminal, so the terminal has to be declared first. Each test gets a
// fresh trio, with no keys, tones or stage left from another.
struct Recovery : ::testing::Test {
    ScriptedTerminal terminal;
    TextScreen screen{terminal};
    FlowState flow;
};

// Serves only the failure traces. There is no default label, so a compiler can warn when a new
// stage is missing here; the final return covers a value outside the enumeration.
const char* stageName(FileStage stage) {
    switch (stage) {
        case FileStage::none: return "no probe";
        case FileStage::dataFileToRead: return "data file to read";
        case FileStage::dataFileToWrite: return "data file to write";
        case FileStage::dxfFile: return "DXF file";
    }
    return "?";
}
}  // namespace

// Runs 7 kinds at 4 stages, 28 combinations, each with its own terminal, screen and state, so that
// keys or text left by one cannot satisfy the next.
TEST_F(Recovery, EveryHandledKindAtEveryStage) {
    // What the recovery does at each stage: shows the message and goes on where it
    // says, or passes the error over silently.
    struct Outcome {
        bool shown;
        ReentryPoint reentry;
    };
    constexpr Outcome next{true, ReentryPoint::nextStep};
    constexpr Outcome start{true, ReentryPoint::startScreenStage};
    constexpr Outcome options{true, ReentryPoint::optionsStage};
    constexpr Outcome silent{false, ReentryPoint::nextStep};
    // Indexes line up with atStage in each row below, so a stage added or moved here needs the
    // same change in every row.
    const FileStage stages[] = {FileStage::none, FileStage::dataFileToRead, FileStage::dataFileToWrite,
                                FileStage::dxfFile};
    struct Kind {
        FileErrorKind kind;
        std::string message;
        // Half of what the message leaves free in 80 columns, rounded down, with its outer spaces
        // counted: " Disco pieno " has 13 characters, so (80 - 13) / 2 gives 33.
        int column;
        Outcome atStage[4];  // in the order of stages
    } kinds[] = {
        {FileErrorKind::invalidFileName, " Nome di file non valido  ", 27, {next, start, start, options}},
        {FileErrorKind::badFileNameOrNumber, " Nome di file non valido  ", 27, {next, start, start, options}},
        {FileErrorKind::driveNotReady, " Disco non pronto ", 31, {next, start, start, options}},
        {FileErrorKind::diskFull, " Disco pieno ", 33, {next, start, start, options}},
        {FileErrorKind::pathFileAccessError, " Errore di accesso al percorso di ricerca del file ", 14,
         {next, start, start, options}},
        {FileErrorKind::fileNotFound, " File non trovato ", 31, {next, start, silent, silent}},
        {FileErrorKind::pathNotFound, " Percorso di ricerca non trovato ", 23, {next, start, start, options}},
    };
    for (const Kind& k : kinds)
        for (std::size_t i = 0; i < std::size(stages); ++i) {
            const FileStage stage = stages[i];
            const Outcome& expected = k.atStage[i];
            SCOPED_TRACE(k.message + " while " + stageName(stage));
            ScriptedTerminal term;
            TextScreen scr(term);
            scr.setColors(0, 15);
            FlowState state;
            state.fileStage = stage;

            if (expected.shown) {
                term.pressExtended(key::f1);  // ignored by the wait
                // Esc must not end the wait. If it did, Enter would stay queued and the keysLeft
                // check would find 1 instead of 0.
                term.press(escKey);
                term.press(enterKey);
            }
            EXPECT_EQ(handleFileError(scr, state, FileError(k.kind, "X.cad", "test")), expected.reentry);
            EXPECT_EQ(term.keysLeft(), 0u);
            EXPECT_EQ(state.fileStage, stage);  // read, never changed
            // A silent outcome has no keys queued, so it must return without waiting, sound no
            // tone and leave row 21 blank.
            if (!expected.shown) {
                EXPECT_EQ(term.toneCount(), 0u);
                EXPECT_EQ(rowText(scr, 21, 1, 80), std::string(80, ' '));
                continue;
            }
            ASSERT_EQ(term.toneCount(), 1u);
            EXPECT_EQ(term.tones()[0], (RecordedTone{500, 2}));
            EXPECT_EQ(rowText(scr, 21, k.column, static_cast<int>(k.message.size())), k.message);
            // The cell before the message must be blank too. The smallest column is 14, so column
            // - 1 stays on the row.
            EXPECT_EQ(scr.charAt(21, k.column - 1), ' ');
            EXPECT_EQ(scr.cellAt(21, k.column).attribute, 0x70);
            EXPECT_EQ(rowText(scr, 23, 27, 26), prompt);
            EXPECT_FALSE(scr.cursor().visible);
        }
}

TEST_F(Recovery, AnyOtherErrorEndsTheProgramWithItsReport) {
    // At this stage the handled kinds lead to the start screen or pass silently; the kind other
    // must throw whatever the stage is.
    flow.fileStage = FileStage::dataFileToRead;
    try {
        handleFileError(screen, flow, FileError(FileErrorKind::other, "TRAVE.cad", systemErrorText(EMFILE)));
        FAIL() << "no report";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "TRAVE.cad: troppi file aperti");
    }
    // The report travels in the exception alone: no tone sounds, and no key was queued for a wait.
    EXPECT_EQ(terminal.toneCount(), 0u);
}

// Covers the three ways out of runFileStep: true when the step finishes, false when the error
// resumes at the next step, and a Reentry exception when it resumes at an earlier stage.
TEST_F(Recovery, FileStepsReportAndGoOnOrTravelUp) {
    int ran = 0;
    EXPECT_TRUE(runFileStep(screen, flow, [&] { ++ran; }));
    EXPECT_EQ(ran, 1);

    // The stage is still the initial one, where a full disk resumes at nextStep, so the caller
    // gets false and simply continues.
    terminal.press(enterKey);
    EXPECT_FALSE(runFileStep(screen, flow, [] { throw FileError(FileErrorKind::diskFull, "A.DXF", "full"); }));

    // With the DXF stage set, a missing path resumes at optionsStage. That is not the next step,
    // so it arrives as an exception instead of a return value.
    flow.fileStage = FileStage::dxfFile;
    terminal.press(enterKey);
    try {
        runFileStep(screen, flow, [] { throw FileError(FileErrorKind::pathNotFound, "X\\A.DXF", "gone"); });
        FAIL() << "no re-entry";
    } catch (const Reentry& reentry) {
        EXPECT_EQ(reentry.point, ReentryPoint::optionsStage);
    }
}

// The platform's errors meet the kinds on real files.
TEST(FileErrorMapping, RealFailures) {
    TempDir dir;
    writeWholeFile(dir.file("plain"), "x");
    std::filesystem::create_directory(dir.path() / "folder");
    const std::string base = dir.path().string();

    // The number in a report follows the kind, not the errno: a missing file and a missing
    // directory share the same words but end in 53 and 76. The long name has 304 characters, above
    // the usual limit of 255 for one path component.
    struct Case {
        const char* name;
        std::function<void()> operation;
        FileErrorKind kind;
        std::string report;  // the standard report, after "veldra: "
    } cases[] = {
        {"missing file", [&] { probeFile(base + "/missing.cad"); }, FileErrorKind::fileNotFound,
         base + "/missing.cad: file o directory inesistente (errore 53)"},
        {"missing directory", [&] { probeFile(base + "/nodir/missing.cad"); }, FileErrorKind::pathNotFound,
         base + "/nodir/missing.cad: file o directory inesistente (errore 76)"},
        {"file used as a directory", [&] { probeFile(base + "/plain/x.cad"); }, FileErrorKind::pathNotFound,
         base + "/plain/x.cad: non \u00e8 una directory (errore 76)"},
        {"directory probed as a file", [&] { probeFile(base + "/folder"); }, FileErrorKind::pathFileAccessError,
         base + "/folder: \u00e8 una directory (errore 75)"},
        {"directory created as a file",
         [&] {
             FileSlot slot;
             slot.createForWriting(base + "/folder");
         },
         FileErrorKind::pathFileAccessError, base + "/folder: \u00e8 una directory (errore 75)"},
        {"name too long", [&] { probeFile(base + "/" + std::string(300, 'A') + ".cad"); },
         FileErrorKind::invalidFileName, base + "/" + std::string(300, 'A') + ".cad: nome del file troppo lungo (errore 64)"},
        {"drive letter", [&] { probeFile("A:\\TRAVE.cad"); }, FileErrorKind::driveNotReady,
         "A:\\TRAVE.cad: nessuna unit\u00e0 A: su questa macchina (errore 71)"},
        {"read of a file not open",
         [&] {
             // A slot that was never opened has no file name, so the report starts directly with
             // the reason.
             FileSlot slot;
             slot.readByte();
         },
         FileErrorKind::badFileNameOrNumber, "file non aperto (errore 52)"},
        {"write of a file not open",
         [&] {
             FileSlot slot;
             slot.write("x");
         },
         FileErrorKind::badFileNameOrNumber, "file non aperto (errore 52)"},
    };
    for (const Case& c : cases) {
        try {
            c.operation();
            // ADD_FAILURE does not leave the test, so the remaining cases still run after one that
            // raises nothing.
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const FileError& error) {
            EXPECT_EQ(error.kind, c.kind) << c.name << ": " << error.what();
            EXPECT_EQ(std::string(error.what()), c.report) << c.name;
        }
    }
}

// An error the recovery does not handle ends the program with the Italian words of
// its errno: too many open files, on a real file.
TEST(FileErrorMapping, TooManyOpenFilesIsReportedInItalian) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' runtime needs free descriptors of its own";
#endif
    TempDir dir;
    writeWholeFile(dir.file("TRAVE.cad"), "x");
    // Kept so the limit can be put back; it applies to the whole process, including later tests.
    // The temporary file is written before the limit drops because that needs a descriptor itself.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    // The lowest free descriptor becomes the limit: the next open has no room.
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit tight = before;
    // The limit is one above the highest descriptor allowed: if 3 is the lowest free one, a limit
    // of 3 leaves only 0 to 2. Only the soft limit changes, so raising it again needs no
    // privilege.
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::string report;
    // Starts as a kind the test does not expect, so a probe that raises nothing fails the check
    // below.
    FileErrorKind kind = FileErrorKind::fileNotFound;
    try {
        probeFile(dir.file("TRAVE.cad"));
    } catch (const FileError& error) {
        report = error.what();
        kind = error.kind;
    }
    // Restored before the results are checked, so that a failing check does not leave the process
    // short of descriptors.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    EXPECT_EQ(kind, FileErrorKind::other);
    EXPECT_EQ(report, dir.file("TRAVE.cad") + ": troppi file aperti");
}

// The last two rows have no wording of their own and fall back to the bare number, EDOM being 33.
TEST(FileErrorMapping, SystemErrorsInItalian) {
    const struct {
        int error;
        const char* text;
    } rows[] = {
        {ENOENT, "file o directory inesistente"},
        {EACCES, "permesso negato"},
        {EROFS, "file system in sola lettura"},
        {ENOSPC, "spazio esaurito sul dispositivo"},
        {EIO, "errore di input/output"},
        {EMFILE, "troppi file aperti"},
        {EEXIST, "il file esiste gi\u00e0"},
        {EXDEV, "collegamento tra dispositivi diversi non permesso"},
        {ESTALE, "riferimento al file non pi\u00f9 valido"},
        {EDOM, "errore di sistema 33"},
        {0, "errore di sistema 0"},
    };
    for (const auto& row : rows) EXPECT_EQ(systemErrorText(row.error), row.text) << "errno " << row.error;
}

// On the host a backslash is an ordinary character in a name, so unless it is converted the probe
// would look for one oddly named file in the wrong directory.
TEST(FileErrorMapping, BackslashSeparatesDirectories) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    writeWholeFile(dir.file("sub/TRAVE.cad"), "x");
    EXPECT_NO_THROW(probeFile(dir.path().string() + "\\sub\\TRAVE.cad"));
    EXPECT_EQ(hostPathOf("DATI\\TRAVE.cad"), "DATI/TRAVE.cad");
}

// A probe must leave no trace either way: an existing file keeps its content, and a missing one
// raises an error without being created.
TEST(FileErrorMapping, ProbeCreatesAndTruncatesNothing) {
    TempDir dir;
    writeWholeFile(dir.file("kept.cad"), "1 ,1,EOF");
    probeFile(dir.file("kept.cad"));
    EXPECT_EQ(readWholeFile(dir.file("kept.cad")), "1 ,1,EOF");
    EXPECT_THROW(probeFile(dir.file("new.DXF")), FileError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.DXF")));
}
