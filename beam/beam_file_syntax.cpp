/*
 * Checks the raw text of a beam file before the TOML parser gets it, and puts the parser's own
 * error descriptions into Italian. bytesKeptFromTheParser tests the file as a whole, then runs a
 * Scanner, which walks the text character by character and stops at the first fault. The Scanner's
 * state, its stack of open brackets and expectValue_ tell it whether a character belongs to a
 * comment, a key, a header or a value. italianSyntaxError works apart from that walk: it splits a
 * description into scope and reason and tries its tests in order.
 */
#include "beam/beam_file_syntax.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

const std::string saveAsUtf8 = "salvare il file in UTF-8";

// The length of the well-formed UTF-8 sequence at text[i] (Unicode's table 3-7: no
// overlong form, no surrogate, nothing past U+10FFFF), or 0.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    // Past the end a byte reads as 0, which is below 0x80, so a sequence cut off by the end of the
    // text fails its follows test. An i at the end itself gives 1, so callers check the bound
    // themselves.
    const auto byte = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
    const auto follows = [&](std::size_t k, unsigned low, unsigned high) { return byte(k) >= low && byte(k) <= high; };
    const unsigned first = byte(0);
    if (first < 0x80) return 1;
    if (first >= 0xC2 && first <= 0xDF) return follows(1, 0x80, 0xBF) ? 2 : 0;
    if (first >= 0xE0 && first <= 0xEF) {
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // be a surrogate. The letter è saved as the single byte E8 and followed by a space fails
        // here and gives 0.
        const unsigned low = first == 0xE0 ? 0xA0 : 0x80, high = first == 0xED ? 0x9F : 0xBF;
        return follows(1, low, high) && follows(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        // F0 90 begins U+10000, the first character that needs four bytes, and F4 8F holds the
        // last ones, up to U+10FFFF.
        const unsigned low = first == 0xF0 ? 0x90 : 0x80, high = first == 0xF4 ? 0x8F : 0xBF;
        return follows(1, low, high) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

bool isBareKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isHorizontalSpace(char c) { return c == ' ' || c == '\t'; }

// The lexical places of TOML that matter here: where a comment is, and where a
// table header starts (the first thing on a line outside every value).
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::optional<SyntaxFault> run() {
        // The mark moves only the byte position: column_ stays 1 and lineStart_ stays true, so a
        // header right after it is still seen as one.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        while (i_ < text_.size()) {
            const std::size_t length = utf8Length(text_, i_);
            if (length == 0)
                return fault("il file non è in UTF-8 (è salvato come ANSI?): " + saveAsUtf8);
            if (length > 1) {
                // valueText_ keeps its value after a string ends, so it counts only together with
                // the state. In x = "è" the letter passes; in "è" = 1 it is refused, because that
                // text is a key.
                const bool inValueText = valueText_ && (state_ == State::basic || state_ == State::literal);
                if (state_ != State::comment && !inValueText)
                    return fault("errore di sintassi: il carattere \"" + std::string(text_.substr(i_, length)) +
                                 "\" può stare solo in un commento o in un testo tra virgolette su una riga");
                advance(length);
                continue;
            }
            // Only one-byte characters reach step, and it either returns a fault or moves i_
            // forward, so the loop ends.
            if (std::optional<SyntaxFault> f = step(); f) return f;
        }
        return std::nullopt;
    }

private:
    enum class State { normal, comment, basic, literal, multiBasic, multiLiteral };

    SyntaxFault fault(std::string what) const { return {line_, column_, std::move(what)}; }

    // NUL bytes are refused before the scan, so '\0' here can only mean the end of the text, and
    // it matches no quote or bracket.
    char at(std::size_t k) const { return k < text_.size() ? text_[k] : '\0'; }

    // One call is one column, however many bytes the character has. A line feed must go through
    // newLine instead, or the line count falls behind.
    void advance(std::size_t bytes) {
        i_ += bytes;
        ++column_;
    }

    void newLine() {
        ++i_;
        ++line_;
        column_ = 1;
        lineStart_ = true;
    }

    // The run of quotes q at i_, at most five long.
    std::size_t quotes(char q) const {
        // Five is the longest run that can close a multi-line string: two quotes belonging to the
        // text, then the three of the delimiter.
        std::size_t n = 0;
        while (n < 5 && at(i_ + n) == q) ++n;
        return n;
    }

    void skip(std::size_t characters) {
        for (std::size_t k = 0; k < characters; ++k) advance(1);
    }

    std::optional<SyntaxFault> step() {
        const char c = text_[i_];
        if (c == '\n') {
            // A single-line string or a comment ends with its line (an unended
            // string is the parser's to refuse).
            if (state_ == State::comment || state_ == State::basic || state_ == State::literal)
                state_ = State::normal;
            // In an array a value may stand on a later line, so the expectation survives the line
            // break there. Elsewhere it is dropped: after a bare "x =" the "[" of the next line
            // must be taken for a header, not for an array.
            if (state_ == State::normal && !inArray()) expectValue_ = false;
            newLine();
            return std::nullopt;
        }
        switch (state_) {
            case State::comment: advance(1); return std::nullopt;
            case State::basic:
            case State::multiBasic:
                if (c == '\\' && at(i_ + 1) != '\n') {
                    advance(1);  // the escaped character is looked at as any other
                    // A character of several bytes is left to run, which applies its own rule to
                    // it. The bound is needed because utf8Length gives 1 at the end of the text
                    // too.
                    if (utf8Length(text_, i_) == 1 && i_ < text_.size()) advance(1);
                    return std::nullopt;
                }
                return inString('"');
            case State::literal:
            case State::multiLiteral: return inString('\'');
            case State::normal: return inValueOrKey(c);
        }
        return std::nullopt;
    }

    std::optional<SyntaxFault> inString(char q) {
        const bool multi = state_ == State::multiBasic || state_ == State::multiLiteral;
        const std::size_t run = quotes(q);
        // A single-line string closes at its first quote. A multi-line one needs three and takes
        // the whole run: of four quotes, one is text and three close. A run of one or two is text
        // and is passed a quote at a time.
        if (run >= (multi ? 3u : 1u)) {
            state_ = State::normal;
            skip(multi ? run : 1);
            return std::nullopt;
        }
        advance(1);
        return std::nullopt;
    }

    std::optional<SyntaxFault> inValueOrKey(char c) {
        if (isHorizontalSpace(c) || c == '\r') {
            advance(1);
            return std::nullopt;
        }
        // Spaces return before this, so an indented "[" still counts as the first thing on its
        // line.
        const bool startsTheLine = lineStart_;
        lineStart_ = false;
        if (c == '#') {
            state_ = State::comment;
            advance(1);
            return std::nullopt;
        }
        if (c == '"' || c == '\'') {
            // An empty text "" has a run of two, so it opens as a single-line string and its
            // second quote closes it on the next step. With six quotes, three open and the other
            // three close.
            const bool multi = quotes(c) >= 3;
            state_ = c == '"' ? (multi ? State::multiBasic : State::basic) : (multi ? State::multiLiteral : State::literal);
            skip(multi ? 3 : 1);
            // Must be read before expectValue_ is cleared on the next line: it is what tells a
            // value's text from a quoted key.
            valueText_ = expectValue_;
            expectValue_ = false;
            return std::nullopt;
        }
        if (c == '[' && open_.empty() && startsTheLine && !expectValue_) return header();
        if (expectValue_) return valueStart(c);
        if (c == '=') expectValue_ = true;
        // In an inline table a comma is followed by a key, so only an array's comma asks for a
        // value. In [1, 2] the 1 clears the expectation, the comma sets it again and the 2 clears
        // it.
        if (c == ',' && inArray()) expectValue_ = true;
        // A bracket that does not match the innermost open one leaves the stack alone. The "]" of
        // a table header comes here too, with nothing open.
        if ((c == ']' && inArray()) || (c == '}' && !open_.empty() && open_.back() == '{')) open_.pop_back();
        advance(1);
        return std::nullopt;
    }

    // Only the innermost bracket counts: inside the braces of [{a = 1, b = 2}] this is false.
    bool inArray() const { return !open_.empty() && open_.back() == '['; }

    // Where a value begins: an array, an inline table, or a bare value, which is a
    // number, true, false, inf or nan (a beam file has no dates and no times).
    std::optional<SyntaxFault> valueStart(char c) {
        if (c == '[' || c == '{') {
            open_.push_back(c);
            // After "[" a value may follow at once, after "{" a key comes first.
            expectValue_ = c == '[';
            advance(1);
            return std::nullopt;
        }
        if (c == '}' && inArray()) return fault("errore di sintassi: manca un valore prima di \"}\"");
        if (c == ']' || c == '}' || c == ',' || c == '=') {
            // The parser refuses these itself; an empty array or a comma at the end
            // of one is fine.
            expectValue_ = false;
            // Without this, the array of "x = []" would stay open and no later line could be
            // recognised as a header.
            if (c == ']' && inArray()) open_.pop_back();
            advance(1);
            return std::nullopt;
        }
        std::size_t end = i_;
        while (end < text_.size() && !isValueEnd(text_[end])) ++end;
        const std::string_view value = text_.substr(i_, end - i_);
        // Empty only for a vertical tab or a form feed, since the other ending characters are
        // dealt with before this point. It is stepped over and left to the parser.
        if (value.empty()) {
            expectValue_ = false;
            advance(1);
            return std::nullopt;
        }
        // i_ has not moved yet, so the fault points at the first character of the value.
        if (!isBareValue(value))
            return fault("errore di sintassi: valore non valido \"" + std::string(value) +
                         "\": un valore è un numero, un testo tra virgolette, true o false");
        expectValue_ = false;
        // The value holds only ASCII and no line feed, so its bytes and its columns are the same
        // number.
        skip(value.size());
        return std::nullopt;
    }

    // A bare value ends where the parser ends it (whitespace, ",", "]", "}", "#"),
    // or at a character outside ASCII, refused then as outside a text: a quote, "="
    // or a control character inside it makes it no number, so that nothing the
    // parser takes for part of the value is taken here for a text in quotes.
    static bool isValueEnd(char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == ' ' || (byte >= 0x09 && byte <= 0x0D) || byte >= 0x80 || c == ',' || c == ']' || c == '}' ||
               c == '#';
    }

    // TOML's numbers, booleans, inf and nan, by their characters alone: the parser
    // judges their shape. A sign goes at the start or after an exponent's e.
    static bool isBareValue(std::string_view v) {
        if (v == "true" || v == "false") return true;
        std::string_view unsigned_ = v;
        // The sign is dropped after true and false have been compared, so +inf passes and +true
        // does not.
        if (!unsigned_.empty() && (unsigned_[0] == '+' || unsigned_[0] == '-')) unsigned_.remove_prefix(1);
        if (unsigned_ == "inf" || unsigned_ == "nan") return true;
        // Hexadecimal digits are let through after all three prefixes: 0b12 passes here and is the
        // parser's to judge.
        if (unsigned_.size() >= 2 && unsigned_[0] == '0' &&
            (unsigned_[1] == 'x' || unsigned_[1] == 'o' || unsigned_[1] == 'b')) {
            for (char c : unsigned_.substr(2))
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '_'))
                    return false;
            return true;
        }
        // The first character is tested on its own because the loop below would accept a word such
        // as e5. A leading underscore passes, and italianSyntaxError has words for the parser's
        // refusal of it.
        if (unsigned_.empty() || !((unsigned_[0] >= '0' && unsigned_[0] <= '9') || unsigned_[0] == '.' ||
                                   unsigned_[0] == '_'))
            return false;
        for (std::size_t k = 0; k < unsigned_.size(); ++k) {
            const char c = unsigned_[k];
            // In 1e-5 the "-" follows the e and passes; in 2-5 it follows a digit, and the value
            // is refused. k > 0 keeps the look back inside the text.
            const bool sign = (c == '+' || c == '-') && k > 0 && (unsigned_[k - 1] == 'e' || unsigned_[k - 1] == 'E');
            if (!((c >= '0' && c <= '9') || c == '_' || c == '.' || c == 'e' || c == 'E' || sign)) return false;
        }
        return true;
    }

    // "[" or "[[", spaces, then a name, a quote or "]": what the parser takes for a
    // header without failing its assertion. The name itself is scanned as any text.
    std::optional<SyntaxFault> header() {
        advance(1);
        bool spaced = false;
        while (isHorizontalSpace(at(i_))) {
            advance(1);
            spaced = true;
        }
        // The two brackets must touch to open a [[name]] header. In "[ [a]]" the second one is not
        // consumed here, so it fails the test below as the start of a name.
        if (at(i_) == '[' && !spaced) {
            advance(1);
            while (isHorizontalSpace(at(i_))) advance(1);
        }
        if (i_ >= text_.size()) return std::nullopt;
        const char c = text_[i_];
        // A "]" passes, so an empty header reaches the parser, whose complaint about blank keys is
        // reworded later. A line end right after the bracket is a fault.
        if (isBareKeyCharacter(c) || c == '"' || c == '\'' || c == ']') return std::nullopt;
        return fault("errore di sintassi: l'intestazione di una tabella deve cominciare con il suo nome: [nome] o [[nome]]");
    }

    // A view, not a copy: the text must outlive the Scanner.
    std::string_view text_;
    // Counted in bytes, while column_ counts characters; the two part at the first character
    // outside ASCII.
    std::size_t i_ = 0;
    int line_ = 1;
    int column_ = 1;
    bool lineStart_ = true;
    std::vector<char> open_;    // the arrays ('[') and inline tables ('{') open in a value
    bool expectValue_ = false;  // after "=", and after "[" or "," in an array
    bool valueText_ = false;    // the text being scanned is a value, not a key
    State state_ = State::normal;
};

}  // namespace

