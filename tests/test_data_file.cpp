/*
 * Checks how a beam record is turned into the bytes of its data file and read back, and what the
 * user sees when either fails. Some tests call dataFileBytes and readDataBytes directly on
 * strings; the DataFileTest ones go through writeDataFile and readDataFile with a scripted
 * terminal, a screen and a temporary directory. Two kinds of failure are kept apart: a file that
 * cannot be opened or written shows a message on row 21, sounds a tone and takes an Enter, while
 * contents or counts that break the rules throw FatalError without a message. Keys therefore have
 * to be queued before the operation that will ask for them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/program_end.h"
#include "beam/data_file_format.h"
#include "control/file_stages.h"
#include "screens/flow_state.h"
#include "tests/support/beam_samples.h"
#include "files/file_slot.h"
#include "screen/keys.h"
#include "tests/support/full_disk.h"
#include "tests/support/key_texts.h"
#include "tests/support/other_user.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
// Derived from the path the compiler was given for this source, so the tests need the source tree
// in place when they run; a relative path would also tie them to the working directory.
const fs::path fixtures = fs::path(__FILE__).parent_path() / "fixtures";

// An empty list gives an empty string, so comparing the result with "" both checks that nothing
// differs and prints the differing names when something does. Two names a and b give "a, b".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// A screen as the data-entry screens leave it when a file operation runs.
struct DataFileTest : ::testing::Test {
    // Declared before the screen because members are built in declaration order and the screen
    // takes a reference to this terminal.
    ScriptedTerminal terminal;
    TextScreen screen{terminal};
    // One flow state serves each save and load of a test, including those that run on a terminal
    // and screen of their own.
    FlowState flow;
    TempDir dir;

    void SetUp() override { screen.setColors(0, 15); }

    // Queues one Enter for each file error message the operation is expected to show.
    void expectMessages(int count) {
        // Only queues the keys and checks nothing itself; the tests find out through the tones and
        // the keys left whether the messages really came. It has to run before the operation,
        // which consumes the keys.
        for (int i = 0; i < count; ++i) terminal.press(enterKey);
    }

    // Takes the record by value, so setting the file name does not touch the caller's record and
    // constant records can be saved. The name is relative to the temporary directory and has no
    // extension: "TRAVE" ends up as TRAVE.cad there.
    void save(BeamData beam, const std::string& name) {
        beam.saveFileName = dir.file(name);
        writeDataFile(screen, beam, flow);
    }

    // Takes the record by reference because the reading fills it in place, and what it leaves
    // alone is part of what the tests check. Unlike save, it uses the name as given, so callers
    // pass a full path, still without the extension.
    void load(BeamData& beam, const std::string& nameWithoutExtension) {
        beam.loadFileName = nameWithoutExtension;
        readDataFile(screen, beam, flow);
    }

    // The message on row 21 at its column, as the recovery writes it.
    std::string messageAt(int column, const std::string& expected) const {
        // The expected text supplies only the length to read; the comparison is left to the
        // caller. " Disco pieno " has 13 characters, so at column 33 it covers columns 33 to 45.
        return rowText(screen, 21, column, static_cast<int>(expected.size()));
    }
};

// Tests compare the whole list of tones with a list of just this one, so a second message, or a
// different tone, fails them.
const RecordedTone errorTone{500, 2};
}  // namespace

// ---------------------------------------------------------------------------
// Writing

TEST_F(DataFileTest, ExampleBeamIsWrittenByteForByte) {
    save(exampleBeam(), "TRAVE");
    EXPECT_EQ(readWholeFile(dir.file("TRAVE.cad")), exampleBytes);
    // The same bytes are checked without a file, so a failure here points to the layout, and a
    // failure of the file comparison alone points to the saving.
    EXPECT_EQ(dataFileBytes(exampleBeam()), exampleBytes);
    EXPECT_EQ(terminal.toneCount(), 0u);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"TRAVE.cad"}) << "a temporary file was left behind";
}

// Each case changes a default record and gives the complete file. A number is written with a blank
// or a minus in front and a blank behind, then a comma, then its text and another comma: 1 with
// the text "a" gives " 1 ,a,". The reserved value is followed by two texts, the DXF name and the
// shear answer, which explains the three commas in " 0 ,,,".
TEST(DataFileBytes, FieldsOfEachGroup) {
    struct Case {
        const char* name;
        std::function<void(BeamData&)> change;
        std::string expected;
    } cases[] = {
        {"no spans and no conditions", [](BeamData&) {}, " 0 ,, 0 ,, 0 ,, 0 ,, 0 ,,, 0 ,, 0 ,,EOF"},
        {"a negative value has no leading blank",
         [](BeamData& b) {
             b.spanCount = 1;
             // Span tables count from 1, so the first span is entry 1, and the loops of the other
             // cases start there too.
             b.spanLength[1] = -20;
             b.spanLengthText[1] = "-20";
         },
         " 1 ,, 0 ,,-20 ,-20, 0 ,, 0 ,, 0 ,,, 0 ,, 0 ,,EOF"},
        {"large magnitudes in scientific form, no zero before the point",
         [](BeamData& b) {
             // Numbers keep seven significant digits, so 12345678 is rounded to 1.234568E+07, and
             // 0.5 is written as .5.
             b.options.momentScale = 12345678;
             b.options.lengthScale = 0.5f;
         },
         " 0 ,, 0 ,, 1.234568E+07 ,, .5 ,, 0 ,,, 0 ,, 0 ,,EOF"},
        {"the options in their file order",
         [](BeamData& b) {
             DrawingOptions& o = b.options;
             o.momentScale = 1;
             o.momentScaleText = "a";
             o.lengthScale = 2;
             o.lengthScaleText = "b";
             o.reservedValue = 3;
             o.dxfFileName = "c";
             o.drawShear = "d";
             o.axisDistance = 4;
             o.axisDistanceText = "e";
             o.shearScale = 5;
             o.shearScaleText = "f";
             // Set to a text that would stand out in the output; the expected bytes hold no trace
             // of it, which pins that this option is not part of the file.
             o.hatched = "never stored";
         },
         " 0 ,, 0 ,, 1 ,a, 2 ,b, 3 ,c,d, 4 ,e, 5 ,f,EOF"},
        {"loads condition by condition, span by span within each",
         [](BeamData& b) {
             b.spanCount = 2;
             b.conditionCount = 2;
             // Each text is the span digit followed by the condition digit, so "21" is span 2
             // under condition 1. The expected order 11, 21, 12, 22 shows that the condition is
             // the outer loop of the file.
             for (int c = 1; c <= 2; ++c)
                 for (int s = 1; s <= 2; ++s) b.loads(s, c).qText = std::to_string(s) + std::to_string(c);
         },
         " 2 ,, 2 ,, 0 ,, 0 ,, 0 ,11, 0 ,, 0 ,, 0 ,21, 0 ,, 0 ,, 0 ,12, 0 ,, 0 ,, 0 ,22, 0 ,, 0 ,, 0 ,, 0 ,, "
         "0 ,,, 0 ,, 0 ,,EOF"},
        {"entries beyond the counts are not written",
         [](BeamData& b) {
             b.spanCount = 1;
             b.conditionCount = 1;
             // The nines lie in span 2 and condition 2 while both counts are 1, so a 9 in the
             // output would mean that the writer went past the counts.
             b.spanLength[2] = 9;
             b.loads(2, 1).q = 9;
             b.loads(1, 2).q = 9;
         },
         " 1 ,, 1 ,, 0 ,, 0 ,, 0 ,, 0 ,, 0 ,, 0 ,, 0 ,,, 0 ,, 0 ,,EOF"},
        {"texts as held, blanks inside and at the end and all",
         [](BeamData& b) { b.options.dxfFileName = "DIS\\TRAVE 1 "; },
         " 0 ,, 0 ,, 0 ,, 0 ,, 0 ,DIS\\TRAVE 1 ,, 0 ,, 0 ,,EOF"},
        // The reader skips the blanks before a field: between double quotes they stay.
        {"a text that begins with a blank, in double quotes",
         [](BeamData& b) { b.options.dxfFileName = " DIS\\TRAVE 1 "; },
         " 0 ,, 0 ,, 0 ,, 0 ,, 0 ,\" DIS\\TRAVE 1 \",, 0 ,, 0 ,,EOF"},
    };
    for (const Case& c : cases) {
        BeamData beam;
        c.change(beam);
        EXPECT_EQ(dataFileBytes(beam), c.expected) << c.name;
    }
}

TEST_F(DataFileTest, ABeamLargerThanTheBufferIsWrittenWhole) {
    const BeamData beam = variedBeam(maxSpans, maxConditions);
    const std::string expected = dataFileBytes(beam);
    // Guards the test itself: with a smaller record the save would not have to empty the buffer
    // several times, and the comparison below would prove little.
    ASSERT_GT(expected.size(), 5 * FileSlot::bufferSize);
    save(beam, "BIG");
    EXPECT_EQ(readWholeFile(dir.file("BIG.cad")), expected);
}

TEST_F(DataFileTest, SavingReplacesAnEarlierFileAndKeepsItsPermissions) {
    // The filler is there to show up if the old file were overwritten without being cut: an x left
    // after the new bytes fails the comparison. Mode 0640 is set because the file that takes its
    // place has to be given it; a plain creation under the common umask 022 would give 0644.
    writeWholeFile(dir.file("TRAVE.cad"), std::string(500, 'x'));
    fs::permissions(dir.file("TRAVE.cad"), fs::perms(0640));
    save(exampleBeam(), "TRAVE");
    EXPECT_EQ(readWholeFile(dir.file("TRAVE.cad")), exampleBytes);
    EXPECT_EQ(fs::status(dir.file("TRAVE.cad")).permissions(), fs::perms(0640));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"TRAVE.cad"});
}

TEST_F(DataFileTest, SavingThroughASymbolicLinkKeepsTheLink) {
    fs::create_directory(dir.path() / "store");
    writeWholeFile(dir.file("store/REAL.cad"), "earlier");
    fs::create_symlink("store/REAL.cad", dir.path() / "TRAVE.cad");  // relative to the link's directory
    save(exampleBeam(), "TRAVE");
    // Replacing the name itself would turn the link into a regular file and leave REAL.cad with
    // its old contents. The link and its relative target must survive, the new bytes must land in
    // the target, and the target's directory must hold no temporary file.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "TRAVE.cad"));
    EXPECT_EQ(fs::read_symlink(dir.path() / "TRAVE.cad"), "store/REAL.cad");
    EXPECT_EQ(readWholeFile(dir.file("store/REAL.cad")), exampleBytes);
    EXPECT_EQ(filesIn(dir.path() / "store"), std::vector<std::string>{"REAL.cad"});
}

TEST_F(DataFileTest, SavingThroughALinkToAMissingFileCreatesIt) {
    // A check that follows the link reports that nothing exists here, although the name is taken.
    // The save has to create the file the link points to and leave the link as it is.
    fs::create_symlink(dir.path() / "NEW.cad", dir.path() / "TRAVE.cad");
    save(exampleBeam(), "TRAVE");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "TRAVE.cad"));
    EXPECT_EQ(readWholeFile(dir.file("NEW.cad")), exampleBytes);
}

// ---------------------------------------------------------------------------
// Failed saves: the message, the end of the operation, the earlier file intact.

TEST_F(DataFileTest, FullDeviceShowsDiskFullOnce) {
    fullDeviceLink(dir.path() / "TRAVE.cad");
    // One Enter queued, one tone recorded and no key left together show that the message came
    // exactly once.
    expectMessages(1);
    save(exampleBeam(), "TRAVE");
    EXPECT_EQ(messageAt(33, " Disco pieno "), " Disco pieno ");
    EXPECT_EQ(terminal.tones(), std::vector<RecordedTone>{errorTone});
    EXPECT_EQ(terminal.keysLeft(), 0u);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "TRAVE.cad"));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"TRAVE.cad"});
}

TEST_F(DataFileTest, FullDiskLeavesTheEarlierSaveIntact) {
    // The limit is the size in bytes at which the file system stops taking more. With 40 the short
    // example already fails; the largest record gets through part of its blocks before it meets
    // 20000.
    struct Case {
        const char* name;
        BeamData beam;
        rlim_t limit;
    } cases[] = {
        {"the last block fails on closing", exampleBeam(), 40},
        {"several full blocks fail, each reported", variedBeam(maxSpans, maxConditions), 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A terminal for each case keeps the counts of tones and keys from adding up across cases,
        // which the comparison of the two below relies on.
        ScriptedTerminal term;
        TextScreen scr(term);
        scr.setColors(0, 15);
        const std::string earlier = dataFileBytes(variedBeam(3, 2));
        writeWholeFile(dir.file("TRAVE.cad"), earlier);
        // More Enters than the save should need, since the number of blocks that fail is not fixed
        // here; what is left over is used to count the messages.
        for (int i = 0; i < 20; ++i) term.press(enterKey);

        BeamData beam = c.beam;
        beam.saveFileName = dir.file("TRAVE");
        {
            // The limit lives only in this block. It has to end before the next case writes its
            // earlier file, which the limit would otherwise cut as well.
            FileSizeLimit full(c.limit);
            writeDataFile(scr, beam, flow);
        }
        EXPECT_EQ(rowText(scr, 21, 33, 13), " Disco pieno ");
        // Without this the next comparison would also hold for a save that showed nothing, as 0
        // equals 0.
        ASSERT_GE(term.toneCount(), 1u);
        // One Enter was taken for every message shown, no more.
        EXPECT_EQ(20 - term.keysLeft(), term.toneCount());
        EXPECT_EQ(readWholeFile(dir.file("TRAVE.cad")), earlier);
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"TRAVE.cad"});
    }
}

TEST_F(DataFileTest, SaveThatCannotOpenEndsAfterOneMessage) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> prepare;
        std::string typedName;
        std::string message;
        int column;
    } cases[] = {
        {"a directory of the path is missing", [](const TempDir&) {}, "NODIR/TRAVE", " Percorso di ricerca non trovato ",
         23},
        {"the name is a directory",
         [](const TempDir& d) { fs::create_directory(d.path() / "TRAVE.cad"); }, "TRAVE",
         " Errore di accesso al percorso di ricerca del file ", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        c.prepare(here);
        // Taken after the preparation, so it includes the directory the second case makes. An
        // equal list afterwards means the refused save left no partial or temporary file.
        const std::vector<std::string> before = filesIn(here.path());
        ScriptedTerminal term;
        TextScreen scr(term);
        term.press(enterKey);
        BeamData beam = exampleBeam();
        beam.saveFileName = here.file(c.typedName);
        writeDataFile(scr, beam, flow);
        EXPECT_EQ(rowText(scr, 21, c.column, static_cast<int>(c.message.size())), c.message);
        EXPECT_EQ(term.tones(), std::vector<RecordedTone>{errorTone});
        EXPECT_EQ(filesIn(here.path()), before);
    }
}

// On POSIX, replacing a file by renaming another over it needs rights on the directory and not on
// the file, so a read-only file could still be replaced that way. The test demands that the file's
// own mode stops the save.
TEST_F(DataFileTest, ReadOnlyEarlierFileIsRefusedAndKept) {
    writeWholeFile(dir.file("TRAVE.cad"), "earlier");
    fs::permissions(dir.file("TRAVE.cad"), fs::perms(0444));
    // Root is not held back by mode bits, so the refusal can be observed only with an ordinary
    // user's rights.
    asOrdinaryUser([&] {
        expectMessages(1);
        save(exampleBeam(), "TRAVE");
        EXPECT_EQ(messageAt(14, " Errore di accesso al percorso di ricerca del file "),
                  " Errore di accesso al percorso di ricerca del file ");
    });
    EXPECT_EQ(readWholeFile(dir.file("TRAVE.cad")), "earlier");
}

// The earlier file could only be written in place, where a kill or a full disk
// would cut it: the save is refused as a file that cannot be written there.
TEST_F(DataFileTest, DirectoryThatTakesNoNewFileRefusesTheSaveAndKeepsItsFile) {
    fs::create_directory(dir.path() / "locked");
    writeWholeFile(dir.file("locked/TRAVE.cad"), "earlier");
    // The file itself may be written by anyone, so the refusal can come only from the directory,
    // which accepts no new entry in mode 0555.
    fs::permissions(dir.file("locked/TRAVE.cad"), fs::perms(0666));
    fs::permissions(dir.path() / "locked", fs::perms(0555));
    asOrdinaryUser([&] {
        expectMessages(1);
        save(exampleBeam(), "locked/TRAVE");
        EXPECT_EQ(messageAt(14, " Errore di accesso al percorso di ricerca del file "),
                  " Errore di accesso al percorso di ricerca del file ");
        EXPECT_EQ(terminal.tones(), std::vector<RecordedTone>{errorTone});
    });
    // Write permission is given back so that the temporary directory can be emptied at the end;
    // without it an ordinary user cannot remove the file inside.
    fs::permissions(dir.path() / "locked", fs::perms(0755));
    EXPECT_EQ(readWholeFile(dir.file("locked/TRAVE.cad")), "earlier");
    EXPECT_EQ(filesIn(dir.path() / "locked"), std::vector<std::string>{"TRAVE.cad"});
}

// A span count of 20 leads past the last entry, 19, and the index check ends the save by an
// exception instead of a message, so no Enter is queued. The earlier file must stay whole even
// though the save was already under way, and no temporary file may remain.
TEST_F(DataFileTest, CountsBeyondTheTablesEndTheSaveAndKeepTheEarlierFile) {
    writeWholeFile(dir.file("TRAVE.cad"), exampleBytes);
    BeamData beam = variedBeam(maxSpans, 2);
    beam.spanCount = maxSpans + 1;
    beam.saveFileName = dir.file("TRAVE");
    try {
        writeDataFile(screen, beam, flow);
        // Reached only if nothing was thrown; FAIL also returns from the test, so the file checks
        // below are skipped in that case.
        FAIL() << "span 20 was written";
    } catch (const FatalError& error) {
        EXPECT_NE(std::string(error.what()).find("indice fuori dai limiti"), std::string::npos) << error.what();
    }
    EXPECT_EQ(readWholeFile(dir.file("TRAVE.cad")), exampleBytes);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"TRAVE.cad"});
}

// ---------------------------------------------------------------------------
// Reading

TEST_F(DataFileTest, ExampleFileFillsTheRecordButNotHatched) {
    writeWholeFile(dir.file("TRAVE.cad"), exampleBytes);
    // Starts from a different record with more spans and conditions, so a stored field that the
    // reading skipped would keep its old value and appear among the differences. Hatched is not in
    // the file and must keep the "N" given here.
    BeamData beam = variedBeam(5, 3);
    beam.options.hatched = "N";
    load(beam, dir.file("TRAVE"));
    EXPECT_EQ(joined(storedDifferences(beam, exampleBeam())), "");
    EXPECT_EQ(beam.options.hatched, "N");
    EXPECT_EQ(terminal.toneCount(), 0u);
}

TEST(DataFileReading, LayoutsThatReadLikeTheExample) {
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        // The search goes on behind the inserted text. Starting again at the same place would find
        // the comma of ",\n" once more and never end.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(BeamData&)> expectedChange;
    } cases[] = {
        {"line breaks in place of commas", replaced(exampleBytes, ",", "\r\n"), {}},
        {"a line break after every comma", replaced(exampleBytes, ",", ",\n"), {}},
        {"blanks before every field and before every comma",
         replaced(exampleBytes, ",", "  ,   "),
         [](BeamData& b) {
             // Blanks before a text field are skipped, those after it belong to it.
             b.spanCountText += "  ";
             // Each comma has become two blanks, a comma and three blanks. The three are skipped
             // as leading blanks of the next field, while the two stay at the end of the text
             // before, so "5" is read as "5" and two blanks. Numbers are unaffected, which is why
             // only texts change here.
             b.conditionCountText += "  ";
             b.spanLengthText[1] += "  ";
             b.spanLengthText[2] += "  ";
             for (int s = 1; s <= 2; ++s) {
                 b.loads(s, 1).qText += "  ";
                 b.loads(s, 1).msText += "  ";
                 b.loads(s, 1).mdText += "  ";
             }
             for (std::string* t : {&b.options.momentScaleText, &b.options.lengthScaleText, &b.options.dxfFileName,
                                    &b.options.drawShear, &b.options.axisDistanceText, &b.options.shearScaleText})
                 *t += "  ";
         }},
        {"texts in double quotes", replaced(exampleBytes, ",TRAVE,S,", ",\"TRA,VE\" ,\"S\"\r\n"),
         [](BeamData& b) { b.options.dxfFileName = "TRA,VE"; }},
        {"line feeds inside a text are dropped", replaced(exampleBytes, "TRAVE", "TR\nAV\nE"), {}},
        {"the end mark is never read", replaced(exampleBytes, ",EOF", ","), {}},
        {"a text cut short by the end of the file", exampleBytes.substr(0, exampleBytes.size() - 5),
         [](BeamData& b) { b.options.shearScaleText = "5"; }},
        {"numbers in other forms of the notation",
         replaced(replaced(exampleBytes, " 5 ,5,", "+5.0 ,5,"), " 4.5 ,", "45E-1,"), {}},
    };
    for (const Case& c : cases) {
        BeamData expected = exampleBeam();
        // Cases that expect the plain example leave the function empty, and calling an empty
        // std::function throws.
        if (c.expectedChange) c.expectedChange(expected);
        BeamData beam;
        try {
            readDataBytes(c.bytes, "TRAVE.cad", beam);
        } catch (const FatalError& error) {
            ADD_FAILURE() << c.name << ": " << error.what();
            // Goes on with the next layout, so one refusal does not hide the results of the
            // others.
            continue;
        }
        EXPECT_EQ(joined(storedDifferences(beam, expected)), "") << c.name;
    }
}

TEST_F(DataFileTest, HandEditedFileWithLineBreaksReadsAsTheExample) {
    BeamData beam;
    load(beam, (fixtures / "hand_edited").string());
    EXPECT_EQ(joined(storedDifferences(beam, exampleBeam())), "");
}

TEST_F(DataFileTest, BadFilesEndTheProgramWithAReportNamingTheFile) {
    struct Case {
        const char* fixture;
        std::string report;
    } cases[] = {
        {"truncated", "truncated.cad: il file finisce prima del campo 7 (lunghezza della campata 2)"},
        {"empty", "empty.cad: il file finisce prima del campo 1 (numero delle campate)"},
        {"too_many_spans", "too_many_spans.cad: il numero delle campate deve essere un intero da 1 a 19"},
        {"too_many_conditions",
         "too_many_conditions.cad: il numero delle condizioni di carico deve essere un intero da 1 a 57"},
        {"not_a_number", "not_a_number.cad: il campo 7 non \u00e8 un numero: \"4.5x\" (lunghezza della campata 2)"},
    };
    for (const Case& c : cases) {
        BeamData beam;
        try {
            load(beam, (fixtures / c.fixture).string());
            ADD_FAILURE() << c.fixture << " was read without a report";
        } catch (const FatalError& error) {
            const std::string what = error.what();
            // A search and not an equality, because the report starts with the full path of the
            // fixture, which depends on where the sources lie.
            EXPECT_NE(what.find(c.report), std::string::npos) << c.fixture << ": " << what;
        }
        EXPECT_EQ(terminal.toneCount(), 0u) << c.fixture << ": an Italian message was shown";
    }
}

// The counts place every other field: counts whose loops would reach past the
// tables end the reading with the count's rule, never the index of the first entry
// beyond; counts the tables hold, whole or not, are read and left to the gate.
TEST(DataFileReading, CountsBeyondTheTablesAreReportedWithTheCountsRule) {
    const std::string spans = "T.cad: il numero delle campate deve essere un intero da 1 a 19";
    const std::string conditions = "T.cad: il numero delle condizioni di carico deve essere un intero da 1 a 57";
    // The counts, one length, one condition's loads and the options; more fields
    // than the counts ask for are never reached by a refused count.
    const auto fileWithCounts = [](const std::string& spanCount, const std::string& conditionCount) {
        // The counts take fields 1 to 4, the length of the span 5 and 6, the loads 7 to 12 and the
        // options the rest. The "N" is field 19.
        return spanCount + " ,s," + conditionCount + " ,c, 5 ,5, 1 ,1, 0 ,0, 0 ,0, 1 ,1, 1 ,1, 0 ,,N, 0 ,, 0 ,,EOF";
    };
    // Counts are judged by how far their loops reach. 19.99 stops at span 19 and is let through;
    // the file holds too few fields for that, so the reading ends at the "N" of field 19, where
    // the length of span 8 is due. 57.5 likewise stays within 57. With 0 or -3 spans there are no
    // loads to read, so 58 or 1000 conditions do no harm, whereas 2.5 spans have loads and 58 is
    // refused. If both counts are too large, the spans are reported.
    struct Case {
        const char* spanCount;
        const char* conditionCount;
        std::string report;  // empty: read to the end of its fields or to the end of the file
    } cases[] = {
        {"20", "1", spans},          {"1E9", "1", spans},     {"19.99", "1", ""},  {"1", "58", conditions},
        {"1", "1E30", conditions},   {"1", "57.5", ""},      {"0", "58", ""},     {"-3", "1000", ""},
        {"20", "58", spans},         {"2.5", "58", conditions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spanCount) + " spans, " + c.conditionCount + " conditions");
        BeamData beam;
        std::string report;
        try {
            readDataBytes(fileWithCounts(c.spanCount, c.conditionCount), "T.cad", beam);
        } catch (const FatalError& error) {
            report = error.what();
        }
        if (c.report.empty()) {
            // An empty report and a report about some other field both pass: only the index error
            // and the rule of the counts are ruled out here.
            EXPECT_EQ(report.find("fuori dai limiti"), std::string::npos) << report;
            EXPECT_EQ(report.find("deve essere un intero"), std::string::npos) << report;
        } else {
            EXPECT_EQ(report, c.report);
        }
    }
}

TEST(DataFileReading, NumberFieldsOutsideTheNotationAreReported) {
    // The span length of a one-span beam, then its text "len" and the options.
    const auto fileWithSpanLength = [](const std::string& field) {
        // One span and no conditions, so the field under test is number 5, its text is 6, and the
        // scale of the moments follows directly as 7.
        return " 1 ,1, 0 ,0," + field + ",len, 1 ,, 1 ,, 0 ,,, 0 ,, 0 ,,EOF";
    };
    // A control reading with a valid length. It shows that the bytes around the field are
    // accepted, so the refusals below are due to the field alone.
    BeamData sound;
    readDataBytes(fileWithSpanLength(" 5 "), "BAD.cad", sound);
    ASSERT_EQ(sound.spanLength[1], 5.0f);
    ASSERT_EQ(sound.spanLengthText[1], "len");

    const std::string place = " (lunghezza della campata 1)";
    // A decimal comma is reported one number late. "4,5 " gives 4 as field 5 and "5 " as its text
    // in field 6, so "len" moves to field 7, where the scale of the moments is expected. 1E+39 is
    // refused because a single ends near 3.4E+38, and the long run of digits is quoted only by its
    // beginning, to keep the report short.
    struct Case {
        const char* name;
        std::string field;
        std::string report;
    } cases[] = {
        {"a decimal comma splits the field, leaving a text where a number belongs", "4,5 ",
         "BAD.cad: il campo 7 non \u00e8 un numero: \"len\" (scala dei momenti)"},
        {"letters", "abc ", "BAD.cad: il campo 5 non \u00e8 un numero: \"abc\"" + place},
        {"an empty field", "", "BAD.cad: il campo 5 non \u00e8 un numero: \"\"" + place},
        {"two points", "4.5.1 ", "BAD.cad: il campo 5 non \u00e8 un numero: \"4.5.1\"" + place},
        {"a sign alone", "- ", "BAD.cad: il campo 5 non \u00e8 un numero: \"-\"" + place},
        {"beyond the range of a single", "1E+39 ", "BAD.cad: il campo 5 non \u00e8 un numero: \"1E+39\"" + place},
        {"not a number by name", "nan ", "BAD.cad: il campo 5 non \u00e8 un numero: \"nan\"" + place},
        {"an endless run of digits", std::string(100000, '9'),
         "BAD.cad: il campo 5 non \u00e8 un numero: \"9999999999999999999999999999999999999999...\"" + place},
    };
    for (const Case& c : cases) {
        BeamData beam;
        try {
            readDataBytes(fileWithSpanLength(c.field), "BAD.cad", beam);
            ADD_FAILURE() << c.name << ": read as " << beam.spanLength[1];
        } catch (const FatalError& error) {
            EXPECT_EQ(std::string(error.what()), c.report) << c.name;
        }
    }
}

// The bytes of a file up to the start of field n: its first n - 1 fields.
std::string cutBeforeField(const std::string& bytes, int field) {
    std::size_t at = 0;
    // Each turn moves behind the next comma, so the cut keeps the comma that closes field n - 1,
    // and field 1 gives an empty string. Commas are simply counted: a quoted text with a comma
    // would shift the result, and asking for more fields than there are commas wraps round to the
    // start.
    for (int f = 1; f < field; ++f) at = bytes.find(',', at) + 1;
    return bytes.substr(0, at);
}

// The example file cut before each of its fields: the report names the field in
// the words of the screens.
TEST(DataFileReading, EveryFieldIsNamedInTheReport) {
    // With two spans and one condition the numbers add up as 4 fields for the counts, 2 times 2
    // for the lengths (5 to 8), 2 times 6 for the loads (9 to 20) and 11 for the options (21 to
    // 31). A change in the field order has to be carried over to this table.
    const struct {
        int field;
        const char* place;
    } rows[] = {
        {1, "(numero delle campate)"},
        {2, "(testo del numero delle campate)"},
        {3, "(numero delle condizioni di carico)"},
        {4, "(testo del numero delle condizioni di carico)"},
        {5, "(lunghezza della campata 1)"},
        {6, "(testo della lunghezza della campata 1)"},
        {7, "(lunghezza della campata 2)"},
        {8, "(testo della lunghezza della campata 2)"},
        {9, "(Q della campata 1, condizione di carico 1)"},
        {10, "(testo di Q della campata 1, condizione di carico 1)"},
        {11, "(MS della campata 1, condizione di carico 1)"},
        {12, "(testo di MS della campata 1, condizione di carico 1)"},
        {13, "(MD della campata 1, condizione di carico 1)"},
        {14, "(testo di MD della campata 1, condizione di carico 1)"},
        {15, "(Q della campata 2, condizione di carico 1)"},
        {16, "(testo di Q della campata 2, condizione di carico 1)"},
        {17, "(MS della campata 2, condizione di carico 1)"},
        {18, "(testo di MS della campata 2, condizione di carico 1)"},
        {19, "(MD della campata 2, condizione di carico 1)"},
        {20, "(testo di MD della campata 2, condizione di carico 1)"},
        {21, "(scala dei momenti)"},
        {22, "(testo della scala dei momenti)"},
        {23, "(scala delle lunghezze)"},
        {24, "(testo della scala delle lunghezze)"},
        {25, "(valore riservato)"},
        {26, "(nome del file DXF)"},
        {27, "(risposta sul diagramma del taglio)"},
        {28, "(distanza degli assi)"},
        {29, "(testo della distanza degli assi)"},
        {30, "(scala dei tagli)"},
        {31, "(testo della scala dei tagli)"},
    };
    for (const auto& row : rows) {
        BeamData beam;
        try {
            readDataBytes(cutBeforeField(exampleBytes, row.field), "CUT.cad", beam);
            ADD_FAILURE() << "field " << row.field << " was not missed";
        } catch (const FatalError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "CUT.cad: il file finisce prima del campo " + std::to_string(row.field) + " " + row.place);
        }
    }
}

TEST(DataFileReading, ReportNamesTheSpanAndTheLoadCondition) {
    const std::string bytes = dataFileBytes(variedBeam(3, 2));
    // Three spans put the lengths in fields 5 to 10 and the loads of condition 1 in 11 to 28, six
    // for each span. Span 3 starts at 23, so its MD is 27. Condition 2 starts at 29 and its span 2
    // at 35, which is Q.
    const struct {
        std::string bytes;
        std::string report;
    } rows[] = {
        {cutBeforeField(bytes, 27),
         "CUT.cad: il file finisce prima del campo 27 (MD della campata 3, condizione di carico 1)"},
        {cutBeforeField(bytes, 35) + " x ,",
         "CUT.cad: il campo 35 non \u00e8 un numero: \"x\" (Q della campata 2, condizione di carico 2)"},
    };
    for (const auto& row : rows) {
        BeamData beam;
        try {
            readDataBytes(row.bytes, "CUT.cad", beam);
            ADD_FAILURE() << row.report << ": read";
        } catch (const FatalError& error) {
            EXPECT_EQ(std::string(error.what()), row.report);
        }
    }
}

TEST(DataFileReading, HugeCountsWithNothingToReadFinishAtOnce) {
    // No span: the loads of any number of conditions hold no field at all.
    struct Case {
        // Half a span counts as none, because the first span is number 1 and 1 is already more
        // than .5. Looping over 1E+30 conditions just to find no span in each would not finish in
        // any useful time.
        const char* name;
        std::string counts;
    } cases[] = {
        {"no span, 1E+30 conditions", " 0 ,0, 1E+30 ,x,"},
        {"half a span, 3.4E+38 conditions", " .5 ,, 3.4E+38 ,,"},
        {"a negative span count", "-1E+30 ,, 5 ,,"},
    };
    for (const Case& c : cases) {
        BeamData beam;
        const std::string bytes = c.counts + " 1 ,, 1 ,, 0 ,,, 0 ,, 0 ,,EOF";
        readDataBytes(bytes, "HUGE.cad", beam);
        // The counts must be kept as read and not trimmed to the tables. The inputs are already in
        // the writer's own notation, .5 and 1E+30 included, so the output can be compared with
        // them byte for byte.
        EXPECT_EQ(dataFileBytes(beam), bytes) << c.name;
    }
}

// A device of endless bytes or a pipe would never end the first field, or never
// begin it: the open refuses them at once, as a file that cannot be read that way,
// and the record keeps its values.
TEST_F(DataFileTest, WhatIsNoRegularFileIsRefusedWithoutReading) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a device of endless zero bytes", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        {"a named pipe with no writer", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The position in the table gives each case a name of its own, ZERO0 and ZERO1, since both
        // share the fixture's directory.
        const std::string name = std::string("ZERO") + std::to_string(&c - cases);
        c.make(dir.path() / (name + ".cad"));
        BeamData beam = variedBeam(4, 2);
        const std::string before = dataFileBytes(beam);
        // The terminal is shared by the cases, so the tones of the earlier one have to be left out
        // of the count.
        const std::size_t tonesBefore = terminal.toneCount();
        expectMessages(1);
        ::alarm(10);  // an open that waits for a writer ends the test instead of hanging it
        load(beam, dir.file(name));
        ::alarm(0);
        EXPECT_EQ(messageAt(14, " Errore di accesso al percorso di ricerca del file "),
                  " Errore di accesso al percorso di ricerca del file ");
        EXPECT_EQ(terminal.toneCount(), tonesBefore + 1);
        EXPECT_EQ(dataFileBytes(beam), before);
    }
}

// A text that never ends within the largest data file: the reading stops at
// 1 MiB with the standard report instead of gathering the whole file in memory;
// a file of exactly that size with its fields at the front still reads.
TEST_F(DataFileTest, ReadingStopsAtTheLargestDataFile) {
    std::string endless = exampleBytes;
    // The text alone is ten bytes longer than the limit, so no comma can close it before the limit
    // is reached.
    endless.replace(endless.find("TRAVE"), 5, std::string(largestDataFile + 10, 'T'));
    writeWholeFile(dir.file("ENORME.cad"), endless);
    BeamData beam;
    try {
        load(beam, dir.file("ENORME"));
        FAIL() << "read a text beyond the largest data file";
    } catch (const FatalError& error) {
        EXPECT_EQ(std::string(error.what()),
                  dir.file("ENORME.cad") + ": il file supera 1048576 byte: non \u00e8 un file di dati");
    }
    std::string full = exampleBytes;
    // Pads the example with blanks behind its end mark up to exactly the limit. The last field
    // lies far in front of them, so the reading is complete without using the padding.
    full.resize(largestDataFile, ' ');
    BeamData fits;
    EXPECT_NO_THROW(readDataBytes(full, "F.cad", fits));
    EXPECT_EQ(fits.options.dxfFileName, "TRAVE");
}

TEST_F(DataFileTest, ReadThatCannotOpenKeepsTheRecordAfterOneMessage) {
    BeamData beam = variedBeam(4, 2);
    const std::string before = dataFileBytes(beam);
    expectMessages(1);
    load(beam, dir.file("GONE"));
    EXPECT_EQ(messageAt(31, " File non trovato "), " File non trovato ");
    EXPECT_EQ(terminal.tones(), std::vector<RecordedTone>{errorTone});
    // The bytes are compared and not the whole record, because load itself has set the record's
    // file name for loading, which is not among the stored fields.
    EXPECT_EQ(dataFileBytes(beam), before);
}

// ---------------------------------------------------------------------------
// Round trips

TEST_F(DataFileTest, WrittenFileReadsBackAsTheSameRecord) {
    struct Case {
        const char* name;
        BeamData beam;
    } cases[] = {
        {"the example", exampleBeam()},
        {"no spans and no conditions", BeamData{}},
        {"every span and every condition", variedBeam(maxSpans, maxConditions)},
        {"one span, many conditions", variedBeam(1, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save(c.beam, "ROUND");
        BeamData back;
        // A value that is not in the file, so finding it again after the load shows that reading
        // leaves it alone.
        back.options.hatched = "kept";
        load(back, dir.file("ROUND"));
        EXPECT_EQ(joined(storedDifferences(back, c.beam)), "");
        EXPECT_EQ(back.options.hatched, "kept");
        const std::string first = readWholeFile(dir.file("ROUND.cad"));
        // Saves the record that was read, over the file it came from. Equal bytes show that
        // neither the numbers nor the texts drift from one round to the next.
        save(back, "ROUND");
        EXPECT_EQ(readWholeFile(dir.file("ROUND.cad")), first) << "written again after reading, it changed";
    }
}

// For every file the reader takes, the file written from what it read reads back
// as the same record and is written again byte for byte: over the fixtures, the
// fuzzer's corpus and texts that only double quotes keep (a comma, a carriage
// return, a leading blank or double quote).
TEST(DataFileRoundTrip, WhatIsReadIsWrittenSoThatItReadsBackTheSame) {
    std::vector<std::pair<std::string, std::string>> files;
    // Files added to either folder are tested without a change here. A folder that does not exist
    // makes the iterator throw, which fails the test.
    for (const fs::path& folder : {fixtures, fixtures.parent_path() / "fuzz" / "corpus"})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() != ".DXF")
                files.emplace_back(entry.path().filename().string(), readWholeFile(entry.path().string()));
    // Builds the input with the writer itself, so the text arrives in whatever form the writer
    // chooses for it, quoted or not.
    const auto withText = [](const std::string& text) {
        BeamData beam = exampleBeam();
        beam.loads(1, 1).qText = text;
        return dataFileBytes(beam);
    };
    for (const char* text : {"10,0", "\"10,0\"", " 3", "  ", "\"", "\"5", "a\rb", "\r", "5 ", ",", "a\"b"})
        files.emplace_back(std::string("a record whose Q text is [") + text + "]", withText(text));
    // Eleven files come from the texts above, so this asks for at least ten from the two folders
    // and notices when they are nearly empty.
    ASSERT_GT(files.size(), 20u);
    std::size_t read = 0;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // Both readings start from the same record. Entries beyond a file's counts keep their
        // values, so different starting points could show up as differences the file did not
        // cause.
        const BeamData earlier = variedBeam(7, 3);
        BeamData first = earlier;
        try {
            readDataBytes(bytes, "F.cad", first);
        } catch (const FatalError&) {
            // Reports are checked by other tests; here a refused file just drops out. The count
            // after the loop makes sure that enough files were read for the test to mean
            // something.
            continue;  // refused: nothing to write back
        }
        ++read;
        const std::string written = dataFileBytes(first);
        BeamData second = earlier;
        try {
            readDataBytes(written, "F.cad", second);
        } catch (const FatalError& error) {
            ADD_FAILURE() << "what was written does not read back: " << error.what() << "\n" << written;
            continue;
        }
        EXPECT_EQ(joined(storedDifferences(second, first)), "") << written;
        EXPECT_EQ(dataFileBytes(second), written);
    }
    EXPECT_GT(read, 20u);
}

// The forms the screens write stay as they were: only texts that would not read
// back are quoted.
TEST(DataFileRoundTrip, OnlyTextsThatWouldNotReadBackAreQuoted) {
    // Each row holds a text and what the file gets for it, closing comma included. "5 " needs no
    // quotes because blanks at the end belong to the text, while those in front of " 3" would be
    // skipped on reading. A double quote in the middle, as in a"b, is an ordinary character.
    const struct {
        const char* text;
        const char* written;
    } rows[] = {
        {"10", "10,"},           {"", ","},
        {"5 ", "5 ,"},           {" 3", "\" 3\","},
        {"10,0", "\"10,0\","}, {"a\rb", "\"a\rb\","},
        {"\"5", "\"5\","},    {"a\"b", "a\"b,"},
        {"\"a,b\"", "\"a,b\","},
    };
    for (const auto& row : rows) {
        BeamData beam = exampleBeam();
        beam.loads(1, 1).qText = row.text;
        const std::string bytes = dataFileBytes(beam);
        // The Q value 10 in front and the MS value 0 behind fix the place on both sides, so quotes
        // added to a text that needs none would break the match as well.
        EXPECT_NE(bytes.find(" 10 ," + std::string(row.written) + " 0 ,"), std::string::npos) << row.text << "\n" << bytes;
    }
}

TEST_F(DataFileTest, FileReadAndWrittenAgainIsIdenticalReservedValueIncluded) {
    BeamData beam;
    load(beam, (fixtures / "reserved").string());
    // 7.25 is exact in binary, so the comparison needs no tolerance. The value has to be carried
    // through the record, or the file written below would differ from the fixture.
    EXPECT_EQ(beam.options.reservedValue, 7.25f);
    save(beam, "AGAIN");
    EXPECT_EQ(readWholeFile(dir.file("AGAIN.cad")), readWholeFile((fixtures / "reserved.cad").string()));
}

TEST_F(DataFileTest, SpansAndConditionsBeyondTheFileKeepTheirValues) {
    save(variedBeam(3, 2), "THREE");
    BeamData beam = variedBeam(5, 4);
    // Marks each entry of the larger record, so that after the load it is plain which texts came
    // from the file and which were left.
    for (int s = 1; s <= 5; ++s)
        for (int c = 1; c <= 4; ++c) beam.loads(s, c).qText = "old";
    const BeamData before = beam;
    load(beam, dir.file("THREE"));
    EXPECT_EQ(beam.spanCount, 3.0f);
    for (int s = 4; s <= 5; ++s) {
        EXPECT_EQ(beam.spanLength[s], before.spanLength[s]) << "span " << s;
        EXPECT_EQ(beam.spanLengthText[s], before.spanLengthText[s]) << "span " << s;
    }
    for (int s = 1; s <= 5; ++s)
        for (int c = 1; c <= 4; ++c) {
            // An entry is replaced only if both its span and its condition are in the file. Span 3
            // under condition 3 keeps "old" although span 3 was read, and so does span 4 under
            // condition 1.
            const bool inFile = s <= 3 && c <= 2;
            EXPECT_EQ(beam.loads(s, c).qText, inFile ? variedBeam(3, 2).loads(s, c).qText : "old")
                << "span " << s << " condition " << c;
        }
}
