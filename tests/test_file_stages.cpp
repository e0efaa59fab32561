// The saving stages on a real full disk and with names taken beside the target:
// one report with its Enter prompt, the earlier file byte for byte, nothing left
// behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "beam/data_file_format.h"
#include "control/file_stages.h"
#include "control/recovery.h"
#include "files/file_slot.h"
#include "files/replacing_file.h"
#include "screen/cp437.h"
#include "screen/keys.h"
#include "screens/flow_state.h"
#include "screens/screen_frame.h"
#include "tests/support/beam_samples.h"
#include "tests/support/full_disk.h"
#include "tests/support/kernel_link_rule.h"
#include "tests/support/other_user.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
// Reads the mode with lstat, so for a symlink it gives the link's own bits and not those of the
// file behind it. The mask drops the file type. A name that is not there leaves info zeroed and
// gives 0, which matches none of the modes the tests expect.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// The prompt byte for byte as the screen cells hold it, with the Enter key drawn from code page
// 437 characters.
const std::string enterPrompt = std::string(" Premi ") + cp437::leftTriangle + cp437::horizontalLine +
                                cp437::lowerRightCorner + " per continuare ";

// A stage run with more Enter presses queued than it should take, begun as the
// pass begins it: " Attendere Prego " on row 22.
struct StageRun {
    // One Enter is the right number to take; the two spare ones let a stage that prompts twice run
    // on, so the count shows the mistake.
    static constexpr std::size_t queuedEnters = 3;
    // Declared before screen, which is built on a reference to it.
    ScriptedTerminal terminal;
    TextScreen screen{terminal};
    FlowState flow;

    StageRun() {
        clearForScreen(screen, flow);  // in the screen's colours, then the fields' as the options leave them
        showWaitMessage(screen);
        for (std::size_t i = 0; i < queuedEnters; ++i) terminal.press(key::ordinary(key::enter));
    }
    // While the report waits: the files of a directory and row 22 as the user sees it.
    void watch(const std::string& directory) {
        terminal.whileWaiting([this, directory] {
            filesWhileWaiting = filesIn(directory);
            row22WhileWaiting = text(22, 1, 80);
            row22AttributesWhileWaiting.clear();
            for (int column = 1; column <= 80; ++column)
                row22AttributesWhileWaiting.insert(screen.cellAt(22, column).attribute);
        });
    }
    std::vector<std::string> filesWhileWaiting;
    std::string row22WhileWaiting;
    std::set<std::uint8_t> row22AttributesWhileWaiting;
    std::string text(int row, int column, std::size_t length) const {
        std::string t;
        for (std::size_t i = 0; i < length; ++i) t += static_cast<char>(screen.charAt(row, column + static_cast<int>(i)));
        return t;
    }
    std::size_t entersTaken() const { return queuedEnters - terminal.keysLeft(); }

    // One tone, the message on row 21 at its column, the prompt on row 23 and one
    // Enter taken for it.
    ::testing::AssertionResult reportedOnce(int column, const std::string& message) const {
        // The whole list is compared, so a second tone, or a single one with other values, fails
        // just as silence does.
        if (terminal.tones() != std::vector<RecordedTone>{{500, 2}})
            return ::testing::AssertionFailure() << terminal.toneCount() << " tones";
        if (entersTaken() != 1) return ::testing::AssertionFailure() << entersTaken() << " Enter presses taken";
        // The columns the tests pass centre the text on 80 columns, rounded down: the 13
        // characters of " Disco pieno " start at (80 - 13) / 2 = 33, the 51 of the access error at
        // (80 - 51) / 2 = 14.
        if (text(21, column, message.size()) != message)
            return ::testing::AssertionFailure() << "row 21: " << text(21, 1, 80);
        if (text(23, 27, enterPrompt.size()) != enterPrompt)
            return ::testing::AssertionFailure() << "row 23: " << text(23, 1, 80);
        return ::testing::AssertionSuccess();
    }

