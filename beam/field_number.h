#pragma once
// The number a computation writes into a six-cell load field: its text, as a user
// could have typed it, and the single that text reads back as, so the two twins of
// a field always agree.

#include <optional>
#include <string>

constexpr int loadFieldCells = 6;

struct FieldNumber {
    std::string text;
    float value = 0;  // exactly what parseSingle(text) gives
};

// The value rounded to the most decimals, two at most, whose text fits the field.
// The text is an optional "-", digits, and when there is a fraction a point and
// its digits without trailing zeros ("12.5", not "12.50"); a magnitude below 1
// keeps its "0" ("-0.45"), and anything that rounds to zero is "0", never "-0".
// Rounding is the program's one rule (fixedDecimalText, base/number_text.h): the
// nearest number of that many decimals to the exact value of the double, an exact
// half away from zero (0.125 gives 0.13; 2.675, stored a little below, gives 2.67).
// Empty when the value is not finite or needs more than six
// cells even without decimals (-123456.7).
std::optional<FieldNumber> loadFieldNumber(double value);

