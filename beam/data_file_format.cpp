#include "beam/data_file_format.h"

#include <cmath>
#include <type_traits>

#include "base/number_text.h"
#include "base/program_end.h"
#include "base/report_words.h"
#include "beam/beam_gate.h"
#include "beam/data_file_fields.h"

namespace {
// ---------------------------------------------------------------------------
// Writing: the bytes of each group. A number is its formatSingle text and one
// blank, a text is written as held; every field is followed by a comma.

void putNumber(std::string& out, float value) {
    out += formatSingle(value);
    out += " ,";
}

// A text that would not read back as it is written: one that begins with a blank
// (skipped before a field) or a double quote, or holds a comma or a carriage
// return (either ends a field). The reader takes a text in double quotes whole.
bool needsQuotes(const std::string& text) {
    return (!text.empty() && (text.front() == ' ' || text.front() == '"')) ||
           text.find_first_of(",\r") != std::string::npos;
}

// Such a text is written between double quotes, without the double quotes it
// held, which no quoted text can read back (no text the reader hands back holds
// one with the rest); every other text as it is held, so the files the screens
// write stay as they were.
void putText(std::string& out, const std::string& text) {
    if (needsQuotes(text)) {
        out += '"';
        for (char c : text)
            if (c != '"') out += c;
        out += '"';
    } else {
        out += text;
    }
    out += ',';
}

// The bytes of one group: every field it visits, in order.
template <class VisitGroup>
std::string groupBytes(VisitGroup&& visitGroup) {
    std::string out;
    visitGroup([&](const FieldName&, const auto& value) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, float>)
            putNumber(out, value);
        else
            putText(out, value);
    });
    return out;
}

const std::string endMark = "EOF";

// ---------------------------------------------------------------------------
// Reading: fields one after another from a byte source (-1 at its end).

std::string describe(const FieldName& name) { return report::fieldPlace(name.reportName, name.span, name.condition); }

// A number text longer than this is no number the program writes; reading stops
// there instead of gathering an endless run of bytes.
constexpr std::size_t longestNumberText = 64;

// A number as the file can hold it: the single its seven-digit text reads back
// as. A text of more digits names a single that no file can hold, and would be
// written back as another; the numbers the program writes are kept as they are.
float asWritten(float value) {
    const std::string text = formatSingle(value);
    float held = value;
    parseSingle(std::string_view(text).substr(text.front() == ' ' ? 1 : 0), held);
    return held;
}

constexpr int endOfFile = -1;
constexpr int blank = ' ';
constexpr int comma = ',';
constexpr int carriageReturn = '\r';
constexpr int lineFeed = '\n';
constexpr int doubleQuote = '"';

// Bytes held in memory, handed out without a call through std::function: the
// tools read every data file this way, and a call per byte was most of the reading.
class HeldBytes {
public:
    explicit HeldBytes(std::string_view bytes) : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}
    int operator()() { return next_ != end_ ? static_cast<unsigned char>(*next_++) : -1; }

private:
    const char* next_;
    const char* end_;
};

template <class Source>
class FieldReader {
public:
    FieldReader(Source source, std::string fileName) : source_(std::move(source)), fileName_(std::move(fileName)) {}

    float number(const FieldName& name) {
        beginField(name, true);
        std::string digits;
        while (peek() != endOfFile && peek() != blank && peek() != comma && peek() != carriageReturn) {
            digits += static_cast<char>(take());
            if (digits.size() > longestNumberText) notANumber(name, digits);
        }
        endField();
        float value = 0;
        if (!parseSingle(digits, value) || !std::isfinite(value)) notANumber(name, digits);
        return asWritten(value);
    }

    std::string text(const FieldName& name) {
        beginField(name, false);
        std::string text;
        if (peek() == doubleQuote) {
            take();
            for (int c = take(); c != endOfFile && c != doubleQuote; c = take())
                if (c != lineFeed) text += static_cast<char>(c);
            endField();
        } else {
            for (int c = take(); c != endOfFile && c != comma && c != carriageReturn; c = take())
                if (c != lineFeed) text += static_cast<char>(c);
        }
        return text;
    }

private:
    // No data file holds more bytes than largestDataFile: reading stops there
    // instead of gathering an endless text.
    int peek() {
        if (lookahead_ == noLookahead) {
            lookahead_ = source_();
            if (lookahead_ != endOfFile && ++bytesRead_ > largestDataFile)
                throw FatalError(fileName_ + ": il file supera " + std::to_string(largestDataFile) +
                                 " byte: non \u00e8 un file di dati");
        }
        return lookahead_;
    }

