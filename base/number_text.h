#pragma once
// The program's one path between numbers and text: every number in a drawing, in a
// data file and in a field goes through here. Nothing depends on the locale.

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

// floor(v x 1000 + 0.5) / 1000, the sum worked exactly and rounded once to single.
float roundToThousandths(float v);

// A sign character (blank or "-"), then at most 7 significant digits with no "0"
// before the point, in scientific form for very large or small magnitudes. The
// digits are made here rather than by std::to_chars because a tie at the 7th digit
// is rounded half up, not to even.
std::string formatSingle(float v);

// Rounds v to thousandths in place and returns its text as it goes into a DXF
// file: formatSingle without the blank of a positive value.
std::string formatDxfNumber(float& v);

// The same texts written into a caller's buffer of at least maxNumberTextLength
// bytes, for the drawing's hot path; they return the end of the text.
constexpr int maxNumberTextLength = 16;
char* writeSingle(float v, char* out);
char* writeDxfNumber(float& v, char* out);

// True when roundToThousandths(v) is finite: a coordinate that can be written.
// Beyond this magnitude v x 1000 + 0.5 overflows single precision.
constexpr float largestRoundable = 0x1.0624dcp+118f;
inline bool roundsToFinite(float v) { return std::fabs(v) <= largestRoundable; }

// Reads a decimal number in the notation the program writes: an optional sign,
// digits with at most one point (at least one digit), an optional exponent "E" or
// "e" with an optional sign and digits. Gives the nearest single. False when the
// text is anything else.
bool parseSingle(std::string_view text, float& value);

// The program's one rule for a value with a fixed number of decimals, in every
// table, label, message and load field: the exact value of the double rounded to
// the nearest text of that many decimals, an exact half away from zero (0.125 gives
// "0.13", -0.625 "-0.63"; 2.675, stored a little below, gives "2.67"). A value that
// rounds to zero has no minus sign. With the point: "-163.38".
std::string fixedDecimalText(double value, int decimals);

// The same with a decimal comma, as Italian tables and drawings write it: "-163,38".
std::string decimalCommaText(double value, int decimals);

// The characters of UTF-8 text, its bytes less the continuation bytes: a column
// each on the terminal, six tenths of the height each in a drawing's text box.
std::size_t characterCount(std::string_view utf8);

// Whether two words are the same but for the case of their ASCII letters, as the
// tools take the words of their options ("Incastro", "g1", "RARA").
bool sameWordInEitherCase(std::string_view a, std::string_view b);
