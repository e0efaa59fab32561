// The number written into a six-cell load field, checked against a reference that
// rounds the exact decimal expansion of the double by string work alone
// (tests/support/exact_decimal.h).

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <regex>
#include <string>

#include "beam/field_number.h"
#include "base/number_text.h"
#include "tests/support/exact_decimal.h"

namespace {

// The reference rounding with its trailing fraction zeros and a lone point left out.
std::string referenceText(double v, int decimals) {
    std::string text = exactlyRounded(v, decimals);
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// The most decimals whose text fits six cells; empty when none does.
std::string referenceFieldText(double v) {
    for (int decimals = 2; decimals >= 0; --decimals) {
        const std::string text = referenceText(v, decimals);
        if (text.size() <= 6) return text;
    }
    return {};
}

struct TextCase {
    double value;
    const char* text;
};

TEST(LoadFieldNumber, WritesTheMostDecimalsThatFitSixCells) {
    const TextCase cases[] = {
        {-62.2749, "-62.27"},  {-163.38, "-163.4"},  {-12345.6, "-12346"}, {163.38, "163.38"},
        {0.0, "0"},            {-0.0, "0"},          {12.5, "12.5"},       {12.50001, "12.5"},
        {100.0, "100"},        {0.5, "0.5"},         {-0.45, "-0.45"},     {-47.5, "-47.5"},
        {1234.567, "1234.6"},  {-1234.567, "-1235"}, {999999.4, "999999"}, {-99999.4, "-99999"},
        {9999.996, "10000"},   {999.996, "1000"},    {-0.996, "-1"},       {0.001, "0"},
        // Halves: the exact double decides, an exact half goes away from zero.
        {1.005, "1"},          {2.675, "2.67"},      {-0.004, "0"},        {-0.005, "-0.01"},
        {0.125, "0.13"},       {-0.125, "-0.13"},    {0.375, "0.38"},      {-12345.5, "-12346"},
        {12345.5, "12346"},    {-156.25, "-156.3"},  {156.25, "156.25"},   {-1562.25, "-1562"},    {1562.25, "1562.3"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<FieldNumber> field = loadFieldNumber(c.value);
        ASSERT_TRUE(field.has_value());
        EXPECT_EQ(field->text, c.text);
        float parsed = 0;
        ASSERT_TRUE(parseSingle(c.text, parsed));
        EXPECT_EQ(field->value, parsed);
        EXPECT_FALSE(std::signbit(field->value) && field->value == 0) << "-0 stored";
    }
}

TEST(LoadFieldNumber, RefusesWhatCannotFitEvenWithoutDecimals) {
    const double refused[] = {-123456.7,  999999.5,  -100000.0, -99999.5, 1234567.0, 1e7, -1e300,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (double v : refused) EXPECT_FALSE(loadFieldNumber(v).has_value()) << decimalCommaText(v, 2);
}

// Random values of every size a moment or a load takes, and exact halves at each of
// the three roundings, against the reference; every text looks typed and reads back
// as the stored number.
TEST(LoadFieldNumber, MatchesTheExactDecimalReference) {
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> exponent(-4, 6.2);
    std::uniform_int_distribution<int> sign(0, 1);
    std::uniform_int_distribution<long> whole(0, 9999999);
    const std::regex typed("-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?");
    for (int i = 0; i < 20000; ++i) {
        double v = std::pow(10.0, exponent(random));
        if (i % 4 == 1) v = static_cast<double>(whole(random) % 100000) / 8;  // ties at 2 decimals
        if (i % 4 == 2) v = static_cast<double>(whole(random) % 1000000) / 4;  // ties at 1 decimal
        if (i % 4 == 3) v = static_cast<double>(whole(random)) / 2;  // ties at 0 decimals
        if (sign(random) == 1) v = -v;
        const std::string expected = referenceFieldText(v);
        const std::optional<FieldNumber> field = loadFieldNumber(v);
        ASSERT_EQ(field.has_value(), !expected.empty()) << decimalCommaText(v, 2);
        if (!field) continue;
        ASSERT_EQ(field->text, expected) << decimalCommaText(v, 2);
        ASSERT_TRUE(std::regex_match(field->text, typed)) << field->text;
        ASSERT_NE(field->text, "-0");
        float parsed = 0;
        ASSERT_TRUE(parseSingle(field->text, parsed));
        ASSERT_EQ(field->value, parsed) << field->text;
    }
}

}  // namespace