    int take() {
        const int c = peek();
        lookahead_ = noLookahead;
        return c;
    }

    // Skips what may stand before a field: blanks, and the line feed left over
    // from a line break. Before a number also a carriage return, which could
    // only give an empty number. At the end of the file no field can begin.
    void beginField(const FieldName& name, bool isNumber) {
        ++fieldNumber_;
        while (peek() == blank || peek() == lineFeed || (isNumber && peek() == carriageReturn)) take();
        if (peek() == endOfFile)
            throw FatalError(fileName_ + ": " + report::fileEndsBeforeField(fieldNumber_) + " " + describe(name));
    }

    // After a number or a quoted text: blanks, then one comma or one line break.
    void endField() {
        while (peek() == blank) take();
        if (peek() == comma) {
            take();
        } else if (peek() == carriageReturn) {
            take();
            if (peek() == lineFeed) take();
        }
    }

    [[noreturn]] void notANumber(const FieldName& name, const std::string& digits) const {
        throw FatalError(fileName_ + ": " + report::fieldIsNotANumber(fieldNumber_) + ": " + report::quotedBytes(digits) + " " +
                         describe(name));
    }

    static constexpr int noLookahead = -2;

    Source source_;
    std::string fileName_;
    int lookahead_ = noLookahead;
    std::size_t bytesRead_ = 0;
    int fieldNumber_ = 0;
};

// Reads every field one group visits, in order.
template <class Source, class VisitGroup>
void readGroup(FieldReader<Source>& in, VisitGroup&& visitGroup) {
    visitGroup([&](const FieldName& place, auto& value) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, float>)
            value = in.number(place);
        else
            value = in.text(place);
    });
}

// A count whose loop would reach past its table ends the reading with the words
// the gate gives any count it refuses, in place of the index of the first entry
// beyond it: the same count message for 20 as for 0.
void refuseCountsBeyondTheTables(const BeamData& beam, const std::string& fileName) {
    if (beam.spanCount >= maxSpans + 1) throw FatalError(fileName + ": " + spanCountRule());
    if (beam.spanCount >= 1 && beam.conditionCount >= maxConditions + 1)
        throw FatalError(fileName + ": " + conditionCountRule());
}

// Every group in file order, each read by readOne, the counts checked once read.
template <class ReadOne>
void readAllGroups(BeamData& beam, const std::string& fileName, ReadOne&& readOne) {
    bool countsRead = false;
    forEachGroup(beam, [&](auto&& visitGroup) {
        readOne(visitGroup);
        if (!countsRead) refuseCountsBeyondTheTables(beam, fileName);
        countsRead = true;
    });
}
}  // namespace

void writeDataGroups(const BeamData& beam, const std::function<void(std::string_view)>& put) {
    forEachGroup(beam, [&](auto&& visitGroup) { put(groupBytes(visitGroup)); });
    put(endMark);
}

std::string dataFileBytes(const BeamData& beam) {
    std::string bytes;
    writeDataGroups(beam, [&](std::string_view group) { bytes += group; });
    return bytes;
}

void readDataGroups(const ByteSource& source, const std::string& fileName, BeamData& beam, const GroupStep& runStep) {
    FieldReader<const ByteSource&> in(source, fileName);
    readAllGroups(beam, fileName, [&](auto&& visitGroup) { runStep([&] { readGroup(in, visitGroup); }); });
}

void readDataBytes(std::string_view bytes, const std::string& fileName, BeamData& beam) {
    FieldReader<HeldBytes> in(HeldBytes(bytes), fileName);
    readAllGroups(beam, fileName, [&](auto&& visitGroup) { readGroup(in, visitGroup); });
}
