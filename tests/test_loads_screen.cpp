/*
 * Plays scripted keys to the loads screen, which shows one load condition per page with the fields
 * Q, MS and MD for each span. Enter and the arrows move round the fields of the page, while PgDn
 * and PgUp turn pages and leave the screen past the last or the first one. A test fills the record
 * and queues its keys before run(), then reads the screen, the beam record and the flow flags.
 * Those flags decide whether the screen is shown, on which condition it opens and where the flow
 * goes next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/flow_state.h"
#include "tests/support/screen_session.h"
#include "screens/screens.h"

namespace {
// First columns of the three fields, each six characters wide.
constexpr int qColumn = 31;
constexpr int msColumn = 53;
constexpr int mdColumn = 73;
// Span 1 is in row 5, so span 19 ends in row 23.
CellPosition loadField(int span, int column) { return {span + 4, column}; }

// Sets the two counts as numbers and leaves the loads as a new record has them; a test that needs
// loads writes them before run().
struct LoadsSession : ScreenSession {
    LoadsSession(int spans, int conditions) : ScreenSession(runLoadsScreen) {
        beam.spanCount = static_cast<float>(spans);
        beam.conditionCount = static_cast<float>(conditions);
    }
    // The condition number shown over row 1, columns 54 and 55.
    std::string pageNumber() const { return textAt(1, 54, 2); }
};

TEST(LoadsScreen, DrawsTitleHeadingsRowsAndPlaceholders) {
    LoadsSession s(19, 1);
    // Span 12 of condition 1 appears in row 16. The text takes five of the six columns, leaving
    // room for one shade character.
    s.beam.loads(12, 1).msText = "-12.5";
    ASSERT_EQ(s.run(), Outcome::waitingForKey);

    // The title's own "1" in column 54 gives way to the number right-aligned in 54-55.
    EXPECT_EQ(s.textAt(1, 23, 34), "  CONDIZIONE DI CARICO NUMERO   1 ");
    EXPECT_TRUE(s.attributesAre(1, 23, 34, fieldAttribute));
    EXPECT_EQ(s.textAt(3, 3, 9), " CAMPATE ");
    // F1 is the plus-minus sign in code page 437, put before headings of values that may have
    // either sign.
    EXPECT_EQ(s.textAt(3, 28, 11), "\xF1 Q (kN/m) ");
    EXPECT_EQ(s.textAt(3, 50, 11), "\xF1 MS (kNm) ");
    EXPECT_EQ(s.textAt(3, 70, 11), "\xF1 MD (kNm) ");
    EXPECT_EQ(s.attributeAt(3, 80), fieldAttribute);
    EXPECT_EQ(s.textAt(5, 1, 14), "Campata n\xF8  1 ");
    EXPECT_EQ(s.textAt(16, 1, 14), "Campata n\xF8 12 ");
    EXPECT_EQ(s.textAt(23, 1, 14), "Campata n\xF8 19 ");
    EXPECT_EQ(s.textAt(23, qColumn, 6), "0" + shades(5));
    EXPECT_EQ(s.textAt(23, msColumn, 6), "0" + shades(5));
    EXPECT_EQ(s.textAt(23, mdColumn, 6), "0" + shades(5));
    EXPECT_EQ(s.textAt(16, msColumn, 6), "-12.5" + shades(1));
    EXPECT_EQ(s.textAt(24, 1, 80), std::string(80, ' '));
    EXPECT_EQ(s.textAt(25, 1, 30), pagedKeyLegend());
    EXPECT_EQ(s.cursor(), loadField(1, qColumn));
}

TEST(LoadsScreen, TwoSpansOfOneConditionGoStraightIntoTheRecord) {
    LoadsSession s(2, 1);
    // The fields are reached in the order Q, MS, MD, then Q of the next span, so six entries fill
    // two spans. Negative values pass without a tone here, unlike on the lengths screen.
    s.type("10").enter().type("-5").enter().type("-20").enter();
    // The last field is stored by PgDn itself, with no Enter before it; as there is one condition,
    // the same key also leaves.
    s.type("7.5").enter().type("-20").enter().type("0").press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned);
    // Loads are addressed by span first and condition second, both from 1.
    const SpanLoad& first = s.beam.loads(1, 1);
    const SpanLoad& second = s.beam.loads(2, 1);
    EXPECT_EQ(first.q, 10.0f);
    EXPECT_EQ(first.qText, "10");
    EXPECT_EQ(first.ms, -5.0f);
    EXPECT_EQ(first.md, -20.0f);
    EXPECT_EQ(second.q, 7.5f);
    EXPECT_EQ(second.qText, "7.5");
    EXPECT_EQ(second.ms, -20.0f);
    EXPECT_EQ(second.mdText, "0");
    EXPECT_TRUE(s.leftWith(key::pageDown));
    EXPECT_EQ(s.flow.showLoadsScreen, 1);
    EXPECT_EQ(s.tones(), 0u);
}

// The target is a cell and not a span number, because each span has three fields.
struct MoveCase {
    const char* name;
    int spans;
    std::vector<std::string> keys;
    CellPosition next;
};

// The fields of a page form a ring, nine of them with three spans. Up from Q of span 1 goes to MD,
// MS and Q of span 3, and a fourth Up reaches MD of span 2.
const std::vector<MoveCase> moveCases = {
    {"Enter goes from Q to MS", 3, {enterKey}, loadField(1, msColumn)},
    {"Down goes from MS to MD", 3, {downKey, downKey}, loadField(1, mdColumn)},
    {"Enter after MD goes to the next span's Q", 3, {enterKey, enterKey, enterKey}, loadField(2, qColumn)},
    {"Up from Q of span 1 goes to MD of the last span", 3, {upKey}, loadField(3, mdColumn)},
    {"Enter on MD of the last span goes back to Q of span 1", 3, {upKey, enterKey}, loadField(1, qColumn)},
    {"Up from Q of span 3 goes to MD of span 2", 3, {upKey, upKey, upKey, upKey}, loadField(2, mdColumn)},
    {"with one span Enter goes round Q, MS, MD", 1, {enterKey, enterKey, enterKey}, loadField(1, qColumn)},
    {"F1 edits the same field again", 3, {enterKey, f1Key, f1Key}, loadField(1, msColumn)},
};

TEST(LoadsScreen, WhereEditingGoesOn) {
    for (const MoveCase& c : moveCases) {
        SCOPED_TRACE(c.name);
        // A second condition exists so that wrapping past the last field could wrongly turn the
        // page; the page number must stay at 1.
        LoadsSession s(c.spans, 2);
        s.keys(c.keys);
        ASSERT_EQ(s.run(), Outcome::waitingForKey);
        EXPECT_EQ(s.cursor(), c.next);
        EXPECT_EQ(s.pageNumber(), " 1") << "Enter and the arrows never turn the page";
        EXPECT_EQ(s.tones(), 0u);
    }
}

TEST(LoadsScreen, PageDownTurnsToTheNextConditionAtItsFirstField) {
    LoadsSession s(2, 10);
    // Each condition gets its own Q text, 11 times its number, so 55 in the field proves that the
    // contents of condition 5 were drawn and not just its number.
    for (int c = 1; c <= 10; ++c) s.beam.loads(1, c).qText = std::to_string(c * 11);
    s.press(key::pageDown).press(key::pageDown).press(key::pageDown);  // on condition 4
    // Two Enters move off Q first, which shows that a new page opens on its first field whatever
    // field was left.
    s.press(key::enter).press(key::enter).press(key::pageDown);           // from its MD of span 1
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.pageNumber(), " 5");
    EXPECT_EQ(s.textAt(5, qColumn, 6), "55" + shades(4));
    EXPECT_EQ(s.cursor(), loadField(1, qColumn));
}

TEST(LoadsScreen, PageDownOnTheLastConditionLeaves) {
    LoadsSession s(2, 10);
    // Nine presses lead from condition 1 to 10, and the tenth leaves from there.
    for (int c = 1; c <= 10; ++c) s.press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_EQ(s.pageNumber(), "10");
    EXPECT_EQ(s.flow.scanCode, key::pageDown);
}

TEST(LoadsScreen, OneConditionLeavesAtTheFirstPageDown) {
    LoadsSession s(3, 1);
    s.press(key::pageDown);
    ASSERT_EQ(s.run(), Outcome::returned);
}

TEST(LoadsScreen, PageUpTurnsBackAndFromTheFirstConditionGoesToTheLengths) {
    LoadsSession back(2, 5);
    // Two PgDn reach condition 3 and Down goes to MS; PgUp then shows condition 2, again from its
    // first field.
    back.press(key::pageDown).press(key::pageDown).press(key::down).press(key::pageUp);
    ASSERT_EQ(back.run(), Outcome::waitingForKey);
    EXPECT_EQ(back.pageNumber(), " 2");
    EXPECT_EQ(back.cursor(), loadField(1, qColumn));

    LoadsSession s(2, 5);
    // Goes to condition 2 and back to 1, then leaves from MS: PgUp on the first condition works
    // from any field, not just the first.
    s.press(key::pageDown).press(key::pageUp).press(key::enter).press(key::pageUp);
    ASSERT_EQ(s.run(), Outcome::returned);
    EXPECT_TRUE(s.leftWith(key::pageUp));
    // Lengths is up so that the flow goes there, and counts stays down so that it goes no further
    // back. Loads stays up for the return.
    EXPECT_EQ(s.flags(), "start 0, counts 0, lengths 1, loads 1, options 0, from first condition 1");
}

TEST(LoadsScreen, BackFromTheOptionsOpensOnTheLastCondition) {
    LoadsSession s(2, 57);
    // Zero asks the screen to open on the last condition, here 57, which also fills both digits of
    // the page number.
    s.flow.loadsFromFirstCondition = 0;
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.pageNumber(), "57");
    EXPECT_EQ(s.textAt(1, 23, 34), "  CONDIZIONE DI CARICO NUMERO  57 ");
    // The request is used up once it has been followed, so the next visit starts from condition 1.
    EXPECT_EQ(s.flow.loadsFromFirstCondition, 1);
}

TEST(LoadsScreen, PassedOverWhenItsFlagIsDown) {
    LoadsSession s(2, 2);
    // The request to open on the last condition must outlast a pass in which the screen is not
    // shown.
    s.flow.loadsFromFirstCondition = 0;
    EXPECT_TRUE(s.passedOverWithFlagDown(&FlowState::showLoadsScreen));
    EXPECT_EQ(s.flow.loadsFromFirstCondition, 0) << "kept for the pass that shows the screen";
}

TEST(LoadsScreen, EscapeClearsInLightGreyOnBlackAndEndsWithStatusZero) {
    LoadsSession s(2, 3);
    // Escape is pressed on the second condition and away from its first field, so it is not tied
    // to the opening position.
    s.press(key::pageDown).press(key::enter).escape();
    EXPECT_TRUE(s.endsByEscape(dataExitAttribute));
}
// Texts from a data file may be of any length; each is shown within its field.
TEST(LoadsScreen, LongStoredLoadsStayInTheirFields) {
    LoadsSession s(2, 1);
    // All three texts are too long for their fields. Uncut, the 300 characters of Q would cover
    // the fields to its right and run on into the rows below.
    s.beam.loads(1, 1).qText = std::string(300, '1');
    s.beam.loads(1, 1).msText = std::string(30, '2');
    s.beam.loads(1, 1).mdText = std::string(30, '3');
    ASSERT_EQ(s.run(), Outcome::waitingForKey);
    EXPECT_EQ(s.textAt(5, qColumn, 6), "111111");
    EXPECT_EQ(s.textAt(5, msColumn, 6), "222222");
    EXPECT_EQ(s.textAt(5, mdColumn, 6), "333333");
    // Columns 37 to 52 lie between the Q and MS fields; the next two checks cover the gap before
    // MD and the two columns after it.
    EXPECT_EQ(s.textAt(5, 37, 16), std::string(16, ' '));
    EXPECT_EQ(s.textAt(5, 59, 14), std::string(14, ' '));
    EXPECT_EQ(s.textAt(5, 79, 2), "  ");
    // Span 2 has no long text of its own, so anything but its usual 0 here would have spilled over
    // from row 5.
    EXPECT_EQ(s.textAt(6, qColumn, 6), "0" + shades(5));
    EXPECT_EQ(s.textAt(6, 1, 10), "Campata n" + std::string(1, cp437::degree));
    EXPECT_EQ(s.textAt(7, 1, 80), std::string(80, ' '));
}

}  // namespace
