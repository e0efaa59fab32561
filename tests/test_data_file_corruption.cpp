// Whatever bytes a data file holds, reading it either fills the record or ends
// the program with a FatalError: no crash, no hang, no access outside the tables.
// Seeded mutations of sound files, so every run tries the same files; under the
// sanitizers any read out of bounds or undefined behaviour fails the run.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "beam/data_file_format.h"
#include "control/file_stages.h"
#include "tests/support/beam_samples.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/temp_dir.h"

namespace {
// Bytes that mean something to the reader, and a few that mean nothing.
const std::string telling = std::string(",  \r\n\"-+.eE0123456789", 21) + std::string("\0\x1a\xff", 3);

// Number texts that stress the counts.
const char* const countTexts[] = {"0", "1", "19", "20", "57", "58", "-1", "2.5", "19.9", "1E+30",
                                  "16777217", "3.4E+38", "1E-45", ".", "E", "--1", "1e", "nan", "inf"};

struct Mutator {
    std::mt19937 random;

    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }
    char anyByte() { return static_cast<char>(below(256)); }
    char tellingByte() { return telling[below(telling.size())]; }

    void mutate(std::string& bytes) {
        const std::size_t at = below(bytes.size() + 1);
        switch (below(8)) {
            case 0:
                if (at < bytes.size()) bytes[at] = anyByte();
                break;
            case 1:
                if (at < bytes.size()) bytes[at] = tellingByte();
                break;
            case 2: bytes.insert(at, 1, tellingByte()); break;
            case 3: bytes.erase(at, below(16) + 1); break;
            case 4: bytes.resize(at); break;
            case 5: {  // a piece of the file repeated somewhere else
                const std::size_t from = below(bytes.size() + 1);
                const std::string piece = bytes.substr(from, below(64) + 1);
                bytes.insert(below(bytes.size() + 1), piece);
                break;
            }
            case 6: {  // the first or the third field, a count, replaced
                const std::size_t comma = bytes.find(',');
                const std::size_t second = comma == std::string::npos ? comma : bytes.find(',', comma + 1);
                const std::size_t start = below(2) == 0 || second == std::string::npos ? 0 : second + 1;
                const std::size_t end = bytes.find(',', start);
                bytes.replace(start, end == std::string::npos ? bytes.size() - start : end - start,
                              std::string(" ") + countTexts[below(std::size(countTexts))] + " ");
                break;
            }
            default:
                if (at < bytes.size()) bytes[at] ^= static_cast<char>(1 << below(8));
                break;
        }
    }
};

// Reads the bytes into a record that already holds values; returns the report of
// a bad file, or "" when the file was read. Anything but a FatalError escapes.
std::string readInto(BeamData& beam, const std::string& bytes) {
    try {
        readDataBytes(bytes, "FUZZ.cad", beam);
        return "";
    } catch (const FatalError& error) {
        return error.what();
    }
}

// What a file that was read must leave behind: counts that the tables could
// hold (else the reading would have reached an entry beyond them), and a record
// the writer can write again.
void checkReadRecord(const BeamData& beam, const std::string& name) {
    EXPECT_FALSE(beam.spanCount >= maxSpans + 1) << name << ": spanCount " << beam.spanCount;
    if (beam.spanCount >= 1) {
        EXPECT_FALSE(beam.conditionCount >= maxConditions + 1) << name << ": conditionCount " << beam.conditionCount;
    }
    EXPECT_NO_THROW(dataFileBytes(beam)) << name;
}

struct Base {
    const char* name;
    std::string bytes;
    int mutations;  // how many mutated files are made of it
};

std::vector<Base> bases() {
    return {
        {"example", exampleBytes, 30000},
        {"no spans", dataFileBytes(BeamData{}), 10000},
        {"5 spans, 4 conditions", dataFileBytes(variedBeam(5, 4)), 20000},
        {"every span and condition", dataFileBytes(variedBeam(maxSpans, maxConditions)), 300},
    };
}