    // While the report waited, the wait message was gone (row 22 blank in the
    // screen's colours) and only the given files stood in the watched directory:
    // the new file was removed before the wait, not after it.
    ::testing::AssertionResult quietWhileWaiting(const std::vector<std::string>& files) const {
        if (row22WhileWaiting != std::string(80, ' '))
            return ::testing::AssertionFailure() << "row 22 while waiting: \"" << row22WhileWaiting << "\"";
        const std::uint8_t blank = attributeFor(flow.textColour, flow.backgroundColour);
        if (row22AttributesWhileWaiting != std::set<std::uint8_t>{blank})
            return ::testing::AssertionFailure() << "row 22 has attributes other than the screen's";
        if (filesWhileWaiting != files) {
            auto failure = ::testing::AssertionFailure() << "files while waiting:";
            for (const std::string& name : filesWhileWaiting) failure << " " << name;
            return failure;
        }
        return ::testing::AssertionSuccess();
    }
};

// A directory where a full disk can be had, and the way to fill it.
struct FullDiskPlace {
    const char* name;
    // Prepares a directory inside dir whose disk fills and sets where to it, ""
    // when this machine cannot have one; what it returns lives while it is used.
    std::function<std::shared_ptr<void>(const TempDir& dir, std::string& where)> prepare;
    // Called just before the stage runs; what it returns lives while it runs.
    std::function<std::shared_ptr<void>()> fill;
};

// A file that grows past limit bytes fails; the tmpfs holds tmpfsBytes in all.
std::vector<FullDiskPlace> fullDiskPlaces(rlim_t limit, std::size_t tmpfsBytes) {
    // The two places become full in different ways. The size limit starts only in fill, after the
    // earlier file is written, so that file may be longer than the limit. The tmpfs is small from
    // the moment prepare mounts it and has nothing left to do in fill; it is the earlier file that
    // uses up its room.
    return {
        {"a file size limit",
         [](const TempDir& dir, std::string& where) {
             where = dir.path().string();
             return std::shared_ptr<void>();
         },
         [limit] { return std::make_shared<FileSizeLimit>(limit); }},
        {"a small tmpfs",
         [tmpfsBytes](const TempDir& dir, std::string& where) {
             auto disk = std::make_shared<SmallTmpfs>(dir.path() / "disk", tmpfsBytes);
             where = disk->mounted() ? disk->path().string() : std::string();
             return std::shared_ptr<void>(disk);
         },
         [] { return std::shared_ptr<void>(); }},
    };
}

// True, and a line saying so, when this machine could not prepare the place.
bool passedOver(const FullDiskPlace& place, const std::string& where) {
    // An empty where is the sign that prepare failed; the caller then goes on to the next place,
    // and the test does not fail for want of mount rights.
    if (!where.empty()) return false;
    std::printf("%s: no right to mount a tmpfs here, passed over\n", place.name);
    return true;
}

constexpr std::size_t pageSize = 4096;
// Rounds up to whole pages, the unit in which a tmpfs hands out its room: 1 and 4096 bytes give
// 4096, 4097 give 8192, and 0 stays 0.
std::size_t wholePages(std::size_t bytes) { return (bytes + pageSize - 1) / pageSize * pageSize; }

// The earlier file of the stage, written before the disk fills, with a mode of its own.
void writeEarlier(const std::string& path, const std::string& bytes) {
    // The mode is set after the write because chmod ignores the umask. 0640 differs from the 0644
    // a new file gets under the common umask 022, so a replacement that did not take over the old
    // mode would show.
    writeWholeFile(path, bytes);
    ::chmod(path.c_str(), 0640);
}
}  // namespace

TEST(SavingStages, AFullDiskDuringTheDataFileSaveIsReportedOnceAndKeepsTheEarlierFile) {
    struct Case {
        const char* name;
        BeamData beam;
    } cases[] = {
        {"fails when the file is forced to the disk", exampleBeam()},
        {"fails after whole blocks", variedBeam(maxSpans, maxConditions)},
    };
    const std::string earlier = dataFileBytes(variedBeam(3, 2));
    // The tmpfs holds the earlier file and nothing more.
    for (const FullDiskPlace& place : fullDiskPlaces(40, wholePages(earlier.size()))) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(place.name) + ", " + c.name);
            TempDir dir;
            std::string where;
            const std::shared_ptr<void> disk = place.prepare(dir, where);
            if (passedOver(place, where)) continue;
            const std::string target = where + "/TRAVE.cad";
            writeEarlier(target, earlier);
            BeamData beam = c.beam;
            beam.saveFileName = where + "/TRAVE";
            StageRun run;
            run.watch(where);
            {
                const std::shared_ptr<void> full = place.fill();
                writeDataFile(run.screen, beam, run.flow);
            }
            EXPECT_TRUE(run.reportedOnce(33, " Disco pieno "));
            EXPECT_TRUE(run.quietWhileWaiting({"TRAVE.cad"}));
            EXPECT_EQ(readWholeFile(target), earlier);
            EXPECT_EQ(modeOf(target), 0640u);
            EXPECT_EQ(filesIn(where), std::vector<std::string>{"TRAVE.cad"});
        }
    }
}

