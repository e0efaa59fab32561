/*
 * Turns names, numbers and files given on a command line into checked values, and turns what goes
 * wrong into a message and an exit status. Reading goes from bounded bytes to a record and then,
 * past the gate, to a model; writing goes through writeAllOrNone, which holds all the new files
 * until they can replace their targets together. The helpers throw UsageError for a bad argument
 * and WorkFailed for work that cannot be done, and runTool, which must enclose the calls, catches
 * both.
 */
#include "cli/tool_support.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "base/number_text.h"
#include "base/program_end.h"
#include "base/report_words.h"
#include "base/typed_name.h"
#include "beam/beam_gate.h"
#include "beam/data_file_format.h"
#include "beam/screen_fields.h"
#include "cli/command_line.h"
#include "files/file_errors.h"
#include "files/file_slot.h"
#include "files/replacing_file.h"
#include "platform/process.h"

namespace {
bool endsWith(const std::string& text, const std::string& end) {
    // The size test must come first: with a text shorter than the ending, the unsigned subtraction
    // would wrap and compare would throw out_of_range.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The files of the tools are written in blocks that suit the kernel.
constexpr std::size_t toolBlockSize = 1 << 17;

// The program's own reason for refusing a file, or the kind's few words.
std::string fileMessage(const FileError& error, const std::string& path) {
    // The error's own file name wins over the caller's path, which matters when several files are
    // in play, as in replaceTogether.
    const std::string name = error.fileName.empty() ? path : error.fileName;
    return name + ": " + (error.reason.empty() ? kindWords(error.kind) : error.reason);
}

std::string quotedName(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    // Comparing the normalized text also works for outputs that do not exist yet: "./a.csv" and
    // "a.csv" match without touching the disk.
    if (fs::path(a).lexically_normal() == fs::path(b).lexically_normal()) return true;
    // equivalent reports an error when a file is missing; with the error code it returns false
    // instead of throwing, so the names count as different.
    std::error_code ignored;
    return fs::equivalent(a, b, ignored);
}
std::string givenFileName(const std::string& name, const std::string& what) {
    if (name.empty()) throw UsageError(what + " vuole il nome di un file, non un nome vuoto");
    return name;
}

std::string dataFilePath(const std::string& name, const std::string& what) {
    // Called only for its refusal of an empty name, which would otherwise become the file ".cad".
    givenFileName(name, what);
    // The test is case-sensitive: "TRAVE" and "TRAVE.cad" both give "TRAVE.cad", but "TRAVE.CAD"
    // gives "TRAVE.CAD.cad".
    return endsWith(name, ".cad") ? name : name + ".cad";
}

// Read in pieces of the tools' block size, never beyond one byte more than a data
// file can hold: a larger file is refused by its size before a byte is read, and
// one whose size says nothing (a file of /proc) when the bound is passed.
std::string readSmallFileAt(const std::string& path, const char* what) {
    FileSlot slot(toolBlockSize);
    std::string bytes;
    // Builds the exception without throwing it, so both size checks share one text. Being a
    // WorkFailed, it passes by the FileError handler below unchanged.
    const auto tooLarge = [&] {
        return WorkFailed(path + ": il file supera " + std::to_string(largestDataFile) +
                          " byte: non \u00e8 " + what);
    };
    try {
        slot.openHostForReading(path, path);
        // A size that cannot be had is no failure here: the count in the loop still enforces the
        // limit.
        std::error_code unknown;
        const std::uintmax_t size = std::filesystem::file_size(path, unknown);
        if (!unknown && size > largestDataFile) throw tooLarge();
        for (int c = slot.readByte(); c >= 0; c = slot.readByte()) {
            // Tested before the byte is added, so a file of exactly largestDataFile bytes is
            // accepted and only the next byte refuses it.
            if (bytes.size() == largestDataFile) throw tooLarge();
            bytes += static_cast<char>(c);
        }
        slot.close();
    } catch (const FileError& error) {
        throw WorkFailed(fileMessage(error, path));
    }
    return bytes;
}

BeamData readDataFileAt(const std::string& path) {
    const std::string bytes = readSmallFileAt(path, "un file di dati");
    BeamData beam;
    // The defaults go in before the parse; set afterwards, they would overwrite what the file
    // says.
    setFreshDefaults(beam);
    try {
        readDataBytes(bytes, path, beam);
    } catch (const FatalError& error) {
        // Every report names the file, also one from the tables (a count beyond them).
        const std::string what = error.what();
        // rfind with position 0 asks only whether the text starts with the path, so a message
        // already beginning "TRAVE.cad:" does not get the name twice.
        throw WorkFailed(what.rfind(path + ":", 0) == 0 ? what : path + ": " + what);
    }
    if (const std::string refusal = takeAsTheScreens(beam); !refusal.empty()) throw WorkFailed(path + ": " + refusal);
    return beam;
}

BeamModel modelPastTheGate(const BeamData& record, const std::string& path, Lengths lengths) {
    if (const std::string refusal = recordRefusal(record, lengths); !refusal.empty())
        throw WorkFailed(path + ": " + refusal);
    return modelOf(record);
}

void writeAllOrNone(const std::vector<ToolOutput>& outputs) {
    std::vector<std::unique_ptr<ReplacingFile>> files;
    // Declared outside the try because the handlers use it to name the output concerned.
    std::size_t at = 0;  // the output under way, for the message
    try {
        for (at = 0; at < outputs.size(); ++at) {
            // The object is in the vector before it is opened, so if a later open throws, the
            // vector still owns all the earlier files and releases them.
            files.push_back(std::make_unique<ReplacingFile>(toolBlockSize, outputs[at].durability));
            files.back()->open(outputs[at].path, outputs[at].path);
        }
        // A second loop, not part of the first: a target that cannot be opened stops the job
        // before any write callback has run.
        for (at = 0; at < outputs.size(); ++at) {
            outputs[at].write(files[at]->slot());
            files[at]->finish();
        }
        std::vector<ReplacingFile*> finished;
        for (const auto& file : files) finished.push_back(file.get());
        // The loop leaves the index one past the last output, and the handler evaluates
        // outputs[at] even when the error carries its own file name.
        at = 0;  // a failed move names its own file
        replaceTogether(finished);
    } catch (const FileError& error) {
        throw WorkFailed(fileMessage(error, outputs[at].path));
    } catch (const std::bad_alloc&) {
        files.clear();  // the new files go before anything else is asked of the memory
        throw WorkFailed(outputs[at].path + ": " + std::string(report::outOfMemory));
    }
}

void refuseClashingOutputs(const std::string& input, const std::vector<NamedOutput>& outputs, bool mayRewriteInput) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (!mayRewriteInput && sameFile(outputs[i].path, input))
            throw UsageError(outputs[i].given + " " + quotedName(outputs[i].path) + " \u00e8 il file di dati " +
                             quotedName(input) + ": non si scrive sopra");
        // Looking only at earlier outputs compares each pair once and names the two options in the
        // order given. This check holds even when mayRewriteInput is true.
        for (std::size_t j = 0; j < i; ++j)
            if (sameFile(outputs[i].path, outputs[j].path))
                throw UsageError(outputs[j].given + " e " + outputs[i].given + " nominano lo stesso file " +
                                 quotedName(outputs[i].path));
    }
}

