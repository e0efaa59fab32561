#include "beam/data_file.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "control/file_errors.h"
#include "control/file_slot.h"
#include "drawing/number_text.h"

namespace {
// ---------------------------------------------------------------------------
// The loops over the tables, shared by writing and reading. The bound is the
// count as it stands when the loop starts; the counters are singles like every
// number of the program, and a count beyond a table ends the program at the
// first entry beyond it (the tables check every index).

template <class Each>
void forEachSpan(float spans, Each each) {
    for (float s = 1; s <= spans; s += 1) each(static_cast<int>(s));
}

template <class Each>
void forEachLoad(float spans, float conditions, Each each) {
    // With no span there is nothing to visit in any condition, however many
    // conditions there are: skipping them keeps a huge count from looping for ever.
    if (!(spans >= 1)) return;
    for (float c = 1; c <= conditions; c += 1)
        for (float s = 1; s <= spans; s += 1) each(static_cast<int>(s), static_cast<int>(c));
}

// ---------------------------------------------------------------------------
// Writing: the bytes of each group. A number is its formatSingle text and one
// blank, a text is written as held; every field is followed by a comma.

void putNumber(std::string& out, float value) {
    out += formatSingle(value);
    out += " ,";
}

void putText(std::string& out, const std::string& text) {
    out += text;
    out += ',';
}

std::string countsGroup(const BeamData& beam) {
    std::string out;
    putNumber(out, beam.spanCount);
    putText(out, beam.spanCountText);
    putNumber(out, beam.conditionCount);
    putText(out, beam.conditionCountText);
    return out;
}

std::string spanLengthGroup(const BeamData& beam, int span) {
    std::string out;
    putNumber(out, beam.spanLength[span]);
    putText(out, beam.spanLengthText[span]);
    return out;
}

std::string loadGroup(const BeamData& beam, int span, int condition) {
    const SpanLoad& load = beam.loads(span, condition);
    std::string out;
    putNumber(out, load.q);
    putText(out, load.qText);
    putNumber(out, load.ms);
    putText(out, load.msText);
    putNumber(out, load.md);
    putText(out, load.mdText);
    return out;
}

// hatched is not stored.
std::string optionsGroup(const BeamData& beam) {
    const DrawingOptions& o = beam.options;
    std::string out;
    putNumber(out, o.momentScale);
    putText(out, o.momentScaleText);
    putNumber(out, o.lengthScale);
    putText(out, o.lengthScaleText);
    putNumber(out, o.reservedValue);
    putText(out, o.dxfFileName);
    putText(out, o.drawShear);
    putNumber(out, o.axisDistance);
    putText(out, o.axisDistanceText);
    putNumber(out, o.shearScale);
    putText(out, o.shearScaleText);
    return out;
}

const std::string endMark = "EOF";

// Hands the groups to put in file order, one call per step of the writing.
template <class Put>
void writeGroups(const BeamData& beam, Put put) {
    put([&] { return countsGroup(beam); });
    const float spans = beam.spanCount;
    const float conditions = beam.conditionCount;
    forEachSpan(spans, [&](int s) { put([&] { return spanLengthGroup(beam, s); }); });
    forEachLoad(spans, conditions, [&](int s, int c) { put([&] { return loadGroup(beam, s, c); }); });
    put([&] { return optionsGroup(beam); });
    put([&] { return endMark; });
}

// ---------------------------------------------------------------------------
// Reading: fields one after another from a byte source (-1 at its end).

using ByteSource = std::function<int()>;

// Which field is being read, for the report of a bad file.
struct FieldName {
    const char* field;
    int span = 0;
    int condition = 0;
};

std::string describe(const FieldName& name) {
    std::string text = name.field;
    if (name.span > 0) text += " of span " + std::to_string(name.span);
    if (name.condition > 0) text += " in load condition " + std::to_string(name.condition);
    return text;
}

// The bytes of a bad field as the report shows them: printable characters as
// they are, others as \xNN, and no more than a line's worth.
std::string quoted(const std::string& bytes) {
    constexpr std::size_t shown = 40;
    std::string text = "\"";
    for (std::size_t i = 0; i < bytes.size() && i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            text += static_cast<char>(c);
        } else {
            static const char digits[] = "0123456789abcdef";
            text += "\\x";
            text += digits[c >> 4];
            text += digits[c & 15];
        }
    }
    if (bytes.size() > shown) text += "...";
    return text + "\"";
}