TEST(SavingStages, AFullDiskInTheMiddleOfTheDrawingIsReportedOnceAndKeepsTheEarlierDrawing) {
    BeamData beam = variedBeam(maxSpans, 4);
    beam.options.drawShear = "S";
    beam.options.hatched = "S";
    TempDir sizing;
    beam.options.dxfFileName = sizing.file("SIZE");
    {
        StageRun run;
        writeDrawing(run.screen, beam, run.flow);
        ASSERT_EQ(run.terminal.toneCount(), 0u);
    }
    ASSERT_GT(fs::file_size(sizing.file("SIZE.DXF")), 4 * FileSlot::bufferSize) << "the drawing must fail in its middle";
    BeamData earlierBeam = exampleBeam();
    earlierBeam.options.dxfFileName = sizing.file("EARLIER");
    {
        StageRun run;
        writeDrawing(run.screen, earlierBeam, run.flow);
    }
    const std::string earlier = readWholeFile(sizing.file("EARLIER.DXF"));
    ASSERT_FALSE(earlier.empty());

    const rlim_t twoBlocks = 2 * FileSlot::bufferSize + 100;
    for (const FullDiskPlace& place : fullDiskPlaces(twoBlocks, wholePages(earlier.size()) + wholePages(twoBlocks))) {
        SCOPED_TRACE(place.name);
        TempDir dir;
        std::string where;
        const std::shared_ptr<void> disk = place.prepare(dir, where);
        if (passedOver(place, where)) continue;
        const std::string target = where + "/TRAVE.DXF";
        writeEarlier(target, earlier);
        beam.options.dxfFileName = where + "/TRAVE";
        StageRun run;
        run.watch(where);
        run.flow.elapsedTimeText = "old";
        {
            const std::shared_ptr<void> full = place.fill();
            writeDrawing(run.screen, beam, run.flow);
        }
        EXPECT_TRUE(run.reportedOnce(33, " Disco pieno "));
        EXPECT_TRUE(run.quietWhileWaiting({"TRAVE.DXF"}));
        EXPECT_EQ(run.flow.elapsedTimeText, "00:00:00");
        EXPECT_EQ(readWholeFile(target), earlier);
        EXPECT_EQ(modeOf(target), 0640u);
        EXPECT_EQ(filesIn(where), std::vector<std::string>{"TRAVE.DXF"});
    }
}

