#pragma once
// How the tools lay out their results:
//   TextTable, tableText  the one table printer: columns under their headings, two
//                         blanks apart, numbers right-aligned; each column as wide
//                         as its widest cell, or wider when asked
//   csvLine               one line of a CSV file for Italian spreadsheets
//   twoDecimals           a number for people: two decimals and the decimal comma
//                         (the data files keep the point)

#include <cstddef>
#include <string>
#include <vector>

struct TextTable {
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::size_t> leastWidths;  // per column; empty: as wide as the cells need
    bool lastIsWords = false;              // the last column left-aligned
    bool firstIsWords = false;             // the first column left-aligned
};

// The lines of the table, each ending in "\n", without trailing blanks.
std::string tableText(const TextTable& table);

// One line of a CSV file for Italian spreadsheets: the cells joined by ";", then
// CRLF.
std::string csvLine(const std::vector<std::string>& cells);

// A value for people: two decimals, a decimal comma, an exact half away from zero
// (base/number_text.h, decimalCommaText).
std::string twoDecimals(double value);
