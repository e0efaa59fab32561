// The DXF writer on real files in a temporary directory: byte-exact drawings, an
// independent second writer (tests/reference/dxf_reference.py) and a real DXF reader
// (ezdxf) to check against, and the failures of a full disk and a missing path.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "screens/flow_state.h"
#include "tests/support/beam_samples.h"
#include "files/file_slot.h"
#include "control/file_stages.h"
#include "drawing/dxf_writer.h"
#include "screen/keys.h"
#include "tests/support/full_disk.h"
#include "tests/support/key_texts.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/outside_programs.h"
#include "tests/support/temp_dir.h"

namespace {

// Most tests here follow one path: a BeamData is filled, its file name is pointed into a TempDir
// without an extension, DrawingRun passes it to writeDrawing, and the resulting .DXF file is read
// back whole. Two tests instead drive DxfWriter directly on a FileSlot, to check one segment at a
// time. linesOf and entitiesOf cut a drawing into text, so coordinates are compared as written and
// not as numbers. For runs that must fail, the Enter key is queued before the drawing starts,
// since the error prompt consumes it. randomBeam and beamJson hand one and the same beam to this
// writer and to the Python reference.
const std::filesystem::path fixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";

// One span of 4 m, Q = 10 kN/m, moment scale 10, length scale 50, nothing else.
BeamData workedExampleBeam(const std::string& name) {
    // Spans and conditions are numbered from 1. With shear and hatching off, only the moment axis,
    // the curve and two closing lines remain, which keeps the expected entities few enough to
    // check by hand.
    BeamData beam;
    beam.spanCount = 1;
    beam.conditionCount = 1;
    beam.spanLength[1] = 4;
    beam.loads(1, 1) = {10, "10", 0, "0", 0, "0"};
    beam.options.momentScale = 10;
    beam.options.lengthScale = 50;
    beam.options.drawShear = "N";
    beam.options.hatched = "N";
    beam.options.dxfFileName = name;
    return beam;
}

// The member order matters: members are built in the order they are declared, and screen is
// constructed from terminal.
struct DrawingRun {
    ScriptedTerminal terminal;
    TextScreen screen{terminal};
    FlowState flow;