TEST(SavingStages, NamesTakenBesideTheTargetAreNeverWritten) {
    struct Case {
        const char* name;
        std::function<void(TextScreen&, BeamData&, FlowState&)> stage;
        std::string typedName;
        // Gives the bytes the target must hold, or an empty string where the test only asks that
        // they changed.
        std::function<std::string(const BeamData&)> expected;
    } cases[] = {
        {"the data file", [](TextScreen& s, BeamData& b, FlowState& f) { writeDataFile(s, b, f); }, "TRAVE.cad",
         [](const BeamData& b) { return dataFileBytes(b); }},
        {"the drawing", [](TextScreen& s, BeamData& b, FlowState& f) { writeDrawing(s, b, f); }, "TRAVE.DXF",
         [](const BeamData&) { return std::string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directory(dir.path() / "elsewhere");
        const std::string victim = dir.file("elsewhere/victim");
        writeWholeFile(victim, "the victim's own bytes");
        ::chmod(victim.c_str(), 0600);
        const std::string target = dir.file(c.typedName);
        writeEarlier(target, "earlier");
        int next = 0;
        // Makes the suffixes predictable: p0, p1, p2 and so on. The function holds a reference to
        // next, so it must be taken out again before next goes out of scope.
        setNameSuffixSource([&next] { return "p" + std::to_string(next++); });
        // Links p0 to p19 take the first twenty names, and p20 is the first free one. Opening a
        // taken name in the ordinary way would follow its link and write into the victim, which
        // the checks on its bytes and mode would show.
        for (int n = 0; n < 20; ++n) fs::create_symlink(victim, target + ".tmp-p" + std::to_string(n));

        BeamData beam = exampleBeam();
        beam.saveFileName = dir.file("TRAVE");
        beam.options.dxfFileName = dir.file("TRAVE");
        StageRun run;
        c.stage(run.screen, beam, run.flow);
        // The source is shared by all stages in the process; left in place, it would reach into
        // later tests and use a counter that is gone.
        setNameSuffixSource({});

        EXPECT_EQ(run.terminal.toneCount(), 0u);
        EXPECT_EQ(readWholeFile(victim), "the victim's own bytes");
        EXPECT_EQ(modeOf(victim), 0600u);
        // symlink_status does not follow links, so a target that had itself become one of the
        // planted links would fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_EQ(modeOf(target), 0640u);
        const std::string written = readWholeFile(target);
        if (c.expected(beam).empty()) EXPECT_NE(written, "earlier");
        else EXPECT_EQ(written, c.expected(beam));
        EXPECT_EQ(filesIn(dir.path()).size(), 22u);  // the target, the planted links, elsewhere
    }
}

TEST(SavingStages, NoFreeNameBesideTheTargetIsReportedOnceAndKeepsTheEarlierFile) {
    TempDir dir;
    const std::string target = dir.file("TRAVE.cad");
    writeEarlier(target, "earlier");
    // Every attempt gets the same suffix, so the stage has to give up after a finite number of
    // tries instead of looping.
    setNameSuffixSource([] { return std::string("taken"); });
    // The link points to a file that does not exist. Creating the temporary file through it would
    // bring that file into being, which the last check rules out.
    fs::create_symlink(dir.file("victim"), target + ".tmp-taken");
    BeamData beam = exampleBeam();
    beam.saveFileName = dir.file("TRAVE");
    StageRun run;
    writeDataFile(run.screen, beam, run.flow);
    setNameSuffixSource({});
    EXPECT_TRUE(run.reportedOnce(14, " Errore di accesso al percorso di ricerca del file "));
    EXPECT_EQ(readWholeFile(target), "earlier");
    EXPECT_FALSE(fs::exists(dir.file("victim")));
}

// The rounding comes before the split into hours, minutes and seconds, so it can carry: 3599500 ms
// is 3599.5 s, becomes 3600 s and reads 01:00:00, not 00:59:60. Two digits are the least for the
// hours, not the most, as 100:01:01 shows.
TEST(ElapsedTime, RoundsToWholeSecondsHalfUp) {
    using std::chrono::milliseconds;
    struct Case {
        milliseconds elapsed;
        const char* text;
    };
    const Case cases[] = {
        {milliseconds(0), "00:00:00"},
        {milliseconds(400), "00:00:00"},
        {milliseconds(499), "00:00:00"},
        {milliseconds(500), "00:00:01"},
        {milliseconds(75000), "00:01:15"},
        {milliseconds(3599500), "01:00:00"},
        {milliseconds(25LL * 3600 * 1000), "25:00:00"},  // hours not reduced modulo 24
        {milliseconds(100LL * 3600 * 1000 + 61000), "100:01:01"},
    };
    for (const Case& c : cases) EXPECT_EQ(elapsedTimeText(c.elapsed), c.text) << c.elapsed.count() << " ms";
}

// A link planted by another user in a shared sticky directory, as the file's own
// name or as a directory on the way to it: the save and the drawing report it as
// the access error, once, as any name the program refuses to write, and nothing is
// written where it leads. The kernel's own rule is off, as on a system without it.
TEST(SavingStages, ALinkPlantedInASharedStickyDirectoryIsReportedAsAnAccessError) {
    if (::geteuid() != 0) {
        if (std::getenv("CI") != nullptr) FAIL() << "giving a link to another user needs root";
        GTEST_SKIP() << "giving a link to another user needs root";
    }
    const KernelLinkRuleOff kernelRule;
    TempDir dir;
    const fs::path victim = dir.path() / "victim";
    const fs::path shared = dir.path() / "shared";
    fs::create_directory(victim);
    fs::create_directory(shared);
    ::chmod(victim.c_str(), 0777);
    ::chmod(shared.c_str(), 01777);
    const auto plant = [](const fs::path& to, const fs::path& link) {
        fs::create_symlink(to, link);
        ASSERT_EQ(::lchown(link.c_str(), 4321, 4321), 0);
    };
    plant(victim / "TRAVE.cad", shared / "TRAVE.cad");
    plant(victim / "TRAVE.DXF", shared / "TRAVE.DXF");
    plant(victim, shared / "mydir");
    const std::string accessError = " Errore di accesso al percorso di ricerca del file ";
    for (const fs::path& name : {shared / "TRAVE", shared / "mydir" / "TRAVE"}) {
        SCOPED_TRACE(name.string());
        asOrdinaryUser([&] {
            BeamData beam = exampleBeam();
            beam.saveFileName = name.string();
            beam.options.dxfFileName = name.string();
            {
                StageRun run;
                writeDataFile(run.screen, beam, run.flow);
                EXPECT_TRUE(run.reportedOnce(14, accessError)) << "the save";
            }
            {
                StageRun run;
                writeDrawing(run.screen, beam, run.flow);
                EXPECT_TRUE(run.reportedOnce(14, accessError)) << "the drawing";
            }
        });
        EXPECT_TRUE(fs::is_empty(victim));
        EXPECT_EQ(filesIn(shared), (std::vector<std::string>{"TRAVE.DXF", "TRAVE.cad", "mydir"}));
    }
}

// A directory that takes no new file, holding files anyone may write: the save
// and the drawing could only write them in place, where a kill or a full disk
// would cut them, so each stage reports the access error once and the earlier
// files stay byte for byte.
TEST(SavingStages, ADirectoryThatTakesNoNewFileIsRefusedAndKeepsTheEarlierFiles) {
    TempDir dir;
    // A subdirectory takes the locked mode, so dir itself stays writable. It can lose its write
    // permission only once both files are in it, and gets 0755 back at the end because an ordinary
    // user cannot delete entries from a directory without that permission.
    const fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    const std::string earlierData = dataFileBytes(variedBeam(3, 2));
    const std::string earlierDrawing = "earlier drawing";
    writeWholeFile((locked / "TRAVE.cad").string(), earlierData);
    writeWholeFile((locked / "TRAVE.DXF").string(), earlierDrawing);
    ::chmod((locked / "TRAVE.cad").c_str(), 0666);
    ::chmod((locked / "TRAVE.DXF").c_str(), 0666);
    ::chmod(locked.c_str(), 0555);
    const std::string accessError = " Errore di accesso al percorso di ricerca del file ";
    // Root may create files in a directory whatever its mode, so under root the stages would
    // succeed; they run as an ordinary user to meet the refusal.
    asOrdinaryUser([&] {
        BeamData beam = exampleBeam();
        beam.saveFileName = (locked / "TRAVE").string();
        beam.options.dxfFileName = (locked / "TRAVE").string();
        {
            StageRun run;
            writeDataFile(run.screen, beam, run.flow);
            EXPECT_TRUE(run.reportedOnce(14, accessError)) << "the save";
        }
        {
            StageRun run;
            writeDrawing(run.screen, beam, run.flow);
            EXPECT_TRUE(run.reportedOnce(14, accessError)) << "the drawing";
        }
    });
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(readWholeFile((locked / "TRAVE.cad").string()), earlierData);
    EXPECT_EQ(readWholeFile((locked / "TRAVE.DXF").string()), earlierDrawing);
    // The order is by byte value, capitals first: D is 68 and c is 99. The outer parentheses keep
    // the macro from splitting its arguments at the comma in the braces.
    EXPECT_EQ(filesIn(locked), (std::vector<std::string>{"TRAVE.DXF", "TRAVE.cad"}));
}