// The order matters: FF and FE are not valid UTF-8, so the scan would report a UTF-16 file as
// ANSI. Without its mark, UTF-16 stores an A as 41 and 00, both valid one-byte characters, so only
// the NUL test finds it.
std::optional<SyntaxFault> bytesKeptFromTheParser(std::string_view text) {
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF")
        return SyntaxFault{0, 0, "il file è in UTF-16: " + saveAsUtf8};
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        return SyntaxFault{0, 0, "il file contiene byte nulli (è in UTF-16?): " + saveAsUtf8};
    return Scanner(text).run();
}

namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The character the parser saw, as the reader names it: "x", or what it is.
std::string namedCharacter(std::string_view c) {
    // Line ends and tabs are recognised both as the character itself and as its two-character
    // escaped spelling.
    if (c == "\\n" || c == "\n") return "la fine della riga";
    if (c == "\\r" || c == "\r") return "un ritorno a capo (CR)";
    if (c == "\\t" || c == "\t") return "un tabulatore";
    if (c == " ") return "uno spazio";
    if (c == "\"") return "una virgoletta";
    if (c == "'") return "un apice";
    if (c == "EOF" || c.empty()) return "la fine del file";
    return "\"" + std::string(c) + "\"";
}

// What follows "saw '" in a description, up to its last quote.
std::string seenIn(std::string_view reason) {
    const std::size_t from = reason.find("saw '");
    if (from == std::string_view::npos) return reason.find("saw EOF") != std::string_view::npos ? "EOF" : "";
    const std::string_view rest = reason.substr(from + 5);
    // The last quote is taken so that a quote can itself be the character seen: "saw '''" gives
    // one apostrophe. With no closing quote the whole rest is returned, and an unquoted EOF gives
    // "EOF".
    const std::size_t to = rest.rfind('\'');
    return std::string(to == std::string_view::npos ? rest : rest.substr(0, to));
}