    void draw(const BeamData& beam) { writeDrawing(screen, beam, flow); }
};

// getline drops the LF but keeps a CR, and a final LF adds no empty line, so line counts come out
// exact.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The four coordinate lines of every LINE entity, in file order.
std::vector<std::vector<std::string>> entitiesOf(const std::string& bytes) {
    const std::vector<std::string> lines = linesOf(bytes);
    std::vector<std::vector<std::string>> entities;
    // The first 4 lines are the section header, and each entity then takes 12: the type pair, the
    // layer pair and four code and value pairs. The values of x1, y1, x2 and y2 therefore sit at
    // offsets 5, 7, 9 and 11. The loop ends at the trailer, which is too short and not a LINE, and
    // an empty file gives no entities.
    for (std::size_t i = 4; i + 12 <= lines.size() && lines[i + 1] == "LINE"; i += 12)
        entities.push_back({lines[i + 5], lines[i + 7], lines[i + 9], lines[i + 11]});
    return entities;
}

// The iterator's own descriptor may be counted too, but equally in each call, so the result is
// only good for comparing two counts.
std::size_t openDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(DxfWriter, WritesTheWorkedExampleByteForByte) {
    TempDir dir;
    DrawingRun run;
    run.draw(workedExampleBeam(dir.file("EXAMPLE")));
    const std::string bytes = readWholeFile(dir.file("EXAMPLE.DXF"));

    EXPECT_EQ(bytes.substr(0, 21), "0\nSECTION\n2\nENTITIES\n");
    const std::string axis("\x30\x0A\x4C\x49\x4E\x45\x0A\x38\x0A\x30\x0A\x31\x30\x0A\x20\x30\x0A\x32\x30\x0A\x35\x30"
                           "\x0A\x31\x31\x0A\x34\x30\x30\x0A\x32\x31\x0A\x35\x30\x0A");
    // Checks the literal itself first, so that a slip in the escapes is not mistaken for a wrong
    // drawing.
    ASSERT_EQ(axis.size(), 36u);
    EXPECT_EQ(bytes.substr(21, 36), axis) << "the moment axis, the first entity";

    const auto entities = entitiesOf(bytes);
    // 1 axis + 80 curve pieces + 2 closing lines = 83; the 4 m span is cut into pieces of 0.05 m,
    // each 5 units wide.
    ASSERT_EQ(entities.size(), 83u);
    // At x = 0.05 m the moment is 10 * 0.05 * 3.95 / 2 = 0.9875 kNm. At 5 units per kNm that is
    // 4.9375 below the axis at 50, so 45.0625, written as 45.063.
    EXPECT_EQ(entities[1], (std::vector<std::string>{" 0", "50", "5", "45.063"})) << "first curve piece";
    // Piece 40 ends at midspan, 40 * 5 = 200, where the moment is 10 * 4 * 4 / 8 = 20 kNm and the
    // curve lies at 50 - 100 = -50.
    EXPECT_EQ(entities[40][2], "200");
    EXPECT_EQ(entities[40][3], "-50");
    // By symmetry this is the height of the first piece, yet the last digit is 2 and not 3: the
    // value lies on a rounding tie and the single precision result falls just below it. The
    // expected text keeps that difference.
    EXPECT_EQ(entities[80], (std::vector<std::string>{"395", "45.062", "400", "50"})) << "last curve piece";
    EXPECT_EQ(entities[82], (std::vector<std::string>{"400", "50", "400", "50"})) << "closing line at the end";

    const std::string tail("\x30\x0A\x45\x4E\x44\x53\x45\x43\x0A\x30\x0A\x45\x4F\x46\x0D\x0A");
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(bytes.substr(bytes.size() - 16), tail);
    EXPECT_EQ(linesOf(bytes).size(), 4 + 83 * 12 + 4u) << "header, 83 entities, trailer and nothing else";
    // find returns the first CR, so one at size - 2 also proves that no earlier line has any.
    EXPECT_EQ(bytes.find('\r'), bytes.size() - 2) << "CR only before the last LF";
    EXPECT_EQ(run.flow.elapsedTimeText, "00:00:00");
    EXPECT_EQ(run.terminal.toneCount(), 0u);
}

TEST(DxfWriter, WritesTheOverviewBeamAsTheFixture) {
    // 2 spans of 5 m and 4.5 m, one condition, hatching and shear, TRAVE.
    TempDir dir;
    BeamData beam = exampleBeam();
    beam.options.dxfFileName = dir.file("TRAVE");
    DrawingRun run;
    run.draw(beam);
    // The fixture is found through __FILE__, so the source tree must be reachable under the path
    // it was compiled from.
    const std::string expected = readWholeFile((fixtures / "TRAVE.DXF").string());
    ASSERT_FALSE(expected.empty());
    // EXPECT_TRUE on the comparison keeps a mismatch from printing both whole files.
    EXPECT_TRUE(readWholeFile(dir.file("TRAVE.DXF")) == expected) << "differs from tests/fixtures/TRAVE.DXF";
}

TEST(DxfWriter, EmptiesAnExistingFileAndAppendsTheExtensionUnchanged) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    // The old content is far longer than the new drawing, and a drawing contains no lower-case x,
    // so any byte left over from it shows up.
    writeWholeFile(dir.file("sub/trave.DXF"), std::string(50000, 'x'));
    DrawingRun run;
    // Directories are typed with "\".
    run.draw(workedExampleBeam(dir.path().string() + "\\sub\\trave"));
    const std::string bytes = readWholeFile(dir.file("sub/trave.DXF"));
    EXPECT_EQ(bytes.find('x'), std::string::npos);
    EXPECT_EQ(entitiesOf(bytes).size(), 83u);
    // Listed, not looked up: a file system that ignores case would find "trave.dxf".
    EXPECT_EQ(filesIn(dir.path() / "sub"), std::vector<std::string>{"trave.DXF"});
}

