#pragma once
// The Italian words of the reports on standard error, shared by the interactive
// program and the command-line tools. A report is "veldra: " then, where there is
// one, the file's name and ": ", then what went wrong and where. The texts are
// UTF-8: standard error is not the screen and its code page.

#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

namespace report {

inline constexpr std::string_view program = "veldra";

// A text as it may reach a terminal: control bytes (C0, DEL, and C1 in UTF-8 or
// alone) and bytes that are no UTF-8 shown as \xNN, so a file name given on the
// command line can neither move the cursor nor clear the screen. Line feeds stay
// when the text is lines for people.
inline std::string shown(std::string_view text, bool keepLineFeeds = false) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    const auto escape = [&](unsigned char c) {
        out += "\\x";
        out += digits[c >> 4];
        out += digits[c & 15];
    };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && !(keepLineFeeds && c == '\n')) || c == 0x7f)
                escape(c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The length of a well-formed UTF-8 sequence starting here, 0 when it is none.
        std::size_t length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        if (i + length > text.size()) length = 0;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) length = 0;
        const bool c1 = length == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0;
        if (length == 0 || c1) {
            escape(c);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

// "veldra: " + what + a line feed, as it is written on standard error, what shown
// safe for a terminal.
inline std::string line(std::string_view what) {
    return std::string(program) + ": " + shown(what) + "\n";
}

// "il file finisce prima del campo 27"
inline std::string fileEndsBeforeField(int field) {
    return "il file finisce prima del campo " + std::to_string(field);
}

// "il campo 7 non è un numero"
inline std::string fieldIsNotANumber(int field) {
    return "il campo " + std::to_string(field) + " non \u00e8 un numero";
}

// The bytes of a bad field as a report shows them, in double quotes: printable
// characters as they are, others as \xNN, and no more than a line's worth.
inline std::string quotedBytes(std::string_view bytes) {
    constexpr std::size_t shownBytes = 40;
    static constexpr char digits[] = "0123456789abcdef";
    std::string text = "\"";
    for (std::size_t i = 0; i < bytes.size() && i < shownBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            text += static_cast<char>(c);
        } else {
            text += "\\x";
            text += digits[c >> 4];
            text += digits[c & 15];
        }
    }
    if (bytes.size() > shownBytes) text += "...";
    return text + "\"";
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

inline constexpr std::string_view outOfMemory = "memoria esaurita";

// The words of an exception that ends the program: memory running out (also a
// thread that cannot be started for want of it) in Italian, never the library's
// English.
inline std::string wordsFor(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return std::string(outOfMemory);
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        if (system->code() == std::errc::resource_unavailable_try_again ||
            system->code() == std::errc::not_enough_memory)
            return std::string(outOfMemory);
        return "errore di sistema " + std::to_string(system->code().value());
    }
    return error.what();
}

inline constexpr std::string_view notATerminal = "lo standard input e lo standard output devono essere un terminale";
inline constexpr std::string_view unexpectedError = "errore imprevisto";

// The words of the exception being handled, in a terminate handler: as wordsFor,
// or "errore imprevisto" when there is none or it is no std::exception.
inline std::string wordsForCurrentException() {
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            return wordsFor(e);
        } catch (...) {
        }
    }
    return std::string(unexpectedError);
}

}  // namespace report
