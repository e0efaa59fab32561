#include "analysis/field_number.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/number_text.h"

namespace {
constexpr std::uint64_t powerOfTen[] = {1, 10, 100};

// round(|value| x 10^decimals), an exact half up, worked in integers on the
// double's own bits: |value| = m x 2^e with m below 2^53, so m x 100 fits in 64 bits,
// and below 10^7 (< 2^24) e is negative.
std::uint64_t scaledMagnitude(double value, int decimals) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(std::fabs(value));
    const std::uint64_t biased = bits >> 52;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int e = biased == 0 ? -1074 : static_cast<int>(biased) - 1075;
    const std::uint64_t n = m * powerOfTen[decimals];
    const int shift = -e;
    if (shift > 63) return 0;  // n < 2^60: below one half
    return (n >> shift) + ((n >> (shift - 1)) & 1u);
}

std::string textOf(bool negative, std::uint64_t scaled, int decimals) {
    std::uint64_t whole = scaled / powerOfTen[decimals];
    std::uint64_t fraction = scaled % powerOfTen[decimals];
    int fractionDigits = decimals;
    while (fractionDigits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --fractionDigits;
    }
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + whole % 10));
        whole /= 10;
    } while (whole > 0);
    std::string text = negative && scaled != 0 ? "-" + digits : digits;
    if (fractionDigits > 0) {
        text += '.';
        for (int i = fractionDigits - 1; i >= 0; --i)
            text += static_cast<char>('0' + fraction / powerOfTen[i] % 10);
    }
    return text;
}
}  // namespace

std::optional<FieldNumber> loadFieldNumber(double value) {
    // Past 10^7 nothing fits six cells, and the integer work above stays exact below it.
    if (!std::isfinite(value) || std::fabs(value) >= 1e7) return std::nullopt;
    for (int decimals = 2; decimals >= 0; --decimals) {
        FieldNumber field{textOf(std::signbit(value), scaledMagnitude(value, decimals), decimals)};
        if (field.text.size() > static_cast<std::size_t>(loadFieldCells)) continue;
        if (!parseSingle(field.text, field.value)) return std::nullopt;
        return field;
    }
    return std::nullopt;
}