TEST(DxfWriter, WriteLineRoundsItsValuesInPlaceAndFormatsThem) {
    struct Case {
        const char* name;
        float value;
        const char* text;
        float rounded;
    };
    // Values are rounded to thousandths, then written with at most seven significant digits:
    // 12345.678 stays as it is in memory but is written 12345.68. Text drops the zero before a
    // decimal point, and a plain zero has a leading space. 8388.609 * 1000 lies above 2^23 =
    // 8388608, where a float holds no fractions, so the expected 8388.61 pins single precision
    // arithmetic.
    const Case cases[] = {
        {"thousandths", 45.0625f, "45.063", 45.063f},
        {"seven digits", 12345.678f, "12345.68", 12345.678f},
        {"scientific", 10000000, "1E+07", 10000000},
        {"single precision", 8388.609f, "8388.61", 8388.61f},
        {"negative to zero", -0.0004f, " 0", 0},
        {"negative", -0.0006f, "-.001", -0.001f},
        {"zero", 0, " 0", 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        FileSlot slot;
        slot.createForWriting(dir.file("L"));
        // The tested value goes in as the first and the last coordinate. Named variables are
        // needed because writeLine changes its arguments, which is checked below.
        float x1 = c.value, y1 = 1, x2 = 2, y2 = c.value;
        DxfWriter(slot).writeLine(x1, y1, x2, y2);
        // The file must be closed before it is read, because written text may still wait in the
        // slot's buffer.
        slot.close();
        const std::string expected = std::string("0\nLINE\n8\n0\n10\n") + c.text + "\n20\n1\n11\n2\n21\n" + c.text + "\n";
        EXPECT_EQ(readWholeFile(dir.file("L")), expected) << c.name;
        EXPECT_EQ(x1, c.rounded) << c.name;
        EXPECT_EQ(y2, c.rounded) << c.name;
    }
}

TEST(DxfWriter, WriteLineWritesNothingForAnInfiniteOrUndefinedValue) {
    // 3.4e38 is finite, but scaling it by 1000 to round to thousandths exceeds the float maximum
    // of about 3.4028e38, so it must be dropped like an infinity.
    for (float bad : {HUGE_VALF, -HUGE_VALF, NAN, 3.4e38f}) {
        TempDir dir;
        FileSlot slot;
        slot.createForWriting(dir.file("L"));
        // Only one coordinate is bad, so the empty file shows that the whole entity is left out
        // and not just that pair.
        float x1 = 1, y1 = bad, x2 = 2, y2 = 3;
        DxfWriter(slot).writeLine(x1, y1, x2, y2);
        slot.close();
        EXPECT_EQ(readWholeFile(dir.file("L")), "") << bad;
    }
}

TEST(DxfWriter, ReportsAFullDiskOnceAndEndsTheDrawing) {
    struct Case {
        const char* name;
        BeamData beam;
    };
    if (!fullDisksHere) GTEST_SKIP() << noFullDiskHere;
    // The small drawing fails when the file is closed, the large one at its first
    // 10240-byte block, in the middle of the segments.
    const Case cases[] = {{"fails at the close", workedExampleBeam("")}, {"fails while drawing", exampleBeam()}};
    for (const Case& c : cases) {
        TempDir dir;
        fullDeviceLink(dir.file("FULL.DXF"));
        // A copy, because the cases are constant and the file name depends on this round's
        // directory.
        BeamData beam = c.beam;
        beam.options.dxfFileName = dir.file("FULL");
        DrawingRun run;
        // A stale value, so that the check below proves the failed drawing still set the time.
        run.flow.elapsedTimeText = "old";
        // Queued beforehand, since draw does not return until the error prompt has been answered.
        run.terminal.press(enterKey);
        const std::size_t descriptors = openDescriptors();
        run.draw(beam);
        EXPECT_EQ(rowText(run.screen, 21, 33, 13), " Disco pieno ") << c.name;
        // In the large drawing many segments follow the failed block; a single tone shows that
        // they raise no further reports.
        EXPECT_EQ(run.terminal.toneCount(), 1u) << c.name << ": one report";
        EXPECT_EQ(run.terminal.keysLeft(), 0u) << c.name << ": the Enter prompt was waited for";
        EXPECT_EQ(run.flow.elapsedTimeText, "00:00:00") << c.name;
        EXPECT_EQ(openDescriptors(), descriptors) << c.name << ": the file is closed";
    }
}

TEST(DxfWriter, ReportsAMissingDirectoryOnceAndCreatesNothing) {
    TempDir dir;
    DrawingRun run;
    run.terminal.press(enterKey);
    run.draw(workedExampleBeam(dir.file("missing/TRAVE")));
    // Row and width match the message exactly. Both error texts are centred on the same point: 23
    // + 33 / 2 = 39.5 here and 33 + 13 / 2 = 39.5 for the full disk.
    EXPECT_EQ(rowText(run.screen, 21, 23, 33), " Percorso di ricerca non trovato ");
    EXPECT_EQ(run.terminal.toneCount(), 1u);
    EXPECT_EQ(run.terminal.keysLeft(), 0u);
    EXPECT_EQ(run.flow.elapsedTimeText, "00:00:00");
    // Neither the missing directory nor a file in its place may appear.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// ---- Checks against programs outside this one (python3 with numpy and ezdxf) ----

std::string runCommand(const std::string& command, const std::string& outputFile) {
    // The shell sends standard output to outputFile. A nonzero status marks the test as failed but
    // does not stop it, so the caller still receives whatever was written.
    const int status = std::system((command + " > " + outputFile).c_str());
    EXPECT_EQ(status, 0) << command;
    return readWholeFile(outputFile);
}

// Seventeen significant digits carry a float over without loss: 0.1f becomes 0.10000000149011612,
// so the reference starts from the same value and not from 0.1. The value must be finite, as JSON
// has no infinity.
std::string jsonNumber(float v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(v));
    return text;
}

// Loads are nested by condition first and span second, the reverse of the loads(span, condition)
// indexing. The worked example gives "lengths": [4], "loads": [[[10, 0, 0]]], each innermost
// triple being q, ms and md. The load texts and the file name are left out.
std::string beamJson(const BeamData& beam) {
    const int spans = static_cast<int>(beam.spanCount);
    const int conditions = static_cast<int>(beam.conditionCount);
    std::string json = "{\"lengths\": [";
    for (int s = 1; s <= spans; ++s) json += (s > 1 ? ", " : "") + jsonNumber(beam.spanLength[s]);
    json += "], \"loads\": [";
    for (int c = 1; c <= conditions; ++c) {
        json += c > 1 ? ", [" : "[";
        for (int s = 1; s <= spans; ++s) {
            const SpanLoad& l = beam.loads(s, c);
            json += (s > 1 ? ", [" : "[") + jsonNumber(l.q) + ", " + jsonNumber(l.ms) + ", " + jsonNumber(l.md) + "]";
        }
        json += "]";
    }
    const DrawingOptions& o = beam.options;
    json += "], \"momentScale\": " + jsonNumber(o.momentScale) + ", \"lengthScale\": " + jsonNumber(o.lengthScale) +
            ", \"shearScale\": " + jsonNumber(o.shearScale) + ", \"axisDistance\": " + jsonNumber(o.axisDistance) +
            ", \"drawShear\": \"" + o.drawShear + "\", \"hatched\": \"" + o.hatched + "\"}";
    return json;
}

// Beams of 1 to 4 spans and 1 to 3 conditions, with the sampling edges among the
// lengths, loads and moments with decimals of either sign, and odd scales.
BeamData randomBeam(std::mt19937& random) {
    // Plain remainders are used instead of the standard distributions, whose results differ
    // between libraries, while the mt19937 sequence is fixed by the standard. A seed therefore
    // gives the same beams everywhere.
    auto pick = [&](std::initializer_list<float> values) {
        return *(values.begin() + static_cast<std::ptrdiff_t>(random() % values.size()));
    };
    // Gives a value from -whole to whole in steps of 1/scale: decimal(40, 2) takes 0 to 8000,
    // subtracts 4000 and divides by 100, so -40.00 to 40.00. The cast to int comes before the
    // subtraction, which would otherwise wrap around as unsigned. Any places other than 2 means
    // three decimals.
    auto decimal = [&](int whole, int places) {
        const int scale = places == 2 ? 100 : 1000;
        return static_cast<float>(static_cast<int>(random() % static_cast<unsigned>(2 * whole * scale + 1)) - whole * scale) /
               static_cast<float>(scale);
    };
    BeamData beam;
    const int spans = 1 + static_cast<int>(random() % 4);
    const int conditions = 1 + static_cast<int>(random() % 3);
    beam.spanCount = static_cast<float>(spans);
    beam.conditionCount = static_cast<float>(conditions);
    for (int s = 1; s <= spans; ++s) {
        // Half the lengths come from the fixed list, the rest run from 0.5 to 6.5 m, so a length
        // is never zero or negative.
        beam.spanLength[s] = random() % 2 ? pick({0.99f, 1, 1.03f, 2.5f, 4, 0.35f, 7.125f})
                                          : 0.5f + std::fabs(decimal(6, 3));
        for (int c = 1; c <= conditions; ++c)
            beam.loads(s, c) = {decimal(40, 2), "", decimal(80, 2), "", decimal(80, 2), ""};
    }
    DrawingOptions& o = beam.options;
    o.momentScale = pick({10, 100, 33.3f, 7, 2.5f});
    o.lengthScale = pick({50, 20, 100, 12.5f});
    o.shearScale = pick({50, 10, 3.7f});
    o.axisDistance = pick({3, 150, 0.0005f, -20.4375f});
    // "S", "s" and "N" each get about a third of the beams, so both spellings of yes are
    // exercised.
    o.drawShear = pick({0, 1, 2}) == 0 ? "S" : (random() % 2 ? "s" : "N");
    o.hatched = random() % 3 == 0 ? "N" : (random() % 2 ? "s" : "S");
    return beam;
}

TEST(DxfWriter, AgreesWithAnIndependentWriterOnRandomBeams) {
    if (!pythonHas("numpy")) GTEST_SKIP() << "python3 with numpy is not installed";
    TempDir dir;
    // The fixed seed makes a failing beam come back on the next run.
    std::mt19937 random(31);
    for (int i = 0; i < 12; ++i) {
        BeamData beam = randomBeam(random);
        beam.options.dxfFileName = dir.file("R");
        writeWholeFile(dir.file("beam.json"), beamJson(beam));
        DrawingRun run;
        run.draw(beam);
        runCommand(std::string(python) + " " + (std::filesystem::path(__FILE__).parent_path() / "reference" / "dxf_reference.py").string() + " " + dir.file("beam.json") +
                       " " + dir.file("REF.DXF"),
                   dir.file("count"));
        const std::string ours = readWholeFile(dir.file("R.DXF"));
        const std::string theirs = readWholeFile(dir.file("REF.DXF"));
        ASSERT_FALSE(theirs.empty());
        // Reports the first differing entity instead of both files. If k equals both counts, the
        // entities agree and the difference lies in the header, the trailer or the fixed lines of
        // an entity.
        if (ours != theirs) {
            const auto a = entitiesOf(ours);
            const auto b = entitiesOf(theirs);
            std::size_t k = 0;
            while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
            FAIL() << "beam " << i << " " << beamJson(beam) << ": entities " << a.size() << " vs " << b.size()
                   << ", first difference at entity " << k;
        }
    }
}

// The stage formats on several threads and writes in order: its file holds the
// bytes of one writer fed by the evaluator, for drawings far larger than the text
// that may wait at once, for segments left out and for random beams.
TEST(DxfWriter, TheStagesDrawingIsTheDrawingOfOneWriterFedInOrder) {
    struct Case {
        std::string name;
        BeamData beam;
    };
    std::vector<Case> cases = {{"the largest drawing", largestDrawingBeam(10, "")},
                               {"short spans", largestDrawingBeam(0.5f, "")},
                               {"no shear", largestDrawingBeam(3, "")}};
    cases.back().beam.options.drawShear = "N";
    cases.push_back({"coordinates that are not finite", largestDrawingBeam(2, "")});
    // So small a scale pushes ordinates beyond the float range, so segments are left out and both
    // ways of drawing must omit the same ones.
    cases.back().beam.options.momentScale = 1e-36f;
    std::mt19937 random(1223);
    for (int i = 0; i < 20; ++i) cases.push_back({"random beam " + std::to_string(i), randomBeam(random)});
    // Not const, because each case gets its file name only once its directory exists.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.beam.options.dxfFileName = dir.file("T");
        DrawingRun run;
        run.draw(c.beam);
        StringSink expected;
        // The expected text comes from writeDxf straight into memory, from the same beam that was
        // just drawn through writeDrawing.
        writeDxf(expected, c.beam);
        const std::string drawn = readWholeFile(dir.file("T.DXF"));
        EXPECT_TRUE(drawn == expected.text) << "sizes " << drawn.size() << " and " << expected.text.size();
        EXPECT_EQ(run.terminal.toneCount(), 0u);
    }
}

