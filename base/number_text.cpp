#include "base/number_text.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
using u128 = unsigned __int128;

constexpr u128 pow10u128(int n) {
    u128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// 10^0 .. 10^38, the powers that fit in 128 bits.
struct PowersOfTen {
    u128 value[39];
    constexpr PowersOfTen() : value{} {
        for (int i = 0; i < 39; ++i) value[i] = pow10u128(i);
    }
};
constexpr PowersOfTen powersOfTen;

// A finite positive single as m x 2^e with m a whole number below 2^24.
struct BinaryValue {
    std::uint32_t m;
    int e;
};

BinaryValue binaryOf(float magnitude) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude);
    const std::uint32_t biased = (bits >> 23) & 0xffu;
    const std::uint32_t fraction = bits & 0x7fffffu;
    if (biased == 0) return {fraction, -149};
    return {fraction | 0x800000u, static_cast<int>(biased) - 150};
}

// floor(m x 2^e x 10^s) and whether the part dropped by the floor is one half or more.
struct Scaled {
    std::uint64_t whole;
    bool halfOrMore;
};

// The tiny magnitudes, where m x 10^s does not fit in 128 bits: a 256-bit product.
Scaled scaledWide(std::uint32_t m, int shift, int s) {
    std::uint64_t limb[4] = {m, 0, 0, 0};
    for (int i = 0; i < s; ++i) {
        std::uint64_t carry = 0;
        for (std::uint64_t& l : limb) {
            const u128 product = static_cast<u128>(l) * 10u + carry;
            l = static_cast<std::uint64_t>(product);
            carry = static_cast<std::uint64_t>(product >> 64);
        }
    }
    auto bit = [&](int b) { return b < 256 && ((limb[b / 64] >> (b % 64)) & 1u) != 0; };
    std::uint64_t whole = 0;
    for (int b = 63; b >= 0; --b) whole = (whole << 1) | (bit(shift + b) ? 1u : 0u);
    return {whole, bit(shift - 1)};
}

Scaled scaled(std::uint32_t m, int e, int s) {
    if (s >= 0) {
        if (e >= 0) return {(static_cast<std::uint64_t>(m) << e) * static_cast<std::uint64_t>(powersOfTen.value[s]), false};
        const int shift = -e;
        if (s <= 12 && shift < 64) {
            // m < 2^24 and 10^12 < 2^40: the product fits in 64 bits.
            const std::uint64_t n = m * static_cast<std::uint64_t>(powersOfTen.value[s]);
            return {n >> shift, ((n >> (shift - 1)) & 1u) != 0};
        }
        if (s <= 31 && shift < 128) {
            const u128 n = m * powersOfTen.value[s];
            return {static_cast<std::uint64_t>(n >> shift), ((n >> (shift - 1)) & 1u) != 0};
        }
        return scaledWide(m, shift, s);
    }
    // Magnitudes of 10^7 and more are whole numbers (e >= 0).
    const u128 x = static_cast<u128>(m) << e;
    const u128 p = powersOfTen.value[-s];
    const u128 remainder = x % p;
    return {static_cast<std::uint64_t>(x / p), remainder * 2 >= p};
}

// The magnitude rounded to 7 significant digits, half up, trailing zeros removed:
// digits x 10^exponent.
struct Decimal {
    std::uint32_t digits;
    int exponent;
};