void saveDataFileAt(const std::string& path, const BeamData& beam) {
    // The callback holds the record by reference, which is sound because writeAllOrNone runs it
    // before returning.
    writeAllOrNone({{path, Durability::toDisk, [&](ByteSink& out) { out.write(dataFileBytes(beam)); }}});
}

ToolOutput remakeable(const std::string& path, std::function<void(ByteSink&)> write) {
    return {path, Durability::toSystem, std::move(write)};
}

int runTool(const std::string& tool, const std::function<int()>& work) {
    const auto say = [](const std::string& what) { writeStandardError(report::line(what)); };
    // A usage error returns its own status from its handler; the other handlers print and fall
    // through to exitWorkFailed. Exceptions of types not listed leave this function.
    try {
        return work();
    } catch (const UsageError& error) {
        const std::string words = std::string(report::program) + " " + tool + ": " + report::shown(error.what()) +
                                  "\nProva: veldra " + tool + " --help\n";
        writeStandardError(words);
        return exitUsageError;
    } catch (const WorkFailed& error) {
        say(error.what());
    } catch (const FileError& error) {
        say(fileMessage(error, ""));
    } catch (const FatalError& error) {
        say(error.what());
    } catch (const std::bad_alloc& error) {
        say(report::wordsFor(error));
    } catch (const std::system_error& error) {
        say(report::wordsFor(error));
    }
    return exitWorkFailed;
}

double parseOptionNumber(const std::string& text, const std::string& what) {
    std::string plain = text;
    // Turns "2,5" into "2.5"; the untouched text is kept for the message.
    std::replace(plain.begin(), plain.end(), ',', '.');
    // The single-precision value serves only as a test of the notation and of finiteness; it is
    // not what the caller receives.
    float value = 0;
    if (!parseSingle(plain, value) || !std::isfinite(value))
        throw UsageError(what + ": \"" + text + "\" non è un numero");
    // The value as the user wrote it, not rounded to single.
    double exact = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), exact);
    return exact;
}

std::vector<double> parseNumberList(const std::string& text, const std::string& what) {
    // One ";" anywhere makes it the only separator: "4,5;3" gives 4.5 and 3, while "4,5" gives 4
    // and 5.
    const char separator = text.find(';') != std::string::npos ? ';' : ',';
    std::vector<double> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // For the last piece end is npos, and substr cuts the oversized count at the end of the
        // text. After a trailing separator the piece is empty and still goes to parseOptionNumber.
        numbers.push_back(parseOptionNumber(text.substr(start, end - start), what));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return numbers;
}

double parseShift(const std::string& text) {
    const double a1 = parseOptionNumber(text, "--traslazione");
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
    if (!(a1 > 0) || !std::isfinite(a1))
        throw UsageError("--traslazione vuole una lunghezza in metri maggiore di zero, non \"" + text + "\"");
    return a1;
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // A path ending in "/" gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    // A final line end opens no further line: "a\r\n\nb\n" gives "a", "" and "b", and an empty
    // text gives no lines.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string drawingLackWords(const BeamData& beam, DxfName name) {
    // With no default case, a compiler that checks enum switches can point out a newly added
    // DrawingLack value; the return after the switch covers values outside the cases.
    switch (drawingLack(beam.options, name)) {
        case DrawingLack::none: return "";
        case DrawingLack::momentScale: return "la scala dei momenti \u00e8 zero";
        case DrawingLack::shearScale: return "la scala dei tagli \u00e8 zero";
        case DrawingLack::lengthScale: return "la scala delle lunghezze \u00e8 zero";
        case DrawingLack::dxfNameEmpty: return "il nome del file DXF \u00e8 vuoto";
        case DrawingLack::dxfNameUnusable:
            return "il nome del file DXF \"" + beam.options.dxfFileName +
                   "\" non \u00e8 un nome che il programma accetta senza -o: solo lettere e cifre, al massimo " +
                   std::to_string(dxfNameWidth) +
                   ", nella directory di lavoro (niente \"\\\", \"/\", unit\u00e0 o \"..\"): indicare il file con -o";
    }
    return "";
}