// A number text longer than this is no number the program writes; reading stops
// there instead of gathering an endless run of bytes.
constexpr std::size_t longestNumberText = 64;

constexpr int endOfFile = -1;
constexpr int blank = ' ';
constexpr int comma = ',';
constexpr int carriageReturn = '\r';
constexpr int lineFeed = '\n';
constexpr int doubleQuote = '"';

class FieldReader {
public:
    FieldReader(ByteSource source, std::string fileName)
        : source_(std::move(source)), fileName_(std::move(fileName)) {}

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
        return value;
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
    int peek() {
        if (!lookahead_) lookahead_ = source_();
        return *lookahead_;
    }

    int take() {
        const int c = peek();
        lookahead_.reset();
        return c;
    }

    // Skips what may stand before a field: blanks, and the line feed left over
    // from a line break. Before a number also a carriage return, which could
    // only give an empty number. At the end of the file no field can begin.
    void beginField(const FieldName& name, bool isNumber) {
        ++fieldNumber_;
        while (peek() == blank || peek() == lineFeed || (isNumber && peek() == carriageReturn)) take();
        if (peek() == endOfFile)
            throw FatalError(fileName_ + ": input past end of file at field " + std::to_string(fieldNumber_) +
                             " (" + describe(name) + ")");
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
        throw FatalError(fileName_ + ": field " + std::to_string(fieldNumber_) + " is not a number: " +
                         quoted(digits) + " (" + describe(name) + ")");
    }

    ByteSource source_;
    std::string fileName_;
    std::optional<int> lookahead_;
    int fieldNumber_ = 0;
};

void readCounts(FieldReader& in, BeamData& beam) {
    beam.spanCount = in.number({"spanCount"});
    beam.spanCountText = in.text({"spanCountText"});
    beam.conditionCount = in.number({"conditionCount"});
    beam.conditionCountText = in.text({"conditionCountText"});
}

// The entry is looked up before its fields are read, so a count beyond the table
// ends the program at that entry whatever the file holds there.
void readSpanLength(FieldReader& in, BeamData& beam, int span) {
    float& length = beam.spanLength[span];
    std::string& lengthText = beam.spanLengthText[span];
    length = in.number({"spanLength", span});
    lengthText = in.text({"spanLengthText", span});
}

void readLoad(FieldReader& in, BeamData& beam, int span, int condition) {
    SpanLoad& load = beam.loads(span, condition);
    load.q = in.number({"q", span, condition});
    load.qText = in.text({"qText", span, condition});
    load.ms = in.number({"ms", span, condition});
    load.msText = in.text({"msText", span, condition});
    load.md = in.number({"md", span, condition});
    load.mdText = in.text({"mdText", span, condition});
}

void readOptions(FieldReader& in, BeamData& beam) {
    DrawingOptions& o = beam.options;
    o.momentScale = in.number({"momentScale"});
    o.momentScaleText = in.text({"momentScaleText"});
    o.lengthScale = in.number({"lengthScale"});
    o.lengthScaleText = in.text({"lengthScaleText"});
    o.reservedValue = in.number({"reservedValue"});
    o.dxfFileName = in.text({"dxfFileName"});
    o.drawShear = in.text({"drawShear"});
    o.axisDistance = in.number({"axisDistance"});
    o.axisDistanceText = in.text({"axisDistanceText"});
    o.shearScale = in.number({"shearScale"});
    o.shearScaleText = in.text({"shearScaleText"});
}

// Runs the reading groups in file order, each as one step; the loops are bounded
// by the counts just read. "EOF" is never read.
template <class RunStep>
void readGroups(FieldReader& in, BeamData& beam, RunStep runStep) {
    runStep([&] { readCounts(in, beam); });
    forEachSpan(beam.spanCount, [&](int s) { runStep([&] { readSpanLength(in, beam, s); }); });
    forEachLoad(beam.spanCount, beam.conditionCount,
                [&](int s, int c) { runStep([&] { readLoad(in, beam, s, c); }); });
    runStep([&] { readOptions(in, beam); });
}

// ---------------------------------------------------------------------------
// Saving without losing the previous file.