// The name in quotes a description gives ("cannot redefine existing table 'a.b'").
std::string quotedName(std::string_view reason) {
    const std::size_t from = reason.find('\'');
    const std::size_t to = reason.rfind('\'');
    // Covers both no quote at all and a single one, where first and last are the same place.
    if (from == std::string_view::npos || to <= from) return "";
    return std::string(reason.substr(from + 1, to - from - 1));
}

// The character at line and column (from 1, columns in characters) of the text.
std::string_view characterAt(std::string_view text, int line, int column) {
    std::size_t i = 0;
    // Lines are walked by bytes, and i ends just after the line feed that opens the wanted line.
    for (int l = 1; l < line && i < text.size(); ++i)
        if (text[i] == '\n') ++l;
    // A malformed byte counts as one character, so the walk keeps moving. A column past the end of
    // the line gives its line feed, and a position past the text gives an empty view.
    for (int c = 1; c < column && i < text.size() && text[i] != '\n'; ++c) i += std::max<std::size_t>(1, utf8Length(text, i));
    return i < text.size() ? text.substr(i, std::max<std::size_t>(1, utf8Length(text, i))) : std::string_view{};
}

// The named causes come before the general "expected", so a reason that starts that way but
// mentions the exponent gets the exponent's sentence.
std::string numberError(std::string_view reason, const std::string& seen) {
    if (contains(reason, "leading zeroes")) return "un numero non comincia con uno zero seguito da cifre (5, non 05)";
    if (contains(reason, "underscore")) return "in un numero \"_\" sta solo fra due cifre";
    if (contains(reason, "exponent")) return "numero non valido: dopo \"e\" ci vuole l'esponente, c'è " + namedCharacter(seen);
    if (startsWith(reason, "expected")) return "numero non valido: ci vuole una cifra, c'è " + namedCharacter(seen);
    return "numero non valido";
}

}  // namespace

