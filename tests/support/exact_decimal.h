#pragma once
// The reference for rounding to a fixed number of decimals, by string work alone:
// the exact decimal digits of the double (to_chars with more fraction digits than
// any double has), rounded up when the first digit left out is 5 or more, which
// is half away from zero on the magnitude.

#include <charconv>
#include <cmath>
#include <string>

// "-0.13" for (-0.125, 2); no minus sign when every digit kept is 0.
inline std::string exactlyRounded(double v, int decimals) {
    char exact[1500];
    const auto end = std::to_chars(exact, exact + sizeof exact, std::fabs(v), std::chars_format::fixed, 1100).ptr;
    const std::string digits(exact, end);
    const std::size_t point = digits.find('.');
    std::string kept = digits.substr(0, point) + digits.substr(point + 1, static_cast<std::size_t>(decimals));
    if (digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i - 1];
    }
    std::string text = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0) text += "." + kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    if (v < 0 && text.find_first_not_of("0.") != std::string::npos) text = "-" + text;
    return text;
}
