// Corrupted data files: reading either fills the record or ends the program with
// a FatalError whose report names the file, the field and where it belongs. Any
// bytes at all are left to the libFuzzer target (tests/fuzz/fuzz_data_file.cpp);
// here every cut of the sound files, and small corruptions of the example file,
// each with the exact report it gives, read from memory and from the real disk.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam/data_file_format.h"
#include "control/file_stages.h"
#include "screens/flow_state.h"
#include "tests/support/beam_samples.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/temp_dir.h"

namespace {
// exampleBytes with the first from replaced by to.
std::string exampleWith(const std::string& from, const std::string& to) {
    std::string bytes = exampleBytes;
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
}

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
};

std::vector<Base> bases() {
    return {
        {"example", exampleBytes},
        {"no spans", dataFileBytes(BeamData{})},
        {"5 spans, 4 conditions", dataFileBytes(variedBeam(5, 4))},
        {"every span and condition", dataFileBytes(variedBeam(maxSpans, maxConditions))},
    };
}

// A small corruption of the example file and its report after "FUZZ.cad: ", or ""
// when the file is still read; then check looks at what was read.
struct Corruption {
    const char* name;
    std::string bytes;
    std::string report;
    void (*check)(const BeamData&) = nullptr;
};

const std::vector<Corruption>& corruptions() {
    static const std::vector<Corruption> table = {
        {"a nul byte inside a number", exampleWith(" 4.5 ,", std::string(" 4\0.5 ,", 7)),
         "il campo 7 non \u00e8 un numero: \"4\\x00.5\" (lunghezza della campata 2)"},
        {"a byte 0xff in place of a digit", exampleWith(" 10 ,10, 0", " 1\xff ,10, 0"),
         "il campo 9 non \u00e8 un numero: \"1\\xff\" (Q della campata 1, condizione di carico 1)"},
        {"a line feed inside a number", exampleWith(" 4.5 ,", " 4.\n5 ,"),
         "il campo 7 non \u00e8 un numero: \"4.\\x0a5\" (lunghezza della campata 2)"},
        {"a span count beyond the range of a single", exampleWith(" 2 ,2,", " 1E+39 ,2,"),
         "il campo 1 non \u00e8 un numero: \"1E+39\" (numero delle campate)"},
        // 19 spans: the lengths run on over the loads and the options to the "S".
        {"a span count of 19.9", exampleWith(" 2 ,2,", " 19.9 ,2,"),
         "il campo 27 non \u00e8 un numero: \"S\" (lunghezza della campata 12)"},
        // Every field after it moves one place forward: the name lands on the reserved value.
        {"a comma lost after the span count text", exampleWith(" 2 ,2, 1 ,", " 2 ,2 1 ,"),
         "il campo 25 non \u00e8 un numero: \"TRAVE\" (valore riservato)"},
        // A field more: the answer on the shear lands on the axis distance.
        {"a carriage return inside a number", exampleWith(" 4.5 ,", " 4\r.5 ,"),
         "il campo 28 non \u00e8 un numero: \"S\" (distanza degli assi)"},
        {"a double quote never closed", exampleWith(",TRAVE,", ",\"TRAVE,"),
         "il file finisce prima del campo 27 (risposta sul diagramma del taglio)"},
        {"the last text and the end mark lost", exampleWith(",50,EOF", ","),
         "il file finisce prima del campo 31 (testo della scala dei tagli)"},
        // No span: no length and no load is read, and the options take the next fields.
        {"a negative span count", exampleWith(" 2 ,2,", "-1 ,2,"), "",
         [](const BeamData& beam) {
             EXPECT_EQ(beam.spanCount, -1.0f);
             EXPECT_EQ(beam.options.momentScale, 5.0f);
             EXPECT_EQ(beam.options.lengthScale, 4.5f);
             EXPECT_EQ(beam.options.lengthScaleText, "4.5");
             EXPECT_EQ(beam.options.reservedValue, 10.0f);
             EXPECT_EQ(beam.options.dxfFileName, "10");
             EXPECT_EQ(beam.options.drawShear, "0 ");
             EXPECT_EQ(beam.options.axisDistance, 0.0f);
             EXPECT_EQ(beam.options.axisDistanceText, "-20 ");
             EXPECT_EQ(beam.options.shearScale, -20.0f);
             EXPECT_EQ(beam.options.shearScaleText, "10 ");
         }},
        {"a blank more before a number", exampleWith(" 4.5 ,", "  4.5 ,"), "",
         [](const BeamData& beam) { EXPECT_EQ(storedDifferences(beam, exampleBeam()), std::vector<std::string>{}); }},
    };
    return table;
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

TEST(DataFileCorruption, SmallCorruptionsOfTheExample) {
    for (const Corruption& c : corruptions()) {
        SCOPED_TRACE(c.name);
        BeamData beam = variedBeam(7, 3);
        const std::string report = readInto(beam, c.bytes);
        EXPECT_EQ(report, c.report.empty() ? "" : "FUZZ.cad: " + c.report);
        if (report.empty() && c.check) c.check(beam);
    }
}

// The same reader behind the file slot: the corrupted files on the disk, read
// through readDataFile, give the same report with the file's name and fill the
// record alike. No handled file error may occur, so no key is queued.
TEST(DataFileCorruption, CorruptedFilesOnTheDisk) {
    TempDir dir;
    ScriptedTerminal terminal;
    TextScreen screen(terminal);
    FlowState flow;
    for (const Corruption& c : corruptions()) {
        SCOPED_TRACE(c.name);
        writeWholeFile(dir.file("FUZZ.cad"), c.bytes);
        BeamData fromFile = variedBeam(7, 3);
        fromFile.loadFileName = dir.file("FUZZ");
        std::string report;
        try {
            readDataFile(screen, fromFile, flow);
        } catch (const FatalError& error) {
            report = error.what();
        }
        EXPECT_EQ(report, c.report.empty() ? "" : dir.file("FUZZ.cad") + ": " + c.report);
        if (report.empty() && c.check) c.check(fromFile);
    }
    EXPECT_EQ(terminal.toneCount(), 0u);
}
