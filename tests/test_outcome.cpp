// The engine's value or refusal: one or the other, the refusal's words kept, a
// refused value never read as one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "base/program_end.h"

namespace {

Outcome<int> halfOf(int n) {
    if (n % 2 != 0) return Refusal{std::to_string(n) + " è dispari"};
    return n / 2;
}

// A refusal handed on from a function of another type, with its place added.
Outcome<std::string> halfText(int n) {
    const Outcome<int> half = halfOf(n);
    if (!half) return Refusal{"campata 2: " + half.refusal()};
    return std::to_string(*half);
}

TEST(Outcome, HoldsAValueOrARefusalNeverBoth) {
    const Outcome<int> value = halfOf(8);
    ASSERT_TRUE(value);
    EXPECT_TRUE(value.ok());
    EXPECT_EQ(*value, 4);
    EXPECT_EQ(value.value(), 4);
    EXPECT_EQ(value.refusal(), "");

    const Outcome<int> refused = halfOf(7);
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.refusal(), "7 è dispari");
}

TEST(Outcome, ARefusalPassesOnWithItsWords) {
    EXPECT_EQ(*halfText(10), "5");
    EXPECT_EQ(halfText(3).refusal(), "campata 2: 3 è dispari");
    const Outcome<std::vector<int>> handed = halfOf(5).refused();
    EXPECT_FALSE(handed);
    EXPECT_EQ(handed.refusal(), "5 è dispari");
    // Even a refusal without words is a refusal.
    EXPECT_FALSE(Outcome<int>(Refusal{}));
}

TEST(Outcome, AValueOfARefusalEndsTheProgramWithTheStandardReport) {
    Outcome<int> refused = halfOf(1);
    EXPECT_THROW((void)*refused, FatalError);
    EXPECT_THROW((void)refused.value(), FatalError);
    const Outcome<int>& same = refused;
    EXPECT_THROW((void)*same, FatalError);
    try {
        (void)same.value();
        ADD_FAILURE() << "a refused value was read";
    } catch (const FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("1 è dispari"), std::string::npos) << e.what();
    }
}

TEST(Outcome, TheValueMovesOut) {
    Outcome<std::unique_ptr<int>> owned = std::make_unique<int>(3);
    std::unique_ptr<int> taken = std::move(owned).value();
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, 3);
    Outcome<std::vector<int>> list = std::vector<int>{1, 2};
    list->push_back(3);
    EXPECT_EQ(list->size(), 3u);
}

}  // namespace