std::string describeBytes(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes.substr(0, 300)) {
        if (c >= 32 && c < 127) {
            text += static_cast<char>(c);
        } else {
            text += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        }
    }
    return text;
}
}  // namespace

TEST(DataFileCorruption, EveryTruncationOfASoundFile) {
    for (const Base& base : bases()) {
        if (base.bytes.size() > 20000) continue;
        int reports = 0;
        for (std::size_t length = 0; length <= base.bytes.size(); ++length) {
            BeamData beam = variedBeam(7, 3);
            const std::string cut = base.bytes.substr(0, length);
            const std::string report = readInto(beam, cut);
            if (!report.empty()) {
                ++reports;
                // A cut inside an exponent leaves a number text such as "1E-".
                const bool expected = report.rfind("FUZZ.cad: il file finisce prima del campo ", 0) == 0 ||
                                      report.rfind("FUZZ.cad: il campo ", 0) == 0;
                EXPECT_TRUE(expected) << base.name << " cut to " << length << " bytes: " << report;
            } else {
                checkReadRecord(beam, std::string(base.name) + " cut to " + std::to_string(length));
            }
        }
        // Only a cut inside the last text field or the end mark still reads.
        EXPECT_GT(reports, static_cast<int>(base.bytes.size()) - 10) << base.name;
    }
}

TEST(DataFileCorruption, SeededMutationsNeverCrashOrHang) {
    Mutator mutator{std::mt19937(20240611)};
    int read = 0;
    int reported = 0;
    for (const Base& base : bases()) {
        for (int i = 0; i < base.mutations; ++i) {
            std::string bytes = base.bytes;
            const std::size_t rounds = mutator.below(4) + 1;
            for (std::size_t r = 0; r < rounds; ++r) mutator.mutate(bytes);
            const std::string name = std::string(base.name) + " mutation " + std::to_string(i);
            BeamData beam = variedBeam(7, 3);
            try {
                if (readInto(beam, bytes).empty()) {
                    ++read;
                    checkReadRecord(beam, name);
                } else {
                    ++reported;
                }
            } catch (const std::exception& error) {
                ADD_FAILURE() << name << " threw " << error.what() << " on " << describeBytes(bytes);
            }
            if (::testing::Test::HasFailure()) return;  // one broken file is enough to look at
        }
    }
    // Both outcomes occur, so the mutations reach past the first field.
    EXPECT_GT(read, 1000);
    EXPECT_GT(reported, 1000);
}

// The same reader behind the file slot: mutated files on the disk, read through
// readDataFile. No handled file error may occur, so no key is queued.
TEST(DataFileCorruption, MutatedFilesOnTheDisk) {
    TempDir dir;
    ScriptedTerminal terminal;
    TextScreen screen(terminal);
    FlowState flow;
    Mutator mutator{std::mt19937(77)};
    const std::string sound = dataFileBytes(variedBeam(5, 4));
    for (int i = 0; i < 2000; ++i) {
        std::string bytes = sound;
        for (int r = 0; r < 3; ++r) mutator.mutate(bytes);
        writeWholeFile(dir.file("FUZZ.cad"), bytes);
        BeamData fromFile = variedBeam(7, 3);
        BeamData fromBytes = variedBeam(7, 3);
        fromFile.loadFileName = dir.file("FUZZ");
        std::string fileReport;
        try {
            readDataFile(screen, fromFile, flow);
        } catch (const FatalError& error) {
            fileReport = error.what();
        }
        const std::string bytesReport = readInto(fromBytes, bytes);
        // The same outcome as from memory, the name aside.
        EXPECT_EQ(fileReport.empty(), bytesReport.empty()) << "file " << i << ": " << fileReport << " / " << bytesReport;
        if (fileReport.empty() && bytesReport.empty()) {
            EXPECT_EQ(dataFileBytes(fromFile), dataFileBytes(fromBytes)) << "file " << i;
        }
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(terminal.toneCount(), 0u);
}
