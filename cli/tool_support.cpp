#include "cli/tool_support.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/number_text.h"
#include "base/program_end.h"
#include "beam/data_file_format.h"
#include "cli/command_line.h"
#include "files/file_errors.h"
#include "files/file_slot.h"
#include "files/replacing_file.h"

namespace {
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The files of the tools are written in blocks that suit the kernel.
constexpr std::size_t toolBlockSize = 1 << 17;

std::string fileMessage(const FileError& error, const std::string& path) {
    const std::string name = error.fileName.empty() ? path : error.fileName;
    return name + ": " + kindWords(error.kind);
}
}  // namespace

std::string dataFilePath(const std::string& name) { return endsWith(name, ".cad") ? name : name + ".cad"; }

BeamData readDataFileAt(const std::string& path) {
    FileSlot slot(toolBlockSize);
    std::string bytes;
    try {
        slot.openHostForReading(path, path);
        for (int c = slot.readByte(); c >= 0; c = slot.readByte()) bytes += static_cast<char>(c);
        slot.close();
    } catch (const FileError& error) {
        throw WorkFailed(fileMessage(error, path));
    }
    BeamData beam;
    beam.options.drawShear = "S";
    beam.options.hatched = "S";
    try {
        readDataBytes(bytes, path, beam);
    } catch (const FatalError& error) {
        // Every report names the file, also one from the tables (a count beyond them).
        const std::string what = error.what();
        throw WorkFailed(what.rfind(path + ":", 0) == 0 ? what : path + ": " + what);
    }
    return beam;
}

void writeFileWhole(const std::string& path, Durability durability, const std::function<void(ByteSink&)>& write) {
    try {
        ReplacingFile file(toolBlockSize, durability);
        file.open(path, path);
        write(file.slot());
        file.finish();
        file.replaceTarget();
    } catch (const FileError& error) {
        throw WorkFailed(fileMessage(error, path));
    }
}

void saveDataFileAt(const std::string& path, const BeamData& beam) {
    writeFileWhole(path, Durability::toDisk, [&](ByteSink& out) { out.write(dataFileBytes(beam)); });
}

void writeRemakeable(const std::string& path, const std::function<void(ByteSink&)>& write) {
    writeFileWhole(path, Durability::toSystem, write);
}

int runTool(const std::string& tool, const std::function<int()>& work) {
    try {
        return work();
    } catch (const UsageError& error) {
        std::fprintf(stderr, "veldra %s: %s\nProva: veldra %s --help\n", tool.c_str(), error.what(), tool.c_str());
        return exitUsageError;
    } catch (const WorkFailed& error) {
        std::fprintf(stderr, "veldra: %s\n", error.what());
        return exitWorkFailed;
    } catch (const FileError& error) {
        std::fprintf(stderr, "veldra: %s\n", fileMessage(error, "").c_str());
        return exitWorkFailed;
    } catch (const FatalError& error) {
        std::fprintf(stderr, "veldra: %s\n", error.what());
        return exitWorkFailed;
    }
}

double parseOptionNumber(const std::string& text, const std::string& what) {
    std::string plain = text;
    std::replace(plain.begin(), plain.end(), ',', '.');
    float value = 0;
    if (!parseSingle(plain, value) || !std::isfinite(value))
        throw UsageError(what + ": \"" + text + "\" non è un numero");
    // The value as the user wrote it, not rounded to single.
    double exact = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), exact);
    return exact;
}

std::vector<double> parseNumberList(const std::string& text, const std::string& what) {
    const char separator = text.find(';') != std::string::npos ? ';' : ',';
    std::vector<double> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        numbers.push_back(parseOptionNumber(text.substr(start, end - start), what));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return numbers;
}
