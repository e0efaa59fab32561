#pragma once
// The Italian words of the reports on standard error, shared by the interactive
// program and the command-line tools. A report is "veldra: " then, where there is
// one, the file's name and ": ", then what went wrong and where. The texts are
// UTF-8: standard error is not the screen and its code page.

#include <string>
#include <string_view>

namespace report {

inline constexpr std::string_view program = "veldra";

// "veldra: " + what + a line feed, as it is written on standard error.
inline std::string line(std::string_view what) {
    return std::string(program) + ": " + std::string(what) + "\n";
}

// "il file finisce prima del campo 27"
inline std::string fileEndsBeforeField(int field) {
    return "il file finisce prima del campo " + std::to_string(field);
}

// "il campo 7 non è un numero"
inline std::string fieldIsNotANumber(int field) {
    return "il campo " + std::to_string(field) + " non \u00e8 un numero";
}

// Where a field of the data file belongs, in brackets: "(numero delle campate)",
// "(lunghezza della campata 2)", "(MD della campata 3, condizione di carico 1)".
// A span or condition of 0 is left out.
inline std::string fieldPlace(std::string_view field, int span = 0, int condition = 0) {
    std::string text = "(" + std::string(field);
    if (span > 0) text += " della campata " + std::to_string(span);
    if (condition > 0) text += std::string(span > 0 ? "," : "") + " condizione di carico " + std::to_string(condition);
    return text + ")";
}

// "indice fuori dai limiti: campata 20 (al massimo 19)"
inline std::string indexOutOfRange(std::string_view table, int index, int capacity) {
    return "indice fuori dai limiti: " + std::string(table) + " " + std::to_string(index) + " (al massimo " +
           std::to_string(capacity) + ")";
}

// " (errore 53)": the classic error number of a file error kind.
inline std::string errorNumber(int number) { return " (errore " + std::to_string(number) + ")"; }

inline constexpr std::string_view notATerminal = "lo standard input e lo standard output devono essere un terminale";
inline constexpr std::string_view unexpectedError = "errore imprevisto";

}  // namespace report
