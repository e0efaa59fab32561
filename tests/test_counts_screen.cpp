/*
 * Plays scripted keys into the counts screen and checks what it leaves on the display, in the beam
 * data and in the flow flags. Keys and stored counts are set on a session before run() plays them.
 * The outcome is waitingForKey when the script ends with the screen still editing, and returned
 * when the screen has left. While it waits, the cursor shows which of the two fields is being
 * edited. Table tests build a new session per case, so no count or tone carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/flow_state.h"
#include "screens/screens.h"
#include "tests/support/screen_session.h"

namespace {
// Row first, then column, as in textAt(14, 60, 2). Both fields are two cells wide, so column 62 is
// already outside them.
const CellPosition spanField{14, 60};
const CellPosition conditionField{16, 60};

struct CountsSession : ScreenSession {
    CountsSession() : ScreenSession(runCountsScreen) {}
};

TEST(CountsScreen, DrawsHeadingLabelsLegendAndPlaceholders) {
    CountsSession s;
    ASSERT_EQ(s.run(), Outcome::waitingForKey);

    EXPECT_TRUE(s.showsProgramHeading(screenAttribute));
    EXPECT_EQ(s.textAt(14, 10, 47), "Inserisci il  numero   delle   Campate (max 19)");
    // The hex escape is one byte and fills one cell, which makes the label 47 cells long. The
    // space after it also ends the escape; a hex digit there would be read as part of it.
    EXPECT_EQ(s.textAt(16, 10, 47), "Inserisci il n\xF8 delle  Cond. di Carico (max 57)");
    EXPECT_TRUE(s.attributesAre(16, 10, 47, fieldAttribute));
    // The condition count is not edited yet: its placeholder is as drawn.
    EXPECT_EQ(s.textAt(16, 60, 2), "0" + shades(1));

    // The legend: four captions in the field colours, the screen background between.
    EXPECT_EQ(s.textAt(25, 1, 30), pagedKeyLegend());
    EXPECT_TRUE(s.attributesAre(25, 3, 5, fieldAttribute));
    EXPECT_TRUE(s.attributesAre(25, 10, 4, fieldAttribute));
    EXPECT_TRUE(s.attributesAre(25, 16, 6, fieldAttribute));
    EXPECT_TRUE(s.attributesAre(25, 24, 6, fieldAttribute));
    // These columns are the gaps around the captions at 3-7, 10-13, 16-21 and 24-29, so the five
    // checks together cover all 30 cells of the legend.
    for (int column : {1, 2, 8, 9, 14, 15, 22, 23, 30}) EXPECT_EQ(s.attributeAt(25, column), screenAttribute) << column;

    EXPECT_EQ(s.cursor(), spanField);
    EXPECT_EQ(s.flow.showCountsScreen, 0) << "the flag is down while the screen runs";
}

TEST(CountsScreen, MonochromeDisplayClearsOnBlack) {
    ScreenSession s(runCountsScreen, false);
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.attributeAt(1, 1), monochromeAttribute);
    EXPECT_TRUE(s.showsProgramHeading(monochromeAttribute));
}

TEST(CountsScreen, PassedOverWhenItsFlagIsDown) {
    CountsSession s;
    EXPECT_TRUE(s.passedOverWithFlagDown(&FlowState::showCountsScreen));
}

TEST(CountsScreen, ValidCountsLeaveWithPageDown) {
    CountsSession s;
    // Enter ends the span field and moves to the conditions, where PgDn leaves. The beam keeps
    // each count as a number and as text, and both must follow the typing.
    s.type("2").enter().type("1").press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_EQ(s.beam.spanCount, 2);
    EXPECT_EQ(s.beam.spanCountText, "2");
    EXPECT_EQ(s.beam.conditionCount, 1);
    EXPECT_EQ(s.beam.conditionCountText, "1");
    EXPECT_TRUE(s.leftWith(key::pageDown));
    EXPECT_EQ(s.flow.showCountsScreen, 1);
    EXPECT_EQ(s.tones(), 0u);
}

// The span count typed and the key that ends its field; the condition count is
// already valid (3) unless said otherwise.
struct SpanCountCase {
    const char* name;
    const char* typed;
    int endingScan;  // 0: Enter
    std::size_t tones;
    CellPosition next;  // where editing goes on
};

// A refused count keeps the cursor in place: Enter does so silently, the other keys tried sound
// one tone. For example, "20" exceeds 19, so Down gives one tone and Enter none, both staying at
// 14, 60. An accepted count moves on even with Up.
const std::vector<SpanCountCase> spanCountCases = {
    {"empty with Enter edits again silently", "", 0, 0, spanField},
    {"empty with Down sounds the tone", "", key::down, 1, spanField},
    {"empty with Up sounds the tone", "", key::up, 1, spanField},
    {"empty with PgDn sounds the tone", "", key::pageDown, 1, spanField},
    {"19 with Enter moves on", "19", 0, 0, conditionField},
    {"19 with Up moves on", "19", key::up, 0, conditionField},
    {"20 with Enter edits again silently", "20", 0, 0, spanField},
    {"20 with Down sounds the tone", "20", key::down, 1, spanField},
    {"negative count refused", "-2", key::down, 1, spanField},
    {"fractional count refused", ".5", key::down, 1, spanField},
    {"fractional count with Enter edits again silently", ".5", 0, 0, spanField},
};

TEST(CountsScreen, SpanCountValidity) {
    for (const SpanCountCase& c : spanCountCases) {
        SCOPED_TRACE(c.name);
        CountsSession s;
        // A valid condition count, set in both forms, leaves the span count as the only thing that
        // can be refused.
        s.beam.conditionCount = 3;
        s.beam.conditionCountText = "3";
        s.type(c.typed);
        if (c.endingScan == 0) {
            s.enter();
        } else {
            s.press(c.endingScan);
        }
        ASSERT_EQ(s.run(), Outcome::waitingForKey);
        EXPECT_EQ(s.tones(), c.tones);
        EXPECT_EQ(s.cursor(), c.next);
    }
}

struct ConditionCountCase {
    const char* name;
    const char* typed;
    bool accepted;
};

// Pairs on each side of the limits: 0 and 1, 57 and 58. A trailing point is harmless, since "9."
// still gives a whole number, while ".5" is refused.
const std::vector<ConditionCountCase> conditionCountCases = {
    {"0", "0", false},   {"1", "1", true},    {"57", "57", true}, {"58", "58", false},
    {"-1", "-1", false}, {".5", ".5", false}, {"9.", "9.", true},
};

TEST(CountsScreen, ConditionCountValidityOnPageDown) {
    for (const ConditionCountCase& c : conditionCountCases) {
        SCOPED_TRACE(c.name);
        CountsSession s;
        // The span count 3 is valid, so the result of PgDn depends on the condition count alone.
        s.type("3").enter().type(c.typed).press(key::pageDown);
        if (c.accepted) {
            ASSERT_EQ(s.run(), Outcome::returned);
            EXPECT_EQ(s.tones(), 0u);
        } else {
            ASSERT_EQ(s.run(), Outcome::waitingForKey);
            EXPECT_EQ(s.tones(), 1u);
            EXPECT_EQ(s.cursor(), conditionField);
        }
    }
}

// PgDn in the span-count field with a valid span count, by the condition count held.
struct PageDownCase {
    const char* name;
    float conditions;
    const char* conditionsText;
    Outcome outcome;
    std::size_t tones;
};

// Both 0 and 60 are out of range and send editing to the condition field, but only 0 sounds the
// tone on the way.
const std::vector<PageDownCase> pageDownCases = {
    {"57 conditions: leaves at once", 57, "57", Outcome::returned, 0},
    {"0 conditions: tone and the condition field", 0, "", Outcome::waitingForKey, 1},
    {"60 conditions: the condition field without a tone", 60, "60", Outcome::waitingForKey, 0},
};

TEST(CountsScreen, PageDownFromTheSpanCount) {
    for (const PageDownCase& c : pageDownCases) {
        SCOPED_TRACE(c.name);
        CountsSession s;
        s.beam.conditionCount = c.conditions;
        s.beam.conditionCountText = c.conditionsText;
        s.type("3").press(key::pageDown);
        ASSERT_EQ(s.run(), c.outcome);
        EXPECT_EQ(s.tones(), c.tones);
        if (c.outcome == Outcome::waitingForKey) {
            EXPECT_EQ(s.cursor(), conditionField);
        }
    }
}

TEST(CountsScreen, PageDownOnAnInvalidConditionCountKeepsTheField) {
    CountsSession s;
    s.beam.conditionCount = 60;
    s.beam.conditionCountText = "60";
    // The first PgDn moves silently from the span field to the conditions, because 60 is held
    // there. The second is refused in that field and gives the single tone expected below.
    s.type("3").press(key::pageDown).press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.tones(), 1u);
    EXPECT_EQ(s.cursor(), conditionField);
    EXPECT_EQ(s.textAt(16, 60, 2), "60") << "the invalid value stays visible";
}

TEST(CountsScreen, EnterAndUpMoveBetweenTheTwoCounts) {
    CountsSession s;
    // With only two fields, Enter on the second goes round to the first, the same place Up leads
    // to in the session below.
    s.type("3").enter().type("2").enter();
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.cursor(), spanField);

    CountsSession up;
    up.type("3").enter().type("2").press(key::up);
    ASSERT_EQ(up.run(), Outcome::waitingForKey);
    EXPECT_EQ(up.cursor(), spanField);
}

TEST(CountsScreen, HelpWithAValidCountContinuesInTheOtherField) {
    CountsSession s;
    s.type("3").helpAndBack();
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.cursor(), conditionField);
    EXPECT_EQ(s.tones(), 0u);
}

TEST(CountsScreen, HelpWithAnInvalidCountEditsItAgain) {
    CountsSession s;
    // 25 is above 19, so coming back from help resumes the same field, with the typed text kept
    // and no tone.
    s.type("25").helpAndBack();
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.cursor(), spanField);
    EXPECT_EQ(s.tones(), 0u);
    EXPECT_EQ(s.textAt(14, 60, 2), "25");
}

TEST(CountsScreen, PageUpFromEitherFieldGoesBackToTheStartScreen) {
    for (bool fromConditions : {false, true}) {
        SCOPED_TRACE(fromConditions ? "condition field" : "span field");
        CountsSession s;
        if (fromConditions) s.type("3").enter();
        // 77 exceeds both limits, 19 and 57, so the same text is invalid in either field.
        s.type("77").press(key::pageUp);  // an invalid count does not hold PgUp back
        ASSERT_EQ(s.run(), Outcome::returned);
        EXPECT_TRUE(s.leftWith(key::pageUp));
        // The start flag is raised and the counts flag is up again too, so this screen is not
        // passed over when the flow next reaches it.
        EXPECT_EQ(s.flags(), "start 1, counts 1, lengths 0, loads 0, options 0, from first condition 1");
    }
}

TEST(CountsScreen, StoredCountsAreShownAsTheDefaults) {
    CountsSession s;
    s.beam.spanCount = 12;
    s.beam.spanCountText = "12";
    s.beam.conditionCount = 5;
    s.beam.conditionCountText = "5";
    // Nothing is typed, so PgDn in the span field takes the stored 12 and, with 5 conditions also
    // valid, leaves at once.
    s.press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_EQ(s.textAt(14, 60, 2), "12");
    EXPECT_EQ(s.textAt(16, 60, 2), "5" + shades(1));
    EXPECT_EQ(s.beam.spanCount, 12);
}

TEST(CountsScreen, EscapeClearsInLightGreyOnBlackAndEndsWithStatusZero) {
    for (bool fromConditions : {false, true}) {
        SCOPED_TRACE(fromConditions ? "condition field" : "span field");
        CountsSession s;
        if (fromConditions) s.type("3").enter();
        s.escape();
        EXPECT_TRUE(s.endsByEscape(dataExitAttribute));
    }
}
// Texts from a data file may be of any length; each is shown within its field.
TEST(CountsScreen, LongStoredCountsStayInTheirFields) {
    CountsSession s;
    // Written whole from column 60 and wrapped at column 80, 300 characters would fill 21 cells of
    // row 14, rows 15 to 17, and 39 cells of row 18. The 100 characters of the other text would
    // run into row 17.
    s.beam.spanCountText = std::string(300, '1');
    s.beam.conditionCountText = std::string(100, '2');
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.textAt(14, 60, 2), "11");
    EXPECT_EQ(s.textAt(16, 60, 2), "22");
    // Columns 62 to 80 are the rest of each field's row, where an overrun would show first.
    for (int row : {14, 16}) {
        EXPECT_EQ(s.textAt(row, 62, 19), std::string(19, ' ')) << "row " << row;
        EXPECT_TRUE(s.attributesAre(row, 62, 19, screenAttribute)) << "row " << row;
    }
    // Row 16 is left out because it holds the condition label; its cells right of the field are
    // checked above.
    for (int row : {15, 17, 18}) EXPECT_EQ(s.textAt(row, 1, 80), std::string(80, ' ')) << "row " << row;
}

}  // namespace