// The first test that matches decides the sentence, so narrow tests stand before wider ones and a
// new one must be placed with care. An unmatched description falls through to the last line, so
// the result is not empty.
std::string italianSyntaxError(std::string_view description, std::string_view text, int line, int column) {
    // "Error while parsing SCOPE: REASON"
    std::string_view scope, reason = description;
    if (const std::size_t colon = description.find(": "); startsWith(description, "Error while parsing ") &&
                                                             colon != std::string_view::npos) {
        // The prefix is 20 characters long. "Error while parsing key-value pair: expected '=', saw
        // 'x'" gives the scope "key-value pair", the reason "expected '=', saw 'x'" and, from
        // seenIn, "x". Without the prefix the scope stays empty and the whole description is the
        // reason.
        scope = description.substr(20, colon - 20);
        reason = description.substr(colon + 2);
    }
    const std::string seen = seenIn(reason);
    const std::string_view here = characterAt(text, line, column);
    const bool inText = scope == "string" || scope == "literal string";

    // Decided by what stands in the text at that position, ahead of the reason: a line break or
    // the end of the file inside a one-line text means a missing quote.
    if (inText && (here == "\n" || here == "\r" || here.empty()))
        return "il testo non è chiuso: manca la virgoletta di chiusura prima della fine della riga";
    if (contains(reason, "after '\\r'")) return "un ritorno a capo (CR) deve essere seguito dall'a capo (LF)";
    // Stands before the other "expected" tests, so that "expected '=', saw EOF" is told as a file
    // that ends too early and not as a missing "=".
    if (contains(reason, "encountered end-of-file") || (startsWith(reason, "expected") && seen == "EOF")) {
        if (scope == "array") return "il file finisce dentro una lista: manca la \"]\" di chiusura";
        if (inText) return "il file finisce dentro un testo: manca la virgoletta di chiusura";
        return "il file finisce prima del previsto";
    }
    if (contains(reason, "control characters")) {
        if (scope == "comment") return "un carattere di controllo (diverso dal tabulatore) non può stare in un commento";
        return "un carattere di controllo (diverso dal tabulatore) non può stare in un testo: scriverlo come sequenza \\u";
    }
    // Tested before the plain "cannot redefine existing" below, which would match these reasons
    // too and call the table a key.
    if (startsWith(reason, "cannot redefine existing table")) {
        if (contains(reason, "as array-of-tables"))
            return "\"" + quotedName(reason) + "\" è già una tabella [" + quotedName(reason) +
                   "]: non può diventare una lista [[" + quotedName(reason) + "]]";
        return "la tabella [" + quotedName(reason) + "] è già data";
    }
    if (startsWith(reason, "cannot redefine existing")) return "la chiave \"" + quotedName(reason) + "\" è già data";
    if (startsWith(reason, "cannot insert")) return "la chiave \"" + quotedName(reason) + "\" è già data";
    if (startsWith(reason, "expected '=', saw"))
        return "dopo la chiave ci vuole \"=\", c'è " + namedCharacter(seen);
    if (startsWith(reason, "expected a comment or whitespace, saw")) {
        if (scope == "table header")
            return "dopo l'intestazione della tabella, sulla stessa riga, può esserci solo un commento; c'è " +
                   namedCharacter(seen);
        return "dopo il valore, sulla stessa riga, può esserci solo un commento; c'è " + namedCharacter(seen);
    }
    if (scope == "table header" && startsWith(reason, "expected ']'"))
        return "manca la \"]\" che chiude l'intestazione della tabella; c'è " + namedCharacter(seen);
    if (contains(reason, "blank bare keys")) return "l'intestazione di una tabella deve avere un nome: [nome] o [[nome]]";
    if (contains(reason, "brackets must be contiguous")) return "le due parentesi di [[nome]] vanno scritte unite";
    if (startsWith(reason, "expected comma or closing ']'"))
        return "nella lista ci vuole \",\" o \"]\", c'è " + namedCharacter(seen);
    if (startsWith(reason, "expected value or closing ']', saw comma"))
        return "nella lista manca un valore prima della \",\"";
    if (startsWith(reason, "expected value, saw")) return "dopo \"=\" manca il valore";
    if (startsWith(reason, "expected keys, tables, whitespace or comments"))
        return "qui ci vuole una chiave, un'intestazione [tabella] o un commento; c'è " + namedCharacter(seen);
    if (startsWith(reason, "expected bare key starting character or string delimiter"))
        return "ci vuole il nome di una chiave, c'è " + namedCharacter(seen);
    if (contains(reason, "multi-line strings are prohibited in keys"))
        return "una chiave non può essere un testo su più righe";
    if (contains(reason, "escape sequence")) {
        const std::string escape = quotedName(reason);
        return "la sequenza \"" + escape + "\" non vale in un testo (una \\ si scrive \\\\)";
    }
    if (scope == "unicode scalar sequence" || contains(reason, "U+10FFFF") || contains(reason, "surrogates"))
        return "sequenza \\u o \\U non valida: ci vogliono 4 o 8 cifre esadecimali di un carattere";
    if (contains(reason, "could not determine value type") || contains(reason, "could not be interpreted"))
        return "valore non valido: un valore è un numero, un testo tra virgolette, true o false";
    // Must precede the number scopes: numberError answers a reason that starts with "expected" by
    // asking for a digit, which would be wrong for a finished number followed by a stray
    // character.
    if (startsWith(reason, "expected value-terminator"))
        return "il valore finisce male: dopo il valore ci vuole uno spazio, \",\", \"]\" o la fine della riga; c'è " +
               namedCharacter(seen);
    // The fixed word picks numberError's underscore sentence whatever the scope is.
    if (contains(reason, "values may not begin with underscores")) return numberError("underscore", seen);
    if (contains(scope, "integer") || contains(scope, "floating-point") || scope == "value")
        return numberError(reason, seen);
    if (scope == "inline table") return "tabella fra parentesi graffe non valida; c'è " + namedCharacter(seen);
    if (contains(reason, "maximum nested value depth")) return "troppe liste una dentro l'altra";
    return "il testo non si legge come TOML";
}
