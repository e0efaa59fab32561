// Number text checked against an independent derivation: the C library prints the
// exact decimal expansion of a single (every float has at most 112 significant
// digits), and the digits are rounded and laid out here by string work alone.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "tests/support/exact_decimal.h"

namespace {

// Digits of |v| rounded half up to 7 significant digits, trailing zeros removed, and
// the power of ten of the last digit.
struct ReferenceDigits {
    std::string digits;
    int k;
};

ReferenceDigits referenceDigits(float v) {
    char text[200];
    std::snprintf(text, sizeof text, "%.130e", std::fabs(static_cast<double>(v)));
    // text: d.ddddd...e±XX, exact since 130 digits cover every single.
    std::string all;
    all += text[0];
    const char* p = text + 2;
    while (*p != 'e') all += *p++;
    const int leadPower = std::atoi(p + 1);
    // Rounding half up on the exact digits: the 8th digit decides alone.
    std::string seven = all.substr(0, 7);
    int power = leadPower - 6;  // power of the 7th digit
    if (all[7] >= '5') {
        int i = 6;
        while (i >= 0 && seven[static_cast<std::size_t>(i)] == '9') seven[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            seven = "1000000";
            ++power;
        } else {
            ++seven[static_cast<std::size_t>(i)];
        }
    }
    while (seven.size() > 1 && seven.back() == '0') {
        seven.pop_back();
        ++power;
    }
    return {seven, power};
}

std::string referenceText(float v) {
    if (v == 0) return " 0";
    const ReferenceDigits r = referenceDigits(v);
    const std::string& d = r.digits;
    const int n = static_cast<int>(d.size());
    const int k = r.k;
    std::string out = v < 0 ? "-" : " ";
    if (std::abs(k) > 7 || k + n > 7) {
        out += d.substr(0, 1);
        if (n > 1) out += "." + d.substr(1);
        const int e = k + n - 1;
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
        return out + exponent;
    }
    if (k + n > 0) {
        if (k >= 0) return out + d + std::string(static_cast<std::size_t>(k), '0');
        return out + d.substr(0, static_cast<std::size_t>(k + n)) + "." + d.substr(static_cast<std::size_t>(k + n));
    }
    return out + "." + std::string(static_cast<std::size_t>(-(k + n)), '0') + d;
}

float floatOfBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

void expectMatchesReference(float v) {
    ASSERT_EQ(formatSingle(v), referenceText(v)) << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(v);
}

struct TextCase {
    const char* name;
    float value;
    const char* text;
};

TEST(FormatSingle, GivesTheListedTexts) {
    const TextCase cases[] = {
        {"zero", 0.0f, " 0"},
        {"negative zero", -0.0f, " 0"},
        {"one half", 0.5f, " .5"},
        {"minus a quarter", -0.25f, "-.25"},
        {"three decimals", 45.063f, " 45.063"},
        {"seven digits kept", 12345.678f, " 12345.68"},
        {"largest fixed whole", 9999999.0f, " 9999999"},
        {"ten million", 10000000.0f, " 1E+07"},
        {"eight digits", 12345678.0f, " 1.234568E+07"},
        {"ten to minus seven", 0.0000001f, " .0000001"},
        {"ten to minus eight", 0.00000001f, " 1E-08"},
        {"whole number", 3.0f, " 3"},
        {"negative whole", -20.0f, "-20"},
        {"four and a half", 4.5f, " 4.5"},
        {"zeros before the point", 1200000.0f, " 1200000"},
        {"largest single", FLT_MAX, " 3.402823E+38"},
        {"smallest subnormal", 1.4e-45f, " 1.401298E-45"},
        {"negative tiny", -1e-30f, "-1E-30"},
        {"rounded up to a power of ten", 1e38f, " 1E+38"},
        {"seven places after the point", 0.1234567f, " .1234567"},
        {"below a ten-millionth with digits", 0.00000012345f, " 1.2345E-07"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(formatSingle(c.value), c.text) << c.name;
}

TEST(FormatSingle, MatchesTheExactExpansionForRandomBitPatterns) {
    std::mt19937 random(20261223);
    for (int i = 0; i < 300000; ++i) {
        const float v = floatOfBits(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(v)) continue;
        expectMatchesReference(v);
    }
}

TEST(FormatSingle, MatchesNearPowersOfTenAndTheirRoundingEdges) {
    for (int p = -45; p <= 38; ++p) {
        const double power = std::pow(10.0, p);
        // The power itself and the edge where 7 nines round up to the next power.
        for (double centre : {power, power * 0.99999995, power * 0.9999999}) {
            float v = static_cast<float>(centre);
            if (!std::isfinite(v) || v == 0) continue;
            for (int step = 0; step < 4; ++step) v = std::nextafter(v, 0.0f);
            for (int step = 0; step < 9; ++step) {
                expectMatchesReference(v);
                expectMatchesReference(-v);
                v = std::nextafter(v, HUGE_VALF);
            }
        }
    }
}

TEST(FormatSingle, RoundsExactHalvesAtTheEighthDigitUp) {
    // Whole numbers of 8 digits ending in 5, and 7 digits plus one half, are exact
    // singles sitting on the half: the 7th digit always goes up.
    EXPECT_EQ(formatSingle(12345665.0f), " 1.234567E+07");
    EXPECT_EQ(formatSingle(12345675.0f), " 1.234568E+07");
    EXPECT_EQ(formatSingle(1234566.5f), " 1234567");
    EXPECT_EQ(formatSingle(123456.25f), " 123456.3");
    EXPECT_EQ(formatSingle(-0.00048828125f), "-4.882813E-04");
    for (std::uint32_t n = 10000005; n < 16777216; n += 10 * 997) expectMatchesReference(static_cast<float>(n));
    for (std::uint32_t n = 1000000; n < 8388608; n += 7919) expectMatchesReference(static_cast<float>(n) + 0.5f);
    for (std::uint32_t n = 100000; n < 1000000; n += 977) expectMatchesReference(static_cast<float>(n) + 0.25f);
}

TEST(FormatSingle, MatchesForEverySubnormalSample) {
    for (std::uint32_t bits = 1; bits < 0x800000u; bits += 4099) expectMatchesReference(floatOfBits(bits));
}

TEST(RoundToThousandths, RoundsHalfUpWithTheSumRoundedToSingleOnce) {
    const TextCase cases[] = {
        {"already thousandths", 45.063f, "45.063"},
        {"half a thousandth goes up", 45.0625f, "45.063"},
        {"single precision shows", 8388.609f, "8388.61"},
        {"small negative to zero", -0.0004f, " 0"},
        {"small positive to zero", 0.0004f, " 0"},
        {"negative half away", -0.0006f, "-.001"},
        {"whole number", 50.0f, "50"},
        {"negative whole", -50.0f, "-50"},
        {"large value keeps 7 digits", 12345.678f, "12345.68"},
        {"scientific", 10000000.0f, "1E+07"},
        {"zero", 0.0f, " 0"},
        {"negative zero", -0.0f, " 0"},
    };
    for (const TextCase& c : cases) {
        float v = c.value;
        EXPECT_EQ(formatDxfNumber(v), c.text) << c.name;
        EXPECT_EQ(v, roundToThousandths(c.value)) << c.name << ": the caller's value is replaced";
    }
}

TEST(RoundToThousandths, MatchesAnExactReferenceOverAWideRange) {
    // Within this range v x 1000 + 0.5 is exact in the 64-bit significand of long double.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> exponent(-9.0, 14.0);
    for (int i = 0; i < 200000; ++i) {
        float v = static_cast<float>(std::pow(10.0, exponent(random)));
        if (random() & 1u) v = -v;
        const float t = std::floor(static_cast<float>(static_cast<long double>(v) * 1000.0L + 0.5L));
        const float expected = static_cast<float>(static_cast<double>(t) / 1000.0);
        ASSERT_EQ(roundToThousandths(v), expected) << "v = " << v;
    }
}

TEST(RoundToThousandths, RoundsTheSumOnceWhereDoubleWouldRoundTwice) {
    // 134221 x 2^26 x 1000 lies exactly halfway between two singles and is even in
    // double, so rounding v x 1000 + 0.5 first to double (giving v x 1000) and then to
    // single would go down to the even single; the exact sum is above the half.
    const float v = std::ldexp(134221.0f, 26);
    const double product = static_cast<double>(v) * 1000.0;
    const float twice = std::floor(static_cast<float>(product + 0.5));
    const float once = std::nextafter(static_cast<float>(product), HUGE_VALF);
    ASSERT_LT(twice, once);
    EXPECT_EQ(roundToThousandths(v), static_cast<float>(static_cast<double>(once) / 1000.0));
    EXPECT_NE(roundToThousandths(v), static_cast<float>(static_cast<double>(twice) / 1000.0));
}

TEST(RoundToThousandths, TellsWhichValuesStayFinite) {
    EXPECT_TRUE(roundsToFinite(1e30f));
    EXPECT_TRUE(roundsToFinite(-1e35f));
    EXPECT_FALSE(roundsToFinite(FLT_MAX));
    EXPECT_FALSE(roundsToFinite(HUGE_VALF));
    EXPECT_FALSE(roundsToFinite(NAN));
    // Where the sum overflows single precision, found from roundToThousandths itself.
    float limit = 3.4e35f;
    while (std::isfinite(roundToThousandths(std::nextafter(limit, HUGE_VALF)))) limit = std::nextafter(limit, HUGE_VALF);
    while (!std::isfinite(roundToThousandths(limit))) limit = std::nextafter(limit, 0.0f);
    for (float v : {limit, -limit}) {
        EXPECT_TRUE(roundsToFinite(v)) << v;
        EXPECT_FALSE(roundsToFinite(std::nextafter(v, 2 * v))) << v;
        EXPECT_FALSE(std::isfinite(roundToThousandths(std::nextafter(v, 2 * v)))) << v;
    }
}

TEST(FormatDxfNumber, IsFormatSingleOfTheRoundedValueForEveryThousandth) {
    // The drawing's texts take shorter roads for magnitudes below 10^5; they must give
    // exactly the general rule's text.
    auto expectSame = [](float v) {
        float rounded = v;
        const std::string text = formatDxfNumber(rounded);
        ASSERT_EQ(rounded, roundToThousandths(v)) << v;
        const std::string general = formatSingle(rounded);
        ASSERT_EQ(text, rounded > 0 ? general.substr(1) : general) << "v = " << v;
    };
    for (int t = -200000; t <= 200000; ++t) expectSame(static_cast<float>(t) / 1000);
    for (float v = 9999.9f; v < 10000.1f; v = std::nextafter(v, HUGE_VALF)) expectSame(v);
    for (float v = 99999.9f; v < 100000.1f; v = std::nextafter(v, HUGE_VALF)) expectSame(v);
    std::mt19937 random(5);
    for (int i = 0; i < 300000; ++i) {
        const int range = i % 2 ? 10000000 : 200000000;  // below 10^4 and up to 2 x 10^5
        const int t = static_cast<int>(random() % (2u * range + 1)) - range;
        expectSame(static_cast<float>(static_cast<double>(t) / 1000));
        expectSame(static_cast<float>(static_cast<double>(t) / 1000 + 0.0005));
    }
    for (int i = 0; i < 200000; ++i) {
        const float v = floatOfBits(static_cast<std::uint32_t>(random()));
        if (std::isfinite(v)) expectSame(v);
    }
}

struct ParseCase {
    const char* text;
    bool accepted;
    float value;
};

TEST(ParseSingle, AcceptsOnlyTheWrittenNotation) {
    const ParseCase cases[] = {
        {"1", true, 1.0f},
        {"-1.5", true, -1.5f},
        {"+3", true, 3.0f},
        {".5", true, 0.5f},
        {"5.", true, 5.0f},
        {"-.25", true, -0.25f},
        {"1.234568E+07", true, 12345680.0f},
        {"1E-08", true, 1e-8f},
        {"2e3", true, 2000.0f},
        {"0001.2500", true, 1.25f},
        {"0.1", true, 0.1f},
        {"16777217", true, 16777216.0f},  // halfway: to even
        {"16777219", true, 16777220.0f},
        {"3.4028235e38", true, FLT_MAX},  // above the largest single, nearest to it
        {"3.4028236e38", false, 0},
        {"1e-50", true, 0.0f},
        {"340282356779733661637539395458142568447", true, FLT_MAX},  // just below the overflow half
        {"3.4028235677973366163753939545814256844799e38", true, FLT_MAX},
        {"340282356779733661637539395458142568448", false, 0},  // the half itself goes to infinity
        {"340282356779733661637539395458142568448.001", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"-.", false, 0},
        {"1.2.3", false, 0},
        {"--1", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"e5", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"12a", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"0x10", false, 0},
        {"1,5", false, 0},
        {"3.5e38", false, 0},
        {"1e99999999999", false, 0},
    };
    for (const ParseCase& c : cases) {
        float value = -12345.0f;
        EXPECT_EQ(parseSingle(c.text, value), c.accepted) << '"' << c.text << '"';
        if (c.accepted)
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        else
            EXPECT_EQ(value, -12345.0f) << '"' << c.text << "\" leaves the value alone";
    }
}

TEST(ParseSingle, KeepsTheSignOfAZeroAndOfATinyNegative) {
    float value = 1;
    ASSERT_TRUE(parseSingle("-0", value));
    EXPECT_TRUE(std::signbit(value));
    ASSERT_TRUE(parseSingle("-1e-60", value));
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(std::signbit(value));
}

TEST(ParseSingle, ReadsBackEveryTextFormatSingleWrites) {
    // Seven digits do not identify every single, but reading the text and writing it
    // again must give the same text.
    std::mt19937 random(99);
    for (int i = 0; i < 50000; ++i) {
        const float v = floatOfBits(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(v)) continue;
        const std::string text = formatSingle(v);
        const std::string number = text[0] == ' ' ? text.substr(1) : text;
        float back = 0;
        ASSERT_TRUE(parseSingle(number, back)) << text;
        ASSERT_EQ(formatSingle(back), text);
    }
}

// The text of tables and labels: a fixed number of decimals, a decimal comma in
// every locale, no minus sign on a value that rounds to zero.
TEST(DecimalCommaText, WritesTwoDecimalsWithoutTheLocale) {
    EXPECT_EQ(decimalCommaText(-123456.7, 2), "-123456,70");
    EXPECT_EQ(decimalCommaText(1e7, 2), "10000000,00");
    EXPECT_EQ(decimalCommaText(-0.004, 2), "0,00");
    EXPECT_EQ(decimalCommaText(-0.005001, 2), "-0,01");
    EXPECT_EQ(decimalCommaText(163.375, 1), "163,4");
    EXPECT_EQ(decimalCommaText(84.0, 0), "84");
}

// One rule for every fixed-decimal text: an exact half goes away from zero (where
// to_chars alone would round it to even: 0.125 to "0.12"), a value only near a
// half goes to the nearest.
TEST(FixedDecimalText, RoundsAnExactHalfAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.125, 2, "0.13"},   {-0.125, 2, "-0.13"}, {0.625, 2, "0.63"},     {-0.625, 2, "-0.63"},
        {0.375, 2, "0.38"},   {0.875, 2, "0.88"},   {31.125, 2, "31.13"},   {-163.375, 2, "-163.38"},
        {2.675, 2, "2.67"},   {1.005, 2, "1.00"},   {0.25, 2, "0.25"},      {0.25, 1, "0.3"},
        {-0.25, 1, "-0.3"},   {0.75, 1, "0.8"},     {0.5, 0, "1"},          {-0.5, 0, "-1"},
        {2.5, 0, "3"},        {9.5, 0, "10"},       {-99.5, 0, "-100"},     {0.9375, 3, "0.938"},
        {0.0625, 3, "0.063"}, {-0.004, 2, "0.00"},  {-0.005001, 2, "-0.01"}, {0.0, 2, "0.00"},
        {-0.0, 2, "0.00"},    {84.0, 0, "84"},      {1e7, 2, "10000000.00"},
        // a tie near the top of the doubles' precision: 2^49 + 1/8
        {562949953421312.125, 2, "562949953421312.13"},
    };
    for (const Case& c : cases) EXPECT_EQ(fixedDecimalText(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(decimalCommaText(-0.125, 2), "-0,13");
}

TEST(FixedDecimalText, MatchesTheExactDecimalReference) {
    std::mt19937_64 random(16);
    std::uniform_real_distribution<double> exponent(-4, 9);
    std::uniform_int_distribution<long> whole(0, 99999999);
    for (int i = 0; i < 20000; ++i) {
        double v = std::pow(10.0, exponent(random));
        const int decimals = static_cast<int>(random() % 4);
        // exact halves at the decimals asked for: odd multiples of 2^-(decimals + 1)
        if (i % 2 == 1) v = static_cast<double>(2 * whole(random) + 1) / std::ldexp(1.0, decimals + 1);
        if (random() % 2 == 1) v = -v;
        ASSERT_EQ(fixedDecimalText(v, decimals), exactlyRounded(v, decimals)) << v << " to " << decimals;
    }
}

// The words of the options in any case of their letters, and nothing else: not a
// word of another length, not a letter of another word.
TEST(SameWordInEitherCase, IgnoresOnlyTheCaseOfLetters) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"incastro", "incastro", true}, {"Incastro", "incastro", true}, {"RARA", "rara", true},
        {"g1", "G1", true},             {"neve-1000", "NEVE-1000", true}, {"", "", true},
        {"G1", "G2", false},            {"sbalzo", "sbalzo ", false},     {"Q", "Q1", false},
        {"appoggio", "appoggia", false},
    };
    for (const auto& c : cases) EXPECT_EQ(sameWordInEitherCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace

// A character of one to four bytes counts once; a continuation byte alone counts
// nothing.
TEST(CharacterCount, CountsCharactersNotBytes) {
    const struct {
        const char* text;
        std::size_t characters;
    } cases[] = {
        {"", 0},
        {"Mmin", 4},
        {"\u03c80 0,7", 6},                // ψ: two bytes
        {"G1 \u00d71,3", 7},               // ×: two bytes
        {"\u20ac \u2212 \u221212,50", 10},   // €, −: three bytes
        {"\U0001D400", 1},                 // four bytes
        {"\x80\xbf", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(characterCount(c.text), c.characters) << c.text;
}

