/*
 * Plays scripted keys into the drawing-options screen and checks the cells it draws, where the
 * cursor stops, how many tones sound and which options are stored. Each session holds its own
 * screen, beam options and flow flags: a test sets these and queues its keys first, then calls
 * run(), which plays them all. The outcome is waitingForKey when the keys are used up with a field
 * still open, and returned when the screen was left by a page key. Tables of cases cover movement
 * between fields and the test PgDn makes, with a fresh session for each case so that nothing
 * carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/flow_state.h"
#include "tests/support/screen_session.h"
#include "screens/screens.h"

namespace {
// Where each of the seven fields waits for its first key.
const CellPosition shearAnswer{6, 60};
const CellPosition momentScale{8, 60};
const CellPosition shearScale{10, 60};
const CellPosition lengthScale{12, 60};
const CellPosition axisDistance{14, 60};
const CellPosition hatchingAnswer{16, 60};
// The name is 36 cells wide, columns 29 to 64. The number fields are 5 wide, 60 to 64, so both
// kinds end at the same column and 65 is the first cell that must keep the background.
const CellPosition dxfName{18, 29};

// Without complete() the session starts with S for both answers, zero scales and an empty name,
// which is enough to move about in but not to leave with PgDn.
struct OptionsSession : ScreenSession {
    OptionsSession() : ScreenSession(runOptionsScreen) {}
    // Options a drawing can be made with.
    OptionsSession& complete() {
        // Number and text are stored separately and must be set as a pair: the screen shows the
        // text, while PgDn judges the number. The axis distance is left alone because zero is
        // allowed there.
        DrawingOptions& o = beam.options;
        o.momentScale = 50;
        o.momentScaleText = "50";
        o.shearScale = 20;
        o.shearScaleText = "20";
        o.lengthScale = 100;
        o.lengthScaleText = "100";
        o.dxfFileName = "PROVA";
        return *this;
    }
};

TEST(OptionsScreen, FirstPassShowsLabelsPlaceholdersAndTheShearAnswer) {
    OptionsSession s;
    ASSERT_EQ(s.run(), Outcome::waitingForKey);

    const std::vector<std::pair<int, std::string>> labels = {
        {6, " Vuoi disegnare il Diagramma del Taglio        [s/n] = "},
        {8, " Scala Momento                      [1 cm=Scala*KNm] = "},
        {10, " Scala Taglio                        [1 cm=Scala*kN] = "},
        {12, " Scala Lunghezze                     [1 cm=Scala*cm] = "},
        {14, " Distanza in Scala degli Assi dei due Diagrammi [cm] = "},
        {16, " Vuoi i Diagrammi Tratteggiati                 [s/n] = "},
        {18, " Nome File .DXF       = "},
    };
    // The label's own length is the width compared, so the blanks inside it must be drawn in the
    // field attribute too.
    for (const auto& [row, label] : labels) {
        EXPECT_EQ(s.textAt(row, 2, static_cast<int>(label.size())), label) << "row " << row;
        EXPECT_TRUE(s.attributesAre(row, 2, static_cast<int>(label.size()), fieldAttribute)) << "row " << row;
    }
    // A zero shows as one digit and four shades, filling the 5 cells from 60 to 64.
    for (int row : {8, 10, 12, 14}) EXPECT_EQ(s.textAt(row, 60, 5), "0" + shades(4)) << "row " << row;
    EXPECT_EQ(s.textAt(6, 60, 1), "S") << "drawn by the field being edited";
    EXPECT_EQ(s.textAt(16, 60, 1), "S");
    EXPECT_EQ(s.textAt(18, 29, 36), shades(36));
    EXPECT_EQ(s.attributeAt(18, 65), screenAttribute);
    EXPECT_EQ(s.textAt(25, 1, 30), pagedKeyLegend());
    EXPECT_EQ(s.cursor(), shearAnswer);
}

TEST(OptionsScreen, StoredOptionsAreShownAsTheDefaults) {
    OptionsSession s;
    s.complete();
    // No number is set along with this text, so finding -7.5 on the screen shows that the stored
    // text is drawn as it stands and not rebuilt from the number.
    s.beam.options.axisDistanceText = "-7.5";
    s.beam.options.hatched = "N";
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.textAt(8, 60, 5), "50" + shades(3));
    EXPECT_EQ(s.textAt(10, 60, 5), "20" + shades(3));
    EXPECT_EQ(s.textAt(12, 60, 5), "100" + shades(2));
    EXPECT_EQ(s.textAt(14, 60, 5), "-7.5" + shades(1));
    EXPECT_EQ(s.textAt(16, 60, 1), "N");
    // Six cells are read for a five-letter name, to catch the point where the shading takes over.
    EXPECT_EQ(s.textAt(18, 29, 6), "PROVA" + shades(1));
}

TEST(OptionsScreen, WithoutTheShearDiagramItsRowsShowTheScreenBackground) {
    OptionsSession s;
    s.complete();
    s.beam.options.drawShear = "N";
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    for (int row : {10, 14}) {
        EXPECT_EQ(s.textAt(row, 60, 5), "     ") << "row " << row;
        EXPECT_TRUE(s.attributesAre(row, 60, 5, screenAttribute)) << "row " << row;
    }
    EXPECT_EQ(s.textAt(10, 2, 13), " Scala Taglio") << "the label stays";
    // Hiding is a matter of display: the text must survive so that the row can be filled again
    // when the answer goes back to S.
    EXPECT_EQ(s.beam.options.shearScaleText, "20");
}

TEST(OptionsScreen, AnswerNoHidesTheShearRowsAndPassesOverTheirFields) {
    OptionsSession s;
    s.complete();
    // The first Enter takes the n and moves to row 8; the second leaves row 8 and lands on row 12,
    // since row 10 is hidden.
    s.type("n").enter().enter();
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.beam.options.drawShear, "N");
    EXPECT_EQ(s.textAt(10, 60, 5), "     ");
    EXPECT_TRUE(s.attributesAre(14, 60, 5, screenAttribute));
    EXPECT_EQ(s.cursor(), lengthScale);
    EXPECT_EQ(s.beam.options.shearScale, 20.0f) << "hiding keeps the values";

    // The opposite change: the rows are blank at first and must be redrawn from the kept text as
    // soon as the s is taken.
    OptionsSession yes;
    yes.complete();
    yes.beam.options.drawShear = "N";
    yes.type("s").enter();
    ASSERT_EQ(yes.run(), Outcome::waitingForKey);
    EXPECT_EQ(yes.beam.options.drawShear, "S");
    EXPECT_EQ(yes.textAt(10, 60, 5), "20" + shades(3)) << "shown again after the edit";
    EXPECT_TRUE(yes.attributesAre(10, 60, 5, fieldAttribute));
}

// Keys are played from the shear answer, where editing opens. The next position is where the
// cursor rests after the last key, and tones counts the refusals on the way.
struct MoveCase {
    const char* name;
    const char* drawShear;
    std::vector<std::string> keys;
    CellPosition next;
    std::size_t tones;
};

// With N the fields in rows 10 and 14 drop out in both directions: Enter, Enter, Up goes 6 to 8, 8
// to 12, then back to 8. In the lower case example the n itself sets this off, so three Enters
// reach row 16 and the one after the second n reaches row 18.
const std::vector<MoveCase> moveCases = {
    {"Enter goes through the fields in order", "S", {enterKey, enterKey, enterKey}, lengthScale, 0},
    {"Down moves on like Enter", "S", {downKey, downKey}, shearScale, 0},
    {"Up in field 1 goes to the name", "S", {upKey}, dxfName, 0},
    {"Enter on the name goes back to field 1", "S", {upKey, enterKey}, shearAnswer, 0},
    {"Up goes back one field", "S", {enterKey, enterKey, upKey}, momentScale, 0},
    {"without shear Enter passes over the shear scale", "N", {enterKey, enterKey}, lengthScale, 0},
    {"without shear Up passes back over the shear scale", "N", {enterKey, enterKey, upKey}, momentScale, 0},
    {"without shear Up from hatching passes over the axis distance", "N",
     {enterKey, enterKey, enterKey, upKey}, lengthScale, 0},
    {"F1 in field 4 edits field 4 again", "S", {enterKey, enterKey, enterKey, f1Key, f1Key}, lengthScale, 0},
    {"F1 on an answer edits it again", "S", {f1Key, f1Key}, shearAnswer, 0},
    {"lower case answers are taken", "S", {"n", enterKey, enterKey, enterKey, "n", enterKey}, dxfName, 0},
    // An answer other than S or N holds every key back, ESC included.
    {"x with Enter is refused", "S", {"x", enterKey}, shearAnswer, 1},
    {"x with ESC is refused", "S", {"x", escKey}, shearAnswer, 1},
    {"x with PgUp is refused", "S", {"x", pageUpKey}, shearAnswer, 1},
    {"x with F1 is refused", "S", {"x", f1Key}, shearAnswer, 1},
    {"a blanked answer is refused", "S", {delKey, downKey}, shearAnswer, 1},
    {"a refused hatching answer is edited again", "S",
     {enterKey, enterKey, enterKey, enterKey, enterKey, "?", upKey}, hatchingAnswer, 1},
};

TEST(OptionsScreen, WhereEditingGoesOn) {
    for (const MoveCase& c : moveCases) {
        SCOPED_TRACE(c.name);
        OptionsSession s;
        s.complete();
        s.beam.options.drawShear = c.drawShear;
        s.keys(c.keys);
        // This holds for the refused ESC and PgUp too: with a bad answer in the field they must
        // not end the run.
        ASSERT_EQ(s.run(), Outcome::waitingForKey);
        EXPECT_EQ(s.cursor(), c.next);
        EXPECT_EQ(s.tones(), c.tones);
    }
}

TEST(OptionsScreen, AnswersAreStoredInUpperCase) {
    OptionsSession s;
    s.complete();
    // Once the shear answer is N, two more Enters are enough to reach the hatching answer, by way
    // of rows 8 and 12.
    s.type("n").enter().enter().enter().type("n").enter().press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_EQ(s.beam.options.drawShear, "N");
    EXPECT_EQ(s.beam.options.hatched, "N");
}

// PgDn from the shear answer with the options held; where editing goes on when
// an option the drawing needs is missing.
struct PageDownCase {
    const char* name;
    float momentScale;
    const char* drawShear;
    float shearScale;
    float lengthScale;
    const char* dxfName;
    bool leaves;
    // Read only when leaves is false; the cases that leave give an empty position.
    CellPosition resumesAt;
};

// An option is missing when its number is exactly zero or the name is empty, so negative scales
// pass. The shear scale counts only with the shear diagram. The options are tested in field order,
// which is why the last case stops at the moment scale although four are missing.
const std::vector<PageDownCase> pageDownCases = {
    {"all present", 50, "S", 20, 100, "PROVA", true, {}},
    {"zero axis distance and negative scales pass", -50, "S", -20, -100, "PROVA", true, {}},
    {"zero moment scale", 0, "S", 20, 100, "PROVA", false, momentScale},
    {"zero shear scale with the shear diagram", 50, "S", 0, 100, "PROVA", false, shearScale},
    {"zero shear scale without the shear diagram passes", 50, "N", 0, 100, "PROVA", true, {}},
    {"zero length scale", 50, "S", 20, 0, "PROVA", false, lengthScale},
    {"empty DXF name", 50, "S", 20, 100, "", false, dxfName},
    {"the first missing option decides", 0, "S", 0, 0, "", false, momentScale},
};

TEST(OptionsScreen, PageDownTestsTheOptions) {
    for (const PageDownCase& c : pageDownCases) {
        SCOPED_TRACE(c.name);
        OptionsSession s;
        // The numbers are set without their texts. PgDn comes from the shear answer, so no number
        // field is edited and the stored numbers decide.
        DrawingOptions& o = s.beam.options;
        o.momentScale = c.momentScale;
        o.drawShear = c.drawShear;
        o.shearScale = c.shearScale;
        o.lengthScale = c.lengthScale;
        o.dxfFileName = c.dxfName;
        s.press(key::pageDown);
        if (c.leaves) {
            ASSERT_EQ(s.run(), Outcome::returned);
            EXPECT_EQ(s.tones(), 0u);
            EXPECT_TRUE(s.leftWith(key::pageDown));
            EXPECT_EQ(s.flow.showOptionsScreen, 1);
        } else {
            ASSERT_EQ(s.run(), Outcome::waitingForKey);
            // One tone for each refused PgDn, however many options are missing.
            EXPECT_EQ(s.tones(), 1u);
            EXPECT_EQ(s.cursor(), c.resumesAt);
        }
    }
}

TEST(OptionsScreen, PageDownLeavesFromAnyField) {
    // With the shear diagram on, 0 to 6 Enters reach each of the seven fields once. Passing
    // through a field must hand back its value unchanged, hence the checks on the name and the
    // length scale.
    for (int enters = 0; enters < 7; ++enters) {
        SCOPED_TRACE("field " + std::to_string(enters + 1));
        OptionsSession s;
        s.complete();
        for (int i = 0; i < enters; ++i) s.enter();
        s.press(key::pageDown);
        ASSERT_EQ(s.run(), Outcome::returned);
        EXPECT_EQ(s.beam.options.dxfFileName, "PROVA");
        EXPECT_EQ(s.beam.options.lengthScale, 100.0f);
    }
}

TEST(OptionsScreen, AfterAFailedDxfNameEditingOpensOnTheName) {
    OptionsSession s;
    s.complete();
    s.flow.fileStage = FileStage::dxfFile;
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.cursor(), dxfName);
    // The stage is used up by opening on the name; left standing, it would still report a failure
    // already dealt with.
    EXPECT_EQ(s.flow.fileStage, FileStage::none);

    // The stage decides only where editing opens: from the name, Enter goes round to field 1 as
    // usual.
    OptionsSession next;
    next.complete();
    next.flow.fileStage = FileStage::dxfFile;
    next.enter();
    ASSERT_EQ(next.run(), Outcome::waitingForKey);
    EXPECT_EQ(next.cursor(), shearAnswer);
}

TEST(OptionsScreen, TheNameTakesNoBlanks) {
    OptionsSession s;
    s.complete();
    // Up from field 1 goes round to the name. Eleven characters are typed and ten are kept, with
    // nothing left of PROVA.
    s.press(key::up).type("NUOVA TRAVE").press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_EQ(s.beam.options.dxfFileName, "NUOVATRAVE");
}

// A data file may hold any name: one the name field could not have produced is
// refused by PgDn like an empty one, and shown only within its field.
TEST(OptionsScreen, PageDownRefusesADxfNameTheFieldCouldNotHaveProduced) {
    struct Case {
        const char* name;
        std::string dxfName;
        bool leaves;
    } cases[] = {
        {"a drive and directories", "C:\\DISEGNI\\TRAVE", true},
        {"as long as the field", std::string(36, 'T'), true},
        {"one longer than the field", std::string(37, 'T'), false},
        {"300 characters", std::string(300, 'T'), false},
        {"an absolute path", "/tmp/TRAVE", false},
        {"a way up", "../../TRAVE", false},
        {"a blank", "TRAVE 2", false},
        {"control bytes", "TRAVE\x07\x1b[2J", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionsSession s;
        s.complete();
        s.beam.options.dxfFileName = c.dxfName;
        // Pressed in field 1, so the name reaches the test as it was stored, without having passed
        // through its field.
        s.press(key::pageDown);
        if (c.leaves) {
            ASSERT_EQ(s.run(), Outcome::returned);
            EXPECT_EQ(s.tones(), 0u);
            continue;
        }
        ASSERT_EQ(s.run(), Outcome::waitingForKey);
        EXPECT_EQ(s.tones(), 1u);
        EXPECT_EQ(s.cursor(), dxfName);
        // Of 300 characters, 36 are expected in the cells; shorter names are compared whole,
        // control bytes included.
        const std::string shown = c.dxfName.substr(0, 36);
        EXPECT_EQ(s.textAt(18, 29, static_cast<int>(shown.size())), shown);
        EXPECT_EQ(s.beam.options.dxfFileName, c.dxfName) << "kept until it is edited";
        // Columns 65 to 80 are the 16 cells right of the field. Row 19 is checked below because a
        // name that ran on past column 80 would continue there.
        EXPECT_EQ(s.textAt(18, 65, 16), std::string(16, ' '));
        EXPECT_TRUE(s.attributesAre(18, 65, 16, screenAttribute));
        EXPECT_TRUE(s.attributesAre(19, 1, 80, screenAttribute) && s.textAt(19, 1, 80) == std::string(80, ' '));
    }
}

TEST(OptionsScreen, ARefusedDxfNameCanBeMendedInItsField) {
    OptionsSession s;
    s.complete();
    s.beam.options.dxfFileName = std::string(300, 'T');
    // The first PgDn is refused and opens the name field, which holds the first 36 characters. The
    // second takes those 36 as the new name, and that length is accepted, so there is a single
    // tone.
    s.press(key::pageDown).press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned) << "the field hands back what it shows";
    EXPECT_EQ(s.tones(), 1u);
    EXPECT_EQ(s.beam.options.dxfFileName, std::string(36, 'T'));

    // Here cutting to the field's width cannot help: the six characters fit, the slash comes back
    // unchanged and a second tone follows.
    OptionsSession slash;
    slash.complete();
    slash.beam.options.dxfFileName = "/TRAVE";
    // The second PgDn still finds the slash; Del takes it away.
    slash.press(key::pageDown).press(key::pageDown).press(key::del).press(key::pageDown);
    ASSERT_EQ(slash.run(), Outcome::returned);
    EXPECT_EQ(slash.tones(), 2u);
    EXPECT_EQ(slash.beam.options.dxfFileName, "TRAVE");
}

TEST(OptionsScreen, LongStoredTextsStayInTheirFields) {
    OptionsSession s;
    s.complete();
    s.beam.options.momentScaleText = std::string(300, '7');
    s.beam.options.lengthScaleText = std::string(200, '8');
    s.beam.options.hatched = std::string(100, 'S');
    s.beam.options.dxfFileName = std::string(300, 'T');
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.textAt(8, 60, 5), "77777");
    EXPECT_EQ(s.textAt(12, 60, 5), "88888");
    EXPECT_EQ(s.textAt(16, 60, 1), "S");
    EXPECT_EQ(s.textAt(18, 29, 36), std::string(36, 'T'));
    for (int row : {8, 12, 16, 18}) {
        // The hatching answer is one cell wide, so the free cells start at 61 and number 20; after
        // the other fields they start at 65 and number 16.
        const int after = row == 16 ? 61 : 65;
        EXPECT_EQ(s.textAt(row, after, 81 - after), std::string(static_cast<std::size_t>(81 - after), ' ')) << "row " << row;
    }
    // The rows between the fields would show any spill: 300 characters from column 60 of row 8
    // would take 21 cells there, fill rows 9 to 11 and end in row 12.
    for (int row : {9, 11, 13, 15, 17, 19})
        EXPECT_EQ(s.textAt(row, 1, 80), std::string(80, ' ')) << "row " << row;
    // Rows 10 and 14 lie in the path of such a spill, so their own contents must still be intact.
    EXPECT_EQ(s.textAt(10, 60, 5), "20" + shades(3));
    EXPECT_EQ(s.textAt(14, 2, 10), " Distanza ");
}

TEST(OptionsScreen, PageUpGoesBackToTheLastLoadCondition) {
    for (int enters : {0, 3, 6}) {
        SCOPED_TRACE("field " + std::to_string(enters + 1));
        // The options are left incomplete on purpose: going back does not test them, so no tone is
        // expected even with zero scales and no name.
        OptionsSession s;
        for (int i = 0; i < enters; ++i) s.enter();
        s.press(key::pageUp);
        ASSERT_EQ(s.run(), Outcome::returned);
        EXPECT_TRUE(s.leftWith(key::pageUp));
        // The loads flag is raised for the screen before, and the options flag stays up beside it.
        EXPECT_EQ(s.flags(), "start 0, counts 0, lengths 0, loads 1, options 1, from first condition 0");
        EXPECT_EQ(s.tones(), 0u);
    }
}

TEST(OptionsScreen, PassedOverWhenItsFlagIsDown) {
    OptionsSession s;
    EXPECT_TRUE(s.passedOverWithFlagDown(&FlowState::showOptionsScreen));
}

TEST(OptionsScreen, EscapeClearsInLightGreyOnBlackAndEndsWithStatusZero) {
    // One field of each kind: an answer, a number and the name. ESC is accepted here with the
    // options incomplete, since the answers themselves are valid.
    for (int enters : {0, 1, 6}) {
        SCOPED_TRACE("field " + std::to_string(enters + 1));
        OptionsSession s;
        for (int i = 0; i < enters; ++i) s.enter();
        s.escape();
        EXPECT_TRUE(s.endsByEscape(dataExitAttribute));
    }
}
}  // namespace
