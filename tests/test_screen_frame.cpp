/*
 * Checks four small helpers of the screens, each test on its own: numbers set in two columns,
 * float counts cut to bounded whole numbers, the error for an unknown extended key, and upper case
 * of plain letters.
 */
#include "screens/screen_frame.h"

#include <gtest/gtest.h>

#include "base/program_end.h"

#include <string>
#include <vector>

namespace {
TEST(ScreenFrame, TwoColumnNumbersAreRightAligned) {
    const std::vector<std::pair<int, std::string>> cases = {{1, " 1"}, {7, " 7"}, {10, "10"}, {19, "19"}, {57, "57"}};
    for (const auto& [number, text] : cases) EXPECT_EQ(twoColumnNumber(number), text) << number;
}

TEST(ScreenFrame, CountsGiveTheirWholeNumbersFromOne) {
    struct Case {
        float count;
        int whole;
    };
    // A fraction is cut, not rounded, so 2.5 gives 2; a negative gives 0, and 1e30, beyond any
    // int, stops at 1000.
    const std::vector<Case> cases = {{0, 0}, {-2, 0}, {0.5f, 0}, {1, 1}, {2.5f, 2}, {19, 19}, {57, 57}, {1e30f, 1000}};
    for (const Case& c : cases) EXPECT_EQ(wholeNumbersUpTo(c.count), c.whole) << c.count;
}

TEST(ScreenFrame, FieldEndOfAnUnknownExtendedKeyEndsTheProgram) {
    try {
        (void)fieldEnd(0, 60);
        FAIL() << "F2 ended a field";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "un campo \u00e8 finito con un tasto sconosciuto: codice 60");
    }
}

TEST(ScreenFrame, UpperCaseChangesOnlyTheLettersAToZ) {
    EXPECT_EQ(upperCase("s"), "S");
    EXPECT_EQ(upperCase("n"), "N");
    EXPECT_EQ(upperCase(" "), " ");
    EXPECT_EQ(upperCase("\x85x?"), "\x85X?") << "code page 437 letters stay as they are";
}
}  // namespace