Decimal sevenDigits(float magnitude) {
    const BinaryValue b = binaryOf(magnitude);
    const int log2Floor = std::bit_width(b.m) - 1 + b.e;
    // floor(log2Floor x log10(2)); the power of ten of the leading digit is this or one more.
    const int log10Estimate = (log2Floor * 78913) >> 18;
    int s = 6 - log10Estimate;
    Scaled r = scaled(b.m, b.e, s);
    if (r.whole >= 10000000u) r = scaled(b.m, b.e, --s);
    std::uint32_t digits = static_cast<std::uint32_t>(r.whole) + (r.halfOrMore ? 1u : 0u);
    int exponent = -s;
    if (digits == 10000000u) {
        digits = 1;
        exponent += 7;
    }
    while (digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    return {digits, exponent};
}

int digitCount(std::uint32_t d) {
    int n = 1;
    while (d >= 10) {
        d /= 10;
        ++n;
    }
    return n;
}

char* writeDigits(char* out, const char* digits, int count) {
    std::memcpy(out, digits, static_cast<std::size_t>(count));
    return out + count;
}

// The number part of formatSingle (everything after the sign character).
char* writeMagnitude(char* out, float magnitude) {
    if (magnitude == 0) {
        *out++ = '0';
        return out;
    }
    if (std::isnan(magnitude)) return writeDigits(out, "NAN", 3);
    if (std::isinf(magnitude)) return writeDigits(out, "INF", 3);

    const Decimal d = sevenDigits(magnitude);
    char digits[8];
    const int n = digitCount(d.digits);
    std::uint32_t rest = d.digits;
    for (int i = n - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    const int k = d.exponent;
    const int lead = k + n;  // digits before the point

    if (k > 7 || k < -7 || lead > 7) {
        *out++ = digits[0];
        if (n > 1) {
            *out++ = '.';
            out = writeDigits(out, digits + 1, n - 1);
        }
        int power = lead - 1;
        *out++ = 'E';
        *out++ = power < 0 ? '-' : '+';
        if (power < 0) power = -power;
        if (power >= 100) {
            *out++ = static_cast<char>('0' + power / 100);
            power %= 100;
        }
        *out++ = static_cast<char>('0' + power / 10);
        *out++ = static_cast<char>('0' + power % 10);
        return out;
    }
    if (lead > 0) {
        if (k >= 0) {
            out = writeDigits(out, digits, n);
            for (int i = 0; i < k; ++i) *out++ = '0';
        } else {
            out = writeDigits(out, digits, lead);
            *out++ = '.';
            out = writeDigits(out, digits + lead, -k);
        }
        return out;
    }
    *out++ = '.';
    for (int i = 0; i < -lead; ++i) *out++ = '0';
    return writeDigits(out, digits, n);
}

// A validated number text as its significant digits (no leading zeros) and the
// decimal power of the first of them.
struct DecimalText {
    std::string digits;
    long leadPower;
};

DecimalText decimalTextOf(std::string_view mantissa, long exponent) {
    DecimalText d{{}, exponent - 1};
    bool seenPoint = false;
    for (char c : mantissa) {
        if (c == '.') {
            seenPoint = true;
        } else if (d.digits.empty() && c == '0') {
            if (seenPoint) --d.leadPower;
        } else {
            d.digits += c;
            if (!seenPoint) ++d.leadPower;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Whether a magnitude too large for from_chars still lies below the point where
// rounding to single goes to infinity, 2^128 - 2^103 (the halfway point past the
// largest single; the halfway point itself rounds to even, which is infinity).
bool roundsToLargestSingle(const DecimalText& d) {
    static constexpr std::string_view overflowPoint = "340282356779733661637539395458142568448";
    if (d.leadPower != 38) return d.leadPower < 38;
    const std::string_view a = d.digits;
    const std::string_view b = overflowPoint.substr(0, overflowPoint.find_last_not_of('0') + 1);
    return a < b;  // same leading power: digit strings compare like the numbers
}
}  // namespace

namespace {
// roundToThousandths, with the whole number t it divides by 1000 when that is below
// 10^8 in magnitude (small).
struct Thousandths {
    float value;
    std::int32_t t;
    bool small;
};

// Always inlined: returned through the stack, the record would cost a stall on
// every coordinate of a drawing.
[[gnu::always_inline]] inline Thousandths thousandthsOf(float v) {
    // v x 1000 is exact in double (24 + 10 bits), and so is the sum with 0.5 below
    // 2^52 (at most 34 significant bits; tiny products whose sum is inexact give t = 0
    // either way). Above, the sum is rounded to odd in double, which then rounds to
    // single exactly as the exact sum would (double keeps more than 24 + 1 bits).
    const double product = static_cast<double>(v) * 1000.0;
    double sum = product + 0.5;
    if (!(std::fabs(product) < 0x1p52)) {
        if (!std::isfinite(sum)) return {v, 0, false};
        const double back = sum - product;
        const double error = (product - (sum - back)) + (0.5 - back);  // exact: sum + error = product + 0.5
        if (error != 0 && (std::bit_cast<std::uint64_t>(sum) & 1u) == 0)
            sum = std::nextafter(sum, error > 0 ? HUGE_VAL : -HUGE_VAL);
    }
    const float rounded = static_cast<float>(sum);
    if (std::fabs(rounded) < 1e8f) {
        std::int32_t t = static_cast<std::int32_t>(rounded);  // toward zero, then down
        if (static_cast<float>(t) > rounded) --t;
        // Below 10^8, t / 1000 lies at least 2^-34 (relative) from every halfway point
        // between singles and never on one, so the product with 0.001 (off by at most
        // 2^-53) rounds to the same single as the quotient, and costs less.
        return {static_cast<float>(static_cast<double>(t) * 0.001), t, true};
    }
    const float t = std::floor(rounded);
    return {static_cast<float>(static_cast<double>(t) / 1000.0), 0, false};
}

// Three-digit groups "000" to "999", and how many of a group's digits remain when
// its trailing zeros are dropped.
struct DigitGroups {
    char text[1000][4];
    std::uint8_t significant[1000];
    constexpr DigitGroups() : text{}, significant{} {
        for (int i = 0; i < 1000; ++i) {
            text[i][0] = static_cast<char>('0' + i / 100);
            text[i][1] = static_cast<char>('0' + i / 10 % 10);
            text[i][2] = static_cast<char>('0' + i % 10);
            text[i][3] = 0;
            significant[i] = static_cast<std::uint8_t>(i % 1000 == 0 ? 0 : i % 100 == 0 ? 1 : i % 10 == 0 ? 2 : 3);
        }
    }
};
constexpr DigitGroups digitGroups;

// Up to three digits without leading zeros (nothing for 0).
char* writeLeadingGroup(char* out, std::uint32_t group) {
    const int skip = group >= 100 ? 0 : group >= 10 ? 1 : group > 0 ? 2 : 3;
    std::memcpy(out, digitGroups.text[group] + skip, 4);  // the fourth byte is overwritten later
    return out + 3 - skip;
}

// A whole number below 10^6 without leading zeros (nothing for 0).
char* writeWhole(char* out, std::uint32_t whole) {
    if (whole < 1000) return writeLeadingGroup(out, whole);
    out = writeLeadingGroup(out, whole / 1000);
    std::memcpy(out, digitGroups.text[whole % 1000], 3);
    return out + 3;
}

// The text of t / 1000 for a whole t below 10^7 in magnitude. It equals formatSingle
// of the single nearest t / 1000 (all that roundToThousandths gives): below 10^4 that
// single lies within half a unit of its 7th significant digit of t / 1000, so its 7
// digits are those of t / 1000, and the fixed form always applies.
char* writeThousandths(std::int32_t t, char* out) {
    if (t == 0) return writeDigits(out, " 0", 2);
    if (t < 0) {
        *out++ = '-';
        t = -t;
    }
    out = writeWhole(out, static_cast<std::uint32_t>(t) / 1000);
    const std::uint32_t fraction = static_cast<std::uint32_t>(t) % 1000;
    if (fraction != 0) {
        *out++ = '.';
        std::memcpy(out, digitGroups.text[fraction], 4);
        out += digitGroups.significant[fraction];
    }
    return out;
}

// The text of a single v from 10^4 to 10^5: 7 significant digits are 2 decimals,
// taken half up from v x 100 worked exactly in integers.
char* writeHundredths(float v, char* out) {
    if (v < 0) *out++ = '-';
    const BinaryValue b = binaryOf(std::fabs(v));  // 2^13 <= v < 2^17: -11 < e < -6
    const int shift = -b.e;
    const std::uint64_t n = static_cast<std::uint64_t>(b.m) * 100;
    const std::uint64_t d = (n >> shift) + ((n >> (shift - 1)) & 1u);
    out = writeWhole(out, static_cast<std::uint32_t>(d / 100));
    const std::uint32_t fraction = static_cast<std::uint32_t>(d % 100) * 10;
    if (fraction != 0) {
        *out++ = '.';
        std::memcpy(out, digitGroups.text[fraction], 4);
        out += digitGroups.significant[fraction];
    }
    return out;
}
}  // namespace

float roundToThousandths(float v) { return thousandthsOf(v).value; }

char* writeSingle(float v, char* out) {
    *out++ = std::signbit(v) && v != 0 ? '-' : ' ';
    return writeMagnitude(out, std::fabs(v));
}

char* writeDxfNumber(float& v, char* out) {
    const Thousandths r = thousandthsOf(v);
    v = r.value;
    if (r.small) {
        if (r.t < 10000000 && r.t > -10000000) return writeThousandths(r.t, out);
        return writeHundredths(v, out);
    }
    if (v > 0) return writeMagnitude(out, v);
    return writeSingle(v, out);
}

std::string formatSingle(float v) {
    char text[maxNumberTextLength];
    return std::string(text, writeSingle(v, text));
}

std::string formatDxfNumber(float& v) {
    char text[maxNumberTextLength];
    return std::string(text, writeDxfNumber(v, text));
}

bool parseSingle(std::string_view text, float& value) {
    std::size_t i = 0;
    auto digitsFrom = [&](std::size_t from) {
        std::size_t to = from;
        while (to < text.size() && text[to] >= '0' && text[to] <= '9') ++to;
        return to - from;
    };
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t mantissaStart = i;
    std::size_t digits = digitsFrom(i);
    i += digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fraction = digitsFrom(i);
        digits += fraction;
        i += fraction;
    }
    if (digits == 0) return false;
    const std::string_view mantissa = text.substr(mantissaStart, i - mantissaStart);
    long exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        const std::size_t exponentDigits = digitsFrom(i);
        if (exponentDigits == 0) return false;
        for (std::size_t j = i; j < i + exponentDigits; ++j)
            exponent = std::min(exponent * 10 + (text[j] - '0'), 100000L);
        if (negativeExponent) exponent = -exponent;
        i += exponentDigits;
    }
    if (i != text.size()) return false;

    // The shape is checked; from_chars reads it (nearest single, no locale).
    float magnitude = 0;
    const char* first = text.data() + mantissaStart;
    const std::from_chars_result r = std::from_chars(first, text.data() + text.size(), magnitude);
    if (r.ec == std::errc::result_out_of_range) {
        const DecimalText d = decimalTextOf(mantissa, exponent);
        if (d.leadPower < 0)
            magnitude = 0;  // below the smallest single: the nearest is zero
        else if (roundsToLargestSingle(d))
            magnitude = FLT_MAX;
        else
            return false;  // beyond every single
    } else if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

namespace {
// The exponent of the lowest bit of a finite, non-zero double: |v| = odd x 2^e.
int lowestBitExponent(double v) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(std::fabs(v));
    const std::uint64_t biased = bits >> 52;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int e = biased == 0 ? -1074 : static_cast<int>(biased) - 1075;
    return e + std::countr_zero(m);
}

// One unit more in the last digit of a text of digits (and a point), carried.
void addOneInTheLastDigit(std::string& text) {
    std::size_t i = text.size();
    while (i > 0) {
        char& c = text[--i];
        if (c == '.') continue;
        if (c == '-') break;
        if (c != '9') {
            ++c;
            return;
        }
        c = '0';
    }
    text.insert(text[0] == '-' ? 1 : 0, "1");
}
}  // namespace

std::string fixedDecimalText(double value, int decimals) {
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string result(text, written.ptr);
    // to_chars gives the nearest text of the exact value, an exact half to even. A
    // half is exact when |v| x 10^d x 2 is an odd whole number: as 10^d = 5^d x 2^d,
    // when the lowest bit of v is worth 2^-(d + 1). Then the text with one decimal
    // more is exact and ends in 5: drop it and round away from zero.
    if (std::isfinite(value) && value != 0 && lowestBitExponent(value) == -(decimals + 1)) {
        const auto exact = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals + 1);
        result.assign(text, exact.ptr - 1);
        if (decimals == 0) result.pop_back();  // the point
        addOneInTheLastDigit(result);
    }
    if (result.find_first_not_of("-0.") == std::string::npos && result[0] == '-') result.erase(0, 1);
    return result;
}

std::string decimalCommaText(double value, int decimals) {
    std::string result = fixedDecimalText(value, decimals);
    for (char& c : result)
        if (c == '.') c = ',';
    return result;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool sameWordInEitherCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
