#include "beam/field_number.h"

#include <cmath>

#include "base/number_text.h"

namespace {
// The text with that many decimals, its trailing fraction zeros and a lone point
// left out, as a user would type it.
std::string typedText(double value, int decimals) {
    std::string text = fixedDecimalText(value, decimals);
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}
}  // namespace

std::optional<FieldNumber> loadFieldNumber(double value) {
    // Past 10^7 nothing fits six cells.
    if (!std::isfinite(value) || std::fabs(value) >= 1e7) return std::nullopt;
    for (int decimals = 2; decimals >= 0; --decimals) {
        FieldNumber field{typedText(value, decimals)};
        if (field.text.size() > static_cast<std::size_t>(loadFieldCells)) continue;
        if (!parseSingle(field.text, field.value)) return std::nullopt;
        return field;
    }
    return std::nullopt;
}
