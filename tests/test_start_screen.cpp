/*
 * Drives the start screen with scripted keys and checks what it leaves behind: the text and
 * attribute of screen cells, the cursor, the number of tones, the answers in the beam record and
 * the flags in the flow state. A test sets the record and the flow state first, queues keys, and
 * then calls run(), which tells whether the screen still waits for a key or has returned; the
 * Escape test uses endsByEscape() instead. The answers held in the record at entry matter as much
 * as the keys, since they decide which name fields are in use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/flow_state.h"
#include "tests/support/screen_session.h"
#include "screens/screens.h"

namespace {
// Row and column of the first cell of the four fields, in the order they are edited; the cursor is
// compared with these to tell which field is open.
const CellPosition useAnswer{10, 58};
const CellPosition loadName{12, 47};
const CellPosition saveAnswer{14, 58};
const CellPosition saveName{16, 47};

struct StartSession : ScreenSession {
    StartSession() : ScreenSession(runStartScreen) {}
    // Fills the record as an earlier pass would have left it, in the order of the fields on the
    // screen. It must come before run(), which shows these values and edits them.
    StartSession& answers(const char* use, const char* load, const char* save, const char* saveAs) {
        beam.useDataFile = use;
        beam.loadFileName = load;
        beam.saveDataFile = save;
        beam.saveFileName = saveAs;
        return *this;
    }
};

TEST(StartScreen, FirstRunShowsTitleLabelsLegendAndEmptyFields) {
    StartSession s;
    ASSERT_EQ(s.run(), Outcome::waitingForKey);

    EXPECT_TRUE(s.showsProgramHeading(screenAttribute));
    EXPECT_EQ(s.textAt(10, 5, 51), " Vuoi utilizzare dati registrati in un file [S/N]: ");
    EXPECT_EQ(s.textAt(14, 5, 51), " Vuoi registrare i dati di input in un file [S/N]: ");
    EXPECT_EQ(s.textAt(12, 5, 40), " Se SI'inserisci il nome del file .CAD: ");
    EXPECT_EQ(s.textAt(16, 5, 40), " Se SI'inserisci il nome del file .CAD: ");
    EXPECT_TRUE(s.attributesAre(14, 5, 51, fieldAttribute));
    // The label takes 51 cells from column 5, so it ends at column 55 and this is the first cell
    // after it.
    EXPECT_EQ(s.attributeAt(14, 56), screenAttribute);

    EXPECT_EQ(s.textAt(10, 58, 1), shades(1));
    // An empty field is drawn as shade characters over its full width: 33 cells from column 47 end
    // at column 79 and leave column 80 free.
    EXPECT_EQ(s.textAt(12, 47, 33), shades(33));
    EXPECT_EQ(s.textAt(14, 58, 1), shades(1));
    EXPECT_EQ(s.textAt(16, 47, 33), shades(33));
    EXPECT_TRUE(s.attributesAre(16, 47, 33, fieldAttribute));

    // The start screen has no page up: three captions only.
    EXPECT_EQ(s.textAt(25, 1, 23), std::string("  ") + " ESC " + "  " + " F1 " + "  " + " Pag\x19 " + "  ");
    // The captions before it take 2 + 5 + 2 + 4 + 2 = 15 cells, so the PgDn caption covers columns
    // 16 to 21 and column 22 is the gap after it, in the screen's own attribute.
    EXPECT_EQ(s.attributeAt(25, 22), screenAttribute);
    EXPECT_TRUE(s.attributesAre(25, 16, 6, fieldAttribute));

    EXPECT_EQ(s.cursor(), useAnswer);
    EXPECT_EQ(s.flow.startScreenShown, 1);
    // The flag reads 0 while the screen waits for a key; leaving with PgDn has it at 1 again, as
    // the test of two no answers checks.
    EXPECT_EQ(s.flow.showStartScreen, 0);
}

TEST(StartScreen, ShowsTheAnswersAndNamesOfThePreviousPass) {
    StartSession s;
    s.answers("S", "TRAVE1", "S", "C:\\DATI\\TRAVE2");
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    // A name shorter than its field is followed by shades: six letters, then two of the remaining
    // 27 cells.
    EXPECT_EQ(s.textAt(12, 47, 8), "TRAVE1" + shades(2));
    EXPECT_EQ(s.textAt(14, 58, 1), "S");
    EXPECT_EQ(s.textAt(16, 47, 15), "C:\\DATI\\TRAVE2" + shades(1));
}

TEST(StartScreen, PassedOverWhenItsFlagIsDown) {
    StartSession s;
    // Raised beforehand, so that the 0 below shows that passing over the screen clears it and not
    // that it was never set.
    s.flow.startScreenShown = 1;
    EXPECT_TRUE(s.passedOverWithFlagDown(&FlowState::showStartScreen));
    EXPECT_EQ(s.flow.startScreenShown, 0) << "the data file is read only after a shown start screen";
}

TEST(StartScreen, TwoNoAnswersAndPageDownLeave) {
    StartSession s;
    // Values put in beforehand: if the screen stored its own keys here, the last one, PgDn, would
    // replace them.
    s.flow.keyCode = 13;
    s.flow.scanCode = 13;
    // The first n and Enter go straight to the second question, since a no needs no file name.
    // PgDn then takes the second n without an Enter of its own. Answers are typed in lower case
    // and recorded in capitals.
    s.type("n").enter().type("n").press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_EQ(s.beam.useDataFile, "N");
    EXPECT_EQ(s.beam.saveDataFile, "N");
    EXPECT_EQ(s.flow.showStartScreen, 1);
    EXPECT_EQ(s.flow.startScreenShown, 1);
    EXPECT_EQ(s.tones(), 0u);
    // The screen's key pair is its own.
    EXPECT_EQ(s.flow.keyCode, 13);
    EXPECT_EQ(s.flow.scanCode, 13);
}

TEST(StartScreen, NamesAreKeptWithYesAnswers) {
    StartSession s;
    // Unlike the answers, the names are kept exactly as typed, in lower case. PgDn also takes the
    // name still being edited.
    s.type("s").enter().type("trave").enter().type("S").enter().type("c:\\copia").press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_EQ(s.beam.useDataFile, "S");
    EXPECT_EQ(s.beam.loadFileName, "trave");
    EXPECT_EQ(s.beam.saveDataFile, "S");
    EXPECT_EQ(s.beam.saveFileName, "c:\\copia");
}

TEST(StartScreen, NoAnswerClearsAndPassesOverItsName) {
    StartSession s;
    // The typed n replaces the S held at entry, and the old name has to go from both the record
    // and the screen, or a later pass could show a file that is no longer wanted.
    s.answers("S", "VECCHIO", "", "");
    s.type("n").enter();
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.beam.useDataFile, "N");
    EXPECT_EQ(s.beam.loadFileName, "");
    EXPECT_EQ(s.textAt(12, 47, 33), shades(33));
    EXPECT_EQ(s.cursor(), saveAnswer);
}

// Where editing goes on after a few keys, from the answers held at entry.
struct MoveCase {
    const char* name;
    const char* use;
    const char* load;
    const char* save;
    const char* saveAs;
    FileStage fileStage;  // opens on a name field after a failed probe
    // Sent in this order; once they are used up the screen waits, and the cursor shows where
    // editing has arrived.
    std::vector<std::string> keys;
    CellPosition next;
    // One for a refused key or answer, none for a plain move or for the help.
    std::size_t tones;
};

const std::string yes = "s";
const std::string no = "n";

// Keys act on the answers held at entry, so a row is read from both. With N held, Enter accepts it
// and skips the name to read, and PgDn then meets the empty second answer: one tone, cursor still
// there. With S and A held, two Enters reach the second answer, and Up after a yes goes back to
// the name to read. F1 comes in pairs, the first opening the help and the second closing it.
const std::vector<MoveCase> moveCases = {
    {"yes and Enter moves to the name", "", "", "", "", FileStage::none, {yes, enterKey}, loadName, 0},
    {"Down moves on like Enter", "S", "A", "", "", FileStage::none, {downKey}, loadName, 0},
    {"Enter on the last name goes back to the first field", "S", "A", "S", "B", FileStage::dataFileToWrite,
     {enterKey}, useAnswer, 0},
    {"a failed probe of the file to read opens on its name", "S", "A", "N", "", FileStage::dataFileToRead, {},
     loadName, 0},
    {"a failed probe of the file to write opens on its name", "S", "A", "S", "B", FileStage::dataFileToWrite, {},
     saveName, 0},
    {"an answer other than S or N is refused", "", "", "", "", FileStage::none, {"x", enterKey}, useAnswer, 1},
    {"an empty answer is refused", "", "", "", "", FileStage::none, {enterKey}, useAnswer, 1},
    {"PgDn on an empty answer is refused", "N", "", "", "", FileStage::none, {enterKey, pageDownKey}, saveAnswer,
     1},
    {"PgDn with yes and no name goes to the name", "", "", "N", "", FileStage::none, {yes, pageDownKey}, loadName,
     1},
    {"PgDn with save yes and no name goes to that name", "N", "", "", "", FileStage::none,
     {enterKey, yes, pageDownKey}, saveName, 1},
    {"PgDn with the second answer still empty does nothing", "S", "A", "", "", FileStage::none, {pageDownKey},
     loadName, 0},
    {"PgUp is refused and the name is edited again", "S", "A", "", "", FileStage::dataFileToRead, {pageUpKey},
     loadName, 1},
    {"PgUp on a yes answer edits it again", "", "", "", "", FileStage::none, {yes, pageUpKey}, useAnswer, 1},
    // The answer N moves past its name; F1 and PgUp still come back to the answer.
    {"PgUp on a no answer edits that answer again", "", "", "", "", FileStage::none, {no, pageUpKey}, useAnswer, 1},
    {"F1 on a no answer edits that answer again", "", "", "", "", FileStage::none, {no, f1Key, f1Key}, useAnswer,
     0},
    {"F1 on a no answer to saving edits it again", "N", "", "", "", FileStage::none, {enterKey, no, f1Key, f1Key},
     saveAnswer, 0},
    {"F1 on an invalid answer opens the help without a tone", "", "", "", "", FileStage::none, {"x", f1Key, f1Key},
     useAnswer, 0},
    {"F1 on a name edits it again", "S", "A", "", "", FileStage::dataFileToRead, {f1Key, f1Key}, loadName, 0},

    // Up goes to the previous field in use, wrapping from the first to the last.
    {"Up on the first answer with saving off", "", "", "N", "", FileStage::none, {yes, upKey}, saveAnswer, 0},
    {"Up on the first answer with saving on", "", "", "S", "B", FileStage::none, {yes, upKey}, saveName, 0},
    {"Up on a first answer of no with saving on", "", "", "S", "B", FileStage::none, {no, upKey}, saveName, 0},
    {"Up on a first answer of no with saving off", "", "", "N", "", FileStage::none, {no, upKey}, saveAnswer, 0},
    {"Up on the name to read", "S", "A", "", "", FileStage::dataFileToRead, {upKey}, useAnswer, 0},
    {"Up on the second answer with reading on", "S", "A", "", "", FileStage::none, {enterKey, enterKey, yes, upKey},
     loadName, 0},
    {"Up on the second answer with reading off", "N", "", "", "", FileStage::none, {enterKey, yes, upKey},
     useAnswer, 0},
    {"Up on the name to write", "N", "", "S", "B", FileStage::dataFileToWrite, {upKey}, saveAnswer, 0},
    {"Up on a second answer of no with reading on", "S", "A", "", "", FileStage::none,
     {enterKey, enterKey, no, upKey}, loadName, 0},
    {"Up on a second answer of no with reading off", "N", "", "", "", FileStage::none, {enterKey, no, upKey},
     useAnswer, 0},
};

TEST(StartScreen, WhereEditingGoesOn) {
    for (const MoveCase& c : moveCases) {
        SCOPED_TRACE(c.name);
        StartSession s;
        s.answers(c.use, c.load, c.save, c.saveAs);
        s.flow.fileStage = c.fileStage;
        s.keys(c.keys);
        // No row leaves the screen, not even those with PgDn: each of them meets an answer or a
        // name that is still missing.
        ASSERT_EQ(s.run(), Outcome::waitingForKey);
        EXPECT_EQ(s.cursor(), c.next);
        EXPECT_EQ(s.tones(), c.tones);
        // The stage is used up on entry, so a failed probe opens the screen on its name once and
        // the next pass starts at the first field.
        EXPECT_EQ(s.flow.fileStage, FileStage::none);
    }
}

// The rejected letter must not stay in the record, where a later step could take it for an answer.
TEST(StartScreen, RefusedAnswerIsClearedOnScreenAndInTheRecord) {
    StartSession s;
    s.type("x").enter();
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.beam.useDataFile, "");
    EXPECT_EQ(s.textAt(10, 58, 1), shades(1));
}

// Two sessions are needed: the first stops with the window open and proves that F1 shows it;
// without that, the second would also pass if F1 did nothing.
TEST(StartScreen, HelpWindowIsTakenAwayBeforeEditingGoesOn) {
    StartSession s;
    s.answers("S", "TRAVE", "N", "");
    s.flow.fileStage = FileStage::dataFileToRead;
    s.press(key::f1);
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.textAt(4, 37, 6), " Help ") << "the help window is open";

    StartSession closed;
    closed.answers("S", "TRAVE", "N", "");
    closed.flow.fileStage = FileStage::dataFileToRead;
    closed.helpAndBack();
    ASSERT_EQ(closed.run(), Outcome::waitingForKey);
    EXPECT_EQ(closed.textAt(10, 5, 51), " Vuoi utilizzare dati registrati in un file [S/N]: ");
    EXPECT_EQ(closed.textAt(12, 47, 6), "TRAVE" + shades(1));
    EXPECT_EQ(closed.cursor(), loadName);
}

TEST(StartScreen, ProcessingTimeWaitsForAKey) {
    StartSession s;
    s.flow.showElapsedTime = 1;
    s.flow.elapsedTimeText = "0:0:3";
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    const std::string line = " Tempo Di Elaborazione [h:m:s] = 0:0:3 ";
    EXPECT_EQ(s.textAt(20, 19, static_cast<int>(line.size())), line);
    EXPECT_TRUE(s.attributesAre(20, 19, static_cast<int>(line.size()), fieldAttribute));
    EXPECT_EQ(s.flow.showElapsedTime, 1) << "still waiting for the key";
}

TEST(StartScreen, ProcessingTimeIsErasedByTheKeyAndShownOnce) {
    StartSession s;
    s.flow.showElapsedTime = 1;
    s.flow.elapsedTimeText = "1:2:3";
    s.type("s");  // consumed by the processing time, not typed into the answer
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    // The line is 39 cells long here, 34 of fixed text and 5 of time. Checking 46 makes sure that
    // the seven cells after it are blank too.
    EXPECT_EQ(s.textAt(20, 19, 46), std::string(46, ' '));
    EXPECT_TRUE(s.attributesAre(20, 19, 46, screenAttribute));
    EXPECT_EQ(s.flow.showElapsedTime, 0);
    EXPECT_EQ(s.cursor(), useAnswer);
    // Still a shade, not an s: the key that ended the wait did not reach the answer.
    EXPECT_EQ(s.textAt(10, 58, 1), shades(1));
    EXPECT_EQ(s.tones(), 0u);
}

TEST(StartScreen, EscapeClearsInBrightWhiteOnBlackAndEndsWithStatusZero) {
    struct EscapeCase {
        const char* name;
        std::vector<std::string> keys;
    };
    // Escape works from an answer and from a name, and it comes before the check of an answer: the
    // x, which Enter would refuse with a tone, leaves silently.
    const std::vector<EscapeCase> cases = {
        {"on the first answer", {}},
        {"on an invalid answer", {"x"}},
        {"on a name", {yes, enterKey}},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartSession s;
        s.keys(c.keys).escape();
        EXPECT_TRUE(s.endsByEscape(startExitAttribute));
        EXPECT_EQ(s.tones(), 0u);
    }
}

TEST(StartScreen, MonochromeDisplayClearsOnBlack) {
    // Built from the base session because StartSession has no way to pass the second argument,
    // which selects the display.
    ScreenSession s(runStartScreen, false);
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.attributeAt(25, 1), monochromeAttribute);
    EXPECT_TRUE(s.showsProgramHeading(monochromeAttribute));
}
// Names of any length are shown within their fields.
TEST(StartScreen, LongNamesStayInTheirFields) {
    StartSession s;
    s.answers("S", "", "S", "");
    // Set directly, after answers(). Written without a limit from column 47, these 300 letters
    // would fill the last 34 cells of row 12, all of rows 13 to 15 and 26 cells of row 16.
    s.beam.loadFileName = std::string(300, 'L');
    s.beam.saveFileName = std::string(40, 'W');
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.textAt(12, 47, 33), std::string(33, 'L'));
    EXPECT_EQ(s.textAt(16, 47, 33), std::string(33, 'W'));
    for (int row : {12, 16}) {
        // Column 80 is the one cell to the right of the name fields, the first that a name one
        // letter too long would reach.
        EXPECT_EQ(s.textAt(row, 80, 1), " ") << "row " << row;
        EXPECT_EQ(s.attributeAt(row, 80), screenAttribute) << "row " << row;
    }
    // Rows that a name running on past the edge would spill into: the 40 letters of the second
    // would put six on row 17.
    for (int row : {13, 15, 17}) EXPECT_EQ(s.textAt(row, 1, 80), std::string(80, ' ')) << "row " << row;
    // Row 14 holds a label, so it is checked by its first ten letters instead of for blanks.
    EXPECT_EQ(s.textAt(14, 5, 10), " Vuoi regi");
}

}  // namespace