TEST(DxfWriter, IsReadBackByARealDxfReader) {
    if (!pythonHas("ezdxf")) GTEST_SKIP() << "python3 with ezdxf is not installed";
    // Two spans of 2 m and 3 m, two conditions, hatching and shear, 5 units per kNm
    // and per kN, the shear axis 100 units below the moment axis.
    BeamData beam;
    beam.spanCount = 2;
    beam.conditionCount = 2;
    beam.spanLength[1] = 2;
    beam.spanLength[2] = 3;
    for (int s = 1; s <= 2; ++s) {
        beam.loads(s, 1) = {10, "", 0, "", 0, ""};
        beam.loads(s, 2) = {0, "", -20, "", -20, ""};
    }
    beam.options.drawShear = "S";
    // Hatching is 8 lines per metre, 16 and 24 for the two spans. Moment: 1 + 2 * (40 + 16 + 2) +
    // 2 * (60 + 24 + 2) = 289; shear: 1 + 2 * (1 + 16 + 2) + 2 * (1 + 24 + 2) = 93.
    beam.options.hatched = "S";
    beam.options.momentScale = 10;
    beam.options.shearScale = 10;
    beam.options.lengthScale = 50;
    beam.options.axisDistance = 100;
    TempDir dir;
    beam.options.dxfFileName = dir.file("READ");
    DrawingRun run;
    run.draw(beam);

    // Prints the count of all entities beside that of the LINE entities on layer 0, so anything of
    // another type or layer makes the two numbers differ.
    const std::string script =
        "import ezdxf, sys\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "entities = list(doc.modelspace())\n"
        "lines = [e for e in entities if e.dxftype() == 'LINE' and e.dxf.layer == '0']\n"
        "points = [p for e in lines for p in (e.dxf.start, e.dxf.end)]\n"
        "print(len(entities), len(lines), min(p.x for p in points), max(p.x for p in points),\n"
        "      min(p.y for p in points), max(p.y for p in points))\n";
    writeWholeFile(dir.file("read.py"), script);
    const std::string out = runCommand(std::string(python) + " " + dir.file("read.py") + " " + dir.file("READ.DXF"),
                                       dir.file("out"));
    // 382 lines on layer 0, and nothing else. Moment, 289: the axis, then per span
    // and condition the curve (40 or 60 pieces), the hatching (16 or 24 lines, Q = 0
    // too) and 2 closing lines. Shear, 93: the axis, then per span and condition the
    // sloped line, the hatching and 2 closing lines.
    // Extents: X 0..500; Y from V1 = -15 kN of the 3 m span (-50 - 75) up to the
    // hogging end moments of -20 kNm (50 + 100).
    EXPECT_EQ(out, "382 382 0.0 500.0 -125.0 150.0\n");
}

}  // namespace
