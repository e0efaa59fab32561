// The sample data files shipped in esempi/: each reads back into the record the
// manual describes, is in the program's own form, and draws; the manual's picture
// beam keeps its two diagrams apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "beam/beam_file.h"
#include "beam/data_file_format.h"
#include "drawing/diagram.h"
#include "drawing/dxf_writer.h"
#include "files/byte_sink.h"
#include "tests/support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Checks the sample files against hand-written tables of expected values, then against the drawing
// code. The .cad samples are read into a BeamData, compared field by field, written back for a
// byte comparison and rendered to DXF in memory; the TOML beam files are only parsed and tallied.
// A further test compares the directory listing with both tables, so a sample cannot be added or
// removed without editing them. The last tests measure the segments evaluateDiagrams emits, to see
// whether the moment and shear diagrams fit between their axes.
const fs::path samples = fs::path(VELDRA_SOURCE_DIR) / "esempi";
const fs::path fixtures = fs::path(VELDRA_SOURCE_DIR) / "tests" / "fixtures";

struct Sample {
    std::string name;
    std::vector<float> lengths;
    int conditions;
    float momentScale, shearScale, lengthScale, axisDistance;
    // Kept apart from name because the two can differ: CARICHI stores COMBINATA.
    std::string dxfName;
};

const std::vector<Sample> shipped = {
    {"TRAVE", {5, 4.5f}, 1, 100, 50, 50, 3, "TRAVE"},
    {"ESEMPIO", {6, 4, 5}, 2, 20, 20, 50, 200, "ESEMPIO"},
    {"CARICHI", {5, 5}, 2, 20, 20, 50, 200, "COMBINATA"},
    {"NTC", {5, 5}, 2, 20, 20, 50, 200, "NTC"},
};

BeamData readSample(const std::string& name) {
    BeamData beam;
    readDataBytes(readWholeFile((samples / (name + ".cad")).string()), name + ".cad", beam);
    beam.options.hatched = "S";  // as the program starts
    return beam;
}

// The beam files shipped (TOML, for veldra calcola): the example of the manual.
struct BeamSample {
    std::string name;
    std::vector<double> lengths;
    std::vector<std::string> actions;
    // Sums over the actions, so FILO3's single point load may belong to either G1 or Q.
    std::size_t points, partials;  // of every action together
};
const std::vector<BeamSample> shippedBeamFiles = {{"FILO3.toml", {4.5, 6, 6, 5}, {"G1", "Q"}, 1, 1}};

TEST(Samples, TheBeamFilesReadAsDescribed) {
    for (const BeamSample& s : shippedBeamFiles) {
        SCOPED_TRACE(s.name);
        const Outcome<BeamFile> r = readBeamFile(readWholeFile((samples / s.name).string()), s.name);
        // Must stop the test on a refusal, since the lines below dereference r.
        ASSERT_TRUE(r) << r.refusal();
        EXPECT_EQ(r->length, s.lengths);
        std::vector<std::string> actions;
        std::size_t points = 0, partials = 0;
        for (const BeamFileAction& a : r->actions) {
            actions.push_back(a.type.text);
            points += a.points.size();
            partials += a.partials.size();
        }
        EXPECT_EQ(actions, s.actions);
        EXPECT_EQ(points, s.points);
        EXPECT_EQ(partials, s.partials);
    }
}

TEST(Samples, EveryFileInEsempiIsDescribedHere) {
    std::set<std::string> described;
    for (const Sample& s : shipped) described.insert(s.name + ".cad");
    for (const BeamSample& s : shippedBeamFiles) described.insert(s.name);
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(samples)) found.insert(entry.path().filename().string());
    // Set equality fails both ways: on a file no table lists and on a table row with no file. A
    // subdirectory would count as an entry too.
    EXPECT_EQ(found, described);
}

