// The number a field hands back when it is left, from the characters it shows:
// what the field keeps, the value, the text, and when it holds the user instead.

#include <gtest/gtest.h>

#include <string>

#include "base/number_text.h"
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

// A text the field holds as written: the probe's texts, which the field reads as
// other numbers (13, 10, 4.5, 123456, 15), are refused; the field's own reading
// of the others.
TEST(TypedNumber, TheToolsTakeOnlyATextTheFieldHoldsAsWritten) {
    const struct {
        const char* text;
        bool held;
        float value;
    } rows[] = {
        {"1e3", false, 0},     {"0x10", false, 0},  {"4.5x", false, 0}, {"1234567", false, 0},
        {"1,5", false, 0},     {"1 5", false, 0},   {"-", false, 0},    {".", false, 0},
        {"-.", false, 0},      {" -5", false, 0},   {"5-", false, 0},   {"1.2.3", false, 0},
        {"+5", false, 0},      {"\xB1" "5", false, 0},
        {"", true, 0},         {"   ", true, 0},   {"5", true, 5},     {" 5", true, 5},
        {"5  ", true, 5},      {"-5 ", true, -5},  {"5.", true, 5},    {".25", true, 0.25f},
        {"-0", true, 0},       {"123456", true, 123456},             {"0.0", true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("[") + row.text + "]");
        const TakenNumber taken = takeWrittenNumber(row.text, 6);
        EXPECT_EQ(taken.letGo, row.held);
        EXPECT_EQ(taken.value, row.value);
    }
    EXPECT_FALSE(takeWrittenNumber("190", 2).letGo) << "a count's field has two cells";
    EXPECT_TRUE(takeWrittenNumber("19", 2).letGo);
}

namespace {
// The reference, without the field: the text less the blanks at its ends is empty
// or an optional minus, digits with at most one point and at least one digit, no
// blank before the minus, and it fits the cells; its value is parseSingle's.
bool writesANumber(const std::string& text, int cells, float& value) {
    if (text.size() > static_cast<std::size_t>(cells)) return false;
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        value = 0;
        return true;
    }
    const std::string number = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (number[0] == '-' && first > 0) return false;
    std::size_t i = number[0] == '-' ? 1 : 0;
    int digits = 0, points = 0;
    for (; i < number.size(); ++i) {
        if (number[i] >= '0' && number[i] <= '9')
            ++digits;
        else if (number[i] == '.')
            ++points;
        else
            return false;
    }
    return digits > 0 && points <= 1 && parseSingle(number, value);
}
}  // namespace

// Every text of up to seven characters over a digit, point, minus, blank, comma, an
// exponent letter and the empty cell: held as written exactly when the reference
// says it writes a number, with the reference's value, which is the value the
// field itself hands back.
TEST(TypedNumber, EveryShortTextIsHeldAsWrittenExactlyWhenItWritesANumber) {
    const std::string alphabet = std::string("1.- ,e") + blankCell;
    std::string text;
    int held = 0;
    auto visit = [&](auto&& self, int length) -> void {
        float expected = -1;
        const bool writes = writesANumber(text, 6, expected);
        const TakenNumber taken = takeWrittenNumber(text, 6);
        if (taken.letGo != writes) {
            ADD_FAILURE() << "[" << text << "] held " << taken.letGo;
            return;
        }
        if (writes) {
            ++held;
            EXPECT_EQ(taken.value, expected) << "[" << text << "]";
            EXPECT_EQ(taken.value, takeNumberText(text, 6).value) << "[" << text << "]";
            EXPECT_EQ(taken.text, takeNumberText(text, 6).text) << "[" << text << "]";
        }
        if (::testing::Test::HasFailure() || length == 0) return;
        for (char c : alphabet) {
            text.push_back(c);
            self(self, length - 1);
            text.pop_back();
        }
    };
    visit(visit, 7);
    EXPECT_GT(held, 100) << "the walk reached the texts that write numbers";
}
