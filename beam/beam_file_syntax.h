#pragma once
// What the beam file reader says of a file that is not TOML, in Italian: the bytes
// kept from the parser, and the parser's own errors in the reader's words.
//
// The TOML parser (toml++ 3.3.0, as Debian ships it) has two faults a beam file can
// reach: a character outside ASCII where it looks for whitespace (`x = 6ε`) reaches
// a branch its code marks unreachable, and a table header that begins with neither a
// name nor a quote (`[= "A"`) fails an assertion (an abort where asserts are kept).
// A beam file needs no character outside ASCII but in its comments and in the texts
// of its values on one line (the parser reads those without the faulty test), so
// such a character anywhere else (a key, a number, a text of several lines), and a
// header of that shape, are refused here before the parser sees the text.

#include <optional>
#include <string>
#include <string_view>

struct SyntaxFault {
    int line = 0;    // from 1; 0: the file as a whole
    int column = 0;  // from 1, in characters
    std::string what;
};

// The first thing of the text the parser must not be handed: a file in UTF-16 (its
// byte order mark, or NUL bytes), bytes that are not UTF-8 (a file saved as ANSI),
// a character outside ASCII but in a comment or a one-line text of a value, a
// table header that starts with neither a name, a quote nor "]". A UTF-8 byte order mark at the start is taken.
std::optional<SyntaxFault> bytesKeptFromTheParser(std::string_view text);

// The parser's description of a syntax error ("Error while parsing key-value pair:
// expected '=', saw 'x'") met at line and column of the text, as the reader says
// it, in Italian: each kind of error in its own words, any other in a general
// sentence.
std::string italianSyntaxError(std::string_view description, std::string_view text, int line, int column);