TEST(Samples, ReadBackAsDescribedInTheProgramsOwnFormAndDraw) {
    for (const Sample& s : shipped) {
        SCOPED_TRACE(s.name);
        const std::string bytes = readWholeFile((samples / (s.name + ".cad")).string());
        BeamData beam;
        ASSERT_NO_THROW(readDataBytes(bytes, s.name + ".cad", beam));
        // Compared before hatched is set below, so the bytes written depend only on what the read
        // left in beam.
        EXPECT_EQ(dataFileBytes(beam), bytes) << "the program would write the sample otherwise";
        // Fatal on mismatch, so the loop below doesn't compare spans the file lacks. The stored
        // count is a float, hence the cast.
        ASSERT_EQ(beam.spanCount, static_cast<float>(s.lengths.size()));
        for (std::size_t i = 0; i < s.lengths.size(); ++i)
            EXPECT_EQ(beam.spanLength[static_cast<int>(i) + 1], s.lengths[i]) << "span " << i + 1;
        EXPECT_EQ(beam.conditionCount, static_cast<float>(s.conditions));
        EXPECT_EQ(beam.options.momentScale, s.momentScale);
        EXPECT_EQ(beam.options.shearScale, s.shearScale);
        EXPECT_EQ(beam.options.lengthScale, s.lengthScale);
        EXPECT_EQ(beam.options.axisDistance, s.axisDistance);
        EXPECT_EQ(beam.options.drawShear, "S");
        EXPECT_EQ(beam.options.dxfFileName, s.dxfName);

        beam.options.hatched = "S";
        StringSink drawing;
        ASSERT_NO_THROW(writeDxf(drawing, beam));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(drawing.text.rfind(dxfHeader, 0), 0u);
        // Keeps the subtraction in the next line from wrapping below zero, and demands some
        // content between header and trailer.
        ASSERT_GT(drawing.text.size(), dxfHeader.size() + dxfTrailer.size());
        EXPECT_EQ(drawing.text.substr(drawing.text.size() - dxfTrailer.size()), dxfTrailer);
        EXPECT_NE(drawing.text.find(lineHead), std::string::npos);
    }
}

// The file format example draws as the fixture the end-to-end road types by hand.
TEST(Samples, FormatExampleDrawsAsTheTypedBeam) {
    StringSink drawing;
    writeDxf(drawing, readSample("TRAVE"));
    EXPECT_TRUE(drawing.text == readWholeFile((fixtures / "TRAVE.DXF").string()));
}

// How far the moment diagram reaches below its axis and the shear diagram above
// its own, in drawing units: the shear part begins with the shear axis.
struct Reach {
    float momentDepth = 0;
    float shearHeight = 0;
};

Reach reachOf(const BeamData& beam) {
    const float momentAxis = 50;
    // For ESEMPIO this is 50 - 200 = -150; for TRAVE 50 - 3 = 47.
    const float shearAxis = momentAxis - beam.options.axisDistance;
    Reach reach;
    bool inShear = false;
    auto sink = [&](SegmentKind, float& x1, float& y1, float& x2, float& y2) {
        // The first horizontal segment lying on the shear axis and running right from x = 0 flips
        // the flag, which is never reset. Moment segments must therefore all arrive before shear
        // ones, or they would be measured against the wrong axis.
        if (!inShear && y1 == shearAxis && y2 == shearAxis && x1 == 0 && x2 > 0) inShear = true;
        if (inShear)
            reach.shearHeight = std::max({reach.shearHeight, y1 - shearAxis, y2 - shearAxis});
        else
            reach.momentDepth = std::max({reach.momentDepth, momentAxis - y1, momentAxis - y2});
    };
    evaluateDiagrams(beam, sink);
    return reach;
}

TEST(Samples, AxisDistanceKeepsThePictureBeamsDiagramsApart) {
    const BeamData beam = readSample("ESEMPIO");
    const Reach reach = reachOf(beam);
    // Sagging of 30.8 kNm and a shear of 28.9 kN at scale 20 and 1:50.
    EXPECT_NEAR(reach.momentDepth, 30.8f * 50 / 20, 1.0f);
    // The expected values are 77 and 72.25 units, together 149.25. Even with both tolerances used
    // up, the sum of 151.25 stays below the axis distance of 200.
    EXPECT_NEAR(reach.shearHeight, 28.9f * 50 / 20, 1.0f);
    EXPECT_LT(reach.momentDepth + reach.shearHeight, beam.options.axisDistance);
}

TEST(Samples, FormatExampleAxesLieTooCloseAndTheDiagramsOverlap) {
    const BeamData beam = readSample("TRAVE");
    const Reach reach = reachOf(beam);
    // The opposite outcome to ESEMPIO: the axes are only 3 units apart, so the two reaches
    // together exceed the gap.
    EXPECT_GT(reach.momentDepth + reach.shearHeight, beam.options.axisDistance);
}
}  // namespace