// Follows symbolic links from path to the name they finally lead to; nothing when
// the links go round in a loop or cannot be read.
std::optional<std::string> followLinks(std::string path) {
    constexpr int mostLinks = 40;  // as many as the system itself follows
    for (int hop = 0; hop <= mostLinks; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code error;
        std::string target = std::filesystem::read_symlink(path, error).string();
        if (error || target.empty()) return std::nullopt;
        if (target.front() != '/') {
            // A relative link counts from the directory that holds it.
            const std::size_t slash = path.rfind('/');
            target = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + target;
        }
        path = target;
    }
    return std::nullopt;
}

// The temporary file of a save: removed unless it was moved over the target,
// also when the program ends in the middle of the save.
struct TemporaryFile {
    std::string name;  // a path of this machine; empty while there is none
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!name.empty()) removeFileQuietly(name);
    }
};

// The opening step of a save. A regular file (or one still to be created) is
// written under a temporary name beside the file the name finally leads to;
// anything else (a device, a loop of links) is opened in place, where opening
// reports what is wrong with it. finalName is the file the temporary one replaces.
void openForSaving(FileSlot& slot, const std::string& typedName, TemporaryFile& temporary,
                   std::string& finalName) {
    const std::optional<std::string> target = followLinks(hostPathOf(typedName));
    struct stat info {};
    const bool exists = target && ::stat(target->c_str(), &info) == 0;
    if (!target || (exists && !S_ISREG(info.st_mode))) {
        slot.createForWriting(typedName);
        return;
    }
    // Renaming needs only the directory's permission: a file the user may not
    // write is refused as opening it for writing would refuse it.
    if (exists && ::access(target->c_str(), W_OK) != 0)
        throw FileError(kindForErrno(errno, *target), typedName, std::strerror(errno));

    const std::string temporaryName = *target + ".tmp-" + std::to_string(::getpid());
    try {
        slot.createHostFile(temporaryName, typedName);
    } catch (const FileError& error) {
        // A directory that takes no new file, holding a file that may be written:
        // that file can only be written in place.
        if (!exists || error.kind != FileErrorKind::pathFileAccessError) throw;
        slot.createForWriting(typedName);
        return;
    }
    temporary.name = temporaryName;
    finalName = *target;
    if (exists) ::chmod(temporaryName.c_str(), info.st_mode & 07777);  // the new file keeps the old one's permissions
}
}  // namespace

std::string dataFileBytes(const BeamData& beam) {
    std::string bytes;
    writeGroups(beam, [&](const auto& group) { bytes += group(); });
    return bytes;
}

void readDataBytes(std::string_view bytes, const std::string& fileName, BeamData& beam) {
    std::size_t next = 0;
    FieldReader in([&]() -> int { return next < bytes.size() ? static_cast<unsigned char>(bytes[next++]) : endOfFile; },
                   fileName);
    readGroups(in, beam, [](const auto& step) { step(); });
}

void writeDataFile(TextScreen& screen, const BeamData& beam, const FlowState& flow) {
    const std::string name = beam.saveFileName + ".cad";
    TemporaryFile temporary;  // declared before the slot, so the file is closed before it is removed
    std::string finalName;
    FileSlot slot;
    // Nothing more is written when the file cannot be opened.
    if (!runFileStep(screen, flow, [&] { openForSaving(slot, name, temporary, finalName); })) return;

    bool everyStepWritten = true;
    const auto step = [&](const std::function<void()>& work) {
        if (!runFileStep(screen, flow, work)) everyStepWritten = false;
    };
    writeGroups(beam, [&](const auto& group) { step([&] { slot.write(group()); }); });
    step([&] {
        slot.flush();
        slot.close();
    });
    // The earlier file is replaced only by a complete copy; after any failure the
    // temporary file goes and the earlier file stays as it was.
    if (everyStepWritten && !temporary.name.empty())
        step([&] {
            replaceFile(temporary.name, finalName, name);
            temporary.name.clear();
        });
}

void readDataFile(TextScreen& screen, BeamData& beam, const FlowState& flow) {
    const std::string name = beam.loadFileName + ".cad";
    FileSlot slot;
    // The record keeps its values when the file cannot be opened.
    if (!runFileStep(screen, flow, [&] { slot.openForReading(name); })) return;
    FieldReader in([&slot] { return slot.readByte(); }, name);
    readGroups(in, beam, [&](const std::function<void()>& step) { runFileStep(screen, flow, step); });
    runFileStep(screen, flow, [&] { slot.close(); });
}
