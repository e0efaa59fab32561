/*
 * Plays scripted keys to the lengths screen and checks what it leaves behind: the characters,
 * attributes and cursor on the screen, the lengths in the beam record, the flow flags and the
 * tones. A test sets up the record and queues its keys before run(), because run() plays the whole
 * script and the results are read afterwards. The outcome is waitingForKey when the script ends
 * with the screen still editing, and returned when the screen function itself came back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/flow_state.h"
#include "tests/support/screen_session.h"
#include "screens/screens.h"

namespace {
// Span 1 sits in row 5 and span 19 in row 23; column 50 is the first of the six characters of the
// field.
CellPosition lengthField(int span) { return {span + 4, 50}; }

// The count goes in both as a number and as text, the two forms the record keeps. The lengths stay
// as a new record has them, and such a field shows as 0.
struct LengthsSession : ScreenSession {
    explicit LengthsSession(int spans) : ScreenSession(runLengthsScreen) {
        beam.spanCount = static_cast<float>(spans);
        beam.spanCountText = std::to_string(spans);
    }
};

TEST(LengthsScreen, NineteenSpansFillRowsFiveToTwentyThree) {
    LengthsSession s(19);
    // Just the text is set, not the number, so finding 4.5 in row 11 (7 + 4) proves that the field
    // is drawn from the stored text.
    s.beam.spanLengthText[7] = "4.5";
    ASSERT_EQ(s.run(), Outcome::waitingForKey);

    EXPECT_EQ(s.textAt(2, 27, 27), "  LUNGHEZZA DELLE CAMPATE  ");
    EXPECT_TRUE(s.attributesAre(2, 27, 27, fieldAttribute));
    // The title fills columns 27 to 53, so the cell just before it must still have the colour of
    // the screen.
    EXPECT_EQ(s.attributeAt(2, 26), screenAttribute);
    // F8 is the degree sign in code page 437. The span number is right-aligned in two columns,
    // which keeps (m) in the same place for spans 1 and 12.
    EXPECT_EQ(s.textAt(5, 16, 30), "Lunghezza Campata n\xF8  1   (m) ");
    EXPECT_EQ(s.textAt(11, 16, 30), "Lunghezza Campata n\xF8  7   (m) ");
    EXPECT_EQ(s.textAt(16, 16, 30), "Lunghezza Campata n\xF8 12   (m) ");
    EXPECT_EQ(s.textAt(23, 16, 30), "Lunghezza Campata n\xF8 19   (m) ");
    EXPECT_TRUE(s.attributesAre(23, 16, 30, fieldAttribute));
    // Shade characters fill the field up to its six columns: three after 4.5, five after a lone 0.
    EXPECT_EQ(s.textAt(11, 50, 6), "4.5" + shades(3));
    EXPECT_EQ(s.textAt(23, 50, 6), "0" + shades(5));
    // Row 24 is the first row below span 19; a span loop running one too far would write here.
    EXPECT_EQ(s.textAt(24, 1, 80), std::string(80, ' '));
    EXPECT_TRUE(s.attributesAre(24, 1, 80, screenAttribute));
    EXPECT_EQ(s.textAt(25, 1, 30), pagedKeyLegend());
    EXPECT_EQ(s.cursor(), lengthField(1));
}

TEST(LengthsScreen, LengthsGoStraightIntoTheRecord) {
    LengthsSession s(2);
    // The second length has no Enter after it: PgDn has to store the field being edited before it
    // leaves.
    s.type("4").enter().type("5.5").press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned);
    // The arrays are indexed by span number from 1. Both lengths are exact in a float, so plain
    // equality works.
    EXPECT_EQ(s.beam.spanLength[1], 4.0f);
    EXPECT_EQ(s.beam.spanLengthText[1], "4");
    EXPECT_EQ(s.beam.spanLength[2], 5.5f);
    EXPECT_EQ(s.beam.spanLengthText[2], "5.5");
    EXPECT_TRUE(s.leftWith(key::pageDown));
    // The flag stays up after leaving, so the screen is shown again when the flow comes back to
    // it.
    EXPECT_EQ(s.flow.showLengthsScreen, 1);
}

// Keys played from span 1 of a beam with all lengths zero, and the span whose field must then hold
// the cursor.
struct MoveCase {
    const char* name;
    int spans;
    std::vector<std::string> keys;
    int spanEditedNext;
};

// The spans form a ring. With three spans, three Enters visit 2, 3 and 1, and Up from 1 lands on
// 3; with one span both directions come back to the same field.
const std::vector<MoveCase> moveCases = {
    {"Enter moves to the next span", 3, {enterKey}, 2},
    {"Down moves to the next span", 3, {downKey}, 2},
    {"Enter on the last span goes to the first", 3, {enterKey, enterKey, enterKey}, 1},
    {"Up on the first span goes to the last", 3, {upKey}, 3},
    {"Up moves to the span before", 3, {downKey, downKey, upKey}, 2},
    {"with one span Up keeps the field", 1, {upKey}, 1},
    {"with one span Enter keeps the field", 1, {enterKey}, 1},
    {"F1 edits the same span again", 3, {downKey, f1Key, f1Key}, 2},
};

TEST(LengthsScreen, WhereEditingGoesOn) {
    for (const MoveCase& c : moveCases) {
        SCOPED_TRACE(c.name);
        // A new session for each case starts again from span 1 with no tones counted.
        LengthsSession s(c.spans);
        s.keys(c.keys);
        ASSERT_EQ(s.run(), Outcome::waitingForKey);
        EXPECT_EQ(s.cursor(), lengthField(c.spanEditedNext));
        EXPECT_EQ(s.tones(), 0u);
    }
}

// Zero does not hold the user back as a negative length does, so PgDn leaves at once and silently.
TEST(LengthsScreen, PageDownLeavesEvenWithEveryLengthZero) {
    LengthsSession s(4);
    s.press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_EQ(s.flow.scanCode, key::pageDown);
    EXPECT_EQ(s.tones(), 0u);
}

TEST(LengthsScreen, ZeroLengthIsTaken) {
    LengthsSession s(2);
    s.type("0").enter().type("-0").press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_EQ(s.beam.spanLengthText[1], "0");
    // Negative zero compares equal to zero, so this line cannot tell whether the sign was dropped;
    // the text check after it does.
    EXPECT_EQ(s.beam.spanLength[2], 0.0f);
    EXPECT_EQ(s.beam.spanLengthText[2], "0");
    EXPECT_EQ(s.tones(), 0u);
}

// A negative length keeps editing on its span, as a negative count does: Up, Down
// and PgDn sound the tone, Enter edits it again silently.
TEST(LengthsScreen, NegativeLengthKeepsEditingOnItsSpan) {
    struct Row {
        const char* name;
        std::vector<std::string> keys;
        int spanEditedNext;
        std::size_t tones;
    };
    // Keys are listed one stroke at a time. A refused key sounds one tone and leaves the cursor
    // where it was, so Down followed by PgDn on -3 counts two. In the second-span row the Enter
    // passes span 1, whose zero is accepted.
    const std::vector<Row> rows = {
        {"Enter", {"-", "3", enterKey}, 1, 0},
        {"Down", {"-", "3", downKey}, 1, 1},
        {"Up", {"-", "3", upKey}, 1, 1},
        {"PgDn", {"-", "3", pageDownKey}, 1, 1},
        {"on the second span", {enterKey, "-", ".", "5", downKey}, 2, 1},
        {"twice", {"-", "3", downKey, pageDownKey}, 1, 2},
        {"F1 and back", {"-", "3", f1Key, f1Key}, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LengthsSession s(3);
        s.keys(row.keys);
        ASSERT_EQ(s.run(), Outcome::waitingForKey);
        EXPECT_EQ(s.cursor(), lengthField(row.spanEditedNext));
        EXPECT_EQ(s.tones(), row.tones);
    }
}

TEST(LengthsScreen, CorrectedNegativeLengthMovesOn) {
    LengthsSession s(2);
    // The first Down is refused with the one tone expected below. Editing restarts at the
    // beginning of the field, so Del removes the minus and leaves 3, which the second Down
    // accepts.
    s.type("-3").press(key::down).keys({delKey}).press(key::down).type("2").press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_EQ(s.beam.spanLength[1], 3.0f);
    EXPECT_EQ(s.beam.spanLengthText[1], "3");
    EXPECT_EQ(s.beam.spanLength[2], 2.0f);
    EXPECT_EQ(s.tones(), 1u);
}

// Lengths read from a data file: PgDn on a valid first span moves to the first
// negative one with the tone.
TEST(LengthsScreen, PageDownMovesToANegativeLengthOnAnotherSpan) {
    LengthsSession s(4);
    // Two negative spans are needed to show that the search stops at the first: PgDn must land on
    // 3, not 4.
    for (int span : {3, 4}) {
        s.beam.spanLength[span] = -2.0f;
        s.beam.spanLengthText[span] = "-2";
    }
    s.press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.cursor(), lengthField(3));
    EXPECT_EQ(s.tones(), 1u);
    EXPECT_EQ(s.textAt(7, 50, 6), "-2" + shades(4));
}

// Going back is not held up by the sign check: PgUp stores -3 in the record and leaves without a
// tone.
TEST(LengthsScreen, PageUpLeavesEvenFromANegativeLength) {
    LengthsSession s(2);
    s.type("-3").press(key::pageUp);
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_TRUE(s.leftWith(key::pageUp));
    EXPECT_EQ(s.beam.spanLength[1], -3.0f);
    EXPECT_EQ(s.tones(), 0u);
}

TEST(LengthsScreen, PageUpGoesBackToTheCountsScreen) {
    LengthsSession s(3);
    s.press(key::down).press(key::pageUp);
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_TRUE(s.leftWith(key::pageUp));
    // The counts flag must be up for the way back, and the lengths flag stays up for the way
    // forward again.
    EXPECT_EQ(s.flags(), "start 0, counts 1, lengths 1, loads 0, options 0, from first condition 1");
}

TEST(LengthsScreen, PassedOverWhenItsFlagIsDown) {
    LengthsSession s(3);
    EXPECT_TRUE(s.passedOverWithFlagDown(&FlowState::showLengthsScreen));
}

// With no spans there is no field to edit. No key is queued, so a screen that waited for one would
// end as waitingForKey instead of returned.
TEST(LengthsScreen, WithoutASpanReturnsAtOnceWithTheKeyItCameWith) {
    LengthsSession s(0);
    s.flow.keyCode = 0;
    s.flow.scanCode = key::pageDown;
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_EQ(s.flow.scanCode, key::pageDown);
    EXPECT_EQ(s.flow.showLengthsScreen, 1);
}

TEST(LengthsScreen, EscapeClearsInLightGreyOnBlackAndEndsWithStatusZero) {
    LengthsSession s(3);
    // Down comes first so that Escape is tried away from the opening field.
    s.press(key::down).escape();
    EXPECT_TRUE(s.endsByEscape(dataExitAttribute));
}
// Texts from a data file may be of any length; each is shown within its field.
TEST(LengthsScreen, LongStoredLengthsStayInTheirFields) {
    LengthsSession s(3);
    // Uncut, 300 characters from column 50 would run over the right edge and through the rows
    // below; the 40 of span 3 would reach row 8. Hence the checks on the neighbouring rows.
    s.beam.spanLengthText[1] = std::string(300, '4');
    s.beam.spanLengthText[3] = std::string(40, '6');
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.textAt(5, 50, 6), "444444");
    EXPECT_EQ(s.textAt(7, 50, 6), "666666");
    EXPECT_EQ(s.textAt(6, 50, 6), "0" + shades(5));
    EXPECT_EQ(s.textAt(6, 16, 10), "Lunghezza ");
    for (int row : {5, 6, 7}) {
        // Columns 56 to 80 are what remains of the row after the six-character field.
        EXPECT_EQ(s.textAt(row, 56, 25), std::string(25, ' ')) << "row " << row;
        EXPECT_TRUE(s.attributesAre(row, 56, 25, screenAttribute)) << "row " << row;
    }
    EXPECT_EQ(s.textAt(8, 1, 80), std::string(80, ' '));
}

}  // namespace
