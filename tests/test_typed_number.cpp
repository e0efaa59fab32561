// The number a field hands back when it is left, from the characters it shows:
// what the field keeps, the value, the text, and when it holds the user instead.

#include <gtest/gtest.h>

#include <string>

#include "base/typed_number.h"

TEST(TypedNumber, WhatAFieldOfSixCellsTakesFromATwinText) {
    const struct {
        const char* text;
        bool letGo;
        int tones;
        const char* kept;
        const char* handedBack;
        float value;
    } rows[] = {
        {"7", true, 0, "7", "7", 7},
        {"-20", true, 0, "-20", "-20", -20},
        {".5", true, 0, ".5", ".5", 0.5f},
        {" 3", true, 0, " 3", " 3", 3},            // a blank cell typed as a space is kept
        {"5x", true, 0, "5", "5", 5},              // a character the field does not take is dropped
        {"1E1", true, 0, "11", "11", 11},          // so is the exponent's letter
        {"1.5E+07", true, 0, "1.50", "1.50", 1.5f},  // cut to six cells, then the letter and sign dropped
        {"1234567", true, 0, "123456", "123456", 123456},
        {"", true, 0, "", "0", 0},                 // an empty field is 0
        {"0.0", true, 0, "0.0", "0", 0},           // a value of 0 hands back "0"
        {"abc", true, 0, "", "0", 0},
        {"3-", false, 1, "", "", 0},               // a character before the minus: one tone each
        {"ab-1", false, 2, "", "", 0},
        {" -3", false, 1, "", "", 0},              // a space is a character, not an empty cell
        {"--3", false, 1, "", "", 0},              // two minus signs
        {"1.2.3", false, 1, "", "", 0},            // two points
        {"1-.2.", false, 2, "", "", 0},            // both
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("[") + row.text + "]");
        const TakenNumber taken = takeNumberText(row.text, 6);
        EXPECT_EQ(taken.letGo, row.letGo);
        EXPECT_EQ(taken.tones, row.tones);
        EXPECT_EQ(taken.kept, row.kept);
        EXPECT_EQ(taken.text, row.handedBack);
        EXPECT_EQ(taken.value, row.value);
    }
}

TEST(TypedNumber, TheFieldsWidthCutsTheText) {
    EXPECT_EQ(takeNumberText("190", 2).value, 19);
    EXPECT_EQ(takeNumberText("12345", 5).value, 12345);
    EXPECT_EQ(takeNumberText("123456", 5).value, 12345);
    EXPECT_FALSE(takeNumberText("1-", 2).letGo);
    EXPECT_TRUE(takeNumberText("1-", 1).letGo) << "the minus stands beyond the field";
}

// Empty cells (the shade) before a minus are no character: the field lets go.
TEST(TypedNumber, EmptyCellsBeforeAMinusAreNoCharacter) {
    const std::string cells = std::string(2, blankCell) + "-3" + std::string(2, blankCell);
    const TakenNumber taken = takeNumberCells(cells);
    EXPECT_TRUE(taken.letGo);
    EXPECT_EQ(taken.kept, "-3");
    EXPECT_EQ(taken.value, -3);
}
